// The Document rows that edit through the editing view's request and read
// the selection's links and style, on real pages and a real picture.
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/base/strings/utf.h"
#include "platform/base/system/global_memory.h"
#include "platform/win/clipboard/clipboard.h"
#include "script/api/editing/editing_natives.h"
#include "script/api/view_test_fixture.h"

namespace {

using api_test::Utf8;
using api_test::ViewNativesTest;

// Carries data both ways for the stubbed chooser: chosen, address and target are what it answers,
// title is what the caller passed to it.
struct ChosenWebItem {
  bool chosen = false;
  CString address, target, title;
};
// The stub lambdas capture nothing, so they reach the state of the running test through these two
// globals.
ChosenWebItem* g_webItem = nullptr;
int g_linkDialogs = 0;

class SelectionEditNativesTest : public ViewNativesTest {
 protected:
  // The dialogs are replaced by stubs, so no test waits for a user. The counter is reset here
  // because it outlives the single test.
  void SetUp() override {
    ViewNativesTest::SetUp();
    g_webItem = &webItem_;
    g_linkDialogs = 0;
    EditingNeighbours& editing = GetEditingNeighbours();
    editing.chooseWebItem = [](CWnd*, const CString& title, CString& address, CString& target) {
      g_webItem->title = title;
      // Address and target are filled in even when chosen is false, so a caller that ignored the
      // return value would be caught.
      address = g_webItem->address;
      target = g_webItem->target;
      return g_webItem->chosen;
    };
    editing.insertLinkDialog = [](CorvelDoc*) { ++g_linkDialogs; };
  }
  void TearDown() override {
    // The hooks are cleared before g_webItem becomes null, so no stub remains that would follow
    // the null pointer.
    GetEditingNeighbours() = EditingNeighbours{};
    g_webItem = nullptr;
    ViewNativesTest::TearDown();
  }

  // Every edit the script made undoes in one step to the page it was.
  void ExpectOneUndoBackTo(CorvelDoc* page, const std::string& before, const char* name) {
    ASSERT_TRUE(page->CanUndo(0)) << name;
    // Just one step is undone. An edit recorded as two steps would leave the source different from
    // before, and the comparison would fail.
    ASSERT_EQ(page->Undo(RunRange(), 1), S_OK) << name;
    EXPECT_EQ(Source(page), before) << name << ": one undoable edit";
  }

