/*
 * Runs font edits on whole test pages and compares the resulting body markup and STYLE text as
 * exact strings. A test opens a page with a sheet, picks a range by the text it covers, and sets
 * or removes one property; the edit may change both the elements and the class rules, so both are
 * compared. Undo and redo are checked the same way, because one step has to carry page and sheet
 * together. The test of the two conversions calls them directly and therefore writes the sheet
 * back itself. Role settings are shared by the whole process and are set back to null after use.
 */
#include "engine/edit/styles/doc_font_styles.h"

#include "engine/edit/contexts/edit_test_page.h"
#include "engine/edit/markup/doc_character_markup.h"
#include "engine/edit/styles/font_style_writes.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"

namespace {

class DocFontStylesTest : public EditTestPage {
 protected:
  // The STYLE element is written without attributes because Sheet() looks for the literal tag.
  void OpenStyled(const std::string& sheet, const std::string& body) {
    OpenPage("<html><head><title>t</title><style>" + sheet + "</style></head><body>" + body + "</body></html>");
    KeepSourceLayout();
  }

  // The page's STYLE text, blanks collapsed.
  std::string Sheet() {
    // The text is taken from the written source, not from the sheet's rules, so a rule change that
    // was not written back to the page shows up as a difference.
    CString text;
    EXPECT_TRUE(doc_->WriteSource(text));
    std::string source = pl::ToUtf8(text.View());
    const size_t start = source.find("<style>");
    const size_t end = source.find("</style>");
    if (start == std::string::npos || end == std::string::npos) return "(none)";
    std::string sheet;
    // The 7 is the length of the opening tag. A run of blanks becomes one space and leading blanks
    // are dropped, so "\n  p { margin: 0 }\n" compares as "p { margin: 0 }".
    for (char c : source.substr(start + 7, end - start - 7)) {
      const bool blank = c == ' ' || c == '\n' || c == '\t' || c == '\r';
      if (blank && (sheet.empty() || sheet.back() == ' ')) continue;
      sheet += blank ? ' ' : c;
    }
    while (!sheet.empty() && sheet.back() == ' ') sheet.pop_back();
    return sheet;
  }

