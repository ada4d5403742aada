/*
 * Drives the listener from outside: a test fills a transfer manager, sends one event and then
 * looks at the rows, the recorded window calls or the manager's answers. The base fixture owns the
 * listener and two real tree views, and handlers find these through the current local view and its
 * partner. A second fixture links in a recording site window for events that go beyond the trees.
 * Most expectations start from a deliberately wrong or old value, so that an untouched field can
 * be told from a written one.
 */
#include "siteviews/remote/site_listener.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_cache/site_file_time.h"
#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/transfer/events/transfer_manager.h"
#include "SiteFTP/transfer/facts/server_clock.h"
#include "SiteFTP/transfer/glue/transfer_dialogs.h"
#include "engine/model/documents/document_types.h"
#include "foundation/strings/string_tables.h"
#include "platform/afx/frame_wnd.h"
#include "platform/commctrl/tree_kit.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/res/resource_library.h"
#include "platform/shell/shell_folders.h"
#include "siteviews/files/file_browser_keys.h"
#include "siteviews/files/file_view.h"
#include "siteviews/files/site_tree_item.h"
#include "siteviews/files/site_window_link.h"
#include "siteviews/remote/listener_rows.h"
#include "siteviews/remote/rem_file_view.h"

namespace {

constexpr char16_t kPage[] = u"/site/docs/a.html";
// The same page under the browser prefix, the second key form in which a local row may be stored.
constexpr char16_t kPrefixedPage[] = u"::FB::/site/docs/a.html";

// A site window's two trees: the local files view with rows made here and
// an empty server view beside it.
class SiteListenerTest : public testing::Test {
 protected:
  void SetUp() override {
    pl::InstallStringResourceLoader();
    // The process-wide resource handle is kept so that TearDown can put it back for later tests.
    previousResources_ = AfxGetResourceHandle();
    AfxSetResourceHandle(pl::LoadResourceLibrary((pl::GetConfigurationFolderPath() + u"CZResources.dll").c_str()));
    gdi::EnsureGuiApplication();
    frame_ = new CFrameWnd;
    ASSERT_TRUE(frame_->Create(nullptr, u"site", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 700, 400}));
    local_ = new CFileView;
    ASSERT_TRUE(local_->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{0, 0, 340, 380}, frame_, 1));
    remote_ = new CSiteFileView(100);
    ASSERT_TRUE(remote_->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{350, 0, 690, 380}, frame_, 2));
    // Both directions are linked; the listener finds the server view only through the local view's
    // partner.
    local_->SetPartner(remote_);
    remote_->SetPartner(local_);
    // Whatever rows the new view brought along are removed, so the first row added by a test is
    // row 0.
    ClearRows();
    // This user name is what the tests expect as the check-out name, so an owner of "ann" counts
    // as the user and "bob" does not.
    site_.m_RemoteAccess.m_User = u"ann";
    site_.m_EmailAddress = u"ann@example.test";
  }
  void TearDown() override {
    // Destroying the frame takes both child views with it.
    frame_->DestroyWindow();
    AfxSetResourceHandle(previousResources_);
  }
  void ClearRows() {
    // Item data first, rows second: the data is reached through the rows.
    local_->DeleteAllItemData();
    local_->Tree()->DeleteItem(-1);
  }
  // The name is the part after the last slash; a key without one is used whole. The key is written
  // into the key cell as given and not built from the item, so a test can choose either form.
  int AddRow(const CString& key, int level = 0) {
    auto* item = new SiteTreeItem;
    item->name = key.Mid(key.ReverseFind(u'/') + 1);
    const int row = local_->InsertItem(item, level, -1, {}, false, false);
    local_->SetCellText(row, local_->ColumnIndexes().key, key);
    return row;
  }
  // The row must exist and hold an item, since the pointer is dereferenced unchecked.
  SiteTreeItem& Item(int row) { return *local_->ItemOf(row); }
  // A manager for the page as the transfer steps fill it.
  std::unique_ptr<TransferManager> Manager(CSiteInfo* site, const CString& owner = CString()) {
    auto manager = std::make_unique<TransferManager>(site);
    // Text 2 is the local path and text 4 the server path of the same page, while texts 6 and 7
    // carry the owner and the mail address. An empty owner brings an empty address.
    manager->SetText2(kPage);
    manager->SetText4(u"/www/docs/a.html");
    manager->SetText6(owner);
    manager->SetText7(owner.IsEmpty() ? CString() : CString(u"x@example.test"));
    return manager;
  }

  HINSTANCE previousResources_ = nullptr;
  CFrameWnd* frame_ = nullptr;
  CFileView* local_ = nullptr;
  CSiteFileView* remote_ = nullptr;
  CSiteInfo site_;
  // Constructed before SetUp makes the views and destroyed after TearDown, so it listens during
  // the whole test and must cope with missing views.
  SiteListener listener_;
};

