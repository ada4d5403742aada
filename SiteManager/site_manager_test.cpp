/*
 * Runs the site manager against real folders and loopback servers, covering which site serves an
 * address, whether its pages may be edited, how index pages are found, and how pages travel with
 * their notes between the local and live sides. The fixture registers sites in the global site
 * list. A test prepares files through the SiteOnServer that AddSite returns, and changes settings
 * through SiteAt, which gives the registered copy. The site list and the document types outlive a
 * single test, so TearDown empties both. The copy and move tests run once for each of three server
 * kinds.
 */
#include "SiteManager/site_manager.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_list.h"
#include "SiteManager/notification_sender.h"
#include "SiteManager/resolved_host_names.h"
#include "SiteManager/site_definition_access.h"
#include "SiteManager/site_test_fixture.h"
#include "engine/model/documents/document_types.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/scratch_folder.h"
#include "platform/win/system/message_box.h"

namespace {

using site_testing::SiteOnServer;
namespace fs = std::filesystem;

class SiteManagerTest : public ::testing::Test {
 protected:
  // Without a registered document type no address counts as an editable page, so the edit-right
  // tests need "htm" to be known before any lookup.
  void SetUp() override {
    auto* html = new BlankDocumentProfile();
    html->id = u"HTML";
    html->extensions.AddTail(CString(u"htm"));
    GetDocumentTypes().Add(html);
  }
  // This runs before the fixture's members are destroyed, so the registered sites go while their
  // servers are still up. The pointers in sites_ must not be used after it.
  void TearDown() override {
    CSites::Get().RemoveAll();
    GetDocumentTypes().Clear();
  }

  // A site on a server of the kind, registered in the site list.
  SiteOnServer& AddSite(const std::string& kind, const std::string& root = "http://www.example.test/site/") {
    // The server is held by pointer so that the returned reference stays valid when a later
    // AddSite makes the vector grow.
    servers_.push_back(std::make_unique<SiteOnServer>(kind, root));
    SiteOnServer& server = *servers_.back();
    // Edit rights on an ordinary site need both the shared settings and a role folder. "/" opens
    // the whole site, and a test that wants less narrows the list through SiteAt.
    server.site.hasSharedSettings = true;
    server.site.editableFolders = {CString(u"/")};
    // The site is moved into the list, so from here on server.site no longer stands for it.
    // Changes that the manager should see go through the pointer kept here.
    sites_.push_back(CSites::Get().Add(std::move(server.site)));
    return server;
  }
  CSiteInfo* SiteAt(size_t i) { return sites_[i]; }

