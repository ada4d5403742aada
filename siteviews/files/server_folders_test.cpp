// Servers in a test-made file browser on real windows, against loopback FTP
// and SFTP servers started here: configurations made and edited through the
// server settings dialog, server folders listed with their check-out marks,
// and server items deleted, put and got. Local files get their marks from
// the disk.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "SiteFTP/definitions/host_key_question.h"
#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/definitions/site_status.h"
#include "SiteFTP/definitions/sites/site_list_services.h"
#include "SiteFTP/definitions/verir_agent.h"
#include "SiteFTP/transfer/agents/transfer_agent.h"
#include "SiteFTP/transfer/agents/transfer_agents.h"
#include "SiteFTP/transfer/events/transfer_listener.h"
#include "SiteFTP/transfer/glue/transfer_cells.h"
#include "SiteFTP/transfer/glue/transfer_dialogs.h"
#include "SiteFTP/transfer/steps/connect_steps.h"
#include "foundation/config/config_test_fixture.h"
#include "foundation/strings/string_tables.h"
#include "platform/afx/frame_wnd.h"
#include "platform/base/objects/afxexcept.h"
#include "platform/base/strings/testing/wide_text.h"
#include "platform/base/strings/utf.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "platform/fs/test_files.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/net/verir/ftp_test_server.h"
#include "platform/net/verir/ssh_test_server.h"
#include "platform/win/system/message_box.h"
#include "server/connect/servers/configure_server_dialog.h"
#include "server/connect/servers/server_views.h"
#include "shell/dialogs/optional/optional_dialog.h"
#include "siteviews/files/file_browser_keys.h"
#include "siteviews/files/file_view.h"
#include "siteviews/files/site_window_link.h"
#include "siteviews/shared/entry/site_window_entry.h"

namespace {

namespace fs = std::filesystem;
using QVVerIR::testing::FtpServerOptions;
using QVVerIR::testing::FtpTestServer;

using text_testing::Wide;
CString Local(const std::string& native) { return CString(pl::FromNative(native)); }

void WriteFile(const std::string& path, const std::string& text) {
  // Makes the parent folders first, so a test can name a deep path in one call. Binary mode keeps
  // the byte count equal to the text's length.
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

std::string ReadFile(const std::string& path) { return pl::ScratchFolder::Read(path); }

// Key(u"Files", u"docs\\a.html") is "::FB::%%SERVER%%Files\docs\a.html", the form in which a
// listed row is found.
CString Key(const char16_t* site, const char16_t* below) {
  return CString(kFileBrowserPrefix) + kServerMarker + site + u"\\" + below;
}

// Cancels once the listing reached its given entry.
class CancellingStatus : public SiteStatusReporter {
 public:
  explicit CancellingStatus(int64_t at) : at_(at) {}
  void BeginOperation(UINT, CWnd*, const char16_t*) override { ++open_; }
  void EndOperation(bool) override { --open_; }
  // True as soon as the progress reaches the given entry. A value no test folder can reach, such
  // as 1000, makes this a plain recorder that never cancels.
  bool IsCancelled() override { return done_ >= at_; }
  void SetFileName(const CString& text) override { texts.push_back(text); }
  // A report without a total, such as the listing's (-1, -1), resets the count to -1, so it cannot
  // trigger a cancel.
  void SetProgress(int64_t done, int64_t total) override { done_ = total > 0 ? done : -1; }
  void ShowIfDue() override {}
  bool HasWindow() const override { return false; }
  CString GetCaption() const override { return CString(); }
  void SetCaption(const CString&) override {}
  CString GetFileName() const override { return CString(); }
  void ShowMessage(const CString&, const CString&) override {}
  void RestoreMessage() override {}
  // Begun operations minus ended ones; 0 after a call shows that each way out closed what it
  // opened.
  int OpenOperations() const override { return open_; }

  std::vector<CString> texts;

 private:
  int64_t at_;
  int64_t done_ = -1;
  int open_ = 0;
};

class AnsweringQuestion : public YesToAllQuestion {
 public:
  explicit AnsweringQuestion(int answer) : answer_(answer) {}
  // Gives the same answer each time and keeps the text, so a test can check how often a question
  // was put as well as what it led to.
  int Ask(const CString& text, bool) override {
    asked.push_back(text);
    return answer_;
  }
  std::vector<CString> asked;

 private:
  int answer_;
};

// A site window living in the main window's panel, or not.
class PanelSiteWindow : public SiteWindowLink {
 public:
  // The flag decides IsInCompactPanel alone, which is what the search for the servers root depends
  // on.
  explicit PanelSiteWindow(bool inPanel) : inPanel_(inPanel) {}
  bool SetOperationInProgress(bool) override { return true; }
  void SetStatusText(const CString& text) override { statusTexts.push_back(text); }
  bool IsCollapsed() const override { return false; }
  bool CellTipsEnabled() const override { return false; }
  bool IsStopRequested() const override { return false; }
  int SiteBarMode() const override { return 1; }
  bool IsInCompactPanel() const override { return inPanel_; }
  std::vector<CString> statusTexts;

 private:
  bool inPanel_;
};

// A site window that refuses a second site operation while one runs.
class GuardingSiteWindow : public PanelSiteWindow {
 public:
  GuardingSiteWindow() : PanelSiteWindow(false) {}
  // Entering while busy is refused and counted; leaving always succeeds and clears the state. A
  // caller that starts a second operation too early therefore shows up in refused, even if it goes
  // on regardless.
  bool SetOperationInProgress(bool entering) override {
    if (entering && busy) {
      ++refused;
      return false;
    }
    entered += entering ? 1 : 0;
    busy = entering;
    return true;
  }
  bool busy = false;
  int entered = 0;
  int refused = 0;
};

// The site log's lines, kept while the object lives.
class CountingFtpLog : public FtpLogSink {
 public:
  // The former log is read before this one takes its place, and the destructor puts it back. Two
  // of these must therefore end in the reverse order of their making.
  CountingFtpLog() : former_(GetFTPLog()) { SetFTPLog(this); }
  ~CountingFtpLog() override { SetFTPLog(former_); }
  void AppendText(const CString& line) override { text += pl::ToUtf8(line); }
  // Counts from a given offset, so a test can look at the commands after a certain point of the
  // session and ignore the ones before.
  int Count(const std::string& command, size_t from) const {
    int count = 0;
    for (size_t at = text.find(command, from); at != std::string::npos; at = text.find(command, at + 1)) ++count;
    return count;
  }
  std::string text;

 private:
  FtpLogSink* former_;
};

// Counts the batch beginnings the transfer listeners hear.
class GroupEvents : public TransferListener {
 public:
  int Handle(TransferManager& manager, TransferEvent event) override {
    if (event == kTransferGroupBegins) ++begun;
    // The event still goes to the base class, so counting does not change how it is handled.
    return TransferListener::Handle(manager, event);
  }
  int begun = 0;
};

// Fails as the framework does when memory runs out, on the search for one
// key.
class FailingFileView : public CFileView {
 public:
  // Any other key reaches the real search, so the failure strikes at one known step of the row's
  // making.
  int FindItemByKey(int start, const CString& key) override {
    if (key == failingKey) AfxThrowMemoryException();
    return CFileView::FindItemByKey(start, key);
  }
  CString failingKey;
};

// The view modes the site files panel is shown in.
class PanelModes final : public SiteWindowEntryTarget {
 public:
  // Records the mode and switches nothing. An empty list afterwards means that no panel was asked
  // to show itself.
  void SwitchToViewMode(int viewMode) override { modes.push_back(viewMode); }
  void LayOutAgain() override {}
  void SetTransferTimeout(int) override {}
  void Shutdown() override {}
  bool ActivatePane(SiteViewFocus) override { return false; }
  bool IsCollapsed() const override { return false; }
  void SendSiteBarCommand(UINT) override {}
  bool IsActionPending() override { return false; }
  CString RemoteRoot() override { return CString(); }
  bool HasSiteMapView() override { return false; }
  void ToggleSiteMapLinks() override {}
  void EditSites(bool, bool, int, int, int, bool) override {}
  void RefreshFileLists() override {}
  std::vector<int> modes;
};

// Gives each test a loopback FTP server, a scratch folder as the local side, and a real frame with
// a file view in it. Sites go into the program's own list, so they are removed again at the end,
// together with the hooks. Message boxes are answered and recorded, which lets tests count what
// the user would have seen. A test may swap the server or the hooks for its own.
class ServerFoldersTest : public ConfigurationTest {
 protected:
  void SetUp() override {
    ConfigurationTest::SetUp();
    gdi::EnsureGuiApplication();
    pl::RegisterDialogClasses();
    // The string files are put in place before LoadStringTables runs, since the tests compare
    // status texts and message boxes with strings looked up by number.
    WriteShared("Strings/server_settings.xml", Read(pl::SourceDir() + "/config/Strings/server_settings.xml"));
    WriteShared("Strings/sites.xml", Read(pl::SourceDir() + "/config/Strings/sites.xml"));
    UseResourceLibrary();
    LoadStringTables();
    pl::SetMessageBoxHook([this](const pl::MessageBoxRequest& request) {
      boxes_.push_back(request.text);
      // The low four bits of a message box type hold its set of buttons. Yes/No boxes get Yes and
      // all others OK, so confirmations pass unless a test installs another hook.
      return (request.type & 0xF) == MB_YESNO ? IDYES : IDOK;
    });
    // A clock warning is noted, its box ticked, and closed.
    pl::SetDialogAutomation([this](HWND window) {
      // A window that is not the optional dialog is left alone; a test that opens the server
      // settings installs its own automation.
      auto* optional = dynamic_cast<CorvelOptionalDialog*>(CWnd::FromHandlePermanent(window));
      if (!optional) return;
      ++warnings_;
      ::SendMessageW(::GetDlgItem(window, kDoNotShowAgainId), BM_SETCHECK, BST_CHECKED, 0);
      ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    // An empty argument names the "www" folder itself, the one UseFtp sets as remote directory.
    // Without it the first change of folder would fail.
    fs::create_directories(ServerPath(""));
    fs::create_directories(local_.path() + "/site");
    frame_ = new CFrameWnd;
    ASSERT_TRUE(frame_->Create(nullptr, u"site", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 700, 500}));
    view_ = new CFileView;
    ASSERT_TRUE(view_->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{0, 0, 700, 480}, frame_, 1));
  }
  void TearDown() override {
    CSites& sites = CSites::Get();
    // Connections are closed while their sites are still in the list, because Disconnect takes the
    // site.
    for (int i = 0; i < sites.GetCount(); ++i) GetVerIRAgent().Disconnect(sites.GetAt(i));
    frame_->DestroyWindow();
    // Both hooks hold this fixture by pointer, so they must not outlive it.
    pl::SetMessageBoxHook(nullptr);
    pl::SetDialogAutomation(nullptr);
    sites.RemoveAll();
    ConfigurationTest::TearDown();
  }

  std::string ServerPath(const std::string& below) const { return ftp_->root() + "/www/" + below; }
  std::string LocalPath(const std::string& below) const { return local_.path() + "/site/" + below; }

  // Separate from AddServer so that a test can point an existing site at another server's port
  // after a swap.
  static void UseFtp(CRemoteAccess& access, int port) {
    access.m_AccessType = kAccessFTP;
    access.m_Host = Wide("127.0.0.1:" + std::to_string(port));
    access.m_User = Wide(FtpTestServer::kUser);
    access.m_Password = Wide(FtpTestServer::kPassword);
    access.m_SavePassword = true;
    access.m_RemoteDirectory = u"www";
  }
  // The site list takes the site over; the pointer returned is good until TearDown empties the
  // list. Design notes are switched off, and a test that needs them turns them on.
  CSiteInfo* AddServer(const char16_t* name, bool checkInOut) {
    auto site = std::make_unique<CSiteInfo>();
    site->m_SiteName = name;
    site->m_ServerConfiguration = true;
    site->m_LocalDirectory = Local(LocalPath("")) + u"\\";
    site->m_UseMetafile = false;
    UseFtp(site->m_RemoteAccess, ftp_->port());
    site->m_RemoteAccess.m_EnableCheckInOut = checkInOut;
    return CSites::Get().AddSite(std::move(site));
  }
  // The server's row shown alone and expanded: its top folder listed.
  void ShowServer(const char16_t* name) { view_->ShowBrowserRoot(CString(u"ftp://") + name); }
  // The row's key is read back and compared, so a search that lands on some other row gives null
  // and not a wrong record.
  const SiteTreeItem* Row(const CString& key) {
    const int row = view_->FindItemByKey(0, key);
    CString found;
    if (row >= 0) view_->GetItemKey(row, found);
    return row >= 0 && found == key ? view_->ItemOf(row) : nullptr;
  }
  int RowCount() { return view_->Tree()->GetCount(); }
  // Counts boxes whose whole text equals the numbered string, so a box that merely contains it
  // does not count.
  int Shown(int textId) {
    const CString text = LookupNumberedString(textId);
    int count = 0;
    for (const std::u16string& shown : boxes_) count += CString(shown.c_str()) == text ? 1 : 0;
    return count;
  }
  static void Type(CWnd& page, int id, const CString& text) { page.GetDlgItem(id)->SetWindowText(text.GetString()); }
  static void Click(HWND window, int id) {
    ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(window, id)));
  }

