// Publishing-server entries against the loopback key manager, the user
// answering the login: the server's sites made into site definitions, a
// plain site at a server site's address adopted, another server's site
// refused, the sites the server stopped listing removed (only folders the
// program made go unasked) or kept as orphans, a cancel during binding;
// and the list of entries written, read and looked up.
#include "server/ckm/admin_server.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/definitions/working_online.h"
#include "SiteManager/site_definition_access.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "platform/reg/profile.h"
#include "server/ckm/admin_server_manager.h"
#include "server/ckm/ckm_login_test_support.h"
#include "server/ckm/ckm_test_support.h"
#include "server/ckm/server_address.h"
#include "shell/dialogs/progress/progress.h"
#include "shell/dialogs/progress/progress_dialog.h"

namespace {

namespace fs = std::filesystem;
using notification_testing::LoopbackSoapService;

constexpr char kShop[] = "http://127.0.0.1/shop/";
constexpr char kBlog[] = "http://127.0.0.1/blog/";

// Escapes quotes and backslashes only, which is what the connection keys need: a"b becomes a\"b.
// Control characters pass through unchanged.
std::string Json(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

// A site's connection key: a local-network site at that address.
std::string Key(const std::string& name, const std::string& url) {
  // The lan access type becomes kAccessLocalFolder, so BindServerSite does not call
  // EnsureConnection and the tests need no file server.
  return "<site><localinfo sitename=\"" + name + "\" httpaddress=\"" + url +
         "\" /><remoteinfo accesstype=\"lan\" remoteroot=\"\\\\files\\" + name + "\\\" /></site>";
}

fs::path NativePath(const CString& path) {
  std::string native;
  pl::ToNative(path.View(), pl::PathLookup::kLexical, native);
  return native;
}

// Builds the key manager's state as JSON with one user, Ann. Site ids follow the order given, so
// the first pair becomes site-1 and the second site-2; an empty list gives a server with no sites.
std::string State(const std::vector<std::pair<std::string, std::string>>& sites) {
  std::string listed;
  int n = 0;
  for (const auto& [name, url] : sites) {
    if (n) listed += ", ";
    listed += "\"site-" + std::to_string(++n) + "\": {\"url\": \"" + url + "\", \"key\": \"" + Json(Key(name, url)) +
              "\", \"members\": {}}";
  }
  return std::string("{\"entityNamespace\": \"") + ckm_testing::kEntityNamespace +
         "\", \"byReference\": false, \"users\": {\"ann@example.test\": {\"password\": \"pw\", \"name\": \"Ann\"}}, "
         "\"sites\": {" +
         listed + "}}";
}

// Runs each test against a loopback key manager, with the shared server and site lists emptied
// before or after it.
class AdminServerTest : public ckm_testing::CkmDialogTest {
 protected:
  void SetUp() override {
    CkmDialogTest::SetUp();
    // The site list is shared by the whole process, so definitions left by an earlier test would
    // change the counts and conflicts checked here.
    CSites::Get().RemoveAll();
    SetPublishingServerDirectory(&GetAdminServerManager());
  }
  void TearDown() override {
    GetAdminServerManager().RemoveAll();
    SetPublishingServerDirectory(nullptr);
    CSites::Get().RemoveAll();
    // Puts back the online state that one test switches off; it would otherwise keep later tests
    // from logging in at Load.
    SetWorkingOnline(true);
    DestroyProgressDialog();
    CkmDialogTest::TearDown();
  }

  CString Endpoint() const { return CString(pl::FromUtf8(service_.address(ckm_testing::kServicePath))); }

  // A listed site definition with a local folder made for it.
  CSiteInfo* AddSite(const char16_t* name, const char* url, const fs::path& folder, const CString& serverId = {},
                     const CString& siteId = {}) {
    fs::create_directories(folder);
    auto site = std::make_unique<CSiteInfo>();
    site->m_SiteName = name;
    site->m_RootURL = CString(pl::FromUtf8(url));
    // The trailing backslash is part of the stored form of a local directory.
    site->m_LocalDirectory = CString(pl::FromNative(folder.string())) + u"\\";
    site->m_AdminServerId = serverId;
    site->m_AdminServerSiteId = siteId;
    return CSites::Get().AddSite(std::move(site));
  }
  // A folder in the program's own Sites folder, which is deleted without a question when its site
  // goes. The folders under elsewhere_ are the opposite case.
  fs::path ProgramFolder(const char* name) const {
    return NativePath(CSiteInfo::GetProgramDataFolder() + u"Sites") / name;
  }
  CSiteInfo* Find(const char16_t* name) const { return CSites::Get().FindSiteByName(name); }

  // Logs in and loads the listing but does not synchronize, so a test can prepare definitions
  // before or after this and then call SyncSites itself.
  AdminServer* AddServer() { return GetAdminServerManager().AddServer(Endpoint(), false, true); }

  LoopbackSoapService service_{"urn:unused"};
  SiteDefinitionAccess siteManager_;
  // Outside the program's data folder.
  pl::ScratchFolder elsewhere_{"ql-ckm-sites"};
};

TEST_F(AdminServerTest, TheServersSitesBecomeSiteDefinitionsBoundToIt) {
  service_.ServeKeyManager(State({{"Shop", kShop}, {"Blog", kBlog}}));
  AdminServer* server = AddServer();
  ASSERT_TRUE(server);
  ASSERT_EQ(server->GetSiteCount(), 2);
  // Starts as true so that the check for false below shows SyncSites resets it.
  bool cancelled = true;
  EXPECT_TRUE(server->SyncSites(cancelled));
  EXPECT_FALSE(cancelled);
  ASSERT_EQ(CSites::Get().GetCount(), 2);
  CSiteInfo* shop = Find(u"Shop");
  ASSERT_TRUE(shop);
  EXPECT_EQ(shop->m_AdminServerId, server->GetId());
  EXPECT_EQ(shop->m_AdminServerSiteId, u"site-1");
  EXPECT_EQ(shop->GetRootURL(), CString(pl::FromUtf8(kShop)));
  EXPECT_EQ(shop->m_RemoteAccess.m_AccessType, kAccessLocalFolder);
  EXPECT_TRUE(fs::is_directory(NativePath(shop->m_LocalDirectory)));
  EXPECT_EQ(server->FindSiteDefinition(*server->FindServerSiteById(u"site-2")), Find(u"Blog"));

  // Bound again, nothing new is made.
  EXPECT_TRUE(server->SyncSites(cancelled));
  EXPECT_EQ(CSites::Get().GetCount(), 2);
}

// Goes through the two record interfaces instead of the concrete classes, and so covers the
// conversions in SearchUsers, UpdateUsers and GetUsers.
TEST_F(AdminServerTest, TheUsersPagesReachTheKeyManagerThroughTheRecords) {
  service_.ServeKeyManager(State({{"Shop", kShop}}));
  AdminServer* server = AddServer();
  ASSERT_TRUE(server);
  PublishingServerRecord& record = *server;
  std::vector<PublishingServerUser> found;
  // Starts as true so that the false below has to come from the search.
  bool incomplete = true;
  ASSERT_TRUE(record.SearchUsers(u"ann", found, incomplete));
  EXPECT_FALSE(incomplete);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].userId, u"ann@example.test");
  EXPECT_TRUE(found[0].firstFlag);