  CZSiteManager& manager_ = CZSiteManager::GetInstance();
  std::vector<std::unique_ptr<SiteOnServer>> servers_;
  // Pointers into the site list, which owns the sites. Index i here and in servers_ comes from the
  // same AddSite call; a site put straight into the list appears in neither.
  std::vector<CSiteInfo*> sites_;
};

// Two sites share the root /a/b/ on purpose: between equally near roots the one registered first
// has to win.
TEST_F(SiteManagerTest, TheNearestRootServesAndTheRootItselfWinsAtOnce) {
  AddSite("folder", "http://www.example.test/a/");
  AddSite("folder", "http://www.example.test/a/b/");
  AddSite("folder", "http://www.example.test/a/b/");
  // Starts at -2, a value that neither expected result uses, so the checks for 1 and -1 both prove
  // that the lookup wrote the index.
  int index = -2;
  // All three roots hold /a/b/c/p.htm. /a/b/ is nearer than /a/, and the first site with that root
  // has index 1.
  EXPECT_EQ(manager_.GetSiteForURL(CString(u"http://www.example.test/a/b/c/p.htm"), &index), SiteAt(1));
  EXPECT_EQ(index, 1);
  EXPECT_EQ(manager_.GetSiteForURL(CString(u"http://www.example.test/a/x.htm")), SiteAt(0));
  EXPECT_EQ(manager_.GetSiteForURL(CString(u"http://www.example.test/a/b/")), SiteAt(1));
  // The path matches a root but the host does not, so the result is null and the index becomes -1,
  // not the 1 left from before.
  EXPECT_EQ(manager_.GetSiteForURL(CString(u"http://other.test/a/b/"), &index), nullptr);
  EXPECT_EQ(index, -1);
}

TEST_F(SiteManagerTest, AHostNameIsResolvedOnceForARunOfLookups) {
  AddSite("folder", "http://10.0.0.7/shop/");
  int asked = 0;
  ResolvedHostNames names([&](const std::string& host, std::string& numeric) {
    ++asked;
    // The first lookup below uses "SHOP.test", so this comparison can succeed only if the name
    // arrives here in lower case.
    if (host != "shop.test") return false;
    numeric = "10.0.0.7";
    return true;
  });
  for (int i = 0; i < 100; ++i) {
    std::vector<SiteRelation> found;
    // Even numbers use the upper-case spelling and odd ones the lower-case one, each with a
    // different page, so neither the whole address nor the exact spelling can be what saves the
    // second question.
    const std::string name = i % 2 ? "shop.test" : "SHOP.test";
    const CString address(pl::FromUtf8("http://" + name + "/shop/p" + std::to_string(i) + ".htm"));
    ASSERT_TRUE(manager_.FindSitesForURL(address, found, true, false, &names)) << i;
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found.front().site, SiteAt(0));
  }
  EXPECT_EQ(asked, 1) << "a host name in another case is the same name";
  // A name that cannot be resolved is not asked for again either.
  for (int i = 0; i < 2; ++i) {
    std::vector<SiteRelation> found;
    EXPECT_FALSE(manager_.FindSitesForURL(CString(u"http://gone.test/shop/"), found, true, false, &names));
    EXPECT_TRUE(found.empty());
  }
  // One question for shop.test and one for gone.test, although the latter was looked up twice: a
  // failure is remembered like a success.
  EXPECT_EQ(asked, 2);
}

// Changing a root behind the list's back makes a cached answer differ from a fresh one, which is
// how this test tells the two apart.
TEST_F(SiteManagerTest, LookupsAreCachedUntilTheSiteListChanges) {
  AddSite("folder", "http://www.example.test/site/");
  const CString page(u"http://www.example.test/site/p.htm?x=1#top");
  EXPECT_EQ(manager_.GetSiteForURL(page), SiteAt(0));
  EXPECT_EQ(manager_.GetSiteForURL(CString(u"http://moved.test/q.htm")), nullptr);
  // A direct change to a registered site does not count as a change of the list, so both answers
  // given above must stay as they were.
  SiteAt(0)->m_RootURL = CString(u"http://moved.test/");
  // The same address with another query and fragment is the same entry.
  EXPECT_EQ(manager_.GetSiteForURL(CString(u"http://www.example.test/site/p.htm?y#end")), SiteAt(0));
  // A miss is remembered too.
  EXPECT_EQ(manager_.GetSiteForURL(CString(u"http://moved.test/q.htm")), nullptr);
  // The new site matches neither address. Its registration alone empties the cache, and then both
  // answers turn round: moved.test is served and the old page is not.
  AddSite("folder", "http://unrelated.test/");
  EXPECT_EQ(manager_.GetSiteForURL(CString(u"http://moved.test/q.htm")), SiteAt(0));
  EXPECT_EQ(manager_.GetSiteForURL(page), nullptr);
}

TEST_F(SiteManagerTest, TheFiftyFirstAddressEvictsTheLeastRecentlyUsed) {
  AddSite("folder", "http://www.example.test/site/");
  // No site serves these addresses at first, so the cache fills with misses, which take up entries
  // just as hits do.
  auto address = [](int i) { return CString(pl::FromUtf8("http://late.test/p" + std::to_string(i) + ".htm")); };
  // Fills the cache exactly, with p0 as the oldest entry and p49 as the newest.
  for (int i = 0; i < 50; ++i) EXPECT_EQ(manager_.GetSiteForURL(address(i)), nullptr);
  EXPECT_EQ(manager_.GetSiteForURL(address(0)), nullptr);   // now the newest
  EXPECT_EQ(manager_.GetSiteForURL(address(50)), nullptr);  // evicts p1
  // From here a fresh lookup finds the site while a cached one still says null, so each result
  // below shows whether its entry survived.
  SiteAt(0)->m_RootURL = CString(u"http://late.test/");
  // Entering p1 again pushes out another entry, by then p2. That is why the survivors checked next
  // are p0 and p49 and not p2.
  EXPECT_EQ(manager_.GetSiteForURL(address(1)), SiteAt(0));  // asked anew
  EXPECT_EQ(manager_.GetSiteForURL(address(0)), nullptr);    // still cached
  EXPECT_EQ(manager_.GetSiteForURL(address(49)), nullptr);
}

