/*
 * Tests the dialog list fillers against a fake control, with two small libraries written to a
 * scratch folder. The fillers read the global registry, so the fixture points it at the scratch
 * folder and puts the old folder back afterwards. Because a filler destroys its adapter, the fake
 * keeps its state in a separate record that the test can inspect later. SelectComboText and
 * InsertSortedUnique are tested directly, without the registry.
 */
#include "engine/markup/tags/tag_library_choices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/markup/tags/tag_library_list.h"
#include "engine/model/names/attr_registry.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/scratch_folder.h"

namespace {

// A control as the fillers see it: its entries, the selected one, the text of
// its edit field, and whether it was freed.
struct FakeControl {
  std::vector<CString> entries;
  int selected = -1;
  CString text;
  bool combo = true;
  DWORD style = 2;  // a drop-down combo box, which has an edit field
  bool freed = false;
  int textChanges = 0;
};

// Holds only a reference to its record, which must outlive it; the destructor's mark there is how
// tests see that a filler freed the adapter.
class FakeList final : public CComboOrListBoxTplBase {
 public:
  explicit FakeList(FakeControl& control) : control_(control) {}
  ~FakeList() override { control_.freed = true; }

  int AddString(const char16_t* text) override {
    control_.entries.emplace_back(text);
    return static_cast<int>(control_.entries.size()) - 1;
  }
  int SetCurSel(int index) override { return control_.selected = index; }
  // Matches without case, as the Windows controls do. Passing -1 as startAfter starts the search
  // at entry 0.
  int FindStringExact(int startAfter, const char16_t* text) const override {
    for (size_t i = static_cast<size_t>(startAfter + 1); i < control_.entries.size(); ++i)
      if (control_.entries[i].CompareNoCase(text) == 0) return static_cast<int>(i);
    return -1;
  }
  void GetWindowText(CString& text) const override { text = control_.text; }
  void SetWindowText(const char16_t* text) override {
    control_.text = text;
    ++control_.textChanges;
  }
  bool IsComboBox() const override { return control_.combo; }
  DWORD GetStyle() const override { return control_.style; }

 private:
  FakeControl& control_;
};

std::unique_ptr<CComboOrListBoxTplBase> ListOn(FakeControl& control) { return std::make_unique<FakeList>(control); }

class TagLibraryChoicesTest : public ::testing::Test {
 protected:
  // The names mix upper and lower case and include a hidden tag and a hidden attribute, so
  // lower-casing, ordering and filtering all show in the results.
  TagLibraryChoicesTest() {
    scratch_.Write("libs/html.vtm", R"(<taglibrary name="TLTagLibrary_html">
      <tag name="a">
        <attrib name="Zeta"/><attrib name="alpha"/><attrib name="Beta"/><attrib name="ALPHA"/>
        <attrib name="gamma" hidden="yes"/>
        <attrib name="target" type="enumerated" values="_Blank,_top"/>
      </tag>
      <tag name="br"/>
      <tag name="x-secret" hidden="yes"/>
    </taglibrary>)");
    scratch_.Write("libs/xsp.vtm", R"(<taglibrary name="TLTagLibrary_xsp" servermodel="XSP">
      <tag name="Loop"/><tag name="a"/>
    </taglibrary>)");
    GetTagLibraryRegistry().SetFolder(CString(pl::FromUtf8(scratch_ / "libs")));
  }
  // Runs before scratch_ is destroyed, so the registry lets go of the folder while it still
  // exists.
  ~TagLibraryChoicesTest() override { GetTagLibraryRegistry().SetFolder(saved_); }

