/*
 * Runs the page-level behavior functions against real opened documents and checks both the run
 * tree and the written source. Each test opens a small page, changes it through the functions
 * under test, and reads the result back with GetBehaviorCall or by searching the source text. The
 * later tests combine call removal with the function clean-up, in the order the clean-up needs:
 * the handler goes first, then what it used.
 */
#include "extensions-ui/behaviors/behavior_page_markup.h"

#include "extensions-ui/behaviors/behavior_action_text.h"
#include "extensions-ui/behaviors/behavior_page_functions.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "script/documents/document_scripts.h"
#include "script/documents/page_test_fixture.h"

namespace {

using script_test::OpenedPage;

// Holds looks at the page's source, so it sees markup in the HEAD and in comments as well as in
// elements. First walks the tree anew at each call and can be used again after an edit has
// replaced runs.
class BehaviorPageMarkupTest : public ::testing::Test {
 protected:
  CorvelDoc* Open(const std::string& markup) { return page_.Open(markup); }
  // The first element of the tag in document order.
  ::Run* First(int tag) {
    ::Run* root = page_.Doc()->GetRootRun();
    for (::Run* run = root->GetFirstChild(); run; run = NextInDocument(run, root))
      if (run->IsTagged() && run->tag == tag) return run;
    return nullptr;
  }
  bool Holds(const std::string& part) { return page_.Source().find(part) != std::string::npos; }

