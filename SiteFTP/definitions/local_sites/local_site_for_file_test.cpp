// Sites made on the fly for pages on the local disk: real folders and
// pages, the root picker answered by the test, the site manager's lookups
// and draft moves stood in for.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SiteFTP/definitions/local_sites/site_root_observer.h"
#include "SiteFTP/definitions/local_sites/site_root_picker.h"
#include "SiteFTP/definitions/neighbours/site_manager_access.h"
#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/definitions/sites/site_list_services.h"
#include "engine/document/core/corvel_doc_test_support.h"
#include "foundation/config/config_test_fixture.h"
#include "platform/fs/native_path.h"
#include "platform/net/verir/uri.h"

namespace {

namespace fs = std::filesystem;

// Answers with the root it is told, or cancels; keeps what it was shown.
class ScriptedRootPicker : public LocalSiteRootPicker {
 public:
  bool PickRoot(const CString& fullPath, const CString& proposedRoot, CString& chosenRoot) override {
    shown.push_back({fullPath, proposedRoot});
    // The question is noted before the answer is looked at, so a cancelled one counts in shown
    // too. On cancel chosenRoot stays as the caller passed it.
    if (!answer) return false;
    chosenRoot = *answer;
    return true;
  }
  struct Shown {
    CString fullPath;
    CString proposed;
  };
  std::vector<Shown> shown;
  std::optional<CString> answer;
};

// The site manager's lookup over the site list, and the drafts a site
// keeps.
class LocalSiteManagerDouble : public SiteManagerAccess {
 public:
  // A null pointer with a deleter that does nothing: the function-pointer deleter type still needs
  // a callable target.
  std::unique_ptr<void, void (*)(void*)> OpenLocationCacheScope() override {
    return {nullptr, [](void*) {}};
  }
  bool FindFileByPrefix(const CString&, const CString&, const CString&, CString&, int) override { return false; }
  bool ItemExists(const CString&, int) override { return false; }
  // Walks the live site list, so a site made by one AddSiteForURL call is found by the next. The
  // first match in list order wins. An address above a site's root must give null here, or
  // AddSiteForURL would return before reaching the widening step.
  CSiteInfo* GetSiteForURL(const CString& address) override {
    const QVVerIR::URI given(pl::ToUtf8(address));
    CSites& sites = CSites::Get();
    for (int i = 0; i < sites.GetCount(); ++i) {
      const int relation = given.GetRelation(QVVerIR::URI(pl::ToUtf8(sites.GetAt(i)->m_RootURL)));
      if (relation == 1 || relation == 2) return sites.GetAt(i);
    }
    return nullptr;
  }
  std::vector<CString> ListSiteDrafts(CSiteInfo&) override { return drafts; }
  // Only notes the call, no file is moved. The location is written as its number, so
  // kSiteLocationLocal shows as "in 2".
  void MoveDraft(const CString& source, const CString& target, int location) override {
    moves.push_back(pl::ToUtf8(source) + " -> " + pl::ToUtf8(target) + " in " + std::to_string(location));
  }
  CString GetSiteLocalAssetsFolderURL(const CString&) override { return CString(); }

  // Handed out for whichever site asks; a test fills it before the call that widens.
  std::vector<CString> drafts;
  std::vector<std::string> moves;
};

class LocalSiteForFile : public ConfigurationTest {
 protected:
  // The site list, the picker, the manager access and the editor hook are all process-wide, so
  // each test starts by emptying the list and installing its own doubles.
  void SetUp() override {
    ConfigurationTest::SetUp();
    CSites::Get().RemoveAll();
    SetLocalSiteRootPicker(&picker_);
    SetSiteManagerAccess(&manager_);
    GetSiteListServices().showWorkspaceEditor = [] { ++editorShown; };
    editorShown = 0;
  }
  // The installed pointers are raw and lead to members of this fixture, so they must be cleared
  // before the fixture is destroyed.
  void TearDown() override {
    GetSiteListServices().showWorkspaceEditor = nullptr;
    SetSiteManagerAccess(nullptr);
    SetLocalSiteRootPicker(nullptr);
    CSites::Get().RemoveAll();
    ConfigurationTest::TearDown();
  }

