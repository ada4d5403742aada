/*
 * Tests the marking of empty outlines on small hand-built trees, and then some unrelated layout
 * helpers. The fixture registers a server tag that has library text and a specification the view
 * does not show by default, which is what makes an outline count as holding only hidden markup.
 * Tests build outlines under BODY, scan with chosen flags and look at the mark. The LayoutHelpers
 * tests at the end do not use the fixture and cover small caches, edit notices and the check for
 * live nested layouts.
 */
#include "engine/layout/lines/invisible_outlines.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/layout/lines/layout_edit_helpers.h"
#include "engine/layout/lines/layout_small_caches.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/layout/styles/view_cache.h"
#include "engine/model/documents/model_services.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_registry.h"
#include "engine/model/runs/run_test_tree.h"
#include "engine/model/tag_rules/third_party_tag_lookup.h"

namespace {

constexpr unsigned kShowOutlines = 0x80000000u;

// Looks only at whether the mark is present, while IsOutlinedRun also compares its value.
bool Hidden(::Run* run) { return run->internalAttrs.GetValue(ATTR_HIDE_OUTLINE, nullptr) != nullptr; }

// A server tag with a tag-library entry and a specification that the view
// shows only with the custom-tag flag.
class InvisibleOutlines : public ::testing::Test {
 protected:
  // The hook is shared by the whole process, so the old one is kept and the destructor puts it
  // back.
  InvisibleOutlines() : saved_(GetRunModelServices().tagHasLibraryText) {
    serverTag = TagNameToId(u"bqserver", false);
    GetThirdPartyTagTable().Enter(new ThirdPartyTagEntry(0, serverTag, 2, FALSE, FALSE, FALSE, FALSE, TRUE, u"", u"",
                                                         u"", 16, 16, INVALID_TAG_ID, u""));
    // The hook is a plain function pointer, so the lambda cannot capture serverTag. The static
    // carries the tag instead and is assigned anew for each test.
    static int tag;
    tag = serverTag;
    GetRunModelServices().tagHasLibraryText = [](int id) { return id == tag; };
    body = tree.Element(tree.Top(), TAG_BODY);
  }
  ~InvisibleOutlines() override {
    GetRunModelServices().tagHasLibraryText = saved_;
    // Empties the shared table so that no later test finds the entry made here.
    GetThirdPartyTagTable().RemoveAll();
  }
  ::Run* Outline(::Run* parent) {
    ::Run* div = tree.Element(parent, TAG_DIV);
    div->SetAttribute(ATTR_OUTLINE, u"region", nullptr);
    return div;
  }
  void Scan(unsigned flags) {
    InvisibleOutlineScanner scanner(flags);
    scanner.Scan(RunPos{body, kOffsetInsideStart}, RunPos{body, kOffsetInsideEnd});
  }

