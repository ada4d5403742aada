// The local file view in a site window the test makes inside the running
// program: the browser roots the site combo's text picks, the no-site rows,
// a scratch folder reached through the computer root under a drive letter,
// its refresh, and the rows of a site's folder with another user's lock.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/definitions/site_status.h"
#include "SiteFTP/transfer/agents/transfer_agent.h"
#include "SiteFTP/transfer/agents/transfer_agents.h"
#include "foundation/strings/string_tables.h"
#include "platform/afx/frame_wnd.h"
#include "platform/base/time/wintime.h"
#include "platform/fs/native_path.h"
#include "siteviews/files/file_browser_keys.h"
#include "siteviews/files/file_view.h"
#include "siteviews/files/site_window_link.h"
#include "testing/running_program.h"
#include "testing/scoped_override.h"

// Named: the program tests share unity batches.
namespace local_file_view_program_test {

namespace fs = std::filesystem;

// The two service functions below are free functions without an object of their own, so their
// state is kept here. SetUp clears both before each test.
CString theComboText;
std::vector<CString> theComboSelections;

CString ComboTextForTest() { return theComboText; }
void SelectComboTextForTest(const CString& text) { theComboSelections.push_back(text); }

// The site status dialog of a scan the user cancels once it has shown.
class CancellingStatus : public SiteStatusReporter {
 public:
  void BeginOperation(UINT, CWnd*, const char16_t*) override { ++begun; }
  void EndOperation(bool) override { ++ended; }
  // The count goes up before it is compared: with cancelAfter at 3 the first three calls answer
  // false and the fourth true, and with 0 the very first call cancels.
  bool IsCancelled() override { return ++asked > cancelAfter; }
  void SetFileName(const CString& text) override { fileName = text; }
  void SetProgress(int64_t, int64_t) override {}
  void ShowIfDue() override {}
  bool HasWindow() const override { return false; }
  CString GetCaption() const override { return {}; }
  void SetCaption(const CString&) override {}
  CString GetFileName() const override { return fileName; }
  void ShowMessage(const CString&, const CString&) override {}
  void RestoreMessage() override {}

  int cancelAfter = 0;
  int asked = 0;
  int begun = 0;
  int ended = 0;
  CString fileName;
};

// The site window around the view, as far as a rebuild reaches it.
class RecordingSiteWindow : public SiteWindowLink {
 public:
  bool SetOperationInProgress(bool) override { return true; }
  void SetStatusText(const CString&) override {}
  bool IsCollapsed() const override { return false; }
  bool CellTipsEnabled() const override { return false; }
  bool IsStopRequested() const override { return false; }
  int SiteBarMode() const override { return 1; }
  bool IsInCompactPanel() const override { return compact; }
  // The switch is recorded and then passed on to the base class, so the view is treated as it
  // would be without the recording.
  void SetFileViewRedraw(CSiteFileView& view, bool on) override {
    redraws.push_back(on);
    SiteWindowLink::SetFileViewRedraw(view, on);
  }
  // Gives back what SetFocusedPair stored last, so it is null until a rebuild hands over its tree.
  CWnd* FocusedTreeWindow() const override { return focusedTree; }
  void SetFocusedPair(CWnd* tree, CView* view) override {
    focusedTree = tree;
    focusedView = view;
  }
  void RepaintBar() override { ++barRepaints; }