  OpenedPage page_{"behavior_page_markup"};
};

// The first image has a link and a handler ending in the return statement; the second has neither,
// which the wrapping test needs.
constexpr char kLinkedImagePage[] =
    "<html><head><title>t</title></head><body>"
    "<p><a href=\"a.htm\"><img src=\"a.gif\" onClick=\"QV_a(1);return document.QV_returnValue\"></a></p>"
    "<p id=\"plain\"><img src=\"b.gif\"></p></body></html>";

TEST_F(BehaviorPageMarkupTest, CallsAreAddedReadAndRemovedByPosition) {
  CorvelDoc* doc = Open(kLinkedImagePage);
  ::Run* image = First(TAG_IMG);
  // The call is appended behind the return statement at 2 and then moved to 0, which shifts the
  // other two back.
  ASSERT_TRUE(AddBehaviorCall(doc, image, u"onClick", u"QV_first()", 0));
  EXPECT_EQ(GetBehaviorCall(image, u"onClick", -1), u"QV_first();QV_a(1);return document.QV_returnValue");
  // The lower-case name reaches the same attribute as onClick.
  EXPECT_EQ(GetBehaviorCall(image, u"onclick", 1), u"QV_a(1)");
  // A position past the last statement reads as empty.
  EXPECT_EQ(GetBehaviorCall(image, u"onClick", 7), u"");
  // The image had no such attribute, so this creates it and gives the next removal two attributes
  // to work on.
  ASSERT_TRUE(AddBehaviorCall(doc, image, u"onMouseOver", u"QV_over()", -1));
  // Position 0 on every event attribute.
  ASSERT_TRUE(RemoveBehaviorCalls(doc, image, CString(), 0));
  EXPECT_EQ(GetBehaviorCall(image, u"onClick", -1), u"QV_a(1);return document.QV_returnValue");
  EXPECT_EQ(GetBehaviorCall(image, u"onMouseOver", -1), u"");
  // onMouseOver has no statement left: the whole call refuses, nothing changes.
  EXPECT_FALSE(RemoveBehaviorCalls(doc, image, CString(), 0));
  EXPECT_EQ(GetBehaviorCall(image, u"onClick", -1), u"QV_a(1);return document.QV_returnValue");
  // "src" is not an event name, so it is refused although the attribute exists.
  EXPECT_FALSE(RemoveBehaviorCalls(doc, image, u"src", -1));
  // The two refused removals opened no edit, so one undo reaches the successful one and brings
  // back both attributes. The image is looked up again afterwards instead of using the old
  // pointer.
  ASSERT_EQ(page_.UndoOnce(), S_OK);  // the removal of position 0
  EXPECT_EQ(GetBehaviorCall(First(TAG_IMG), u"onMouseOver", -1), u"QV_over()");
}

TEST_F(BehaviorPageMarkupTest, HandlerTextJoinsEveryEventAttribute) {
  Open(kLinkedImagePage);
  EXPECT_EQ(CollectHandlerText(First(TAG_IMG)), u";QV_a(1);return document.QV_returnValue");
  // The paragraph has no event attributes, so not even a separator is written.
  EXPECT_EQ(CollectHandlerText(First(TAG_P)), u"");
}

TEST_F(BehaviorPageMarkupTest, ObjectsBlocksGetUniqueNamesAndGoAgain) {
  CorvelDoc* doc = Open(kLinkedImagePage);
  EXPECT_EQ(MakePageBehaviorName(doc, u"QV_menu"), u"QV_menu1");
  ASSERT_TRUE(WriteBehaviorObjectsBlock(doc, u"QV_menu1", u"<div id=\"m1\">one</div>"));
  EXPECT_EQ(MakePageBehaviorName(doc, u"QV_menu"), u"QV_menu2");
  ASSERT_TRUE(WriteBehaviorObjectsBlock(doc, u"QV_menu2", u"<div id=\"m2\">two</div>"));
  // The name already has a block, so its content is replaced and no second block appears.
  ASSERT_TRUE(WriteBehaviorObjectsBlock(doc, u"QV_menu1", u"<div id=\"m1\">changed</div>"));
  EXPECT_TRUE(Holds("changed"));
  EXPECT_FALSE(Holds(">one<"));
  ASSERT_TRUE(RemoveBehaviorObjectsBlock(doc, u"QV_menu1"));
  EXPECT_FALSE(Holds("QV_menu1"));
  EXPECT_TRUE(Holds("#BeginBehavior QV_menu2"));
  // Only block 2 is left, so number 1 is free again.
  EXPECT_EQ(MakePageBehaviorName(doc, u"QV_menu"), u"QV_menu1");
  EXPECT_FALSE(RemoveBehaviorObjectsBlock(doc, u"QV_menu1"));
}

TEST_F(BehaviorPageMarkupTest, AnImageWithoutLinkIsWrappedForLinkEventsAndUnwrappedAgain) {
  CorvelDoc* doc = Open(kLinkedImagePage);
  // The first image stands in a real link, so no second one is put around it.
  EXPECT_EQ(WrapImageInLink(doc, First(TAG_IMG)), nullptr);  // already in a link
  ::Run* bare = nullptr;
  // The search goes on from the first image in document order and stops at the first one without a
  // link.
  for (::Run* run = First(TAG_IMG); run && !bare; run = NextInDocument(run, doc->GetRootRun()))
    if (run->IsTagged() && run->tag == TAG_IMG && !EnclosingLink(run)) bare = run;
  ASSERT_NE(bare, nullptr);
  ::Run* link = WrapImageInLink(doc, bare);
  ASSERT_NE(link, nullptr);
  EXPECT_TRUE(Holds("href=\"javascript:;\"")) << page_.Source();
  // Either case of the attribute name is accepted in the source.
  EXPECT_TRUE(Holds("b.gif\" border=\"0\"") || Holds("b.gif\" BORDER=\"0\"")) << page_.Source();
  ASSERT_TRUE(UnwrapImageLink(doc, bare));
  EXPECT_FALSE(Holds("javascript:;"));
  EXPECT_FALSE(Holds("border")) << page_.Source();
  // This link's HREF is a real page, not the text that wrapping writes, so it is kept.
  EXPECT_FALSE(UnwrapImageLink(doc, First(TAG_IMG)));  // a real link stays
}

TEST_F(BehaviorPageMarkupTest, XhtmlStrictImagesGetNoBorder) {
  CorvelDoc* doc = Open(
      "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
      "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\n"
      "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>t</title></head>"
      "<body><p><img src=\"b.gif\" alt=\"\" /></p></body></html>");
  // The link is made as on other pages; only the border is left out.
  ASSERT_NE(WrapImageInLink(doc, First(TAG_IMG)), nullptr);
  EXPECT_TRUE(Holds("javascript:;"));
  EXPECT_FALSE(Holds("border")) << page_.Source();
}

// Two paragraphs share one objects block and one function, and that function needs a helper. The
// script block holds nothing else, so it can disappear completely.
constexpr char kTwoCallersPage[] =
    "<html><head><title>t</title><script language=\"JavaScript\" type=\"text/JavaScript\">\n<!--\n"
    "function QV_find(n) { return document.getElementById(n); }\n\n"
    "function QV_show(n) { QV_find(n).style.visibility = 'visible'; }\n//-->\n</script></head><body>"
    "<!-- #BeginBehavior QV_show1 -->\n<div id=\"m\">menu</div>\n<!-- #EndBehavior QV_show1 -->\n"
    "<p onClick=\"QV_show(QV_show1)\">one</p><p onClick=\"QV_show(QV_show1)\">two</p></body></html>";

// The helper is listed before the function that calls it. The clean-up goes through the names from
// the end, so QV_show goes first and QV_find is then unused.
BehaviorFunctions ShowFunctions() {
  BehaviorFunctions functions;
  CollectDefinedFunctions(
      u"function QV_find(n) { return document.getElementById(n); }\n"
      u"function QV_show(n) { QV_find(n).style.visibility = 'visible'; }",
      functions);
  return functions;
}

TEST_F(BehaviorPageMarkupTest, TheLastCallerTakesItsFunctionsObjectsAndEmptyBlockAlong) {
  CorvelDoc* doc = Open(kTwoCallersPage);
  const BehaviorFunctions functions = ShowFunctions();
  // Position -1 removes the whole attribute, so this paragraph no longer mentions the block name
  // or the function.
  ASSERT_TRUE(RemoveBehaviorCalls(doc, First(TAG_P), u"onClick", -1));
  RemoveUnneededBehaviorMarkup(doc, u"QV_show(QV_show1)", functions);
  // The second paragraph still calls it: everything stays.
  EXPECT_TRUE(Holds("function QV_show"));
  EXPECT_TRUE(Holds("#BeginBehavior QV_show1"));
  ::Run* second = First(TAG_P)->NextRaw();
  ASSERT_TRUE(second && second->tag == TAG_P);
  ASSERT_TRUE(RemoveBehaviorCalls(doc, second, u"onClick", -1));
  // The same call is passed again, but now no handler names QV_show1 or calls QV_show. The block
  // goes first, then both functions.
  RemoveUnneededBehaviorMarkup(doc, u"QV_show(QV_show1)", functions);
  EXPECT_FALSE(Holds("QV_show1")) << page_.Source();
  EXPECT_FALSE(Holds("QV_find")) << page_.Source();
  // With both functions gone the script element is empty and is removed too.
  EXPECT_FALSE(Holds("<script")) << page_.Source();
}

TEST_F(BehaviorPageMarkupTest, FunctionsOtherScriptsUseStay) {
  CorvelDoc* doc = Open(
      "<html><head><title>t</title><script language=\"JavaScript\">\n<!--\n"
      "function QV_find(n) { return n; }\n\nfunction QV_show(n) { QV_find(n); }\n//-->\n</script>"
      "<script>var start = QV_find('x');</script></head><body><p>x</p></body></html>");
  // No handler calls QV_show and no other script mentions it, so it goes. QV_find loses that
  // caller but is still used by the second script element.
  RemoveUnneededBehaviorMarkup(doc, u"QV_show('m')", ShowFunctions());
  EXPECT_FALSE(Holds("function QV_show")) << page_.Source();
  EXPECT_TRUE(Holds("function QV_find")) << page_.Source();
}

TEST_F(BehaviorPageMarkupTest, MissingFunctionsAreAddedOnce) {
  CorvelDoc* doc = Open("<html><head><title>t</title></head><body><p>x</p></body></html>");
  ASSERT_EQ(InsertMissingBehaviorFunctions(doc, ShowFunctions()), 1);
  // Both names are now defined in the page, so nothing is written, and the answer is still 1.
  ASSERT_EQ(InsertMissingBehaviorFunctions(doc, ShowFunctions()), 1);
  const std::string source = page_.Source();
  // The first and the last hit are at the same place when the text occurs no more than once.
  EXPECT_EQ(source.find("function QV_show"), source.rfind("function QV_show")) << source;
  EXPECT_NE(source.find("<script language=\"JavaScript\" type=\"text/JavaScript\">"), std::string::npos) << source;
}

}  // namespace