  // Initialised before the constructor body changes the folder, so it holds the previous one.
  const CString saved_ = GetTagLibraryRegistry().GetFolder();
  pl::ScratchFolder scratch_;
  FakeControl control_;
  TagLibraryScope html_;
};

TEST_F(TagLibraryChoicesTest, AttributeNamesOfADefinitionInCaseInsensitiveOrder) {
  FillAttributeNameList(ListOn(control_), u"A", html_, nullptr, false);
  // "alpha" and "ALPHA" both arrive as "alpha" because this filler lower-cases names without
  // merging equal ones. The hidden "gamma" is listed too, and the null text leaves nothing
  // selected.
  EXPECT_EQ(control_.entries, (std::vector<CString>{u"alpha", u"alpha", u"beta", u"gamma", u"target", u"zeta"}));
  EXPECT_TRUE(control_.freed);
  EXPECT_EQ(control_.selected, -1);
}

TEST_F(TagLibraryChoicesTest, ADefinitionWithoutAttributesAddsNothing) {
  FillAttributeNameList(ListOn(control_), u"br", html_, nullptr, false);
  EXPECT_TRUE(control_.entries.empty());
  EXPECT_TRUE(control_.freed);
}

TEST_F(TagLibraryChoicesTest, WithoutADefinitionTheBuiltInNamesAreTheFallback) {
  FillAttributeNameList(ListOn(control_), u"p", html_, u"width", false);
  // The html library has no "p", so the built-in ids 2 to 324 are listed: 324 - 2 + 1 = 323 names.
  ASSERT_EQ(control_.entries.size(), 323u);
  EXPECT_EQ(control_.entries.front(), u"above");
  EXPECT_EQ(control_.entries[1], u"accept");
  EXPECT_EQ(control_.entries.back(), u"y");
  for (const CString& name : control_.entries) EXPECT_NE(name, u"z-index");
  EXPECT_EQ(control_.entries[static_cast<size_t>(control_.selected)], u"width");

  // With noFallback set, the same missing definition leaves the list empty, and the adapter is
  // freed all the same.
  FakeControl none;
  FillAttributeNameList(ListOn(none), u"p", html_, nullptr, true);
  EXPECT_TRUE(none.entries.empty());
  EXPECT_TRUE(none.freed);
}

TEST_F(TagLibraryChoicesTest, XmlDocumentsMatchTagNamesWithCase) {
  const TagLibraryScope xml{TagLibraryScope::kXmlKind, u""};
  FillAttributeNameList(ListOn(control_), u"a", xml, nullptr, true);
  EXPECT_TRUE(control_.entries.empty());  // "a" is not the tag A there
  FakeControl upper;
  // The definition is found under the upper-case name although the library file spells the tag
  // "a"; all six declared attributes are listed.
  FillAttributeNameList(ListOn(upper), u"A", xml, nullptr, true);
  EXPECT_EQ(upper.entries.size(), 6u);
}

TEST_F(TagLibraryChoicesTest, AttributeValuesInTheirOrderWithoutFallback) {
  // The attribute is found without regard to case, and "_TOP" selects the lower-cased "_top" at
  // index 1.
  FillAttributeValueList(ListOn(control_), u"a", u"TARGET", html_, u"_TOP");
  EXPECT_EQ(control_.entries, (std::vector<CString>{u"_blank", u"_top"}));
  EXPECT_EQ(control_.selected, 1);
  EXPECT_TRUE(control_.freed);
  // An attribute declared without values and one not declared at all both give an empty list.
  for (const char16_t* attr : {u"zeta", u"nosuch"}) {
    FakeControl none;
    FillAttributeValueList(ListOn(none), u"a", attr, html_, nullptr);
    EXPECT_TRUE(none.entries.empty());
  }
  FakeControl noTag;
  FillAttributeValueList(ListOn(noTag), u"p", u"align", html_, nullptr);
  EXPECT_TRUE(noTag.entries.empty());
}

TEST_F(TagLibraryChoicesTest, TagNamesOfTheScopeSortedAndUnique) {
  FillTagNameChoices(ListOn(control_), false, TagLibraryScope{0, u"XSP"}, u"br");
  // The order is case-sensitive, so "Loop" comes before "a". Both libraries define "a", but it
  // appears once, and the hidden "x-secret" is left out.
  EXPECT_EQ(control_.entries, (std::vector<CString>{u"Loop", u"a", u"br"}));
  EXPECT_EQ(control_.selected, 2);
  FakeControl all;
  FillTagNameChoices(ListOn(all), true, html_, nullptr);
  EXPECT_EQ(all.entries, (std::vector<CString>{u"a", u"br", u"x-secret"}));
}

// Each case starts with the entries "one" and "two" and no selection. textChanges tells a skipped
// write from one that sets the same text, which the final text alone could not show.
TEST(SelectComboTextTest, SelectsOrSetsTheEditField) {
  struct Case {
    const char* what;
    bool combo;
    DWORD style;
    const char16_t* current;
    const char16_t* text;
    int selected;
    const char16_t* after;
    int textChanges;
  };
  const Case cases[] = {
      {"an entry", true, 2, u"", u"TWO", 1, u"", 0},
      {"edit field", true, 2, u"old", u"new", -1, u"new", 1},
      {"same text", true, 2, u"new", u"new", -1, u"new", 0},
      {"text differing in case", true, 2, u"New", u"new", -1, u"new", 1},
      {"drop-down list", true, 3, u"old", u"new", -1, u"old", 0},
      {"style bits above the low two", true, 0x50000003, u"old", u"new", -1, u"old", 0},
      {"list box", false, 2, u"old", u"new", -1, u"old", 0},
  };
  for (const Case& c : cases) {
    FakeControl control;
    control.entries = {u"one", u"two"};
    control.combo = c.combo;
    control.style = c.style;
    control.text = c.current;
    FakeList list(control);
    SelectComboText(list, c.text);
    EXPECT_EQ(control.selected, c.selected) << c.what;
    EXPECT_EQ(control.text, c.after) << c.what;
    EXPECT_EQ(control.textChanges, c.textChanges) << c.what;
  }
}

TEST(InsertSortedUniqueTest, KeepsACaseSensitiveOrder) {
  CStringList list;
  // The second "m" is dropped as a duplicate, while "B" and "b" are different texts and both stay,
  // the capital ahead of the lower-case letters.
  for (const char16_t* text : {u"m", u"b", u"z", u"m", u"B", u"a", u"zz"}) InsertSortedUnique(list, text);
  std::vector<CString> order;
  for (POSITION pos = list.GetHeadPosition(); pos;) order.push_back(list.GetNext(pos));
  EXPECT_EQ(order, (std::vector<CString>{u"B", u"a", u"b", u"m", u"z", u"zz"}));
}

}  // namespace