TEST_F(SiteListenerTest, CheckOutEventsWriteTheRowsTheirKeyFormsName) {
  struct Case {
    int event;
    CSiteInfo* site;
    const char16_t* owner;
    bool plainBefore;  // the plain row's mark before the event
    int plainAfter;
    int prefixedAfter;
    const char16_t* plainOwner;
    const char16_t* prefixedOwner;
  };
  // Read a case as event, site, owner sent, plain mark before, both marks after, both owners
  // after. The case with event 5 clears the marks yet writes "bob" into both rows, and the one
  // with a null site clears the mark although the owner is "ann".
  const std::vector<Case> cases = {
      {21, &site_, u"ann", false, 1, 1, u"ann", u"old"},
      {21, &site_, u"bob", true, 0, 1, u"bob", u"old"},
      {21, nullptr, u"ann", true, 0, 1, u"ann", u"old"},
      {kTransferCheckOutUndone, &site_, u"", true, 0, 0, u"", u""},
      {kTransferCheckedIn, &site_, u"", true, 0, 1, u"", u"old"},
      {kTransferCheckedInFromFolder, &site_, u"", true, 0, 1, u"", u"old"},
      {4, &site_, u"ann", false, 1, 1, u"ann", u"old"},
      {5, &site_, u"bob", true, 0, 0, u"bob", u"bob"},
      {kTransferCheckOutAfterGet, &site_, u"ann", false, 1, 1, u"ann", u"old"},
      {kTransferCheckOutAfterPut, &site_, u"ann", false, 1, 1, u"ann", u"ann"},
  };
  for (const Case& c : cases) {
    ClearRows();
    const int plain = AddRow(kPage);
    const int prefixed = AddRow(kPrefixedPage);
    Item(plain).checkedOutByMe = c.plainBefore;
    // Both rows start with the owner "old" and the prefixed one also with a mark, so a row the
    // event did not reach shows "old" and 1 afterwards.
    Item(plain).lockOwner = u"old";
    Item(prefixed).checkedOutByMe = 1;
    Item(prefixed).lockOwner = u"old";
    auto manager = Manager(c.site, c.owner);
    manager->Notify(static_cast<TransferEvent>(c.event));
    EXPECT_EQ(Item(plain).checkedOutByMe, c.plainAfter) << c.event;
    EXPECT_EQ(Item(plain).lockOwner, CString(c.plainOwner)) << c.event;
    EXPECT_EQ(Item(prefixed).checkedOutByMe, c.prefixedAfter) << c.event;
    EXPECT_EQ(Item(prefixed).lockOwner, CString(c.prefixedOwner)) << c.event;
    // Only the check-out after a get sets the picture; the other events, setting a mark or not,
    // must leave it alone.
    EXPECT_EQ(local_->Tree()->GetImage(plain) == 6154, c.event == kTransferCheckOutAfterGet) << c.event;
  }
}

TEST_F(SiteListenerTest, ThePrefixedRowStandsInWhereThePlainOneIsMissing) {
  // No plain row is added, so the lookup has to take its second step to find anything.
  const int prefixed = AddRow(kPrefixedPage);
  Item(prefixed).checkedOutByMe = 1;
  Item(prefixed).lockOwner = u"ann";
  Item(prefixed).lockOwnerEmail = u"ann@example.test";
  auto manager = Manager(&site_);
  // This event allows the fallback, so the prefixed row loses its mark, owner and address.
  manager->Notify(kTransferCheckedInFromFolder);
  EXPECT_EQ(Item(prefixed).checkedOutByMe, 0);
  EXPECT_TRUE(Item(prefixed).lockOwnerEmail.IsEmpty());
  // The plain-key-only check-in leaves it alone.
  Item(prefixed).checkedOutByMe = 1;
  Manager(&site_)->Notify(kTransferCheckedIn);
  EXPECT_EQ(Item(prefixed).checkedOutByMe, 1);
}

TEST_F(SiteListenerTest, ServerConfigurationsLeaveTheRowsAlone) {
  site_.m_ServerConfiguration = true;
  const int plain = AddRow(kPage);
  Item(plain).checkedOutByMe = 1;
  // These numbers are all on the skip list. The owner "bob" would clear the mark or show as lock
  // owner if one of them got through to a row.
  for (int event : {6, 7, 8, 21, 47}) Manager(&site_, u"bob")->Notify(static_cast<TransferEvent>(event));
  EXPECT_EQ(Item(plain).checkedOutByMe, 1);
  EXPECT_TRUE(Item(plain).lockOwner.IsEmpty());
  auto manager = Manager(&site_);
  // Starting from 5 shows that the answer is reset to 0 even though the event is otherwise
  // skipped.
  manager->answers[TransferManager::kFileGotAnswer] = 5;
  manager->Notify(kTransferFileGot);
  EXPECT_EQ(manager->answers[TransferManager::kFileGotAnswer], 0);
}

