/*
 * Runs the list operations on small pages and compares the markup they leave with literal strings.
 * Edits that should succeed go through ExpectStep, which also undoes and redoes them and compares
 * whole trees. It leaves the document in the redone state, so successive steps in a test build on
 * each other. Between finds its range by text when the operation runs, and so in the tree the
 * previous step left.
 */
#include "engine/edit/list_edit_context.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/edit/edit_test_page.h"
#include "engine/model/documents/model_services.h"
#include "engine/model/names/tag_ids.h"

namespace {

bool NoCss() { return false; }

class ListEditTest : public EditTestPage {
 protected:
  void SetUp() override { GetRunModelServices().usesCssForSingleLineParagraphs = &NoCss; }
  void TearDown() override { GetRunModelServices().usesCssForSingleLineParagraphs = nullptr; }

  // Run is written with the global scope because inside a fixture the plain name finds the Run
  // method of testing::Test.
  RunPos At(std::u16string_view chars, int offset) {
    ::Run* run = InText(chars);
    EXPECT_NE(run, nullptr);
    return RunPos{run, offset};
  }
  RunRange Between(std::u16string_view first, int firstOffset, std::u16string_view last, int lastOffset) {
    return RunRange(At(first, firstOffset), At(last, lastOffset), 1);
  }

