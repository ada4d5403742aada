/*
 * Exercises the run tree through a fixture that builds small trees from a factory and reads them
 * back as vectors, forward and backward. The tests cover linking and unlinking, nested trees in
 * both walk modes, change marks on moved runs, ownership of side data, the count of nested links
 * and attribute lookup. Trees hang from containers made by Top(), which the fixture frees at the
 * end; a run left outside such a tree has to be freed by its test. Walk mode is global, so tests
 * switch it through a scope object that puts it back.
 */
#include "engine/model/runs/run.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/model/documents/toggle_visibility_group.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/names/translated_attrs.h"
#include "engine/model/runs/run_data.h"
#include "engine/model/runs/run_factory.h"

namespace {

class RunTreeTest : public ::testing::Test {
 protected:
  RunTreeTest() : factory_(65536) {}
  // The body runs before the members are destroyed, so the factory is still there to free into.
  ~RunTreeTest() override {
    for (::Run* top : tops_) factory_.Free(top);
  }

  ::Run* Top() {
    ::Run* top = factory_.CreateContainer(RUN_CONTAINER, 0, nullptr, nullptr);
    tops_.push_back(top);
    return top;
  }
  ::Run* Element(::Run* parent, int tag = TAG_P) {
    ::Run* run = factory_.CreateElement(tag, nullptr, nullptr);
    // A null parent leaves the run loose, for the test to link or free.
    if (parent) parent->AppendChild(run);
    return run;
  }
  ::Run* Text(::Run* parent, const char16_t* chars) {
    ::Run* run = factory_.CreateText(1);
    run->InsertText(0, chars, -1);
    if (parent) parent->AppendChild(run);
    return run;
  }
  // Makes a nested tree for host; its top is returned.
  ::Run* Nest(::Run* host) {
    ::Run* top = factory_.CreateContainer(RUN_CONTAINER, 0, nullptr, nullptr);
    // Both directions are needed: walks go down through the host's link and climb back through the
    // top's.
    host->SetNestedTop(top);
    top->SetNestedHost(host);
    return top;
  }

  // Reads in whichever walk mode is current, so the same call gives different lists inside and
  // outside a mode scope.
  static std::vector<::Run*> Children(const ::Run* container) {
    std::vector<::Run*> runs;
    for (::Run* r = container->GetFirstChild(); r; r = r->GetNextSibling()) runs.push_back(r);
    return runs;
  }
  static std::vector<::Run*> ChildrenBackward(const ::Run* container) {
    std::vector<::Run*> runs;
    // Inserting at the front turns the backward walk into forward order, so both helpers can be
    // compared directly.
    for (::Run* r = container->GetLastChild(); r; r = r->GetPrevSibling()) runs.insert(runs.begin(), r);
    return runs;
  }

