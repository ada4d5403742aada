/*
 * Drives the site cache manager over small sites written to a scratch folder, with message boxes
 * and the host's dialogs answered by the fixture. A typical test writes pages, takes a counted
 * manager, makes nodes by site path or local path, marks their links stale and updates them, then
 * looks at the links, paths and counts that result. The held manager must outlive the nodes and
 * links used, and static calls such as RefreshPaths find that same manager through the site. Full
 * scans follow the order BeginScan, ScanStep, ParseNextPending, EndScan.
 */
#include <filesystem>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_cache/site_cache_test_support.h"
#include "SiteFTP/definitions/site_cache/site_doc_parser.h"

namespace {

using site_cache_testing::HeldManager;
using site_cache_testing::SiteCacheTest;
using site_cache_testing::Utf8;

class SiteMgrNodes : public SiteCacheTest {};

// Release returns the references left. Reaching 0 takes the manager out of the registry, so the
// last lookup finds none; a lookup with false does not create one.
TEST_F(SiteMgrNodes, RegistryHandsOutOneCountedManagerPerSite) {
  EXPECT_EQ(SiteMgr::GetForSite(nullptr, true), nullptr);
  EXPECT_EQ(SiteMgr::GetForSite(nullptr, false), nullptr);
  EXPECT_EQ(SiteMgr::GetForSite(site_, false), nullptr);
  SiteMgr* first = Manager();
  SiteMgr* second = SiteMgr::GetForSite(site_, false);
  EXPECT_EQ(first, second);
  EXPECT_EQ(second->Release(), 1);
  EXPECT_EQ(first->Release(), 0);
  EXPECT_EQ(SiteMgr::GetForSite(site_, false), nullptr);
}

// Case, a #fragment and a ?query do not make a new node, and the first spelling stays as the path.
// The count of 2 is A.htm and the mailto address.
TEST_F(SiteMgrNodes, SpellingsOfOnePathAreOneNodeKeepingItsFirstText) {
  HeldManager manager(Manager());
  SiteFile* node = manager->GetFile(u"A.htm", false);
  EXPECT_EQ(manager->GetFile(u"a.htm#x", false), node);
  EXPECT_EQ(manager->GetFile(u"a.htm?q", false), node);
  EXPECT_EQ(Utf8(node->GetPath()), "A.htm");
  EXPECT_FALSE(node->IsExternalOrDynamic());
  EXPECT_TRUE(manager->GetFile(u"mailto:x", false)->IsExternalOrDynamic());
  EXPECT_EQ(manager->GetFileCount(), 2u);
  EXPECT_EQ(manager->GetFileForLocalPath(u"Z:\\nowhere\\x.htm", false), nullptr);
}

// The two reds fold into one entry at index 0, which leaves blue at index 1 of 2.
TEST_F(SiteMgrNodes, ColoursAreKeptOnceInLowerCase) {
  HeldManager manager(Manager());
  manager->AddColor(u"#FF0000");
  manager->AddColor(u"#ff0000");
  manager->AddColor(u"Blue");
  ASSERT_EQ(manager->GetColors().size(), 2u);
  EXPECT_EQ(manager->GetColors()[1]->Text(), u"blue");
}

TEST_F(SiteMgrNodes, APageIsReadIntoLinksOfEveryForm) {
  WriteSite("sub/page.htm",
            "<%@ Page CodeBehind=\"page.aspx.cs\" %><html><body bgcolor=\"#ABCDEF\">"
            "<a href=\"../index.htm#top\">home</a><a href=\"/sub/other.htm\">o</a>"
            "<a href=\"./other.htm\">o2</a><img SRC=\"pic.gif\"><a href=\"mailto:me@x\">m</a>"
            "<a href=\"../index.htm#top\">again</a></body></html>");
  WriteSite("index.htm", "<html></html>");
  HeldManager manager(Manager());
  SiteFile* page = manager->GetFileForLocalPath(Local("sub/page.htm"), false);
  ASSERT_NE(page, nullptr);
  page->MarkLinksStale();
  page->Update(true, 0, false, false, false);
  std::vector<std::string> seen;
  for (const SiteLink* link : page->Outgoing()) {
    CString text;
    link->GetLinkText(text);
    seen.push_back(Utf8(text) + " form " + std::to_string(link->GetForm()) + " occurrence " +
                   std::to_string(link->GetOccurrence()) +
                   (link->HasTail() ? " tail " + Utf8(CString(std::u16string_view(link->GetTail()->Text()))) : "") +
                   (link->IsCodeBehindOrSource() ? " code" : ""));
  }
  // Seven links come from the page. The two ../index.htm links have the same text, so occurrence 0
  // and 1 tell them apart, and #top is held as a tail outside the text. /sub/other.htm and
  // ./other.htm are written differently, so each starts at 0. SRC marks pic.gif as code just as
  // CodeBehind does page.aspx.cs.
  EXPECT_THAT(seen, ::testing::UnorderedElementsAre(
                        "../index.htm form 1 occurrence 0 tail #top", "/sub/other.htm form 3 occurrence 0",
                        "./other.htm form 3 occurrence 0", "pic.gif form 1 occurrence 0 code",
                        "mailto:me@x form 2 occurrence 0", "../index.htm form 1 occurrence 1 tail #top",
                        "page.aspx.cs form 1 occurrence 0 code"));
  SiteFile* index = manager->FindFile(u"index.htm");
  ASSERT_NE(index, nullptr);
  EXPECT_EQ(index->Incoming().size(), 2u);
  ASSERT_EQ(manager->GetColors().size(), 1u);
  EXPECT_EQ(manager->GetColors()[0]->Text(), u"#abcdef");
}

TEST_F(SiteMgrNodes, LinksFollowTheirTargetInTheFormTheyWereWritten) {
  HeldManager manager(Manager());
  SiteFile* page = manager->GetFile(u"a/page.htm", false);
  SiteLink* relative = page->AddLink(u"../img/x.gif", u"src", 0, 2);
  // Declared after manager, so it is destroyed before the manager's reference is given up.
  SiteLink exact(page, nullptr);
  exact.SetTarget(manager->GetFile(u"img/y.gif", false), false);
  exact.Resolve(u"img/y.gif");
  SiteLink* other = page->AddLink(u"/a/img/z.gif", u"href", 0, 1);
  EXPECT_EQ(relative->GetForm(), SiteLink::kFormRelative);
  EXPECT_EQ(exact.GetForm(), SiteLink::kFormSitePath);
  EXPECT_EQ(other->GetForm(), SiteLink::kFormOther);
  relative->GetTarget()->SetName(u"a/deep/er/x.gif");
  exact.GetTarget()->SetName(u"pics/y.gif");
  page->SetName(u"b/c/page.htm");
  CString text;
  relative->GetLinkText(text);
  // From b/c/ two steps up reach the root, then the path goes down to the target's new place. The
  // site-path link follows its target's rename without regard to the page, and the third keeps its
  // text, its target not having moved.
  EXPECT_EQ(Utf8(text), "../../a/deep/er/x.gif");
  exact.GetLinkText(text);
  EXPECT_EQ(Utf8(text), "pics/y.gif");
  other->GetLinkText(text);
  EXPECT_EQ(Utf8(text), "/a/img/z.gif");
}

TEST_F(SiteMgrNodes, AnIteratorWalksALinkListAndStartsAgain) {
  HeldManager manager(Manager());
  SiteFile* page = manager->GetFile(u"page.htm", false);
  SiteLink* first = page->AddLink(u"a.htm", u"href", 0, 1);
  SiteLink* second = page->AddLink(u"b.htm", u"href", 0, 1);
  LinkIterator links(page->Outgoing());
  SiteLink* link = nullptr;
  ASSERT_TRUE(links.Next(link));
  EXPECT_EQ(link, first);
  ASSERT_TRUE(links.Next(link));
  EXPECT_EQ(link, second);
  EXPECT_FALSE(links.Next(link));
  EXPECT_EQ(link, nullptr);
  links.Reset();
  ASSERT_TRUE(links.Next(link));
  EXPECT_EQ(link, first);
}

// Answers each notification with what it is told, recording the paths.
class PathListener : public SiteMgr::ListenerType {
 public:
  explicit PathListener(int answer) : answer_(answer) {}
  // Adds up paths, not calls. In these tests an answer of 0 lets the next listener hear, and 7
  // ends the round.
  int ListenToMessage(SiteMgr*, const CStringArray* paths) override {
    heard += static_cast<int>(paths->GetSize());
    return answer_;
  }
  int heard = 0;