TEST_F(SiteListenerTest, RemovingAnOwnLockChangesOnlyRowsCheckedOutByTheUser) {
  const int plain = AddRow(kPage);
  const int prefixed = AddRow(kPrefixedPage);
  // The plain row is the user's own; the prefixed one has an owner but no mark, so it has to stay
  // as it is.
  Item(plain).checkedOutByMe = 1;
  Item(prefixed).lockOwner = u"carl";
  auto manager = Manager(&site_, u"bob");
  manager->Notify(kTransferAskRemoveLocalLock);
  EXPECT_EQ(manager->answers[TransferManager::kRemoveLocalLock], 1);
  EXPECT_EQ(Item(plain).checkedOutByMe, 0);
  // The new owner is the site's check-out name, not the "bob" sent with the event.
  EXPECT_EQ(Item(plain).lockOwner, CString(u"ann"));
  EXPECT_EQ(Item(prefixed).lockOwner, CString(u"carl"));

  auto again = Manager(&site_, u"bob");
  // The first event removed the only mark, so nothing is left to change and the leftover 1 must be
  // overwritten with 0.
  again->answers[TransferManager::kRemoveLocalLock] = 1;
  again->Notify(kTransferAskRemoveLocalLock);
  EXPECT_EQ(again->answers[TransferManager::kRemoveLocalLock], 0);
}

TEST_F(SiteListenerTest, TheCheckedOutQueryTakesTheLocalRouteAndKeepsTheSelection) {
  const int other = AddRow(u"/site/docs/b.html");
  const int plain = AddRow(kPage);
  // Another row than the one asked about is selected, so a search that moved the selection would
  // show in the checks below.
  local_->SelectItem(other, TRUE);
  // The server tree is empty, so the answer has to come from the local row, and both values of its
  // mark are tried.
  for (int mark : {1, 0}) {
    Item(plain).checkedOutByMe = mark;
    auto manager = Manager(&site_);
    manager->Notify(kTransferFileGot);
    EXPECT_EQ(manager->answers[TransferManager::kFileGotAnswer], mark);
    EXPECT_TRUE(local_->Tree()->IsSelected(other));
    EXPECT_FALSE(local_->Tree()->IsSelected(plain));
  }
  // An unknown path must answer 0; the page row next to it, whose mark is 0 by now, is not the one
  // asked for.
  auto missing = Manager(&site_);
  missing->SetText2(u"/site/none.html");
  missing->Notify(kTransferFileGot);
  EXPECT_EQ(missing->answers[TransferManager::kFileGotAnswer], 0);
}

TEST_F(SiteListenerTest, TheFolderListedQueryEndsTheBroadcastAndKeepsTheSendersValue) {
  // With 0 the listener searches the empty server tree and finds nothing. With 3 it returns before
  // searching, so the sender's own number survives unchanged.
  for (int before : {0, 3}) {
    auto manager = Manager(&site_);
    manager->SetText9(u"docs/");
    manager->answers[TransferManager::kPutStepAnswer] = before;
    // The return value of 1 shows that the event was taken, although no answer was changed.
    EXPECT_EQ(manager->Notify(kTransferPutStep), 1);
    EXPECT_EQ(manager->answers[TransferManager::kPutStepAnswer], before);
  }
}

TEST_F(SiteListenerTest, TheRowsQueryAnswersWhetherTheLocalTreeHoldsRows) {
  auto empty = Manager(&site_);
  // The wrong value is set beforehand, so the 0 below can only come from the listener.
  empty->folderCreationReported() = 1;
  empty->Notify(kTransferLocalFolderLevelCreated);
  EXPECT_EQ(empty->folderCreationReported(), 0);
  AddRow(kPage);
  auto full = Manager(&site_);
  full->Notify(kTransferLocalFolderLevelCreated);
  EXPECT_EQ(full->folderCreationReported(), 1);
}

TEST_F(SiteListenerTest, EventsWithoutAnOperationAndRemoteLookupsChangeNothing) {
  const int plain = AddRow(kPage);
  Item(plain).lockOwner = u"old";
  // The site is no server configuration, so even the numbers on the skip list pass the first test
  // here and go through the whole dispatch.
  for (int event : {10, 25, 30, 0, 1, 2, 3, 13}) {
    auto manager = Manager(&site_, u"ann");
    manager->Notify(static_cast<TransferEvent>(event));
    // The answers are checked one by one, so an event that wrote into a slot belonging to another
    // question would be noticed.
    for (int answer : manager->answers) EXPECT_EQ(answer, 0) << event;
  }
  EXPECT_EQ(Item(plain).lockOwner, CString(u"old"));
  EXPECT_EQ(Item(plain).checkedOutByMe, 0);
}

TEST_F(SiteListenerTest, AGotFileGetsARowOnlyUnderAListedFolder) {
  pl::ScratchFolder disk("ql-listener-got");
  disk.Write("docs/new.html", "new");
  disk.Write("docs/old.html", "old");
  const CString root = CString(pl::FromNative(disk.path()));
  // The folder row exists only in prefixed form, while the events name the plain path, so finding
  // the parent depends on the fallback.
  const CString folderKey = CString(kFileBrowserPrefix) + root + u"\\docs";
  // The directory ends with a backslash because the listener joins it directly with the relative
  // folder "docs\".
  site_.m_LocalDirectory = root + u"\\";
  for (bool toFolder : {false, true}) {
    for (bool listed : {false, true}) {
      ClearRows();
      const int folder = AddRow(folderKey);
      Item(folder).SetIsFolder(1);
      const int child = AddRow(listed ? folderKey + u"\\old.html" : folderKey + u"\\@", 1);
      // A child that shows the placeholder text does not count as a real one, so this folder is
      // taken as not yet listed.
      if (!listed) local_->Tree()->SetItemText(child, kTreePlaceholder);
      auto manager = Manager(&site_);
      manager->SetText2(root + u"\\docs\\new.html");
      // The folder form expects a full path in text 8, the site form a path relative to the site's
      // local directory.
      manager->SetText8(toFolder ? root + u"\\docs\\" : CString(u"docs\\"));
      // Marks the file as checked out by the get, which is the only reason the new row ends up
      // with a mark and an owner.
      manager->data[2] = 1;
      manager->Notify(toFolder ? kTransferGotFileToFolderTime : kTransferGotFileTime);
      const int row = local_->FindItemByKey(0, folderKey + u"\\new.html");
      // The row appears exactly when the folder was listed, in both forms of the event.
      EXPECT_EQ(row >= 0, listed) << toFolder;
      if (row < 0) continue;
      EXPECT_EQ(local_->Tree()->GetLevel(row), 1);
      EXPECT_EQ(Item(row).checkedOutByMe, 1) << "checked out by the get";
      EXPECT_EQ(Item(row).lockOwner, CString(u"ann"));
    }
  }
}