  RunFactory factory_;
  std::vector<::Run*> tops_;
};

TEST_F(RunTreeTest, EmptyListAfterUnlinkingTheOnlyChild) {
  ::Run* top = Top();
  ::Run* p = Element(top);
  // Taken before the unlink to look at the raw cells afterwards: head and sentinel must point at
  // each other again.
  RunList* list = top->Children();
  p->Unlink();
  EXPECT_EQ(p->parent, nullptr);
  EXPECT_EQ(list->firstChild, &list->end);
  EXPECT_EQ(list->end.prevLink, &list->firstChild);
  EXPECT_EQ(list->end.next, nullptr);
  EXPECT_TRUE(list->IsEmpty());
  EXPECT_EQ(top->GetLastChild(), nullptr);
  EXPECT_EQ(top->GetFirstChild(), nullptr);
  EXPECT_TRUE(top->HasNoChildren());
  factory_.Free(p);
}

TEST_F(RunTreeTest, LinkingOperationsPlaceRuns) {
  ::Run* top = Top();
  ::Run* b = Element(top, TAG_B);
  ::Run* d = Element(nullptr, TAG_DIV);
  // Starting from b, the list grows to b d, then a b d, then a b c d, and a null link at last puts
  // first in front.
  d->InsertAfterSibling(b);
  ::Run* a = Element(nullptr, TAG_A);
  a->InsertBeforeSibling(b);
  ::Run* c = Element(nullptr, TAG_CODE);
  top->InsertChildAfter(c, b);
  ::Run* first = Element(nullptr, TAG_EM);
  top->InsertChildAt(first, nullptr);
  EXPECT_EQ(Children(top), (std::vector<::Run*>{first, a, b, c, d}));
  // The backward walk depends on prevLink alone, so this catches an insert that set only the
  // forward links.
  EXPECT_EQ(ChildrenBackward(top), Children(top));
  EXPECT_EQ(a->parent, top);
  EXPECT_EQ(a->GetPrevSibling(), first);
  EXPECT_EQ(first->GetPrevSibling(), nullptr);
  EXPECT_EQ(d->GetNextSibling(), nullptr);

  // Unlinking the first or last child keeps its parent word.
  EXPECT_EQ(top->UnlinkFirstChild(), first);
  EXPECT_EQ(first->parent, top);
  EXPECT_EQ(top->UnlinkLastChild(), d);
  EXPECT_EQ(Children(top), (std::vector<::Run*>{a, b, c}));
  // The parent words still name top, so they are cleared by hand before the runs are freed as
  // loose ones.
  first->parent = nullptr;
  d->parent = nullptr;
  factory_.Free(first);
  factory_.Free(d);
  b->Detach();
  b->Detach();  // a second detach does nothing
  EXPECT_EQ(Children(top), (std::vector<::Run*>{a, c}));
  factory_.Free(b);
}

TEST_F(RunTreeTest, UnwrapKeepsOrderAndParentlessUnwrapOnlyUnlinks) {
  ::Run* top = Top();
  ::Run* before = Element(top, TAG_HR);
  ::Run* wrapper = Element(top, TAG_SPAN);
  ::Run* after = Element(top, TAG_BR);
  ::Run* x = Text(wrapper, u"x");
  ::Run* y = Element(wrapper, TAG_B);
  ::Run* z = Text(wrapper, u"z");
  // z is moved behind wrapper first, then y, then x, which gives wrapper, x, y, z. The wrapper
  // itself stays linked and empty.
  wrapper->UnwrapChildren();
  EXPECT_EQ(Children(top), (std::vector<::Run*>{before, wrapper, x, y, z, after}));
  EXPECT_TRUE(wrapper->HasNoChildren());
  factory_.Free(wrapper);

  ::Run* loose = Element(nullptr, TAG_DIV);
  ::Run* child = Text(loose, u"c");
  // With no parent there is nowhere to move the child, so it ends up loose and is freed
  // separately.
  loose->UnwrapChildren();
  EXPECT_EQ(child->parent, nullptr);
  EXPECT_TRUE(loose->HasNoChildren());
  factory_.Free(child);
  factory_.Free(loose);
}

TEST_F(RunTreeTest, NestedTreesReplaceTheirHostsInMode1) {
  ::Run* top = Top();
  ::Run* x = Text(top, u"x");
  ::Run* host = Element(top, TAG_SPAN);
  ::Run* y = Text(top, u"y");
  ::Run* nested = Nest(host);
  ::Run* a = Element(nested, TAG_B);
  ::Run* b = Element(nested, TAG_I);

  // In mode 0 the host is an ordinary sibling and its nested tree is a separate one that ends at
  // b.
  EXPECT_EQ(Children(top), (std::vector<::Run*>{x, host, y}));
  EXPECT_EQ(a->GetParent(), nested);
  EXPECT_EQ(b->GetNextSibling(), nullptr);
  {
    NestedWalkModeScope rendered(1);
    EXPECT_EQ(Children(top), (std::vector<::Run*>{x, a, b, y}));
    EXPECT_EQ(ChildrenBackward(top), (std::vector<::Run*>{x, a, b, y}));
    // The raw parent is the nested top; the climb goes to its host and takes that run's parent.
    EXPECT_EQ(a->GetParent(), top);
    EXPECT_EQ(b->GetNextSibling(), y);
    EXPECT_EQ(y->GetPrevSibling(), b);
    // a is first in its nested tree, so the step back climbs to host and finds x before it.
    EXPECT_EQ(a->GetPrevSibling(), x);
  }
  // The scope has put the earlier mode back.
  EXPECT_EQ(NestedWalkMode, 0);
}

TEST_F(RunTreeTest, NestingAppliesRecursivelyAndEmptyNestedTreesVanish) {
  ::Run* top = Top();
  ::Run* host = Element(top, TAG_SPAN);
  ::Run* emptyHost = Element(top, TAG_SPAN);
  ::Run* last = Text(top, u"end");
  ::Run* nested = Nest(host);
  ::Run* inner = Element(nested, TAG_B);
  ::Run* tail = Element(nested, TAG_I);
  ::Run* innerNested = Nest(inner);
  ::Run* deep = Text(innerNested, u"deep");
  Nest(emptyHost);

  NestedWalkModeScope rendered(1);
  // Entering host leads to inner, itself a host, and so to deep. Leaving deep climbs to inner and
  // finds tail; leaving tail climbs to host and meets emptyHost, which is skipped for last.
  EXPECT_EQ(Children(top), (std::vector<::Run*>{deep, tail, last}));
  EXPECT_EQ(ChildrenBackward(top), (std::vector<::Run*>{deep, tail, last}));
  // Two climbs: innerNested to inner, whose parent is nested, then nested to host, whose parent is
  // top.
  EXPECT_EQ(deep->GetParent(), top);
  EXPECT_EQ(top->GetFirstChild(), deep);

  // A container whose only child hosts an empty nested tree has no visible
  // children.
  ::Run* box = Element(top, TAG_DIV);
  ::Run* lonely = Element(box, TAG_SPAN);
  Nest(lonely);
  // The raw list of box still holds lonely; the answer comes from the mode 1 walk that the open
  // scope selects.
  EXPECT_TRUE(box->HasNoChildren());
  EXPECT_TRUE(box->IsEmptyContainer());
}

TEST_F(RunTreeTest, NestedTreeQueries) {
  ::Run* top = Top();
  ::Run* host = Element(top, TAG_SPAN);
  ::Run* nested = Nest(host);
  ::Run* inside = Element(nested, TAG_B);
  ::Run* leaf = Text(inside, u"t");

  EXPECT_EQ(leaf->GetHostRun(), host);
  EXPECT_EQ(nested->GetHostRun(), host);
  // With no nested top above it, a run answers with itself.
  EXPECT_EQ(host->GetHostRun(), host);
  // Asked of the host, the query gives the top of the tree it owns, where GetHostRun stays on the
  // host.
  EXPECT_EQ(host->GetNestedRoot(), nested);
  EXPECT_EQ(top->GetNestedRoot(), top);
  EXPECT_TRUE(::Run::IsOutsideNestedTrees(host));
  // Null has no ancestors, so it counts as outside.
  EXPECT_TRUE(::Run::IsOutsideNestedTrees(nullptr));
  EXPECT_FALSE(::Run::IsOutsideNestedTrees(nested));
  EXPECT_FALSE(::Run::IsOutsideNestedTrees(leaf));

  // The nested top has no raw parent, so the mode 0 climb ends there; in mode 1 it goes on through
  // the host.
  EXPECT_EQ(leaf->GetTopContainer(), nested);
  {
    NestedWalkModeScope rendered(1);
    EXPECT_EQ(leaf->GetTopContainer(), top);
  }
  ::Run* loose = Text(nullptr, u"loose");
  // A text run without a parent is no container and gets null, while a parentless container gets
  // itself.
  EXPECT_EQ(loose->GetTopContainer(), nullptr);
  EXPECT_EQ(top->GetTopContainer(), top);
  factory_.Free(loose);
}

TEST_F(RunTreeTest, EmptyContainerTests) {
  ::Run* top = Top();
  ::Run* div = Element(top, TAG_DIV);
  EXPECT_TRUE(div->IsEmptyContainer());
  Text(div, u"  \n");
  // Whitespace text is tagged TEXT_BLANK, so the container is empty although it does have a child.
  EXPECT_TRUE(div->IsEmptyContainer());
  EXPECT_FALSE(div->HasNoChildren());
  Text(div, u"word");
  EXPECT_FALSE(div->IsEmptyContainer());
  ::Run* leaf = Text(top, u"x");
  // Runs that cannot hold children pass both tests, even with text in them.
  EXPECT_TRUE(leaf->IsEmptyContainer());
  EXPECT_TRUE(leaf->HasNoChildren());
  EXPECT_EQ(leaf->GetFirstChild(), nullptr);
}

TEST_F(RunTreeTest, MovingARunMarksItChanged) {
  ::Run* top = Top();
  ::Run* a = Element(top, TAG_B);
  ::Run* b = Element(top, TAG_I);
  // Linking into the tree for the first time already counts as a move.
  EXPECT_TRUE(a->changed);
  a->changed = b->changed = false;
  a->Unlink();
  a->InsertAfterSibling(b);
  EXPECT_TRUE(a->changed);  // not join-tracked, still marked
  // Just the moved element is marked; its new neighbour keeps its state.
  EXPECT_FALSE(b->changed);

  // An untracked text run gets no mark.
  ::Run* t = Text(nullptr, u"t");
  t->InsertAfterSibling(a);
  EXPECT_FALSE(t->changed);
}

TEST_F(RunTreeTest, JoinTrackedTextIsMarkedWhenItsJoinStateChanges) {
  ::Run* top = Top();
  ::Run* left = Text(top, u"left");
  ::Run* moving = Text(top, u"moving");
  ::Run* hr = Element(top, TAG_HR);
  ::Run* right = Text(top, u"right");
  // Building the tree marked hr when it was linked, so the flags are reset to show later marks
  // alone.
  for (::Run* r : {left, moving, hr, right}) r->changed = false;
  moving->joinTracked = true;

  EXPECT_TRUE(moving->IsJoinedText());
  // Records formerJoined as true while left is still there to be looked at.
  moving->Unlink();
  // Its former neighbour is freed: the relink must not look at it.
  factory_.Free(left);
  moving->InsertAfterSibling(right);  // joined before and after: no mark
  EXPECT_FALSE(moving->changed);
  EXPECT_FALSE(right->changed);

  moving->Unlink();
  // Now first in the list with hr after it, the run joins nothing. The recorded true differs from
  // the new false, so it is marked.
  moving->InsertBeforeSibling(hr);  // joined before, alone now
  EXPECT_TRUE(moving->changed);
  EXPECT_FALSE(hr->changed);  // neighbours that are not text keep their marks

  ::Run* fresh = Text(nullptr, u"fresh");
  fresh->joinTracked = true;
  fresh->InsertAfterSibling(right);  // never linked counts as not joined
  // formerJoined is false from creation and the run now joins right, so both text runs are marked.
  EXPECT_TRUE(fresh->changed);
  EXPECT_TRUE(right->changed);
}

TEST_F(RunTreeTest, JoinedTextLooksPastBlankSiblings) {
  ::Run* top = Top();
  ::Run* word = Text(top, u"word");
  ::Run* blank = Text(top, u"  ");
  ::Run* empty = Text(top, u"");
  ::Run* other = Text(top, u"other");
  // The neighbours of word hold no visible characters; the search goes on past them to other.
  EXPECT_TRUE(word->IsJoinedText());
  EXPECT_TRUE(blank->IsJoinedText());   // both sides join
  EXPECT_FALSE(empty->IsJoinedText());  // no characters
  other->Unlink();
  EXPECT_FALSE(blank->IsJoinedText());  // only one side joins
  // With other gone, just blank and empty text follows, which joins nothing.
  EXPECT_FALSE(word->IsJoinedText());
  factory_.Free(other);
}

// Counts its own destruction, so a test can tell when a run deleted the data it held.
class CountingData : public StyleRunData {
 public:
  explicit CountingData(int* deaths) : deaths_(deaths) {}
  ~CountingData() override { ++*deaths_; }