 private:
  int answer_;
};

TEST_F(SiteMgrNodes, RefreshedPathsAreToldToListenersUntilOneAnswers) {
  WriteSite("a.htm", "<a href=\"b.htm\">b</a>");
  HeldManager manager(Manager());
  PathListener first(0);
  PathListener stopping(7);
  PathListener never(0);
  // The most recently registered listener hears first.
  never.ListenTo(&manager->Listeners());
  stopping.ListenTo(&manager->Listeners());
  first.ListenTo(&manager->Listeners());
  CStringArray paths;
  paths.Add(Local("a.htm"));
  // The empty path counts for the listeners, hence 2 below, but gets no node.
  paths.Add(CString());
  SiteMgr::RefreshPaths(paths, site_);
  EXPECT_EQ(first.heard, 2);
  EXPECT_EQ(stopping.heard, 2);
  EXPECT_EQ(never.heard, 0);
  EXPECT_EQ(manager->NotifyListeners(paths), 7);
  SiteFile* page = manager->FindFile(u"a.htm");
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->Outgoing().size(), 1u);
}

TEST_F(SiteMgrNodes, DeletedFilesLeaveTheHeldCacheAndMakeNoneForASiteWithout) {
  const std::string file = WriteSite("a.htm", "a");
  WriteSite("b.htm", "b");
  CStringArray paths;
  paths.Add(Local("a.htm"));
  // The file goes before the notice is given, so the refresh finds it missing and pruning can drop
  // its node.
  std::filesystem::remove(file);
  NotifySiteFilesDeleted(paths, site_);
  EXPECT_EQ(SiteMgr::GetForSite(site_, false), nullptr) << "the notice makes no cache";
  HeldManager manager(Manager());
  ASSERT_NE(manager->GetFileForLocalPath(Local("a.htm"), false), nullptr);
  ASSERT_NE(manager->GetFileForLocalPath(Local("b.htm"), false), nullptr);
  NotifySiteFilesDeleted(paths, nullptr);
  EXPECT_NE(manager->FindFile(u"a.htm"), nullptr) << "no site is the current site, and there is none";
  PathListener heard(0);
  heard.ListenTo(&manager->Listeners());
  NotifySiteFilesDeleted(paths, site_);
  EXPECT_EQ(manager->FindFile(u"a.htm"), nullptr);
  EXPECT_NE(manager->FindFile(u"b.htm"), nullptr);
  EXPECT_EQ(heard.heard, 1) << "the site's views hear of it";
}

