/*
 * Applies styles to small pages and compares the page source and the undo history afterwards. Each
 * test opens a page, finds a text run by its characters and commits a selection in it before
 * calling the code. The cases cover paragraph styles over a caret, selection styles that add or
 * replace, a selection outside the body, and a style read back from existing formatting.
 */
#include "styles-ui/htmlstyles/html_style_apply.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/model/history/edit_descriptor.h"
#include "engine/model/history/edit_history.h"
#include "engine/model/runs/run.h"
#include "platform/base/strings/utf.h"
#include "styles-ui/panel/testing/style_page_test.h"

namespace {

class HStyleApplyTest : public StylePageTest {
 protected:
  std::string Body() {
    std::string source = SourceOf(*doc_);
    const std::size_t open = source.find("<body>");
    // The 6 is the length of the opening body tag, which is searched for without attributes.
    std::string body = source.substr(open + 6, source.find("</body>") - open - 6);
    // Line breaks are dropped so that the expected text does not depend on how the source is
    // wrapped.
    std::erase_if(body, [](char c) { return c == '\r' || c == '\n'; });
    return body;
  }
  ::Run* TextRun(std::u16string_view chars, ::Run* from = nullptr) {
    // Starts at the document root, head included, and returns the first text run in document order
    // that contains the characters.
    if (!from) from = doc_->GetRootRun();
    if (from->IsText() && from->AsText()->text &&
        std::u16string_view(from->AsText()->text, from->AsText()->length).find(chars) != std::u16string_view::npos)
      return from;
    for (::Run* child = from->FirstChildRaw(); child; child = child->NextRaw())
      if (::Run* found = TextRun(chars, child)) return found;
    return nullptr;
  }
  // Characters from..to of the text run holding chars become the page's
  // selection.
  void Select(std::u16string_view chars, int from, int to) {
    ::Run* run = TextRun(chars);
    // A failed assertion leaves only this helper; the calling test goes on with the selection it
    // had.
    ASSERT_NE(run, nullptr);
    // The offsets count from the start of the run, not from where chars was found in it.
    doc_->CommitSelection(RunRange(RunPos{run, from}, RunPos{run, to}, 1));
  }
  static HStyle Style(bool selection, bool replace) {
    HStyle style;
    style.name = u"Test";
    style.selectionStyle = selection;
    style.replace = replace;
    return style;
  }
};

// A paragraph style over a caret: the block takes the style's format and
// alignment; replacing, an unnamed alignment is removed and a block without
// a named format becomes P. Adding, the block keeps what the style does not
// name. Each apply is one undo step.
TEST_F(HStyleApplyTest, AParagraphStyleSetsTheBlocksFormatAndAlignmentInOneStep) {
  // Format and align are table indexes: 3 and 2 stand for h2 and center. The second row names
  // neither, so replacing resets the heading to P and drops its alignment. The fourth starts from
  // bare text, where an alignment alone creates the paragraph.
  struct Case {
    const char* body;
    int format;
    int align;
    bool replace;
    const char* expected;
  } cases[] = {
      {"<h1 align=\"right\">some words</h1>", 3, 2, true, "<h2 align=\"center\">some words</h2>"},
      {"<h1 align=\"right\">some words</h1>", 0, 0, true, "<p>some words</p>"},
      {"<h1 align=\"right\">some words</h1>", 0, 4, false, "<h1 align=\"justify\">some words</h1>"},
      // New paragraphs follow the role's single-line setting.
      {"some words", 0, 3, false, "<p style=\"margin-top: 0; margin-bottom: 0\" align=\"right\">some words</p>"},
      {"<pre>some words</pre>", 8, 0, false, "<pre>some words</pre>"},
  };
  for (const Case& each : cases) {
    OpenPage("", each.body);
    // Both offsets are 2, a caret inside the first word, yet the whole block has to change.
    Select(u"some", 2, 2);
    HStyle style = Style(false, each.replace);
    style.format = each.format;
    style.align = each.align;
    // Counted after the page and selection are set up, so only the apply can add to it.
    const int steps = doc_->GetHistory().UndoCount();
    ASSERT_TRUE(ApplyHStyle(*doc_, style)) << each.body;
    EXPECT_EQ(Body(), each.expected) << each.body;
    // One more step although format and alignment are two commands: both lie within one edit.
    EXPECT_EQ(doc_->GetHistory().UndoCount(), steps + 1) << each.body;
    EditDescriptor step;
    ASSERT_TRUE(doc_->GetHistory().GetUndoDescriptor(&step));
    EXPECT_EQ(step.GetOpcode(), 223);
    EXPECT_EQ(pl::ToUtf8(step.GetScriptText().View()), "tl.getDocumentDOM().applyHTMLStyle('Test');")
        << "the step names the style";
  }
}

// A selection style over selected words: set font attributes and tags go
// on; replacing, the others come off; adding, they stay.
TEST_F(HStyleApplyTest, ASelectionStyleSetsTheFontAndTagsAndReplacingClearsTheRest) {
  OpenPage("", "<p>one <i><font face=\"Arial\">two</font></i> three</p>");
  Select(u"two", 0, 3);
  // Adding with a size and one tag: the face and the italic, which the style does not name, have
  // to survive.
  HStyle adding = Style(true, false);
  adding.size = u"+2";
  adding.tags = 1u << 6;  // strong
  ASSERT_TRUE(ApplyHStyle(*doc_, adding));
  const std::string added = Body();
  EXPECT_NE(added.find("face=\"Arial\""), std::string::npos) << added;
  EXPECT_NE(added.find("size=\"+2\""), std::string::npos) << added;
  EXPECT_NE(added.find("<i>"), std::string::npos) << added;
  EXPECT_NE(added.find("<strong>"), std::string::npos) << added;

  // The page is opened afresh, so the replacing style meets the original formatting and not the
  // result of the adding one.
  OpenPage("", "<p>one <i><font face=\"Arial\">two</font></i> three</p>");
  Select(u"two", 0, 3);
  HStyle replacing = Style(true, true);
  replacing.color = u"#0000ff";
  // Only bit 0 is set, so italic is among the tags to clear; the face goes because the style has
  // no font.
  replacing.tags = 1u << 0;  // bold
  ASSERT_TRUE(ApplyHStyle(*doc_, replacing));
  const std::string replaced = Body();
  EXPECT_NE(replaced.find("color=\"#0000ff\""), std::string::npos) << replaced;
  EXPECT_NE(replaced.find("<b>"), std::string::npos) << replaced;
  // Looks for the tag and the face anywhere in the body, since the nesting of the new markup is
  // not part of the check.
  EXPECT_EQ(replaced.find("<i>"), std::string::npos) << replaced;
  EXPECT_EQ(replaced.find("Arial"), std::string::npos) << replaced;
}

TEST_F(HStyleApplyTest, ASelectionOutsideTheBodyChangesNothing) {
  OpenPage("", "<p>words</p>");
  ::Run* title = TextRun(u"t");
  // The body text "words" has no "t", so the run found lies outside the body.
  ASSERT_NE(title, nullptr);
  doc_->CommitSelection(RunRange(RunPos{title, 0}, RunPos{title, 1}, 1));
  const int steps = doc_->GetHistory().UndoCount();
  EXPECT_FALSE(ApplyHStyle(*doc_, Style(false, true)));
  // An unchanged count shows that the refused style did not leave an empty undo step behind.
  EXPECT_EQ(doc_->GetHistory().UndoCount(), steps);
}

TEST_F(HStyleApplyTest, ANewStyleTakesTheFormattingAtTheSelection) {
  OpenPage("",
           "<h3 align=\"right\"><font face=\"Arial\" size=\"+1\" color=\"#00ff00\"><i><kbd>word</kbd></i></font></h3>");
  // Only the middle of the word is selected; the formatting around it is still found because it
  // encloses the whole range.
  Select(u"word", 1, 3);
  const HStyle found = HStyleFromSelection(*doc_);
  EXPECT_EQ(found.font, CString(u"Arial"));
  EXPECT_EQ(found.size, CString(u"+1"));
  EXPECT_EQ(found.color, CString(u"#00ff00"));
  // Bits 1 and 10 are italic and keyboard in the tag table, 2 + 1024 = 1026.
  EXPECT_EQ(found.tags, (1u << 1) | (1u << 10));
  // An H3 is index 4 of the formats, after none, p, h1 and h2.
  EXPECT_EQ(found.format, 4);
  EXPECT_EQ(found.align, 3);
  EXPECT_FALSE(found.selectionStyle);
  EXPECT_TRUE(found.replace);

  OpenPage("", "<p>plain</p>");
  Select(u"plain", 1, 3);
  const HStyle plain = HStyleFromSelection(*doc_);
  EXPECT_TRUE(plain.font.IsEmpty() && plain.size.IsEmpty() && plain.color.IsEmpty());
  EXPECT_EQ(plain.tags, 0u);
  // A plain paragraph still has a format: P is index 1, not 0.
  EXPECT_EQ(plain.format, 1);
  EXPECT_EQ(plain.align, 0) << "a block without an alignment names none";
}

}  // namespace
