// The site list dialog on a real window with the program's template and
// texts, a recorded publishing-server list, and the drafts' trip to the
// trash through a scratch Documents folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "SiteFTP/definitions/neighbours/site_manager_access.h"
#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/definitions/working_online.h"
#include "SiteFTP/transfer/file_naming.h"
#include "foundation/config/config_test_fixture.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/win/system/message_box.h"
#include "server/connect/sites/manage_sites_dialog.h"
#include "server/connect/sites/site_folder_recycling.h"
#include "server/connect/sites/site_list_servers.h"

namespace {

// A publishing server held in memory. It starts enabled, accepts each switch at once and knows no
// local sites.
class RecordedServer : public SiteListServer {
 public:
  RecordedServer(const char16_t* id, const char16_t* address) : id_(id), address_(address) {}
  CString GetId() const override { return id_; }
  CString GetAddress() const override { return address_; }
  bool IsEnabled() const override { return enabled_; }
  bool SetEnabled(bool enabled, int) override {
    enabled_ = enabled;
    return true;
  }
  void ClearEnabledFlag() override { enabled_ = false; }
  CSiteInfo* FindLocalSite(const CString&) override { return nullptr; }

 private:
  CString id_;
  CString address_;
  bool enabled_ = true;
};

class RecordedServers : public SiteListServers {
 public:
  int GetCount() const override { return static_cast<int>(entries.size()); }
  // There is no bounds check; callers must stay below GetCount().
  SiteListServer* GetAt(int index) const override { return entries[static_cast<size_t>(index)].get(); }
  SiteListServer* FindServerById(const CString& id) const override {
    for (const auto& entry : entries)
      if (entry->GetId() == id) return entry.get();
    return nullptr;
  }
  SiteListServer* FindServer(const CString& address) const override {
    for (const auto& entry : entries)
      if (entry->GetAddress() == address) return entry.get();
    return nullptr;
  }
  void RemoveServer(SiteListServer* server) override {
    // Matches by identity and destroys the entry, so the pointer passed in must not be used
    // afterwards.
    std::erase_if(entries, [&](const auto& entry) { return entry.get() == server; });
  }
  std::vector<std::unique_ptr<RecordedServer>> entries;
};

// Runs the dialog against the real string tables, the recorded servers and a message box hook that
// keeps each text and returns answer_ instead of waiting for a user.
class ManageSitesDialogTest : public ConfigurationTest {
 protected:
  void SetUp() override {
    ConfigurationTest::SetUp();
    gdi::EnsureGuiApplication();
    pl::RegisterDialogClasses();
    // The string files must be in place before LoadStringTables, since the tests compare captions
    // and messages with their texts.
    WriteShared("Strings/site_list.xml", Read(pl::SourceDir() + "/config/Strings/site_list.xml"));
    WriteShared("Strings/scripts.xml", Read(pl::SourceDir() + "/config/Strings/scripts.xml"));
    UseResourceLibrary();
    LoadStringTables();
    SetSiteListServers(&servers_);
    pl::SetMessageBoxHook([this](const pl::MessageBoxRequest& request) {
      shownTexts_.push_back(request.text);
      return answer_;
    });
  }
  // The hook and the server list point into this fixture and are withdrawn before its members die.
  // The site list is shared by the whole process, so sites left in it would appear as rows in the
  // next test.
  void TearDown() override {
    pl::SetMessageBoxHook(nullptr);
    SetSiteListServers(nullptr);
    CSites::Get().RemoveAll();
    ConfigurationTest::TearDown();
  }