// The folder pair spreads into one pair per file, x.htm then sub/y.htm. The last pair names no
// folder on disk and passes through unchanged, giving three in all.
TEST_F(SiteMgrNodes, AMovedFolderPairsEachOfItsFilesWithItsOldPlace) {
  WriteSite("new/x.htm", "x");
  WriteSite("new/sub/y.htm", "y");
  CStringArray oldPaths;
  CStringArray newPaths;
  oldPaths.Add(Local("old"));
  newPaths.Add(Local("new"));
  oldPaths.Add(Local("gone.htm"));
  newPaths.Add(Local("here.htm"));
  CStringArray expandedOld;
  CStringArray expandedNew;
  SiteMgr::ExpandMovedFolders(oldPaths, newPaths, expandedOld, expandedNew);
  ASSERT_EQ(expandedOld.GetSize(), 3);
  ASSERT_EQ(expandedNew.GetSize(), 3);
  EXPECT_EQ(Utf8(expandedOld[0]), Utf8(Local("old/x.htm")));
  EXPECT_EQ(Utf8(expandedNew[0]), Utf8(Local("new/x.htm")));
  EXPECT_EQ(Utf8(expandedOld[1]), Utf8(Local("old/sub/y.htm")));
  EXPECT_EQ(Utf8(expandedNew[1]), Utf8(Local("new/sub/y.htm")));
  EXPECT_EQ(Utf8(expandedOld[2]), Utf8(Local("gone.htm")));
  EXPECT_EQ(Utf8(expandedNew[2]), Utf8(Local("here.htm")));
}

TEST_F(SiteMgrNodes, DeletingAsksWhateverThePreference) {
  CStringArray paths;
  paths.Add(Local("a.htm"));
  boxes_->Answer(IDNO);
  EXPECT_FALSE(SiteMgr::ConfirmDelete(paths));
  boxes_->Answer(IDYES);
  EXPECT_TRUE(SiteMgr::ConfirmDelete(paths));
  ASSERT_EQ(boxes_->Shown().size(), 2u);
  // The box type may carry icon bits as well, so the MB_YESNO bits are masked out before
  // comparing.
  EXPECT_EQ(boxes_->Shown()[0].type & MB_YESNO, MB_YESNO);
}