  PublishingServerSiteRecord* site = record.FindSiteRecord(u"site-1");
  ASSERT_TRUE(site);
  // The last two changes add and then remove the same user, so only bob may remain. Applied in
  // another order, the batch would leave cy on the site.
  const std::vector<PublishingServerUserChange> changes = {
      {true, PublishingServerUserChange::kAdd, u"bob@example.test", u"Writers"},
      {true, PublishingServerUserChange::kAdd, u"cy@example.test", u"Editors"},
      {true, PublishingServerUserChange::kRemove, u"cy@example.test", u"Editors"}};
  EXPECT_EQ(site->UpdateUsers(changes), PublishingServerSiteRecord::kUpdateDone);
  std::vector<PublishingServerUser> users;
  ASSERT_TRUE(site->GetUsers(users));
  ASSERT_EQ(users.size(), 1u);
  EXPECT_EQ(users[0].userId, u"bob@example.test");
  EXPECT_EQ(users[0].roleName, u"Writers");

  CString shown = Endpoint();
  ServiceAddressToConnectLink(shown);
  EXPECT_EQ(record.DisplayAddress(), shown);
}

TEST_F(AdminServerTest, APlainSiteAtAServerSitesAddressIsAdopted) {
  service_.ServeKeyManager(State({{"Shop", kShop}}));
  CSiteInfo* mine = AddSite(u"Mine", kShop, scratch_ / "mine");
  // The state a plain site waits in. Adoption lifts it to enabled, because the site names no
  // publishing server.
  mine->SetConnectionState(kSiteNeedsServer, CString());
  AdminServer* server = AddServer();
  ASSERT_TRUE(server);
  bool cancelled = false;
  EXPECT_TRUE(server->SyncSites(cancelled));
  ASSERT_EQ(CSites::Get().GetCount(), 1);
  // The same object is still the only entry: the adopted definition was bound in place and no
  // second one was made for site-1.
  EXPECT_EQ(CSites::Get().GetAt(0), mine);
  EXPECT_EQ(mine->m_AdminServerId, server->GetId());
  EXPECT_EQ(mine->m_AdminServerSiteId, u"site-1");
  EXPECT_EQ(mine->GetConnectionState(), kSiteEnabled);
  CString told;
  FormatLocalizedString(told, u"AdminServer/take local site", CString(pl::FromUtf8(kShop)));
  EXPECT_EQ(BoxTexts(), std::vector<std::u16string>{std::u16string(told.View())});
}