 private:
  int* deaths_;
};

TEST_F(RunTreeTest, OwnedDataIsReplacedAndDestroyed) {
  int deaths = 0;
  ::Run* run = Element(Top(), TAG_P);
  run->SetStyleData(new CountingData(&deaths));
  run->SetStyleData(new CountingData(&deaths));
  // Storing the second object deletes the first at once; the second lives until the run is freed.
  EXPECT_EQ(deaths, 1);
  run->SetViewCache(new ViewCache);
  run->SetScriptData(new JSRunData);
  run->SetSelectionData(new SelectionRunData);
  factory_.Free(run);
  EXPECT_EQ(deaths, 2);
}

// Style data, view cache and extras share one side record: each stays while
// another goes, and the record goes with the last of them.
TEST_F(RunTreeTest, OwnedDataSharesOneSideRecordUntilTheLastGoes) {
  int deaths = 0;
  ::Run* run = Element(Top(), TAG_P);
  // A new run has no side record; the first setter given data makes it.
  EXPECT_EQ(run->side, nullptr);
  auto* style = new CountingData(&deaths);
  auto* view = new ViewCache;
  auto* script = new JSRunData;
  run->SetViewCache(view);
  run->SetStyleData(style);
  run->SetScriptData(script);
  ASSERT_NE(run->side, nullptr);
  // Style data and extras remain, so the trim that follows the clear keeps the record.
  run->SetViewCache(nullptr);
  EXPECT_EQ(run->GetStyleData(), style);
  EXPECT_EQ(run->GetScriptData(), script);
  run->SetStyleData(nullptr);
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(run->GetViewCache(), nullptr);
  EXPECT_EQ(run->GetScriptData(), script);
  // The script data was the last thing in the extras, and the extras the last thing in the record,
  // so both go.
  run->SetScriptData(nullptr);
  EXPECT_EQ(run->side, nullptr);
  run->SetViewCache(nullptr);  // nothing to clear makes no record
  EXPECT_EQ(run->side, nullptr);
  factory_.Free(run);
}

TEST_F(RunTreeTest, ANestedTreeOutlivesTheOtherExtrasOfItsHost) {
  ::Run* host = Element(Top(), TAG_SPAN);
  ::Run* nested = Nest(host);
  host->SetScriptData(new JSRunData);
  host->SetScriptData(nullptr);  // the extras stay for the nested tree
  EXPECT_EQ(host->NestedTop(), nested);
  EXPECT_EQ(nested->NestedHost(), host);
  host->SetNestedTop(nullptr);
  // The top link was the host's last extra. The nested run still has its own record until its host
  // link is cleared too.
  EXPECT_EQ(host->side, nullptr);  // nothing left to carry
  EXPECT_EQ(host->GetNestedRoot(), host);
  nested->SetNestedHost(nullptr);
  EXPECT_EQ(nested->side, nullptr);
  // No host leads to the nested tree any longer, so the fixture would not reach it.
  factory_.Free(nested);
}

// Mode 1 walks take the source tree's own links while no run anywhere holds
// a nested-tree link, so the count of links must follow every way one is
// made or ends: a walk that missed one would not cross into a nested tree.
TEST_F(RunTreeTest, TheCountOfNestedLinksFollowsEveryLinkAndEveryEnd) {
  // The counter is global, so the test works with the difference from its starting value.
  const long before = NestedTreeLinks.load();
  const auto held = [&] { return NestedTreeLinks.load() - before; };
  ::Run* top = Top();
  ::Run* x = Text(top, u"x");
  ::Run* host = Element(top, TAG_SPAN);
  ::Run* nested = Nest(host);
  ::Run* a = Element(nested, TAG_B);
  // One link from host to nested and one back.
  EXPECT_EQ(held(), 2);
  {
    NestedWalkModeScope rendered(1);
    EXPECT_TRUE(WalksAcrossNesting());
    EXPECT_EQ(Children(top), (std::vector<::Run*>{x, a}));
  }
  // The same link set again, cleared where none was, and replaced: no change.
  host->SetNestedTop(nested);
  // x has no extras, so both clears return before they touch the count.
  x->SetNestedTop(nullptr);
  x->SetNestedHost(nullptr);
  ::Run* other = factory_.CreateContainer(RUN_CONTAINER, 0, nullptr, nullptr);
  host->SetNestedTop(other);
  EXPECT_EQ(held(), 2);
  // The host is pointed back at its own tree before other is freed, so it does not keep a pointer
  // to a dead run.
  host->SetNestedTop(nested);
  factory_.Free(other);
  EXPECT_EQ(held(), 2);
  // Other extras come and go beside the links.
  host->SetScriptData(new JSRunData);
  host->SetScriptData(nullptr);
  EXPECT_EQ(held(), 2);
  // Cleared one by one.
  nested->SetNestedHost(nullptr);
  EXPECT_EQ(held(), 1);
  host->SetNestedTop(nullptr);
  EXPECT_EQ(held(), 0);
  nested->SetNestedHost(host);
  host->SetNestedTop(nested);
  EXPECT_EQ(held(), 2);
  // A nested top freed by itself ends both links.
  factory_.Free(nested);
  // The factory has also cleared the host's pointer, so no walk can follow it into freed memory.
  EXPECT_EQ(host->NestedTop(), nullptr);
  EXPECT_EQ(held(), 0);
  // A host freed with its trees, one nested inside the other, ends all four.
  ::Run* outer = Nest(host);
  ::Run* inner = Element(outer, TAG_B);
  ::Run* innerTop = Nest(inner);
  Text(innerTop, u"deep");
  // Two pairs: host with outer, and inner with innerTop.
  EXPECT_EQ(held(), 4);
  factory_.Free(host);
  EXPECT_EQ(held(), 0);
  // A run destroyed while still holding a link ends it too.
  ::Run* loose = Element(nullptr, TAG_SPAN);
  // A link in one direction only: top knows nothing of it, so the count has to fall when loose is
  // destroyed.
  loose->SetNestedHost(top);
  EXPECT_EQ(held(), 1);
  factory_.Free(loose);
  EXPECT_EQ(held(), 0);
  {
    NestedWalkModeScope rendered(1);
    // Mode 1 crosses nesting just while some link exists; with the count back at its start, that
    // depends on links made before this test.
    EXPECT_EQ(WalksAcrossNesting(), before != 0);
    EXPECT_EQ(Children(top), (std::vector<::Run*>{x}));
  }
}

TEST_F(RunTreeTest, ElementInPlaceOutsideTheFactory) {
  ElementRun onStack;
  AttrList attrs;
  attrs.Init();
  attrs.SetStringValue(ATTR_CLASS, u"plugin");
  // The element lives on the stack, so it is set up and torn down in place rather than through the
  // factory. Null for the internal table leaves that one empty.
  ASSERT_EQ(onStack.InitElementInPlace(TAG_EMBED, &attrs, nullptr), 1);
  EXPECT_EQ(onStack.kind, RUN_ELEMENT);
  EXPECT_EQ(onStack.generation, 0u);
  EXPECT_TRUE(onStack.HasNoChildren());
  EXPECT_EQ(std::u16string_view(onStack.GetAttribute(ATTR_CLASS, u"", false)), u"plugin");
  ::Run* child = Text(nullptr, u"x");
  onStack.AppendChild(child);
  onStack.DestroyElementInPlace();  // unwraps: the child is unlinked, not freed
  EXPECT_EQ(child->parent, nullptr);
  factory_.Free(child);
  // The element had its own copy of the attributes, so the test's list is freed separately.
  attrs.Free();
}

TEST_F(RunTreeTest, ToggleGroupEdges) {
  ::Run* top = Top();
  ::Run* start = factory_.CreateEmptyTag(TAG_QV_TOGGLEVISIBILITY, nullptr, nullptr, false);
  ::Run* end = factory_.CreateEmptyTag(TAG_QV_TOGGLEVISIBILITY, nullptr, nullptr, false);
  ::Run* marked = Element(top, TAG_DIV);
  top->AppendChild(start);
  top->AppendChild(end);
  auto* group = new ToggleVisibilityGroup;
  group->AddMember(CString(u"start"), start);
  group->AddMember(CString(u"end"), end);
  group->startTag = start;
  group->endTag = end;
  group->markedRun = marked;
  // All three runs hold the group pointer, but being an edge depends on being its startTag or
  // endTag, which marked is not.
  for (::Run* member : {start, end, marked}) member->SetToggleGroup(group);
  EXPECT_TRUE(start->IsToggleGroupEdge());
  EXPECT_TRUE(end->IsToggleGroupEdge());
  EXPECT_FALSE(marked->IsToggleGroupEdge());
  // Freeing the tree releases the group with its last member.
}

TEST_F(RunTreeTest, AttributeAccessPrefersTranslatedValues) {
  ::Run* img = factory_.CreateEmptyTag(TAG_IMG, nullptr, nullptr, false);
  Top()->AppendChild(img);
  bool serverMarkup = true;
  // The flag goes in as true to show that the call writes it.
  ASSERT_EQ(img->SetAttribute(ATTR_SRC, u"<%= pic %>", &serverMarkup), 1);
  EXPECT_FALSE(serverMarkup);  // no translator installed
  EXPECT_EQ(std::u16string_view(img->GetAttribute(ATTR_SRC, u"dflt", false)), u"<%= pic %>");

  img->internalAttrs.SetString(GetTranslatedAttrId(ATTR_SRC), u"QV:NULL");
  // The marker as a translated value makes the attribute read as absent: the default comes back
  // even though the source value is still stored.
  EXPECT_EQ(std::u16string_view(img->GetAttribute(ATTR_SRC, u"dflt", false)), u"dflt");
  CString out;
  img->GetAttributeInto(ATTR_SRC, u"", out, false);
  EXPECT_TRUE(out.IsEmpty());

  img->internalAttrs.SetString(GetTranslatedAttrId(ATTR_SRC), u"pic.gif");
  // A real translation wins over the source value, here by id and below by name.
  EXPECT_EQ(std::u16string_view(img->GetAttribute(ATTR_SRC, u"dflt", true)), u"pic.gif");
  img->GetAttributeByNameInto(u"src", u"", out, false);
  EXPECT_EQ(out, CString(u"pic.gif"));
  // With true as the last argument, a missing attribute gives null instead of the default; the
  // lookup by name below gives the default.
  EXPECT_EQ(img->GetAttribute(ATTR_ALT, u"dflt", true), nullptr);
  EXPECT_EQ(std::u16string_view(img->GetAttributeByName(u"ALT", u"dflt")), u"dflt");

  // Setting the attribute drops its translation.
  img->SetAttributeString(ATTR_SRC, CString(u"new.gif"), nullptr);
  // Had the old translation stayed, this would still read pic.gif.
  EXPECT_EQ(std::u16string_view(img->GetAttribute(ATTR_SRC, u"", false)), u"new.gif");
  img->RemoveAttribute(ATTR_SRC);
  EXPECT_EQ(std::u16string_view(img->GetAttribute(ATTR_SRC, u"gone", false)), u"gone");
}

}  // namespace