TEST_F(SiteManagerTest, EditRightsFollowTheRoleFoldersButNeverTheQvFolder) {
  AddSite("folder");
  CSiteInfo* site = SiteAt(0);
  EXPECT_EQ(manager_.GetSiteWithEditRights(CString(u"http://www.example.test/site/any/p.htm")), site);
  // The role folder is still "/", which would cover this page, so the refusal comes from the _qv
  // folder itself.
  EXPECT_EQ(manager_.GetSiteWithEditRights(CString(u"http://www.example.test/site/_qv/p.htm")), nullptr);
  // The two spellings, one without a closing slash and one with a doubled leading slash, must work
  // alike, and the second must also reach into subfolders.
  site->editableFolders = {CString(u"/news"), CString(u"//docs/")};
  EXPECT_EQ(manager_.GetSiteWithEditRights(CString(u"http://www.example.test/site/news/p.htm")), site);
  EXPECT_EQ(manager_.GetSiteWithEditRights(CString(u"http://www.example.test/site/docs/a/b.htm")), site);
  EXPECT_EQ(manager_.GetSiteWithEditRights(CString(u"http://www.example.test/site/other/p.htm")), nullptr);
  // A .gif is no editable page, as just "htm" is registered. With true the folder right is enough;
  // with false the file must be an editable page as well.
  EXPECT_EQ(manager_.GetEditableSite(CString(u"http://www.example.test/site/news/p.gif"), true), site);
  EXPECT_EQ(manager_.GetEditableSite(CString(u"http://www.example.test/site/news/p.gif"), false), nullptr);
  // The news folder is still listed, so this shows that role folders count for nothing without the
  // shared settings.
  site->hasSharedSettings = false;
  EXPECT_EQ(manager_.GetSiteWithEditRights(CString(u"http://www.example.test/site/news/p.htm")), nullptr);
  // A site made for a file from the disk: every file but the program's own.
  site->m_IsTemporary = true;
  // Shared settings are still off and /other is in no role folder, so the temporary flag alone
  // grants the right. The _qv folder stays closed even then.
  EXPECT_EQ(manager_.GetSiteWithEditRights(CString(u"http://www.example.test/site/other/p.htm")), site);
  EXPECT_EQ(manager_.GetSiteWithEditRights(CString(u"http://www.example.test/site/_qv/p.htm")), nullptr);
}

// A site made for a file from the disk over a folder that holds a defined
// site's local folder: the defined site's files are the defined site's, as
// the site list gives them when it makes sites for files.
TEST_F(SiteManagerTest, AFileInADefinedSitesLocalFolderIsNeverServedByASiteMadeForAFile) {
  SiteDefinitionAccess sitesAskTheManager;
  SiteOnServer& defined = AddSite("folder");
  const fs::path local = defined.localFolder();
  pl::ScratchFolder drafts("ql-made-site-drafts");
  // This site goes straight into the list and not through AddSite, so SiteAt(0) remains the
  // defined site.
  CSiteInfo made;
  made.m_IsTemporary = true;
  // The root is the parent of the defined site's local folder, so going by the address alone this
  // site would hold everything in that folder too.
  made.m_RootURL = CString(pl::FromUtf8(QVVerIR::URI::LocalPathToURI(local.parent_path().string() + "/").ToString()));
  made.m_LocalDirectory = CString(pl::FromNative(drafts.path())) + u"\\";
  CSiteInfo* temporary = CSites::Get().Add(std::move(made));
  const auto address = [](const fs::path& file) {
    return CString(pl::FromUtf8(QVVerIR::URI::LocalPathToURI(file.string()).ToString()));
  };
  std::ofstream(local / "about.htm") << "<html><body>about</body></html>";
  std::ofstream(local.parent_path() / "beside.htm") << "<html><body>beside</body></html>";

  // Both files lie under the temporary site's root. The one beside the local folder is served by
  // it, while the one inside gets no site from the manager; the site list then maps that same file
  // to the defined site.
  EXPECT_EQ(manager_.GetSiteForURL(address(local.parent_path() / "beside.htm")), temporary) << "outside the folder";
  EXPECT_EQ(manager_.GetSiteForURL(address(local / "about.htm")), nullptr) << "no root of a site holds it";
  EXPECT_EQ(CSites::Get().AddSiteForURL(address(local / "about.htm")), SiteAt(0));
}