TEST_F(AdminServerTest, AnotherListedServersSiteTakesTheEntryOffline) {
  service_.ServeKeyManager(State({{"Shop", kShop}}));
  AdminServer* other = AddServer();
  // The same address is added twice on purpose. AddServer does not look for an existing entry, so
  // this gives two entries with different ids.
  AdminServer* server = AddServer();
  ASSERT_TRUE(other && server);
  // Bound to the first entry, which is still listed, so the second may not adopt it.
  CSiteInfo* theirs = AddSite(u"Theirs", kShop, scratch_ / "theirs", other->GetId(), u"site-1");
  bool cancelled = false;
  // The conflict ends the run as a change, nothing bound.
  EXPECT_TRUE(server->SyncSites(cancelled));
  EXPECT_FALSE(server->IsEnabled());
  EXPECT_EQ(theirs->m_AdminServerId, other->GetId());
  EXPECT_EQ(CSites::Get().GetCount(), 1);
  CString told;
  FormatLocalizedString(told, u"AdminServer/server site conflict", Endpoint(), CString(pl::FromUtf8(kShop)),
                        theirs->GetRootURL());
  EXPECT_EQ(BoxTexts(), std::vector<std::u16string>{std::u16string(told.View())});
  // The list was saved with the entry switched off.
  EXPECT_EQ(pl::AppProfile().GetProfileInt(u"AdminServers\\-Server1", u"Enabled", 1), 0u);
}

// Covers three unlisted sites: Gone in the program's folder, Drafts with a draft in progress, and
// Adopted in a folder the program did not make.
TEST_F(AdminServerTest, SitesTheServerNoLongerListsGoOrStayAsOrphans) {
  service_.ServeKeyManager(State({}));
  AdminServer* server = AddServer();
  ASSERT_TRUE(server);
  const fs::path made = ProgramFolder("Gone");
  const fs::path outside = elsewhere_ / "outside";
  fs::create_directories(outside);
  std::ofstream(outside / "keep.htm") << "keep";
  CSiteInfo* gone = AddSite(u"Gone", "http://127.0.0.1/gone/", made, server->GetId(), u"old-1");
  std::ofstream(made / "page.htm") << "page";
  // The link leads out of the folder being deleted. The removal has to drop the link without
  // following it, which keep.htm checks below.
  fs::create_symlink(outside, made / "linked");
  // A sibling folder named after the site's folder with AssetsTemp added, which has to go with it.
  const fs::path assets = fs::path(made.string() + "AssetsTemp");
  fs::create_directories(assets);
  const fs::path drafts = elsewhere_ / "drafts";
  AddSite(u"Drafts", "http://127.0.0.1/drafts/", drafts, server->GetId(), u"old-2");
  std::ofstream(drafts / "page.htm") << "draft";
  // The lock file beside the page is what sets this site apart from Gone, which also holds a page
  // and is removed.
  std::ofstream(drafts / "page.htm.LCK") << "Ann";
  const fs::path adopted = elsewhere_ / "adopted";
  AddSite(u"Adopted", "http://127.0.0.1/adopted/", adopted, server->GetId(), u"old-3");
  (void)gone;

  // Answers the question about Adopted's folder. The folder stays, but its definition is removed
  // all the same.
  boxes_.Answer(IDNO);
  bool cancelled = false;
  EXPECT_TRUE(server->SyncSites(cancelled));
  EXPECT_FALSE(fs::exists(made));
  EXPECT_FALSE(fs::exists(assets));
  EXPECT_TRUE(fs::exists(outside / "keep.htm"));
  // Not made by the program, and the user said no.
  EXPECT_TRUE(fs::is_directory(adopted));
  EXPECT_FALSE(Find(u"Adopted"));
  EXPECT_FALSE(Find(u"Gone"));
  CSiteInfo* kept = Find(u"Drafts");
  ASSERT_TRUE(kept);
  CString reason;
  EXPECT_EQ(kept->GetConnectionState(&reason), kSiteServerOrphaned);
  CString expected;
  FormatLocalizedString(expected, u"action bar/site disabled/Orphaned Site Info", CString(u"Drafts"));
  EXPECT_EQ(reason, expected);
  EXPECT_TRUE(fs::exists(drafts / "page.htm"));
  // One box asks about Adopted's folder and one tells of the drafts; Gone raises none. The
  // question comes first because the list is walked from its end.
  ASSERT_EQ(boxes_.Shown().size(), 2u);
  EXPECT_EQ(boxes_.Shown()[0].type & MB_YESNO, static_cast<UINT>(MB_YESNO));
}