  // Held by pointer so that a test can stop the server or replace it with one that refuses or
  // breaks off.
  std::unique_ptr<FtpTestServer> ftp_ = std::make_unique<FtpTestServer>();
  pl::ScratchFolder local_{"ql-server-folders"};
  CFrameWnd* frame_ = nullptr;
  CFileView* view_ = nullptr;
  std::vector<std::u16string> boxes_;
  int warnings_ = 0;
};

TEST_F(ServerFoldersTest, EntriesAreKeyedSizedAndHelperFilesLeftOut) {
  CSiteInfo* site = AddServer(u"Files", false);
  struct Case {
    const char16_t* parentKey;
    const char16_t* name;
    int64_t size;
    bool folder;
    bool shown;
    const char16_t* sizeText;
  };
  // Sizes round up to whole kilobytes: 1025 bytes show 2KB, 1047552 is exactly 1023 * 1024, and
  // 1048576 is the first to show in megabytes. The helper names match as prefixes, so "_notesold"
  // and "_qvtemp" are hidden too. "_baks" needs a following "/", which is why the folder and its
  // backslash key are shown. The probe's name minds case, while ".DS_Store" does not. The last two
  // names cannot serve as file names below a folder.
  const Case cases[] = {
      {u"::FB::%%SERVER%%Files\\", u"empty.txt", 0, false, true, u"0KB"},
      {u"::FB::%%SERVER%%Files\\", u"one.txt", 1, false, true, u"1KB"},
      {u"::FB::%%SERVER%%Files\\", u"k.txt", 1025, false, true, u"2KB"},
      {u"::FB::%%SERVER%%Files\\", u"most.bin", 1047552, false, true, u"1023KB"},
      {u"::FB::%%SERVER%%Files\\", u"mega.bin", 1048576, false, true, u"1.00MB"},
      {u"::FB::%%SERVER%%Files\\", u"unknown.bin", -1, false, true, u""},
      {u"::FB::%%SERVER%%Files\\", u"_notes", 0, true, false, u""},
      {u"::FB::%%SERVER%%Files\\", u"_notesold", 0, false, false, u""},
      {u"::FB::%%SERVER%%Files\\", u"_qvtemp", 0, false, false, u""},
      {u"::FB::%%SERVER%%Files\\", u"_baks", 0, true, true, u""},
      {u"::FB::%%SERVER%%Files/_baks/", u"old.html", 3, false, false, u""},
      {u"::FB::%%SERVER%%Files\\_baks\\", u"kept.html", 3, false, true, u"1KB"},
      {u"::FB::%%SERVER%%Files\\", u".ds_store", 3, false, false, u""},
      {u"::FB::%%SERVER%%Files\\", u"XYIZNWSK", 0, true, false, u""},
      {u"::FB::%%SERVER%%Files\\", u"xyiznwsk", 0, true, true, u""},
      {u"::FB::%%SERVER%%Files\\", u"..", 0, true, false, u""},
      {u"::FB::%%SERVER%%Files\\", u"a\\b", 0, false, false, u""},
  };
  for (const Case& test : cases) {
    ListingEntry entry;
    entry.name = test.name;
    entry.size = test.size;
    entry.isFolder = test.folder;
    // Each entry is offered at the end of the tree. A hidden one must still return 1, since 0
    // would end the listing, and must leave position where it was.
    int position = RowCount();
    const int before = position;
    EXPECT_EQ(view_->AddServerEntry(site, test.parentKey, CString(), entry, 0, position, true, false), 1);
    const SiteTreeItem* row = Row(CString(test.parentKey) + test.name);
    EXPECT_EQ(row != nullptr, test.shown) << pl::ToUtf8(test.name);
    EXPECT_EQ(position, test.shown ? before + 1 : before) << pl::ToUtf8(test.name);
    if (row) {
      EXPECT_EQ(row->sizeText, test.sizeText) << pl::ToUtf8(test.name);
      EXPECT_EQ(row->isServerItem, 1);
      EXPECT_TRUE(row->modifiedText.IsEmpty()) << "no date, no text";
    }
  }
}

TEST_F(ServerFoldersTest, AFrameworkFailureWhileARowIsBuiltEndsTheListing) {
  // Check-out is on because only then does AddServerEntry look for the local copy's row. That
  // search comes after the tree row is inserted and before its record is attached.
  CSiteInfo* site = AddServer(u"Files", true);
  auto* view = new FailingFileView;
  ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{0, 0, 700, 480}, frame_, 2));
  // The search for the local copy's row fails.
  view->failingKey = site->m_LocalDirectory + u"page.html";
  ListingEntry entry;
  entry.name = u"page.html";
  entry.size = 4;
  int position = 0;
  EXPECT_EQ(view->AddServerEntry(site, Key(u"Files", u""), CString(), entry, 0, position, true, false), 0);
  ASSERT_EQ(view->Tree()->GetCount(), 1);
  // The row was inserted before the failure and is not taken out again, so code that walks the
  // rows has to expect a null record.
  EXPECT_EQ(view->ItemOf(0), nullptr) << "the row keeps no record";
  entry.name = u"other.html";
  // Row 0 is still held by the failed entry. The next entry goes below it and gets its record,
  // which shows that the view remains usable.
  position = 1;
  EXPECT_EQ(view->AddServerEntry(site, Key(u"Files", u""), CString(), entry, 0, position, true, false), 1);
  EXPECT_NE(view->ItemOf(1), nullptr);
}