  bool compact = false;
  std::vector<bool> redraws;
  CWnd* focusedTree = nullptr;
  CView* focusedView = nullptr;
  int barRepaints = 0;
};

// Gives each test a frame window with a file view in it, and a scratch folder mapped as drive Q:.
// Tests fill the tree themselves and find rows by key, since row numbers shift whenever a folder
// is opened or the tree is rebuilt.
class LocalFileViewProgramTest : public RunningProgramTest {
 protected:
  void SetUp() override {
    RunningProgramTest::SetUp();
    theComboText.Empty();
    theComboSelections.clear();
    // A copy of the current services with two members replaced, so the rest keeps working as in
    // the program. The override is installed before the view is created, so that the view meets
    // the test's combo text from the start.
    FileBrowserServices services = GetFileBrowserServices();
    services.siteComboText = &ComboTextForTest;
    services.selectSiteComboText = &SelectComboTextForTest;
    testServices_.emplace(GetFileBrowserServices(), services);
    fs::create_directories(scratch_ / "drive");
    pl::MapDrive(u'Q', scratch_ / "drive");
    // Frame and view are made with new and not deleted by the fixture: as MFC frame and view
    // windows they free themselves when their windows are destroyed.
    window_ = new CFrameWnd;
    ASSERT_TRUE(window_->Create(nullptr, u"Site", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 800, 600}));
    view_ = new CFileView;
    ASSERT_TRUE(
        view_->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{0, 0, 800, 580}, window_, AFX_IDW_PANE_FIRST));
    window_->SetActiveView(view_);
    PumpUntilIdle();
  }

  void TearDown() override {
    // The window goes first, while the drive and the services its view was using are still in
    // place.
    if (window_ && ::IsWindow(window_->m_hWnd)) window_->DestroyWindow();
    pl::MapDrive(u'Q', "");
    testServices_.reset();
    RunningProgramTest::TearDown();
  }

  CSftTree* Tree() { return view_->Tree(); }
  int Row(const CString& key) { return view_->FindItemByKey(0, key); }
  CString Name(int row) { return view_->CellText(row, 0); }
  // Judged by the row below being one level deeper. This also works for a closed folder, because a
  // folder with content carries a child row before it is opened.
  bool HasExpandButton(int row) {
    return row + 1 < Tree()->GetCount() && Tree()->GetLevel(row + 1) == Tree()->GetLevel(row) + 1;
  }
  CString Text(const char16_t* key) {
    CString text;
    return GetLocalizedString(text, key);
  }

  // The folder of the mapped drive reached through the computer root, its
  // row expanded.
  int ExpandDriveQ() {
    // The steps depend on each other: the drive's row exists only after the computer row has been
    // opened, and ToggleExpand answers 0 on success. A failure at either step gives -1, which
    // callers must check before using the row.
    view_->FillTree(1);
    const int computer = Row(FileBrowserRootKey(kComputerMarker));
    if (computer < 0 || view_->ToggleExpand(computer, 0, 0) != 0) return -1;
    const int drive = Row(u"::FB::Q:");
    if (drive < 0 || view_->ToggleExpand(drive, 0, 0) != 0) return -1;
    return drive;
  }

  static void Write(const fs::path& path, size_t bytes) { std::ofstream(path) << std::string(bytes, 'x'); }

  // The program's own services, but for the site combo's text.
  std::optional<ScopedOverride<FileBrowserServices>> testServices_;
  CFrameWnd* window_ = nullptr;
  CFileView* view_ = nullptr;
};

TEST_F(LocalFileViewProgramTest, TheSiteCombosTextPicksTheRoots) {
  const CString servers = Text(u"site/filebrowser/serversitemname");
  const CString desktopFiles = Text(u"site/filebrowser/desktopitemname");

  // An empty combo text gives the whole tree, with the desktop as the open root on level 0 and the
  // computer, the network, the servers and the desktop files below it in that order.
  EXPECT_GT(view_->FillTree(1), 0);
  EXPECT_EQ(Name(0), Text(u"site/filebrowser/rootitemname"));
  EXPECT_EQ(Tree()->GetLevel(0), 0);
  EXPECT_TRUE(Tree()->IsExpanded(0));
  const int computer = Row(FileBrowserRootKey(kComputerMarker));
  const int network = Row(FileBrowserRootKey(kNetworkMarker));
  const int serversRow = Row(FileBrowserRootKey(kServersMarker));
  const int desktopFilesRow = Row(FileBrowserRootKey(kDesktopFilesMarker));
  ASSERT_GT(computer, 0);
  EXPECT_GT(network, computer);
  EXPECT_GT(serversRow, network);
  EXPECT_GT(desktopFilesRow, serversRow);
  for (int row : {computer, network, serversRow, desktopFilesRow}) EXPECT_EQ(Tree()->GetLevel(row), 1) << row;
  EXPECT_TRUE(HasExpandButton(computer)) << "the computer always lists its drives";
  EXPECT_FALSE(HasExpandButton(serversRow)) << "no site is a server configuration";
  EXPECT_EQ(Name(serversRow), servers);
  EXPECT_EQ(Name(desktopFilesRow), desktopFiles);
  EXPECT_TRUE(theComboSelections.empty());
  EXPECT_EQ(view_->ColumnWidths().size(), 6u) << "the site columns once, with the key column";

  // The name of one root makes it the whole tree: a single row, moved up from level 1 to level 0.
  theComboText = servers;
  EXPECT_EQ(view_->FillTree(1), 1);
  ASSERT_EQ(Tree()->GetCount(), 1);
  EXPECT_EQ(Name(0), servers);
  EXPECT_EQ(Tree()->GetLevel(0), 0);

  theComboText = u"Nowhere (N:)";
  EXPECT_GT(view_->FillTree(1), 1) << "a text that matches nothing falls back to the full tree";
  EXPECT_EQ(Row(FileBrowserRootKey(kDesktopMarker)), 0);
  EXPECT_GT(Row(FileBrowserRootKey(kComputerMarker)), 0);
  // One entry for three fills: the fallback resets the combo to an empty text, while the empty
  // text and the servers' name each matched and selected nothing.
  EXPECT_EQ(theComboSelections, std::vector<CString>{CString()});

  const int count = Tree()->GetCount();
  // The rows are added after those already there and the result is the next free position. With 10
  // rows in the tree the call gives 12, and the new rows are 10 and 11.
  EXPECT_EQ(view_->FillSiteRoot(0), count + 2);
  EXPECT_EQ(Name(count), Text(u"site/local/nositedefined"));
  EXPECT_EQ(Name(count + 1), Text(u"site/local/defineasite"));
  EXPECT_EQ(Tree()->GetLevel(count), 0);
  EXPECT_EQ(Tree()->GetLevel(count + 1), 1);
  EXPECT_FALSE(Tree()->IsExpanded(count));
  EXPECT_EQ(view_->CellText(count, view_->ColumnIndexes().key), CString(kNoSiteMarker));
  // The parent row and its link both carry the no-site marker as parent key, and both refuse to be
  // renamed, copied or given children.
  for (int row : {count, count + 1}) {
    const SiteTreeItem* record = view_->ItemOf(row);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->parentKey, CString(kNoSiteMarker));
    EXPECT_FALSE(view_->CanRename(row));
    EXPECT_FALSE(view_->CanCopy(row));
    EXPECT_FALSE(view_->CanHaveNewChildren(row));
  }
  EXPECT_TRUE(view_->ItemOf(count)->isFolder);
  EXPECT_FALSE(view_->ItemOf(count + 1)->isFolder);
}