  // One step: undo restores the exact tree, redo the exact result.
  void ExpectStep(const std::function<HRESULT()>& operation, const char* expected) {
    const std::string before = Tree();
    // A failed ASSERT_EQ returns from this helper only; the calling test goes on with its next
    // step.
    ASSERT_EQ(operation(), S_OK);
    EXPECT_EQ(Body(), expected);
    const std::string after = Tree();
    // One Undo has to bring the old tree back, so an operation that recorded two undo steps would
    // fail here.
    Undo();
    EXPECT_EQ(Tree(), before);
    Redo();
    EXPECT_EQ(Tree(), after);
  }
};

TEST_F(ListEditTest, SettingAListTwiceOnParagraphsMakesAndRemovesIt) {
  Open("<p>a</p><p>b</p><p>c</p>");
  KeepSourceLayout();
  ExpectStep([&] { return SetListTag(*doc_, Between(u"a", 0, u"c", 1), TAG_UL); },
             "<ul><li>a</li><li>b</li><li>c</li></ul>");
  // The whole range now stands in a UL, so asking for a UL again takes the list away.
  ExpectStep([&] { return SetListTag(*doc_, Between(u"a", 0, u"c", 1), TAG_UL); }, "<p>a</p><p>b</p><p>c</p>");
}

TEST_F(ListEditTest, ListKindsAndDefinitionLists) {
  struct Case {
    const char* name;
    const char* body;
    const char16_t* first;
    const char16_t* last;
    int tag;
    const char* expected;
  };
  // Offsets 0 and 1 cover one character, yet whole blocks change: in the last case the range holds
  // only the l of loose, and all five letters become the item. Blank text between joined lists is
  // kept: the newline ends up behind the joined list, the two spaces of the both-sides case in
  // front of it.
  const Case cases[] = {
      {"DL alternates terms and definitions", "<p>a</p><p>b</p><p>c</p>", u"a", u"c", TAG_DL,
       "<dl><dt>a</dt><dd>b</dd><dt>c</dt></dl>"},
      {"after a term the first new item is a definition", "<dl><dt>t</dt></dl><p>a</p>", u"a", u"a", TAG_DL,
       "<dl><dt>t</dt><dd>a</dd></dl>"},
      {"an OL becomes a UL", "<ol><li>a</li><li>b</li></ol>", u"a", u"b", TAG_UL, "<ul><li>a</li><li>b</li></ul>"},
      {"a list joins the list before it", "<ul><li>a</li></ul>\n<p>b</p>", u"b", u"b", TAG_UL,
       "<ul><li>a</li><li>b</li></ul>\n"},
      {"one item of an OL changes alone", "<ol><li>a</li><li>b</li><li>c</li></ol>", u"b", u"b", TAG_UL,
       "<ol><li>a</li></ol><ul><li>b</li></ul><ol><li>c</li></ol>"},
      {"lists on both sides join", "<ul><li>a</li></ul> <p>b</p> <ul><li>c</li></ul>", u"b", u"b", TAG_UL,
       "  <ul><li>a</li><li>b</li><li>c</li></ul>"},
      {"lists the edit does not touch stay apart", "<ol><li>x</li></ol> <ol><li>y</li></ol><p>b</p>", u"b", u"b",
       TAG_UL, "<ol><li>x</li></ol> <ol><li>y</li></ol><ul><li>b</li></ul>"},
      {"loose text becomes an item", "loose", u"loose", u"loose", TAG_OL, "<ol><li>loose</li></ol>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(c.body);
    KeepSourceLayout();
    ExpectStep([&] { return SetListTag(*doc_, Between(c.first, 0, c.last, 1), c.tag); }, c.expected);
  }
}

TEST_F(ListEditTest, IndentAndOutdent) {
  Open("<p>a</p>");
  KeepSourceLayout();
  ExpectStep([&] { return IndentList(*doc_, Between(u"a", 0, u"a", 1)); }, "<blockquote><p>a</p></blockquote>");
  ExpectStep([&] { return OutdentList(*doc_, Between(u"a", 0, u"a", 1)); }, "<p>a</p>");

  Open("<ul><li>a</li><li>b</li></ul>");
  KeepSourceLayout();
  // The new inner list is a child of the outer list itself, not of the item a.
  ExpectStep([&] { return IndentList(*doc_, Between(u"b", 0, u"b", 1)); },
             "<ul><li>a</li><ul><li>b</li></ul></ul>");
  ExpectStep([&] { return OutdentList(*doc_, Between(u"b", 0, u"b", 1)); }, "<ul><li>a</li><li>b</li></ul>");
  // Here a is already at the outermost level, so it leaves as a paragraph, while b keeps the list.
  ExpectStep([&] { return OutdentList(*doc_, Between(u"a", 0, u"a", 1)); }, "<p>a</p><ul><li>b</li></ul>");
}

TEST_F(ListEditTest, AnEmptyParagraphAndACaretOutsideBlocks) {
  Open("<p></p>");
  KeepSourceLayout();
  ::Run* paragraph = FindTag(TAG_P, 0);
  // An empty paragraph has no text for At to find, so both ends name the P itself.
  const RunRange caret(RunPos{paragraph, kOffsetInsideStart}, RunPos{paragraph, kOffsetInsideStart}, 1);
  ExpectStep([&] { return SetListTag(*doc_, caret, TAG_OL); }, "<ol><li></li></ol>");
  RunRange selection;
  doc_->GetSelection(&selection);
  // Read after the redo: the P that held the caret has given way to the item, and the caret must
  // stand in that.
  EXPECT_EQ(selection.start, (RunPos{FindTag(TAG_LI, 0), kOffsetInsideStart}));

  Open("<ul><li>a</li><li></li><li>b</li></ul>");
  KeepSourceLayout();
  // The empty item lies between the two texts and must get a P of its own, not vanish.
  ExpectStep([&] { return SetListTag(*doc_, Between(u"a", 0, u"b", 1), TAG_UL); }, "<p>a</p><p></p><p>b</p>");
}

TEST_F(ListEditTest, AListAcrossATableCellOrALayerFailsAndChangesNothing) {
  for (const char* body : {"<p>a</p><table><tr><td>b</td></tr></table>",
                           "<p>a</p><div style=\"position: absolute\">b</div>"}) {
    SCOPED_TRACE(body);
    Open(body);
    const std::string before = Tree();
    EXPECT_EQ(SetListTag(*doc_, Between(u"a", 0, u"b", 1), TAG_UL), E_FAIL);
    // The error code alone would not show whether a had already been changed when the edit gave up
    // at b.
    EXPECT_EQ(Tree(), before);
  }
}

}  // namespace