TEST_F(ServerFoldersTest, ServerPathsBecomeKeysBelowTheRemoteRoot) {
  CSiteInfo* site = AddServer(u"Files", false);
  site->m_RemoteAccess.m_RemoteDirectory = u"/pub";
  // The remote root is cut off only where something follows it. A path elsewhere keeps all its
  // steps, and the root by itself is treated like any other name.
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"/pub/a/b.html", u"::FB::%%SERVER%%Files\\a\\b.html"},
      {u"/other/b.html", u"::FB::%%SERVER%%Files\\other\\b.html"},
      {u"/pub", u"::FB::%%SERVER%%Files\\pub"},
  };
  for (const auto& [path, key] : cases) EXPECT_EQ(view_->ServerPathToKey(path, site), key) << pl::ToUtf8(path);
  // Without a site there is no root to cut and no name to put in, so the path comes back
  // unchanged.
  EXPECT_EQ(view_->ServerPathToKey(u"/pub/a", nullptr), u"/pub/a");
}

TEST_F(ServerFoldersTest, ServerRowsMapToTheLocalCopiesOfTheirConfiguration) {
  CSiteInfo* site = AddServer(u"Files", false);
  // The same row is asked about with and without a site. Without one the marker path itself comes
  // back, as there is no local root to put it under.
  SiteTreeItem server;
  server.parentKey = u"::FB::%%SERVER%%Files\\docs\\";
  server.name = u"a.html";
  EXPECT_EQ(view_->GetItemSitePath(site, &server), site->m_LocalDirectory + u"docs\\a.html");
  EXPECT_EQ(view_->GetItemSitePath(nullptr, &server), u"%%SERVER%%Files\\docs\\a.html");
  // A key without the browser prefix is relative to the site, so it has no answer when the site is
  // missing.
  SiteTreeItem local;
  local.parentKey = u"docs\\";
  local.name = u"b.html";
  EXPECT_EQ(view_->GetItemSitePath(site, &local), site->m_LocalDirectory + u"docs\\b.html");
  EXPECT_EQ(view_->GetItemSitePath(nullptr, &local), u"");
  EXPECT_EQ(view_->GetItemSitePath(site, nullptr), u"");
}

// Lists a folder holding one file for each kind of lock and checks the overlay each one gets.
// Local lock files are planted for two of the files, because the listing also decides which of
// those may stay.
TEST_F(ServerFoldersTest, TheTopFolderListsWithLockMarksAndKeepsOnlyTheUsersLocalLock) {
  AddServer(u"Files", true);
  WriteFile(ServerPath("mine.html"), "mine");
  // The text before "||" becomes the owner and the text after it the mail address, as the checks
  // on this row show.
  WriteFile(ServerPath("mine.html.LCK"), "user||user@example.test");
  WriteFile(ServerPath("theirs.html"), "theirs");
  WriteFile(ServerPath("theirs.html.LCK"), "ann||ann@example.test");
  WriteFile(ServerPath("nobodys.html"), "nobody");
  // A lock held by the text for "nobody" counts as no check-out: the row gets neither overlay.
  WriteFile(ServerPath("nobodys.html.LCK"), pl::ToUtf8(LookupNumberedString(7045)));
  WriteFile(ServerPath("free.html"), "free");
  // An older check-out's lock carries the name's first 27 characters.
  WriteFile(ServerPath("a-long-page-name-of-more-than-27.html"), "long");
  // The lock is called "a-long-page-name-of-more-th.LCK" here. It must be found through the
  // shortened name, as no lock with the full name exists.
  WriteFile(ServerPath(std::string("a-long-page-name-of-more-than-27.html").substr(0, 27) + ".LCK"), "ann");
  WriteFile(ServerPath("docs/inner.html"), "inner");
  // Gives the server a "_notes" folder, so that leaving it out is tested on a real listing too.
  WriteFile(ServerPath("_notes/free.html.qno"), "note");
  WriteFile(LocalPath("mine.html.LCK"), "user");
  // The local lock claims the file for the user while the server's lock names ann. The server's
  // word counts, and the local lock has to go.
  WriteFile(LocalPath("theirs.html.LCK"), "user");
  ShowServer(u"Files");
  const SiteTreeItem* mine = Row(Key(u"Files", u"mine.html"));
  const SiteTreeItem* theirs = Row(Key(u"Files", u"theirs.html"));
  const SiteTreeItem* nobodys = Row(Key(u"Files", u"nobodys.html"));
  const SiteTreeItem* free = Row(Key(u"Files", u"free.html"));
  const SiteTreeItem* docs = Row(Key(u"Files", u"docs"));
  ASSERT_TRUE(mine && theirs && nobodys && free && docs);
  EXPECT_EQ(mine->overlay, 6154);
  EXPECT_EQ(mine->lockOwner, u"user");
  EXPECT_EQ(mine->lockOwnerEmail, u"user@example.test");
  EXPECT_NE(mine->modifiedTime.dwHighDateTime, 0xFFFFFFFFu) << "the listing's date is kept";
  EXPECT_EQ(theirs->overlay, 6157);
  EXPECT_EQ(nobodys->overlay, 0);
  EXPECT_EQ(free->overlay, 0);
  ASSERT_TRUE(Row(Key(u"Files", u"a-long-page-name-of-more-than-27.html")));
  EXPECT_EQ(Row(Key(u"Files", u"a-long-page-name-of-more-than-27.html"))->overlay, 6157);
  EXPECT_EQ(docs->remoteParent, u"");
  EXPECT_FALSE(Row(Key(u"Files", u"_notes")));
  EXPECT_FALSE(Row(Key(u"Files", u"mine.html.LCK"))) << "lock files are no rows";
  EXPECT_TRUE(fs::exists(LocalPath("mine.html.LCK"))) << "the user's own lock stays";
  EXPECT_FALSE(fs::exists(LocalPath("theirs.html.LCK"))) << "another user's check-out wins";
  // Folders sort first; the deeper folder lists with the row's key.
  const int docsRow = view_->FindItemByKey(0, Key(u"Files", u"docs"));
  // Row 0 is the server itself, so the one folder comes directly below it, ahead of the files.
  EXPECT_EQ(docsRow, 1);
  ASSERT_EQ(view_->ToggleExpand(docsRow, 0, 0), 0);
  const SiteTreeItem* inner = Row(Key(u"Files", u"docs\\inner.html"));
  ASSERT_TRUE(inner);
  // Keys use backslashes and remote paths forward slashes. The closing slash is part of
  // remoteParent, since a name is appended to it directly.
  EXPECT_EQ(inner->remoteParent, u"docs/");
  EXPECT_EQ(warnings_, 0) << "the loopback server's clock is measured";
}

TEST_F(ServerFoldersTest, TheServersRootIsFoundOnlyInThePanelAndLeavesTheDesktopAsItWas) {
  AddServer(u"Files", false);
  // An empty name shows the whole browser from the desktop down, so the servers row lies below row
  // 0.
  view_->ShowBrowserRoot(CString());
  const int servers = view_->FindItemByKey(0, FileBrowserRootKey(kServersMarker));
  ASSERT_GT(servers, 0);
  for (bool inPanel : {false, true}) {
    PanelSiteWindow window(inPanel);
    SiteWindowLink* former = SetSiteWindowLink(&window);
    EXPECT_EQ(view_->FindServersRootRow(), inPanel ? servers : -1);
    // Outside the panel the root is -1, and no row counts as below it, not even one that really
    // is.
    EXPECT_EQ(view_->IsAtOrBelowServersRoot(servers + 1), inPanel ? TRUE : FALSE);
    EXPECT_FALSE(view_->IsAtOrBelowServersRoot(servers - 1));
    if (inPanel) {
      // Collapses the desktop, so that the search has to expand it by itself. Toggling back must
      // restore this state, or a mere question would change what the user sees.
      view_->ToggleExpand(0, 0, 0);
      ASSERT_FALSE(view_->IsExpandedKey(0));
      EXPECT_EQ(view_->FindServersRootRow(), servers) << "found below the collapsed desktop";
      EXPECT_FALSE(view_->IsExpandedKey(0)) << "and left collapsed";
    }
    // The window is a local of the loop, so the link is set back before it goes out of scope.
    SetSiteWindowLink(former);
  }
}

TEST_F(ServerFoldersTest, ListingResultsAndEveryListingAsksTheServerAgain) {
  CSiteInfo* site = AddServer(u"Files", false);
  WriteFile(ServerPath("a.html"), "a");
  ServerFolderListing listing;
  EXPECT_EQ(view_->ListServerFolder(listing), -2) << "no site";
  listing.site = site;
  listing.parentKey = u"Files";
  listing.serverTop = true;
  // With no parent row the insert position is -1 + 1 = 0, so the entries go to the top of the
  // tree.
  listing.parentIndex = -1;
  EXPECT_EQ(view_->ListServerFolder(listing), 1);
  EXPECT_TRUE(Row(Key(u"Files", u"a.html")));
  WriteFile(ServerPath("b.html"), "b");
  // Empties the tree so that the second listing starts afresh. Its count of 2 can only come from
  // asking the server again, since b.html was added after the first listing.
  view_->DeleteAllItemData();
  view_->Tree()->DeleteItem(-1);
  EXPECT_EQ(view_->ListServerFolder(listing), 2) << "the listing of before is not kept";
  EXPECT_TRUE(Row(Key(u"Files", u"b.html")));
  ServerFolderListing missing = listing;
  missing.remoteFolder = u"nowhere";
  missing.serverTop = false;
  const int failed = view_->ListServerFolder(missing);
  // The values -1 to -3 are taken by the method's own results; anything below them is the server's
  // error code with its sign turned.
  EXPECT_LT(failed, -3) << "the agent's error negated";
  EXPECT_EQ(boxes_.size(), 1u) << "the failure is reported once";
  CSiteInfo* closed = AddServer(u"Closed", false);
  // The port is read before the server goes away. Afterwards nothing answers on it, which makes
  // the connect step fail.
  const int port = ftp_->port();
  ftp_.reset();
  UseFtp(closed->m_RemoteAccess, port);
  listing.site = closed;
  EXPECT_EQ(view_->ListServerFolder(listing), -3) << "the connect step fails";
}