TEST_F(SiteListenerTest, AGotFilesExistingRowTakesTheServerDateOnlyInTheSitesFolder) {
  // The page has only a prefixed row, the form in which the site event looks for an existing file.
  const CString key = CString(kFileBrowserPrefix) + kPage;
  const int folder = AddRow(u"/site/docs");
  AddRow(key, 1);
  const FILETIME before = Item(1).modifiedTime;
  auto manager = Manager(&site_);
  manager->SetText8(u"docs\\");
  // Joined with "docs\" this gives "/site/docs\", and without the last character "/site/docs", the
  // key of row 0.
  site_.m_LocalDirectory = u"/site/";
  // Only the sign of this value matters to the listener here; the time written into the row comes
  // from the two data values.
  manager->serverTime = 1700000000;
  manager->data[0] = 0x1234;
  manager->data[1] = 0x1D;
  manager->SetText8(u"/site/docs");
  manager->Notify(kTransferGotFileToFolderTime);
  EXPECT_EQ(Item(1).modifiedTime.dwLowDateTime, before.dwLowDateTime) << "form B leaves the row";
  // The row count shows that the folder event found the existing row and did not add a second one.
  EXPECT_EQ(local_->Tree()->GetCount(), 2);
  manager->SetText8(u"docs\\");
  manager->Notify(kTransferGotFileTime);
  // The low and high halves arrive unswapped: data[0] in the low part, data[1] in the high part.
  EXPECT_EQ(Item(1).modifiedTime.dwLowDateTime, 0x1234u);
  EXPECT_EQ(Item(1).modifiedTime.dwHighDateTime, 0x1Du);
  EXPECT_EQ(local_->Tree()->GetCount(), 2);
  EXPECT_EQ(folder, 0);
}

TEST_F(SiteListenerTest, APageCanHaveDependentsAndOtherQuestionsAreAnsweredNo) {
  auto* html = new BlankDocumentProfile();
  html->extensions.AddTail(CString(u"html"));
  html->extensions.AddTail(CString(u"xml"));
  // The type list is shared by the whole process, which is why it is cleared at the end of the
  // test.
  GetDocumentTypes().Add(html);
  for (auto [path, pages] :
       std::vector<std::pair<const char16_t*, int>>{{u"/site/a.html", 1}, {u"/site/a.xml", 0}, {u"/site/a.gif", 0}}) {
    auto manager = Manager(&site_);
    manager->SetText2(path);
    // A value that is neither yes nor no shows that the listener writes the answer in each case,
    // also when it is 0.
    manager->hasDependents() = 7;
    manager->Notify(kTransferAskHasDependents);
    EXPECT_EQ(manager->hasDependents(), pages);
  }
  auto manager = Manager(&site_);
  manager->openWithChanges() = 1;
  // Both questions start from yes. The first is turned to no, the second keeps its value because
  // no site window is linked in this fixture.
  manager->connectAllowed() = 1;
  manager->Notify(kTransferAskOpenWithChanges);
  manager->Notify(kTransferAskConnectAllowed);
  EXPECT_EQ(manager->openWithChanges(), 0) << "no page is open on the file";
  EXPECT_EQ(manager->connectAllowed(), 1) << "without a site window the sender's value stays";
  GetDocumentTypes().Clear();
}

TEST(SiteListenerLifetime, TheListenerHearsTransfersOnlyWhileItLives) {
  // A plain test and not the fixture, because the fixture's own listener would still hear the
  // second notification.
  CSiteInfo site;
  {
    SiteListener listener;
    TransferManager manager(&site);
    // There is no local view here, yet the event still returns 1: being heard does not depend on
    // having rows to change.
    EXPECT_EQ(manager.Notify(kTransferPutStep), 1);
  }
  TransferManager manager(&site);
  // With the listener gone nobody takes the event, and the result is 0.
  EXPECT_EQ(manager.Notify(kTransferPutStep), 0);
  EXPECT_EQ(manager.answers[TransferManager::kPutStepAnswer], 0);
}