TEST_F(SiteManagerTest, ServerLanguageTemplatesAreNotEditablePages) {
  EXPECT_TRUE(CZSiteManager::IsEditablePage(CString(u"http://h.test/x.htm")));
  // The last extension is the registered "htm", yet the "dwt" before it makes the page a template
  // and rules it out.
  EXPECT_FALSE(CZSiteManager::IsEditablePage(CString(u"http://h.test/x.dwt.htm")));
  EXPECT_FALSE(CZSiteManager::IsEditablePage(CString(u"http://h.test/x.dwt")));
  EXPECT_FALSE(CZSiteManager::IsEditablePage(CString(u"http://h.test/readme")));
  // The profile is the one from SetUp. Once "dwt" is registered as a document extension, the same
  // address that was refused above is accepted.
  GetDocumentTypes()[0]->extensions.AddTail(CString(u"dwt"));
  EXPECT_TRUE(CZSiteManager::IsEditablePage(CString(u"http://h.test/x.dwt")));
}

TEST_F(SiteManagerTest, FoldersGainTheirSlashAndIndexPagesAreFound) {
  SiteOnServer& server = AddSite("ftp");
  SiteAt(0)->indexFileNames = {CString(u"index.html"), CString(u"default.htm")};
  server.WriteServer("docs/default.htm", "d");
  server.WriteServer("docs/a.htm", "a");
  // IsFolder takes the address by reference and adds the missing slash to it, so the test needs a
  // variable whose value it can compare afterwards.
  CString folder = server.Web("docs");
  EXPECT_TRUE(manager_.IsFolder(folder, kLocationLive));
  EXPECT_EQ(folder, server.Web("docs/"));
  CString page = server.Web("docs/a.htm");
  EXPECT_FALSE(manager_.IsFolder(page, kLocationLive));
  CString resolved;
  // The address lacks its slash and carries a query. index.html does not exist, so the second name
  // is taken, and the query is put back behind it: docs?v=1 becomes docs/default.htm?v=1.
  EXPECT_EQ(manager_.ResolveIndexPage(server.Web("docs?v=1"), resolved, true), 1);
  EXPECT_EQ(resolved, server.Web("docs/default.htm?v=1"));
  CString name;
  // Both ends of the name have to fit: a.htm has the suffix but not the prefix, which leaves
  // default.htm.
  EXPECT_EQ(manager_.FindItemByAffixes(server.Web("docs/"), CString(u"def"), CString(u".htm"), name, kLocationLive), 1);
  EXPECT_EQ(name, CString(u"default.htm"));
  EXPECT_EQ(manager_.FindItemByAffixes(server.Web("docs/"), CString(u"x"), CString(), name, kLocationLive), 0);
}

