/*
 * Drives a RunFactory through creating, cloning, splitting, inserting and freeing runs, and reads
 * the outcome from tree links, RunUniqueKey and the per-kind free counts. The fixture owns one
 * factory and frees the trees hung below containers from Top(), so a run that stays unattached has
 * to be freed by the test that made it. Hooks in the shared RunModelServices are saved before a
 * test and put back after it. A freed run keeps its storage on a free list, which is why many
 * checks compare FreeCount before and after a step.
 */
#include "engine/model/runs/run_factory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/model/documents/model_services.h"
#include "engine/model/documents/toggle_visibility_group.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run_test_tree.h"
#include "engine/model/runs/value_pool.h"
#include "foundation/memory/memory_poisoning.h"
#include "foundation/memory/named_heap.h"
#include "foundation/memory/pool_block_source.h"

namespace {

class RunFactoryTest : public ::testing::Test {
 protected:
  RunFactoryTest() : factory_(65536) { saved_ = GetRunModelServices(); }
  // The destructor body runs before the members are destroyed, so factory_ is still alive for
  // these frees. Hooks that a test installed also stay in force until its trees are gone.
  ~RunFactoryTest() override {
    for (::Run* top : tops_) factory_.Free(top);
    GetRunModelServices() = saved_;
  }

  ::Run* Top() {
    ::Run* top = factory_.CreateContainer(RUN_CONTAINER, 0, nullptr, nullptr);
    // Recorded so that the destructor frees the tree; a test must not free a run from Top()
    // itself, or it would be freed twice.
    tops_.push_back(top);
    return top;
  }
  ::Run* Element(::Run* parent, int tag) {
    ::Run* run = factory_.CreateElement(tag, nullptr, nullptr);
    // A null parent leaves the run loose, and the test then has to insert or free it.
    if (parent) parent->AppendChild(run);
    return run;
  }
  ::Run* Text(::Run* parent, std::u16string_view chars) {
    ::Run* run = factory_.CreateText(1);
    run->InsertText(0, chars.data(), static_cast<int>(chars.size()));
    if (parent) parent->AppendChild(run);
    return run;
  }
  // The direct children in sibling order, which lets a test compare a whole child list in one
  // expectation.
  static std::vector<::Run*> Children(const ::Run* container) {
    std::vector<::Run*> runs;
    for (::Run* r = container->FirstChildRaw(); r; r = r->NextRaw()) runs.push_back(r);
    return runs;
  }

