// The site list's small operations on real folders: which roots hold a
// file, fresh folders for server connections, and what exit leaves behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "SiteFTP/definitions/neighbours/site_manager_access.h"
#include "SiteFTP/definitions/site_cache/site_mgr.h"
#include "SiteFTP/definitions/site_list.h"
#include "foundation/config/config_test_fixture.h"
#include "platform/afx/wnd.h"
#include "platform/fs/native_path.h"
#include "platform/fs/path_within.h"
#include "platform/net/verir/uri.h"

namespace {

namespace fs = std::filesystem;

// Where the site manager keeps a site's shared assets, by root address.
class AssetFolders : public SiteManagerAccess {
 public:
  // A null pointer with an empty deleter: there is no cache scope to close.
  std::unique_ptr<void, void (*)(void*)> OpenLocationCacheScope() override {
    return {nullptr, [](void*) {}};
  }
  bool FindFileByPrefix(const CString&, const CString&, const CString&, CString&, int) override { return false; }
  bool ItemExists(const CString&, int) override { return false; }
  CSiteInfo* GetSiteForURL(const CString&) override { return nullptr; }
  // Reporting no drafts matters to the exit test, since ReleaseAll keeps the folders of a
  // temporary site that has drafts.
  std::vector<CString> ListSiteDrafts(CSiteInfo&) override { return {}; }
  void MoveDraft(const CString&, const CString&, int) override {}
  CString GetSiteLocalAssetsFolderURL(const CString& rootURL) override {
    const auto found = folders.find(rootURL);
    // An unknown root address gives an empty address, for which ReleaseAll deletes no assets
    // folder.
    if (found == folders.end()) return CString();
    return CString(pl::FromUtf8(QVVerIR::URI::LocalPathToURI(found->second + "/").ToString()));
  }
  // Maps a site's root address to a native folder path without a final slash; the lookup adds the
  // slash.
  std::map<CString, std::string> folders;
};

// Runs each test on the program's one site list, emptied before and after, with assets_ standing
// in as the site manager.
class SiteListOperations : public ConfigurationTest {
 protected:
  void SetUp() override {
    ConfigurationTest::SetUp();
    CSites::Get().RemoveAll();
    SetSiteManagerAccess(&assets_);
  }
  void TearDown() override {
    // assets_ dies with the fixture, so the global pointer to it is cleared first.
    SetSiteManagerAccess(nullptr);
    CSites::Get().RemoveAll();
    ConfigurationTest::TearDown();
  }

  // A native folder of the scratch area holding one file.
  std::string Filled(const std::string& relative) {
    scratch_.Write(relative + "/kept.txt", "x");
    return Native(relative);
  }
  // Expects a native path without a final slash, as local roots are stored with exactly one
  // backslash at the end.
  static CString Windows(const std::string& native) { return CString(pl::FromNative(native)) + u"\\"; }
  // The list owns the site; the returned pointer stays usable while further sites are added, which
  // the exit test relies on.
  CSiteInfo* AddSite(const std::string& localNative, bool temporary, const char16_t* root) {
    CSiteInfo site;
    site.m_LocalDirectory = Windows(localNative);
    site.m_IsTemporary = temporary;
    site.m_RootURL = root;
    return CSites::Get().Add(std::move(site));
  }