TEST_F(SiteMgrNodes, AttributeKindsInAnyCase) {
  SiteLink link;
  link.SetAttributeKind(u"CodeBehind");
  EXPECT_TRUE(link.GetFlags() & SiteLink::kFromCodeBehind);
  SiteLink source;
  source.SetAttributeKind(u"SRC");
  EXPECT_TRUE(source.GetFlags() & SiteLink::kFromSource);
  SiteLink neither;
  neither.SetAttributeKind(u"href");
  // Null is accepted and sets neither flag.
  neither.SetAttributeKind(nullptr);
  EXPECT_FALSE(neither.IsCodeBehindOrSource());
}

// Neither home.htm nor lost.htm exists on disk or is linked to; the home page setting alone saves
// the first.
TEST_F(SiteMgrNodes, PruningDropsUnreachedMissingFilesButNeverTheHomePage) {
  WriteSite("page.htm", "<a href=\"gone.htm\">g</a>");
  HeldManager manager(Manager());
  site_->m_HomePage = Local("home.htm");
  SiteFile* page = manager->GetFileForLocalPath(Local("page.htm"), false);
  page->MarkLinksStale();
  page->Update(true, 0, false, false, false);
  manager->GetFile(u"home.htm", false);
  manager->GetFile(u"lost.htm", false);
  manager->PruneAll();
  EXPECT_NE(manager->FindFile(u"home.htm"), nullptr);
  EXPECT_EQ(manager->FindFile(u"lost.htm"), nullptr);
  // A live page still reaches it.
  EXPECT_NE(manager->FindFile(u"gone.htm"), nullptr);
  // With page.htm gone, gone.htm loses the one page that reached it, and a single PruneAll drops
  // both.
  std::filesystem::remove(scratch_ / "site/page.htm");
  page->MarkLinksStale();
  manager->PruneAll();
  EXPECT_EQ(manager->FindFile(u"page.htm"), nullptr);
  EXPECT_EQ(manager->FindFile(u"gone.htm"), nullptr);
}

// The missing folder means there is nothing to mark, so the cache counts as complete with 0 nodes.
TEST_F(SiteMgrNodes, MarkingAMissingRootCompletesAtOnceWithoutNodes) {
  site_->m_LocalDirectory = Local("absent");
  HeldManager manager(Manager());
  manager->MarkLocalFiles();
  EXPECT_TRUE(manager->IsComplete());
  EXPECT_EQ(manager->GetFileCount(), 0u);
}

TEST_F(SiteMgrNodes, ALinkOutOfTheRootReadsNothingOutside) {
  // The file lies beside the site folder and really exists, so ../secret.htm could be read if the
  // root were not respected. Updating the targets explicitly must still give no links.
  scratch_.Write("secret.htm", "<a href=\"site/index.htm\">x</a>");
  WriteSite("index.htm", "<a href=\"../../../secret.htm\">s</a><a href=\"../secret.htm\">t</a>");
  HeldManager manager(Manager());
  SiteFile* index = manager->GetFileForLocalPath(Local("index.htm"), false);
  index->MarkLinksStale();
  index->Update(true, 0, false, false, false);
  ASSERT_EQ(index->Outgoing().size(), 2u);
  for (const SiteLink* link : index->Outgoing()) {
    SiteFile* target = link->GetTarget();
    ASSERT_NE(target, nullptr);
    EXPECT_TRUE(target->IsExternalOrDynamic()) << Utf8(target->GetPath());
    target->MarkLinksStale();
    target->Update(true, 0, false, false, false);
    EXPECT_TRUE(target->Outgoing().empty());
  }
  // Only the page itself and its two outside targets.
  EXPECT_EQ(manager->GetFileCount(), 3u);
}

TEST_F(SiteMgrNodes, RenamingInLetterCaseOnlyKeepsTheNodeWithTheNewSpelling) {
  WriteSite("Page.htm", "p");
  HeldManager manager(Manager());
  SiteFile* node = manager->GetFileForLocalPath(Local("Page.htm"), false);
  // The disk rename comes first; UpdateLinksAfterRename is told of it afterwards. A lookup of
  // page.htm must still give the same node, with just its path text changed.
  std::filesystem::rename(scratch_ / "site/Page.htm", scratch_ / "site/PAGE.htm");
  EXPECT_TRUE(SiteMgr::UpdateLinksAfterRename(Local("Page.htm"), Local("PAGE.htm"), site_));
  EXPECT_EQ(manager->FindFile(u"page.htm"), node);
  EXPECT_EQ(Utf8(node->GetPath()), "PAGE.htm");
}