  RunFactory factory_;
  std::vector<::Run*> tops_;
  RunModelServices saved_;
};

// Creates, frees and creates again one run of each kind, expecting the same address with the
// generation raised from 0 to 1. A key taken before the free has to notice the difference.
TEST_F(RunFactoryTest, FreedStorageIsReusedWithAHigherGeneration) {
  // Relies on the run kinds being consecutive values from RUN_TEXT to RUN_OBJECT_ELEMENT.
  for (int kind = RUN_TEXT; kind <= RUN_OBJECT_ELEMENT; ++kind) {
    ::Run* first = kind == RUN_TEXT        ? factory_.CreateText(1)
                   : kind == RUN_DIRECTIVE ? factory_.CreateDirective()
                   : kind == RUN_VERBATIM  ? factory_.CreateVerbatim()
                   : kind == RUN_EMPTY_TAG ? factory_.CreateEmptyTag(TAG_BR, nullptr, nullptr, false)
                                           : factory_.CreateContainer(kind, TAG_DIV, nullptr, nullptr);
    ASSERT_NE(first, nullptr) << kind;
    EXPECT_EQ(first->kind, kind);
    EXPECT_EQ(first->generation, 0u);
    const RunUniqueKey key = RunUniqueKey::Of(first);
    EXPECT_TRUE(key.IsCurrent());
    factory_.Free(first);
    EXPECT_FALSE(key.IsCurrent()) << kind;
    // The count is 1 in each round although earlier rounds left freed runs behind, because each
    // kind has a count of its own.
    EXPECT_EQ(factory_.FreeCount(kind), 1);

    ::Run* again = kind == RUN_TEXT        ? factory_.CreateText(1)
                   : kind == RUN_DIRECTIVE ? factory_.CreateDirective()
                   : kind == RUN_VERBATIM  ? factory_.CreateVerbatim()
                   : kind == RUN_EMPTY_TAG ? factory_.CreateEmptyTag(TAG_BR, nullptr, nullptr, false)
                                           : factory_.CreateContainer(kind, TAG_DIV, nullptr, nullptr);
    EXPECT_EQ(again, first) << kind;
    EXPECT_EQ(again->generation, 1u);
    EXPECT_EQ(RunUniqueKey::Of(again).run, again);
    // The address is the old one again, so a pointer comparison would accept it; the key still
    // holds generation 0 while the run now has 1.
    EXPECT_FALSE(key.IsCurrent());
    EXPECT_NE(RunUniqueKey::Of(again), key);
    factory_.Free(again);
  }
}

TEST_F(RunFactoryTest, CreationSetsEachKindsFields) {
  ::Run* text = factory_.CreateText(128);
  EXPECT_EQ(text->tag, TEXT_BLANK);
  EXPECT_EQ(text->AsText()->charSet, 128);
  EXPECT_EQ(text->AsText()->capacity, 0);
  ::Run* verbatim = factory_.CreateVerbatim();
  EXPECT_EQ(verbatim->AsVerbatim()->errorCode, -1);
  ::Run* object = factory_.CreateObjectElement(TAG_OBJECT, nullptr, nullptr);
  EXPECT_EQ(object->AsElement()->contentTag, TAG_CONTENT_ANY);
  EXPECT_EQ(object->AsObjectElement()->releaseCallback, nullptr);
  ::Run* element = factory_.CreateElement(TAG_P, nullptr, nullptr);
  EXPECT_EQ(element->AsElement()->contentTag, 0);
  EXPECT_TRUE(element->Children()->IsEmpty());
  ::Run* br = factory_.CreateEmptyTag(TAG_BR, nullptr, nullptr, true);
  // The last argument of CreateEmptyTag is what leaves the " /" trailer among the internal
  // attributes.
  EXPECT_EQ(std::u16string_view(br->internalAttrs.GetValue(ATTR_START_TAG_TRAILER, u"")), u" /");
  // Text is not a container kind, so nothing is created and there is nothing to free.
  EXPECT_EQ(factory_.CreateContainer(RUN_TEXT, 0, nullptr, nullptr), nullptr);

  AttrList attrs;
  attrs.Init();
  attrs.SetStringValue(ATTR_ALIGN, u"center");
  ::Run* withAttrs = factory_.CreateElement(TAG_DIV, &attrs, nullptr);
  EXPECT_TRUE(withAttrs->attrs.SameValues(attrs));
  // Two references: one from the local list and one from the element's copy, which shares the
  // pooled string instead of duplicating it.
  EXPECT_EQ(MarkupValuePool().RefCountOf(attrs.Lookup(ATTR_ALIGN, -1)), 2);
  for (::Run* run : {text, verbatim, object, element, br, withAttrs}) factory_.Free(run);
  attrs.Free();
}

TEST_F(RunFactoryTest, ShallowAndDeepClones) {
  ::Run* top = Top();
  AttrList attrs;
  attrs.Init();
  attrs.SetStringValue(ATTR_CLASS, u"note");
  ::Run* div = factory_.CreateElement(TAG_DIV, &attrs, nullptr);
  // The element took its own references when it was created, so the local list can be freed while
  // the element lives on.
  attrs.Free();
  top->AppendChild(div);
  ::Run* text = Text(div, u"some text");
  text->AsText()->charSet = 238;
  // Bits are set in both halves of the word: the clone below keeps 0x12340000 and loses the
  // 0x0009.
  text->flags = 0x12340009;
  text->joinTracked = true;
  ::Run* comment = factory_.CreateDirective();
  comment->InsertMarkupText(0, CString(u"!-- c --"));
  div->AppendChild(comment);
  ::Run* bad = factory_.CreateVerbatim();
  bad->InsertMarkupText(0, CString(u"<bad"));
  bad->AsVerbatim()->errorCode = 7;
  bad->SetDisplayText(CString(u"<bad"));
  div->AppendChild(bad);
  ::Run* object = factory_.CreateObjectElement(TAG_OBJECT, nullptr, nullptr);
  object->AsElement()->contentTag = TAG_PARAM;
  object->AsObjectElement()->objectHandle = 5;
  div->AppendChild(object);

  ::Run* shallow = nullptr;
  ASSERT_EQ(factory_.Clone(text, &shallow, FALSE), S_OK);
  // A shallow clone of a text run takes over its character set but not its characters.
  EXPECT_EQ(shallow->AsText()->length, 0);
  EXPECT_EQ(shallow->AsText()->charSet, 238);
  EXPECT_EQ(shallow->flags, 0x12340000u);
  EXPECT_FALSE(shallow->joinTracked);
  EXPECT_FALSE(shallow->changed);
  factory_.Free(shallow);
  EXPECT_EQ(factory_.Clone(text, nullptr, FALSE), E_INVALIDARG);

  ::Run* copy = nullptr;
  ASSERT_EQ(factory_.Clone(div, &copy, TRUE), S_OK);
  // Hanging the copy below the top hands it to the fixture for freeing.
  top->AppendChild(copy);
  EXPECT_TRUE(copy->attrs.SameValues(div->attrs));
  const std::vector<::Run*> kids = Children(copy);
  ASSERT_EQ(kids.size(), 4u);
  EXPECT_EQ(Chars(kids[0]), u"some text");
  EXPECT_EQ(kids[1]->AsDirective()->markup, CString(u"!-- c --"));
  EXPECT_EQ(kids[2]->AsVerbatim()->errorCode, 7);
  EXPECT_EQ(kids[2]->AsVerbatim()->displayText, CString(u"<bad"));
  EXPECT_EQ(kids[3]->AsElement()->contentTag, TAG_PARAM);
  // The handle 5 is not copied, so freeing the copy has no object to release; the content tag
  // above is copied.
  EXPECT_EQ(kids[3]->AsObjectElement()->objectHandle, 0u);
  for (::Run* kid : kids) EXPECT_EQ(kid->parent, copy);
}

// Builds 10000 nested elements with one text at the bottom. Code that recursed would need a stack
// frame for each level here, so cloning and freeing have to walk the links instead.
TEST_F(RunFactoryTest, DeepChainsAreClonedWalkedAndFreedWithoutRecursion) {
  constexpr int kDepth = 10000;
  ::Run* top = Top();
  ::Run* chain = Element(top, TAG_DIV);
  ::Run* bottom = chain;
  // Starts at 1 because the chain's first element exists already: 1 + 9999 makes kDepth.
  for (int i = 1; i < kDepth; ++i) bottom = Element(bottom, TAG_DIV);
  Text(bottom, u"leaf");

  ::Run* copy = nullptr;
  ASSERT_EQ(factory_.Clone(chain, &copy, TRUE), S_OK);
  int depth = 0;
  ::Run* walk = copy;
  while (::Run* child = walk->GetFirstChild()) {
    walk = child;
    ++depth;
  }
  // 9999 steps lead from the copy to its deepest element and one more to the text, 10000 in all.
  EXPECT_EQ(depth, kDepth);
  EXPECT_EQ(Chars(walk), u"leaf");
  EXPECT_EQ(walk->GetTopContainer(), copy);

  factory_.FreeChildren(copy);
  EXPECT_TRUE(copy->HasNoChildren());
  // The copy itself stays alive, so one element fewer than kDepth is on the free list.
  EXPECT_EQ(factory_.FreeCount(RUN_ELEMENT), kDepth - 1);
  factory_.Free(copy);
  factory_.FreeChildren(top);
  // Freeing the copy brings the count to 10000, and the original chain below the top adds another
  // 10000.
  EXPECT_EQ(factory_.FreeCount(RUN_ELEMENT), 2 * kDepth);
}

// Builds two levels of nesting: host carries a nested container, whose child inner carries another
// one with a text. Freeing host has to reach all of it, although nested tops are not children.
TEST_F(RunFactoryTest, FreeingTakesNestedTreesAlong) {
  ::Run* top = Top();
  ::Run* host = Element(top, TAG_SPAN);
  ::Run* nested = factory_.CreateContainer(RUN_CONTAINER, 0, nullptr, nullptr);
  // The link has two sides, host to top and top to host, and the test sets both.
  host->SetNestedTop(nested);
  nested->SetNestedHost(host);
  ::Run* inner = Element(nested, TAG_B);
  ::Run* innerNested = factory_.CreateContainer(RUN_CONTAINER, 0, nullptr, nullptr);
  inner->SetNestedTop(innerNested);
  innerNested->SetNestedHost(inner);
  Text(innerNested, u"deep");
  const int containersBefore = factory_.FreeCount(RUN_CONTAINER);

  factory_.Free(host);
  // The two containers are nested and innerNested; the elements counted next are host and inner.
  EXPECT_EQ(factory_.FreeCount(RUN_CONTAINER), containersBefore + 2);
  EXPECT_EQ(factory_.FreeCount(RUN_ELEMENT), 2);
  EXPECT_EQ(factory_.FreeCount(RUN_TEXT), 1);
  EXPECT_TRUE(top->HasNoChildren());

  // Freeing a nested top by itself clears its host's link.
  ::Run* other = Element(top, TAG_SPAN);
  ::Run* otherNested = factory_.CreateContainer(RUN_CONTAINER, 0, nullptr, nullptr);
  other->SetNestedTop(otherNested);
  otherNested->SetNestedHost(other);
  factory_.Free(otherNested);
  EXPECT_EQ(other->NestedTop(), nullptr);
}

// Records the arguments of the last release callback. The fields are static because the callback
// is a plain function pointer, so they keep their values until something resets them.
struct Released {
  static inline ::Run* run = nullptr;
  static inline DWORD_PTR user = 0, handle = 0;
  static void Callback(::Run* r, DWORD_PTR u, DWORD_PTR h) {
    run = r;
    user = u;
    handle = h;
  }
};

TEST_F(RunFactoryTest, ObjectElementsReleaseTheirObjects) {
  ::Run* object = factory_.CreateObjectElement(TAG_EMBED, nullptr, nullptr);
  object->AsObjectElement()->userData = 11;
  object->AsObjectElement()->objectHandle = 22;
  object->AsObjectElement()->releaseCallback = &Released::Callback;
  factory_.Free(object);
  // Compares the address without reading through it, as the run has been freed by now.
  EXPECT_EQ(Released::run, object);
  EXPECT_EQ(Released::user, 11u);
  EXPECT_EQ(Released::handle, 22u);

  // Cleared so that the value left by the first object cannot be mistaken for a second call.
  Released::run = nullptr;
  ::Run* noHandle = factory_.CreateObjectElement(TAG_EMBED, nullptr, nullptr);
  // A callback is set but the handle is still 0, and then there is nothing to release and no call.
  noHandle->AsObjectElement()->releaseCallback = &Released::Callback;
  factory_.Free(noHandle);
  EXPECT_EQ(Released::run, nullptr);
}

// Uses a factory of its own with small blocks, so that 200 elements spill over into several.
// ReleaseAll may give back blocks without live runs but has to keep the one that holds the
// directive.
TEST_F(RunFactoryTest, ReleaseAllGivesFreeStorageBack) {
  RunFactory factory(4096);
  // The threshold is half of the block size passed in: 4096 / 2 = 2048.
  EXPECT_EQ(factory.Heap().Threshold(), 2048u);
  EXPECT_EQ(factory.Heap().Flags(), 0x10000u);
  EXPECT_EQ(std::u16string_view(factory.Heap().Name()), u"_Corvel_RunFactory");
  std::vector<::Run*> runs;
  for (int i = 0; i < 200; ++i) runs.push_back(factory.CreateElement(TAG_P, nullptr, nullptr));
  ::Run* kept = factory.CreateDirective();
  EXPECT_GT(factory.Heap().BlockCount(), 1);
  for (::Run* run : runs) factory.Free(run);
  EXPECT_EQ(factory.FreeCount(RUN_ELEMENT), 200);
  factory.ReleaseAll();
  EXPECT_EQ(factory.FreeCount(RUN_ELEMENT), 0);
  EXPECT_EQ(factory.Heap().BlockCount(), 1);  // the block of the live directive
  EXPECT_EQ(kept->kind, RUN_DIRECTIVE);
  factory.Free(kept);
  factory.ReleaseAll();
  // With the directive freed as well, no live run holds a block and the heap ends up empty.
  EXPECT_EQ(factory.Heap().BlockCount(), 0);
}

// Refuses system memory while active, so that pools cannot grow.
class NoSystemMemory {
 public:
  // The former functions come back from the setter and are kept for the destructor, so the refusal
  // ends with the scope even when the test leaves it early.
  NoSystemMemory() : saved_(SetNamedHeapSystemMemory({&Refuse, &ReleasePoolBlock})) {}
  ~NoSystemMemory() { SetNamedHeapSystemMemory(saved_); }

