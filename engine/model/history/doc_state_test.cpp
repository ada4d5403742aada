/*
 * Builds small run trees and checks what the formatting state answers for carets and ranges over
 * them. In these checks 1 means the format holds, 0 that it does not, and 2 that the range is
 * mixed or the question does not apply to the tag. Some tests create the state with a resolver and
 * others with a null one, which makes the state work from the tree alone. Pending formatting is
 * tested by toggling it, replaying it into a recording target and invalidating the state.
 */
#include "engine/model/history/doc_state.h"

#include <gtest/gtest.h>

#include "engine/model/history/style_tables.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run_test_tree.h"

namespace {

// Bold inside B or STRONG, as the document's style resolver computes it.
class BoldResolver : public IDocStyleResolver {
 public:
  // Climbs from the container to the root and stops at the first B or STRONG. Outside both,
  // nothing is set and the result is still true, so the missing value is what says "not bold".
  bool ResolveStyle(const RunPos& at, StylePropertyValues* values) override {
    for (const ::Run* run = at.GetContainer(); run; run = run->parent)
      if (run->IsTagged() && (run->tag == TAG_B || run->tag == TAG_STRONG)) {
        values->Set(STYLE_PROP_FONT_WEIGHT, CString(u"bold"));
        break;
      }
    return true;
  }
};

// Records what pending formatting is applied.
class RecordingTarget : public ICorvelDocStateDeferred {
 public:
  // Begin leaves no entry, so an empty log means that no formatting call was made.
  int Begin() override { return 0; }
  int ApplyCharacterTag(int tag) override { return Log("+" + std::to_string(tag)); }
  int RemoveCharacterTag(int tag) override { return Log("-" + std::to_string(tag)); }
  int SetFontFace(const CString& text, int word) override { return Log("face" + Utf(text) + std::to_string(word)); }
  int SetFontSize(const CString& text, int word) override { return Log("size" + Utf(text) + std::to_string(word)); }
  int SetFontColor(const CString& text, int word) override { return Log("color" + Utf(text) + std::to_string(word)); }
  int SetClass(const CString& text, int word) override { return Log("class" + Utf(text) + std::to_string(word)); }
  std::string log;