  ChosenWebItem webItem_;
};

TEST_F(SelectionEditNativesTest, AnEmptyImageWidthGivesBackTheNaturalSize) {
  std::filesystem::create_directories(scratch_ / "site/images");
  // The picture is copied before the page is opened so that its relative address, images/logo.gif,
  // leads to a real file that can be measured.
  std::filesystem::copy_file(pl::SourceDir() + "/samples/site/images/logo.gif", scratch_ / "site/images/logo.gif");
  CorvelDoc* page = OpenPage(
      "logo.htm", "<html><body><p>a<img src=\"images/logo.gif\" width=\"10\" height=\"7\">b</p></body></html>");
  const std::string before = Source(page);
  Select(page, "<img", ">", true);
  Evaluate(page, u"document.setAttributeWithErrorChecking('width', '')");
  // The page starts with 10 by 7, so finding 160 and 48 shows that both sizes were replaced
  // although the script named only the width.
  EXPECT_NE(Source(page).find("width=\"160\" height=\"48\""), std::string::npos) << Source(page);
  ExpectOneUndoBackTo(page, before, "natural size");

  Select(page, "<img", ">", true);
  // The name is given in capitals on purpose: it must still be found, and is written in lower
  // case.
  Evaluate(page, u"document.setAttributeWithErrorChecking('ALT', 'Logo')");
  EXPECT_NE(Source(page).find("alt=\"Logo\""), std::string::npos) << Source(page);
  ExpectOneUndoBackTo(page, before, "alt");

  // Without an editing view the attribute cannot be set, and the script
  // hears which one.
  shown_.absent = true;
  const std::string error = Evaluate(page, u"document.setAttributeWithErrorChecking('alt', 'x')", false);
  // The script asked for alt but the message says ALT, since the name is looked up again from the
  // attribute's id.
  EXPECT_NE(error.find("ALT attribute"), std::string::npos) << error;
  EXPECT_EQ(Source(page), before);
}

TEST_F(SelectionEditNativesTest, DeletionAndTagChangesAreOneStepEach) {
  const struct {
    const char* name;
    const char* from;
    const char* to;
    // True takes the end text into the selection, false stops before it. Hence "two" to " three"
    // with false selects just the word and leaves both spaces standing.
    bool toEnd;
    const char16_t* script;
    const char* expected;  // a piece of the source after the edit
  } cases[] = {
      {"a range deleted", "two", " three", false, u"document.deleteSelection()", "<p>one  three</p>"},
      {"an element deleted whole", "<b>", "</b>", true, u"document.deleteSelection()", "<h2>four </h2>"},
      {"a paragraph made a heading", "<p>", "</p>", true, u"document.setTag('h3')", "<h3>one two three</h3>"},
  };
  const std::string markup = "<html><body><p>one two three</p><h2>four <b>bold</b></h2></body></html>";
  for (const auto& c : cases) {
    // Each case opens the page afresh, so the undo history holds only that case's edit.
    CorvelDoc* page = OpenPage("edit.htm", markup);
    const std::string before = Source(page);
    Select(page, c.from, c.to, c.toEnd);
    Evaluate(page, c.script);
    EXPECT_NE(Source(page).find(c.expected), std::string::npos) << c.name << ": " << Source(page);
    ExpectOneUndoBackTo(page, before, c.name);
    Close(page);
  }

  // What cannot change changes nothing: a caret deletes nothing and
  // selects no element to retag, a tag without content would drop the
  // paragraph's text, an empty name names no tag.
  CorvelDoc* page = OpenPage("keep.htm", markup);
  const std::string before = Source(page);
  // The same text for start and end, without toEnd, gives a caret in front of the word.
  Select(page, "two", "two");
  Evaluate(page, u"document.deleteSelection(); document.setTag('h3')");
  Select(page, "<p>", "</p>", true);
  Evaluate(page, u"document.setTag('br'); document.setTag('')");
  EXPECT_EQ(Source(page), before);
  // The unchanged source alone would not rule out an edit that was recorded but had no effect.
  EXPECT_FALSE(page->CanUndo(0));
  shown_.absent = true;
  // Without a view deleteSelection fails, unlike the caret above, so this script is run as one
  // that may end in an error.
  Evaluate(page, u"document.deleteSelection()", false);
}

TEST_F(SelectionEditNativesTest, TheStyleOfTheSelection) {
  CorvelDoc* page = OpenPage("style.htm",
                             "<html><head><style>p { color: red; text-align: center } em { color: blue }</style>"
                             "</head><body><p>plain <em>stressed</em></p></body></html>");
  // This selection lies in the paragraph outside the em, so it has one colour, red. The next one
  // reaches into the blue em, and values that differ are shown as "*".
  Select(page, "plain", "plain", true);
  EXPECT_EQ(Evaluate(page, u"var s = document.getCSSStyleProperties(); s.color + ',' + s.textAlign"), "red,center");
  Select(page, "plain", "stressed", true);
  EXPECT_EQ(Evaluate(page, u"document.getCSSStyleProperties(true).color"), "*");
}

TEST_F(SelectionEditNativesTest, LinksAreMadeChangedAndRemoved) {
  const std::string markup = "<html><body><p>go <a href=\"a.htm\">there</a> or here</p></body></html>";
  CorvelDoc* page = OpenPage("links.htm", markup);
  const std::string before = Source(page);
  // The closing tag is part of the search text because "here" alone would first be found inside
  // "there".
  Select(page, "here</p>", "</p>");
  EXPECT_EQ(Evaluate(page, u"String(document.isLinkSelected())"), "false");
  Evaluate(page, u"document.setLinkHref('b.htm', '_blank')");
  EXPECT_NE(Source(page).find("<a href=\"b.htm\" target=\"_blank\">here</a>"), std::string::npos) << Source(page);
  ExpectOneUndoBackTo(page, before, "link made");

  Select(page, "there", "there", true);
  EXPECT_EQ(Evaluate(page, u"String(document.isLinkSelected())"), "true");
  Evaluate(page, u"document.setLinkTarget('_top')");
  EXPECT_NE(Source(page).find("<a href=\"a.htm\" target=\"_top\">there</a>"), std::string::npos) << Source(page);
  ExpectOneUndoBackTo(page, before, "target set");

  Select(page, "there", "there", true);
  Evaluate(page, u"document.removeLink()");
  EXPECT_NE(Source(page).find("<p>go there or here</p>"), std::string::npos) << Source(page);
  ExpectOneUndoBackTo(page, before, "link removed");

  // An empty address asks the user through the link dialog; a target
  // outside a link is refused.
  Evaluate(page, u"document.setLinkHref('')");
  // The stub only counts, so the page must still equal its old source at the end of the test.
  EXPECT_EQ(g_linkDialogs, 1);
  Select(page, "here</p>", "</p>");
  Evaluate(page, u"document.setLinkTarget('_top')", false);
  // Outside a link removeLink is no error, in contrast to setLinkTarget just before it.
  Evaluate(page, u"document.removeLink()");
  EXPECT_EQ(Source(page), before);
}

// The application's paste of markup goes into the running page where its
// editing view has the selection.
TEST_F(SelectionEditNativesTest, TheClipboardsMarkupIsPastedIntoTheRunningPage) {
  CorvelDoc* page = OpenPage("paste.htm", "<html><body><p>one two</p></body></html>");
  const std::u16string text = u"pasted ";
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  // The clipboard needs a movable block, which GHND gives. The size counts the terminating zero
  // and two bytes a character: 7 characters and the zero make 16 bytes.
  HGLOBAL block = GlobalAlloc(GHND, (text.size() + 1) * 2);
  std::memcpy(GlobalLock(block), text.c_str(), (text.size() + 1) * 2);
  GlobalUnlock(block);
  // Once this succeeds the system owns the block, so the test must not free it.
  SetClipboardData(CF_UNICODETEXT, block);
  CloseClipboard();
  // A caret before "two": the pasted text brings its own trailing space, which gives "one pasted
  // two".
  Select(page, "two", "two");
  Evaluate(page, u"tl.clipPasteHTML()");
  EXPECT_NE(Source(page).find("<p>one pasted two</p>"), std::string::npos) << Source(page);
}

TEST_F(SelectionEditNativesTest, TheWebItemLinkIsQuotedOrEmpty) {
  CorvelDoc* page = OpenPage("item.htm", "<html><body><p>x</p></body></html>");
  // The address holds a space, and the link's href is expected to arrive wrapped in quotes.
  webItem_ = {true, u"http://conf.test/item 1", u"_self", CString()};
  EXPECT_EQ(Evaluate(page, u"var l = document.getAmbrelLink(); l.href + '|' + l.target"),
            "\"http://conf.test/item 1\"|_self");
  EXPECT_FALSE(webItem_.title.IsEmpty());
  // The address is still set in webItem_, so the empty link can come only from the chooser's
  // false.
  webItem_.chosen = false;
  EXPECT_EQ(Evaluate(page, u"var l = document.getAmbrelLink(); '[' + l.href + '|' + l.target + ']'"), "[|]");
}

}  // namespace