TEST_F(ServerFoldersTest, ACancelKeepsTheRowsSoFarUnsorted) {
  CSiteInfo* site = AddServer(u"Files", false);
  for (const char* name : {"c.html", "b.html", "a.html", "d.html"}) WriteFile(ServerPath(name), name);
  // Progress reaches 2 when the second entry is done, and the check at the start of the third
  // round then ends the loop. Of four files two rows are left, whichever two the server listed
  // first.
  CancellingStatus status(2);
  SiteStatusReporter* former = SetSiteStatusDialog(&status);
  ServerFolderListing listing;
  listing.site = site;
  listing.parentKey = u"Files";
  listing.serverTop = true;
  const int result = view_->ListServerFolder(listing);
  // Put back before the checks, because the reporter is a local object and must not be left in use
  // once the test returns.
  SetSiteStatusDialog(former);
  EXPECT_EQ(result, -1);
  EXPECT_EQ(RowCount(), 2);
  EXPECT_EQ(status.OpenOperations(), 0) << "the operation ends on the way out";
}

TEST_F(ServerFoldersTest, AnEmptyFolderInsertsNothingAndStillTellsItsSteps) {
  CSiteInfo* site = AddServer(u"Files", false);
  fs::create_directories(ServerPath("empty"));
  // The limit lies far beyond any progress here, so the object just collects the texts.
  CancellingStatus status(1000);
  SiteStatusReporter* former = SetSiteStatusDialog(&status);
  ServerFolderListing listing;
  listing.site = site;
  // Not a server top, so the key has to be given in full, with prefix and marker.
  listing.parentKey = u"::FB::%%SERVER%%Files\\empty";
  listing.remoteFolder = u"empty";
  const int result = view_->ListServerFolder(listing);
  SetSiteStatusDialog(former);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(RowCount(), 0);
  CString adding, sorting, notes;
  // The folder was passed as "empty", but the texts carry "empty/" because the listing adds the
  // closing slash before it formats them.
  FormatNumberedString(adding, 7285, u"empty/");
  FormatNumberedString(sorting, 7286, u"empty/");
  FormatNumberedString(notes, 7284, u"empty/");
  auto told = [&](const CString& text) {
    return std::find(status.texts.begin(), status.texts.end(), text) != status.texts.end();
  };
  EXPECT_TRUE(told(adding));
  EXPECT_TRUE(told(sorting));
  EXPECT_FALSE(told(notes)) << "design notes are not uploaded on this site";
}

TEST_F(ServerFoldersTest, TheTopFoldersStatusTextsShowTheSiteWindowsListenerText) {
  CSiteInfo* site = AddServer(u"Files", false);
  WriteFile(ServerPath("a.html"), "a");
  PanelSiteWindow window(false);
  // The listing leaves remoteFolder empty, so its status texts have no name to show and must fall
  // back to this one.
  window.NoteListenerText(u"Connected to the server");
  SiteWindowLink* formerWindow = SetSiteWindowLink(&window);
  CancellingStatus status(1000);
  SiteStatusReporter* former = SetSiteStatusDialog(&status);
  ServerFolderListing listing;
  listing.site = site;
  listing.parentKey = u"Files";
  const int result = view_->ListServerFolder(listing);
  SetSiteStatusDialog(former);
  SetSiteWindowLink(formerWindow);
  EXPECT_EQ(result, 1);
  CString adding, sorting;
  FormatNumberedString(adding, 7285, u"Connected to the server");
  FormatNumberedString(sorting, 7286, u"Connected to the server");
  EXPECT_NE(std::find(status.texts.begin(), status.texts.end(), adding), status.texts.end());
  EXPECT_NE(std::find(status.texts.begin(), status.texts.end(), sorting), status.texts.end());
}

TEST_F(ServerFoldersTest, AServerWithoutAMeasurableClockWarnsUntilTheBoxIsTicked) {
  FtpServerOptions refusing;
  // The clock measurement cannot finish on a server that refuses MKD, while the listing itself
  // still works. The warning must not cost the user the listing.
  refusing.refuse = "MKD";
  // The new server has a root and a port of its own. Its "www" is therefore made again, and the
  // site is added afterwards so that it takes the new port.
  ftp_ = std::make_unique<FtpTestServer>(refusing);
  fs::create_directories(ServerPath(""));
  CSiteInfo* site = AddServer(u"Files", false);
  WriteFile(ServerPath("a.html"), "a");
  ServerFolderListing listing;
  listing.site = site;
  listing.parentKey = u"Files";
  listing.serverTop = true;
  EXPECT_EQ(view_->ListServerFolder(listing), 1);
  EXPECT_EQ(warnings_, 1);
  EXPECT_TRUE(site->m_DontShowRemoteTimeWarning) << "the ticked box is kept on the site";
  // The second listing measures and fails again, but the flag kept on the site stops it before a
  // dialog is made.
  view_->ListServerFolder(listing);
  EXPECT_EQ(warnings_, 1);
}

TEST_F(ServerFoldersTest, DeletingAFolderAsksOnceAtAnyDepthAndRemovesEmptyFolders) {
  CSiteInfo* site = AddServer(u"Files", false);
  WriteFile(ServerPath("old/deep/deeper/page.html"), "p");
  WriteFile(ServerPath("old/top.html"), "t");
  fs::create_directories(ServerPath("old/empty"));
  // These are passed by reference and carried down through the nested folders, which is how an
  // answer given once holds for the rest.
  int lockAnswer = 1, confirmed = 0, linkMet = 0;
  ASSERT_EQ(view_->DeleteServerFolderContents(u"www/old", lockAnswer, confirmed, linkMet, site), 0);
  // The tree holds three folders below "old", two of them nested and one empty, yet the question
  // comes once.
  EXPECT_EQ(Shown(7039), 1);
  // The contents go and "old" itself stays: removing the folder is left to the caller.
  EXPECT_TRUE(fs::is_empty(ServerPath("old")));
  EXPECT_EQ(linkMet, 0);
}

TEST_F(ServerFoldersTest, NoToAllSkipsEveryLaterLockedFile) {
  CSiteInfo* site = AddServer(u"Files", true);
  for (const char* name : {"one.html", "two.html", "sub/three.html"}) {
    // Each page is paired with ann's lock, one pair in a subfolder, so the answer also has to hold
    // across folders.
    WriteFile(ServerPath(std::string("old/") + name), "x");
    WriteFile(ServerPath(std::string("old/") + name + ".LCK"), "ann");
  }
  WriteFile(ServerPath("old/free.html"), "free");
  AnsweringQuestion question(kAnswerNoToAll);
  YesToAllQuestion* former = SetYesToAllQuestion(&question);
  int lockAnswer = 1, confirmed = 0, linkMet = 0;
  const int result = view_->DeleteServerFolderContents(u"www/old", lockAnswer, confirmed, linkMet, site);
  SetYesToAllQuestion(former);
  // "sub" cannot be removed while it holds three.html. That is an ordinary failure; -1 would tell
  // the caller that the user had cancelled.
  EXPECT_NE(result, -1) << "the folder left holding its locked file is reported, not cancelled";
  EXPECT_EQ(question.asked.size(), 1u);
  for (const char* name : {"one.html", "two.html", "sub/three.html"})
    EXPECT_TRUE(fs::exists(ServerPath(std::string("old/") + name))) << name;
  // The answer concerns locked files only, so the free one is deleted as usual.
  EXPECT_FALSE(fs::exists(ServerPath("old/free.html")));
}