  HRESULT Style(const RunRange& range, int attrId, const char16_t* value) {
    return ApplyFontMarkup(*doc_, range, TAG_SPAN, attrId, CString(value), nullptr, false, true);
  }
};

// The first edit finds no class with color: red and makes style1; the second finds that rule by
// its declarations and takes its name, so the sheet stays as it was. The ranges cover the whole
// text of a span, so the span itself takes the class and no new one is put inside.
TEST_F(DocFontStylesTest, RedMakesOneAutoClassThatTheNextSpanReuses) {
  OpenStyled("p { margin: 0 }", "<p>a <span>one</span> b <span>two</span> c</p>");
  const std::string before = Body();
  const std::string sheetBefore = Sheet();
  ASSERT_EQ(Style(Between(u"one", 0, u"one", 3), ATTR_COLOR, u"red"), S_OK);
  EXPECT_EQ(Body(), "<p>a <span class=\"style1\">one</span> b <span>two</span> c</p>");
  EXPECT_EQ(Sheet(), "p { margin: 0 } .style1 { color: red }");

  ASSERT_EQ(Style(Between(u"two", 0, u"two", 3), ATTR_COLOR, u"red"), S_OK);
  EXPECT_EQ(Body(), "<p>a <span class=\"style1\">one</span> b <span class=\"style1\">two</span> c</p>");
  EXPECT_EQ(Sheet(), "p { margin: 0 } .style1 { color: red }");

  // Each font edit is one step: page and sheet come back together.
  Undo();
  // Two edits were made, so the second undo is the one that brings back the untouched page.
  Undo();
  EXPECT_EQ(Body(), before);
  EXPECT_EQ(Sheet(), sheetBefore);
  Redo();
  EXPECT_EQ(Body(), "<p>a <span class=\"style1\">one</span> b <span>two</span> c</p>");
  EXPECT_EQ(Sheet(), "p { margin: 0 } .style1 { color: red }");
  Undo();
  // The sheet read again after the undo has no class to reuse.
  ASSERT_EQ(Style(Between(u"two", 0, u"two", 3), ATTR_SIZE, u"12px"), S_OK);
  // The name style1 is free again here, so the font-size rule gets it although an undone rule once
  // had it.
  EXPECT_EQ(Body(), "<p>a <span>one</span> b <span class=\"style1\">two</span> c</p>");
  EXPECT_EQ(Sheet(), "p { margin: 0 } .style1 { font-size: 12px }");
}

TEST_F(DocFontStylesTest, PlainTextGetsASpanWithTheClass) {
  // Offsets count within the run that holds the text: in "x plain y", 2 to 7 covers "plain".
  OpenStyled("p { margin: 0 }", "<p>x plain y</p>");
  ASSERT_EQ(Style(Between(u"plain", 2, u"plain", 7), ATTR_COLOR, u"red"), S_OK);
  EXPECT_EQ(Body(), "<p>x <span class=\"style1\">plain</span> y</p>");
  EXPECT_EQ(Sheet(), "p { margin: 0 } .style1 { color: red }");
}

// A lone bold declaration goes into a class first, then the edit's clean-up turns that class into
// a tag and drops the unused rule. Which tag is written depends on the role setting.
TEST_F(DocFontStylesTest, BoldAloneEndsAsATag) {
  struct Case {
    bool strongAndEm;
    const char* expected;
  };
  for (const Case& c : {Case{true, "<p>x <strong>plain</strong> y</p>"}, Case{false, "<p>x <b>plain</b> y</p>"}}) {
    // The setting is a plain function pointer, so the lambda can't capture; a static variable is
    // the way to hand it the value of the current case.
    static bool strong = true;
    strong = c.strongAndEm;
    GetStyleRoleSettings().useStrongAndEm = [] { return strong; };
    OpenStyled("p { margin: 0 }", "<p>x plain y</p>");
    ASSERT_EQ(Style(Between(u"plain", 2, u"plain", 7), ATTR_BOLD, u"bold"), S_OK);
    EXPECT_EQ(Body(), c.expected);
    // The class the edit made on the way is gone with its last use.
    EXPECT_EQ(Sheet(), "p { margin: 0 }");
  }
  // Null restores the default, which later tests in the same process count on.
  GetStyleRoleSettings().useStrongAndEm = nullptr;
}

// Writing font-size into style1 would also resize "two". The edit joins style1's color: red with
// font-size: 12px instead, finds no rule with that pair, and gives the span a new class in place
// of the old one.
TEST_F(DocFontStylesTest, AClassSharedByTwoElementsIsNeverChanged) {
  OpenStyled(".style1 { color: red }",
             "<p>a <span class=\"style1\">one</span> b <span class=\"style1\">two</span> c</p>");
  ASSERT_EQ(Style(Between(u"one", 0, u"one", 3), ATTR_SIZE, u"12px"), S_OK);
  EXPECT_EQ(Body(), "<p>a <span class=\"style2\">one</span> b <span class=\"style1\">two</span> c</p>");
  EXPECT_EQ(Sheet(), ".style1 { color: red } .style2 { color: red; font-size: 12px }");
}

// Only one span uses style2, so its rule may be rewritten in place; the rewritten rule then equals
// style1, and the span changes over to that name.
TEST_F(DocFontStylesTest, AnAutoClassOnlyOneElementUsesChangesAndItsLastUseTakesItsRule) {
  OpenStyled(".style1 { color: red } .style2 { color: blue }",
             "<p>a <span class=\"style1\">one</span> b <span class=\"style2\">two</span> c</p>");
  // style2 becomes red like style1, so the span takes style1 and style2,
  // used nowhere now, goes at the end of the edit.
  ASSERT_EQ(Style(Between(u"two", 0, u"two", 3), ATTR_COLOR, u"red"), S_OK);
  EXPECT_EQ(Body(), "<p>a <span class=\"style1\">one</span> b <span class=\"style1\">two</span> c</p>");
  EXPECT_EQ(Sheet(), ".style1 { color: red }");
}

// Nothing is left of the class once its only declaration goes, so the span ends without attributes
// and is unwrapped. The rule leaves in the same step, which is why one undo restores both.
TEST_F(DocFontStylesTest, RemovingTheLastUseOfAnAutoClassTakesItsRule) {
  OpenStyled("p { margin: 0 } .style1 { color: red }", "<p>a <span class=\"style1\">one</span> b</p>");
  const std::string sheetBefore = Sheet();
  ASSERT_EQ(RemoveFontMarkup(*doc_, Between(u"one", 0, u"one", 3), TAG_SPAN, ATTR_COLOR, nullptr, true), S_OK);
  EXPECT_EQ(Body(), "<p>a one b</p>");
  EXPECT_EQ(Sheet(), "p { margin: 0 }");
  Undo();
  EXPECT_EQ(Body(), "<p>a <span class=\"style1\">one</span> b</p>");
  EXPECT_EQ(Sheet(), sheetBefore);
}

// The remaining font-size is set on the span again and folded into a new class. The rule of style1
// is still in the sheet at that moment and goes only in the clean-up, hence the name style2.
TEST_F(DocFontStylesTest, RemovingOnePropertyOfAClassKeepsTheOthersInAClass) {
  OpenStyled("p { margin: 0 } .style1 { color: red; font-size: 12px }", "<p>a <span class=\"style1\">one</span> b</p>");
  ASSERT_EQ(RemoveFontMarkup(*doc_, Between(u"one", 0, u"one", 3), TAG_SPAN, ATTR_COLOR, nullptr, true), S_OK);
  EXPECT_EQ(Body(), "<p>a <span class=\"style2\">one</span> b</p>");
  EXPECT_EQ(Sheet(), "p { margin: 0 } .style2 { font-size: 12px }");
}

// The range runs from the start of "one " to offset 6, the end of " three", and so covers all of
// the first paragraph. The class goes on the P, and the inner blue has to go or it would override
// the red.
TEST_F(DocFontStylesTest, AWholeParagraphTakesThePropertyAndItsSpansLoseIt) {
  OpenStyled("p { margin: 0 }", "<p>one <span style=\"color: blue\">two</span> three</p><p>next</p>");
  ASSERT_EQ(Style(Between(u"one", 0, u" three", 6), ATTR_COLOR, u"red"), S_OK);
  EXPECT_EQ(Body(), "<p class=\"style1\">one two three</p><p>next</p>");
  EXPECT_EQ(Sheet(), "p { margin: 0 } .style1 { color: red }");
}

TEST_F(DocFontStylesTest, EveryParagraphOfTheBodySharesOneClassUntilTheColourGoes) {
  OpenStyled("p { margin: 0 }", "<p>one <i class=\"x\">two</i></p><p>three</p>");
  RunRange whole;
  // The range lies inside BODY, yet the class goes on the paragraphs and not on BODY itself.
  whole.Set(doc_->GetBodyRun(), kOffsetInsideStart, doc_->GetBodyRun(), kOffsetInsideEnd, 1);
  ASSERT_EQ(Style(whole, ATTR_COLOR, u"red"), S_OK);
  EXPECT_EQ(Body(), "<p class=\"style1\">one <i class=\"x\">two</i></p><p class=\"style1\">three</p>");
  EXPECT_EQ(Sheet(), "p { margin: 0 } .style1 { color: red }");
  // The range is set afresh for the removal, so the test doesn't depend on what the first edit
  // left in it.
  whole.Set(doc_->GetBodyRun(), kOffsetInsideStart, doc_->GetBodyRun(), kOffsetInsideEnd, 1);
  ASSERT_EQ(RemoveFontMarkup(*doc_, whole, TAG_SPAN, ATTR_COLOR, nullptr, true), S_OK);
  EXPECT_EQ(Body(), "<p>one <i class=\"x\">two</i></p><p>three</p>");
  EXPECT_EQ(Sheet(), "p { margin: 0 }");
}

TEST_F(DocFontStylesTest, ABackgroundStaysInlineWhileTheRoleWritesFontTags) {
  GetStyleRoleSettings().usesFontTags = [] { return true; };
  OpenStyled("p { margin: 0 }", "<p>x plain y</p>");
  ASSERT_EQ(Style(Between(u"plain", 2, u"plain", 7), ATTR_BGCOLOR, u"yellow"), S_OK);
  // Reset before the comparisons, as soon as the edit that needs it is done.
  GetStyleRoleSettings().usesFontTags = nullptr;
  EXPECT_EQ(Body(), "<p>x <span style=\"background-color: yellow\">plain</span> y</p>");
  EXPECT_EQ(Sheet(), "p { margin: 0 }");
}

TEST_F(DocFontStylesTest, BoldAndItalicClassesBecomeTagsAndTagsFoldBack) {
  OpenStyled("p { margin: 0 } .style1 { font-weight: bold; font-style: italic }",
             "<p>a <span class=\"style1\">one</span> b</p>");
  ::Run* span = FindTag(TAG_SPAN, 0);
  // The range starts before the span and ends after it, so the element itself is inside, not just
  // its text.
  RunRange whole(RunPos{span, kOffsetBefore}, RunPos{span, kOffsetAfter}, 1);
  PageStyleSheet page = FindPageStyleSheet(*doc_);
  ASSERT_NE(page.sheet, nullptr);
  EXPECT_TRUE(ConvertClassStylesToTags(*doc_, whole, page.sheet));
  EXPECT_EQ(Body(), "<p>a <strong><em>one</em></strong> b</p>");

  OpenStyled(".style1 { color: red }", "<p>a <span class=\"style1\"><strong>x</strong></span> b</p>");
  span = FindTag(TAG_SPAN, 0);
  whole = RunRange(RunPos{span, kOffsetBefore}, RunPos{span, kOffsetAfter}, 1);
  // The page was opened anew, so the sheet found for the earlier page can't be used here.
  page = FindPageStyleSheet(*doc_);
  EXPECT_TRUE(ConvertTagsToClassStyles(*doc_, whole, page.sheet));
  // The folded bold is in the sheet's rule at this point; Sheet() sees it only once the STYLE
  // element is rewritten.
  WriteBackPageSheets(*doc_, *page.root, whole);
  EXPECT_EQ(Body(), "<p>a <span class=\"style1\">x</span> b</p>");
  EXPECT_EQ(Sheet(), ".style1 { color: red; font-weight: bold }");
  // Nothing to fold the second time.
  span = FindTag(TAG_SPAN, 0);
  whole = RunRange(RunPos{span, kOffsetBefore}, RunPos{span, kOffsetAfter}, 1);
  EXPECT_FALSE(ConvertTagsToClassStyles(*doc_, whole, page.sheet));
}

// With no STYLE element there is no sheet to hold a class, so the class steps are skipped and the
// declaration stays on the span.
TEST_F(DocFontStylesTest, WithoutAPageSheetThePropertyStaysInline) {
  Open("<p>x plain y</p>");
  KeepSourceLayout();
  ASSERT_EQ(Style(Between(u"plain", 2, u"plain", 7), ATTR_COLOR, u"red"), S_OK);
  EXPECT_EQ(Body(), "<p>x <span style=\"color: red\">plain</span> y</p>");
}

}  // namespace