// The only box is for Mine, at the address of the second and last site checked. The check loop
// ends before it looks at the cancel again, so the binding loop is the first to see it and stops
// before Shop. Shop is therefore never made, and Gone is not removed.
TEST_F(AdminServerTest, ACancelDuringBindingKeepsTheUnlistedSites) {
  service_.ServeKeyManager(State({{"Shop", kShop}, {"Blog", kBlog}}));
  AdminServer* server = AddServer();
  ASSERT_TRUE(server);
  AddSite(u"Mine", kBlog, scratch_ / "mine");
  AddSite(u"Gone", "http://127.0.0.1/gone/", ProgramFolder("Gone"), server->GetId(), u"old-1");
  // The user cancels while told of the adoption, the last check.
  pl::SetMessageBoxHook([](const pl::MessageBoxRequest&) {
    ::SendMessageW(GetProgressDialog()->m_hWnd, WM_COMMAND, IDCANCEL, 0);
    return IDOK;
  });
  bool cancelled = false;
  EXPECT_FALSE(server->SyncSites(cancelled));
  // Takes the hook out before the checks, so that a later box does not send another cancel to the
  // progress dialog.
  pl::SetMessageBoxHook(nullptr);
  EXPECT_TRUE(cancelled);
  EXPECT_TRUE(Find(u"Gone"));
  EXPECT_FALSE(Find(u"Shop"));
  EXPECT_TRUE(Find(u"Gone")->m_RemoteAccess.m_RemoteDirectory.IsEmpty());
}

TEST_F(AdminServerTest, TheListIsWrittenAndReadWhole) {
  service_.ServeKeyManager(State({{"Shop", kShop}}));
  AdminServerManager& list = GetAdminServerManager();
  AdminServer* first = AddServer();
  AdminServer* second = AddServer();
  ASSERT_TRUE(first && second);
  // Added within one second (or at the next), ids follow one another.
  EXPECT_EQ(std::stoll(pl::ToUtf8(second->GetId().View())) - std::stoll(pl::ToUtf8(first->GetId().View())), 1);
  EXPECT_EQ(list.FindServerById(second->GetId()), second);
  EXPECT_EQ(list.FindServerByHost(Endpoint(), false), first);
  CString byName = Endpoint();
  byName.Replace(u"127.0.0.1", u"localhost");
  // The text differs, so without resolving there is no match. With resolving, localhost leads to
  // the first entry although both entries share that address.
  EXPECT_EQ(list.FindServerByHost(byName, false), nullptr);
  EXPECT_EQ(list.FindServerByHost(byName, true), first);
  second->SetEnabled(false);
  list.Save();
  const CString firstId = first->GetId();

  list.RemoveAll();
  CSites::Get().RemoveAll();
  // Claims one entry more than was stored, so that Load has to build the third from a section that
  // does not exist.
  pl::AppProfile().WriteProfileInt(u"AdminServers\\-Summary", u"Number of Servers", 3);
  list.Load();
  ASSERT_EQ(list.GetCount(), 3);
  EXPECT_EQ(list.GetAt(0)->GetId(), firstId);
  EXPECT_TRUE(list.GetAt(0)->IsEnabled());
  EXPECT_TRUE(list.GetAt(0)->SitesLoaded());
  // Stored as disabled, so it is not loaded. The third entry takes the defaults: an empty id and
  // an empty host.
  EXPECT_FALSE(list.GetAt(1)->IsEnabled());
  EXPECT_TRUE(list.GetAt(2)->GetId().IsEmpty());
  EXPECT_TRUE(list.GetAt(2)->GetHost().IsEmpty());
  // The enabled server's site joined the site list.
  ASSERT_TRUE(Find(u"Shop"));
  EXPECT_EQ(Find(u"Shop")->m_AdminServerId, firstId);
}