// Follows a cut through its steps: the folder keys get a mark when the server is listed, the paste
// fetches the files, and what was fetched is then removed from the server. Three keys cover a
// folder, a single file, and a folder of which one file is refused.
TEST_F(ServerFoldersTest, CutServerFoldersAreMarkedOnceAndRemovedAfterThePaste) {
  CSiteInfo* site = AddServer(u"Files", false);
  WriteFile(ServerPath("old/deep/page.html"), "p");
  WriteFile(ServerPath("kept.html"), "k");
  WriteFile(ServerPath("mixed/got.html"), "g");
  WriteFile(ServerPath("mixed/skipped.html"), "server copy");
  const std::string target = local_.path() + "/target";
  WriteFile(target + "/mixed/skipped.html", "local copy");
  ShowServer(u"Files");
  ASSERT_TRUE(Row(Key(u"Files", u"old")));
  // Clipboard keys carry the server marker without the browser prefix, and none of them says yet
  // which is a folder.
  view_->clipboardKeys = {CString(kServerMarker) + u"Files\\old", CString(kServerMarker) + u"Files\\kept.html",
                          CString(kServerMarker) + u"Files\\mixed"};
  // Shown twice on purpose: the listing marks a folder's key with a closing "/", and a second
  // listing must not add another.
  view_->ShowBrowserRoot(u"ftp://Files");
  view_->ShowBrowserRoot(u"ftp://Files");
  EXPECT_EQ(view_->clipboardKeys[0], CString(kServerMarker) + u"Files\\old/") << "one mark however often";
  EXPECT_EQ(view_->clipboardKeys[1], CString(kServerMarker) + u"Files\\kept.html");
  view_->clipboardCut = true;
  // Answers No when asked about the file that exists in the target already. The server's copy of
  // it was never fetched, so deleting it would lose the only copy of its content.
  AnsweringQuestion question(kAnswerNo);
  YesToAllQuestion* former = SetYesToAllQuestion(&question);
  const int pasted = view_->GetServerItemsIntoFolder(false, CString(kFileBrowserPrefix) + Local(target), site);
  SetYesToAllQuestion(former);
  ASSERT_EQ(pasted, 0);
  EXPECT_EQ(ReadFile(target + "/old/deep/page.html"), "p");
  EXPECT_FALSE(fs::exists(ServerPath("old")));
  EXPECT_FALSE(fs::exists(ServerPath("mixed/got.html")));
  EXPECT_EQ(ReadFile(ServerPath("mixed/skipped.html")), "server copy") << "a file the paste skipped stays";
  EXPECT_TRUE(Row(Key(u"Files", u"mixed"))) << "and keeps its folder";
  EXPECT_EQ(ReadFile(target + "/mixed/skipped.html"), "local copy");
  EXPECT_TRUE(fs::exists(ServerPath("kept.html"))) << "cut files stay";
  // The rows of the removed folder and of those below it leave the tree, while the row of the cut
  // file stays like its file.
  EXPECT_FALSE(Row(Key(u"Files", u"old")));
  EXPECT_FALSE(Row(Key(u"Files", u"old\\deep")));
  EXPECT_TRUE(Row(Key(u"Files", u"kept.html")));
  // Confirmed once for the whole cut, although it covers more than one folder.
  EXPECT_EQ(Shown(7039), 1);
}

TEST_F(ServerFoldersTest, ACutFolderHoldingALinkLeavesTheServerAndTheViewIsRefreshedAfterwards) {
  CSiteInfo* site = AddServer(u"Files", false);
  WriteFile(ServerPath("shared.html"), "shared");
  WriteFile(ServerPath("cut/page.html"), "p");
  // The link points out of the folder being cut. Deleting must take the link and not the file it
  // leads to.
  fs::create_symlink(ServerPath("shared.html"), ServerPath("cut/alias.html"));
  const std::string target = local_.path() + "/target";
  fs::create_directories(target);
  ShowServer(u"Files");
  ASSERT_TRUE(Row(Key(u"Files", u"cut")));
  // The key carries its folder mark from the start, so no listing is needed to add it.
  view_->clipboardKeys = {CString(kServerMarker) + u"Files\\cut/"};
  view_->clipboardCut = true;
  // The refresh after the paste is a site operation as well. If it began before the removal had
  // ended, this window would refuse it and the tree would keep the old rows.
  GuardingSiteWindow window;
  SiteWindowLink* former = SetSiteWindowLink(&window);
  const int result = view_->GetServerItemsIntoFolder(false, CString(kFileBrowserPrefix) + Local(target), site);
  SetSiteWindowLink(former);
  ASSERT_EQ(result, 0);
  EXPECT_EQ(ReadFile(target + "/cut/page.html"), "p");
  EXPECT_EQ(ReadFile(target + "/cut/alias.html"), "shared");
  EXPECT_FALSE(fs::exists(ServerPath("cut"))) << "the link went as a file, and its folder with it";
  EXPECT_EQ(ReadFile(ServerPath("shared.html")), "shared") << "what the link named stays";
  EXPECT_FALSE(Row(Key(u"Files", u"cut")));
  EXPECT_EQ(window.refused, 0) << "the refresh comes once the removal left the busy state";
  EXPECT_FALSE(window.busy);
  EXPECT_TRUE(view_->clipboardKeys.empty()) << "the refresh forgets the clipboard, and it stays forgotten";
  EXPECT_FALSE(view_->clipboardCut);
  // The rows were made anew, so the former selection is gone; commands that work on the selected
  // row need one to start from.
  EXPECT_GT(view_->Tree()->GetSelectedCount(), 0) << "a row is selected after the refresh";
}

// Here the whole server is cut by its top row, not a folder in it. Removal goes file by file, and
// the top folder and its row must survive.
TEST_F(ServerFoldersTest, ACutServerTopPastedIntoALocalFolderTakesOnlyTheFetchedFilesFromTheServer) {
  CSiteInfo* site = AddServer(u"Files", false);
  WriteFile(ServerPath("a.html"), "a");
  WriteFile(ServerPath("docs/b.html"), "b");
  WriteFile(ServerPath("kept/skipped.html"), "server copy");
  const std::string target = local_.path() + "/target";
  // The target holds a file of this name already, which is what raises the one question in this
  // test.
  WriteFile(target + "/kept/skipped.html", "local copy");
  ShowServer(u"Files");
  // The top row's key is built from the servers root and the name. It differs from the keys of the
  // rows below it, which carry the marker of a single server.
  const CString topKey = FileBrowserRootKey(kServersMarker) + u"Files";
  ASSERT_TRUE(Row(topKey));
  view_->clipboardKeys = {CString(kServersMarker) + u"Files"};
  view_->clipboardCut = true;
  AnsweringQuestion question(kAnswerNo);
  YesToAllQuestion* former = SetYesToAllQuestion(&question);
  const int result = view_->GetServerItemsIntoFolder(false, CString(kFileBrowserPrefix) + Local(target), site);
  SetYesToAllQuestion(former);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(question.asked.size(), 1u) << "only the file the folder holds already is asked about";
  EXPECT_EQ(ReadFile(target + "/a.html"), "a");
  EXPECT_EQ(ReadFile(target + "/docs/b.html"), "b");
  EXPECT_EQ(ReadFile(target + "/kept/skipped.html"), "local copy");
  EXPECT_FALSE(fs::exists(ServerPath("a.html")));
  EXPECT_FALSE(fs::exists(ServerPath("docs"))) << "a folder left empty goes";
  // The refused file was not fetched, so its server copy is kept, and a folder that still holds
  // something is not removed.
  EXPECT_EQ(ReadFile(ServerPath("kept/skipped.html")), "server copy") << "the skipped file stays, with its folder";
  EXPECT_TRUE(fs::is_directory(ServerPath(""))) << "the top folder stays";
  EXPECT_TRUE(Row(topKey)) << "and so does its row";
  EXPECT_FALSE(Row(Key(u"Files", u"a.html")));
  EXPECT_TRUE(Row(Key(u"Files", u"kept")));
  EXPECT_EQ(Shown(7039), 1);
  EXPECT_EQ(Shown(7131), 0);
}

TEST_F(ServerFoldersTest, PastedFilesGetTheirServerCopiesTimes) {
  CSiteInfo* site = AddServer(u"Files", false);
  fs::create_directories(ServerPath("up"));
  for (const char* name : {"one.html", "two.html"}) {
    WriteFile(LocalPath(name), name);
    // Two days old, so the local time and the time of the upload differ widely. The two minutes
    // allowed below hold only if the paste makes them agree.
    fs::last_write_time(LocalPath(name), fs::file_time_type::clock::now() - std::chrono::hours(48));
  }
  view_->clipboardKeys = {Local(LocalPath("one.html")), Local(LocalPath("two.html"))};
  CountingFtpLog log;
  ASSERT_EQ(view_->PutClipboardIntoServerFolder(false, u"up", site), 0);
  for (const char* name : {"one.html", "two.html"}) {
    const auto local = fs::last_write_time(LocalPath(name));
    const auto server = fs::last_write_time(ServerPath(std::string("up/") + name));
    EXPECT_LT(std::chrono::abs(local - server), std::chrono::minutes(2)) << name;
  }
  // The time stamps follow the last upload; both files' folder is listed
  // for them once.
  const size_t stamping = log.text.rfind("STOR");
  ASSERT_NE(stamping, std::string::npos);
  // The server may be asked by either command, so both are counted. Two files share one folder,
  // and a listing per file would give 2.
  EXPECT_EQ(log.Count("LIST", stamping) + log.Count("MLSD", stamping), 1);
}

TEST_F(ServerFoldersTest, APastedPagesDesignNoteGoesAlongAndTakesTheServerNotesTime) {
  CSiteInfo* site = AddServer(u"Files", false);
  // The fixture switches notes off for its sites; with them on, the note has to travel although
  // the clipboard names the page alone.
  site->m_UseMetafile = true;
  fs::create_directories(ServerPath("up"));
  WriteFile(LocalPath("page.html"), "page");
  WriteFile(LocalPath("_notes/page.html.qno"), "<info><infoitem key=\"status\" value=\"draft\"/></info>");
  // Both files are aged, because the note's time is checked in the same way as the page's.
  for (const char* name : {"page.html", "_notes/page.html.qno"})
    fs::last_write_time(LocalPath(name), fs::file_time_type::clock::now() - std::chrono::hours(48));
  view_->clipboardKeys = {Local(LocalPath("page.html"))};
  ASSERT_EQ(view_->PutClipboardIntoServerFolder(false, u"up", site), 0);
  ASSERT_TRUE(fs::exists(ServerPath("up/_notes/page.html.qno")));
  for (const char* name : {"page.html", "_notes/page.html.qno"}) {
    const auto local = fs::last_write_time(LocalPath(name));
    const auto server = fs::last_write_time(ServerPath(std::string("up/") + name));
    EXPECT_LT(std::chrono::abs(local - server), std::chrono::minutes(2)) << name;
  }
}

