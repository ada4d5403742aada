/*
 * Checks that links, style text, include statements and whole documents still reach the same files
 * after a page moves between two sibling folders. The first tests call the string rewriters
 * directly, with tables in which a null expectation means unchanged; the later ones open scratch
 * pages, run LinkFinder over them and look at the resulting source. Both kinds go through
 * process-wide service tables: fixtures fill them in their constructors and clear them in their
 * destructors, while a few tests set and clear one hook by hand. A hook left behind would carry
 * over into the tests that follow.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/css/matching/style_lookup_table.h"
#include "engine/document/commands/link_finder.h"
#include "engine/document/commands/link_fix_services.h"
#include "engine/document/commands/link_rewrite.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/document/core/corvel_doc_test_support.h"
#include "engine/document/files/corvel_doc_save_services.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "foundation/neighbours/app_neighbours.h"
#include "foundation/urls/relative_uri.h"

namespace {

// The shell's relative-link maker, as far as these links need it: below the
// root in root-relative mode, else relative to the new document's folder.
int RelativeLinkDouble(const CString& document, const CString& root, const CString& target, CString& link, int mode,
                       int) {
  // Set first, so that a target outside the root is handed back whole along with the result 2.
  link = target;
  if (mode == 0) {
    if (target.Left(root.GetLength()) != root) return 2;
    link = u"/" + target.Mid(root.GetLength());
    return 1;
  }
  link = MakeRelativeURI(target, document);
  // An empty relative link counts as a failure, told apart by 0 from the 1 of a usable link.
  return link.IsEmpty() ? 0 : 1;
}

class LinkRewriteTest : public ::testing::Test {
 protected:
  LinkRewriteTest() {
    context_.oldDocument = u"file:///C|/site/a/";
    context_.newDocument = u"file:///C|/site/c/";
    context_.oldSiteRoot = u"file:///C|/site/";
    context_.newSiteRoot = u"file:///C|/site/";
    // The rewriters reach the double through the process-wide table, so the destructor has to put
    // null back.
    GetAppNeighbours().makeRelativeLinkPath = RelativeLinkDouble;
  }
  ~LinkRewriteTest() override { GetAppNeighbours().makeRelativeLinkPath = nullptr; }

  LinkRewriteContext context_;
};

TEST_F(LinkRewriteTest, OneLinkAtATime) {
  struct Case {
    const char16_t* link;
    bool rootRelative;
    const char16_t* expected;  // null: unchanged
  } const cases[] = {
      {u"", true, nullptr},
      {u"#name", true, nullptr},
      {u"/x.htm", false, nullptr},
      {u"/x.htm", true, u"../x.htm"},
      {u"b.htm", false, u"../a/b.htm"},
      {u"../up.htm#t", false, nullptr},  // already reaches the file
      {u"d/p.htm#t", false, u"../a/d/p.htm#t"},
      {u"sub/", false, u"../a/sub/"},
      {u"a%20b.htm", false, u"../a/a%20b.htm"},
      {u"b.htm?id=<%= id %>", false, u"../a/b.htm?id=<%= id %>"},
      {u"<%= folder %>/b.htm", false, nullptr},
      {u"javascript:window.location='b.htm'", false, u"javascript:window.location='../a/b.htm'"},
      {u"javascript:go('b.htm')", false, nullptr},
      {u"javascript:x='b.htm' + y", false, u"javascript:x='../a/b.htm' + y"},
      {u"javascript:x=y + 'b.htm'", false, nullptr},
      {u"javascript:x='b.htm", false, nullptr},
      {u"http://example.org/b.htm", false, nullptr},
      {u"mailto:me@example.org", false, nullptr},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(index++);
    // The context is shared by all rounds, so the flag is set for each case and cannot leak from
    // the one before.
    context_.rootRelative = c.rootRelative;
    CString moved;
    EXPECT_EQ(RewriteLink(context_, c.link, moved, false), c.expected != nullptr);
    // A refused link must still come back in the output, equal to the input, so a caller can use
    // the result either way.
    EXPECT_EQ(moved, c.expected ? CString(c.expected) : CString(c.link));
  }
}

// The context's rootRelative stays false in both calls, leaving only the last argument to let the
// link move. While the new page is inside the old site, "/x.htm" still reaches its file. Once the
// page is in /other/, the target lies outside the new root, the double answers 2, and the full
// file URL is what gets written.
TEST_F(LinkRewriteTest, RootRelativeLinksMoveOnlyOutOfTheirSite) {
  CString moved;
  EXPECT_FALSE(RewriteLink(context_, u"/x.htm", moved, true));
  context_.newDocument = u"file:///C|/other/";
  context_.newSiteRoot = u"file:///C|/other/";
  context_.relativeMode = 0;
  EXPECT_TRUE(RewriteLink(context_, u"/x.htm", moved, true));
  EXPECT_EQ(moved, u"file:///C|/site/x.htm");
}

// The texts are comment contents without the angle brackets. Only the path between the quotes may
// change: the case of FILE and the kind of quote survive. Root-relative paths, paths made of
// server markup and comments that are no include come back as they were.
TEST_F(LinkRewriteTest, IncludeComments) {
  struct Case {
    const char16_t* text;
    const char16_t* expected;  // null: unchanged
  } const cases[] = {
      {u"--#include virtual=\"inc/x.htm\" --", nullptr},
      {u"--#include file=\"inc/x.htm\" --", u"--#include file=\"../a/inc/x.htm\" --"},
      {u"--#include FILE='inc/x.htm' --", u"--#include FILE='../a/inc/x.htm' --"},
      {u"--#include file=\"/inc/x.htm\" --", nullptr},
      {u"-- plain comment --", nullptr},
      {u"--#include file=\"<%= f %>\" --", nullptr},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(index++);
    CString text;
    EXPECT_EQ(RewriteSSIIncludeComment(context_, c.text, text), c.expected != nullptr);
    EXPECT_EQ(text, c.expected ? CString(c.expected) : CString(c.text));
  }
}

// A reference that moves is written afresh as url(address), so its quotes, inner spaces and upper
// case are lost, while one that stays keeps its spelling even when a neighbour moves. An unclosed
// url( changes nothing.
TEST_F(LinkRewriteTest, StyleDeclarationsMoveTheirURLsOnly) {
  struct Case {
    const char16_t* text;
    const char16_t* expected;  // null: unchanged
  };
  const Case cases[] = {
      {u"background: url(b.gif) no-repeat", u"background: url(../a/b.gif) no-repeat"},
      {u"background-image: URL( 'b.gif' ); color: red", u"background-image: url(../a/b.gif); color: red"},
      {u"background: url(#frag); list-style: url(\"l.gif\")", u"background: url(#frag); list-style: url(../a/l.gif)"},
      {u"color: red", nullptr},
      {u"background: url(b.gif", nullptr},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(index++);
    CString text;
    EXPECT_EQ(RewriteStyleURLs(context_, c.text, text), c.expected != nullptr);
    EXPECT_EQ(text, c.expected ? CString(c.expected) : CString(c.text));
  }
}

// "@import url(t.css)" is both an import and a url() reference, so handling it twice would give
// "../a/../a/t.css" or similar; it must gain the prefix once. The import of "#x" does not move and
// therefore keeps its quoted form.
TEST_F(LinkRewriteTest, StyleSheetsMoveTheirImportsOnce) {
  CString sheet;
  ASSERT_TRUE(RewriteStyleSheetText(
      context_, u"@import \"s.css\";\n@import url(t.css);\n@import \"#x\";\nbody { background: url(b.gif) }", sheet));
  EXPECT_EQ(
      sheet,
      u"@import url(../a/s.css);\n@import url(../a/t.css);\n@import \"#x\";\nbody { background: url(../a/b.gif) }");
  // Only the answer is checked here; the output variable is reused from the call above.
  EXPECT_FALSE(RewriteStyleSheetText(context_, u"p { color: red }", sheet));
}

// The keyword must stand as a whole word, so "myinclude" is passed over. A variable instead of a
// quoted path, a path starting with "/" and a string that never closes are left alone too.
TEST_F(LinkRewriteTest, ServerLanguageIncludesMoveTheirQuotedPaths) {
  struct Case {
    const char16_t* text;
    const char16_t* expected;  // null: unchanged
  } const cases[] = {
      {u"?php include 'a.php'; require_once(\"b.php\"); ?",
       u"?php include '../a/a.php'; require_once(\"../a/b.php\"); ?"},
      {u"%@ include file=\"c.jsp\" %", u"%@ include file=\"../a/c.jsp\" %"},
      {u"?php include $path; myinclude('x.php'); include '/abs.php'; ?", nullptr},
      {u"?php include 'd.php", nullptr},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(index++);
    CString text;
    EXPECT_EQ(RewriteServerIncludes(context_, c.text, text), c.expected != nullptr);
    EXPECT_EQ(text, c.expected ? CString(c.expected) : CString(c.text));
  }
}

// The document is declared last, so it is destroyed first, while the services and the scratch
// folder it was loaded from still exist.
class FixAllLinksTest : public LinkRewriteTest {
 protected:
  DocumentTestServices services_;
  ScratchFolder files_{"fix_links"};
  CorvelDoc doc_;
};

// One page holds many kinds of link carrier, so a single pass has to reach attributes, the address
// inside a refresh value, style text, comments and server code. Four things must stay: the "#top"
// fragment, the javascript call's argument, the value of the param named "other", and the virtual
// include.
TEST_F(FixAllLinksTest, RewritesThePagesLinksAsOneUndoableStep) {
  const std::string page =
      "<html><head><meta http-equiv=\"refresh\" content=\"5; url=next.htm\">"
      "<style>@import \"s.css\";</style></head><body>"
      "<img src=\"i.gif\" lowsrc=\"lo.gif\" usemap=\"m.htm#map\"><a href=\"#top\">t</a>"
      "<a href=\"javascript:go('x.htm')\">j</a><param name=\"movie\" value=\"m.swf\">"
      "<param name=\"other\" value=\"o.txt\"><p style=\"background: url(p.gif)\">s</p>"
      "<!--#include virtual=\"v.inc\" --><!--#include file=\"f.inc\" --><?php include 'p.php'; ?>"
      "<bqscript>include \"q.inc\";</bqscript></body></html>";
  ASSERT_TRUE(doc_.OnOpenDocument(files_.Write("page.html", page)));
  // The baseline is the loaded document's own source, not the page string, so the comparison after
  // undo is not disturbed by anything loading changes.
  const std::string before = SourceOf(doc_);
  ASSERT_TRUE(LinkFinder::FixAllLinks(&doc_, context_));
  EXPECT_EQ(SourceOf(doc_),
            "<html><head><meta http-equiv=\"refresh\" content=\"5; url=../a/next.htm\">"
            "<style>@import url(../a/s.css);</style></head><body>"
            "<img src=\"../a/i.gif\" lowsrc=\"../a/lo.gif\" usemap=\"../a/m.htm#map\"><a href=\"#top\">t</a>"
            "<a href=\"javascript:go('x.htm')\">j</a><param name=\"movie\" value=\"../a/m.swf\">"
            "<param name=\"other\" value=\"o.txt\"><p style=\"background: url(../a/p.gif)\">s</p>"
            "<!--#include virtual=\"v.inc\" --><!--#include file=\"../a/f.inc\" -->"
            "<?php include '../a/p.php'; ?><bqscript>include \"../a/q.inc\";</bqscript></body></html>");
  ASSERT_TRUE(doc_.CanUndo(0));
  RunRange all;
  doc_.GetSelection(&all);
  // One step must bring everything back; if each link were an edit of its own, this would restore
  // only the last one.
  ASSERT_EQ(doc_.Undo(all, 1), S_OK);
  EXPECT_EQ(SourceOf(doc_), before);
  EXPECT_FALSE(LinkFinder::FixAllLinks(nullptr, context_));
}

// The include statements sit inside the lock's orig attribute, so they have to be rewritten within
// that value. The "100%25" beside them guards the value's escaping: one decoding too many would
// leave "100%", one encoding too many "100%2525".
TEST_F(FixAllLinksTest, ALockedIncludeMovesItsFileInTheMarkupItKeeps) {
  const std::string page =
      "<html><body><qv:beginlock type=\"ssi\" translatorclass=\"QV_SSI\""
      " orig='<!--#include file=\"f.inc\" --><!-- 100%25 -->'>x<qv:endlock>"
      "<qv:beginlock type=\"php\" translatorclass=\"QV_PHP\" orig='<?php include \"g.inc\"; ?>'>y<qv:endlock>"
      "</body></html>";
  ASSERT_TRUE(doc_.OnOpenDocument(files_.Write("locked.html", page)));
  ASSERT_TRUE(LinkFinder::FixAllLinks(&doc_, context_));
  const std::string after = SourceOf(doc_);
  EXPECT_NE(after.find("!--#include file=\"../a/f.inc\" -->"), std::string::npos) << after;
  EXPECT_NE(after.find("!-- 100%25 -->"), std::string::npos) << after;
  EXPECT_NE(after.find("include \"../a/g.inc\""), std::string::npos) << after;
}

// The include here stands among the leftover text of an empty element's tag, not in an attribute
// value or a child run.
TEST_F(FixAllLinksTest, AnEmptyServerScriptElementMovesTheIncludesOfItsTrailer) {
  const std::string page = "<html><body><bqset x=\"1\" \"y\" include \"r.inc\" /><p>t</p></body></html>";
  ASSERT_TRUE(doc_.OnOpenDocument(files_.Write("trailer.html", page)));
  const std::string before = SourceOf(doc_);
  // Confirms that loading kept the trailer, since otherwise the later search would fail for a
  // reason unrelated to links.
  ASSERT_NE(before.find("include \"r.inc\""), std::string::npos) << before;
  ASSERT_TRUE(LinkFinder::FixAllLinks(&doc_, context_));
  const std::string after = SourceOf(doc_);
  EXPECT_NE(after.find("include \"../a/r.inc\""), std::string::npos) << after;
  RunRange all;
  doc_.GetSelection(&all);
  ASSERT_EQ(doc_.Undo(all, 1), S_OK);
  EXPECT_EQ(SourceOf(doc_), before);
}

// A name attribute is no address here, even when its value looks like a file: it stays both beside
// a src that moves and on its own.
TEST_F(FixAllLinksTest, OtherTagsMoveTheAddressesTheLinkScannerFindsInThem) {
  const std::string page =
      "<html><body><qv:editable src=\"e.htm\" name=\"x.htm\">t</qv:editable>"
      "<qv:editable name=\"n.htm\">u</qv:editable></body></html>";
  ASSERT_TRUE(doc_.OnOpenDocument(files_.Write("other.html", page)));
  ASSERT_TRUE(LinkFinder::FixAllLinks(&doc_, context_));
  const std::string after = SourceOf(doc_);
  EXPECT_NE(after.find("src=\"../a/e.htm\" name=\"x.htm\""), std::string::npos) << after;
  EXPECT_NE(after.find("name=\"n.htm\""), std::string::npos) << after;
}

// What the subsystems above the document were asked during a pass.
struct FixServiceCalls {
  std::vector<int> regenerated;  // tags
  int behaviourPasses = 0;
  int styleReapplies = 0;
  std::vector<int> libraryItems;  // tags
};
// The hooks capture nothing, so they find the running fixture's record through this pointer. It is
// null outside the lifetime of a LinkFixServicesTest.
FixServiceCalls* fixServiceCalls = nullptr;

class LinkFixServicesTest : public FixAllLinksTest {
 protected:
  LinkFixServicesTest() {
    fixServiceCalls = &calls_;
    LinkFixServices& services = GetLinkFixServices();
    services.regenerateActiveContent = [](CorvelDoc*, ::Run* run) { fixServiceCalls->regenerated.push_back(run->tag); };
    services.rewriteBehaviourArguments = [](CorvelDoc*, ::Run*, ::Run*, const LinkRewriteContext&) {
      ++fixServiceCalls->behaviourPasses;
      return false;
    };
    services.reapplyDocumentStyles = [](CorvelDoc*) { ++fixServiceCalls->styleReapplies; };
    services.updateLibraryItem = [](CorvelDoc*, ::Run* item) { fixServiceCalls->libraryItems.push_back(item->tag); };
  }
  ~LinkFixServicesTest() override {
    // The hooks go before the pointer is cleared, as each of them writes through it without a
    // check. Resetting the whole table also gives later tests a state with no owner.
    GetLinkFixServices() = LinkFixServices();
    fixServiceCalls = nullptr;
  }
  FixServiceCalls calls_;
};

// The first pass must report both active elements once each, in document order, and run the
// behaviour and style steps once for the whole page, not per link.
TEST_F(LinkFixServicesTest, ActiveContentBehavioursStylesAndLibraryItemsFollowThePass) {
  const std::string page =
      "<html><body><object data=\"o.swf\"></object><embed src=\"e.swf\">"
      "<p style=\"background: url(p.gif)\">s</p></body></html>";
  ASSERT_TRUE(doc_.OnOpenDocument(files_.Write("active.html", page)));
  ASSERT_TRUE(LinkFinder::FixAllLinks(&doc_, context_));
  EXPECT_EQ(calls_.regenerated, (std::vector<int>{TAG_OBJECT, TAG_EMBED}));
  EXPECT_EQ(calls_.behaviourPasses, 1);
  EXPECT_EQ(calls_.styleReapplies, 1);
  EXPECT_TRUE(calls_.libraryItems.empty());

  // Nothing moved: no styles to apply again.
  calls_ = FixServiceCalls();
  // Using the new folder as the old one too makes every link resolve to where it already points,
  // so the pass changes nothing and returns false. The assignment inside the call also resets
  // rootRelative and relativeMode to their defaults.
  EXPECT_FALSE(
      LinkFinder::FixAllLinks(&doc_, context_ = LinkRewriteContext{context_.newDocument, context_.newDocument,
                                                                   context_.oldSiteRoot, context_.newSiteRoot}));
  EXPECT_EQ(calls_.styleReapplies, 0);
  // The behaviour arguments are looked through even when no link moved, unlike the styles, which
  // are applied again only after a change.
  EXPECT_EQ(calls_.behaviourPasses, 1);
}

// The same page is opened under two names, and only the path containing "TMP" counts as temporary.
// Both have their links moved; the count goes from 0 to 1 because only the second has its styles
// applied again.
TEST_F(LinkFixServicesTest, TheApplicationsTemporaryCopiesAreNotStyledAgain) {
  GetDocumentSaveServices().isTemporaryFile = [](const CString& path) { return path.Find(u"TMP") >= 0; };
  const std::string page = "<html><body><p style=\"background: url(p.gif)\">s</p></body></html>";
  ASSERT_TRUE(doc_.OnOpenDocument(files_.Write("TMP1.html", page)));
  EXPECT_TRUE(LinkFinder::FixAllLinks(&doc_, context_)) << "its links still move";
  EXPECT_EQ(calls_.styleReapplies, 0);
  CorvelDoc saved;
  ASSERT_TRUE(saved.OnOpenDocument(files_.Write("saved.html", page)));
  EXPECT_TRUE(LinkFinder::FixAllLinks(&saved, context_));
  EXPECT_EQ(calls_.styleReapplies, 1);
  GetDocumentSaveServices().isTemporaryFile = nullptr;
}

// Built on FixAllLinksTest, so no hook for reapplying styles is installed and the document's own
// lookup table has to be brought up to date instead.
TEST_F(FixAllLinksTest, WithoutAnOwnerTheDocumentsStylesAreRebuiltUnlessItIsATemporaryCopy) {
  const std::string page = "<html><body><p style=\"background: url(p.gif)\">s</p></body></html>";
  GetDocumentSaveServices().isTemporaryFile = [](const CString& path) { return path.Find(u"TMP") >= 0; };
  for (const char* name : {"styled.html", "TMP2.html"}) {
    SCOPED_TRACE(name);
    CorvelDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(files_.Write(name, page)));
    // Marked pending beforehand so that a rebuild shows: the flag must be cleared for styled.html
    // and still be set for TMP2.html.
    doc.GetStyleLookupTable().SetRebuildPending();
    ASSERT_TRUE(LinkFinder::FixAllLinks(&doc, context_));
    EXPECT_EQ(doc.GetStyleLookupTable().IsRebuildPending(), std::string(name) == "TMP2.html");
  }
  GetDocumentSaveServices().isTemporaryFile = nullptr;
}

::Run* FirstRunTagged(::Run* run, int tag) {
  // Searches depth first in document order: the run itself, then its children, then its next
  // sibling. A null start, as from a run without children, skips the loop and gives null.
  for (; run; run = run->NextRaw()) {
    if (run->IsTagged() && run->tag == tag) return run;
    if (::Run* inside = FirstRunTagged(run->FirstChildRaw(), tag)) return inside;
  }
  return nullptr;
}

// The pass is limited to the image alone, yet the library item around it must be found and
// updated, exactly once.
TEST_F(LinkFixServicesTest, AChangeInsideALibraryItemUpdatesItsInstance) {
  const std::string page =
      "<html><body><!-- #BeginLibraryItem \"/Library/x.lbi\" --><p><img src=\"x.gif\"></p>"
      "<!-- #EndLibraryItem --></body></html>";
  ASSERT_TRUE(doc_.OnOpenDocument(files_.Write("item.html", page)));
  ::Run* image = FirstRunTagged(doc_.GetRootRun(), TAG_IMG);
  ASSERT_NE(image, nullptr);
  ASSERT_TRUE(LinkFinder::FixLinks(&doc_, image, image, context_));
  ASSERT_EQ(calls_.libraryItems.size(), 1u);
}

}  // namespace
