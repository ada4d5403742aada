/*
 * Checks the form element rules against small run trees and fixed numbers, then the tree control's
 * cells, columns and rows. MakeFormRun puts an element with the given attributes under the top of
 * a TestTree, and KindUtf8 makes the resulting captions comparable with narrow literals. Most
 * tests walk a table of cases, so a new rule usually needs just another row. The expected metrics
 * are entries of the tables in the implementation and change along with them.
 */
#include "engine/layout/forms/form_item_kind.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/model/documents/doc_type_info.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run_test_tree.h"
#include "platform/base/strings/utf.h"

namespace {

// Only converts; an empty caption compares equal to "".
std::string KindUtf8(const CString& s) { return pl::ToUtf8(s.View()); }

// The value is a borrowed pointer; the tests pass literals, which outlive the run.
struct KindAttr {
  int id;
  const char16_t* value;
};

::Run* MakeFormRun(TestTree& tree, int tag, std::initializer_list<KindAttr> attrs) {
  ::Run* run = tag == TAG_INPUT ? tree.EmptyTag(tree.Top(), tag) : tree.Element(tree.Top(), tag);
  // The run is already in the tree when its attributes are set. INPUT was made with EmptyTag, the
  // other tags with Element.
  for (const KindAttr& a : attrs) run->SetAttribute(a.id, a.value, nullptr);
  return run;
}

// The rows pin both the shortened words and the order in which they are tried. "textarea" is
// longer than "text", so it matches nothing and comes out as a text field by the last rule.
TEST(FormItemKind, InputTypesMatchAsLeadingPartsInOrder) {
  struct Case {
    const char16_t* type;  // null: no TYPE
    const char16_t* value;
    int kind;
    const char* label;
  } cases[] = {
      {u"r", nullptr, kFormButton, "Reset"},  // reset is tried before radio
      {u"c", nullptr, kFormCheckBox, ""},
      {u"sub", nullptr, kFormButton, "Submit"},
      {u"", u"v", kFormText, "v"},
      {nullptr, nullptr, kFormText, ""},
      {u"textarea", nullptr, kFormText, ""},
      {u"PASS", u"x", kFormPassword, "x"},
      {u"button", u"Go", kFormButton, "Go"},
      {u"b", nullptr, kFormButton, "Button"},
      {u"RADIO", nullptr, kFormRadio, ""},
      {u"file", u"a.txt", kFormFile, "a.txt"},
      {u"image", nullptr, kFormImage, "alt"},
      {u"qvcolor", nullptr, kFormColorButton, ""},
      {u"unknown", u"u", kFormText, "u"},
  };
  for (const Case& c : cases) {
    // A fresh tree for each case keeps the attributes of one input away from the next. Each input
    // has an ALT, which must show up as the label of the image alone.
    TestTree tree;
    ::Run* input = MakeFormRun(tree, TAG_INPUT, {{ATTR_ALT, u"alt"}});
    // A null in the table leaves the attribute unset, which is a different case from an empty
    // TYPE.
    if (c.type) input->SetAttribute(ATTR_TYPE, c.type, nullptr);
    if (c.value) input->SetAttribute(ATTR_VALUE, c.value, nullptr);
    const FormClassification f = ClassifyFormElement(input);
    // The null check is needed because a string view cannot be built from a null pointer.
    const std::string type = c.type ? pl::ToUtf8(std::u16string_view(c.type)) : "(none)";
    EXPECT_EQ(f.kind, c.kind) << type;
    EXPECT_EQ(KindUtf8(f.label), c.label) << type;
  }
}

// The cases with two attributes show which one wins: MULTIPLE over SIZE 2, and SIZE 3 over a TYPE
// that matches no keyword. EDITABLE counts only as "true" in any case, so "yes" stays a plain
// drop-down.
TEST(FormItemKind, SelectKindsFollowTypeMultipleSizeAndEditable) {
  struct Case {
    std::initializer_list<KindAttr> attrs;
    int kind;
  } cases[] = {
      {{}, kFormDropDown},
      {{{ATTR_SIZE, u"1"}}, kFormDropDown},
      {{{ATTR_SIZE, u"2"}}, kFormListBox},
      {{{ATTR_SIZE, u"2"}, {ATTR_MULTIPLE, u"multiple"}}, kFormMultiListBox},
      {{{ATTR_EDITABLE, u"TrUe"}}, kFormEditableDropDown},
      {{{ATTR_EDITABLE, u"yes"}}, kFormDropDown},
      {{{ATTR_TYPE, u"qvparameterlist"}, {ATTR_NAME, u"p"}}, kFormParameterList},
      {{{ATTR_TYPE, u"qvdatabasetree"}}, kFormDatabaseTree},
      {{{ATTR_TYPE, u"other"}, {ATTR_SIZE, u"3"}}, kFormListBox},
  };
  // Numbers the cases for the failure message, as an attribute list has no short name to print.
  int i = 0;
  for (const Case& c : cases) {
    TestTree tree;
    EXPECT_EQ(ClassifyFormElement(MakeFormRun(tree, TAG_SELECT, c.attrs)).kind, c.kind) << "case " << i;
    ++i;
  }
  // These elements share one tree, as each is classified by its own tag and attributes.
  TestTree tree;
  EXPECT_EQ(ClassifyFormElement(MakeFormRun(tree, TAG_TEXTAREA, {})).kind, kFormTextArea);
  const FormClassification t = ClassifyFormElement(MakeFormRun(tree, TAG_QV_TREECONTROL, {{ATTR_NAME, u"tree"}}));
  EXPECT_EQ(t.kind, kFormTree);
  EXPECT_EQ(KindUtf8(t.label), "tree");
  // A paragraph is no form element and stays unclassified.
  EXPECT_EQ(ClassifyFormElement(MakeFormRun(tree, TAG_P, {})).kind, kFormUnclassified);
}

TEST(FormItemKind, ContextMenusByTagAndType) {
  TestTree tree;
  // Compared as a pointer, since an INPUT without TYPE gives null and a string must not be built
  // from that.
  EXPECT_EQ(FormContextMenuName(MakeFormRun(tree, TAG_INPUT, {})), nullptr);
  // Wrapping the name in a string compares the characters; two char16_t pointers would be compared
  // by address.
  EXPECT_EQ(std::u16string(FormContextMenuName(MakeFormRun(tree, TAG_INPUT, {{ATTR_TYPE, u"text"}}))),
            u"TLFormFieldContext");
  EXPECT_EQ(std::u16string(FormContextMenuName(MakeFormRun(tree, TAG_INPUT, {{ATTR_TYPE, u"SUBMIT"}}))),
            u"TLFormButtonContext");
  EXPECT_EQ(std::u16string(FormContextMenuName(MakeFormRun(tree, TAG_INPUT, {{ATTR_TYPE, u"image"}}))),
            u"TLFormImageContext");
  EXPECT_EQ(std::u16string(FormContextMenuName(MakeFormRun(tree, TAG_SELECT, {}))), u"TLFormListContext");
  EXPECT_EQ(std::u16string(FormContextMenuName(MakeFormRun(tree, TAG_TEXTAREA, {}))), u"TLFormTextareaContext");
  // No run at all still has a menu, unlike the INPUT without TYPE above.
  EXPECT_EQ(std::u16string(FormContextMenuName(nullptr)), u"TLDefaultContext");
}

// The button rows cover a doubled "&", dots, trailing blanks, an empty key and a key not in the
// text. In "A&B" the doubling gives "A&&B", and the mark then goes before the B at index 3.
TEST(FormItemKind, AccessKeyCaptions) {
  struct Case {
    const char16_t* label;
    const char16_t* key;
    bool eastAsian;
    const char* button;
  } buttons[] = {
      {u"A&B", u"b", false, "A&&&B"},      {u"Open...", u"o", true, "Open(&O)..."},
      {u"Save  ", u"s", true, "Save(&S)"}, {u"Plain", u"", false, "Plain"},
      {u"xyz", u"q", false, "xyz"},
  };
  for (const Case& c : buttons)
    EXPECT_EQ(KindUtf8(FormButtonCaption(CString(c.label), CString(c.key), c.eastAsian)), c.button);
  // The label rows differ from the buttons in two ways: leading blanks go, and an empty key marks
  // the digit zero. "Show all" has no capital A, so the small a at index 5 is marked.
  struct Label {
    const char16_t* text;
    const char16_t* key;
    bool eastAsian;
    const char* caption;
  } labels[] = {
      {u"  Show all", u"a", false, "Show &all"},
      {u"Sort: by name:", u"n", true, "Sort: by name(&N):"},
      {u"Use 0 spaces", u"", false, "Use &0 spaces"},
      {u"Use 0 spaces ", u"", true, "Use 0 spaces(&0)"},
  };
  for (const Label& c : labels)
    EXPECT_EQ(KindUtf8(FormLabelCaption(CString(c.text), CString(c.key), c.eastAsian)), c.caption);
}

TEST(FormItemKind, MetricsKindBaselinesAndZones) {
  // Without a document the answer is 1, even though the other arguments alone would give 2.
  EXPECT_EQ(FormMetricsKindFor(false, DOCTYPE_LAYOUT_ENGINE, true, 5), 1);
  EXPECT_EQ(FormMetricsKindFor(true, DOCTYPE_HTML4, true, 5), 1);
  EXPECT_EQ(FormMetricsKindFor(true, DOCTYPE_LAYOUT_ENGINE, false, 5), 0);
  EXPECT_EQ(FormMetricsKindFor(true, DOCTYPE_LAYOUT_ENGINE, true, 4), 0);
  EXPECT_EQ(FormMetricsKindFor(true, DOCTYPE_LAYOUT_ENGINE, true, 5), 2);
  // One entry from each table, enough to notice a row that has been swapped or shifted at that
  // place.
  EXPECT_EQ(FormMetrics(0)[26], 24);
  EXPECT_EQ(FormMetrics(1)[0], 8);
  EXPECT_EQ(FormMetrics(2)[41], 3);

  const int* page = FormMetrics(1);
  EXPECT_EQ(FormBaselineMetric(kFormButton, page, false, 3, false), -4);
  // The descent of 3 plays no part here, because the document is not a layout-engine one.
  EXPECT_EQ(FormBaselineMetric(kFormText, page, false, 3, false), -4);
  EXPECT_EQ(FormBaselineMetric(kFormText, FormMetrics(2), true, 3, false), -(3 + 3));
  // The property inspector takes entry 42, which is 1, in place of entry 41, which is 3.
  EXPECT_EQ(FormBaselineMetric(kFormText, FormMetrics(2), true, 3, true), -(1 + 3));
  EXPECT_EQ(FormBaselineMetric(kFormDropDown, FormMetrics(0), true, 2, false), -(4 + 2));

  int above = 0;
  int below = 0;
  // The two parts add up to the height: 20 - 4 = 16 above and 4 below.
  FormAscentDescent(1, 20, -4, 13, 3, &above, &below);
  EXPECT_EQ(above, 16);
  EXPECT_EQ(below, 4);
  // With no baseline the whole height goes above and the line's own 3 stays below.
  FormAscentDescent(1, 20, kNoBaseline, 13, 3, &above, &below);
  EXPECT_EQ(above, 20);
  EXPECT_EQ(below, 3);
  FormAscentDescent(0, 20, -7, 13, 3, &above, &below);  // e = 4
  EXPECT_EQ(above, 20);
  EXPECT_EQ(below, 7);
  // Here -2 + 3 is still above zero, so the room is 20 + 3 - 2 = 21 above and 3 below.
  FormAscentDescent(0, 20, -2, 13, 3, &above, &below);
  EXPECT_EQ(above, 21);
  EXPECT_EQ(below, 3);

  const FormCaretZones wide = FormCaretZonesOf(100, 200, 5);
  EXPECT_EQ(wide.leftEnd, 105);
  EXPECT_EQ(wide.rightStart, 195);
  // Four units wide with a zone of 5: 105 already lies beyond 104, so both zones vanish and the
  // edges come back unchanged.
  const FormCaretZones narrow = FormCaretZonesOf(100, 104, 5);
  EXPECT_EQ(narrow.leftEnd, 100);
  EXPECT_EQ(narrow.rightStart, 104);
}

}  // namespace