TEST_F(LocalFileViewProgramTest, AFolderOpenedThroughTheComputerListsItsEntries) {
  const fs::path drive = scratch_ / "drive";
  Write(drive / "a.txt", 1);
  // One byte over 1024, to show that sizes are rounded up to the next whole KB.
  Write(drive / "b.bin", 1025);
  Write(drive / "big.dat", 1024 * 1024 + 512 * 1024);
  Write(drive / "setup.exe", 10);
  Write(drive / "notes.xyz", 10);
  Write(drive / "README", 10);
  Write(drive / "page.html", 10);
  // Fifty files, pad10 to pad59, make the list long enough for pad20.txt to be scrolled to the top
  // further down.
  for (int i = 10; i < 60; ++i) Write(drive / ("pad" + std::to_string(i) + ".txt"), 1);
  fs::create_directories(drive / "sub");
  Write(drive / "sub" / "inner.txt", 3);
  // These folders and the files on the next line are expected to be left out of the tree, which is
  // checked by key below.
  for (const char* left : {"_notes", "_baks", "_BAKS", ".git"}) fs::create_directories(drive / left);
  for (const char* left : {".profile", "page.html.LCK", "shortcut.lnk"}) Write(drive / left, 1);
  // 2020-01-02 03:04:05 UTC.
  fs::last_write_time(drive / "a.txt",
                      fs::file_time_type::clock::from_sys(std::chrono::sys_seconds(std::chrono::seconds(1577934245))));
  // No desktop type for these, whatever the machine registers.
  GetFileBrowserServices().shellTypeName = [](const CString& extension) {
    // An empty name makes the type column fall back on the extension in capitals, so .txt gives
    // TXT File. README has no extension and takes a numbered string instead, and setup.exe is
    // still called Application.
    return extension == u".html" ? CString(u"Web Page") : CString();
  };

  const int driveRow = ExpandDriveQ();
  ASSERT_GE(driveRow, 0);
  EXPECT_FALSE(view_->CellText(driveRow, view_->ColumnIndexes().size).IsEmpty()) << "the drive's capacity";
  struct Case {
    const char16_t* name;
    const char16_t* size;
    CString type;
  };
  // The sizes follow from the files written above: 1 byte still shows 1KB, 1025 bytes show 2KB,
  // and 1,572,864 bytes are 1.5 times 1024 x 1024 and show 1.50MB. A folder shows no size.
  const Case cases[] = {{u"a.txt", u"1KB", u"TXT File"},      {u"b.bin", u"2KB", u"BIN File"},
                        {u"big.dat", u"1.50MB", u"DAT File"}, {u"setup.exe", u"1KB", u"Application"},
                        {u"notes.xyz", u"1KB", u"XYZ File"},  {u"README", u"1KB", LookupNumberedString(7067)},
                        {u"page.html", u"1KB", u"Web Page"},  {u"sub", u"", LookupNumberedString(7161)}};
  for (const Case& c : cases) {
    const int row = Row(CString(u"::FB::Q:\\") + c.name);
    ASSERT_GT(row, driveRow) << pl::ToUtf8(c.name);
    EXPECT_EQ(Tree()->GetLevel(row), Tree()->GetLevel(driveRow) + 1);
    EXPECT_EQ(view_->CellText(row, view_->ColumnIndexes().size), CString(c.size)) << pl::ToUtf8(c.name);
    EXPECT_EQ(view_->CellText(row, view_->ColumnIndexes().type), c.type) << pl::ToUtf8(c.name);
  }
  EXPECT_EQ(view_->ItemOf(Row(u"::FB::Q:\\big.dat"))->sizeLow, 1024u * 1024 + 512 * 1024);
  EXPECT_TRUE(HasExpandButton(Row(u"::FB::Q:\\sub")));
  // FileTimeToSystemTime applies no time zone, so the fields compare with the UTC time set above
  // on a machine in whatever zone.
  SYSTEMTIME modified{};
  ASSERT_TRUE(FileTimeToSystemTime(&view_->ItemOf(Row(u"::FB::Q:\\a.txt"))->modifiedTime, &modified));
  EXPECT_EQ(std::vector<int>(
                {modified.wYear, modified.wMonth, modified.wDay, modified.wHour, modified.wMinute, modified.wSecond}),
            std::vector<int>({2020, 1, 2, 3, 4, 5}));
  for (const char16_t* left : {u"_notes", u"_baks", u"_BAKS", u".git", u".profile", u"page.html.LCK", u"shortcut.lnk"})
    EXPECT_LT(Row(CString(u"::FB::Q:\\") + left), 0) << pl::ToUtf8(left);
  std::vector<CString> expanded;
  view_->GetExpandedKeys(expanded);
  EXPECT_NE(std::find(expanded.begin(), expanded.end(), CString(u"::FB::Q:")), expanded.end());
  // A key that is not found gives the size of the list, so a missing computer key fails the order
  // check too instead of passing by accident.
  const int computerAt = static_cast<int>(
      std::find(expanded.begin(), expanded.end(), FileBrowserRootKey(kComputerMarker)) - expanded.begin());
  const int driveAt =
      static_cast<int>(std::find(expanded.begin(), expanded.end(), CString(u"::FB::Q:")) - expanded.begin());
  EXPECT_LT(computerAt, driveAt) << "parents are re-opened first";

  // A refresh opens the folder again, scrolls back to the top row and
  // selects what was selected.
  for (int row = 0; row < Tree()->GetCount(); ++row) view_->SelectItem(row, FALSE);
  // A single selected row that is neither the first row nor the one scrolled to, so the checks
  // after the refresh can tell selection and scroll position apart.
  view_->SelectItem(Row(u"::FB::Q:\\b.bin"), TRUE);
  Tree()->SendMessage(kTreeKitSetFirstVisible, static_cast<WPARAM>(Row(u"::FB::Q:\\pad20.txt")));
  ASSERT_EQ(Tree()->SendMessage(kTreeKitGetFirstVisible), Row(u"::FB::Q:\\pad20.txt"));
  view_->OnUpdate(nullptr, 0, nullptr);
  EXPECT_EQ(Tree()->SendMessage(kTreeKitGetFirstVisible), Row(u"::FB::Q:\\pad20.txt"));
  // Looked up again by key, because the refresh has rebuilt the rows.
  const int selected = Row(u"::FB::Q:\\b.bin");
  ASSERT_GT(selected, 0);
  EXPECT_TRUE(Tree()->IsSelected(selected));
  EXPECT_EQ(Tree()->GetSelectedCount(), 1);

  // An update sent by another view leaves the rows as they are.
  const int rows = Tree()->GetCount();
  // This view has no window; it serves as a sender other than null. The new file is written before
  // the update is sent, so a rescan would show up as an extra row.
  CFileView other;
  Write(drive / "late.txt", 1);
  view_->OnUpdate(&other, 0, nullptr);
  EXPECT_EQ(Tree()->GetCount(), rows);
  EXPECT_LT(Row(u"::FB::Q:\\late.txt"), 0);
  // With a null sender the same call does rescan, which proves that the file was there to be
  // found.
  view_->OnUpdate(nullptr, 0, nullptr);
  EXPECT_GT(Row(u"::FB::Q:\\late.txt"), 0);
}