TEST_F(SiteManagerTest, NamesWithBlanksPercentOrColonsAreEnteredOnce) {
  SiteOnServer& server = AddSite("ftp");
  CSiteInfo* site = SiteAt(0);
  // Index names are stored as plain text while addresses are escaped, so each name has to be
  // escaped exactly once: "100%.htm" gives 100%25.htm, and a colon stays as it is.
  const struct {
    const char16_t* index;
    const char* file;
    const char* escaped;
  } cases[] = {
      {u"home page.htm", "home page.htm", "home%20page.htm"},
      {u"100%.htm", "100%.htm", "100%25.htm"},
      {u"a:b.htm", "a:b.htm", "a:b.htm"},
  };
  for (const auto& c : cases) {
    // The distance from the start of the array is the case number, so the cases use f0/, f1/ and
    // f2/ and cannot find each other's files.
    const std::string folder = std::string("f") + std::to_string(&c - cases) + "/";
    server.WriteServer(folder + c.file, "i");
    server.WriteServer(folder + "other.htm", "o");
    // index.htm is in none of these folders, so the lookup has to pass over it and reach the name
    // under test.
    site->indexFileNames = {CString(u"index.htm"), CString(c.index)};
    CString resolved;
    EXPECT_EQ(manager_.ResolveIndexPage(server.Web(folder), resolved, false), 1) << c.file;
    EXPECT_EQ(resolved, server.Web(folder + c.escaped)) << c.file;
  }
  // Role folders are plain text too, and the address is decoded once before the comparison.
  // my%20docs becomes "my docs" and matches; my%2520docs becomes "my%20docs", which is another
  // folder.
  site->editableFolders = {CString(u"/my docs"), CString(u"/50%")};
  EXPECT_EQ(manager_.GetSiteWithEditRights(server.Web("my%20docs/p.htm")), site);
  EXPECT_EQ(manager_.GetSiteWithEditRights(server.Web("50%25/p.htm")), site);
  EXPECT_EQ(manager_.GetSiteWithEditRights(server.Web("my%2520docs/p.htm")), nullptr);
  EXPECT_EQ(manager_.GetSiteWithEditRights(server.Web("50%2525/p.htm")), nullptr);
}

// No site is registered here, so each call has to report failure through its return value and not
// throw.
TEST_F(SiteManagerTest, NoSiteMeansNothingIsTouched) {
  const CString nowhere(u"http://nowhere.test/p.htm");
  EXPECT_EQ(manager_.ItemExists(nowhere, kLocationLive), 0);
  EXPECT_TRUE(manager_.GetLocalPath(nowhere, kLocationLocal).IsEmpty());
  EXPECT_EQ(manager_.CopyItem(nowhere, nowhere, kLocationLive, kLocationLocal, true, false, false), 0);
  EXPECT_EQ(manager_.DeleteItem(nowhere, kLocationLocal, true), 0);
  int64_t seconds = 0;
  EXPECT_FALSE(manager_.GetModificationTime(nowhere, kLocationLive, seconds));
}

// Adds the server kind as a parameter, so that the same expectations hold for a plain folder, FTP
// and SFTP.
class SiteManagerCopy : public SiteManagerTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(SiteManagerCopy, ALivePageComesHomeWithTheServerTimeAndItsNote) {
  SiteOnServer& server = AddSite(GetParam());
  server.WriteServer("d/p.htm", "<html><body><img src=\"i.gif\"></body></html>");
  server.WriteServer("d/i.gif", "GIF");
  // The note of d/p.htm lies in the _notes folder beside it, under the page's full name plus .qno.
  // Copies, moves and deletions find it by that rule.
  server.WriteServer("d/_notes/p.htm.qno", "note");
  const CString page = server.Web("d/p.htm");
  // The call names just the page. The image it links to and its note have to follow without being
  // asked for.
  EXPECT_EQ(manager_.CopyItem(page, page, kLocationLive, kLocationLocal, true, false, false), 1);
  EXPECT_EQ(server.ReadLocal("d/p.htm").substr(0, 6), "<html>");
  EXPECT_EQ(server.ReadLocal("d/i.gif"), "GIF");
  EXPECT_EQ(server.ReadLocal("d/_notes/p.htm.qno"), "note");
  int64_t live = 0, local = 0;
  // The copy must carry the server's time, because the next download compares the two times to
  // decide whether anything changed.
  ASSERT_TRUE(manager_.GetModificationTime(page, kLocationLive, live));
  ASSERT_TRUE(manager_.GetModificationTime(page, kLocationLocal, local));
  EXPECT_EQ(live, local);

  // Unchanged on the server: nothing is fetched again.
  server.WriteLocal("d/p.htm", "my draft");
  struct stat status {};
  ::stat((server.localFolder() + "/d/p.htm").c_str(), &status);
  // Writing the draft gave the file a new time. Setting it back to the live second makes the page
  // look unchanged, so the copy reports success and leaves the draft's text alone.
  const timespec times[2] = {{live, 0}, {live, 0}};
  ::utimensat(AT_FDCWD, (server.localFolder() + "/d/p.htm").c_str(), times, 0);
  EXPECT_EQ(manager_.CopyItem(page, page, kLocationLive, kLocationLocal, false, false, false), 1);
  EXPECT_EQ(server.ReadLocal("d/p.htm"), "my draft");
}

