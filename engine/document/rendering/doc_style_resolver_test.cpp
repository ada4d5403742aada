/*
 * Opens a styled page and checks its computed styles from two sides: through the document state's
 * answers for a caret, and through DocStyleResolver called directly. The page has a paragraph for
 * each case, found by its id.
 */
#include "engine/document/rendering/doc_style_resolver.h"

#include <gtest/gtest.h>

#include "engine/document/core/corvel_doc.h"
#include "engine/document/core/corvel_doc_test_support.h"
#include "engine/model/history/style_tables.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"

namespace {

::Run* FirstTextIn(::Run* top, const char16_t* id) {
  for (::Run* run = top->FirstChildRaw(); run; run = run->NextRaw()) {
    if (run->IsTagged() && run->attrs.HasValue(ATTR_ID, id)) {
      // Only text directly under the element counts; if it has none, the search goes on into its
      // children and the runs after it.
      for (::Run* inner = run->FirstChildRaw(); inner; inner = inner->NextRaw()) {
        if (inner->kind == RUN_TEXT) return inner;
      }
    }
    if (::Run* found = FirstTextIn(run, id)) return found;
  }
  return nullptr;
}

RunRange CaretIn(::Run* text) { return RunRange(RunPos().Set(text, 1), RunPos().Set(text, 1), 2); }

class DocStyleResolverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(doc_.OnOpenDocument(scratch_.Write("styled.html", kPage))) << pl::ToUtf8(doc_.GetLastError().View());
  }

  static constexpr const char* kPage =
      "<html><head><style>.strong { font-weight: bold } .slanted { font-style: italic }</style></head>"
      "<body><p id=\"b\" class=\"strong\">heavy text</p><p id=\"i\" class=\"slanted\">leaning</p>"
      "<p id=\"n\">plain text</p><div class=\"strong\"><p id=\"inh\">inherited</p></div></body></html>";
  DocumentTestServices services_;
  ScratchFolder scratch_{"doc_style_resolver"};
  // Declared last, so the document is destroyed before the folder and the services.
  CorvelDoc doc_;
};

TEST_F(DocStyleResolverTest, StyleQueriesAtTheSelectionFollowTheClassRules) {
  struct Case {
    const char16_t* id;
    int bold;
    int italic;
  };
  // The inh paragraph has no class of its own: its bold comes by inheritance from the div around
  // it.
  const Case cases[] = {{u"b", 1, 0}, {u"i", 0, 1}, {u"n", 0, 0}, {u"inh", 1, 0}};
  for (const Case& c : cases) {
    ::Run* text = FirstTextIn(doc_.GetRootRun(), c.id);
    ASSERT_NE(text, nullptr) << pl::ToUtf8(c.id);
    const RunRange caret = CaretIn(text);
    EXPECT_EQ(doc_.GetDocState().GetCharacterTag(caret, TAG_B), c.bold) << pl::ToUtf8(c.id);
    // Bold from a class answers for both tags, though the page has neither element.
    EXPECT_EQ(doc_.GetDocState().GetCharacterTag(caret, TAG_STRONG), c.bold) << pl::ToUtf8(c.id);
    EXPECT_EQ(doc_.GetDocState().GetCharacterTag(caret, TAG_I), c.italic) << pl::ToUtf8(c.id);
  }
}

TEST_F(DocStyleResolverTest, ResolvesEveryDeclaredPropertyAndNothingOutsideAnElement) {
  DocStyleResolver resolver(doc_.GetStyleLookupTable());
  StylePropertyValues values;
  values.Construct();
  ASSERT_TRUE(resolver.ResolveStyle(RunPos().Set(FirstTextIn(doc_.GetRootRun(), u"b"), 1), &values));
  const CString* weight = values.Find(STYLE_PROP_FONT_WEIGHT);
  ASSERT_NE(weight, nullptr);
  EXPECT_EQ(weight->View(), u"bold");
  // No rule gives the b paragraph a font style, so the table must hold no entry for it instead of
  // a default.
  EXPECT_EQ(values.Find(STYLE_PROP_FONT_STYLE), nullptr);

  StylePropertyValues none;
  none.Construct();
  EXPECT_FALSE(resolver.ResolveStyle(RunPos(), &none));
  // The root is a run, yet it has no style to give, so it fails just as the empty position does.
  EXPECT_FALSE(resolver.ResolveStyle(RunPos().Set(doc_.GetRootRun(), 1), &none));
}

}  // namespace