TEST_F(LocalFileViewProgramTest, ARefreshWithNothingSelectedSelectsTheFirstRow) {
  // The first refresh fills the tree so that there are rows to deselect; the second then finds no
  // selection to bring back.
  view_->OnUpdate(nullptr, 0, nullptr);
  for (int row = 0; row < Tree()->GetCount(); ++row) view_->SelectItem(row, FALSE);
  view_->OnUpdate(nullptr, 0, nullptr);
  EXPECT_TRUE(Tree()->IsSelected(0));
  EXPECT_EQ(Tree()->GetSelectedCount(), 1);
}

TEST_F(LocalFileViewProgramTest, ACancelledScanKeepsItsRowsAndForgetsTheFolder) {
  // Created from f5.txt down to f0.txt, the reverse of name order, so the sorting check below does
  // not pass merely because the files were made in order.
  for (int i = 0; i < 6; ++i) Write(fs::path(scratch_ / "drive") / ("f" + std::to_string(5 - i) + ".txt"), 1);
  CancellingStatus status;
  // Three polls pass and the fourth cancels, which leaves three of the six files as rows.
  status.cancelAfter = 3;
  SiteStatusReporter* former = SetSiteStatusDialog(&status);
  view_->FillTree(1);
  const int computer = Row(FileBrowserRootKey(kComputerMarker));
  ASSERT_EQ(view_->ToggleExpand(computer, 0, 0), 0);
  const int drive = Row(u"::FB::Q:");
  ASSERT_GT(drive, 0);
  // A cancelled scan is reported as -1, although the rows read so far stay in the tree.
  EXPECT_EQ(view_->ToggleExpand(drive, 0, 0), -1);
  // Put back right after the scan, because the status object lives on this test's stack and the
  // dialog pointer is shared.
  SetSiteStatusDialog(former);
  // One operation although two rows were opened: the drive's scan counts, the listing of the
  // computer's drives does not. The end is reported even after a cancel.
  EXPECT_EQ(status.begun, 1);
  EXPECT_EQ(status.ended, 1);
  EXPECT_NE(status.fileName.Find(u"Q:"), -1) << pl::ToUtf8(status.fileName.GetString());
  std::vector<CString> names;
  // The drive's children are the rows after it that lie deeper; the first row back on its level or
  // above ends them.
  for (int row = drive + 1; row < Tree()->GetCount() && Tree()->GetLevel(row) > Tree()->GetLevel(drive); ++row)
    names.push_back(Name(row));
  EXPECT_EQ(names.size(), 3u);
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end(),
                             [](const CString& a, const CString& b) { return a.CompareNoCase(b) < 0; }));
  std::vector<CString> expanded;
  view_->GetExpandedKeys(expanded);
  EXPECT_EQ(std::find(expanded.begin(), expanded.end(), CString(u"::FB::Q:")), expanded.end());
}