TEST_P(SiteManagerCopy, ADraftGoesLiveAndMovesCarryTheirNotes) {
  SiteOnServer& server = AddSite(GetParam());
  server.WriteLocal("n/q.htm", "draft");
  server.WriteLocal("n/_notes/q.htm.qno", "n");
  // Both addresses are the same; the sides differ. The draft and its note must leave the local
  // folder once they are live.
  EXPECT_EQ(manager_.MoveOrCopyItem(server.Web("n/q.htm"), server.Web("n/q.htm"), kLocationLocal, kLocationLive), 1);
  EXPECT_EQ(server.ReadServer("n/q.htm"), "draft");
  EXPECT_EQ(server.ReadServer("n/_notes/q.htm.qno"), "n");
  EXPECT_FALSE(server.LocalHas("n/q.htm"));
  EXPECT_FALSE(server.LocalHas("n/_notes/q.htm.qno"));
  EXPECT_FALSE(server.ServerHas("n/q.htm.new"));

  // The folder m does not exist yet, so the move has to make it. The note is renamed along with
  // the page, from q.htm.qno to r.htm.qno.
  EXPECT_EQ(manager_.MoveItem(server.Web("n/q.htm"), server.Web("m/r.htm"), kLocationLive), 1);
  EXPECT_EQ(server.ReadServer("m/r.htm"), "draft");
  EXPECT_EQ(server.ReadServer("m/_notes/r.htm.qno"), "n");
  EXPECT_FALSE(server.ServerHas("n/_notes/q.htm.qno"));

  EXPECT_EQ(manager_.DeleteItem(server.Web("m/r.htm"), kLocationLive, true), 1);
  EXPECT_FALSE(server.ServerHas("m/r.htm"));
  EXPECT_FALSE(server.ServerHas("m/_notes/r.htm.qno"));
}

INSTANTIATE_TEST_SUITE_P(Servers, SiteManagerCopy, ::testing::Values("folder", "ftp", "sftp"));

TEST_F(SiteManagerTest, ALocalNameWithAForbiddenCharacterIsRefusedBeforeAnyTraffic) {
  SiteOnServer& server = AddSite("ftp");
  server.WriteServer("p.htm", "x");
  // Any use of the server would fail on the switched-off site.
  SiteAt(0)->m_ConnectionState = kSiteSwitchedOff;
  // %3F decodes to a question mark, which a Windows file name cannot contain. The refusal is a
  // plain 0.
  EXPECT_EQ(manager_.CopyItem(server.Web("p.htm"), server.Web("what%3F.htm"), kLocationLive, kLocationLocal, false,
                              true, false),
            0);
  // The counterpart that gives the first result its meaning: with a permitted name the call goes
  // on to the switched-off site and throws.
  EXPECT_THROW(
      manager_.CopyItem(server.Web("p.htm"), server.Web("fine.htm"), kLocationLive, kLocationLocal, false, true, false),
      CZSiteManagerException);
}

// Stands in for the real sender and keeps the changes in the order they were queued, so that a
// test can compare them by position.
class RecordingSender final : public NotificationSender {
 public:
  void QueueChange(int change, const std::string& item, const std::string&) override {
    changes.emplace_back(change, item);
  }
  std::vector<std::pair<int, std::string>> changes;
};

