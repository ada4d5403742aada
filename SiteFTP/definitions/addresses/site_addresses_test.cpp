// A site's addresses under its root and under the further web addresses of
// its shared settings, and the checks about the current user: who holds a
// lock, who may administer the site, the role's home page and drafts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SiteFTP/definitions/neighbours/site_manager_access.h"
#include "SiteFTP/definitions/site_info.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "platform/net/verir/uri.h"

namespace {

// Shared settings whose answers a test sets through the public fields; the getters without a field
// answer false or an empty text.
class AddressSettings : public SiteSharedSettings {
 public:
  bool GetSecondFlag() const override { return false; }
  CString GetGuardPageName() const override { return CString(); }
  CString GetAdministratorEmail() const override { return CString(); }
  bool WasLoadedFromFile() const override { return fromFile; }
  std::vector<SiteRoleSummary> GetGroups() const override { return groups; }
  std::vector<CString> GetFurtherWebAddresses() const override { return further; }

  bool fromFile = true;
  std::vector<SiteRoleSummary> groups;
  std::vector<CString> further;
};

// Hands out the settings it was given once; null when it has none.
class AddressSettingsLoader : public AdminSettingsLoader {
 public:
  std::unique_ptr<SiteSharedSettings> Load(const CString&) override {
    ++loads;
    return std::move(next);
  }
  std::unique_ptr<AddressSettings> next;
  int loads = 0;
};

// One site seen from three sides: a web root ending in /site/, a scratch folder as its local copy
// and /web/ as its server folder. A single relative path can so be compared in all three places.
class SiteAddressMapping : public ::testing::Test {
 protected:
  SiteAddressMapping() : local_("ql-addresses") {
    SetAdminSettingsLoader(&loader_);
    site_.m_RootURL = u"http://www.site.test/site/";
    // Ends in a backslash so that LocalPath can append a relative path directly.
    site_.m_LocalDirectory = CString(pl::FromNative(local_.path())) + u"\\";
    site_.m_RemoteAccess.m_AccessType = kAccessFTP;
    site_.m_RemoteAccess.m_Host = u"ftp.site.test";
    site_.m_RemoteAccess.m_User = u"ann";
    site_.m_RemoteAccess.m_Password = u"secret";
    site_.m_RemoteAccess.m_RemoteDirectory = u"/web/";
  }
  // The registered pointer leads to a member of this fixture, so it is withdrawn before the
  // members are destroyed.
  ~SiteAddressMapping() override { SetAdminSettingsLoader(nullptr); }

  // Repeated calls fill the same object until a site loads it. Loading moves it out of the loader,
  // so a later call would start new settings that the first site does not see.
  AddressSettings& Settings() {
    if (!loader_.next) loader_.next = std::make_unique<AddressSettings>();
    return *loader_.next;
  }
  CString LocalPath(const char16_t* relative) const { return site_.m_LocalDirectory + relative; }