TEST_F(LocalFileViewProgramTest, ASitesFolderGivesSiteRowsWithAnotherUsersLock) {
  const fs::path root = fs::path(scratch_ / "drive") / "site";
  fs::create_directories(root / "images");
  Write(root / "images" / "logo.gif", 5);
  Write(root / "index.html", 2048);
  Write(root / "about.html", 10);
  // The lock file holds the owner's name and mail address with two bars between them, and the row
  // is expected to show them as two separate fields.
  std::ofstream(root / "about.html.LCK") << "Other Person||other@example.com";
  fs::create_directories(root / "_notes");
  CSiteInfo site;
  site.m_SiteName = u"Scratch";
  site.m_LocalDirectory = u"Q:\\site\\";
  site.m_RemoteAccess.m_EnableCheckInOut = true;
  site.m_RemoteAccess.m_User = u"me";

  std::vector<FolderEntry> entries;
  WIN32_FIND_DATAW entry{};
  const HANDLE search = FindFirstFileW(u"Q:\\site\\*", &entry);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  // FindFirstFileW has already filled in the first entry, so it is stored before the next one is
  // asked for.
  do entries.push_back(entry);
  while (FindNextFileW(search, &entry));
  FindClose(search);
  view_->FillTree(1);
  int position = Tree()->GetCount();
  const int first = position;
  int added = 0;
  // The call answers how many entries it took and moves position past every row it inserted. The
  // two differ for a folder: images counts once but brings a child row, so three entries move
  // position by four.
  for (const FolderEntry& each : entries)
    added += view_->AddSiteListingRow(CString(), CString(), each, 0, position, false, false, &site);
  EXPECT_EQ(added, 3) << "index.html, about.html and images/; not the lock, _notes or the dots";
  EXPECT_EQ(position, first + 4) << "the folder's placeholder row";
  // Rows of a site are keyed by the plain local path, without the ::FB:: prefix that disk rows
  // carry.
  const int index = Row(u"Q:\\site\\index.html");
  const int about = Row(u"Q:\\site\\about.html");
  const int images = Row(u"Q:\\site\\images");
  ASSERT_GE(index, first);
  ASSERT_GE(about, first);
  ASSERT_GE(images, first);
  EXPECT_EQ(view_->CellText(index, view_->ColumnIndexes().size), CString(u"2KB"));
  // With check-in and check-out enabled, a file without a lock shows a question mark as its owner
  // and has no overlay.
  EXPECT_EQ(view_->CellText(index, view_->ColumnIndexes().checkedOut), CString(u"?"));
  EXPECT_EQ(view_->ItemOf(index)->overlay, 0);
  EXPECT_EQ(view_->ItemOf(about)->lockOwner, CString(u"Other Person"));
  EXPECT_EQ(view_->ItemOf(about)->lockOwnerEmail, CString(u"other@example.com"));
  EXPECT_EQ(view_->ItemOf(about)->overlay, 6157);
  EXPECT_FALSE(view_->ItemOf(about)->checkedOutByMe) << "another user's lock";
  EXPECT_EQ(view_->CellText(about, view_->ColumnIndexes().checkedOut), CString(u"Other Person"));
  EXPECT_TRUE(view_->ItemOf(images)->isFolder);
  EXPECT_TRUE(HasExpandButton(images));
  EXPECT_EQ(view_->ItemOf(index)->localPath, CString(u"Q:\\site\\index.html"));

  // A name no single entry carries never becomes a row (nor a lock path).
  for (const char16_t* name : {u"..\\outside.html", u"a/b.html", u"."}) {
    // Zero-filled first, so the copied name, which is copied without its terminator, still ends
    // properly.
    FolderEntry crafted{};
    std::char_traits<char16_t>::copy(crafted.cFileName, name, std::char_traits<char16_t>::length(name));
    const int before = position;
    // Refused names must leave position alone as well, or the rows added after them would land one
    // place too far down.
    EXPECT_EQ(view_->AddSiteListingRow(CString(), CString(), crafted, 0, position, false, false, &site), 0);
    EXPECT_EQ(position, before);
  }
}