  // A page of the disk folder ("/"-separated), its Windows-form path.
  CString Page(const std::string& relative, const std::string& markup) {
    return CString(pl::FromNative(scratch_.Write("disk/" + relative, markup)));
  }
  // A folder of the disk, Windows form with its backslash.
  CString Folder(const std::string& relative) const {
    const std::string native = Native("disk/" + relative);
    // The folder is really made, even where a test only wants its path to compare with; one that
    // already exists is no error.
    fs::create_directories(native);
    CString folder(pl::FromNative(native));
    return folder.Right(1) == u"\\" ? folder : folder + u"\\";
  }
  static CString FileAddress(const CString& folder) {
    std::string native;
    EXPECT_EQ(pl::ToNative(folder.View(), pl::PathLookup::kLexical, native), 0u);
    // The final slash makes the address a folder's, the form in which GuessLocalSiteRoot returns
    // roots; without it the comparisons would fail.
    if (!native.ends_with('/')) native += '/';
    return CString(pl::FromUtf8(QVVerIR::URI::LocalPathToURI(native).ToString()));
  }

  // Static because the editor hook is a plain function pointer and its lambda can capture nothing.
  static inline int editorShown = 0;
  DocumentTestServices documents_;
  ScriptedRootPicker picker_;
  LocalSiteManagerDouble manager_;
};

TEST_F(LocalSiteForFile, TheDeepestRelativeLinkSetsTheRootWithoutAsking) {
  const CString page = Page("site/a/b/page.htm",
                            "<html><body><a href=\"../up.htm\">up</a> <img src=\"../../img/logo.gif\">"
                            " <a href=\"http://elsewhere.test/../../../x\">out</a> <a href=\"#top\">top</a>"
                            "</body></html>");
  CSiteInfo* site = CSites::Get().AddSiteForURL(page);
  ASSERT_NE(site, nullptr);
  EXPECT_TRUE(picker_.shown.empty());
  EXPECT_EQ(site->m_RootURL, FileAddress(Folder("site")));
  EXPECT_TRUE(site->m_IsTemporary);
  EXPECT_EQ(site->m_RemoteAccess.m_AccessType, kAccessLocalFolder);
  EXPECT_EQ(site->m_RemoteAccess.m_RemoteDirectory, Folder("site"));
  EXPECT_EQ(site->m_LocalDirectory, CString(pl::FromNative(Native(""))) + u"\\Sites\\Local1\\")
      << "its own folder in the program's data";
  EXPECT_TRUE(fs::is_directory(Native("Sites/Local1")));
  EXPECT_EQ(CSites::Get().GetCount(), 1);

  // The same page again: the site manager already has its site.
  EXPECT_EQ(CSites::Get().AddSiteForURL(FileAddress(Folder("site/a/b")) + u"page.htm"), site);
  EXPECT_EQ(CSites::Get().GetCount(), 1);
}

TEST_F(LocalSiteForFile, ALinkFromTheServersRootAsksWithTheCandidate) {
  const CString page = Page("site/a/page.htm", "<a href=\"../x.htm\">x</a><a href=\"/index.htm\">home</a>");
  picker_.answer.reset();
  // A cancel empties the candidate, GuessLocalSiteRoot returns false and AddSiteForURL leaves
  // before NewSite.
  EXPECT_EQ(CSites::Get().AddSiteForURL(page), nullptr) << "cancelled";
  EXPECT_EQ(CSites::Get().GetCount(), 0) << "no site made";
  ASSERT_EQ(picker_.shown.size(), 1u);
  EXPECT_EQ(picker_.shown[0].proposed, Folder("site"));
  EXPECT_EQ(picker_.shown[0].fullPath, Folder("site/a"));

  picker_.answer = Folder("");
  // Nothing is remembered from the cancelled try, so the page is read and the question asked
  // again; the folder chosen replaces the candidate.
  CSiteInfo* site = CSites::Get().AddSiteForURL(page);
  ASSERT_NE(site, nullptr);
  EXPECT_EQ(site->m_RootURL, FileAddress(Folder("")));
  EXPECT_EQ(picker_.shown.size(), 2u);
}

TEST_F(LocalSiteForFile, APageInADefinedSitesFolderTakesThatSiteWithoutAsking) {
  auto defined = std::make_unique<CSiteInfo>();
  defined->m_SiteName = u"Bakery";
  defined->m_LocalDirectory = Folder("bakery");
  CSiteInfo* bakery = defined.get();
  CSites::Get().AddSite(std::move(defined));
  // Both links would matter if the root were guessed: the first would ask, and the picker set to
  // cancel would turn the result into null. Getting bakery back shows that the lookup by local
  // path comes first.
  const CString page = Page("bakery/news/page.htm", "<a href=\"/index.htm\">home</a><a href=\"../../x.htm\">x</a>");
  picker_.answer.reset();
  EXPECT_EQ(CSites::Get().AddSiteForURL(page), bakery);
  EXPECT_EQ(CSites::Get().AddSiteForURL(FileAddress(Folder("bakery/news")) + u"page.htm"), bakery);
  EXPECT_TRUE(picker_.shown.empty());
  EXPECT_EQ(CSites::Get().GetCount(), 1) << "no temporary site made";

  // Beside the site's folder the page's links decide again.
  const CString outside = Page("bakery2/page.htm", "<a href=\"/index.htm\">home</a>");
  // The name bakery2 begins with bakery, so a match on the bare text without the folder's final
  // backslash would wrongly claim this page.
  EXPECT_EQ(CSites::Get().AddSiteForURL(outside), nullptr);
  EXPECT_EQ(picker_.shown.size(), 1u);
}

TEST_F(LocalSiteForFile, AMissingFileOrAFolderTakesItsOwnFolder) {
  CString root;
  // A missing file is not read for links, so the climb is 0 and the root is the folder part of the
  // path.
  ASSERT_TRUE(CSites::Get().GuessLocalSiteRoot(FileAddress(Folder("site/new")) + u"missing.htm", root));
  EXPECT_EQ(root, FileAddress(Folder("site/new")));
  // A folder path ends with a backslash, so cutting after the last one keeps it whole.
  ASSERT_TRUE(CSites::Get().GuessLocalSiteRoot(FileAddress(Folder("site/new")), root));
  EXPECT_EQ(root, FileAddress(Folder("site/new")));
  EXPECT_TRUE(picker_.shown.empty());
  // An address that is not a file address has no local path, which ends the guess at once.
  EXPECT_FALSE(CSites::Get().GuessLocalSiteRoot(CString(u"http://www.site.test/page.htm"), root));
}

TEST_F(LocalSiteForFile, LinksClimbingAboveTheDriveAsk) {
  pl::MapDrive(u'Q', Native("disk/drive"));
  // The page lies directly in Q:\, so the first of its two steps up already leaves no folder. The
  // empty candidate brings up the question although no link starts at the server's root.
  Page("drive/page.htm", "<a href=\"../../x.htm\">x</a>");
  picker_.answer.reset();
  CString root;
  EXPECT_FALSE(CSites::Get().GuessLocalSiteRoot(FileAddress(CString(u"Q:\\")) + u"page.htm", root));
  pl::MapDrive(u'Q', "");
  ASSERT_EQ(picker_.shown.size(), 1u);
  EXPECT_TRUE(picker_.shown[0].proposed.IsEmpty());
}

TEST_F(LocalSiteForFile, AFileAboveATemporarySiteWidensItAndMovesItsDrafts) {
  const CString inner = Page("site/sub/page.htm", "<p>no links</p>");
  CSiteInfo* site = CSites::Get().AddSiteForURL(inner);
  ASSERT_NE(site, nullptr);
  const CString oldRoot = FileAddress(Folder("site/sub"));
  ASSERT_EQ(site->m_RootURL, oldRoot);
  const CString localFolder = site->m_LocalDirectory;
  // Drafts are listed by address below the old root. The escaped space checks that the name comes
  // through the change of root with its escape unchanged.
  manager_.drafts = {oldRoot + u"page.htm", oldRoot + u"deeper/b%20c.htm"};

  const CString outer = Page("site/index.htm", "<a href=\"sub/page.htm\">sub</a>");
  CSiteInfo* widened = CSites::Get().AddSiteForURL(outer);
  EXPECT_EQ(widened, site) << "the same site object";
  EXPECT_EQ(CSites::Get().GetCount(), 1);
  const CString newRoot = FileAddress(Folder("site"));
  EXPECT_EQ(site->m_RootURL, newRoot);
  EXPECT_EQ(site->m_RemoteAccess.m_RemoteDirectory, Folder("site"));
  // The local folder must stay the same while the root moves up. That is why the drafts need
  // moving: the file once reached as site/sub/page.htm is reached as site/page.htm afterwards, and
  // goes back under sub.
  EXPECT_EQ(site->m_LocalDirectory, localFolder);
  EXPECT_TRUE(site->m_IsTemporary);
  EXPECT_EQ(editorShown, 1);
  ASSERT_EQ(manager_.moves.size(), 2u);
  // The site's folder now stands for the wider root: each draft file moves
  // down to where its page's address now leads.
  EXPECT_EQ(manager_.moves[0], pl::ToUtf8(newRoot) + "page.htm -> " + pl::ToUtf8(oldRoot) + "page.htm in 2");
  EXPECT_EQ(manager_.moves[1],
            pl::ToUtf8(newRoot) + "deeper/b%20c.htm -> " + pl::ToUtf8(oldRoot) + "deeper/b%20c.htm in 2");

  // A normal site above is no temporary one to widen.
  site->m_IsTemporary = false;
  // The address lies above the site's root, so only the temporary filter decides between null here
  // and the site on the next line.
  EXPECT_EQ(CSites::Get().FindSiteContainingURL(FileAddress(Folder("")), true), nullptr);
  EXPECT_EQ(CSites::Get().FindSiteContainingURL(FileAddress(Folder("")), false), site);
  EXPECT_EQ(CSites::Get().FindSiteContainingURL(newRoot, false), nullptr) << "the root itself is no container";
}

TEST(SiteRootObserverLinks, RootRelativeLinksAndTheMostParentSteps) {
  // steps is the deepest point below zero while folders are counted: "a/b/../../../../c.htm" runs
  // 1, 2, 1, 0, -1, -2 and gives 2. A closing ".." counts without a separator after it, and a
  // query or fragment is cut off first. The colon that opens ":../x.htm" makes no scheme, and
  // ":.." is then an ordinary folder name.
  const struct {
    const char16_t* link;
    bool rootRelative;
    int steps;
  } cases[] = {
      {u"page.htm", false, 0},
      {u"../a.htm", false, 1},
      {u"../../img/a.gif", false, 2},
      {u"a/../../b.htm", false, 1},
      {u"a/b/../../../../c.htm", false, 2},
      {u"..", false, 1},
      {u"..\\..\\x.htm", false, 2},
      {u"../x.htm?up=../../..", false, 1},
      {u"/index.htm", true, 0},
      {u"//cdn.test/x.js", false, 0},
      {u"http://a.test/../../x", false, 0},
      {u"mailto:ann@a.test", false, 0},
      {u"#../../top", false, 0},
      {u"  ../a.htm\t", false, 1},
      {u"\r\n/index.htm ", true, 0},
      {u"./../a.htm", false, 1},
      {u"a/..", false, 0},
      {u":../x.htm", false, 0},
  };
  for (const auto& c : cases) {
    // A new observer for each case, since the flag stays set and the steps keep their maximum from
    // link to link.
    SiteRootObserver observer;
    CString replacement;
    EXPECT_EQ(observer.FoundLink(CString(c.link), CString(), true, false, replacement), 0);
    EXPECT_EQ(observer.SawRootRelativeLink(), c.rootRelative) << pl::ToUtf8(c.link);
    EXPECT_EQ(observer.MostParentSteps(), c.steps) << pl::ToUtf8(c.link);
  }
}

}  // namespace