TEST_F(ServerFoldersTest, PastedLocalFilesArePutAndTheLocalRootStays) {
  CSiteInfo* site = AddServer(u"Files", false);
  fs::create_directories(ServerPath("up"));
  // One file lies outside the site's local folder. It cannot be put under its relative path, yet
  // must land beside the other one in "up".
  WriteFile(local_.path() + "/elsewhere/outside.html", "outside bytes");
  WriteFile(LocalPath("inside.html"), "inside bytes");
  // Kept to compare afterwards: a paste from elsewhere must leave the site's local root as it was.
  const CString root = site->m_LocalDirectory;
  view_->clipboardKeys = {Local(local_.path() + "/elsewhere/outside.html"), Local(LocalPath("inside.html"))};
  EXPECT_EQ(view_->PutClipboardIntoServerFolder(false, u"up", site), 0);
  EXPECT_EQ(ReadFile(ServerPath("up/outside.html")), "outside bytes");
  EXPECT_EQ(ReadFile(ServerPath("up/inside.html")), "inside bytes");
  EXPECT_EQ(site->m_LocalDirectory, root);
}

TEST_F(ServerFoldersTest, APasteSettlesAReplaceALostConnectionCutOffBeforeItsTimeStamps) {
  // The server dies between moving the live file aside and renaming the
  // new one in; the same folder is then served again. Pictures go in
  // binary mode, in which the server answers for the sizes of files.
  FtpServerOptions killing;
  // The first RNTO moves the live file to its ".aside" name and the second would rename the new
  // one in. Breaking off at the second leaves the server without photo.png.
  killing.kill = "RNTO:2";
  std::unique_ptr<FtpTestServer> cutting = std::make_unique<FtpTestServer>(killing);
  // After the swap the fixture uses the breaking server, and AddServer below picks up its port.
  ftp_.swap(cutting);
  CSiteInfo* site = AddServer(u"Files", false);
  WriteFile(ServerPath("docs/photo.png"), "old picture");
  fs::create_directories(ServerPath("up"));
  WriteFile(LocalPath("photo.png"), "new picture");
  CTransferAgent* agent = GetTransferAgentForSite(site);
  ASSERT_NE(agent, nullptr);
  ASSERT_EQ(ConnectToSite(ConnectRequest{site, CString(), 0, false, nullptr}), 0);
  // 11 is the byte length of "new picture". The put is expected to fail, and the next two checks
  // confirm that it stopped between the two renames.
  EXPECT_NE(agent->PutFile(Local(LocalPath("photo.png")), u"/www/docs/photo.png", 11, 1, 0, site), 0);
  ASSERT_TRUE(fs::exists(ServerPath("docs/photo.png.aside")));
  ASSERT_FALSE(fs::exists(ServerPath("docs/photo.png")));
  FtpServerOptions same;
  // Serving the same folder again keeps the leftovers of the broken replace, which a new root
  // would lose.
  same.root = ftp_->root();
  cutting = std::make_unique<FtpTestServer>(same);
  ftp_.swap(cutting);
  // The second server listens on another port, so the site has to be pointed at it.
  UseFtp(site->m_RemoteAccess, ftp_->port());

  WriteFile(LocalPath("other.png"), "other picture");
  // The paste concerns another file in another folder; settling the old replace must not depend on
  // pasting photo.png again.
  view_->clipboardKeys = {Local(LocalPath("other.png"))};
  ASSERT_EQ(view_->PutClipboardIntoServerFolder(false, u"up", site), 0);
  EXPECT_EQ(ReadFile(ServerPath("up/other.png")), "other picture");
  EXPECT_EQ(ReadFile(ServerPath("docs/photo.png")), "old picture") << "the cut replace is put back";
  EXPECT_FALSE(fs::exists(ServerPath("docs/photo.png.aside")));
}

TEST_F(ServerFoldersTest, LocalMarksFollowTheCheckOutBeforeTheDisk) {
  CSiteInfo* site = AddServer(u"Files", true);
  const std::string file = LocalPath("page.html");
  WriteFile(file, "page");
  const CString path = Local(file);
  // AddFileSystemRow takes a directory entry as the file system reports it, so the file is looked
  // up and the search closed at once.
  WIN32_FIND_DATAW entry{};
  const HANDLE search = FindFirstFileW(path.GetString(), &entry);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  FindClose(search);
  int position = 0;
  ASSERT_EQ(view_->AddFileSystemRow(CString(kFileBrowserPrefix), site->m_LocalDirectory, CString(), entry, 0, position),
            1);
  SiteTreeItem* row = view_->ItemOf(0);
  ASSERT_TRUE(row);
  struct Case {
    bool readOnly;
    int mine;
    const char16_t* owner;
    int overlay;
  };
  // The user's own check-out wins over a read-only file, and a named other owner marks a writable
  // one. An owner of "?" or none leaves the decision to the disk: 6155 when the file is read-only,
  // no overlay when it is not.
  const Case cases[] = {{true, 1, u"user", 6154},
                        {true, 0, u"?", 6155},
                        {false, 0, u"?", 0},
                        {false, 0, u"ann", 6157},
                        {true, 0, u"", 6155}};
  for (const Case& test : cases) {
    ::chmod(file.c_str(), test.readOnly ? 0444 : 0644);
    row->checkedOutByMe = test.mine;
    row->lockOwner = test.owner;
    // Called with the browser prefix here and without it at the end of the test; both forms must
    // reach the same row.
    view_->RefreshLocalMarks(CString(kFileBrowserPrefix) + path);
    EXPECT_EQ(row->overlay, test.overlay) << pl::ToUtf8(test.owner) << test.readOnly;
  }
  // The last case left the file read-only. With check-out off, the flag set below must be ignored
  // and the read-only mark stays.
  site->m_RemoteAccess.m_EnableCheckInOut = false;
  row->checkedOutByMe = 1;
  view_->RefreshLocalMarks(path);
  EXPECT_EQ(row->overlay, 6155) << "without check-out only the disk counts";
}

TEST_F(ServerFoldersTest, MakingAFolderWritableLeavesLinksAlone) {
  // All four files are made read-only, so a write bit that turns up under "outside" can only have
  // come through a link.
  for (const char* name : {"a/one.txt", "a/b/two.txt", "outside/three.txt", "outside/four.txt"}) {
    WriteFile(LocalPath(name), "x");
    ::chmod(LocalPath(name).c_str(), 0444);
  }
  // One link to a folder and one to a file, since each could be followed on its own.
  fs::create_directory_symlink(LocalPath("outside"), LocalPath("a/link"));
  fs::create_symlink(LocalPath("outside/four.txt"), LocalPath("a/filelink"));
  PanelSiteWindow window(false);
  SiteWindowLink* former = SetSiteWindowLink(&window);
  view_->MakeFolderWritable(Local(LocalPath("a")));
  SetSiteWindowLink(former);
  CString nothingSelected;
  FormatNumberedString(nothingSelected, 7116, 0, 0);
  // Two entries match the two files inside the folder; a link that was followed would add more.
  EXPECT_EQ(window.statusTexts, std::vector<CString>(2, nothingSelected)) << "the selection state after each file";
  auto writable = [](const std::string& path) {
    return (fs::status(path).permissions() & fs::perms::owner_write) != fs::perms::none;
  };
  EXPECT_TRUE(writable(LocalPath("a/one.txt")));
  EXPECT_TRUE(writable(LocalPath("a/b/two.txt")));
  EXPECT_FALSE(writable(LocalPath("outside/three.txt"))) << "the folder link was not followed";
  EXPECT_FALSE(writable(LocalPath("outside/four.txt"))) << "the file link was not followed";
}