TEST_F(SiteManagerTest, APublishingServerHearsWhetherAnUploadIsNew) {
  SiteOnServer& server = AddSite("ftp");
  RecordingSender sender;
  const QVVerIR::URI root(pl::ToUtf8(SiteAt(0)->GetRootURL()));
  // The registry is handed a pointer to a local object, so it must be cleared before the test
  // returns.
  NotificationSender::Register(root, &sender);
  server.WriteLocal("p.htm", "one");
  EXPECT_EQ(
      manager_.CopyItem(server.Web("p.htm"), server.Web("p.htm"), kLocationLocal, kLocationLive, false, true, false),
      1);
  server.WriteLocal("p.htm", "two");
  EXPECT_EQ(
      manager_.CopyItem(server.Web("p.htm"), server.Web("p.htm"), kLocationLocal, kLocationLive, false, true, false),
      1);
  // Without the site's notification address nobody asks whether it is new.
  server.WriteLocal("q.htm", "q");
  EXPECT_EQ(
      manager_.CopyItem(server.Web("q.htm"), server.Web("q.htm"), kLocationLocal, kLocationLive, false, true, false),
      1);
  // Cleared ahead of the assertion, since a failed ASSERT leaves the function at once and would
  // leave the pointer registered.
  NotificationSender::Register(root, nullptr);
  ASSERT_EQ(sender.changes.size(), 3u);
  // p.htm was new on the server, but the site has no notification address, so even the first
  // upload is reported as written over.
  EXPECT_EQ(sender.changes[0].first, kChangeWrittenOver);
  EXPECT_EQ(sender.changes[2].first, kChangeWrittenOver);

  sender.changes.clear();
  // With an address set, the first upload of r.htm is reported as new and the second as written
  // over. The folder made afterwards is the third change.
  SiteAt(0)->serverNotificationURL = CString(u"https://publish.example.test/notify");
  NotificationSender::Register(root, &sender);
  server.WriteLocal("r.htm", "r");
  manager_.CopyItem(server.Web("r.htm"), server.Web("r.htm"), kLocationLocal, kLocationLive, false, true, false);
  server.WriteLocal("r.htm", "r2");
  manager_.CopyItem(server.Web("r.htm"), server.Web("r.htm"), kLocationLocal, kLocationLive, false, true, false);
  manager_.MakeFolders(server.Web("new/x.htm"), kLocationLive);
  NotificationSender::Register(root, nullptr);
  ASSERT_EQ(sender.changes.size(), 3u);
  EXPECT_EQ(sender.changes[0].first, kChangeWrittenNew);
  // The item names the file by its path on the server, below /www, and not by its web address
  // below /site.
  EXPECT_NE(sender.changes[0].second.find("/www/r.htm"), std::string::npos);
  EXPECT_EQ(sender.changes[1].first, kChangeWrittenOver);
  EXPECT_EQ(sender.changes[2].first, kChangeFolderMade);
}

TEST_F(SiteManagerTest, ACopyNeverLeavesTheSite) {
  SiteOnServer& server = AddSite("ftp");
  server.WriteLocal("p.htm", "draft");
  EXPECT_EQ(manager_.CopyItem(server.Web("p.htm"), CString(u"http://elsewhere.test/p.htm"), kLocationLocal,
                              kLocationLive, false, true, false),
            0);
  // The host is right this time, but the page lies above the site's root /site/, so the host alone
  // does not make an address part of the site.
  EXPECT_EQ(manager_.CopyItem(server.Web("p.htm"), CString(u"http://www.example.test/p.htm"), kLocationLocal,
                              kLocationLive, false, true, false),
            0);
  EXPECT_TRUE(fs::is_empty(server.serverFolder()));
  // Goes to the live location directly, past the manager's own check, to show that the location
  // refuses a foreign address by itself.
  auto live = CZLocationBase::MakeLocation(SiteAt(0), kLocationLive);
  CZFile outside{CString(u"http://elsewhere.test/p.htm"), server.LocalPath("p.htm"), CString(), 0};
  try {
    live->Store(outside);
    // FAIL records the failure and returns; it throws nothing that the handler below could mistake
    // for the expected refusal.
    FAIL() << "an address outside the site was written";
  } catch (const CZSiteManagerException& e) {
    EXPECT_EQ(e.code, kSMNotFound);
  }
  EXPECT_TRUE(fs::is_empty(server.serverFolder()));
  EXPECT_EQ(server.ReadLocal("p.htm"), "draft");
}

