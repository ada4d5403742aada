/*
 * Tests the caches kept on runs and the notifications that empty them. Most cases build a small
 * page with a table cell and a DIV beside the table, put marks such as a displayClass or a counted
 * nested layout into caches, send an edit and look at which marks are left. Opcodes are picked by
 * their flags from the real table, so the tests do not depend on particular opcode numbers.
 */
#include "engine/layout/styles/view_cache.h"

#include <gtest/gtest.h>

#include "engine/layout/lines/layout_test_support.h"
#include "engine/layout/lines/view_block.h"
#include "engine/layout/styles/view_cache_notify.h"
#include "engine/model/history/edit_opcode_table.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"

namespace {

// The first opcode whose flags hold every bit of `with` and none of `without`.
int OpcodeWith(uint32_t with, uint32_t without) {
  // Passing 0 for `with` accepts every opcode that has none of the unwanted flags. The bits are
  // those of the edit opcode table: 0x100 leaves layout alone, 0x4000 keeps geometry, 0x8000
  // replaces content.
  for (int op = 0; op < kEditOpcodeCount; ++op) {
    uint32_t flags = GetEditOpcodeFlags(op);
    if ((flags & with) == with && !(flags & without)) return op;
  }
  ADD_FAILURE() << "no opcode with flags " << with;
  return 0;
}

const int kPlainOpcode = OpcodeWith(0, 0x100 | 0x4000 | 0x8000);
const int kKeepCachesOpcode = OpcodeWith(0x100, 0);
const int kKeepNestedOpcode = OpcodeWith(0x4000, 0x100);
// Leaving out 0x4000 matters: a nested layout that survives this opcode can owe it only to the
// whole-list or image-button rule.
const int kReplaceContentOpcode = OpcodeWith(0x8000, 0x100 | 0x4000);

// Its type is kItemForm, which is what ResetNestedFormItems looks for. The counter belongs to the
// test and must outlive the item.
class CountingFormItem : public TestTextItem {
 public:
  CountingFormItem(int* resets) : TestTextItem(nullptr, {0, 0}, nullptr, 0), resets_(resets) { type = kItemForm; }
  void ResetPlacement() override { ++*resets_; }

 private:
  int* resets_;
};

struct CacheTree {
  // Must stay the first member: the initialisers below call it, and members are initialised in the
  // order of declaration. The result is a body holding a table, row, cell and the text "ab", with
  // the DIV as the table's sibling.
  TestTree tree;
  ::Run* body = tree.Element(tree.Top(), TAG_BODY);
  ::Run* table = tree.Element(body, TAG_TABLE);
  ::Run* row = tree.Element(table, TAG_TR);
  ::Run* cell = tree.Element(row, TAG_TD);
  ::Run* text = tree.Text(cell, u"ab");
  ::Run* div = tree.Element(body, TAG_DIV);