TEST_F(LocalFileViewProgramTest, ALockUnderItsOlderShortNameStillCounts) {
  const fs::path root = fs::path(scratch_ / "drive") / "site";
  const std::string longName = "a-page-with-a-rather-long-name-indeed.html";
  fs::create_directories(root);
  Write(root / longName, 10);
  // The first 27 characters and the extension make a-page-with-a-rather-long-n.LCK, 31 characters
  // in all. The view has to find this shortened lock although the page itself has the long name.
  // The content has no bars, so it is an owner without a mail address.
  std::ofstream(root / (longName.substr(0, 27) + ".LCK")) << "Other Person";
  CSiteInfo site;
  site.m_SiteName = u"Scratch";
  site.m_LocalDirectory = u"Q:\\site\\";
  site.m_RemoteAccess.m_EnableCheckInOut = true;
  site.m_RemoteAccess.m_User = u"me";
  WIN32_FIND_DATAW entry{};
  const HANDLE search = FindFirstFileW(CString(u"Q:\\site\\") + pl::FromUtf8(longName).c_str(), &entry);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  FindClose(search);
  view_->FillTree(1);
  int position = Tree()->GetCount();
  ASSERT_EQ(view_->AddSiteListingRow(CString(), CString(), entry, 0, position, false, false, &site), 1);
  // position has moved past the new row, so the row itself is the one before it.
  const SiteTreeItem* record = view_->ItemOf(position - 1);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->lockOwner, CString(u"Other Person"));
  EXPECT_EQ(record->overlay, 6157);
}

// The locks on the server decide here: a lock of the user's own creates the missing local lock
// file, and one held by somebody else removes a local lock that still names the user.
TEST_F(LocalFileViewProgramTest, ServerLocksOfSiteRowsMakeOrRemoveTheirLocalLocks) {
  const fs::path drive = scratch_ / "drive";
  fs::create_directories(drive / "site");
  fs::create_directories(drive / "server");
  for (const char* name : {"mine.html", "theirs.html"}) Write(drive / "site" / name, 10);
  std::ofstream(drive / "server" / "mine.html.LCK") << "me||me@example.com";
  std::ofstream(drive / "server" / "theirs.html.LCK") << "Other Person||other@example.com";
  // Left from when the user still held the file.
  std::ofstream(drive / "site" / "theirs.html.LCK") << "me";
  CSiteInfo site;
  site.m_SiteName = u"Scratch";
  site.m_LocalDirectory = u"Q:\\site\\";
  // The server is a second folder on the same drive, so the agent reads its listing from disk and
  // no network is needed.
  site.m_RemoteAccess.m_AccessType = kAccessLocalFolder;
  site.m_RemoteAccess.m_RemoteDirectory = u"Q:\\server\\";
  site.m_RemoteAccess.m_EnableCheckInOut = true;
  site.m_RemoteAccess.m_User = u"me";
  CTransferAgent* agent = GetTransferAgentForSite(&site);
  ASSERT_NE(agent, nullptr);
  // The order matters: old listings are dropped, the agent moves to the server folder, and the
  // refresh then reads the lock files written above. The rows added later depend on that listing
  // being there.
  agent->ClearListingCache();
  ASSERT_EQ(agent->ChangeFolder(u"Q:\\server", &site), 0);
  ASSERT_EQ(agent->RefreshListing(&site), 0);

  view_->FillTree(1);
  struct Case {
    const char16_t* name;
    const char16_t* owner;
    int overlay;
    bool localLock;
  };
  // For mine.html the row names the user and a local lock appears. For theirs.html the stale local
  // lock goes, and the row is left with the question mark and no overlay.
  const Case cases[] = {{u"mine.html", u"me", 6154, true}, {u"theirs.html", u"?", 0, false}};
  for (const Case& c : cases) {
    WIN32_FIND_DATAW entry{};
    const HANDLE search = FindFirstFileW(CString(u"Q:\\site\\") + c.name, &entry);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    FindClose(search);
    int position = Tree()->GetCount();
    // The seventh argument is true here, where the locks on the server are to count; the tests
    // that look at local locks alone pass false.
    ASSERT_EQ(view_->AddSiteListingRow(CString(), CString(), entry, 0, position, false, true, &site), 1);
    const SiteTreeItem* record = view_->ItemOf(position - 1);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->lockOwner, CString(c.owner)) << pl::ToUtf8(c.name);
    EXPECT_EQ(record->overlay, c.overlay) << pl::ToUtf8(c.name);
    EXPECT_EQ(record->checkedOutByMe != 0, c.localLock) << pl::ToUtf8(c.name);
    const fs::path localLock = drive / "site" / (pl::ToUtf8(c.name) + ".LCK");
    EXPECT_EQ(fs::exists(localLock), c.localLock) << pl::ToUtf8(c.name);
  }
  std::string written;
  std::getline(std::ifstream(drive / "site" / "mine.html.LCK"), written);
  EXPECT_EQ(written, "me") << "the user's check-out name";
  // The agent is not owned by this test, so the listing is dropped to keep it from reaching later
  // tests.
  agent->ClearListingCache();
}