// The site window as the listener reaches it.
class ListenerWindow : public SiteWindowLink {
 public:
  bool SetOperationInProgress(bool entering) override {
    gate.push_back(entering);
    running = entering;
    return true;
  }
  void SetStatusText(const CString& text) override { status = text; }
  CString GetStatusText() const override { return status; }
  bool IsCollapsed() const override { return false; }
  bool CellTipsEnabled() const override { return false; }
  bool IsStopRequested() const override { return false; }
  int SiteBarMode() const override { return 1; }
  void SetFileViewRedraw(CSiteFileView& view, bool on) override { redraw[&view] = on; }
  bool GetFileViewRedraw(const CSiteFileView& view) const override {
    // A view whose redrawing was not switched yet counts as drawing.
    const auto found = redraw.find(&view);
    return found == redraw.end() || found->second;
  }
  CWnd* FocusedTreeWindow() const override { return focusedTree; }
  CView* FocusedView() const override { return focusedView; }
  void SetFocusedPair(CWnd* tree, CView* view) override {
    focusedTree = tree;
    focusedView = view;
  }
  bool IsOperationInProgress() const override { return running; }
  // Notes whether an operation was running at the moment of the call, which cannot be seen
  // afterwards because the state is set back.
  void EditSiteDefinition() override { editedWhileRunning.push_back(running); }
  void RepaintFilesPanel() override { ++repaints; }
  // Keeps the pointer and not a copy, so a test can check that the sender's own list arrived. The
  // list must outlive the check.
  void ShowSkippedFiles(const std::vector<CString>* files) override { skipped = files; }
  void RememberRemoteFolder(const CString& folder) override { remembered = folder; }
  CString RememberedRemoteFolder() const override { return remembered; }

  CString status;
  std::map<const CSiteFileView*, bool> redraw;
  CWnd* focusedTree = nullptr;
  CView* focusedView = nullptr;
  std::vector<bool> gate;
  bool running = false;
  std::vector<bool> editedWhileRunning;
  int repaints = 0;
  const std::vector<CString>* skipped = nullptr;
  CString remembered;
};

class SiteListenerWindowTest : public SiteListenerTest {
 protected:
  void SetUp() override {
    SiteListenerTest::SetUp();
    // Linked only after the base fixture has made its views.
    SetSiteWindowLink(&window_);
  }
  void TearDown() override {
    // The window is a member of this class and dies before the base class's listener, so the link
    // has to be cut while it still exists.
    SetSiteWindowLink(nullptr);
    SiteListenerTest::TearDown();
  }
  ListenerWindow window_;
};

TEST_F(SiteListenerWindowTest, AnOperationsStatusTextComesBackWhenItEnds) {
  window_.status = u"Ready";
  // The start of an operation saves the current text, "Ready", in the listener.
  Manager(&site_)->Notify(kTransferGetFileStart);
  auto status = Manager(&site_);
  status->SetText10(u"Getting a.html");
  status->Notify(kTransferStatusText);
  EXPECT_EQ(window_.status, CString(u"Getting a.html"));
  EXPECT_EQ(window_.ListenerText(), CString(u"Getting a.html")) << "kept for the file views";
  // One of the events that end an operation; it brings back the saved text and not the last one
  // shown.
  Manager(&site_)->Notify(static_cast<TransferEvent>(34));
  EXPECT_EQ(window_.status, CString(u"Ready"));
  // A nested begin overwrites the single slot.
  Manager(&site_)->Notify(kTransferPutFileStart);
  window_.status = u"Putting";
  // The second start saves "Putting" over the "Ready" saved before it, so the end below can only
  // return to "Putting".
  Manager(&site_)->Notify(kTransferUndoCheckOutStart);
  window_.status = u"Undoing";
  Manager(&site_)->Notify(kTransferCancelValue);
  EXPECT_EQ(window_.status, CString(u"Putting"));

  // With no window linked, the start has no text to save, and the slot still holds "Putting" from
  // the nested start.
  SetSiteWindowLink(nullptr);
  window_.status = u"Kept";
  Manager(&site_)->Notify(kTransferGetFileStart);
  SetSiteWindowLink(&window_);
  window_.status = u"Later";
  Manager(&site_)->Notify(static_cast<TransferEvent>(36));
  EXPECT_EQ(window_.status, CString(u"Putting")) << "a save without the window kept nothing";
}

TEST_F(SiteListenerWindowTest, RedrawingIsSwitchedOffAroundAPutAndBackAsItWas) {
  {
    // Without a switch-off first both views draw again.
    SiteListener fresh;
    window_.redraw[local_] = false;
    window_.redraw[remote_] = false;
    // The saved redraw flags begin as true in a new listener, so an end without a beginning
    // switches drawing on instead of leaving the views frozen.
    Manager(&site_)->Notify(kTransferAfterPut);
    EXPECT_TRUE(window_.redraw[local_]);
    EXPECT_TRUE(window_.redraw[remote_]);
  }
  // One view on and one off before the put, so restoring both to the same value would fail.
  window_.redraw[remote_] = false;
  Manager(&site_)->Notify(kTransferBeforePut);
  EXPECT_FALSE(window_.redraw[local_]);
  EXPECT_FALSE(window_.redraw[remote_]);
  Manager(&site_)->Notify(kTransferAfterPut);
  EXPECT_TRUE(window_.redraw[local_]);
  EXPECT_FALSE(window_.redraw[remote_]) << "it was off before the put";
}