// Takes a new configuration through the real dialog, first cancelled and then confirmed, and goes
// on to list the server and fetch a file from it.
TEST_F(ServerFoldersTest, NewServerThroughTheSettingsDialogListsTheServerAndAGetFetchesAFile) {
  WriteFile(ServerPath("page.html"), "server page bytes");
  WriteFile(ServerPath("page.html.LCK"), "ann");
  fs::create_directories(ServerPath("images"));
  bool cancel = true;
  // Replaces the fixture's automation. The flag is captured by reference, so the same function
  // cancels the first dialog and fills in the second.
  pl::SetDialogAutomation([&](HWND window) {
    auto* dialog = dynamic_cast<ConfigureServerDlg*>(CWnd::FromHandlePermanent(window));
    if (!dialog) return;
    if (cancel) return Click(window, IDCANCEL);
    FTPView& page = *dialog->FtpPage();
    Type(page, FTPView::kHostId, Wide("127.0.0.1:" + std::to_string(ftp_->port())));
    Type(page, FTPView::kHostFolderId, u"www");
    Type(page, FTPView::kLoginId, Wide(FtpTestServer::kUser));
    Type(page, FTPView::kPasswordId, Wide(FtpTestServer::kPassword));
    Type(*dialog, ConfigureServerDlg::kNameId, u"Loopback");
    Click(window, IDOK);
  });
  view_->NewServerDefinition(true);
  EXPECT_EQ(CSites::Get().GetCount(), 0) << "a cancelled configuration is taken out";
  EXPECT_EQ(RowCount(), 0) << "and the tree is left as it was";
  cancel = false;
  // Sent as a menu command this time, so the command's route to the view is covered as well as the
  // direct call.
  view_->SendMessage(WM_COMMAND, MAKEWPARAM(40033, 0), 0);
  ASSERT_EQ(CSites::Get().GetCount(), 1);
  CSiteInfo* site = CSites::Get().GetAt(0);
  EXPECT_EQ(view_->CellText(0, 0), u"ftp://Loopback");
  ASSERT_TRUE(Row(Key(u"Loopback", u"page.html"))) << "the server's top folder is listed";
  EXPECT_EQ(Row(Key(u"Loopback", u"page.html"))->overlay, 0) << "a new configuration keeps no check-outs";
  // Set after the configuration was made, so the next listing reads the lock that the first one
  // passed over.
  site->m_RemoteAccess.m_EnableCheckInOut = true;
  view_->ShowBrowserRoot(u"ftp://Loopback");
  const SiteTreeItem* page = Row(Key(u"Loopback", u"page.html"));
  ASSERT_TRUE(page);
  EXPECT_EQ(page->overlay, 6157);
  EXPECT_TRUE(Row(Key(u"Loopback", u"images")));
  // The rows were built anew by the second listing, so the row to select is looked up by its key
  // again.
  view_->Tree()->SelectItem(view_->FindItemByKey(0, Key(u"Loopback", u"page.html")), TRUE);
  fs::create_directories(local_.path() + "/fetched");
  // The target lies outside the site's local folder; the file must go to the folder given, not to
  // its usual local place.
  EXPECT_EQ(view_->GetSelectedServerItemsIntoFolder(false, Local(local_.path() + "/fetched"), site), 0);
  EXPECT_EQ(ReadFile(local_.path() + "/fetched/page.html"), "server page bytes");
}

TEST_F(ServerFoldersTest, ANewServerShowsTheSiteFilesPanelUnlessThePanelFlagAsksForAnExistingOne) {
  int made = 0;
  pl::SetDialogAutomation([&](HWND window) {
    auto* dialog = dynamic_cast<ConfigureServerDlg*>(CWnd::FromHandlePermanent(window));
    if (!dialog) return;
    FTPView& page = *dialog->FtpPage();
    Type(page, FTPView::kHostId, Wide("127.0.0.1:" + std::to_string(ftp_->port())));
    Type(page, FTPView::kHostFolderId, u"www");
    Type(page, FTPView::kLoginId, Wide(FtpTestServer::kUser));
    Type(page, FTPView::kPasswordId, Wide(FtpTestServer::kPassword));
    // The count gives each configuration its own name, Server1 and then Server2, which also tells
    // the two calls apart in the tree.
    Type(*dialog, ConfigureServerDlg::kNameId, Wide("Server" + std::to_string(++made)));
    Click(window, IDOK);
  });
  PanelModes panel;
  SetSiteWindowEntryTarget(&panel);
  CSites& sites = CSites::Get();
  const int savedMode = sites.m_SiteBarMode;
  sites.m_SiteBarMode = 2;
  SiteListServices& services = GetSiteListServices();
  // A copy of the program-wide services, put back at the end so that later tests do not see the
  // replaced flag.
  const SiteListServices saved = services;
  services.sitePanelFlag = [] { return true; };
  view_->NewServerDefinition(true);
  // No such panel exists in this test, so with the flag set nothing may be shown or made.
  EXPECT_TRUE(panel.modes.empty()) << "the flag shows only a site files panel that exists";
  EXPECT_EQ(view_->CellText(0, 0), u"ftp://Server1") << "the new server is shown all the same";
  services.sitePanelFlag = [] { return false; };
  // With the flag off the panel is shown whether or not it exists, and the target hears exactly
  // one mode.
  view_->NewServerDefinition(true);
  EXPECT_EQ(panel.modes, std::vector<int>{1}) << "the local files' view mode";
  EXPECT_EQ(view_->CellText(0, 0), u"ftp://Server2");
  services = saved;
  sites.m_SiteBarMode = savedMode;
  SetSiteWindowEntryTarget(nullptr);
}

TEST_F(ServerFoldersTest, ACopiedServerRowPastedOnALocalFolderIsFetchedThere) {
  AddServer(u"Files", false);
  WriteFile(ServerPath("docs/page.html"), "copied page");
  fs::create_directories(local_.path() + "/target");
  ShowServer(u"Files");
  // The page lies one level down, so its folder is expanded first; before that there is no row to
  // copy from.
  view_->ToggleExpand(view_->FindItemByKey(0, Key(u"Files", u"docs")), 0, 0);
  const int source = view_->FindItemByKey(0, Key(u"Files", u"docs\\page.html"));
  ASSERT_GT(source, 0);
  WIN32_FIND_DATAW entry{};
  const HANDLE search = FindFirstFileW(Local(local_.path() + "/target").GetString(), &entry);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  FindClose(search);
  int position = RowCount();
  // The local folder's row is added at the end of the tree, below the server's rows, so both kinds
  // of row are present at once.
  ASSERT_EQ(view_->AddFileSystemRow(CString(kFileBrowserPrefix), Local(local_.path()), CString(), entry, 0, position),
            1);
  const int target = view_->FindItemByKey(0, CString(kFileBrowserPrefix) + Local(local_.path() + "/target"));
  ASSERT_GT(target, source);
  const CString key = CString(kServerMarker) + u"Files\\docs\\page.html";
  // The call answers true although nothing is fetched, so its result says nothing about a
  // transfer. The file on disk is what has to be checked.
  EXPECT_TRUE(view_->GetServerRowIntoFolder(source, target, key));
  EXPECT_FALSE(fs::exists(local_.path() + "/target/page.html")) << "only what the clipboard holds is fetched";
  view_->clipboardKeys = {key};
  // Made after the first call, so the count belongs to the call that really fetches.
  GroupEvents group;
  EXPECT_TRUE(view_->GetServerRowIntoFolder(source, target, key));
  EXPECT_EQ(ReadFile(local_.path() + "/target/page.html"), "copied page");
  EXPECT_EQ(group.begun, 1) << "the listeners hear that a batch begins";
}

// Shows that the row's own cloaked mark decides whether an explicit request gets past the site's
// cloaking. The same folder is fetched twice, with nothing changed but the mark.
TEST_F(ServerFoldersTest, SelectedServerRowsAreFetchedWholeWhenMarkedCloakedAndAGoneOneIsAskedAbout) {
  CSiteInfo* site = AddServer(u"Files", false);
  // Written with a closing slash, because the listing asks about a folder by its remote path with
  // "/" appended.
  site->m_CloakedDirs = {CString(u"docs/")};
  WriteFile(ServerPath("docs/a.html"), "cloaked page");
  WriteFile(ServerPath("gone.html"), "gone");
  ShowServer(u"Files");
  const int docs = view_->FindItemByKey(0, Key(u"Files", u"docs"));
  ASSERT_GT(docs, 0);
  SiteTreeItem* row = view_->ItemOf(docs);
  ASSERT_EQ(row->cloaked, 1) << "the listing marks the folder";
  const CString target = Local(local_.path() + "/fetched");
  fs::create_directories(local_.path() + "/fetched");
  // Row -1 with FALSE clears the whole selection, so that just the row selected next is fetched.
  view_->SelectItem(-1, FALSE);
  view_->SelectItem(docs, TRUE);
  // Without the mark the folder is treated as an ordinary selection. The call succeeds, but the
  // site's cloaking filters out what lies inside.
  row->cloaked = 0;
  EXPECT_EQ(view_->GetSelectedServerItemsIntoFolder(false, target, site), 0);
  EXPECT_FALSE(fs::exists(local_.path() + "/fetched/docs/a.html")) << "the site's cloaking keeps the folder's files";
  // With the mark the user has plainly chosen a cloaked folder, so cloaking is bypassed while that
  // item is fetched and is back in force afterwards.
  row->cloaked = 1;
  EXPECT_EQ(view_->GetSelectedServerItemsIntoFolder(false, target, site), 0);
  EXPECT_EQ(ReadFile(local_.path() + "/fetched/docs/a.html"), "cloaked page");
  EXPECT_FALSE(IsCloakingBypassed()) << "only for the item";

  // A row whose file left the server meanwhile: OK goes on, Cancel stops.
  fs::remove(ServerPath("gone.html"));
  view_->SelectItem(-1, FALSE);
  view_->SelectItem(view_->FindItemByKey(0, Key(u"Files", u"gone.html")), TRUE);
  auto askedAboutGone = [this] {
    return std::count_if(boxes_.begin(), boxes_.end(),
                         [](const std::u16string& text) { return text.find(u"gone.html") != std::u16string::npos; });
  };
  // The row is still in the tree, because nothing has listed the folder since. The fixture's hook
  // answers OK, and the call counts as done.
  EXPECT_EQ(view_->GetSelectedServerItemsIntoFolder(false, target, site), 0);
  EXPECT_EQ(askedAboutGone(), 1);
  // Now each box is cancelled, and the result has to be -1 in place of 0.
  pl::SetMessageBoxHook([this](const pl::MessageBoxRequest& request) {
    boxes_.push_back(request.text);
    return IDCANCEL;
  });
  EXPECT_EQ(view_->GetSelectedServerItemsIntoFolder(false, target, site), -1);
  EXPECT_EQ(askedAboutGone(), 2);
  EXPECT_FALSE(fs::exists(local_.path() + "/fetched/gone.html"));
}