TEST_F(LocalFileViewProgramTest, DiskRowsInsideASiteShowTheirCheckOutState) {
  const fs::path root = fs::path(scratch_ / "drive") / "site";
  fs::create_directories(root);
  Write(root / "mine.html", 10);
  Write(root / "free.html", 10);
  std::ofstream(root / "mine.html.LCK") << "me||me@example.com";
  auto site = std::make_unique<CSiteInfo>();
  site->m_SiteName = u"Scratch";
  site->m_LocalDirectory = u"Q:\\site\\";
  site->m_RemoteAccess.m_EnableCheckInOut = true;
  site->m_RemoteAccess.m_User = u"me";
  // The site has to be in the list, because rows opened from the disk are given no site and the
  // view must find it by path. The list takes ownership; the pointer is kept to remove the site
  // again at the end.
  const CSiteInfo* listed = CSites::Get().AddSite(std::move(site));

  const int drive = ExpandDriveQ();
  ASSERT_GT(drive, 0);
  // Above 0 and not merely found: the label has to follow the folder's own name instead of opening
  // the cell.
  EXPECT_TRUE(view_->CellText(Row(u"::FB::Q:\\site"), 0).Find(u"Scratch") > 0) << "the site's root is labelled";
  ASSERT_EQ(view_->ToggleExpand(Row(u"::FB::Q:\\site"), 0, 0), 0);
  const int mine = Row(u"::FB::Q:\\site\\mine.html");
  const int free = Row(u"::FB::Q:\\site\\free.html");
  ASSERT_GT(mine, 0);
  ASSERT_GT(free, 0);
  // Disk rows get the same owner and overlay as site rows, although their keys carry the ::FB::
  // prefix.
  EXPECT_EQ(view_->ItemOf(mine)->lockOwner, CString(u"me"));
  EXPECT_EQ(view_->ItemOf(mine)->overlay, 6154);
  EXPECT_EQ(view_->ItemOf(free)->lockOwner, CString(u"?"));
  EXPECT_EQ(view_->ItemOf(free)->overlay, 0);
  EXPECT_LT(Row(u"::FB::Q:\\site\\mine.html.LCK"), 0);
  CSites::Get().RemoveSite(listed);
}

TEST_F(LocalFileViewProgramTest, RootsRefuseExpandAllTransfersAndKeepServerFoldersMarked) {
  fs::create_directories(fs::path(scratch_ / "drive") / "sub");
  const int drive = ExpandDriveQ();
  ASSERT_GT(drive, 0);
  const int computer = Row(FileBrowserRootKey(kComputerMarker));
  const int rows = Tree()->GetCount();
  // Expanding everything under the computer would walk whole drives, so the call is refused with
  // -1 and the row count must stay as it was.
  EXPECT_EQ(view_->ExpandAll(computer, TRUE, FALSE), -1);
  EXPECT_EQ(Tree()->GetCount(), rows);

  for (int row = 0; row < Tree()->GetCount(); ++row) view_->SelectItem(row, FALSE);
  // With nothing selected the general question is answered yes; once a folder outside the test's
  // sites is selected, check-out, put and get are each refused.
  EXPECT_TRUE(view_->CanTransferSelection());
  view_->SelectItem(Row(u"::FB::Q:\\sub"), TRUE);
  EXPECT_FALSE(view_->CanCheckOut());
  EXPECT_FALSE(view_->CanPut());
  EXPECT_FALSE(view_->CanGet());
  EXPECT_EQ(view_->GetOpenFolderImage(), 843);
  EXPECT_EQ(view_->GetClosedFolderImage(), 841);
  EXPECT_EQ(view_->RefreshItem(0), 0);

  // The servers root is a folder on a server: its cut key gains one slash,
  // once; a local folder's does not.
  view_->clipboardKeys = {CString(kServersMarker), CString(u"Q:\\sub")};
  // Refreshed twice on purpose: if the slash were added at each refresh, the second would leave
  // two.
  view_->OnUpdate(nullptr, 0, nullptr);
  view_->OnUpdate(nullptr, 0, nullptr);
  EXPECT_EQ(view_->clipboardKeys, (std::vector<CString>{CString(kServersMarker) + u"/", CString(u"Q:\\sub")}));
}