  // The list owns the site; the returned pointer lets a test adjust fields. Changes that should
  // show in the rows have to come before Open.
  CSiteInfo* AddSite(const char16_t* name, const char16_t* address) {
    auto site = std::make_unique<CSiteInfo>();
    site->m_SiteName = name;
    site->m_RootURL = address;
    return CSites::Get().AddSite(std::move(site));
  }
  // Creates the dialog without a modal loop, so the test keeps control and calls the handlers
  // itself. The rows are filled during creation, so sites and servers must be added first.
  void Open() {
    dialog_ = std::make_unique<ManageCZSiteDialog>();
    ASSERT_TRUE(dialog_->Create(ManageCZSiteDialog::kTemplate, nullptr));
  }
  CString Cell(int row, int column) { return dialog_->CellText(row, column); }
  bool Enabled(int id) { return ::IsWindowEnabled(::GetDlgItem(dialog_->m_hWnd, id)) != FALSE; }
  // Sets selection and caret together, because renaming uses both, and updates the buttons
  // directly so that the test does not depend on a notification from the tree.
  void Select(int row) {
    dialog_->Tree().SetSelection(row);
    dialog_->Tree().SetCaretIndex(row);
    dialog_->UpdateButtons();
  }

  RecordedServers servers_;
  std::unique_ptr<ManageCZSiteDialog> dialog_;
  std::vector<std::u16string> shownTexts_;
  // The answer given to each question; Yes lets removals go through.
  int answer_ = IDYES;
};

TEST_F(ManageSitesDialogTest, ListsSitesAndServersAsRows) {
  AddSite(u"Bare", u"http://");
  AddSite(u"Direct", u"http://direct.example.test/")->m_IsTemporary = true;
  CSiteInfo* managed = AddSite(u"Managed", u"http://managed.example.test/");
  managed->m_AdminServerId = u"known";
  AddSite(u"Own", u"http://own.example.test/");
  CSiteInfo* orphan = AddSite(u"Orphan", u"http://orphan.example.test/");
  // No server has this id, so the site is managed but has no parent row.
  orphan->m_AdminServerId = u"gone";
  servers_.entries.push_back(std::make_unique<RecordedServer>(u"known", u"http://hub.example.test/ckm"));
  servers_.entries.push_back(std::make_unique<RecordedServer>(u"empty", u"http://empty.example.test/ckm"));
  Open();

  CSftTree& tree = dialog_->Tree();
  // Managed comes first among the listed sites and brings its server along as row 0, with itself
  // as row 1. Own and Orphan follow as rows 2 and 3, and the server without sites is added last as
  // row 4.
  ASSERT_EQ(tree.GetCount(), 5);
  const struct {
    const char16_t* name;
    const char16_t* address;
    int level;
  } expected[] = {{u"Publishing server", u"http://hub.example.test", 0},
                  {u"Managed", u"http://managed.example.test/", 1},
                  {u"Own", u"http://own.example.test/", 0},
                  {u"Orphan", u"http://orphan.example.test/", 0},
                  {u"Publishing server", u"http://empty.example.test", 0}};
  for (int row = 0; row < 5; ++row) {
    EXPECT_EQ(Cell(row, 0), expected[row].name) << row;
    EXPECT_EQ(Cell(row, 1), expected[row].address) << row;
    EXPECT_EQ(tree.GetLevel(row), expected[row].level) << row;
  }
  Select(3);
  // The orphan sits at the top level yet is still classified as managed; the kind does not depend
  // on where the row stands.
  EXPECT_EQ(dialog_->ClassifyRow(3, nullptr, nullptr, nullptr), SiteRowKind::ManagedSite);
  EXPECT_TRUE(Enabled(ManageCZSiteDialog::kRemoveId)) << "a site whose server is gone can be removed";
  Select(1);
  EXPECT_FALSE(Enabled(ManageCZSiteDialog::kRemoveId)) << "a managed site goes with its server";

  // The empty server goes without a drafts question.
  Select(4);
  dialog_->OnRemove();
  // Exactly one question appears, and it names the server by the address without its suffix. The
  // tree shrinks from 5 rows to 4, so the removal also refilled the list.
  ASSERT_EQ(shownTexts_.size(), 1u);
  EXPECT_NE(shownTexts_[0].find(u"http://empty.example.test"), std::u16string::npos);
  EXPECT_EQ(servers_.entries.size(), 1u);
  EXPECT_EQ(tree.GetCount(), 4);
}

TEST_F(ManageSitesDialogTest, ButtonsFollowTheSelectedRow) {
  AddSite(u"Locked", u"http://locked.example.test/")->m_ConnectionState = kSiteLockedByStartUpPassword;
  AddSite(u"Open", u"http://open.example.test/");
  Open();
  // With no row selected the button offers to enable, but is itself disabled.
  dialog_->Tree().SetSelection(-1);
  dialog_->UpdateButtons();
  CString caption;
  dialog_->GetDlgItem(ManageCZSiteDialog::kEnableDisableId)->GetWindowText(caption);
  EXPECT_EQ(caption, u"&Enable Site");
  EXPECT_FALSE(Enabled(ManageCZSiteDialog::kEnableDisableId));

  Select(0);
  // A site locked by the start-up password can be removed and nothing else. The same table then
  // serves the open site, for which all the listed buttons must be enabled.
  const struct {
    int id;
    bool enabled;
  } locked[] = {{ManageCZSiteDialog::kEnableDisableId, false}, {ManageCZSiteDialog::kNewId, false},
                {ManageCZSiteDialog::kRenameId, false},        {ManageCZSiteDialog::kEditId, false},
                {ManageCZSiteDialog::kImportId, false},        {ManageCZSiteDialog::kRemoveId, true},
                {ManageCZSiteDialog::kExportId, false}};
  for (const auto& button : locked) EXPECT_EQ(Enabled(button.id), button.enabled) << button.id;
  Select(1);
  for (const auto& button : locked) EXPECT_TRUE(Enabled(button.id)) << button.id;
  // Clearing the selection again shows that the buttons go back to disabled after having been
  // enabled.
  dialog_->Tree().SetSelection(-1);
  dialog_->UpdateButtons();
  EXPECT_FALSE(Enabled(ManageCZSiteDialog::kExportId)) << "no site, nothing to export";
  Select(1);
  dialog_->GetDlgItem(ManageCZSiteDialog::kEnableDisableId)->GetWindowText(caption);
  EXPECT_EQ(caption, u"&Disable Site");
}

TEST_F(ManageSitesDialogTest, RenamingRefusesANameOfAnyCaseAndTakesAtMostFiftyCharacters) {
  AddSite(u"Shop", u"http://shop.example.test/");
  CSiteInfo* blog = AddSite(u"Blog", u"http://blog.example.test/");
  Open();
  Select(1);
  // The command path is used, so it does not matter which column was clicked last.
  dialog_->OnRename();
  ASSERT_NE(dialog_->InlineEditor(), nullptr);
  EXPECT_EQ(dialog_->InlineEditor()->GetLimitText(), 50u);
  // Differs from the other site's "Shop" only in case, which must still count as taken.
  dialog_->InlineEditor()->SetWindowText(u"SHOP");
  dialog_->CommitRename();
  ASSERT_EQ(shownTexts_.size(), 1u);
  EXPECT_EQ(shownTexts_[0], u"Another site already has this name. Please choose another one.");
  EXPECT_EQ(blog->m_SiteName, u"Blog");
  ASSERT_NE(dialog_->InlineEditor(), nullptr) << "editing starts again";
  // The refused editor was destroyed and a new one opened, so it has to be fetched again; a
  // pointer kept from before would be stale.
  dialog_->InlineEditor()->SetWindowText(u"Journal");
  dialog_->CommitRename();
  EXPECT_EQ(blog->m_SiteName, u"Journal");
  EXPECT_EQ(Cell(1, 0), u"Journal");
}

TEST_F(ManageSitesDialogTest, ASlowSecondClickRenamesOnlyTheRowSelectedBefore) {
  AddSite(u"Shop", u"http://shop.example.test/");
  Open();
  Select(0);
  // Sets up the state that a press on the row already selected leaves behind, with the press
  // happening now.
  dialog_->lastSelectedRow = 0;
  dialog_->lastClickTime = static_cast<unsigned>(GetTickCount());
  dialog_->OnTreeClick();
  EXPECT_EQ(dialog_->InlineEditor(), nullptr) << "too quick";
  // Moves the press 150 ms into the past, beyond the 100 ms limit, so the test needs no waiting.
  dialog_->lastClickTime -= 150;
  dialog_->OnTreeClick();
  EXPECT_NE(dialog_->InlineEditor(), nullptr);
}

TEST_F(ManageSitesDialogTest, RenamingToTheOwnNameAsksNothingAndKeepsTheName) {
  CSiteInfo* shop = AddSite(u"Shop", u"http://shop.example.test/");
  Open();
  Select(0);
  dialog_->OnRename();
  ASSERT_NE(dialog_->InlineEditor(), nullptr);
  // The editor still holds the name it was filled with, so the commit must end before the search
  // for duplicates.
  dialog_->CommitRename();
  EXPECT_EQ(dialog_->InlineEditor(), nullptr);
  EXPECT_TRUE(shownTexts_.empty());
  EXPECT_EQ(shop->m_SiteName, u"Shop");
  // A name differing only in case is a new name of the same site.
  dialog_->OnRename();
  dialog_->InlineEditor()->SetWindowText(u"SHOP");
  // The site's own entry is skipped in that search; otherwise the new spelling would collide with
  // the old one.
  dialog_->CommitRename();
  EXPECT_TRUE(shownTexts_.empty());
  EXPECT_EQ(shop->m_SiteName, u"SHOP");
}

// Offline, an enabled site is not switched off on the way to its
// administration: it stays enabled and is reported unreachable.
TEST_F(ManageSitesDialogTest, AdministeringOfflineLeavesAnEnabledSiteEnabled) {
  CSiteInfo* shop = AddSite(u"Shop", u"http://shop.example.test/");
  Open();
  Select(0);
  // The online state outlives the test, so it is restored right after the call, before a failing
  // assertion could leave the function.
  SetWorkingOnline(false);
  dialog_->OnAdminister();
  SetWorkingOnline(true);
  EXPECT_EQ(shop->GetConnectionState(), kSiteEnabled);
  ASSERT_EQ(shownTexts_.size(), 1u);
  EXPECT_EQ(shownTexts_[0], LookupLocalizedString(u"launchandadmin/cant connect"));
}

// Every site holds a draft.
class DraftsEverywhere : public SiteManagerAccess {
 public:
  // The scope guards nothing: a unique_ptr holding null does not call its deleter.
  std::unique_ptr<void, void (*)(void*)> OpenLocationCacheScope() override {
    return {nullptr, [](void*) {}};
  }
  bool FindFileByPrefix(const CString&, const CString&, const CString&, CString&, int) override { return false; }
  bool ItemExists(const CString&, int) override { return false; }
  CSiteInfo* GetSiteForURL(const CString&) override { return nullptr; }
  // One draft is reported whatever the site, which is what makes the removal deal with drafts at
  // all.
  std::vector<CString> ListSiteDrafts(CSiteInfo&) override { return {CString(u"http://blog.example.test/a.htm")}; }
  void MoveDraft(const CString&, const CString&, int) override {}
  CString GetSiteLocalAssetsFolderURL(const CString&) override { return CString(); }
};

// The site's server is out of reach (it has none), so its drafts may go;
// with no Documents folder to move them through, the trash cannot take
// them, and Yes deletes them.
TEST_F(ManageSitesDialogTest, DraftsTheTrashCannotTakeAreDeletedAfterYes) {
  pl::ScratchFolder scratch{"site-list-drafts"};
  scratch.Write("blog/a.htm", "draft");
  // This folder is never created, so there is no Documents folder and the way to the trash is
  // closed.
  setenv("XDG_DOCUMENTS_DIR", (scratch / "no-documents").c_str(), 1);
  DraftsEverywhere drafts;
  SetSiteManagerAccess(&drafts);
  CSiteInfo* blog = AddSite(u"Blog", u"http://blog.example.test/");
  // The local directory is given in Windows form with a closing backslash.
  blog->m_LocalDirectory = CString(pl::FromNative(scratch / "blog")) + u"\\";
  AddSite(u"Shop", u"http://shop.example.test/");
  Open();
  Select(0);
  dialog_->OnRemove();
  // Both settings are undone before the first ASSERT, which may leave the function while the
  // global pointer still refers to the local drafts object.
  SetSiteManagerAccess(nullptr);
  unsetenv("XDG_DOCUMENTS_DIR");
  // First comes the question about removing the site, which names it, then the one saying that the
  // trash cannot take the folder. The hook answers Yes to both, so the folder is deleted and the
  // site leaves the list.
  ASSERT_EQ(shownTexts_.size(), 2u);
  EXPECT_NE(shownTexts_[0].find(u"Blog"), std::u16string::npos);
  EXPECT_EQ(shownTexts_[1], LookupLocalizedString(u"SetupCZSite/unable to move to trash Win"));
  EXPECT_FALSE(std::filesystem::exists(scratch / "blog"));
  EXPECT_FALSE(CSites::Get().FindSiteByName(u"Blog"));
  // The flag makes the dialog's destructor call up the welcome page.
  EXPECT_TRUE(dialog_->sitesChanged);
}

// A Documents folder and trash in a scratch home.
class SiteFolderRecyclingTest : public ::testing::Test {
 protected:
  // Documents and the user's data folder, which holds the trash, are redirected into the scratch
  // folder, so the tests do not touch the real ones.
  void SetUp() override {
    std::filesystem::create_directories(scratch_ / "Documents");
    std::filesystem::create_directories(scratch_ / "data");
    setenv("XDG_DOCUMENTS_DIR", (scratch_ / "Documents").c_str(), 1);
    setenv("XDG_DATA_HOME", (scratch_ / "data").c_str(), 1);
  }
  void TearDown() override {
    unsetenv("XDG_DOCUMENTS_DIR");
    unsetenv("XDG_DATA_HOME");
  }
  // The code under test expects paths in Windows form, while the scratch folder gives native ones.
  CString Windows(const std::string& native) { return CString(pl::FromNative(native).c_str()); }
  pl::ScratchFolder scratch_{"site-recycling"};
};

TEST_F(SiteFolderRecyclingTest, SameSafeNamesAreNumbered) {
  const CString documents = Windows(scratch_ / "Documents");
  CString safe = u"My:Site";
  // Changes the string in place. The test asks only that the colon is gone and uses the result
  // below, so it does not fix which character replaces it.
  MakeSafeFileName(safe);
  ASSERT_EQ(safe.Find(u':'), -1);
  const std::string native = std::string("Documents/") + pl::ToUtf8(safe.GetString());
  EXPECT_EQ(MakeUniqueTargetPath(documents, u"My:Site"), documents + u"\\" + safe);
  // Writing a file inside creates the folder and so takes the name. The plain name is free at
  // first; once it exists the answer ends in _0, and once that exists too, in _1.
  scratch_.Write(native + "/a", "");
  EXPECT_EQ(MakeUniqueTargetPath(documents, u"My:Site"), documents + u"\\" + safe + u"_0");
  scratch_.Write(native + "_0/a", "");
  // A closing backslash on the parent folder must not be doubled in the result.
  EXPECT_EQ(MakeUniqueTargetPath(documents + u"\\", u"My:Site"), documents + u"\\" + safe + u"_1");
  // An empty site name would give no folder name of its own, so a fixed one is used.
  EXPECT_EQ(MakeUniqueTargetPath(documents, u""), documents + u"\\DeletedSite");
}

// The folder is called "shop" on disk but must appear in the trash as "Shop", the site's name, so
// that the user can recognise it.
TEST_F(SiteFolderRecyclingTest, DraftsGoToTheTrashUnderTheSiteName) {
  CSiteInfo site;
  site.m_SiteName = u"Shop";
  scratch_.Write("sites/shop/draft.html", "draft");
  site.m_LocalDirectory = Windows(scratch_ / "sites/shop") + u"\\";
  ASSERT_TRUE(RecycleSiteFolder(site));
  EXPECT_FALSE(std::filesystem::exists(scratch_ / "sites/shop"));
  // The content is read back to show that the draft was moved and not just deleted. The last check
  // makes sure that no folder stays behind in Documents.
  EXPECT_EQ(pl::ScratchFolder::Read(scratch_ / "data/Trash/files/Shop/draft.html"), "draft");
  EXPECT_FALSE(std::filesystem::exists(scratch_ / "Documents/Shop"));
}

}  // namespace