  pl::ScratchFolder local_;
  AddressSettingsLoader loader_;
  CSiteInfo site_;
};

// With a user set, an owner entry must read alias (user), equal in case and to its last character,
// at any place in the comma separated list. Without a user the bare alias or the alias with empty
// brackets counts. Without an alias the user name alone counts, and when both are empty nothing
// matches.
TEST_F(SiteAddressMapping, LockOwnersNameTheUserByCheckOutNameOrBareAlias) {
  const struct {
    const char16_t* alias;
    const char16_t* user;
    const char16_t* owner;
    bool mine;
  } cases[] = {
      {u"Ann", u"a1", u"Ann (a1)", true},
      {u"Ann", u"a1", u"Bob (b2), Ann (a1)", true},
      {u"Ann", u"a1", u"Ann (a1), Bob (b2)", true},
      {u"Ann", u"a1", u"ann (a1)", false},
      {u"Ann", u"a1", u"Ann (a1)x", false},
      {u"Ann", u"", u"Ann", true},
      {u"Ann", u"", u"Ann ()", true},
      {u"Ann", u"", u"Bob (b2), Ann ()", true},
      {u"Ann", u"ann", u"Ann (ann)", true},
      {u"Ann", u"ann", u"Ann", false},
      {u"Ann", u"ann", u"Ann ()", false},
      {u"", u"a1", u"a1", true},
      {u"", u"", u"", false},
  };
  for (const auto& c : cases) {
    site_.m_UserAlias = c.alias;
    site_.m_RemoteAccess.m_User = c.user;
    EXPECT_EQ(site_.IsCheckedOutByMe(CString(c.owner)), c.mine)
        << pl::ToUtf8(c.alias) << "/" << pl::ToUtf8(c.user) << " owner " << pl::ToUtf8(c.owner);
  }
}

// Follows one address under the second further address through each mapping. The first further
// address does not match, which shows that the search goes on past it.
TEST_F(SiteAddressMapping, AddressesUnderAFurtherWebAddressAreMappedOntoTheRoot) {
  Settings().further = {CString(u"http://other.test/"), CString(u"http://mirror.test/site")};
  CString url(u"http://mirror.test/site/news/a%20b.htm");
  int relation = 0;
  QVVerIR::URI base;
  ASSERT_TRUE(site_.GetURLRelation(url, relation, &base));
  // 1 is the relation of an address below its base; 3, in the next test, is one above it.
  EXPECT_EQ(relation, 1);
  // The settings name this address without its final slash; the base comes back with it.
  EXPECT_EQ(base.ToString(), "http://mirror.test/site/");
  // GetURLRelation has loaded the settings by now. URLToLocalPath further down depends on that,
  // since it reads only settings that are already there.
  EXPECT_EQ(loader_.loads, 1);

  CString relative;
  ASSERT_TRUE(site_.GetSiteRelativePath(url, relative));
  EXPECT_EQ(relative, u"news/a%20b.htm");
  CString onRoot;
  ASSERT_TRUE(site_.MapToRootURL(url, onRoot));
  EXPECT_EQ(onRoot, u"http://www.site.test/site/news/a%20b.htm");
  CString server;
  site_.URLToRemoteURL(url, server);
  EXPECT_EQ(pl::ToUtf8(server), "/web/news/a%20b.htm") << "the server folder without the connection";
  CString path;
  ASSERT_TRUE(site_.URLToLocalPath(url, path));
  // Web and server addresses keep the escape %20, while local and remote file paths carry the
  // blank it stands for: a%20b.htm becomes a b.htm.
  EXPECT_EQ(path, LocalPath(u"news\\a b.htm"));
  CString remotePath;
  ASSERT_TRUE(site_.URLToRemotePath(url, remotePath));
  EXPECT_EQ(remotePath, u"/web/news/a b.htm");

  // IsURLInSite rewrites its argument, so it comes after the mappings that need the mirror's
  // address.
  ASSERT_TRUE(site_.IsURLInSite(url));
  EXPECT_EQ(url, u"http://www.site.test/site/news/a%20b.htm") << "rewritten onto the root";
  CString underRoot(u"http://www.site.test/site/x.htm");
  EXPECT_TRUE(site_.IsURLInSite(underRoot));
  EXPECT_EQ(underRoot, u"http://www.site.test/site/x.htm");
  EXPECT_EQ(loader_.loads, 1) << "the settings are loaded once";
}

TEST_F(SiteAddressMapping, AddressesOfOtherSitesLeaveEveryOutTextAlone) {
  Settings().further = {CString(u"http://mirror.test/site/")};
  const CString elsewhere(u"http://elsewhere.test/site/x.htm");
  // One text is passed to each mapping in turn, so a mapping that wrote to it before failing shows
  // up in the comparison after them.
  CString out(u"untouched");
  EXPECT_FALSE(site_.URLToLocalPath(elsewhere, out));
  EXPECT_FALSE(site_.GetSiteRelativePath(elsewhere, out));
  EXPECT_FALSE(site_.MapToRootURL(elsewhere, out));
  site_.URLToRemoteURL(elsewhere, out);
  EXPECT_EQ(out, u"untouched");
  // Starts at a value the search does not give, so the 0 below proves that a failed search writes
  // the relation too.
  int relation = 7;
  EXPECT_FALSE(site_.GetURLRelation(elsewhere, relation));
  EXPECT_EQ(relation, 0);
  CString url = elsewhere;
  EXPECT_FALSE(site_.IsURLInSite(url));
  EXPECT_EQ(url, elsewhere);

  // Above the root the address relates (it holds the root) but maps to
  // nothing; climbing out by ".." maps to nothing either.
  EXPECT_TRUE(site_.GetURLRelation(CString(u"http://www.site.test/"), relation));
  EXPECT_EQ(relation, 3);
  EXPECT_FALSE(site_.GetSiteRelativePath(CString(u"http://www.site.test/"), out));
  EXPECT_FALSE(site_.URLToLocalPath(CString(u"http://www.site.test/site/../secret.txt"), out));
  // %2e%2e is the escaped form of "..". The settings were loaded by the calls above, so this
  // address gets as far as the further web address before it is refused.
  EXPECT_FALSE(site_.URLToLocalPath(CString(u"http://mirror.test/site/%2e%2e/secret.txt"), out));
  EXPECT_EQ(out, u"untouched");
}

// Settings() is not called here, so the loader has nothing to hand out and the mirror address has
// no base to match.
TEST_F(SiteAddressMapping, WithoutSharedSettingsOnlyTheRootCounts) {
  CString url(u"http://mirror.test/site/a.htm");
  EXPECT_FALSE(site_.IsURLInSite(url));
  CString path;
  EXPECT_FALSE(site_.URLToLocalPath(url, path));
  ASSERT_TRUE(site_.URLToLocalPath(CString(u"http://www.site.test/site/a.htm"), path));
  EXPECT_EQ(path, LocalPath(u"a.htm"));
}

// The rows follow the checks of CanAdminister in their order. Missing settings refuse, settings
// that came from no file or hold no roles admit any user, and otherwise the first role decides.
// Its name and password are compared with case, so PW does not open a role guarded by pw.
TEST_F(SiteAddressMapping, AdministeringTakesTheFirstRoleWithItsPassword) {
  const struct {
    const char* name;
    bool settings;
    bool fromFile;
    std::vector<SiteRoleSummary> groups;
    const char16_t* group;
    const char16_t* password;
    bool may;
  } cases[] = {
      {"no settings", false, true, {}, u"Admins", u"", false},
      {"default settings", true, false, {{CString(u"Admins"), CString(u"pw"), {}}}, u"Editors", u"", true},
      {"no roles", true, true, {}, u"Editors", u"", true},
      {"first role", true, true, {{CString(u"Admins"), CString(), {}}}, u"Admins", u"", true},
      {"other role", true, true, {{CString(u"Admins"), CString(), {}}}, u"Editors", u"", false},
      {"role in other case", true, true, {{CString(u"Admins"), CString(), {}}}, u"admins", u"", false},
      {"right password", true, true, {{CString(u"Admins"), CString(u"pw"), {}}}, u"Admins", u"pw", true},
      {"wrong password", true, true, {{CString(u"Admins"), CString(u"pw"), {}}}, u"Admins", u"PW", false},
      {"no password given", true, true, {{CString(u"Admins"), CString(u"pw"), {}}}, u"Admins", u"", false},
  };
  for (const auto& c : cases) {
    // A site keeps the settings it has loaded, so each row needs a new one.
    CSiteInfo site;
    if (c.settings) {
      Settings().fromFile = c.fromFile;
      Settings().groups = c.groups;
    }
    site.m_GroupName = c.group;
    site.m_GroupPassword = c.password;
    EXPECT_EQ(site.CanAdminister(), c.may) << c.name;
    // Settings that a site did not collect must not be handed to the site of the next row.
    loader_.next.reset();
  }
}

TEST_F(SiteAddressMapping, TheRoleHomePageIsCheckedInPlaceOfTheRoot) {
  // The home page is a file addressed by its URI, so the page check runs without a web server.
  pl::ScratchFolder pages("ql-home-pages");
  const std::string file = pages.Write("home.htm", "<p>welcome</p>");
  const CString home(pl::FromUtf8(QVVerIR::URI::LocalPathToURI(file).ToString()));
  Settings().groups = {SiteRoleSummary(CString(u"Editors"), CString(), {home}),
                       SiteRoleSummary(CString(u"Authors"), CString(), {site_.m_RootURL})};
  CString page;
  // The fixture sets no group name, so neither role matches and no page is fetched.
  EXPECT_EQ(site_.CheckRoleHomePage(page), 0) << "no role of that name";
  site_.m_GroupName = u"Authors";
  EXPECT_EQ(site_.CheckRoleHomePage(page), 0) << "the home page is the root";
  site_.m_GroupName = u"Editors";
  // 200 is HTTP's code for success, answered here for a page read from a file as well; 0 above
  // means that no page was checked.
  EXPECT_EQ(site_.CheckRoleHomePage(page), 200);
  EXPECT_NE(page.Find(u"welcome"), -1);
  EXPECT_EQ(site_.m_RootURL, u"http://www.site.test/site/") << "the root is put back";
}

// A site manager of which only the list of drafts matters; the remaining overrides fill the
// interface with empty answers.
class DraftCounter : public SiteManagerAccess {
 public:
  std::unique_ptr<void, void (*)(void*)> OpenLocationCacheScope() override {
    // unique_ptr does not call its deleter on null, so the empty function is there only because
    // this type needs one.
    return {nullptr, [](void*) {}};
  }
  bool FindFileByPrefix(const CString&, const CString&, const CString&, CString&, int) override { return false; }
  bool ItemExists(const CString&, int) override { return false; }
  CSiteInfo* GetSiteForURL(const CString&) override { return nullptr; }
  std::vector<CString> ListSiteDrafts(CSiteInfo&) override { return drafts; }
  void MoveDraft(const CString&, const CString&, int) override {}
  CString GetSiteLocalAssetsFolderURL(const CString&) override { return CString(); }
  std::vector<CString> drafts;
};

TEST_F(SiteAddressMapping, DraftsAndUsersOfTheSite) {
  EXPECT_FALSE(site_.HasUnpublishedDrafts()) << "no site manager";
  DraftCounter counter;
  SetSiteManagerAccess(&counter);
  EXPECT_FALSE(site_.HasUnpublishedDrafts());
  counter.drafts = {CString(u"http://www.site.test/site/a.htm")};
  EXPECT_TRUE(site_.HasUnpublishedDrafts());
  // counter is a local object, and the registered pointer must not outlast it.
  SetSiteManagerAccess(nullptr);

  site_.SetSiteUser(SiteUserRecord(CString(u"ann@site.test"), CString(u"Ann"), CString(u"Editors"), 0));
  // The id in other case finds no entry, and erasing an absent key changes nothing.
  site_.RemoveSiteUser(CString(u"ANN@site.test"));
  EXPECT_EQ(site_.m_SiteUsers.size(), 1u) << "ids match with case";
  site_.RemoveSiteUser(CString(u"ann@site.test"));
  EXPECT_TRUE(site_.m_SiteUsers.empty());
}

}  // namespace