  AssetFolders assets_;
};

// The result is a code, not an index: 1 for several sites, 0 for exactly one, -1 for none. The
// page in disk/a/b lies under both roots, the one in disk/a under the first only, and the one in
// disk under neither.
TEST_F(SiteListOperations, AFileInNestedRootsCountsTwice) {
  AddSite(Filled("disk/a"), false, u"http://a.test/");
  AddSite(Filled("disk/a/b"), false, u"http://b.test/");
  const CSites& sites = CSites::Get();
  EXPECT_EQ(sites.SwitchToSiteOfPath(Windows(Native("disk/a/b")) + u"page.htm"), 1);
  EXPECT_EQ(sites.SwitchToSiteOfPath(Windows(Native("disk/a")) + u"page.htm"), 0);
  EXPECT_EQ(sites.SwitchToSiteOfPath(Windows(Native("disk")) + u"page.htm"), -1);
  EXPECT_EQ(sites.GetCount(), 2);
}

// SelectSiteForLocalPath returns the same codes as SwitchToSiteOfPath, so the chosen site has to
// be read from m_CurrentSite.
TEST_F(SiteListOperations, TheOneSiteHoldingAPathBecomesCurrentWhileASiteWindowExists) {
  AddSite(Filled("disk/a"), false, u"http://a.test/");
  AddSite(Filled("disk/a/b"), false, u"http://b.test/");
  AddSite(Filled("disk/c"), false, u"http://c.test/");
  CSites& sites = CSites::Get();
  sites.m_CurrentSite = -1;
  const CString inC = Windows(Native("disk/c")) + u"page.htm";
  EXPECT_EQ(sites.SelectSiteForLocalPath(inC), 0);
  EXPECT_EQ(sites.m_CurrentSite, -1) << "without a site window nothing shows a current site";
  CWnd siteWindow;
  // A non-null frame is what lets the selection change m_CurrentSite.
  sites.m_pSiteFrame = &siteWindow;
  EXPECT_EQ(sites.SelectSiteForLocalPath(Windows(Native("disk/a/b")) + u"page.htm"), 1);
  EXPECT_EQ(sites.m_CurrentSite, -1) << "several sites change nothing";
  EXPECT_EQ(sites.SelectSiteForLocalPath(Windows(Native("disk")) + u"page.htm"), -1);
  EXPECT_EQ(sites.SelectSiteForLocalPath(inC), 0);
  // disk/c was added third, hence index 2.
  EXPECT_EQ(sites.m_CurrentSite, 2);
  // The lookup by path passes over the current site, so this gives 0 only because the selection
  // unsets m_CurrentSite while it searches.
  EXPECT_EQ(sites.SelectSiteForLocalPath(Windows(Native("disk/c")) + u"other.htm"), 0) << "already current";
  EXPECT_EQ(sites.m_CurrentSite, 2);
  // siteWindow is a local, so the shared list must drop its pointer before the test returns.
  sites.m_pSiteFrame = nullptr;
  sites.m_CurrentSite = -1;
}

// GetServerConnectionsFolder only composes a path, so the test makes each folder itself to push
// the next call on to a higher number: Shop, Shop1, Shop2.
TEST_F(SiteListOperations, ServerConnectionsGetFreshSafeFoldersInside) {
  const CString parent = User(u"ServerConnections\\");
  CString folder;
  EXPECT_EQ(GetServerConnectionsFolder(folder, CString(u"Shop")), parent + u"Shop\\");
  EXPECT_FALSE(fs::exists(Native("user/ServerConnections/Shop"))) << "not made here";
  fs::create_directories(Native("user/ServerConnections/Shop"));
  EXPECT_EQ(GetServerConnectionsFolder(folder, CString(u"Shop")), parent + u"Shop1\\");
  scratch_.Write("user/ServerConnections/Shop1", "a file takes the name too");
  EXPECT_EQ(GetServerConnectionsFolder(folder, CString(u"Shop")), parent + u"Shop2\\");

  // Separators and colons turn into "_", so "a\..\..\b" comes to "a_.._.._b" and can't climb;
  // "..", "." and the empty name become "_" as a whole.
  const char16_t* unsafe[] = {u"../x", u"..", u".", u"", u"a\\..\\..\\b", u"C:evil", u"/etc"};
  for (const char16_t* name : unsafe) {
    GetServerConnectionsFolder(folder, CString(name));
    EXPECT_TRUE(pl::IsWithin(parent.View(), folder.View())) << pl::ToUtf8(name) << " gave " << pl::ToUtf8(folder);
    EXPECT_NE(folder, parent) << pl::ToUtf8(name);
    // The first backslash after the parent must also be the last character, which proves the name
    // added a single folder level.
    EXPECT_EQ(folder.Find(u"\\", parent.GetLength()), folder.GetLength() - 1) << "one folder: " << pl::ToUtf8(folder);
  }

  // A site made for a server connection starts in such a folder.
  const CString name(u"Shop");
  // Still Shop2, since the calls above left no folder of that name behind.
  CSiteInfo* site = CSites::Get().GetAt(CSites::Get().NewSite(&name, true, false));
  EXPECT_EQ(site->m_LocalDirectory, parent + u"Shop2\\");

  // Without the user data folder the configuration folder is the base; it holds no Shop yet, so no
  // number is added.
  GetAppNeighbours().getUserDataFolder = nullptr;
  EXPECT_EQ(GetServerConnectionsFolder(folder, CString(u"Shop")),
            GetAppConfigurationFolder() + u"ServerConnections\\Shop\\");
}

// Sets up one temporary site with folders of its own, one ordinary site and three temporary ones
// whose folders must survive, then checks what ReleaseAll deletes and how it leaves a site manager
// that is still referenced.
TEST_F(SiteListOperations, ExitDeletesOnlyTheTemporarySitesOwnFolders) {
  CSiteInfo* temporary = AddSite(Filled("Sites/Local1"), true, u"file:///home/ann/pages/");
  assets_.folders[temporary->m_RootURL] = Filled("Sites/Local1AssetsTemp");
  AddSite(Filled("Sites/Site1"), false, u"http://normal.test/");
  assets_.folders[CString(u"http://normal.test/")] = Filled("Sites/Site1AssetsTemp");
  // Roots that name the user's own folders, or hold the program's data.
  pl::ScratchFolder home("ql-user-home");
  home.Write("pages/kept.txt", "x");
  home.Write("documents/kept.txt", "x");
  // Being temporary is not enough for deletion: both of this site's folders lie outside the
  // program's data, so both stay.
  CSiteInfo* pointing = AddSite(home.path() + "/pages", true, u"file:///home/ann/");
  assets_.folders[pointing->m_RootURL] = home.path() + "/documents";
  // This root is the user data folder itself, which must stay though it lies in the scratch area
  // too.
  AddSite(Native("user"), true, u"file:///u/");
  // Names the folder above Sites through "..", so comparing the paths as text would not recognize
  // it.
  AddSite(Native("Sites/.."), true, u"file:///p/");
  SiteMgr* held = SiteMgr::GetForSite(temporary, true);
  // Each lookup adds a reference, even when its result is dropped, which makes two with the line
  // before.
  SiteMgr::GetForSite(temporary, false);
  ASSERT_EQ(held->GetRefCount(), 2);
  CSites::Get().m_RecentSites.push_back(CString(u"Alpha"));

  CSites::Get().ReleaseAll();
  EXPECT_FALSE(fs::exists(Native("Sites/Local1")));
  EXPECT_FALSE(fs::exists(Native("Sites/Local1AssetsTemp")));
  EXPECT_TRUE(fs::exists(Native("Sites/Site1/kept.txt")));
  EXPECT_TRUE(fs::exists(Native("Sites/Site1AssetsTemp/kept.txt")));
  EXPECT_TRUE(fs::exists(home.path() + "/pages/kept.txt"));
  EXPECT_TRUE(fs::exists(home.path() + "/documents/kept.txt"));
  EXPECT_TRUE(fs::exists(Native("user")));
  EXPECT_EQ(CSites::Get().GetCount(), 0);
  EXPECT_FALSE(CSites::Get().IsLoaded());

  EXPECT_EQ(held->GetSite(), nullptr) << "detached, so never saved for a gone site";
  // ReleaseAll's own lookup raised the count to 3 and its Release brought it back to 2.
  EXPECT_EQ(held->GetRefCount(), 2) << "only the lookup's reference is given back";
  // Gives back the two references this test took.
  held->Release();
  held->Release();
}

}  // namespace