TEST_F(SiteManagerTest, DraftsAreListedPerSiteAndUnderAFolder) {
  SiteOnServer& one = AddSite("folder", "http://127.0.0.1/one/");
  SiteOnServer& two = AddSite("folder", "http://127.0.0.1/two/");
  one.WriteLocal("a/p.htm", "p");
  // The .LCK file beside a page is what makes it count as a draft, so each of the three pages gets
  // one.
  one.WriteLocal("a/p.htm.LCK", "Ann");
  one.WriteLocal("b/q.htm", "q");
  one.WriteLocal("b/q.htm.LCK", "Ann");
  two.WriteLocal("r.htm", "r");
  two.WriteLocal("r.htm.LCK", "Ann");
  CZFolderList all;
  EXPECT_EQ(manager_.ListAllDrafts(all), 1);
  EXPECT_EQ(all.size(), 3u);
  CZFolderList ofTwo;
  // Any address inside the site will do to name it; x.htm does not exist.
  manager_.ListDraftsOfSite(two.Web("x.htm"), ofTwo);
  ASSERT_EQ(ofTwo.size(), 1u);
  EXPECT_EQ(ofTwo[0].url, two.Web("r.htm"));
  std::vector<CString> under;
  // The list is limited to the folder, so b/q.htm of the same site stays out. The folder c/ has no
  // drafts, which gives false.
  EXPECT_TRUE(manager_.ListDraftsUnder(one.Web("a/"), under));
  ASSERT_EQ(under.size(), 1u);
  EXPECT_EQ(under[0], one.Web("a/p.htm"));
  under.clear();
  EXPECT_FALSE(manager_.ListDraftsUnder(one.Web("c/"), under));
  {
    pl::ScratchFolder strings("ql-strings");
    const std::string file = strings.Write(
        "drafts.xml", "<strings><string id=\"test/drafts open\" value=\"Drafts are open:%s\"/></strings>");
    LoadStringFile(CString(pl::FromNative(file)), CString(u"drafts.xml"), kDefaultStringTable);
    // Takes the place of real message boxes, which would stop the test. One box in the end proves
    // that the folder without drafts showed none.
    pl::ScriptedMessageBoxes boxes;
    EXPECT_FALSE(manager_.ReportDraftConflicts(one.Web("c/"), u"test/drafts open"));
    EXPECT_TRUE(manager_.ReportDraftConflicts(one.Web("b/"), u"test/drafts open"));
    // Freed before the assertion for the same reason as above: a failed ASSERT would leave the
    // test's strings loaded for later tests.
    FreeStringTables();
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, u"Drafts are open:\n\t" + pl::FromUtf8(pl::ToUtf8(one.Web("b/q.htm"))));
  }
  EXPECT_EQ(manager_.FindSiteByServer(CString(u"http://127.0.0.1/two/x/y.htm")), SiteAt(1));
  // Host and path fit the second site, but the scheme has to match as well.
  EXPECT_EQ(manager_.FindSiteByServer(CString(u"https://127.0.0.1/two/")), nullptr);
}

}  // namespace

TEST_F(SiteManagerTest, CanonicalAddressesFollowTheServingSiteAndLeaveOthersAlone) {
  AddSite("folder", "http://www.example.test/site/");
  struct Case {
    const char16_t* address;
    bool keep;
    bool served;
    const char16_t* expected;
  };
  // The cases are a root without its slash, a page losing its query and fragment, the same page
  // keeping them, and an address with no site.
  const Case cases[] = {
      {u"http://www.example.test/site", false, true, u"http://www.example.test/site/"},
      {u"http://www.example.test/site/p.htm?q=1#top", false, true, u"http://www.example.test/site/p.htm"},
      {u"http://www.example.test/site/p.htm?q=1#top", true, true, u"http://www.example.test/site/p.htm?q=1#top"},
      {u"http://elsewhere.test/p.htm", false, false, u"untouched"},
  };
  for (const Case& c : cases) {
    // Preset so that the last case can show that the output is left alone when no site serves the
    // address.
    CString out(u"untouched");
    EXPECT_EQ(manager_.CanonicalizeURL(CString(c.address), out, c.keep), c.served) << pl::ToUtf8(c.address);
    EXPECT_EQ(out, CString(c.expected)) << pl::ToUtf8(c.address);
  }
  CString same(u"http://www.example.test/site/a%20b.htm#x");
  // Input and output are the same variable, so the result must not be written before the input has
  // been read. The escaped blank stays escaped while the fragment goes.
  EXPECT_TRUE(manager_.CanonicalizeURL(same, same, false));
  EXPECT_EQ(same, CString(u"http://www.example.test/site/a%20b.htm"));
}