TEST_F(AdminServerTest, OfflineOrDisabledAtStartEveryEntryIsDisabled) {
  service_.ServeKeyManager(State({{"Shop", kShop}}));
  AdminServerManager& list = GetAdminServerManager();
  ASSERT_TRUE(AddServer());
  list.Save();
  for (int disabledAtStart : {0, 1}) {
    SCOPED_TRACE(disabledAtStart);
    // Tests each reason alone: for 0 the program is offline with the preference off, for 1 it is
    // online with the preference on.
    SetWorkingOnline(disabledAtStart == 1);
    pl::AppProfile().WriteProfileInt(u"General Preferences", u"Disable Sites On Startup", disabledAtStart);
    list.RemoveAll();
    // Counted after the entry was added, so that the equal count below proves Load sent nothing to
    // the server.
    const size_t requests = service_.Requests().size();
    list.Load();
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_FALSE(list.GetAt(0)->IsEnabled());
    EXPECT_EQ(service_.Requests().size(), requests);
  }
}

TEST_F(AdminServerTest, AKnownAddressSwitchesItsEntryOnAndARemovedEntryTakesItsSites) {
  service_.ServeKeyManager(State({{"Shop", kShop}}));
  AdminServerManager& list = GetAdminServerManager();
  bool added = false;
  AdminServer* server = list.FindOrAddServer(Endpoint(), added, false);
  ASSERT_TRUE(server);
  EXPECT_TRUE(added);
  // No definition exists yet, since adding an entry does not synchronize it.
  server->SetEnabledAndSync(false, kLoginEstablish);
  EXPECT_FALSE(server->IsEnabled());
  // The known address switches the same entry on and synchronizes it, which is what first creates
  // the definition of Shop checked below.
  EXPECT_EQ(list.FindOrAddServer(Endpoint(), added, false), server);
  EXPECT_FALSE(added);
  EXPECT_TRUE(server->IsEnabled());
  ASSERT_TRUE(Find(u"Shop"));
  EXPECT_EQ(Find(u"Shop")->m_AdminServerId, server->GetId());
  EXPECT_TRUE(server->Refresh());

  list.RemoveServer(server, true);
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_FALSE(Find(u"Shop"));
  // The default of 9 would show through if the value were missing, so the 0 shows that the empty
  // list was written.
  EXPECT_EQ(pl::AppProfile().GetProfileInt(u"AdminServers\\-Summary", u"Number of Servers", 9), 0u);
}

TEST_F(AdminServerTest, AServerThatCannotBeLoggedInToIsNotAdded) {
  service_.ServeKeyManager(State({{"Shop", kShop}}));
  // The user cancels the login, so LoadSites fails and the new entry is dropped before it reaches
  // the list.
  answers = {{.cancel = true}};
  EXPECT_EQ(GetAdminServerManager().AddServer(Endpoint(), false, true), nullptr);
  EXPECT_EQ(GetAdminServerManager().GetCount(), 0);
  // Asking for the version needs no login, so the address still counts as a server's after the
  // refused one.
  EXPECT_TRUE(GetAdminServerManager().IsServerAddress(Endpoint()));
  EXPECT_EQ(AdminServerManager::GetServerVersion(Endpoint()), u"Quillory key server,3.0");
}

}  // namespace