TEST_F(SiteListenerWindowTest, TheWindowKeepsTheActiveViewTheRemoteFolderAndTheSkippedFiles) {
  window_.SetFocusedPair(local_->Tree(), local_);
  auto ask = Manager(&site_);
  // Asking whether to connect also makes the listener remember the focused view and tree window.
  ask->Notify(kTransferAskConnectAllowed);
  EXPECT_EQ(ask->connectAllowed(), 1);
  // The focus is lost in between, as a connect dialog might cause, so the pair found below must
  // come from the listener.
  window_.SetFocusedPair(nullptr, nullptr);
  auto attempted = Manager(nullptr);
  attempted->Notify(kTransferConnectAttempted);
  EXPECT_EQ(window_.focusedView, local_);
  EXPECT_EQ(window_.focusedTree, local_->Tree());
  EXPECT_EQ(window_.repaints, 1) << "no site: the files panel is repainted";

  auto working = Manager(&site_);
  working->SetText5(u"/www/");
  working->Notify(kTransferWorkingFolder);
  // A second manager asks, so the folder has to travel through the window and cannot simply still
  // be in the first manager's text.
  auto asked = Manager(&site_);
  asked->Notify(kTransferAskWorkingFolder);
  EXPECT_EQ(asked->text5, CString(u"/www/"));

  const std::vector<CString> files = {u"a.html"};
  auto skipped = Manager(&site_);
  skipped->skippedFiles = &files;
  skipped->Notify(kTransferSkippedFiles);
  EXPECT_EQ(window_.skipped, &files);

  // Each of the two events repaints once, which with the earlier repaint makes three.
  for (int event : {kTransferConnectionInPlace, kTransferConnectErrorShown}) {
    Manager(&site_)->Notify(static_cast<TransferEvent>(event));
  }
  EXPECT_EQ(window_.repaints, 3);
  Manager(&site_)->Notify(kTransferConnectionDropped);
  EXPECT_EQ(window_.status, LookupNumberedString(7237));
  // Without this check the comparison above would also pass if the string could not be loaded and
  // both sides were empty.
  EXPECT_FALSE(window_.status.IsEmpty());
}

