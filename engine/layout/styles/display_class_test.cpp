/*
 * Checks how display, float and the tag together settle an element's class, when that class is
 * cached, and how positioned layers are recognised. Caching shows by asking about one run with two
 * different styles: the first answer repeated means the cache served it.
 */
#include "engine/layout/styles/display_class.h"

#include <gtest/gtest.h>

#include "engine/css/parsing/style_test_support.h"
#include "engine/css/rules/style_set.h"
#include "engine/layout/styles/view_cache.h"
#include "engine/layout/styles/view_cache_notify.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run_test_tree.h"

namespace {

TEST(DisplayClass, FromCssDisplayFloatAndTag) {
  TestTree tree;
  // The order of the tests in the code shows here. BODY is normal before its style is read; none
  // hides even a TABLE, which ignores the other displays; a float turns block back into normal;
  // and inline on an absolute layer becomes block.
  struct Case {
    int tag;
    const char16_t* css;
    bool absolute;
    int display;
  } cases[] = {
      {TAG_DIV, u"display: none", false, kDisplayNone},
      {TAG_SPAN, u"display: block", false, kDisplayBlock},
      {TAG_DIV, u"display: inline", false, kDisplayInline},
      {TAG_DIV, u"display: inline", true, kDisplayBlock},
      {TAG_TABLE, u"display: inline", false, kDisplayNormal},
      {TAG_TABLE, u"display: none", false, kDisplayNone},
      {TAG_DIV, u"display: block; float: left", false, kDisplayNormal},
      {TAG_BODY, u"display: none", false, kDisplayNormal},
      {TAG_DIV, u"color: red", false, kDisplayNormal},
      {TAG_DIV, nullptr, false, kDisplayNormal},
  };
  for (const Case& c : cases) {
    ::Run* run = tree.Element(tree.Top(), c.tag);
    // Only the marker's presence counts, so any value would do.
    if (c.absolute) run->internalAttrs.SetString(ATTR_ABSOLUTELY_POSITIONED, u"1");
    // A null css gives an empty pointer, whose Get() passes the null style.
    SmartPointer<StyleSet> style = c.css ? InlineStyleSet(c.css) : SmartPointer<StyleSet>();
    EXPECT_EQ(GetDisplayClass(run, style.Get()), c.display) << c.tag;
  }
}

TEST(DisplayClass, CachedUntilAnEditReachesTheRun) {
  TestTree tree;
  ::Run* div = tree.Element(tree.Top(), TAG_DIV);
  SmartPointer<StyleSet> block = InlineStyleSet(u"display: block");
  SmartPointer<StyleSet> none = InlineStyleSet(u"display: none");
  // An element without a view cache is given none for its class alone.
  ::Run* span = tree.Element(tree.Top(), TAG_SPAN);
  EXPECT_EQ(GetDisplayClass(span, block.Get()), kDisplayBlock);
  // With no cache to hold the first answer, the next call reads the new style and gives none.
  EXPECT_EQ(span->GetViewCache(), nullptr);
  EXPECT_EQ(GetDisplayClass(span, none.Get()), kDisplayNone);
  // The class rides in the cache an element has (a box's metrics made it).
  ASSERT_NE(GetOrCreateViewCache(div, true), nullptr);
  EXPECT_EQ(GetDisplayClass(div, block.Get()), kDisplayBlock);
  EXPECT_EQ(GetDisplayClass(div, none.Get()), kDisplayBlock) << "served from the view cache";
  // The range runs from before the DIV to after it, so the edit reaches the element itself and its
  // cached class is dropped.
  NotifyEdit(RunRange(RunPos{div, kOffsetBefore}, RunPos{div, kOffsetAfter}, 1), 0);
  EXPECT_EQ(GetDisplayClass(div, none.Get()), kDisplayNone);
}

TEST(DisplayClass, LayerTests) {
  TestTree tree;
  ::Run* top = tree.Top();
  EXPECT_TRUE(IsAbsoluteLayer(tree.Element(top, TAG_PSEUDO_XLAYERDIV)));
  EXPECT_TRUE(IsRelativeLayer(tree.Element(top, TAG_PSEUDO_XLAYERSPANREL)));
  ::Run* marked = tree.Element(top, TAG_P);
  // The marker makes an ordinary P a relative layer, and must not make it an absolute one as well.
  marked->internalAttrs.SetString(ATTR_RELATIVELY_POSITIONED, u"1");
  EXPECT_TRUE(IsRelativeLayer(marked));
  EXPECT_FALSE(IsAbsoluteLayer(marked));
}

}  // namespace
