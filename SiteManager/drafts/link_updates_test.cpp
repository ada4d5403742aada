/*
 * Drives the link updates end to end: a test writes drafts to the fixture's local site, records a
 * move and reads the saved page back to see which links changed. Moves inside a batch take effect
 * only when the outermost batch closes, so the text is read after that point, or before it to show
 * that nothing has happened yet. Two tests go below the batch and call CZLinkReplacer and
 * MakeRelativeLinkPath directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SiteManager/drafts/drafts_test_fixture.h"
#include "SiteManager/drafts/link_updates.h"
#include "engine/document/core/corvel_doc.h"

namespace {

using LinkUpdates = DraftsTest;

bool Holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The page mixes two links to the moved image, one plain and one with a query and fragment, with
// links the move must leave alone: a bare fragment, a name with two # signs and a server-side
// expression.
TEST_F(LinkUpdates, LinksToAMovedFileFollowIt) {
  const std::string page = Page(
      "<img src=\"images/a.gif\"><a href=\"#top\">t</a><a href=\"a.htm#x#y\">x</a>"
      "<a href=\"<%=link%>\">s</a><a href=\"images/a.gif?v=2#f\">q</a>");
  // The same move runs under three flag values; only the written form of the new link differs:
  // relative, absolute or root-relative.
  struct Case {
    const char* name;
    int flags;
    const char* expected;
  } cases[] = {
      {"news/relative.htm", 0, "src=\"img/a.gif\""},
      {"news/absolute.htm", kLinkMoveKeepAbsolute, "src=\"http://www.example.test/site/news/img/a.gif\""},
      {"news/rooted.htm", kLinkMoveRootRelative, "src=\"/site/news/img/a.gif\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CString address = Draft(c.name, page);
    CStringArray pages;
    pages.Add(address);
    BeginLinkUpdateBatch();
    SetLinkUpdatePages(&pages);
    RecordLinkMove(address, server_->Web("news/images/a.gif"), server_->Web("news/img/a.gif"), c.flags);
    EndLinkUpdateBatch();
    const std::string saved = server_->ReadLocal(c.name);
    EXPECT_TRUE(Holds(saved, c.expected)) << saved;
    EXPECT_TRUE(Holds(saved, "href=\"#top\"")) << saved;
    EXPECT_TRUE(Holds(saved, "href=\"a.htm#x#y\"")) << saved;
    EXPECT_TRUE(Holds(saved, "<%=link%>")) << saved;
    // Neither image link may keep the old path, so this also covers the one with the query.
    EXPECT_FALSE(Holds(saved, "images/a.gif")) << saved;
  }
  // Only the path part is replaced; ?v=2#f is carried over to the new link.
  EXPECT_TRUE(Holds(server_->ReadLocal("news/relative.htm"), "href=\"img/a.gif?v=2#f\""));
}

TEST_F(LinkUpdates, AMovedDraftStillReachesItsTargets) {
  const CString moved = Draft("archive/news/p.htm", Page("<a href=\"../index.htm\">home</a><img src=\"pic.gif\">"));
  RecordLinkMove(moved, server_->Web("news/p.htm"), moved, kLinkMovePage);
  const std::string saved = server_->ReadLocal("archive/news/p.htm");
  EXPECT_TRUE(Holds(saved, "href=\"../../index.htm\"")) << saved;
  EXPECT_TRUE(Holds(saved, "src=\"../../news/pic.gif\"")) << saved;
}

TEST_F(LinkUpdates, NestedBatchesWaitForTheOutermostAndOnlyDraftsChange) {
  const std::string page = Page("<img src=\"a.gif\">");
  Draft("draft.htm", page);
  Draft("new.htm", page, u"new");
  // Written to disk without being made a draft, so an update over the drafts must pass it by.
  server_->WriteLocal("plain.htm", page);

  BeginLinkUpdateBatch();
  BeginLinkUpdateBatch();
  RecordLinkMove(CString(), server_->Web("a.gif"), server_->Web("b.gif"), 0);
  EndLinkUpdateBatch();
  // Closing the inner batch only lowers the depth from 2 to 1; the draft on disk must still hold
  // its first text.
  EXPECT_EQ(LinkUpdateBatchDepth(), 1);
  EXPECT_EQ(server_->ReadLocal("draft.htm"), page);
  EndLinkUpdateBatch();
  EXPECT_EQ(LinkUpdateBatchDepth(), 0);
  EXPECT_TRUE(Holds(server_->ReadLocal("draft.htm"), "src=\"b.gif\""));
  EXPECT_TRUE(Holds(server_->ReadLocal("new.htm"), "src=\"b.gif\""));
  EXPECT_EQ(server_->ReadLocal("plain.htm"), page);
}

bool EverySiteHidden(const CSiteInfo&) { return true; }

// A page moved out of a site the site list hides keeps its root-relative
// links as they are; elsewhere they follow the page like its other links.
TEST_F(LinkUpdates, AMovedPageOfAHiddenSiteKeepsItsRootRelativeLinks) {
  // With no moves recorded, a link can change only because the page's folder went from news/ to
  // archive/news/.
  const LinkMoveMap moves;
  const CString rooted(u"/site/news/pic.gif");
  for (const bool hidden : {false, true}) {
    SCOPED_TRACE(hidden ? "hidden" : "listed");
    // A null test leaves no site hidden. The former test is put back at the end of each turn,
    // because the installed one outlives the replacer and would reach later tests.
    const HiddenSiteTest former = SetHiddenSiteTest(hidden ? &EverySiteHidden : nullptr);
    CZLinkReplacer replacer(server_->Web("archive/news/"), server_->Web(""), server_->Web("news/"), moves);
    CString replacement;
    EXPECT_EQ(replacer.FoundLink(rooted, CString(), false, true, replacement), hidden ? 0 : LINK_REPLACED);
    EXPECT_EQ(replacer.Changed(), !hidden);
    // Document-relative links follow the page either way.
    EXPECT_EQ(replacer.FoundLink(CString(u"pic.gif"), CString(), false, true, replacement), LINK_REPLACED);
    EXPECT_EQ(replacement, CString(u"../../news/pic.gif"));
    SetHiddenSiteTest(former);
  }
}

// Retitles every page it is run on.
class RetitlingPass : public LinkUpdateExtraPass {
 public:
  // Replaces the first untagged child of the title. The type is written ::Run because inside this
  // class the plain name Run means this method.
  bool Run(CorvelDoc& document) override {
    ::Run* title = document.GetTitleRun();
    ::Run* text = title ? title->FirstChildRaw() : nullptr;
    while (text && text->IsTagged()) text = text->NextRaw();
    // Without title text nothing was changed, so the answer must not ask for a save.
    if (!text) return false;
    text->DeleteText(0, text->TextLengthFrom(0));
    text->InsertText(0, CString(u"Renamed"), 7);
    ++runs;
    return true;
  }
  int runs = 0;
};

// The caller's pass runs on each page of the batch before its links, a
// page it changed is saved though no link moved, and the pass ends with the
// batch.
TEST_F(LinkUpdates, TheBatchsExtraPassRunsOnEachPageAndEndsWithTheBatch) {
  const std::string titled = "<html><head><title>Old</title></head><body><img src=\"a.gif\"></body></html>";
  const CString moving = Draft("moving.htm", titled);
  const CString still = Draft("still.htm", "<html><head><title>Old</title></head><body><p>s</p></body></html>");
  CStringArray pages;
  pages.Add(moving);
  pages.Add(still);
  RetitlingPass pass;
  BeginLinkUpdateBatch();
  SetLinkUpdatePages(&pages);
  SetLinkUpdateExtraPass(&pass);
  RecordLinkMove(CString(), server_->Web("a.gif"), server_->Web("b.gif"), 0);
  EndLinkUpdateBatch();
  EXPECT_EQ(pass.runs, 2);
  const std::string moved = server_->ReadLocal("moving.htm");
  EXPECT_TRUE(Holds(moved, "<title>Renamed</title>")) << moved;
  EXPECT_TRUE(Holds(moved, "src=\"b.gif\"")) << moved;
  EXPECT_TRUE(Holds(server_->ReadLocal("still.htm"), "<title>Renamed</title>")) << server_->ReadLocal("still.htm");

  // The second batch sets no pass. The count staying at 2 shows that the first batch's pass was
  // dropped at its close, while the link still moves on to c.gif.
  BeginLinkUpdateBatch();
  SetLinkUpdatePages(&pages);
  RecordLinkMove(CString(), server_->Web("b.gif"), server_->Web("c.gif"), 0);
  EndLinkUpdateBatch();
  EXPECT_EQ(pass.runs, 2);
  EXPECT_TRUE(Holds(server_->ReadLocal("moving.htm"), "src=\"c.gif\""));
}

// From /a/b/ to /a/c/x.htm the document-relative link climbs one folder and goes down into c; the
// root-relative one starts at the host's root. A target on another host and an empty folder both
// give a non-zero answer.
TEST(RelativeLinkPaths, AreMadeUnderTheRootOnly) {
  struct Case {
    const char16_t* folder;
    const char16_t* target;
    int mode;
    int answer;
    const char16_t* link;
  } cases[] = {
      {u"http://h.test/a/b/", u"http://h.test/a/c/x.htm", 1, 0, u"../c/x.htm"},
      {u"http://h.test/a/b/", u"http://h.test/a/c/x.htm", 0, 0, u"/a/c/x.htm"},
      {u"http://h.test/a/b/", u"http://other.test/x.htm", 1, 1, u""},
      {u"", u"http://h.test/x.htm", 1, 1, u""},
  };
  for (const Case& c : cases) {
    CString link;
    EXPECT_EQ(MakeRelativeLinkPath(CString(c.folder), CString(u"http://h.test/"), CString(c.target), link, c.mode),
              c.answer);
    // The link has a meaning only with answer 0, so what a failed call leaves in it is not
    // compared.
    if (c.answer == 0) {
      EXPECT_EQ(link, CString(c.link));
    }
  }
}

}  // namespace