#include "engine/layout/forms/form_tree_nodes.h"

namespace {

// Uses KindUtf8 and MakeFormRun from the earlier unnamed namespace, which is the same one
// throughout a source file. In the cell cases an empty part between or before bars is kept as a
// cell, while a bar at the end adds none and an empty value has no cells.
TEST(FormTreeNodes, CellsColumnsAndNestedRows) {
  struct Case {
    const char16_t* value;
    std::vector<std::string> cells;
  } cases[] = {{u"a||c|", {"a", "", "c"}}, {u"|x", {"", "x"}}, {u"", {}}, {u"one", {"one"}}};
  for (const Case& c : cases) {
    std::vector<std::string> got;
    for (const CString& cell : SplitTreeNodeValue(CString(c.value))) got.push_back(KindUtf8(cell));
    EXPECT_EQ(got, c.cells);
  }

  TestTree tree;
  ::Run* control = MakeFormRun(tree, TAG_QV_TREECONTROL, {});
  ::Run* c1 = tree.Element(control, TAG_QV_TREECOLUMN);
  // The odd widths are deliberate input: 0 is expected back as 50 and -7 as -1. The alignments
  // expect "RIGHT" as 2 and the single letter "c" as 1.
  c1->SetAttribute(ATTR_WIDTH, u"0", nullptr);
  c1->SetAttribute(ATTR_ALIGN, u"RIGHT", nullptr);
  c1->SetAttribute(ATTR_VALUE, u"Name", nullptr);
  ::Run* c2 = tree.Element(control, TAG_QV_TREECOLUMN);
  c2->SetAttribute(ATTR_WIDTH, u"-7", nullptr);
  c2->SetAttribute(ATTR_ALIGN, u"c", nullptr);
  const auto columns = CollectTreeColumns(control);
  // ASSERT ends the test on a wrong size, so the indexing below cannot run past the end.
  ASSERT_EQ(columns.size(), 2u);
  EXPECT_EQ(columns[0].width, 50);
  EXPECT_EQ(columns[0].align, 2);
  EXPECT_EQ(KindUtf8(columns[0].title), "Name");
  EXPECT_EQ(columns[1].width, -1);
  EXPECT_EQ(columns[1].align, 1);

  ::Run* top = tree.Element(control, TAG_QV_TREENODE);
  // The collapsed node holds a child, which gives the rows two depths and one row that is out of
  // sight.
  top->SetAttribute(ATTR_VALUE, u"top|1", nullptr);
  top->SetAttribute(ATTR_STATE, u"Collapsed", nullptr);
  ::Run* child = tree.Element(top, TAG_QV_TREENODE);
  child->SetAttribute(ATTR_VALUE, u"child", nullptr);
  child->SetAttribute(ATTR_SELECTED, u"yes", nullptr);
  child->SetAttribute(ATTR_ICON, u"2", nullptr);
  const auto rows = CollectTreeRows(control);
  // Two rows, although the control also holds two columns: the columns are not counted as rows.
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].depth, 0);
  EXPECT_FALSE(rows[0].expanded);
  EXPECT_EQ(rows[1].depth, 1);
  EXPECT_TRUE(rows[1].selected);
  EXPECT_EQ(rows[1].icon, 2);
  EXPECT_TRUE(TreeRowShows(rows, 0));
  // The child is collected all the same, but it does not show because row 0 above it is collapsed.
  EXPECT_FALSE(TreeRowShows(rows, 1));
}

}  // namespace