  bool (*saved_)(int);
  TestTree tree;
  ::Run* body;
  int serverTag;
};

TEST_F(InvisibleOutlines, AnOutlineOfHiddenServerMarkupIsHiddenUntilAWordShows) {
  ::Run* outline = Outline(body);
  // The unshown tag drops keep_ to 0. The blanks and the comment added next are neutral, so the
  // outline ends up hidden.
  tree.EmptyTag(outline, serverTag);
  tree.Text(outline, u"  \n ");
  // Tag 0 is what the scanner takes as a comment directive.
  tree.Directive(outline, u"<!-- note -->")->tag = 0;
  Scan(kShowOutlines);
  EXPECT_TRUE(Hidden(outline));
  EXPECT_FALSE(IsOutlinedRun(outline)) << "a hidden outline draws no frame";

  ::Run* word = tree.Text(outline, u"word");
  // The scan erases the mark on entering, and the word then sets keep_ back to 1.
  Scan(kShowOutlines);
  EXPECT_FALSE(Hidden(outline)) << "the mark goes again";
  EXPECT_TRUE(IsOutlinedRun(outline));

  // Shown server markup is content too.
  word->Unlink();
  tree.Factory().Free(word);
  // With these flags the specification counts as shown, so the server tag goes on to ClassifyPlain
  // and fills the outline, although the word is gone.
  Scan(kShowOutlines | kShowThirdPartyTags | kShowThirdPartyDirectives);
  EXPECT_FALSE(Hidden(outline));
}

TEST_F(InvisibleOutlines, AnEmptyOutlineStaysAndShowsTheOneRoundIt) {
  ::Run* outer = Outline(body);
  tree.EmptyTag(outer, serverTag);
  ::Run* inner = tree.Element(outer, TAG_QVTINSTANCE_EDITABLE);
  ::Run* plain = Outline(body);
  tree.EmptyTag(plain, serverTag);
  // The server tag first drops the keep_ of outer. Leaving inner, which is empty but visible at
  // level 2, sets it again. Nothing does this for plain, which stays at 0.
  Scan(kShowOutlines);
  EXPECT_FALSE(Hidden(inner));
  EXPECT_FALSE(Hidden(outer));
  EXPECT_TRUE(Hidden(plain)) << "the same outline without the empty one inside";
}

TEST_F(InvisibleOutlines, WithoutTheOutlineFlagEveryOutlineIsHidden) {
  ::Run* a = Outline(body);
  tree.Text(a, u"visible");
  ::Run* region = tree.Element(body, TAG_QVTINSTANCE_REPEAT);
  ::Run* plain = tree.Element(body, TAG_DIV);
  // In this mode content is not examined, so the visible text does not save its outline. The plain
  // DIV has no outline and gets no mark.
  Scan(0);
  EXPECT_TRUE(Hidden(a));
  EXPECT_TRUE(Hidden(region));
  EXPECT_FALSE(Hidden(plain));
}

TEST_F(InvisibleOutlines, DeepNestingBeyondTwentyIsLeftAlone) {
  ::Run* parent = body;
  std::vector<::Run*> levels;
  // Indexes 0 to 19 take levels 1 to 20 and fill the stack. Indexes 20 and 21 are entered when it
  // is full, so they are never pushed and never marked.
  for (int i = 0; i < 22; ++i) levels.push_back(parent = tree.Element(parent, TAG_QVTINSTANCE_EDITABLE));
  tree.EmptyTag(parent, serverTag);
  Scan(kShowOutlines);
  for (int i = 0; i < 20; ++i) EXPECT_TRUE(Hidden(levels[static_cast<size_t>(i)])) << i;
  EXPECT_FALSE(Hidden(levels[20])) << "a 21st outline is not tracked";
  EXPECT_FALSE(Hidden(levels[21]));
}

TEST_F(InvisibleOutlines, TheListMarksFromItsStart) {
  ::Run* outline = Outline(body);
  tree.EmptyTag(outline, serverTag);
  ViewBlockList list{POINT{0, 0}};
  LayoutParams p;
  p.width = 200;
  // The range encloses BODY, so the outline lies between the list's start and end.
  p.start.Set(body, kOffsetBefore);
  p.end.Set(body, kOffsetAfter);
  list.SetLayoutParams(p);
  list.MarkInvisibleOutlines();
  EXPECT_TRUE(Hidden(outline)) << "without a resolver the outline flag is clear: all are hidden";
}

TEST(LayoutHelpers, SmallCachesAnswerOnlyWhatTheyHold) {
  CachedIndexPair pair;
  int v = 0;
  EXPECT_FALSE(pair.Get(&v, 0));
  // Only slot 1 is filled, so slot 0 must still answer false.
  pair.Set(7, 1);
  EXPECT_FALSE(pair.Get(&v, 0));
  EXPECT_TRUE(pair.Get(&v, 1));
  EXPECT_EQ(v, 7);

  int a = 1, b = 2;
  CachedKeyedItem<int> keyed;
  int* out = nullptr;
  // Both slots hold the same key with different items, which shows that the slot is part of the
  // question.
  keyed.Set(&a, 5, 0);
  keyed.Set(&b, 5, 1);
  EXPECT_TRUE(keyed.Get(&out, 5, 1));
  EXPECT_EQ(out, &b);
  EXPECT_FALSE(keyed.Get(&out, 6, 0)) << "another key";

  CachedIndexWithKey<int> indexed;
  EXPECT_FALSE(indexed.GetIndex(&v));
  // An unused cache must not take -1 for a stored key.
  EXPECT_FALSE(indexed.GetPointer(&out, -1));
  indexed.index = 3;
  indexed.SetPointer(&a, 9);
  EXPECT_TRUE(indexed.GetIndex(&v));
  EXPECT_EQ(v, 3);
  EXPECT_TRUE(indexed.GetPointer(&out, 9));
  EXPECT_FALSE(indexed.GetPointer(&out, 8));
  indexed.Reset();
  EXPECT_FALSE(indexed.GetIndex(&v));
}

TEST(LayoutHelpers, CommonBlockAndEditNotices) {
  TestTree tree;
  ::Run* body = tree.Element(tree.Top(), TAG_BODY);
  ::Run* p1 = tree.Element(body, TAG_P);
  ::Run* t1 = tree.Text(tree.Element(p1, TAG_B), u"one");
  ::Run* t2 = tree.Text(p1, u"two");
  ::Run* p2 = tree.Element(body, TAG_P);
  ::Run* t3 = tree.Text(p2, u"three");
  RunRange inOne(RunPos{t1, 1}, RunPos{t2, 2}, 1);
  // The ends lie in a B and directly in p1, and the inline B is not the answer. The range across
  // two paragraphs gives null, although BODY holds both.
  EXPECT_EQ(CommonBlockOfRange(&inOne), p1);
  RunRange across(RunPos{t1, 1}, RunPos{t3, 2}, 1);
  EXPECT_EQ(CommonBlockOfRange(&across), nullptr);
  EXPECT_EQ(GetSelectionDataSafe(nullptr), nullptr);

  // The caches of the containers at both ends and above hear of the edit.
  for (::Run* run : {p1, p2, body}) GetOrCreateViewCache(run, true)->displayClass = 3;
  // The range begins in p1 and ends in p2, and BODY stands above both, so all three caches must be
  // cleared.
  const RunPos range[2] = {RunPos{t2, 0}, RunPos{t3, 1}};
  NotifyRunCachesOfEdit(range, 0);
  for (::Run* run : {p1, p2, body}) EXPECT_FALSE(GetOrCreateViewCache(run, false)->displayClass);

  GetOrCreateViewCache(p1, true)->displayClass = 3;
  int opcode = 0;
  // Called directly in the form of a walk callback. It must let the walk continue and clear the
  // cache of the very run it is given.
  EXPECT_EQ(NotifyRunOfEdit(nullptr, p1, RUN_ELEMENT, 0, &opcode), kWalkContinue);
  EXPECT_FALSE(GetOrCreateViewCache(p1, false)->displayClass);
}

TEST(LayoutHelpers, NestedLayoutsWithFormControlsOrUnshownLayersAreLive) {
  TestTree tree;
  ::Run* body = tree.Element(tree.Top(), TAG_BODY);
  struct Case {
    int tag;
    bool live;
  } cases[] = {{TAG_INPUT, true}, {TAG_TEXTAREA, true}, {TAG_LAYER, true}, {TAG_B, false}};
  for (const Case& c : cases) {
    ::Run* holder = tree.Element(body, TAG_DIV);
    // Each case has its own holder, so a control from an earlier case cannot affect a later one.
    tree.Element(holder, c.tag);
    NestedLiveCheck check;
    RunWalker walker;
    for (int kind = RUN_TEXT; kind <= RUN_OBJECT_ELEMENT; ++kind) walker.callbacks[kind] = NestedLayoutLiveCheck;
    walker.Walk(RunRange(RunPos{holder, kOffsetInsideStart}, RunPos{holder, kOffsetInsideEnd}, 1), &check);
    // An answer of 0 means live. The B case shows that the answer stays non-zero when nothing live
    // is met.
    EXPECT_EQ(check.answer == 0, c.live) << c.tag;
  }
}

}  // namespace