TEST_F(ServerFoldersTest, AnEditedServerThatGotAnotherNameShowsTheTreeAtItsNewName) {
  AddServer(u"Files", false);
  WriteFile(ServerPath("a.html"), "a");
  ShowServer(u"Files");
  // The edit command works on the first selected row, whose name must match a configuration in the
  // site list.
  view_->Tree()->SelectItem(0, TRUE);
  pl::SetDialogAutomation([&](HWND window) {
    auto* dialog = dynamic_cast<ConfigureServerDlg*>(CWnd::FromHandlePermanent(window));
    if (!dialog) return;
    // Only the name is typed; the other fields keep what the dialog loaded, so the server can
    // still be reached afterwards.
    Type(*dialog, ConfigureServerDlg::kNameId, u"Renamed");
    Click(window, IDOK);
  });
  view_->SendMessage(WM_COMMAND, MAKEWPARAM(40027, 0), 0);
  view_->Tree()->SelectItem(0, FALSE);
  EXPECT_EQ(CSites::Get().GetAt(0)->m_SiteName, u"Renamed");
  // The tree was showing the old name. The display name is read after the edit, so the new one is
  // shown and the keys below follow it.
  EXPECT_EQ(view_->CellText(0, 0), u"ftp://Renamed");
  EXPECT_TRUE(Row(Key(u"Renamed", u"a.html")));
}

TEST_F(ServerFoldersTest, ANewSftpServerAsksOnceToTrustItsHostKeyAndListsItsTopFolder) {
  QVVerIR::testing::SshTestServer sftp("sesame");
  WriteFile(sftp.root() + "/www/secure.html", "secure");
  WriteFile(sftp.root() + "/www/secure.html.LCK", "ann");
  // The asker captures nothing, so it needs storage that it can reach without a capture. Being
  // static, the list is emptied before use.
  static std::vector<HostKeyQuestion> asked;
  asked.clear();
  SetHostKeyAsker([](const HostKeyQuestion& question) {
    asked.push_back(question);
    return true;
  });
  // Takes the asker out even when a failed ASSERT leaves the test early.
  struct AskerReset {
    ~AskerReset() { SetHostKeyAsker(nullptr); }
  } askerReset;
  pl::SetDialogAutomation([&](HWND window) {
    auto* dialog = dynamic_cast<ConfigureServerDlg*>(CWnd::FromHandlePermanent(window));
    if (!dialog) return;
    FTPView& page = *dialog->FtpPage();
    ::CheckDlgButton(page.m_hWnd, FTPView::kSecureId, BST_CHECKED);
    // Setting the check box by code sends no notice to the page, so the click is sent as well for
    // the page to react to it.
    Click(page.m_hWnd, FTPView::kSecureId);
    Type(page, FTPView::kHostId, Wide("127.0.0.1:" + std::to_string(sftp.port())));
    // The remote folder is given as the full path of "www" in the server's root, where the FTP
    // tests use a relative one.
    Type(page, FTPView::kHostFolderId, Wide(sftp.root() + "/www"));
    Type(page, FTPView::kLoginId, Wide(QVVerIR::testing::SshTestServer::user()));
    Type(page, FTPView::kPasswordId, u"sesame");
    Type(*dialog, ConfigureServerDlg::kNameId, u"Secure");
    Click(window, IDOK);
  });
  view_->SendMessage(WM_COMMAND, MAKEWPARAM(40033, 0), 0);
  pl::SetDialogAutomation(nullptr);
  ASSERT_EQ(CSites::Get().GetCount(), 1);
  CSiteInfo* site = CSites::Get().GetAt(0);
  EXPECT_TRUE(site->m_RemoteAccess.m_UseSFTP);
  ASSERT_EQ(asked.size(), 1u) << "an unknown host key is asked about before anything is listed";
  EXPECT_EQ(asked[0].fingerprint, Wide(sftp.hostKeyHash()));
  EXPECT_FALSE(asked[0].changed);
  const SiteTreeItem* secure = Row(Key(u"Secure", u"secure.html"));
  ASSERT_TRUE(secure) << sftp.kind();
  // Switched on for a second listing, which reads the lock file and connects with the key already
  // accepted.
  site->m_RemoteAccess.m_EnableCheckInOut = true;
  CString display;
  site->GetServerDisplayName(display);
  view_->ShowBrowserRoot(display);
  ASSERT_TRUE(Row(Key(u"Secure", u"secure.html")));
  EXPECT_EQ(Row(Key(u"Secure", u"secure.html"))->overlay, 6157) << "the lock file marks it checked out";
  // Still one question after the second listing, so the answer was remembered.
  EXPECT_EQ(asked.size(), 1u);
  // The accepted key must also reach the user's file; the port is looked for because it tells this
  // server's entry from others.
  const std::string trusted = ReadFile(scratch_.path() + "/user/ssh_known_hosts");
  EXPECT_NE(trusted.find(std::to_string(sftp.port())), std::string::npos) << "the trusted key is kept: " << trusted;
}

TEST_F(ServerFoldersTest, AnSftpServerListsWithItsHostKeyChecked) {
  QVVerIR::testing::SshTestServer sftp;
  pl::ScratchFolder keys("ql-server-folders-keys");
  WriteFile(sftp.root() + "/www/secure.html", "secure");
  // The lock names the login user, so the row must get the overlay of the user's own check-out.
  WriteFile(sftp.root() + "/www/secure.html.LCK", QVVerIR::testing::SshTestServer::user());
  CSiteInfo* site = AddServer(u"Secure", true);
  CRemoteAccess& access = site->m_RemoteAccess;
  access.m_UseSFTP = true;
  access.m_Host = Wide("127.0.0.1:" + std::to_string(sftp.port()));
  access.m_User = Wide(QVVerIR::testing::SshTestServer::user());
  // With no password the login rests on the private key passed in the channel options.
  access.m_Password.Empty();
  access.m_RemoteDirectory = Wide(sftp.root() + "/www/");
  // The known hosts file lies in a scratch folder of its own, and the expected key's hash is given
  // in advance, so no question is needed here.
  access.m_ChannelOptions = {{"known_hosts_file", keys.path() + "/known_hosts"},
                             {"ssh_private_key", sftp.clientKey()},
                             {"accept_hostkey_hash", sftp.hostKeyHash()}};
  ShowServer(u"Secure");
  const SiteTreeItem* secure = Row(Key(u"Secure", u"secure.html"));
  ASSERT_TRUE(secure) << sftp.kind();
  EXPECT_EQ(secure->lockOwner, Wide(QVVerIR::testing::SshTestServer::user()));
  EXPECT_EQ(secure->overlay, 6154);
}

TEST_F(ServerFoldersTest, FilesPastedOntoAnSftpServerKeepTheModesTheyHadThere) {
  QVVerIR::testing::SshTestServer sftp;
  pl::ScratchFolder keys("ql-server-folders-modes-keys");
  struct Case {
    const char* name;
    fs::perms mode;
  };
  using enum fs::perms;
  // The modes are 0600, 0750 and 0664. Each differs from the 0644 given to the local files below,
  // so a mode copied from the local side would be noticed.
  const Case cases[] = {{"private.html", owner_read | owner_write},
                        {"run.cgi", owner_all | group_read | group_exec},
                        {"shared.html", owner_read | owner_write | group_read | group_write | others_read}};
  for (const Case& c : cases) {
    // The server's copies exist before the paste and carry the mode under test; the new content
    // shows later that they really were replaced.
    WriteFile(sftp.root() + "/www/up/" + c.name, "old");
    fs::permissions(sftp.root() + "/www/up/" + c.name, c.mode);
    WriteFile(LocalPath(c.name), std::string("new ") + c.name);
    fs::permissions(LocalPath(c.name), owner_read | owner_write | group_read | others_read);
  }
  WriteFile(LocalPath("fresh.html"), "fresh");
  CSiteInfo* site = AddServer(u"Secure", false);
  CRemoteAccess& access = site->m_RemoteAccess;
  access.m_UseSFTP = true;
  access.m_Host = Wide("127.0.0.1:" + std::to_string(sftp.port()));
  access.m_User = Wide(QVVerIR::testing::SshTestServer::user());
  access.m_Password.Empty();
  access.m_RemoteDirectory = Wide(sftp.root() + "/www/");
  access.m_ChannelOptions = {{"known_hosts_file", keys.path() + "/known_hosts"},
                             {"ssh_private_key", sftp.clientKey()},
                             {"accept_hostkey_hash", sftp.hostKeyHash()}};
  for (const Case& c : cases) view_->clipboardKeys.push_back(Local(LocalPath(c.name)));
  // Has no copy on the server and so no former mode to keep. It must still be put, and its mode is
  // not checked.
  view_->clipboardKeys.push_back(Local(LocalPath("fresh.html")));
  ASSERT_EQ(view_->PutClipboardIntoServerFolder(false, u"up", site), 0) << sftp.kind();
  for (const Case& c : cases) {
    const std::string server = sftp.root() + "/www/up/" + c.name;
    EXPECT_EQ(ReadFile(server), std::string("new ") + c.name);
    EXPECT_EQ(fs::status(server).permissions() & all, c.mode) << c.name << " is replaced with its former mode";
  }
  EXPECT_EQ(ReadFile(sftp.root() + "/www/up/fresh.html"), "fresh") << "a file new to the server is put too";
  // Keeping the modes and putting the new file must go through without a single message to the
  // user.
  EXPECT_TRUE(boxes_.empty());
}

}  // namespace