// The home page setting names the moved file's old path and must take the new one. One suspension
// and one resumption show that the site views are left as they were found.
TEST_F(SiteMgrNodes, AMoveOfTheHomePageFollowsItAndRefreshesBothPlaces) {
  WriteSite("new/home.htm", "<a href=\"../x.htm\">x</a>");
  site_->m_HomePage = Local("home.htm");
  CStringArray oldPaths;
  CStringArray newPaths;
  oldPaths.Add(Local("home.htm"));
  newPaths.Add(Local("new/home.htm"));
  EXPECT_TRUE(SiteMgr::UpdateLinksAfterMove(oldPaths, newPaths, site_));
  EXPECT_EQ(Utf8(site_->m_HomePage), Utf8(Local("new/home.htm")));
  EXPECT_EQ(host_.suspended, 1);
  EXPECT_EQ(host_.resumed, 1);
}

// Three moves make the log. Asking with a No answer runs prepare and modal and returns false. When
// preparing fails, the dialog is not run and the result is true. Under kAlways a silent dialog
// runs create, build, update and destroy without a modal step, even with the site's cache switched
// off.
TEST_F(SiteMgrNodes, MovesAskTheUpdateDialogAsThePreferenceSays) {
  host_.withDialogs = true;
  CStringArray oldPaths;
  CStringArray newPaths;
  oldPaths.Add(Local("a.htm"));
  newPaths.Add(Local("b.htm"));
  host_.mode = LinkUpdateMode::kAsk;
  host_.answer = false;
  EXPECT_FALSE(SiteMgr::UpdateLinksAfterMove(oldPaths, newPaths, site_));
  host_.prepared = false;
  EXPECT_TRUE(SiteMgr::UpdateLinksAfterMove(oldPaths, newPaths, site_));
  host_.mode = LinkUpdateMode::kAlways;
  host_.prepared = true;
  host_.answer = true;
  site_->m_UseCache = false;
  EXPECT_TRUE(SiteMgr::UpdateLinksAfterMove(oldPaths, newPaths, site_));
  EXPECT_THAT(host_.log,
              ::testing::ElementsAre("asking dialog for 1", "prepare", "modal", "asking dialog for 1", "prepare",
                                     "silent dialog for 1", "prepare", "create", "build", "update", "destroy"));
}

// c.htm links to itself and b.htm links to it twice, yet the result is two pages: the self link is
// left out and each referrer is named once.
TEST_F(SiteMgrNodes, ReferrersAreThePagesLinkingToAFile) {
  WriteSite("a.htm", "<a href=\"c.htm\">c</a>");
  WriteSite("b.htm", "<img src=\"c.htm\"><a href=\"c.htm\">c</a>");
  WriteSite("c.htm", "<a href=\"c.htm\">self</a>");
  HeldManager manager(Manager());
  int pending = 0;
  int entries = 0;
  CStringArray roots;
  roots.Add(Local(""));
  manager->BeginScan(&roots, 0, pending, entries, false);
  // Both loops work through return values alone: ScanStep is false when nothing is left to queue,
  // ParseNextPending null when the queue is empty. EndScan follows so that the views are resumed.
  while (manager->ScanStep(10, pending, entries, false)) {
  }
  while (manager->ParseNextPending(0)) {
  }
  manager->EndScan();
  ASSERT_TRUE(manager->IsComplete());
  CStringArray referrers;
  EXPECT_TRUE(SiteMgr::GetReferrers(Local("c.htm"), referrers, false, false, false));
  ASSERT_EQ(referrers.GetSize(), 2);
  EXPECT_EQ(Utf8(referrers[0]) + "|" + Utf8(referrers[1]), Utf8(Local("a.htm")) + "|" + Utf8(Local("b.htm")));
}

TEST_F(SiteMgrNodes, TheParserStopsWhenMemoryIsLow) {
  WriteSite("a.htm", "a");
  HeldManager manager(Manager());
  CStringArray roots;
  roots.Add(Local(""));
  int pending = 0;
  int entries = 0;
  manager->BeginScan(&roots, 0, pending, entries, false);
  while (manager->ScanStep(10, pending, entries, false)) {
  }
  host_.memoryLow = true;
  // Null here does not mean finished: the queue still holds a.htm, and IsComplete stays false
  // because in a scan only an emptied queue sets it.
  EXPECT_EQ(manager->ParseNextPending(0), nullptr);
  manager->EndScan();
  EXPECT_FALSE(manager->IsComplete());
  EXPECT_EQ(BoxesWith(u"Memory is low"), 1);
}

}  // namespace
