#include "siteviews/remote/site_listener.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/transfer/events/transfer_manager.h"
#include "engine/model/documents/document_types.h"
#include "platform/afx/frame_wnd.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/res/resource_library.h"
#include "platform/shell/shell_folders.h"
#include "siteviews/files/file_browser_keys.h"
#include "siteviews/files/file_view.h"
#include "siteviews/files/site_tree_item.h"

namespace {

constexpr char16_t kPage[] = u"/site/docs/a.html";
constexpr char16_t kPrefixedPage[] = u"::FB::/site/docs/a.html";

// A site window's two trees: the local files view with rows made here and
// an empty server view beside it.
class SiteListenerTest : public testing::Test {
 protected:
  void SetUp() override {
    pl::InstallStringResourceLoader();
    previousResources_ = AfxGetResourceHandle();
    AfxSetResourceHandle(pl::LoadResourceLibrary((pl::GetConfigurationFolderPath() + u"CZResources.dll").c_str()));
    gdi::EnsureGuiApplication();
    frame_ = new CFrameWnd;
    ASSERT_TRUE(frame_->Create(nullptr, u"site", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 700, 400}));
    local_ = new CFileView;
    ASSERT_TRUE(local_->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{0, 0, 340, 380}, frame_, 1));
    remote_ = new CSiteFileView(100);
    ASSERT_TRUE(remote_->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{350, 0, 690, 380}, frame_, 2));
    local_->SetPartner(remote_);
    remote_->SetPartner(local_);
    ClearRows();
    site_.m_RemoteAccess.m_User = u"ann";
    site_.m_EmailAddress = u"ann@example.test";
  }
  void TearDown() override {
    frame_->DestroyWindow();
    AfxSetResourceHandle(previousResources_);
  }
  void ClearRows() {
    local_->DeleteAllItemData();
    local_->Tree()->DeleteItem(-1);
  }
  int AddRow(const CString& key, int level = 0) {
    auto* item = new SiteTreeItem;
    item->name = key.Mid(key.ReverseFind(u'/') + 1);
    const int row = local_->InsertItem(item, level, -1, {}, false, false);
    local_->SetCellText(row, local_->ColumnIndexes().key, key);
    return row;
  }
  SiteTreeItem& Item(int row) { return *local_->ItemOf(row); }
  // A manager for the page as the transfer steps fill it.
  std::unique_ptr<TransferManager> Manager(CSiteInfo* site, const CString& owner = CString()) {
    auto manager = std::make_unique<TransferManager>(site);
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
    Item(plain).lockOwner = u"old";
    Item(prefixed).checkedOutByMe = 1;
    Item(prefixed).lockOwner = u"old";
    auto manager = Manager(c.site, c.owner);
    manager->Notify(static_cast<TransferEvent>(c.event));
    EXPECT_EQ(Item(plain).checkedOutByMe, c.plainAfter) << c.event;
    EXPECT_EQ(Item(plain).lockOwner, CString(c.plainOwner)) << c.event;
    EXPECT_EQ(Item(prefixed).checkedOutByMe, c.prefixedAfter) << c.event;
    EXPECT_EQ(Item(prefixed).lockOwner, CString(c.prefixedOwner)) << c.event;
    EXPECT_EQ(local_->Tree()->GetImage(plain) == 6154, c.event == kTransferCheckOutAfterGet) << c.event;
  }
}

TEST_F(SiteListenerTest, ThePrefixedRowStandsInWhereThePlainOneIsMissing) {
  const int prefixed = AddRow(kPrefixedPage);
  Item(prefixed).checkedOutByMe = 1;
  Item(prefixed).lockOwner = u"ann";
  Item(prefixed).lockOwnerEmail = u"ann@example.test";
  auto manager = Manager(&site_);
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
  for (int event : {6, 7, 8, 21, 47}) Manager(&site_, u"bob")->Notify(static_cast<TransferEvent>(event));
  EXPECT_EQ(Item(plain).checkedOutByMe, 1);
  EXPECT_TRUE(Item(plain).lockOwner.IsEmpty());
  auto manager = Manager(&site_);
  manager->answers[TransferManager::kFileGotAnswer] = 5;
  manager->Notify(kTransferFileGot);
  EXPECT_EQ(manager->answers[TransferManager::kFileGotAnswer], 0);
}

TEST_F(SiteListenerTest, RemovingAnOwnLockChangesOnlyRowsCheckedOutByTheUser) {
  const int plain = AddRow(kPage);
  const int prefixed = AddRow(kPrefixedPage);
  Item(plain).checkedOutByMe = 1;
  Item(prefixed).lockOwner = u"carl";
  auto manager = Manager(&site_, u"bob");
  manager->Notify(kTransferAskRemoveLocalLock);
  EXPECT_EQ(manager->answers[TransferManager::kRemoveLocalLock], 1);
  EXPECT_EQ(Item(plain).checkedOutByMe, 0);
  EXPECT_EQ(Item(plain).lockOwner, CString(u"ann"));
  EXPECT_EQ(Item(prefixed).lockOwner, CString(u"carl"));

  auto again = Manager(&site_, u"bob");
  again->answers[TransferManager::kRemoveLocalLock] = 1;
  again->Notify(kTransferAskRemoveLocalLock);
  EXPECT_EQ(again->answers[TransferManager::kRemoveLocalLock], 0);
}