 private:
  // Each UTF-16 unit is narrowed to one char, which keeps ASCII text such as "Arial" intact but
  // not other text.
  static std::string Utf(const CString& text) {
    std::string out;
    for (int i = 0; i < text.GetLength(); ++i) out += static_cast<char>(text[i]);
    return out;
  }
  // The ";" after each entry lets one string comparison check the calls, their order and their
  // number.
  int Log(const std::string& entry) {
    log += entry + ";";
    return 0;
  }
};

RunRange Caret(::Run* text, int offset) { return RunRange(RunPos().Set(text, offset), RunPos().Set(text, offset), 2); }

class DocStateTest : public ::testing::Test {
 protected:
  TestTree tree_;
  BoldResolver resolver_;
};

TEST_F(DocStateTest, CaretInBoldInsideParagraph) {
  ::Run* p = tree_.Element(tree_.Top(), TAG_P);
  tree_.Text(p, u"plain ");
  ::Run* bold = tree_.Text(tree_.Element(p, TAG_B), u"bold");
  auto state = CreateDocState(&resolver_);
  ASSERT_TRUE(state);
  EXPECT_EQ(state->GetCharacterTag(Caret(bold, 2), TAG_B), 1);
  // The tree holds a B and no STRONG, yet both tags answer 1, because the two count as the same
  // formatting.
  EXPECT_EQ(state->GetCharacterTag(Caret(bold, 2), TAG_STRONG), 1);
  EXPECT_EQ(state->GetCharacterTag(Caret(bold, 2), TAG_I), 0);
  ::Run* block = nullptr;
  EXPECT_EQ(state->GetBlockFormat(Caret(bold, 2), &block), 1);
  // The block reported is the paragraph, not the B element that directly holds the text.
  EXPECT_EQ(block, p);
  EXPECT_EQ(state->GetCharacterTag(Caret(bold, 2), TAG_P), 2);  // not a character tag
}

TEST_F(DocStateTest, RangeFromPlainIntoBoldIsMixed) {
  ::Run* p = tree_.Element(tree_.Top(), TAG_P);
  ::Run* plain = tree_.Text(p, u"plain ");
  ::Run* bold = tree_.Text(tree_.Element(p, TAG_B), u"bold");
  auto state = CreateDocState(nullptr);
  // The range starts at offset 2 of the plain text and ends at offset 2 of the bold text, so part
  // of it lies outside B and the answer is 2.
  const RunRange range(RunPos().Set(plain, 2), RunPos().Set(bold, 2), 2);
  EXPECT_EQ(state->GetCharacterTag(range, TAG_B), 2);
  const RunRange insideBold(RunPos().Set(bold, 0), RunPos().Set(bold, 3), 2);
  EXPECT_EQ(state->GetCharacterTag(insideBold, TAG_B), 1);
}

TEST_F(DocStateTest, DefaultAndExplicitLeftAlignmentDiffer) {
  ::Run* top = tree_.Top();
  ::Run* first = tree_.Text(tree_.Element(top, TAG_P), u"one");
  ::Run* second = tree_.Text(tree_.Element(top, TAG_P), u"two");
  // Only the second paragraph gets an align attribute; the first keeps the default.
  second->parent->attrs.SetStringValue(ATTR_ALIGN, u"left");
  auto state = CreateDocState(nullptr);
  int alignment = -1;
  // Both paragraphs answer 1 for left, and only the returned alignment tells them apart:
  // kAlignNone for the default, kAlignLeft for the attribute.
  EXPECT_EQ(state->IsAlignment(RunRange(RunPos().Set(first, 0), RunPos().Set(first, 3), 2), kAlignLeft, &alignment), 1);
  EXPECT_EQ(alignment, kAlignNone);
  EXPECT_EQ(state->IsAlignment(RunRange(RunPos().Set(second, 0), RunPos().Set(second, 3), 2), kAlignLeft, &alignment),
            1);
  EXPECT_EQ(alignment, kAlignLeft);
  // A range over both is mixed, although each paragraph on its own counts as left aligned.
  EXPECT_EQ(state->IsAlignment(RunRange(RunPos().Set(first, 0), RunPos().Set(second, 3), 2), kAlignLeft, &alignment),
            2);
}

TEST_F(DocStateTest, TableCellDoesNotInheritCharacterTags) {
  ::Run* bold = tree_.Element(tree_.Top(), TAG_B);
  ::Run* cell = tree_.Element(tree_.Element(tree_.Element(bold, TAG_TABLE), TAG_TR), TAG_TD);
  ::Run* text = tree_.Text(cell, u"cell");
  auto state = CreateDocState(nullptr);
  // B is an ancestor of the text, but the table cell lies between them and cuts the character tag
  // off.
  EXPECT_EQ(state->GetCharacterTag(Caret(text, 1), TAG_B), 0);
  ::Run* found = nullptr;
  EXPECT_EQ(state->GetTableCell(Caret(text, 1), &found), 1);
  EXPECT_EQ(found, cell);
}

TEST_F(DocStateTest, PendingTogglesAndFontsAreApplied) {
  ::Run* text = tree_.Text(tree_.Element(tree_.Top(), TAG_P), u"plain");
  auto state = CreateDocState(nullptr);
  const RunRange caret = Caret(text, 2);
  ASSERT_EQ(state->TogglePendingCharacterTag(caret, TAG_B), S_OK);
  // The second toggle cancels the first, so there is nothing to apply and the log stays empty.
  ASSERT_EQ(state->TogglePendingCharacterTag(caret, TAG_B), S_OK);
  RecordingTarget nothing;
  state->ApplyPending(&nothing);
  EXPECT_EQ(nothing.log, "");

  ASSERT_EQ(state->TogglePendingCharacterTag(caret, TAG_B), S_OK);
  EXPECT_EQ(state->GetCharacterTag(caret, TAG_STRONG), 1);  // the equivalent tag's pending value
  const CString face(u"Arial");
  ASSERT_EQ(state->SetPendingFontFace(caret, &face, 7), S_OK);
  CString got;
  EXPECT_EQ(state->GetFontFace(caret, &got), 1);
  EXPECT_EQ(got, u"Arial");
  // P is not a character tag, so the toggle is refused, and the log checked below shows that it
  // leaves no entry behind.
  EXPECT_EQ(state->TogglePendingCharacterTag(caret, TAG_P), E_FAIL);
  RecordingTarget target;
  state->ApplyPending(&target);
  EXPECT_EQ(target.log, "+" + std::to_string(TAG_B) + ";faceArial7;");

  // A new range forgets the pending state unless asked to keep it once.
  state->KeepPendingOnce();
  state->Invalidate();
  // The recording target never changes the tree, so this 1 can only come from the pending state,
  // which ApplyPending did not clear. The second Invalidate is no longer covered by
  // KeepPendingOnce, and the answer falls back to the plain text.
  EXPECT_EQ(state->GetCharacterTag(caret, TAG_B), 1);
  state->Invalidate();
  EXPECT_EQ(state->GetCharacterTag(caret, TAG_B), 0);
}

TEST_F(DocStateTest, FontValuesComeFromTheNearestFont) {
  ::Run* outer = tree_.Element(tree_.Top(), TAG_FONT);
  outer->attrs.SetStringValue(ATTR_FACE, u"Serif");
  ::Run* inner = tree_.Element(outer, TAG_FONT);
  inner->attrs.SetStringValue(ATTR_SIZE, u"3");
  ::Run* text = tree_.Text(inner, u"x");
  ::Run* after = tree_.Text(outer, u"y");
  auto state = CreateDocState(nullptr);
  CString value;
  EXPECT_EQ(state->GetFontSize(Caret(text, 0), &value), 1);
  EXPECT_EQ(value, u"3");
  // The range runs from the inner font, which has size 3, to text directly in the outer one, which
  // has no size, so the result is mixed.
  EXPECT_EQ(state->GetFontSize(RunRange(RunPos().Set(text, 0), RunPos().Set(after, 1), 2), &value), 2);
  EXPECT_EQ(state->GetFontFace(Caret(after, 0), &value), 1);
  EXPECT_EQ(value, u"Serif");
}

}  // namespace