  // A nested layout on the cell holding one form item that counts resets.
  NestedLayoutRef* NestInCell(int* resets) {
    // The count starts at 1, rises to 2 when the cache takes the layout and falls back to 1 at the
    // Release. The returned pointer therefore carries no reference of its own.
    auto* ref = new NestedLayoutRef(nullptr, {5, 7}, 1, 2);
    auto* block = new ViewBlock(ref->List(), {0, 0});
    block->AddItem(new CountingFormItem(resets));
    ref->List()->InsertBlock(0, block);
    // No create is needed, because a TD gets a cache on the first question.
    GetOrCreateViewCache(cell, false)->SetNestedLayout(ref);
    ref->Release(nullptr);  // the cache holds the only reference now
    return ref;
  }
};

// Each run is asked first without create, which shows whether its kind gets a cache unasked, and
// then with create, which must succeed for all. The type check at the end tells a cell's cache
// from a plain one.
TEST(ViewCache, CreatedAlwaysForLayersCellsTemplatesAndPositionedElementsElseOnRequest) {
  TestTree tree;
  ::Run* top = tree.Top();
  struct Case {
    int tag;
    bool positioned;
    bool cellLike;  // null: no cache without create
    bool always;
  } cases[] = {
      {TAG_DIV, false, false, false},        {TAG_LAYER, false, false, true},
      {TAG_ILAYER, false, false, true},      {TAG_PSEUDO_XLAYERSPAN, false, false, true},
      {TAG_TD, false, true, true},           {TAG_TH, false, true, true},
      {TAG_ITEMTEMPLATE, false, true, true}, {TAG_SEPARATORTEMPLATE, false, true, true},
      {TAG_DIV, true, false, true},
  };
  for (const Case& c : cases) {
    ::Run* run = tree.Element(top, c.tag);
    if (c.positioned) run->internalAttrs.SetString(ATTR_ABSOLUTELY_POSITIONED, u"1");
    LayoutViewCache* lazy = GetOrCreateViewCache(run, false);
    EXPECT_EQ(lazy != nullptr, c.always) << c.tag;
    LayoutViewCache* cache = GetOrCreateViewCache(run, true);
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(run->GetViewCache(), cache);
    EXPECT_EQ(GetOrCreateViewCache(run, false), cache) << "the run keeps its cache";
    EXPECT_EQ(dynamic_cast<TableCellViewCache*>(cache) != nullptr, c.cellLike) << c.tag;
  }
  EXPECT_EQ(GetOrCreateViewCache(nullptr, true), nullptr);
}

TEST(ViewCache, InvalidateFreesComputedBlocksAndKeepsTheFifthCellMeasure) {
  TestTree tree;
  ::Run* cell = tree.Element(tree.Top(), TAG_TD);
  // The cast holds because a TD's cache is made as a TableCellViewCache.
  auto* cache = static_cast<TableCellViewCache*>(GetOrCreateViewCache(cell, false));
  for (int i = 0; i < 5; ++i) EXPECT_EQ(cache->measures[i], -1);
  // Five different values, 10 to 14, so that the survivor can be recognised: the fifth must still
  // read 14 after Invalidate.
  for (int i = 0; i < 5; ++i) cache->measures[i] = 10 + i;
  cache->displayClass = 3;
  cache->boxMetrics.emplace();
  cache->borders = std::make_unique<CachedBorders>();
  cache->background = std::make_unique<CachedBackgroundInfo>();
  cache->Invalidate();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(cache->measures[i], -1);
  EXPECT_EQ(cache->measures[4], 14);
  EXPECT_FALSE(cache->displayClass || cache->boxMetrics || cache->borders || cache->background);
}

// The parent stands at (100, 50) and the offset is (10, 20), so the absolute position is (110,
// 70).
TEST(ViewCache, NestedLayoutIsSharedByCountAndDetachedFromItsParent) {
  ViewBlockList parent(POINT{100, 50});
  auto* ref = new NestedLayoutRef(&parent, {10, 20}, 3, 4);
  EXPECT_EQ(ref->x, 110);
  EXPECT_EQ(ref->y, 70);
  EXPECT_EQ(ref->first, 3);
  EXPECT_EQ(ref->second, 4);
  {
    LayoutViewCache cache;
    cache.SetNestedLayout(ref);
    EXPECT_EQ(ref->RefCount(), 2);
    // The count goes from 2 to 3 and back to 2, as the new reference is taken before the old one
    // is dropped.
    cache.SetNestedLayout(ref);  // the same one again: still two holders
    EXPECT_EQ(ref->RefCount(), 2);
    EXPECT_EQ(cache.GetNestedLayout(), ref);
    // The creator gives up its reference and names the parent, so the list is detached although
    // the cache still holds it.
    ref->Release(&parent);
    EXPECT_EQ(ref->List()->parent, nullptr);
    EXPECT_EQ(ref->RefCount(), 1);
  }  // the cache's release deletes it (ASan checks)
}

TEST(ViewCache, MovingANestedLayoutShiftsTheNestedLayoutsInItsRange) {
  CacheTree t;
  int resets = 0;
  NestedLayoutRef* inner = t.NestInCell(&resets);
  const int innerX = inner->x;
  const int innerY = inner->y;
  LayoutViewCache* bodyCache = GetOrCreateViewCache(t.body, true);
  auto* outer = new NestedLayoutRef(nullptr, {0, 0}, 0, 0);
  // The range is set by hand, as nothing is laid out here. MoveTo walks it to find the cell and
  // its nested layout.
  outer->List()->start = RunPos{t.body, kOffsetInsideStart};
  outer->List()->end = RunPos{t.body, kOffsetInsideEnd};
  bodyCache->SetNestedLayout(outer);
  outer->Release(nullptr);

  outer->MoveTo(30, -4);
  EXPECT_EQ(outer->x, 30);
  EXPECT_EQ(outer->y, -4);
  EXPECT_EQ(inner->x, innerX + 30);
  EXPECT_EQ(inner->y, innerY - 4);
  outer->MoveTo(30, -4);
  EXPECT_EQ(inner->x, innerX + 30) << "no difference, no shift";
}

TEST(ViewCacheNotify, OpcodeFlagsDecideWhatSurvivesAnEdit) {
  // Were both searches to give the same opcode, the first two cases below would demand opposite
  // results of it.
  ASSERT_NE(kKeepCachesOpcode, kKeepNestedOpcode);
  struct Case {
    int opcode;
    bool cellKeepsNested;
    bool cellKeepsComputed;
    // A kept layout has its form item reset; a dropped one is released without any reset, so the
    // plain opcode expects 0.
    int formResets;
  } cases[] = {
      {kKeepCachesOpcode, true, true, 0},
      {kKeepNestedOpcode, true, false, 1},
      {kPlainOpcode, false, false, 0},
  };
  for (const Case& c : cases) {
    CacheTree t;
    int resets = 0;
    NestedLayoutRef* ref = t.NestInCell(&resets);
    LayoutViewCache* cellCache = GetOrCreateViewCache(t.cell, false);
    cellCache->displayClass = 3;
    LayoutViewCache* divCache = GetOrCreateViewCache(t.div, true);
    divCache->displayClass = 3;
    LayoutViewCache* bodyCache = GetOrCreateViewCache(t.body, true);
    bodyCache->displayClass = 3;

    // Both ends lie in the text, so cell and body hear of the edit as ancestors, and only once.
    // That is why one reset is expected and not two.
    NotifyEdit(RunRange(RunPos{t.text, 0}, RunPos{t.text, 1}, 1), c.opcode);
    EXPECT_EQ(cellCache->GetNestedLayout() == ref, c.cellKeepsNested) << c.opcode;
    EXPECT_EQ(cellCache->displayClass.has_value(), c.cellKeepsComputed) << c.opcode;
    EXPECT_EQ(resets, c.formResets) << c.opcode;
    EXPECT_EQ(bodyCache->displayClass.has_value(), c.cellKeepsComputed) << "an ancestor is told too";
    EXPECT_TRUE(divCache->displayClass) << "a run outside the range and its ancestors keeps its cache";
  }
}

// Telling and emptying in one walk leaves every cache as telling the
// caches of the edit and then emptying those of the range does.
TEST(ViewCacheNotify, OneWalkLeavesTheCachesAsTellingThenEmptying) {
  struct Seen {
    bool cellKeepsNested;
    bool cellKeepsComputed;
    int formResets;
    bool bodyKeepsComputed;
    bool divKeepsComputed;
    bool operator==(const Seen&) const = default;
  };
  // Builds a fresh tree on each call, so the combined function and the two separate ones start
  // from the same state. What is left in the caches comes back as a Seen for comparison.
  const auto run = [](int opcode, int range, bool oneWalk) {
    CacheTree t;
    int resets = 0;
    NestedLayoutRef* ref = t.NestInCell(&resets);
    // With its range set to the cell's content, the list gives ResetNestedFormItems real runs to
    // walk.
    ref->List()->start = RunPos{t.cell, kOffsetInsideStart};
    ref->List()->end = RunPos{t.cell, kOffsetInsideEnd};
    LayoutViewCache* cellCache = GetOrCreateViewCache(t.cell, false);
    LayoutViewCache* divCache = GetOrCreateViewCache(t.div, true);
    LayoutViewCache* bodyCache = GetOrCreateViewCache(t.body, true);
    for (LayoutViewCache* cache : {cellCache, divCache, bodyCache}) cache->displayClass = 3;
    // The four ranges lie within the text, over the whole content of the cell, from before the row
    // into the text, and from the text to behind the DIV. The cell is thus reached sometimes as an
    // ancestor only and sometimes inside the range.
    const RunRange ranges[] = {RunRange(RunPos{t.text, 0}, RunPos{t.text, 1}, 1),
                               RunRange(RunPos{t.cell, kOffsetInsideStart}, RunPos{t.cell, kOffsetInsideEnd}, 1),
                               RunRange(RunPos{t.row, kOffsetBefore}, RunPos{t.text, 1}, 1),
                               RunRange(RunPos{t.text, 1}, RunPos{t.div, kOffsetAfter}, 1)};
    if (oneWalk) {
      NotifyEditAndInvalidate(ranges[range], opcode);
    } else {
      NotifyEdit(ranges[range], opcode);
      InvalidateRange(ranges[range]);
    }
    return Seen{cellCache->GetNestedLayout() == ref, cellCache->displayClass.has_value(), resets,
                bodyCache->displayClass.has_value(), divCache->displayClass.has_value()};
  };
  // Four opcodes times four ranges give 16 comparisons; the flags choose whether the combined
  // function needs its second walk.
  for (int opcode : {kPlainOpcode, kKeepCachesOpcode, kKeepNestedOpcode, kReplaceContentOpcode})
    for (int range = 0; range < 4; ++range) {
      const Seen apart = run(opcode, range, false);
      const Seen together = run(opcode, range, true);
      EXPECT_TRUE(together == apart) << "opcode " << opcode << " range " << range << ": nested "
                                     << together.cellKeepsNested << " resets " << together.formResets << " vs "
                                     << apart.formResets;
    }
}

TEST(ViewCacheNotify, ReplacingAllOptionsKeepsTheEnclosingNestedLayout) {
  CacheTree t;
  ::Run* select = t.tree.Element(t.cell, TAG_SELECT);
  t.tree.Element(select, TAG_OPTION);
  int resets = 0;
  NestedLayoutRef* ref = t.NestInCell(&resets);
  LayoutViewCache* cellCache = GetOrCreateViewCache(t.cell, false);

  // Offsets 1 to 2 hold the only OPTION, yet they are not the inside markers that the whole-list
  // rule asks for, so the cell drops its layout.
  NotifyEdit(RunRange(RunPos{select, 1}, RunPos{select, 2}, 1), kReplaceContentOpcode);
  EXPECT_EQ(cellCache->GetNestedLayout(), nullptr) << "only part of the options";

  // The first edit released the layout, so a new one is needed for the second.
  ref = t.NestInCell(&resets);
  NotifyEdit(RunRange(RunPos{select, kOffsetInsideStart}, RunPos{select, kOffsetInsideEnd}, 1), kReplaceContentOpcode);
  EXPECT_EQ(cellCache->GetNestedLayout(), ref);
  // The count comes from the second edit alone, since dropping the first layout reset nothing.
  EXPECT_EQ(resets, 1);
}

TEST(ViewCacheNotify, ImageButtonEditKeepsNestedLayoutAndDocumentInvalidationEmptiesAll) {
  CacheTree t;
  ::Run* input = t.tree.EmptyTag(t.cell, TAG_INPUT);
  // The capital letter checks that the type is compared without regard to case.
  input->SetAttribute(ATTR_TYPE, u"Image", nullptr);
  int resets = 0;
  NestedLayoutRef* ref = t.NestInCell(&resets);
  LayoutViewCache* cellCache = GetOrCreateViewCache(t.cell, false);
  // The plain opcode has no flag that keeps anything, so the layout survives by the image-button
  // rule alone.
  NotifyEdit(RunRange(RunPos{input, 0}, RunPos{input, kOffsetAfter}, 1), kPlainOpcode);
  EXPECT_EQ(cellCache->GetNestedLayout(), ref);

  GetOrCreateViewCache(t.div, true)->displayClass = 2;
  // The walk begins at the children of the run it is given, so it starts one level above the body.
  InvalidateDocument(t.body->GetParent());
  EXPECT_EQ(cellCache->GetNestedLayout(), nullptr);
  // A plain DIV gets no cache without create, so a non-null answer here means that the old one is
  // still attached and only its value is gone.
  EXPECT_FALSE(GetOrCreateViewCache(t.div, false)->displayClass);
}

TEST(ViewCacheNotify, ARowEditOfATableTellsItsContentFirst) {
  CacheTree t;
  // Needs create, as a TR is not among the tags that get a cache unasked.
  LayoutViewCache* rowCache = GetOrCreateViewCache(t.row, true);
  rowCache->displayClass = 3;
  NotifyEdit(RunRange(RunPos{t.table, 0}, RunPos{t.table, 1}, 1), kKeepCachesOpcode);
  EXPECT_TRUE(rowCache->displayClass) << "0x100 leaves even the table's content alone";
  // The row is no ancestor of either end, but offsets 0 to 1 of a TABLE pass the news on to its
  // content. Having no nested layout to keep, the row's cache is emptied whatever the flags of the
  // opcode it hears.
  NotifyEdit(RunRange(RunPos{t.table, 0}, RunPos{t.table, 1}, 1), kKeepNestedOpcode);
  EXPECT_FALSE(rowCache->displayClass);
}

}  // namespace