TEST_F(SiteListenerTest, TheCheckedOutQueryTakesTheLocalRouteAndKeepsTheSelection) {
  const int other = AddRow(u"/site/docs/b.html");
  const int plain = AddRow(kPage);
  local_->SelectItem(other, TRUE);
  for (int mark : {1, 0}) {
    Item(plain).checkedOutByMe = mark;
    auto manager = Manager(&site_);
    manager->Notify(kTransferFileGot);
    EXPECT_EQ(manager->answers[TransferManager::kFileGotAnswer], mark);
    EXPECT_TRUE(local_->Tree()->IsSelected(other));
    EXPECT_FALSE(local_->Tree()->IsSelected(plain));
  }
  auto missing = Manager(&site_);
  missing->SetText2(u"/site/none.html");
  missing->Notify(kTransferFileGot);
  EXPECT_EQ(missing->answers[TransferManager::kFileGotAnswer], 0);
}

TEST_F(SiteListenerTest, TheFolderListedQueryEndsTheBroadcastAndKeepsTheSendersValue) {
  for (int before : {0, 3}) {
    auto manager = Manager(&site_);
    manager->SetText9(u"docs/");
    manager->answers[TransferManager::kPutStepAnswer] = before;
    EXPECT_EQ(manager->Notify(kTransferPutStep), 1);
    EXPECT_EQ(manager->answers[TransferManager::kPutStepAnswer], before);
  }
}

TEST_F(SiteListenerTest, TheRowsQueryAnswersWhetherTheLocalTreeHoldsRows) {
  auto empty = Manager(&site_);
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
  for (int event : {10, 25, 30, 0, 1, 2, 3, 13}) {
    auto manager = Manager(&site_, u"ann");
    manager->Notify(static_cast<TransferEvent>(event));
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
  const CString folderKey = CString(kFileBrowserPrefix) + root + u"\\docs";
  site_.m_LocalDirectory = root + u"\\";
  for (bool toFolder : {false, true}) {
    for (bool listed : {false, true}) {
      ClearRows();
      const int folder = AddRow(folderKey);
      Item(folder).SetIsFolder(1);
      const int child = AddRow(listed ? folderKey + u"\\old.html" : folderKey + u"\\@", 1);
      if (!listed) local_->Tree()->SetItemText(child, kTreePlaceholder);
      auto manager = Manager(&site_);
      manager->SetText2(root + u"\\docs\\new.html");
      manager->SetText8(toFolder ? root + u"\\docs\\" : CString(u"docs\\"));
      manager->data[2] = 1;
      manager->Notify(toFolder ? kTransferGotFileToFolderTime : kTransferGotFileTime);
      const int row = local_->FindItemByKey(0, folderKey + u"\\new.html");
      EXPECT_EQ(row >= 0, listed) << toFolder;
      if (row < 0) continue;
      EXPECT_EQ(local_->Tree()->GetLevel(row), 1);
      EXPECT_EQ(Item(row).checkedOutByMe, 1) << "checked out by the get";
      EXPECT_EQ(Item(row).lockOwner, CString(u"ann"));
    }
  }
}

TEST_F(SiteListenerTest, AGotFilesExistingRowTakesTheServerDateOnlyInTheSitesFolder) {
  const CString key = CString(kFileBrowserPrefix) + kPage;
  const int folder = AddRow(u"/site/docs");
  AddRow(key, 1);
  const FILETIME before = Item(1).modifiedTime;
  auto manager = Manager(&site_);
  manager->SetText8(u"docs\\");
  site_.m_LocalDirectory = u"/site/";
  manager->serverTime = 1700000000;
  manager->data[0] = 0x1234;
  manager->data[1] = 0x1D;
  manager->SetText8(u"/site/docs");
  manager->Notify(kTransferGotFileToFolderTime);
  EXPECT_EQ(Item(1).modifiedTime.dwLowDateTime, before.dwLowDateTime) << "form B leaves the row";
  EXPECT_EQ(local_->Tree()->GetCount(), 2);
  manager->SetText8(u"docs\\");
  manager->Notify(kTransferGotFileTime);
  EXPECT_EQ(Item(1).modifiedTime.dwLowDateTime, 0x1234u);
  EXPECT_EQ(Item(1).modifiedTime.dwHighDateTime, 0x1Du);
  EXPECT_EQ(local_->Tree()->GetCount(), 2);
  EXPECT_EQ(folder, 0);
}

TEST_F(SiteListenerTest, APageCanHaveDependentsAndOtherQuestionsAreAnsweredNo) {
  auto* html = new BlankDocumentProfile();
  html->extensions.AddTail(CString(u"html"));
  html->extensions.AddTail(CString(u"xml"));
  GetDocumentTypes().Add(html);
  for (auto [path, pages] :
       std::vector<std::pair<const char16_t*, int>>{{u"/site/a.html", 1}, {u"/site/a.xml", 0}, {u"/site/a.gif", 0}}) {
    auto manager = Manager(&site_);
    manager->SetText2(path);
    manager->hasDependents() = 7;
    manager->Notify(kTransferAskHasDependents);
    EXPECT_EQ(manager->hasDependents(), pages);
  }
  auto manager = Manager(&site_);
  manager->openWithChanges() = 1;
  manager->connectAllowed() = 1;
  manager->Notify(kTransferAskOpenWithChanges);
  manager->Notify(kTransferAskConnectAllowed);
  EXPECT_EQ(manager->openWithChanges(), 0);
  EXPECT_EQ(manager->connectAllowed(), 0);
  GetDocumentTypes().Clear();
}

TEST(SiteListenerLifetime, TheListenerHearsTransfersOnlyWhileItLives) {
  CSiteInfo site;
  {
    SiteListener listener;
    TransferManager manager(&site);
    EXPECT_EQ(manager.Notify(kTransferPutStep), 1);
  }
  TransferManager manager(&site);
  EXPECT_EQ(manager.Notify(kTransferPutStep), 0);
  EXPECT_EQ(manager.answers[TransferManager::kPutStepAnswer], 0);
}

}  // namespace