 private:
  static void* Refuse(std::size_t) { return nullptr; }
  NamedHeapSystemMemory saved_;
};

// The short texts and the inner element can be cloned from memory the pools hold already, while
// the 30000 characters of the last child need a new block. The failure thus comes after clones
// were made, and these have to be undone.
TEST_F(RunFactoryTest, FailedCloneOfChildrenFreesTheClonesItMade) {
  ::Run* top = Top();
  ::Run* source = Element(top, TAG_DIV);
  Text(source, u"small");
  ::Run* inner = Element(source, TAG_B);
  Text(inner, u"inner");
  Text(source, std::u16string(30000, u'x'));  // needs a dedicated text block
  ::Run* target = Element(top, TAG_DIV);
  ::Run* existing = Element(target, TAG_HR);
  const int elementsFree = factory_.FreeCount(RUN_ELEMENT);
  const int textsFree = factory_.FreeCount(RUN_TEXT);

  ::Run* whole = nullptr;
  {
    NoSystemMemory refuse;
    EXPECT_EQ(factory_.CloneChildren(source, target), E_FAIL);
    // The failed call leaves the target as it was, with the child it had before.
    EXPECT_EQ(Children(target), std::vector<::Run*>{existing});
    EXPECT_EQ(factory_.Clone(source, &whole, TRUE), E_FAIL);
    EXPECT_EQ(whole, nullptr);
  }
  // Every clone made on the way went back to the free lists.
  EXPECT_GE(factory_.FreeCount(RUN_ELEMENT), elementsFree + 1);
  EXPECT_GE(factory_.FreeCount(RUN_TEXT), textsFree + 2);
  EXPECT_EQ(factory_.CloneChildren(source, target), S_OK);
  // One existing child plus three clones, now that the scope has ended and memory can be had
  // again.
  EXPECT_EQ(Children(target).size(), 4u);
}

// A page read without making a visibility marker holds none: the count
// moves with every marker made, cloned ones too, and with nothing else.
TEST_F(RunFactoryTest, ToggleMarkersMadeCountsEveryMarkerAndNothingElse) {
  // The counter is compared with this starting value, so the checks do not depend on it being 0.
  const unsigned long long before = factory_.ToggleMarkersMade();
  ::Run* div = Element(Top(), TAG_DIV);
  factory_.Free(factory_.CreateEmptyTag(TAG_HR, nullptr, nullptr, false));
  factory_.Free(factory_.CreateText(1));
  EXPECT_EQ(factory_.ToggleMarkersMade(), before);
  ::Run* marker = factory_.CreateEmptyTag(TAG_QV_TOGGLEVISIBILITY, nullptr, nullptr, false);
  div->AppendChild(marker);
  EXPECT_EQ(factory_.ToggleMarkersMade(), before + 1);
  ::Run* clone = nullptr;
  ASSERT_EQ(factory_.Clone(div, &clone, TRUE), S_OK);
  // The deep clone contains a marker of its own, which counts like one made directly.
  EXPECT_EQ(factory_.ToggleMarkersMade(), before + 2);
  factory_.Free(clone);
}

// Two marker runs are members of a group and a third run is merely marked by it. Freeing the
// members one by one has to clear each link to the group before the group is deleted, or marked
// would keep a dangling pointer.
TEST_F(RunFactoryTest, DeletedToggleGroupIsNamedByNoRun) {
  ::Run* top = Top();
  ::Run* start = factory_.CreateEmptyTag(TAG_QV_TOGGLEVISIBILITY, nullptr, nullptr, false);
  ::Run* end = factory_.CreateEmptyTag(TAG_QV_TOGGLEVISIBILITY, nullptr, nullptr, false);
  top->AppendChild(start);
  ::Run* marked = Element(top, TAG_DIV);
  top->AppendChild(end);
  ToggleVisibilityGroup* groups = nullptr;
  auto* group = new ToggleVisibilityGroup;
  group->LinkInto(groups);
  group->AddMember(CString(u"a"), start);
  group->AddMember(CString(u"b"), end);
  group->startTag = group->firstTag = start;
  group->endTag = end;
  group->markedRun = marked;
  // All three runs point to the group, though marked was not added as a member.
  for (::Run* member : {start, end, marked}) member->SetToggleGroup(group);

  factory_.Free(start);
  // The end marker is still a member, so the group survives; just the fields that named the freed
  // run are cleared.
  EXPECT_EQ(marked->GetToggleGroup(), group);
  EXPECT_EQ(group->startTag, nullptr);
  EXPECT_EQ(group->firstTag, nullptr);
  EXPECT_EQ(groups, group);
  factory_.Free(end);  // the last member: the group goes
  EXPECT_EQ(groups, nullptr);
  EXPECT_EQ(marked->GetToggleGroup(), nullptr);
  EXPECT_FALSE(marked->IsToggleGroupEdge());

  // Other tags are left alone.
  ::Run* br = factory_.CreateEmptyTag(TAG_BR, nullptr, nullptr, false);
  auto* other = new ToggleVisibilityGroup;
  br->SetToggleGroup(other);
  // Succeeds without touching the link, since a BR is not a visibility marker.
  EXPECT_EQ(factory_.ReleaseToggleVisibility(br), S_OK);
  EXPECT_EQ(br->GetToggleGroup(), other);
  other->markedRun = br;
  factory_.Free(br);  // the marked run clears the group's field
  EXPECT_EQ(other->markedRun, nullptr);
  // This group was linked into no list and has no members, so no run takes it along and the test
  // deletes it.
  delete other;
}

// Cuts "hello world" at 5 into "hello" and " world". The tail becomes the next sibling, inherits
// the tracking flags and gets its own count of non-blank characters.
TEST_F(RunFactoryTest, SplitTextMovesTheTailAfterTheRun) {
  ::Run* top = Top();
  ::Run* run = Text(top, u"hello world");
  run->UpdateNonBlankCount();
  run->joinTracked = true;
  run->changed = true;
  ::Run* tail = factory_.SplitText(run, 5);
  ASSERT_NE(tail, nullptr);
  EXPECT_EQ(Chars(run), u"hello");
  EXPECT_EQ(Chars(tail), u" world");
  EXPECT_EQ(run->NextRaw(), tail);
  EXPECT_TRUE(tail->joinTracked);
  EXPECT_TRUE(tail->changed);
  EXPECT_EQ(run->NonBlankCountCache(), 5);
  // The tail has six characters, one of them a blank, so both halves count 5.
  EXPECT_EQ(tail->NonBlankCountCache(), 5);
  EXPECT_EQ(factory_.SplitText(run, 5), nullptr);  // nothing after the offset
  EXPECT_EQ(factory_.SplitText(run, 99), nullptr);

  ::Run* loose = Text(nullptr, u"abc");
  ::Run* looseTail = factory_.SplitText(loose, 1);
  ASSERT_NE(looseTail, nullptr);
  // Without a parent there is no list to link the tail into, so both halves are freed by hand
  // below.
  EXPECT_EQ(looseTail->parent, nullptr);
  EXPECT_EQ(Chars(loose), u"a");
  factory_.Free(loose);
  factory_.Free(looseTail);
}

// Text inserted into a short text run is merged into it: the result is 1 instead of S_OK, the
// inserted run is freed and its internal attributes move to the receiver. A caller must not use
// the inserted run after a result of 1.
TEST_F(RunFactoryTest, InsertingTextMergesBelowTheLimit) {
  ::Run* top = Top();
  ::Run* r = Text(top, u"abcde");
  r->internalAttrs.SetString(ATTR_LINE_NUMBER, u"4");
  ::Run* s = Text(nullptr, u"XY");
  s->internalAttrs.SetString(ATTR_HIDE_OUTLINE, u"1");
  const RunUniqueKey sKey = RunUniqueKey::Of(s);
  RunPos pos;
  pos.Set(r, 3);
  EXPECT_EQ(factory_.InsertRunAtPos(pos, s, 1), 1);
  EXPECT_EQ(Chars(r), u"abcXYde");
  // The position moves behind the inserted characters: 3 + 2 = 5.
  EXPECT_EQ(pos, (RunPos{r, 5}));
  EXPECT_FALSE(sKey.IsCurrent());
  EXPECT_EQ(std::u16string_view(r->internalAttrs.GetValue(ATTR_HIDE_OUTLINE, u"")), u"1");

  ::Run* atEnd = Text(nullptr, u"!");
  pos.Set(r, -1);
  EXPECT_EQ(factory_.InsertRunAtPos(pos, atEnd, 1), 1);
  // A position at the end of the run is written as -1 and stays so, whatever the new length is.
  EXPECT_EQ(pos.offset, -1);
  EXPECT_EQ(Chars(r), u"abcXYde!");
}

// A run of exactly kMergeLimit characters no longer takes a merge. It is split at the offset and
// the inserted run goes between the halves, staying a run of its own.
TEST_F(RunFactoryTest, InsertingIntoALongTextRunSplitsIt) {
  ::Run* top = Top();
  ::Run* r = Text(top, std::u16string(RunFactory::kMergeLimit, u'a'));
  ::Run* s = Text(nullptr, u"XY");
  RunPos pos{r, 3};
  EXPECT_EQ(factory_.InsertRunAtPos(pos, s, 1), S_OK);
  const std::vector<::Run*> kids = Children(top);
  ASSERT_EQ(kids.size(), 3u);
  EXPECT_EQ(kids[0], r);
  EXPECT_EQ(kids[1], s);
  EXPECT_EQ(Chars(r), u"aaa");
  EXPECT_EQ(kids[2]->AsText()->length, RunFactory::kMergeLimit - 3);
  EXPECT_EQ(pos, (RunPos{s, -1}));

  // Entities and list markers do not merge either.
  ::Run* entity = Text(top, u"&");
  // Both runs here are short, so it is the tag, and further down the list marker attribute, that
  // prevents the merge.
  entity->tag = TEXT_ENTITY;
  ::Run* t = Text(nullptr, u"t");
  pos.Set(entity, -1);
  EXPECT_EQ(factory_.InsertRunAtPos(pos, t, 1), S_OK);
  EXPECT_EQ(entity->NextRaw(), t);
  ::Run* marker = Text(top, u"1.");
  marker->internalAttrs.SetString(ATTR_LIST_DUMMY_MARKER, u"1");
  ::Run* u = Text(nullptr, u"u");
  // Offset 0 puts the new run before the marker, where -1 put it after the entity.
  pos.Set(marker, 0);
  EXPECT_EQ(factory_.InsertRunAtPos(pos, u, 1), S_OK);
  EXPECT_EQ(marker->PrevRaw(), u);
}

// Each insertion moves the position on: inside the start of an inserted element, but after an
// inserted leaf. Repeated calls with the same position therefore build content inside a new
// element.
TEST_F(RunFactoryTest, InsertingRunsAtContainerAndLeafPositions) {
  ::Run* top = Top();
  ::Run* text = Text(top, u"text");
  ::Run* element = Element(nullptr, TAG_B);
  RunPos pos{text, 0};
  EXPECT_EQ(factory_.InsertRunAtPos(pos, element, 1), S_OK);
  EXPECT_EQ(text->PrevRaw(), element);
  EXPECT_EQ(pos, (RunPos{element, kOffsetInsideStart}));

  ::Run* first = Element(nullptr, TAG_I);
  EXPECT_EQ(factory_.InsertRunAtPos(pos, first, 1), S_OK);  // (B, 1): first child
  ::Run* last = factory_.CreateEmptyTag(TAG_BR, nullptr, nullptr, false);
  pos.Set(element, kOffsetInsideEnd);
  EXPECT_EQ(factory_.InsertRunAtPos(pos, last, 1), S_OK);
  EXPECT_EQ(Children(element), (std::vector<::Run*>{first, last}));
  EXPECT_EQ(pos, (RunPos{last, -1}));

  ::Run* hr = factory_.CreateEmptyTag(TAG_HR, nullptr, nullptr, false);
  pos.Set(last, 0);
  EXPECT_EQ(factory_.InsertRunAtPos(pos, hr, 1), S_OK);
  EXPECT_EQ(Children(element), (std::vector<::Run*>{first, hr, last}));

  ::Run* stray = Element(nullptr, TAG_U);
  // An element has no offset 5. This and the two failures after it leave stray unlinked, so the
  // caller still owns it.
  pos.Set(element, 5);
  EXPECT_EQ(factory_.InsertRunAtPos(pos, stray, 1), E_FAIL);
  pos.Set(text, 99);
  EXPECT_EQ(factory_.InsertRunAtPos(pos, stray, 1), E_FAIL);  // split outside the text
  pos.Set(top, kOffsetAfter);
  EXPECT_EQ(factory_.InsertRunAtPos(pos, stray, 1), E_FAIL);  // the top has no parent
  EXPECT_EQ(stray->parent, nullptr);
  factory_.Free(stray);
}

TEST_F(RunFactoryTest, InsertedTextGetsItsCharSetRecomputed) {
  // Adds 1000 so that a recomputed value cannot be confused with the fallback passed in: 204
  // becomes 1204. The fixture removes the hook again.
  GetRunModelServices().updateCharSet = [](::Run* run, int fallback) -> int {
    run->AsText()->charSet = fallback + 1000;
    return run->AsText()->charSet;
  };
  ::Run* top = Top();
  ::Run* hr = factory_.CreateEmptyTag(TAG_HR, nullptr, nullptr, false);
  top->AppendChild(hr);
  ::Run* text = Text(nullptr, u"t");
  RunPos pos{hr, -1};
  EXPECT_EQ(factory_.InsertRunAtPos(pos, text, 204), S_OK);
  EXPECT_EQ(text->AsText()->charSet, 1204);
  ::Run* other = Text(nullptr, u"o");
  pos.Set(hr, 0);
  EXPECT_EQ(factory_.InsertRunAtPos(pos, other, 1), S_OK);
  // Inserted before the leaf, the text keeps the character set it was made with; the hook would
  // have made it 1001.
  EXPECT_EQ(other->AsText()->charSet, 1);
}

// Splits one paragraph again and again at different positions. The position ends after the first
// part, and the range, if given, receives the two sides of a cut through text.
TEST_F(RunFactoryTest, SplitAtPosSplitsContainersAndText) {
  ::Run* top = Top();
  AttrList attrs;
  attrs.Init();
  attrs.SetStringValue(ATTR_ID, u"a");
  attrs.SetStringValue(ATTR_ALIGN, u"left");
  ::Run* p = factory_.CreateElement(TAG_P, &attrs, nullptr);
  attrs.Free();
  top->AppendChild(p);
  ::Run* one = Text(p, u"one");
  ::Run* two = Element(p, TAG_B);

  RunPos pos{p, kOffsetInsideStart};
  EXPECT_EQ(factory_.SplitAtPos(pos, FALSE, nullptr), p);  // nothing kept: no split
  // The first part would be empty and the call does not ask to keep it, so the position moves
  // before the paragraph instead.
  EXPECT_EQ(pos, (RunPos{p, kOffsetBefore}));

  // The call above changed the position, so it has to be set anew. TRUE now allows an empty first
  // part.
  pos.Set(p, kOffsetInsideStart);
  ::Run* second = factory_.SplitAtPos(pos, TRUE, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->tag, TAG_P);
  EXPECT_EQ(p->NextRaw(), second);
  EXPECT_EQ(Children(second), (std::vector<::Run*>{one, two}));
  EXPECT_TRUE(p->HasNoChildren());
  EXPECT_EQ(pos, (RunPos{p, kOffsetAfter}));
  EXPECT_EQ(second->attrs.Lookup(ATTR_ID, -1), -1);  // the id stays unique
  EXPECT_NE(second->attrs.Lookup(ATTR_ALIGN, -1), -1);

  // A text position splits the text and the container.
  RunRange range;
  // The text now lies in second, so it is second that is split; "one" becomes "o" and "ne", and
  // the B element moves along with "ne".
  pos.Set(one, 1);
  ::Run* third = factory_.SplitAtPos(pos, FALSE, &range);
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(Chars(one), u"o");
  ASSERT_EQ(Children(third).size(), 2u);
  EXPECT_EQ(Chars(Children(third)[0]), u"ne");
  EXPECT_EQ(range.type, 2);
  EXPECT_EQ(range.start, (RunPos{one, 1}));
  // Start and end name the same spot in the document, once as the end of "o" and once as the start
  // of "ne".
  EXPECT_EQ(range.end, (RunPos{Children(third)[0], 0}));
  EXPECT_EQ(pos, (RunPos{second, kOffsetAfter}));

  // At the end of a container nothing moves.
  pos.Set(third, kOffsetInsideEnd);
  EXPECT_EQ(factory_.SplitAtPos(pos, FALSE, &range), third);
  EXPECT_EQ(pos, (RunPos{third, kOffsetAfter}));
  EXPECT_EQ(range.type, 0);
  pos.Set(third, 12);
  EXPECT_EQ(factory_.SplitAtPos(pos, FALSE, nullptr), nullptr);
}

// Stands in for the style services: Set logs each write in order, and Has claims that property 55
// is "0" on whatever run it is asked about.
struct StyleCalls {
  static inline std::vector<std::pair<int, std::u16string>> calls;
  static inline bool useCss = true;
  static void Set(::Run*, int property, const char16_t* value) { calls.emplace_back(property, value); }
  static bool Has(::Run*, int property, const char16_t* value) {
    return property == 55 && std::u16string_view(value) == u"0";
  }
  static bool UsesCss() { return useCss; }
};

// Splitting a heading writes style properties that depend on useCss, while splitting a span writes
// none. The logged calls are compared in order, so swapping two writes would fail as well.
TEST_F(RunFactoryTest, SplitBlocksAdjustTheirMargins) {
  GetRunModelServices().setInlineStyleProperty = &StyleCalls::Set;
  GetRunModelServices().inlineStyleHasValue = &StyleCalls::Has;
  GetRunModelServices().usesCssForSingleLineParagraphs = &StyleCalls::UsesCss;
  ::Run* top = Top();
  ::Run* h1 = Element(top, TAG_H1);
  ::Run* a = Text(h1, u"a");
  Text(h1, u"b");

  StyleCalls::calls.clear();
  StyleCalls::useCss = true;
  ASSERT_NE(factory_.Split(h1, a, a->NextRaw(), FALSE), nullptr);
  EXPECT_EQ(StyleCalls::calls, (std::vector<std::pair<int, std::u16string>>{{55, u"0"}, {52, u"0"}}));

  StyleCalls::calls.clear();
  // The first split moved b away, so c is added to give the heading a second child to split at.
  StyleCalls::useCss = false;
  ::Run* c = Text(h1, u"c");
  ASSERT_NE(factory_.Split(h1, a, c, FALSE), nullptr);
  EXPECT_EQ(StyleCalls::calls, (std::vector<std::pair<int, std::u16string>>{{55, u""}}));

  StyleCalls::calls.clear();
  ::Run* span = Element(top, TAG_SPAN);
  ::Run* x = Text(span, u"x");
  ::Run* y = Text(span, u"y");
  ASSERT_NE(factory_.Split(span, x, y, FALSE), nullptr);
  EXPECT_TRUE(StyleCalls::calls.empty());
  // Without a run on the left side of the cut there is no split.
  EXPECT_EQ(factory_.Split(span, nullptr, x, FALSE), nullptr);
}

#ifdef QUILLORY_POISONS_MEMORY
TEST_F(RunFactoryTest, UseOfAFreedRunIsReported) {
  ::Run* run = factory_.CreateElement(TAG_P, nullptr, nullptr);
  const RunUniqueKey key = RunUniqueKey::Of(run);
  factory_.Free(run);
  EXPECT_FALSE(key.IsCurrent());  // identity stays readable
  // Volatile keeps the compiler from dropping the store, whose result nothing reads. The death
  // check runs it in a child process, so the report does not end the test program.
  volatile int* tag = &run->tag;
  EXPECT_DEATH(*tag = 3, "use-after-poison");
}
#endif

}  // namespace