TEST_F(LocalFileViewProgramTest, OpenFoldersAreRememberedAcrossViewsAndForgottenWhenClosed) {
  Write(fs::path(scratch_ / "drive") / "kept.txt", 1);
  ASSERT_GT(ExpandDriveQ(), 0);
  // The view goes down with its frame, so what the new view knows can only come from what was
  // remembered outside it. window_ is set again below so that TearDown destroys the second frame.
  window_->DestroyWindow();

  window_ = new CFrameWnd;
  ASSERT_TRUE(window_->Create(nullptr, u"Site", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 800, 600}));
  view_ = new CFileView;
  ASSERT_TRUE(
      view_->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{0, 0, 800, 580}, window_, AFX_IDW_PANE_FIRST));
  std::vector<CString> expanded;
  // Read before this test refreshes the new view, so the drive's key comes from memory and not
  // from a row the test has just opened.
  view_->GetExpandedKeys(expanded);
  EXPECT_EQ(std::find(expanded.begin(), expanded.end(), FileBrowserRootKey(kDesktopMarker)), expanded.end())
      << "the desktop root is always opened anew";
  EXPECT_NE(std::find(expanded.begin(), expanded.end(), CString(u"::FB::Q:")), expanded.end());
  view_->OnUpdate(nullptr, 0, nullptr);
  const int drive = Row(u"::FB::Q:");
  ASSERT_GT(Row(u"::FB::Q:\\kept.txt"), drive) << "the drive is listed again by itself";

  // The same call closes a row that is open and again answers 0. Both the tree's own state and the
  // remembered key have to change, since the next refresh goes by the key.
  EXPECT_EQ(view_->ToggleExpand(drive, 0, 0), 0);
  EXPECT_FALSE(Tree()->IsExpanded(drive));
  EXPECT_FALSE(view_->IsExpandedKey(drive));
  view_->OnUpdate(nullptr, 0, nullptr);
  EXPECT_LT(Row(u"::FB::Q:\\kept.txt"), 0) << "a closed folder is not listed at the next refresh";
}

TEST_F(LocalFileViewProgramTest, ARebuildHandsRedrawFocusAndBarToTheSiteWindow) {
  RecordingSiteWindow site;
  // The link is shared by the program and points at an object on this test's stack, so the former
  // one must be set again before the test returns.
  SiteWindowLink* former = SetSiteWindowLink(&site);
  view_->OnUpdate(nullptr, 0, nullptr);
  // A rebuild starts with redrawing switched off and ends with it on; how often it switches in
  // between is left open.
  EXPECT_EQ(site.redraws.front(), false);
  EXPECT_EQ(site.redraws.back(), true);
  EXPECT_EQ(site.focusedTree, view_->Tree());
  EXPECT_EQ(site.focusedView, view_);
  EXPECT_EQ(site.barRepaints, 1);
  // For an existing row exactly one of the two answers is true, depending on whether the window
  // reports a compact panel. Row -1 is no row, so both answer false in the compact state as well.
  EXPECT_FALSE(view_->IsCompactPanelRow(0));
  EXPECT_TRUE(view_->IsFullPanelRow(0));
  site.compact = true;
  EXPECT_TRUE(view_->IsCompactPanelRow(0));
  EXPECT_FALSE(view_->IsFullPanelRow(0));
  EXPECT_FALSE(view_->IsCompactPanelRow(-1));
  EXPECT_FALSE(view_->IsFullPanelRow(-1));
  SetSiteWindowLink(former);
}

// A double click on a page row opens the page in a document window of the
// program, as the browser's Open does.
TEST_F(LocalFileViewProgramTest, DoubleClickingAPageRowOpensItInADocumentWindow) {
  std::ofstream(scratch_ / "drive/welcome.html")
      << "<html><head><title>Welcome</title></head><body><p>Hello</p></body></html>";
  ASSERT_GE(ExpandDriveQ(), 0);
  const int row = Row(u"::FB::Q:\\welcome.html");
  ASSERT_GE(row, 0);
  RECT cell{};
  ASSERT_TRUE(Tree()->SendMessage(kTreeKitGetRowRect, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&cell)));
  // The point is worked out from the row's own rectangle, at half its height, so it hits the row
  // whatever its height and position are.
  const LPARAM at = MAKELPARAM(cell.left + 60, (cell.top + cell.bottom) / 2);
  // The order in which Windows reports a double click: press, release, then the double-click
  // message in place of a second press.
  Tree()->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
  Tree()->SendMessage(WM_LBUTTONUP, 0, at);
  Tree()->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, at);
  auto opened = [] {
    CorvelView* view = GetActiveCorvelView();
    // The name welcome.html has 12 characters; comparing only the end of the path keeps the check
    // free of how the folder is written.
    return view && view->GetCorvelDocument()->GetPathName().Right(12).CompareNoCase(u"welcome.html") == 0;
  };
  // The page need not be open when the double click returns, so messages are pumped for up to 500
  // rounds, stopping as soon as it is.
  for (int i = 0; i < 500 && !opened(); ++i) PumpUntilIdle();
  EXPECT_TRUE(opened()) << "the page opened in a document window";
  EXPECT_TRUE(Tree()->IsSelected(row));
}

}  // namespace local_file_view_program_test
