/*
 * Checks which arguments of behavior calls reach the link callback and how replaced ones are
 * written back. RecordLink notes every offer in links_.offered and answers from links_.moves, a
 * table of old and new texts, so a test fills the table, relinks a text and compares both the
 * offers and the result. The first tests use event handlers, single calls and scripts;
 * TimelineImagesTest adds the scratch page that a script with timelines is run in.
 */
#include "script/documents/behavior_call_links.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/documents/behavior_test_fixture.h"

namespace script_test {
namespace {

// UTF-8 text makes a failed comparison readable in the test's output.
std::string RelinkedText(const CString& text) { return pl::ToUtf8(text.View()); }

class BehaviorCallLinksTest : public BehaviorTest {};

TEST_F(BehaviorCallLinksTest, EventHandlersOfferEveryDeclaredArgumentWithItsKindAndPlace) {
  const CString value = u"QV_swapImage('img1', '' ,'images/a.gif',1);unknown('images/a.gif')";
  // The new name holds an apostrophe, which must come back escaped inside the single quotes.
  links_.moves["images/a.gif"] = "../it's/a.gif";
  CString out;
  ASSERT_TRUE(RelinkEventHandlerText(u"ONMOUSEOVER", value, out, RecordLink, &links_));
  const int file = value.Find(u"images/a.gif");
  // QV_swapImage( takes 13 characters and the quote one more, so img1 starts at 14. The empty
  // argument is offered too, with length 0, at the place just behind its opening quote.
  EXPECT_EQ(links_.offered, (std::vector<OfferedLink>{{kBehaviorArgumentNS, 14, 4, "img1"},
                                                      {kBehaviorArgumentIE, 22, 0, ""},
                                                      {kBehaviorArgumentURL, file, 12, "images/a.gif"},
                                                      {kBehaviorArgumentOther, 40, 1, "1"}}))
      << "the uninstalled behavior is never offered";
  // Unchanged arguments keep the blanks around them, and the unknown call keeps its file name
  // although the table has a replacement for it.
  EXPECT_EQ(RelinkedText(out), "QV_swapImage('img1', '' ,'../it\\'s/a.gif',1);unknown('images/a.gif')");

  links_.offered.clear();
  EXPECT_FALSE(RelinkEventHandlerText(u"title", value, out, RecordLink, &links_));
  EXPECT_FALSE(RelinkEventHandlerText(u"o", value, out, RecordLink, &links_));
  EXPECT_TRUE(links_.offered.empty()) << "an attribute not beginning \"on\" is not read";
  // Emptied services leave no list of behaviors, so even a proper event name is refused.
  GetBehaviorListServices() = BehaviorListServices();
  EXPECT_FALSE(RelinkEventHandlerText(u"onclick", value, out, RecordLink, &links_)) << "no behaviors panel";
  EXPECT_TRUE(links_.offered.empty());
}

TEST_F(BehaviorCallLinksTest, ArgumentsKeepTheirQuotesAndAFailedDeclarationChangesNothing) {
  links_.moves = {{"page.html", "../page.html"}, {"win", "w2"}, {"x\"y.html", "z.html"}};
  CString out;
  ASSERT_TRUE(
      RelinkBehaviorCall(behaviors_, RecordLink, &links_, u"QV_openBrowserWindow(\"x\\\"y.html\", win)", out, -1));
  // The second argument had no quotes and gets none. The blank before it is gone, because the
  // replacement stands for the whole argument.
  EXPECT_EQ(RelinkedText(out), "QV_openBrowserWindow(\"z.html\",w2)");
  // The length 9 counts the backslash in the source, while the value is offered with its escape
  // already read. Both offsets are -1 because the call's own was.
  EXPECT_EQ(links_.offered, (std::vector<OfferedLink>{{kBehaviorArgumentNavigation, -1, 9, "x\"y.html"},
                                                      {kBehaviorArgumentDependent, -1, 3, "win"}}));
  links_.offered.clear();
  EXPECT_FALSE(
      RelinkBehaviorCall(behaviors_, RecordLink, &links_, u"QV_openBrowserWindow('page.html', 'fail')", out, 0));
  EXPECT_TRUE(links_.offered.empty()) << "identifyBehaviorArguments failed";
  EXPECT_FALSE(RelinkBehaviorCall(behaviors_, RecordLink, &links_, u"QV_swapImage('a.gif'", out, 0));
  // Refused although page.html has a replacement: with the semicolon the text is no longer just
  // one call.
  EXPECT_FALSE(RelinkBehaviorCall(behaviors_, RecordLink, &links_, u"QV_swapImage('page.html');", out, 0));
}

TEST_F(BehaviorCallLinksTest, ScriptsRelinkCallsButNotDeclarations) {
  const CString script =
      u"function QV_swapImage(a, b, c, d) { return QV_swapImage2(c); }\n"
      u"var s = 'QV_swapImage(\\'a\\', 0, \\'q.gif\\', 1)';\n"
      u"xQV_swapImage('i', 0, 'images/a.gif', 1); QV_swapImage('j', 0, 'images/b.gif', 1);";
  links_.moves = {{"images/a.gif", "../images/a.gif"}, {"images/b.gif", "../images/b.gif"}};
  CString out;
  ASSERT_TRUE(RelinkScriptLinks(script, out, RecordLink, &links_));
  // With four offers for each call, index 2 is the file argument of the first call and index 6,
  // that is 4 + 2, that of the second.
  ASSERT_EQ(links_.offered.size(), 8U) << "two calls of four arguments; the text and the declaration are passed";
  EXPECT_EQ(links_.offered[2], (OfferedLink{kBehaviorArgumentURL, script.Find(u"images/a.gif"), 12, "images/a.gif"}));
  EXPECT_EQ(links_.offered[6].offset, -1) << "positions after a change are unknown";
  // A replaced argument is written as its quoted value alone.
  CString expected = script;
  // Hence the blank that stood before each replaced argument is missing from the expected text.
  expected.Replace(u" 'images/", u"'../images/");
  EXPECT_EQ(RelinkedText(out), RelinkedText(expected));
}

// Adds a hook that makes the scratch page for running a timeline function and records each such
// page in host.events. The hook captures nothing and finds the test through g_timelines, so that
// is set before the hook and cleared before the base fixture is taken down.
class TimelineImagesTest : public BehaviorTest {
 protected:
  void SetUp() override {
    BehaviorTest::SetUp();
    g_timelines = this;
    // Dropped so that a test sees only the events of its own relinking.
    host.events.clear();
    GetScriptHostServices().newPageDocument = [] {
      TestDocument* scratch = g_timelines->NewDocument(u"C:\\temp\\scratch.htm");
      g_timelines->host.events.push_back("scratch page");
      // The page document's own object, which the timelines keep their
      // entries on.
      g_timelines->EvaluateToText(scratch, u"var document = {};");
      return scratch->Doc();
    };
  }
  void TearDown() override {
    g_timelines = nullptr;
    BehaviorTest::TearDown();
  }
  static inline TimelineImagesTest* g_timelines = nullptr;
};

TEST_F(TimelineImagesTest, ImageSourcesOfTimelinesAreRewrittenAfterTheirFunction) {
  const CString script =
      u"var before = 'images/a.gif';\n"
      u"function QV_initTimelines() {\n"
      u"  document.QV_Time = new Array(1);\n"
      u"  document.QV_Time[0] = new Array(2);\n"
      u"  document.QV_Time[0][0] = new Object();\n"
      u"  document.QV_Time[0][0].values = new Array(2);\n"
      u"  document.QV_Time[0][0].values[0] = new Array('images/a.gif', 'images/b.gif');\n"
      u"  document.QV_Time[0][0].values[0].prop = 'src';\n"
      u"  document.QV_Time[0][0].values[1] = new Array('10px');\n"
      u"  document.QV_Time[0][0].values[1].prop = 'left';\n"
      u"  document.QV_Time[0][1] = new Object();\n"
      u"}\n";
  links_.moves = {{"images/a.gif", "../images/a.gif"}, {"images/b.gif", "../images/b.gif"}};
  CString out;
  ASSERT_TRUE(RelinkScriptLinks(script, out, RecordLink, &links_));
  // Only the entry whose prop is 'src' is offered, not the 'left' one, and the object without
  // values does no harm. Offsets are -1 even though the script was passed with offset 0.
  EXPECT_EQ(links_.offered, (std::vector<OfferedLink>{{kBehaviorArgumentDependent, -1, 12, "images/a.gif"},
                                                      {kBehaviorArgumentDependent, -1, 12, "images/b.gif"}}));
  CString expected = script;
  expected.Replace(u"Array('images/a.gif', 'images/b.gif')", u"Array('../images/a.gif', '../images/b.gif')");
  EXPECT_EQ(RelinkedText(out), RelinkedText(expected)) << "the text before the function stays";
  // One page is enough for both images.
  EXPECT_EQ(host.events, (std::vector<std::string>{"scratch page"}));
}

TEST_F(TimelineImagesTest, AScriptWithoutTimelinesIsNotRun) {
  CString out;
  // The name lacks the final s, so the text search fails and the throwing body is never run.
  EXPECT_FALSE(RelinkScriptLinks(u"function QV_initTimeline() { throw 1; }", out, RecordLink, &links_));
  EXPECT_TRUE(host.events.empty()) << "no scratch page was made";
  // Here the name fits, so a page is made and the function runs; its exception ends the attempt
  // with nothing offered and no change.
  EXPECT_FALSE(RelinkScriptLinks(u"function QV_initTimelines() { throw 1; }", out, RecordLink, &links_));
  EXPECT_EQ(host.events.size(), 1U);
  EXPECT_TRUE(links_.offered.empty());
}

}  // namespace
}  // namespace script_test