// The site window's stand-in, keeping the site notices it hears.
class SiteNoticeWindow : public CWnd {
 public:
  std::vector<int> heard;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // The notice is noted and still passed on, so the window otherwise behaves as usual. The word
    // parameter carries the site's index.
    if (message == kSiteWindowSiteNoticeMessage) heard.push_back(static_cast<int>(wParam));
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

TEST_F(SiteListenerWindowTest, TheSiteWindowHearsTheIndexOfTheManagersSite) {
  SiteNoticeWindow frame;
  ASSERT_TRUE(frame.CreateEx(0, nullptr, u"site", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
  CSites& sites = CSites::Get();
  // The list owns the site; this pointer is good only until the site is removed again below.
  CSiteInfo* listed = sites.InsertSiteAt(0, std::make_unique<CSiteInfo>());
  sites.m_pSiteFrame = &frame;
  Manager(listed)->Notify(kTransferSiteNoticed);
  // This site is not in the list, so the notice is still sent but with the index -1.
  Manager(&site_)->Notify(kTransferSiteNoticed);
  // The shared frame pointer is cleared before the local window it points to goes away.
  sites.m_pSiteFrame = nullptr;
  sites.RemoveAt(0);
  frame.DestroyWindow();
  EXPECT_EQ(frame.heard, (std::vector<int>{0, -1}));
}

TEST_F(SiteListenerWindowTest, EditingTheSiteAfterAFailedConnectFreesTheGateAndTheGuard) {
  // The refresh guard belongs to this view type, so the fixture's plain server view is replaced
  // for this test.
  auto* server = new CRemFileView;
  ASSERT_TRUE(server->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{350, 0, 690, 380}, frame_, 4));
  local_->SetPartner(server);
  server->refreshGuard = TRUE;
  window_.running = true;
  Manager(&site_)->Notify(kTransferFolderNotFoundAction);
  // The site was edited once, and at that moment no operation counted as running, although the
  // test had set one.
  EXPECT_EQ(window_.editedWhileRunning, std::vector<bool>{false});
  // Both the running state and the guard are back at their old values once the editing is over.
  EXPECT_TRUE(window_.running);
  EXPECT_TRUE(server->refreshGuard);

  // No site and an empty server tree: the tree is updated and the connect
  // is not asked for.
  server->refreshGuard = FALSE;
  auto ask = Manager(nullptr);
  ask->Notify(kTransferAskConnectAllowed);
  EXPECT_EQ(ask->connectAllowed(), 0);
  // The fixture's partner is put back before the temporary view is destroyed, so the local view
  // does not keep a pointer to it.
  local_->SetPartner(remote_);
  server->DestroyWindow();
}

TEST_F(SiteListenerTest, FileTimesAndDatesLandInTheLocalRow) {
  const int plain = AddRow(kPage);
  auto times = Manager(&site_);
  // Counted in seconds. The matched event shows this time as text in the local row and does not
  // use the two data halves as a got file does.
  times->serverTime = 1700000000;
  times->data[0] = 0644;
  times->Notify(kTransferLocalFileMatched);
  CString expected;
  const FILETIME time = SecondsAsFileTime(1700000000);
  // The expected text comes from the same formatter, so the test does not depend on how dates are
  // written on the machine.
  FormatFileTime(&time, expected);
  EXPECT_EQ(Item(plain).modifiedText, expected);
  // All bits set is how the row shows that its cached file time was dropped in favour of the text.
  EXPECT_EQ(Item(plain).modifiedTime.dwLowDateTime, 0xFFFFFFFFu);
  auto unknown = Manager(&site_);
  // A negative time is unknown, so the existing text must stay.
  unknown->serverTime = -1;
  Item(plain).modifiedText = u"kept";
  unknown->Notify(kTransferLocalFileMatched);
  EXPECT_EQ(Item(plain).modifiedText, CString(u"kept"));
  auto dated = Manager(&site_);
  dated->dateText = u"1/2/2026";
  dated->Notify(static_cast<TransferEvent>(12));
  EXPECT_EQ(Item(plain).modifiedText, CString(u"1/2/2026"));
  // Event 12 is on the skip list, so from here on the same event must leave the date alone.
  site_.m_ServerConfiguration = true;
  auto skipped = Manager(&site_);
  skipped->dateText = u"never";
  skipped->Notify(static_cast<TransferEvent>(12));
  EXPECT_EQ(Item(plain).modifiedText, CString(u"1/2/2026"));
}

TEST_F(SiteListenerTest, NewServerItemsAndFoldersGetRowsOnlyForServerConfigurations) {
  site_.m_SiteName = u"Stock";
  site_.m_RemoteAccess.m_RemoteDirectory = u"/www/";
  // The top row carries the servers marker while the rows below carry the server marker; the
  // listener has to change between the two.
  const CString servers = CString(kFileBrowserPrefix) + kServersMarker + u"Stock";
  const CString server = CString(kFileBrowserPrefix) + kServerMarker + u"Stock\\";
  // Three rows: the site's top row, a folder, and a file in it. Both possible parents thus have a
  // real child and count as listed.
  auto listServers = [&] {
    ClearRows();
    const int root = AddRow(servers);
    Item(root).SetIsFolder(1);
    const int docs = AddRow(server + u"docs", 1);
    Item(docs).SetIsFolder(1);
    AddRow(server + u"docs\\old.html", 2);
  };
  for (bool configuration : {false, true}) {
    site_.m_ServerConfiguration = configuration;
    listServers();
    auto named = Manager(&site_);
    named->SetText9(u"docs/");
    named->SetText1(u"new.html");
    // Asks for a row to be added for an item that is not shown yet.
    named->data[0] = 1;
    named->Notify(kTransferPutStepFromFolder);
    auto folder = Manager(&site_);
    // This folder ends with a slash and the next one does not; both must lead to a key without
    // one.
    folder->SetText3(u"/www/docs/img/");
    folder->Notify(kTransferServerFolderCreated);
    auto top = Manager(&site_);
    top->SetText3(u"/www/cgi");
    top->Notify(kTransferServerFolderCreated);
    auto outside = Manager(&site_);
    // Lies outside the root "/www/", so no parent row can match and nothing is added.
    outside->SetText3(u"/elsewhere/x");
    outside->Notify(kTransferServerFolderCreated);
    // The three rows from the start plus the page, "img" and "cgi" make six; without a server
    // configuration it stays at three.
    EXPECT_EQ(local_->Tree()->GetCount(), configuration ? 6 : 3);
    if (!configuration) continue;
    const int page = FindRowByExactKey(local_, server + u"docs\\new.html");
    ASSERT_GE(page, 0);
    EXPECT_EQ(local_->Tree()->GetLevel(page), 2);
    const int img = FindRowByExactKey(local_, server + u"docs\\img");
    ASSERT_GE(img, 0);
    EXPECT_EQ(Item(img).isFolder, 1);
    // The parent is kept relative to the remote root and with its trailing slash, unlike the row
    // keys.
    EXPECT_EQ(Item(img).remoteParent, CString(u"docs/"));
    const int cgi = FindRowByExactKey(local_, server + u"cgi");
    ASSERT_GE(cgi, 0);
    EXPECT_EQ(local_->Tree()->GetLevel(cgi), 1) << "directly under the Servers root of the site";
    // Known rows are not added twice.
    named->Notify(kTransferPutStepFromFolder);
    folder->Notify(kTransferServerFolderCreated);
    EXPECT_EQ(local_->Tree()->GetCount(), 6);
  }
}

TEST_F(SiteListenerTest, NewLocalItemsGetRowsUnderTheirListedFolder) {
  pl::ScratchFolder disk("ql-listener-made");
  // The file has to be on the disk, because the event alone does not bring a row.
  disk.Write("docs/made.html", "made");
  disk.Write("docs/other.html", "other");
  const CString root = CString(pl::FromNative(disk.path()));
  site_.m_LocalDirectory = root + u"\\";
  // Both events take the same path through the listener and differ only in a flag, so they must
  // give the same rows.
  for (int event : {static_cast<int>(kTransferLocalItemCreated), 51}) {
    ClearRows();
    const int folder = AddRow(root + u"\\docs");
    Item(folder).SetIsFolder(1);
    AddRow(root + u"\\docs\\other.html", 1);
    auto made = Manager(&site_);
    made->SetText3(root + u"\\docs\\made.html");
    made->Notify(static_cast<TransferEvent>(event));
    const int row = FindRowByExactKey(local_, root + u"\\docs\\made.html");
    ASSERT_GE(row, 0) << event;
    EXPECT_EQ(local_->Tree()->GetLevel(row), 1);
    // Sent twice: the row is found the second time, and the count stays at folder, old file and
    // new file.
    made->Notify(static_cast<TransferEvent>(event));
    EXPECT_EQ(local_->Tree()->GetCount(), 3) << event;
    auto missing = Manager(&site_);
    missing->SetText3(root + u"\\docs\\gone.html");
    missing->Notify(static_cast<TransferEvent>(event));
    EXPECT_EQ(local_->Tree()->GetCount(), 3) << "nothing on the disk, no row";
  }
}

TEST_F(SiteListenerTest, ChangedPicturesAreRefreshedAndTheListsEmptied) {
  const int folder = AddRow(u"/site/docs");
  Item(folder).SetIsFolder(1);
  // The row is stored in prefixed form while the changed key below is plain, so the refresh has to
  // try both.
  const int page = AddRow(u"::FB::/site/docs/a.html", 1);
  // Both pictures start from a wrong value, so each expected one can only come from the refresh.
  local_->Tree()->SetImage(folder, 1);
  local_->Tree()->SetImage(page, 1);
  // The last key has no row and must be passed over without disturbing the other two.
  local_->changedPictureKeys = {u"/site/docs", u"/site/docs/a.html", u"/site/none"};
  Manager(&site_)->Notify(kTransferGroupBegins);
  EXPECT_EQ(local_->Tree()->GetImage(folder), CSiteFileView::kClosedFolderPicture);
  EXPECT_EQ(local_->Tree()->GetImage(page), GetFileTypeIconId(u"/site/docs/a.html", false));
  // Filled after the group began, so both lists hold keys when the end event comes and must both
  // be emptied.
  remote_->changedPictureKeys = {u"/www/a.html"};
  Manager(&site_)->Notify(kTransferGroupEnds);
  EXPECT_TRUE(local_->changedPictureKeys.empty());
  EXPECT_TRUE(remote_->changedPictureKeys.empty());
}

TEST_F(SiteListenerTest, ReportedPermissionsLandInTheServerRowOfTheFile) {
  auto* server = new CRemFileView;
  ASSERT_TRUE(server->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{350, 0, 690, 380}, frame_, 4));
  local_->SetPartner(server);
  auto* item = new SiteTreeItem;
  item->name = u"a.html";
  const int row = server->InsertItem(item, 0, -1, {}, false, false);
  CSftTree* tree = server->Tree();
  // Item text goes into the current column, so the key column is selected first and column 0 again
  // afterwards.
  tree->SendMessage(kTreeKitSetCurrentColumn, static_cast<WPARAM>(server->ColumnIndexes().key));
  tree->SetItemText(row, u"/www/docs/a.html");
  tree->SendMessage(kTreeKitSetCurrentColumn, 0);
  // Another file in the same folder: its permissions must not land in this row.
  auto other = Manager(&site_);
  other->SetText4(u"/www/docs/b.html");
  other->data[0] = 0600;
  other->Notify(kTransferLocalFileMatched);
  EXPECT_EQ(server->ItemOf(row)->permissions, 0u);
  auto matched = Manager(&site_);
  // Octal, as in a Unix mode. The server path comes from the helper and equals the key of the row.
  matched->data[0] = 0644;
  matched->Notify(kTransferLocalFileMatched);
  EXPECT_EQ(server->ItemOf(row)->permissions, 0644u);
  // The original partner returns before the temporary view is destroyed.
  local_->SetPartner(remote_);
  server->DestroyWindow();
}

TEST_F(SiteListenerTest, AnEndedFilesRowsReadTheFileAgain) {
  pl::ScratchFolder disk("ql-listener-ended");
  // The text is twelve characters long, which is the size expected in the rows below.
  disk.Write("page.html", "twelve bytes");
  const CString path = CString(pl::FromNative(disk.path())) + u"\\page.html";
  const int plain = AddRow(path);
  const int prefixed = AddRow(CString(kFileBrowserPrefix) + path);
  for (int row : {plain, prefixed}) {
    // A wrong size and an old date text are put in first, so only a fresh reading of the file can
    // satisfy the checks.
    Item(row).sizeLow = 3;
    Item(row).modifiedText = u"stale";
  }
  auto ended = Manager(&site_);
  ended->SetText2(path);
  ended->Notify(kTransferFileEndedAfter);
  // Both key forms of the file are updated, not just the first one found.
  for (int row : {plain, prefixed}) {
    EXPECT_EQ(Item(row).sizeLow, 12u);
    // The date text is emptied and a real file time is stored, the reverse of what a text date
    // does to a row.
    EXPECT_TRUE(Item(row).modifiedText.IsEmpty());
    EXPECT_NE(Item(row).modifiedTime.dwLowDateTime, 0xFFFFFFFFu);
  }
}

}  // namespace
