/*
 * Checks how locked stretches of a page are worked out and how ranges, carets and selections are
 * kept out of them. The tests load small HTML pages through a shared fixture, look up runs by tag
 * or by exact text, build ranges on those runs and compare the clip's answer code and the
 * rewritten range. Later tests cover what surrounds the clip: lock boundaries, held rebuilds,
 * edits that are undone or let through, and files a lock depends on. Runs, sets and ranges belong
 * to the document opened last, so they must be looked up again after another open.
 */
#include "templates/regions/locked_region_set.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/document/commands/doc_command_services.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/document/core/corvel_doc_test_support.h"
#include "engine/model/documents/blank_document_profile.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/names/tag_registry.h"
#include "engine/model/runs/text_run_queries.h"
#include "engine/model/runs/view_caret_places.h"
#include "engine/model/tag_rules/third_party_tag_lookup.h"
#include "platform/win/system/message_box.h"
#include "script/commands/js_focus_restorer.h"
#include "script/translators/translation_host.h"
#include "shell/app/script_bindings.h"
#include "templates/regions/lock_objects.h"
#include "templates/regions/template_region_guard.h"

namespace {

// One template object with a single hole. The stretches around the editable element are locked, so
// "top" and "bottom" are locked text and "inside" is free. Its paragraphs count in document order
// as 0 "top", 1 "inside" and 2 "bottom", which the lookups by index rely on.
const char kInstance[] =
    "<html><!-- InstanceBegin template=\"/Templates/t.dwt\" codeOutsideHTMLIsLocked=\"false\" -->"
    "<head><title>t</title></head><body><p>top</p>"
    "<!-- InstanceBeginEditable name=\"main\" --><p>inside</p><!-- InstanceEndEditable -->"
    "<p>bottom</p></body><!-- InstanceEnd --></html>";

// A single locked object with free text on both sides, so a range can miss the item, cut it or
// cover it whole.
const char kLibraryItem[] =
    "<html><body><p>before</p><!-- #BeginLibraryItem \"/Library/x.lbi\" --><p>item</p><!-- #EndLibraryItem -->"
    "<p>after</p></body></html>";

class LockedRegions : public ::testing::Test {
 protected:
  // The guards go in before a test opens its page. The destructor body takes them out while doc_
  // still exists, because members are destroyed only after that body has run.
  LockedRegions() { InstallTemplateRegionGuards(); }
  ~LockedRegions() override { RemoveTemplateRegionGuards(); }

  // Replaces the previous document, which ends the life of its set and runs; a reference returned
  // by an earlier call must not be used afterwards. A failed load is reported without stopping the
  // test, since EXPECT does not return.
  LockedRegionSet& Open(const std::string& page) {
    doc_ = std::make_unique<CorvelDoc>();
    EXPECT_TRUE(doc_->OnOpenDocument(scratch_.Write("page.html", page)));
    return Set();
  }
  // The cast holds only while the document's set is the one supplied by the installed guards.
  // Tests call this again after an edit or a rebuild hold instead of relying on counts read
  // earlier.
  LockedRegionSet& Set() { return *static_cast<LockedRegionSet*>(doc_->GetLockedRegionSet()); }

  ::Run* Find(int tag, int nth = 0) {
    // Counts matches in document order from zero. The increment comes last in the && chain, so
    // only runs with the wanted tag advance it: Find(TAG_P, 1) skips the first P and returns the
    // second.
    int seen = 0;
    return FindBelow(doc_->GetRootRun(),
                     [&](::Run* run) { return run->IsTagged() && run->tag == tag && seen++ == nth; });
  }
  ::Run* Text(std::u16string_view chars) {
    // Compares the run's whole text, not a part of it, and returns the first match in document
    // order, so a page needs distinct words for the runs a test wants to tell apart.
    return FindBelow(doc_->GetRootRun(), [&](::Run* run) {
      return run->IsText() && std::u16string_view(run->AsText()->text, run->AsText()->length) == chars;
    });
  }
  // The third value is the range's type. The selection clip reads it as a direction: with 1 the
  // end is the moving side, otherwise the start is.
  static RunRange Caret(::Run* run, int offset) { return RunRange({run, offset}, {run, offset}, 2); }
  static RunRange Span(::Run* first, ::Run* last) {
    RunRange range;
    range.SetRunSpan(first, last);
    return range;
  }

  // Walks the tree depth first and tests a run before its children, so an outer element is found
  // before those nested in it. The top run itself is not tested, and a null top gives null. The
  // walk stops at the first hit, which the counting lambda in Find depends on.
  template <class Test>
  static ::Run* FindBelow(::Run* top, const Test& test) {
    for (::Run* run = top ? top->FirstChildRaw() : nullptr; run; run = run->NextRaw()) {
      if (test(run)) return run;
      if (::Run* found = FindBelow(run, test)) return found;
    }
    return nullptr;
  }

  // Members are destroyed in reverse order, so the document goes first, while the scratch folder
  // holding its page and the services it was opened under still exist.
  DocumentTestServices services_;
  ScratchFolder scratch_{"locked_regions"};
  std::unique_ptr<CorvelDoc> doc_;
};

TEST_F(LockedRegions, APageWithoutLockedObjectsClipsNothing) {
  LockedRegionSet& set = Open("<html><body><p>one</p><p>two</p></body></html>");
  EXPECT_TRUE(set.Regions().empty());
  EXPECT_FALSE(doc_->HasLockedObjects());
  // One collapsed and one spanning range, because the clip has separate paths for carets. Without
  // regions ClipSelection returns before it reaches any of them, whatever the kind.
  for (RunRange range : {Caret(Text(u"one"), 1), Span(Find(TAG_P), Find(TAG_P, 1))}) {
    const RunRange before = range;
    EXPECT_EQ(set.ClipRangeToEditable(&range, 0, 1, 0, 0), kClipUnchanged);
    EXPECT_EQ(set.ClipSelection(&range, nullptr, 3, false, 0), kClipUnchanged);
    EXPECT_EQ(range, before);
  }
}

TEST_F(LockedRegions, AnInstanceIsLockedAroundItsEditableRegion) {
  LockedRegionSet& set = Open(kInstance);
  ::Run* root = Find(TAG_QVTINSTANCE_FILEINSTANCE);
  ::Run* editable = Find(TAG_QVTINSTANCE_EDITABLE);
  ASSERT_NE(root, nullptr);
  ASSERT_NE(editable, nullptr);
  EXPECT_TRUE(doc_->HasLockedObjects());
  EXPECT_EQ(set.TemplateRoot(), root);
  ASSERT_EQ(set.Objects().size(), 1u);
  // The object reaches over the whole template element, while the regions cover only its locked
  // parts. The two differ whenever an editable element lies inside.
  EXPECT_EQ(set.Objects()[0].range, RunRange({root, kOffsetBefore}, {root, kOffsetAfter}, 2));
  ASSERT_EQ(set.Regions().size(), 2u);
  // The first stretch runs up to the inside of the editable element, so the element's own start is
  // locked and only its content is free. The second stretch mirrors this from the inner end.
  EXPECT_EQ(set.Regions()[0].range, RunRange({root, kOffsetBefore}, {editable, kOffsetInsideStart}, 2));
  EXPECT_EQ(set.Regions()[1].range, RunRange({editable, kOffsetInsideEnd}, {root, kOffsetAfter}, 2));
  EXPECT_EQ(set.Objects()[0].regionCount, 2);
  EXPECT_FALSE(set.CollectIntersecting(Caret(Text(u"inside"), 2), nullptr, false));
  // A caret at a region's edge does not meet it.
  EXPECT_FALSE(set.CollectIntersecting(Caret(editable, kOffsetInsideStart), nullptr, false));
  EXPECT_FALSE(set.CollectIntersecting(Caret(editable, kOffsetInsideEnd), nullptr, false));
  EXPECT_TRUE(doc_->RangeMeetsLockedRegion(Caret(Text(u"top"), 1)));
}

TEST_F(LockedRegions, ARangeLeavesTheLockedStretchesByDirection) {
  LockedRegionSet& set = Open(kInstance);
  ::Run* editable = Find(TAG_QVTINSTANCE_EDITABLE);
  // An empty caret means that only the answer code is checked. From "top", direction 1 goes to the
  // far end of the first stretch, which is the inner start of the editable element; with direction
  // 0 a caret has nowhere to go.
  struct Case {
    int direction;
    int result;
    RunPos caret;
  };
  for (const Case& c :
       {Case{1, kClipMoved, {editable, kOffsetInsideStart}}, Case{2, kClipMoved, {}}, Case{0, kClipImpossible, {}}}) {
    RunRange range = Caret(Text(u"top"), 1);
    EXPECT_EQ(set.ClipRangeToEditable(&range, c.direction, 0, 0, 0), c.result) << c.direction;
    if (c.caret.run) {
      EXPECT_EQ(range, RunRange(c.caret, c.caret, 2));
    }
  }
  // A selection from locked text into the region keeps only its editable part.
  RunRange across({Text(u"top"), 1}, {Text(u"inside"), 3}, 2);
  // Only the start lies in locked text, so only the start moves. The end, three characters into
  // "inside", must come through untouched.
  EXPECT_EQ(set.ClipRangeToEditable(&across, 0, 0, 0, 0), kClipMoved);
  EXPECT_EQ(across.start, (RunPos{editable, kOffsetInsideStart}));
  EXPECT_EQ(across.end, (RunPos{Text(u"inside"), 3}));
  // Moved by keys, a caret leaves on the side it moves to, into the region's
  // last paragraph when it comes from behind.
  RunRange forward = Caret(Text(u"top"), 1);
  // Kind 3 collapses the range onto the end of the region it met. The editable's inner start lies
  // in BODY and is no inner end, so the settling step leaves it there.
  EXPECT_EQ(set.ClipSelection(&forward, nullptr, 3, false, 0), kClipMoved);
  EXPECT_EQ(forward, Caret(editable, kOffsetInsideStart));
  RunRange backward = Caret(Text(u"bottom"), 1);
  // Kind 4 first lands on the start of the second stretch, the inner end of the editable element.
  // The settling step then finds a text block as the last child there and moves the caret to the
  // inner end of that paragraph.
  EXPECT_EQ(set.ClipSelection(&backward, nullptr, 4, false, 0), kClipMoved);
  EXPECT_EQ(backward, Caret(Text(u"inside")->parent, kOffsetInsideEnd));
}

// Answers for the view as the test sets it.
class CaretPlacesDouble final : public ViewCaretPlaces {
 public:
  bool CaretAtAnchor() const override { return steady; }
  const RunRange& RememberedRange() const override { return remembered; }
  // Stops as soon as the callback accepts a place, as the clip expects. The accepted place is
  // counted too, so offered shows how far the clip had to look; it is mutable because this method
  // is const.
  void ForEachPlaceAtCaret(const std::function<bool(const RunPos&)>& take) const override {
    for (const RunPos& place : places) {
      ++offered;
      if (take(place)) return;
    }
  }
  bool steady = true;
  RunRange remembered;
  std::vector<RunPos> places;
  mutable int offered = 0;
};

TEST_F(LockedRegions, APlacedCaretTakesTheEditableSideWhereTheViewShowsItThere) {
  const std::string page =
      "<html><!-- InstanceBegin template=\"/Templates/t.dwt\" codeOutsideHTMLIsLocked=\"false\" -->"
      "<head><title>t</title></head><body><p>top</p><!-- InstanceBeginEditable name=\"one\" --><p>first</p>"
      "<!-- InstanceEndEditable --><p>middle</p> <!-- InstanceBeginEditable name=\"two\" --><p>second</p>"
      "<!-- InstanceEndEditable --></body><!-- InstanceEnd --></html>";
  enum Place { kBlankBeforeTwo, kEndOfMiddle, kInsideMiddle, kInsideOne, kInsideTwo };
  struct Case {
    const char* what;
    Place caret;
    bool steady;
    std::vector<Place> places;
    int result;
    Place now;
    // How many places the clip asks for: 0 shows that it settled or gave up without the view, and
    // 2 in the second case shows that it stopped before the third place.
    int offered;
  };
  // The fallback cases find no place through the view and widen over the template object, whose
  // ends lie outside BODY. With no earlier clip remembered, the caret then goes to the first
  // region end under BODY, the inner start of "one". In the first case the clip steps from the
  // blank over the start of "two" and asks the view for nothing.
  const Case cases[] = {
      {"only blank text lies before the region", kBlankBeforeTwo, true, {}, kClipMoved, kInsideTwo, 0},
      {"the view's first place outside the region",
       kEndOfMiddle,
       true,
       {kEndOfMiddle, kInsideTwo, kInsideOne},
       kClipMoved,
       kInsideTwo,
       2},
      {"no place the view gives is outside", kEndOfMiddle, true, {kInsideMiddle}, kClipFellBack, kInsideOne, 1},
      {"a caret that moved away from its anchor", kBlankBeforeTwo, false, {kInsideTwo}, kClipFellBack, kInsideOne, 0},
  };
  for (const Case& c : cases) {
    // Every case needs a fresh document, because the set remembers its last clip and falls back to
    // it. With one shared set, the third case would land in "two", where the second case ended,
    // instead of in "one".
    LockedRegionSet& set = Open(page);
    ::Run* two = Find(TAG_QVTINSTANCE_EDITABLE, 1);
    ASSERT_NE(two, nullptr);
    // The first case rests on the single space between the middle paragraph and the second region
    // being kept as a blank text run of its own.
    ASSERT_TRUE(IsBlankTaggedText(two->PrevRaw())) << c.what;
    const auto at = [&](Place place) {
      switch (place) {
        case kBlankBeforeTwo: return RunPos{two->PrevRaw(), 0};
        case kEndOfMiddle: return RunPos{Text(u"middle"), 6};
        case kInsideMiddle: return RunPos{Text(u"middle"), 3};
        case kInsideOne: return RunPos{Find(TAG_QVTINSTANCE_EDITABLE), kOffsetInsideStart};
        case kInsideTwo: break;
      }
      return RunPos{two, kOffsetInsideStart};
    };
    CaretPlacesDouble view;
    view.steady = c.steady;
    for (Place place : c.places) view.places.push_back(at(place));
    RunRange range(at(c.caret), at(c.caret), 2);
    // The clip consults the view when its caret is at the anchor and the range is either collapsed
    // or equal to the remembered one. These ranges are collapsed, so here steady alone decides.
    view.remembered = range;
    EXPECT_EQ(set.ClipSelection(&range, &view, 0, false, 0), c.result) << c.what;
    EXPECT_EQ(range, RunRange(at(c.now), at(c.now), 2)) << c.what;
    EXPECT_EQ(view.offered, c.offered) << c.what;
  }
}

// A selection inside the editable region is left as it is, even when its
// ends lie in different containers and one of those starts right where the
// region's locked edge ends.
TEST_F(LockedRegions, ASelectionInsideTheEditableRegionStaysAcrossContainers) {
  LockedRegionSet& set = Open(
      "<html><!-- InstanceBegin template=\"/Templates/t.dwt\" codeOutsideHTMLIsLocked=\"false\" -->"
      "<head><title>t</title></head><body><p>top</p><!-- InstanceBeginEditable name=\"main\" -->"
      "<div><p>one</p><p>two</p></div><p>three</p><!-- InstanceEndEditable --><p>bottom</p></body>"
      "<!-- InstanceEnd --></html>");
  // The first selection is the critical one. Its ends have different containers, so the clip
  // climbs from "one" to the DIV, whose outer start touches the end of the first locked stretch.
  // If that touch counted as lying inside, the start would be pulled back to before the template
  // element. In the second selection the climb stops at the DIV, which holds both ends.
  const RunRange selections[] = {
      RunRange({Text(u"one"), 1}, {Text(u"three"), 2}, 2),
      RunRange({Text(u"one"), 0}, {Text(u"two"), 3}, 1),
      RunRange({Text(u"two"), 1}, {Text(u"three"), 5}, 1),
  };
  // None of these selections meets a region, so the answer must be the same whether the kind
  // extends, drags or is one the clip has no special step for.
  for (int kind : {0, 1, 2, 7}) {
    for (const RunRange& selection : selections) {
      RunRange range = selection;
      EXPECT_EQ(set.ClipSelection(&range, nullptr, kind, false, 0), kClipUnchanged) << kind;
      EXPECT_EQ(range, selection) << kind;
    }
  }
}

// A selection that starts in a paragraph a translator lock ends in, and ends
// past that paragraph, takes the lock with it; the view keeps a selection
// only when the clip answers that it changed, and one it did not change is
// answered as unchanged.
TEST_F(LockedRegions, ASelectionWidenedOverALockIsAnsweredAsChanged) {
  LockedRegionSet& set = Open(
      "<html><body><p>aa<qv:beginlock translatorclass=\"SSI\" orig=\"x\">xx</p><p>yy<qv:endlock>bb</p>"
      "<p>cc</p></body></html>");
  ::Run* lock = Find(TAG_QV_BEGINLOCK);
  ASSERT_NE(lock, nullptr);
  ASSERT_EQ(set.Regions().size(), 1u);
  // The lock opens in the first paragraph and closes in the second, ahead of "bb", so the
  // selection itself does not meet the region. The outer start of the second paragraph does lie in
  // it, and the widening over ancestors therefore moves the start to the region's start.
  RunRange range({Text(u"bb"), 1}, {Text(u"cc"), 1}, 2);
  const RunRange selected = range;
  EXPECT_EQ(set.ClipSelection(&range, nullptr, 1, false, 0), kClipMoved);
  EXPECT_EQ(range.start, set.Regions()[0].range.start);
  EXPECT_EQ(range.end, selected.end);
  // Both ends lie in one text run and so share a container, which ends the widening over ancestors
  // before it looks at any region.
  RunRange within({Text(u"cc"), 0}, {Text(u"cc"), 1}, 2);
  const RunRange unmoved = within;
  EXPECT_EQ(set.ClipSelection(&within, nullptr, 1, false, 0), kClipUnchanged);
  EXPECT_EQ(within, unmoved);
}

TEST_F(LockedRegions, AWholeLibraryItemIsTakenAndPartOfOneIsClipped) {
  LockedRegionSet& set = Open(kLibraryItem);
  ::Run* item = Find(TAG_QV_LIBITEM);
  ASSERT_NE(item, nullptr);
  ASSERT_EQ(set.Regions().size(), 1u);
  // A library item can be removed as a unit, so a range that holds all of it, exactly or with text
  // around it, is left alone. Only a range that cuts through the item is shortened.
  RunRange whole = Span(item, item);
  EXPECT_EQ(set.ClipRangeToEditable(&whole, 0, 0, 0, 0), kClipUnchanged);
  RunRange covering({Text(u"before"), 0}, {Text(u"after"), 2}, 2);
  EXPECT_EQ(set.ClipRangeToEditable(&covering, 0, 0, 0, 0), kClipUnchanged);
  RunRange part({Text(u"before"), 2}, {Text(u"item"), 2}, 2);
  EXPECT_EQ(set.ClipRangeToEditable(&part, 0, 0, 0, 0), kClipMoved);
  EXPECT_EQ(part.end, (RunPos{item, kOffsetBefore}));
  // A caret placed in the item selects it whole.
  RunRange placed = Caret(Text(u"item"), 2);
  EXPECT_EQ(set.ClipSelection(&placed, nullptr, 0, false, 0), kClipMoved);
  EXPECT_EQ(placed.start, (RunPos{item, kOffsetBefore}));
  // The clip normalizes the end forward when it widens over an object, so the expected position
  // must be normalized the same way or the two would differ in form.
  RunPos afterItem{item, kOffsetAfter};
  afterItem.NormalizeForward();
  EXPECT_EQ(placed.end, afterItem);
}

TEST_F(LockedRegions, AnUnremovableLockIsClippedEvenWhenSelectedWhole) {
  LockedRegionSet& set =
      Open("<html><body><p>a</p><qv:beginlock unremovable=\"yes\"><p>locked</p><qv:endlock><p>b</p></body></html>");
  ::Run* begin = Find(TAG_QV_BEGINLOCK);
  ::Run* end = Find(TAG_QV_ENDLOCK);
  ASSERT_NE(begin, nullptr);
  ASSERT_NE(end, nullptr);
  ASSERT_EQ(set.Objects().size(), 1u);
  EXPECT_TRUE(set.Objects()[0].unremovable);
  // The calls write through the pointer. After the clip this range no longer covers the lock,
  // which is why the extension below starts from a new span.
  RunRange whole = Span(begin, end);
  EXPECT_EQ(set.ClipRangeToEditable(&whole, 1, 0, 0, 0), kClipMoved);
  EXPECT_FALSE(set.FindLockedObjectAtRange(&whole, false));
  RunRange removable = Span(begin, end);
  EXPECT_FALSE(set.ExtendRangeOverLockedObjects(&removable));
  // A selection of the lock whole, which the clip leaves as it is, is
  // answered as unchanged, so the view does not clip it again.
  RunRange selected = set.Objects()[0].range;
  // The end is normalized beforehand because widening over the object normalizes it as well. The
  // widened range then equals the one passed in, and that equality is what makes the clip answer
  // unchanged.
  selected.end.NormalizeForward();
  const RunRange asSelected = selected;
  EXPECT_EQ(set.ClipSelection(&selected, nullptr, 0, false, 0), kClipUnchanged);
  EXPECT_EQ(selected, asSelected);
}

// A range ending on a server tag inside a whole translator lock takes the
// lock in whole when the tag's specification fits the page's own server
// model, whichever page is active.
TEST_F(LockedRegions, ARangeEndingOnTheLocksServerTagTakesTheLockByThePagesServerModel) {
  const int serverTag = TagNameToId(u"xsp-loop", false);
  GetThirdPartyTagTable().Enter(new ThirdPartyTagEntry(0, serverTag, kSpecBlockModel, FALSE, FALSE, FALSE, FALSE, FALSE,
                                                       u"", u"", u"", 16, 16, INVALID_TAG_ID, u"XSP"));
  // The active model stays PHP in every case. The XSP page still takes the lock and the PHP page
  // does not, so the outcome can only come from the model of the page's own document type.
  SetActiveServerModelFunction([] { return CString(u"PHP"); });
  struct Case {
    const char16_t* pageModel;
    bool takesLock;
  };
  for (const Case& c : {Case{u"XSP", true}, Case{u"PHP", false}, Case{u"", false}}) {
    LockedRegionSet& set =
        Open("<html><body><p>a</p><qv:beginlock><xsp-loop>x</xsp-loop><qv:endlock><p>b</p></body></html>");
    // The document keeps a plain pointer to this local, so the pointer is cleared at the end of
    // each pass, before the local goes out of scope.
    BlankDocumentProfile type;
    type.serverModelName = c.pageModel;
    doc_->GetDocTypeInfo().documentType = &type;
    ::Run* loop = Find(serverTag);
    ASSERT_NE(loop, nullptr);
    ASSERT_EQ(set.Regions().size(), 1u);
    const RunRange lock = set.Regions()[0].range;
    RunRange range({Text(u"a"), 0}, {loop, kOffsetInsideStart}, 2);
    EXPECT_EQ(set.ClipRangeToEditable(&range, 1, 0, 0, 0), kClipMoved);
    // Both outcomes answer that the range moved; the end tells them apart. It goes past the lock
    // when the tag fits the page's model and back to the lock's start when it does not.
    EXPECT_EQ(range.end, c.takesLock ? lock.end : lock.start) << pl::ToUtf8(c.pageModel);
    doc_->GetDocTypeInfo().documentType = nullptr;
  }
  // The function and the tag table are shared by the whole process, so both are reset to keep this
  // tag and model away from later tests.
  SetActiveServerModelFunction(nullptr);
  GetThirdPartyTagTable().RemoveAll();
}

TEST_F(LockedRegions, OnlyARangeOverAWholeTranslatorLockIsThatLock) {
  LockedRegionSet& set = Open("<html><body><p>a</p><qv:beginlock><p>locked</p><qv:endlock><p>b</p></body></html>");
  ::Run* begin = Find(TAG_QV_BEGINLOCK);
  ::Run* end = Find(TAG_QV_ENDLOCK);
  ASSERT_TRUE(begin && end);
  RunRange whole = Span(begin, end);
  EXPECT_TRUE(set.RangeTouchesLockedObject(Caret(Text(u"locked"), 1)));
  EXPECT_FALSE(set.RangeTouchesLockedObject(Caret(Text(u"a"), 1)));
  // Paragraph 1 is the locked one, so this span starts at the opening marker but stops short of
  // the closing one and must not pass for the lock.
  RunRange part = Span(begin, Find(TAG_P, 1));
  EXPECT_FALSE(set.FindLockedObjectAtRange(&part, true));
  EXPECT_TRUE(set.FindLockedObjectAtRange(&whole, true));
  EXPECT_EQ(whole.start, set.Objects()[0].range.start);
  EXPECT_EQ(whole.end, set.Objects()[0].range.end);
  // A library item is a locked object but no translator lock.
  LockedRegionSet& library = Open(kLibraryItem);
  RunRange item = library.Objects().at(0).range;
  EXPECT_FALSE(library.FindLockedObjectAtRange(&item, false));
}

// The runs that open and close locked objects, as the view and layout ask.
TEST_F(LockedRegions, LockBoundariesAndEditableRegionsInARange) {
  Open(kInstance);
  ::Run* editable = Find(TAG_QVTINSTANCE_EDITABLE);
  ASSERT_NE(editable, nullptr);
  ::Run* root = FindBelow(doc_->GetRootRun(), [](::Run* run) { return run->IsTemplateRoot(); });
  ASSERT_NE(root, nullptr);
  // The template element is one run that both opens and closes its object, unlike a translator
  // lock with its pair of markers, so the same run is asked about as a start and as an end.
  EXPECT_TRUE(IsLockObjectStart(root, false, nullptr));
  EXPECT_FALSE(IsLockObjectStart(root, true, nullptr));
  EXPECT_TRUE(IsLockObjectEnd(root, true));
  EXPECT_FALSE(IsLockObjectEnd(editable, true));
  // Paragraphs 0 to 2 run from "top" to "bottom" with the editable element between them. The same
  // span has no lock boundary, since an editable element is a hole in a lock and not a locked
  // object itself.
  EXPECT_TRUE(RangeContainsEditableRegion(Span(Find(TAG_P), Find(TAG_P, 2)), *doc_));
  EXPECT_FALSE(RangeContainsEditableRegion(Span(Find(TAG_P), Find(TAG_P)), *doc_));
  EXPECT_TRUE(RangeHasLockBoundary(Span(root, root)));
  EXPECT_FALSE(RangeHasLockBoundary(Span(Find(TAG_P), Find(TAG_P, 2))));
}

TEST_F(LockedRegions, HoldModeLeavesTranslatorLocksOpen) {
  const std::string inRegion =
      "<html><!-- InstanceBegin template=\"/Templates/t.dwt\" --><body><p>top</p>"
      "<!-- InstanceBeginEditable name=\"main\" --><p>x</p><qv:beginlock><p>out</p><qv:endlock>"
      "<!-- InstanceEndEditable --></body><!-- InstanceEnd --></html>";
  const std::string inStretch =
      "<html><!-- InstanceBegin template=\"/Templates/t.dwt\" --><body><p>top</p><qv:beginlock><p>out</p>"
      "<qv:endlock><!-- InstanceBeginEditable name=\"main\" --><p>x</p><!-- InstanceEndEditable -->"
      "</body><!-- InstanceEnd --></html>";
  struct Case {
    const std::string& page;
    size_t regions;
    size_t heldRegions;
  };
  // On the first page the lock is a region of its own between two template stretches, so holding
  // drops 3 to 2. On the second the lock lies inside a template stretch and adds no region;
  // holding opens it as a gap that splits the stretch, so 2 becomes 3.
  for (const Case& c : {Case{inRegion, 3, 2}, Case{inStretch, 2, 3}}) {
    EXPECT_EQ(Open(c.page).Regions().size(), c.regions);
    // The set is fetched again after each switch, and releasing the hold must bring back the count
    // the page opened with.
    doc_->LockRebuild();
    EXPECT_EQ(Set().Regions().size(), c.heldRegions);
    doc_->UnlockRebuild();
    EXPECT_EQ(Set().Regions().size(), c.regions);
  }
}

// A translator's output stands between lock markers; applying the
// translators again rewrites it, which no edit of the user may do.
TEST_F(LockedRegions, TranslatorsRewriteTheirOwnLocksButAnEditMayNot) {
  // The refused edit may put up a message; answering it here keeps a dialog from waiting for a
  // user.
  pl::SetMessageBoxHook([&](const pl::MessageBoxRequest&) { return IDOK; });
  // These are copies, not references, taken before the bindings are installed. Assigning them back
  // at the end keeps the bindings out of later tests.
  const TranslationHostServices savedHost = GetTranslationHostServices();
  const DocumentCommandServices savedCommands = GetDocumentCommandServices();
  const FocusRestorerServices savedFocus = GetFocusRestorerServices();
  script_bindings::BindTranslation();
  const std::string page =
      "<html><body><p>a</p><qv:beginlock translatorclass=\"SSI\" orig=\"%3C!--#include virtual=%22x.html%22 "
      "--%3E\"><p>old</p><qv:endlock><p>b</p></body></html>";
  std::string retranslated = page;
  retranslated.replace(retranslated.find("old"), 3, "new");
  Open(page);
  // The return value is ignored on purpose: what counts is whether the new text remains in the
  // document. The same source is then applied through the translation host, where it has to stay.
  doc_->ReplaceContentFromNewSource(CString(pl::FromUtf8(retranslated)));
  EXPECT_EQ(Text(u"new"), nullptr) << "an edit inside the lock is undone";
  ASSERT_TRUE(
      GetTranslationHostServices().replaceContentFromNewSource(doc_.get(), CString(pl::FromUtf8(retranslated))));
  EXPECT_NE(Text(u"new"), nullptr);
  // The host's route must leave no rebuild hold behind, or translator locks would stay open to
  // edits after the translation.
  EXPECT_EQ(doc_->GetRebuildLockCount(), 0);
  EXPECT_EQ(Set().Regions().size(), 1u) << "the lock is locked again";
  GetTranslationHostServices() = savedHost;
  GetDocumentCommandServices() = savedCommands;
  GetFocusRestorerServices() = savedFocus;
  pl::SetMessageBoxHook(nullptr);
}

TEST_F(LockedRegions, ALockWithoutItsEndKeepsItsObjectWithoutARegion) {
  // The object is still recorded and reaches to the inner end of BODY, but without a closing
  // marker no region comes from it, so nothing on the page is clipped.
  LockedRegionSet& set = Open("<html><body><p>a</p><qv:beginlock><p>b</p></body></html>");
  ASSERT_EQ(set.Objects().size(), 1u);
  EXPECT_TRUE(set.Regions().empty());
  EXPECT_EQ(set.Objects()[0].range.end, (RunPos{Find(TAG_BODY), kOffsetInsideEnd}));
}

TEST_F(LockedRegions, NestedLibraryItemsFiftyDeepMakeOneRegion) {
  std::string page = "<html><body><p>a</p>";
  for (int i = 0; i < 50; ++i) page += "<!-- #BeginLibraryItem \"/Library/x.lbi\" --><div>";
  page += "deep";
  for (int i = 0; i < 50; ++i) page += "</div><!-- #EndLibraryItem -->";
  LockedRegionSet& set = Open(page + "<p>b</p></body></html>");
  ::Run* outer = Find(TAG_QV_LIBITEM);
  // Every item is recorded as an object, but the inner ones lie wholly inside the outermost and
  // add no regions. The tag lookup returns the outermost item because it tests parents before
  // children.
  ASSERT_EQ(set.Objects().size(), 50u);
  ASSERT_EQ(set.Regions().size(), 1u);
  EXPECT_EQ(set.Regions()[0].range, Span(outer, outer));
  RunRange part({Text(u"a"), 0}, {Text(u"deep"), 2}, 2);
  EXPECT_EQ(set.ClipRangeToEditable(&part, 0, 0, 0, 0), kClipMoved);
  EXPECT_EQ(part.end, (RunPos{outer, kOffsetBefore}));
  // Extended into the innermost item, the selection takes the outermost whole.
  RunRange extended({Text(u"deep"), 1}, {Text(u"deep"), 2}, 2);
  EXPECT_EQ(set.ClipSelection(&extended, nullptr, 1, false, 0), kClipMoved);
  EXPECT_EQ(extended.start, (RunPos{outer, kOffsetBefore}));
}

TEST_F(LockedRegions, TheSetIsBuiltAgainWhenAnEditAddsALockedObject) {
  Open("<html><body><p>a</p></body></html>");
  EXPECT_FALSE(doc_->HasLockedObjects());
  // The first page has no locked content, so the edit goes through; the set must then reflect the
  // new page without the document being opened again.
  ASSERT_TRUE(doc_->ReplaceContentFromNewSource(CString(kLibraryItem)));
  EXPECT_TRUE(doc_->HasLockedObjects());
  EXPECT_EQ(Set().Regions().size(), 1u);
}

// A template's content outside its HTML element is checked even while the
// template has no locked objects, so its set follows every edit.
TEST_F(LockedRegions, ATemplatePageWithoutLocksIsBuiltAgainAfterEveryEdit) {
  Open("<html><body><p>a</p></body></html>");
  TemplateRegionGuard guard(*doc_);
  guard.Rebuild(nullptr);
  const RunRange edited = Span(Find(TAG_P), Find(TAG_P));
  EXPECT_FALSE(guard.NeedsRebuildAfterEdit(edited));
  BlankDocumentProfile type;
  type.id = u"Template";
  doc_->GetDocTypeInfo().documentType = &type;
  EXPECT_TRUE(guard.NeedsRebuildAfterEdit(edited));
  // The local document type is destroyed before the fixture's document, so the pointer to it must
  // not outlast this test.
  doc_->GetDocTypeInfo().documentType = nullptr;
}

TEST_F(LockedRegions, ATranslatorLockNamesItsDependentFiles) {
  // File names are appended directly to this text, so it has to end with a separator.
  const std::string folder = pl::ToUtf8(scratch_.Path("").View());
  scratch_.Write("inc.html", "<p>included</p>");
  // Three entries give two files: the http address is dropped, and the scheme of a file address is
  // matched in either case. The file missing at load is still listed, and its later creation
  // counts as a change.
  LockedRegionSet& set = Open("<html><body><qv:beginlock translatorclass=\"SSI\" depfiles=\"file:///" + folder +
                              "inc.html;http://x.test/a.html;FILE:///" + folder +
                              "gone.html\"><p>x</p><qv:endlock>"
                              "</body></html>");
  const std::vector<CString> files = set.Dependencies().FilesOf(u"SSI");
  ASSERT_EQ(files.size(), 2u);
  EXPECT_FALSE(set.Dependencies().HaveChanged(u"SSI"));
  scratch_.Write("gone.html", "<p>now here</p>");
  EXPECT_TRUE(set.Dependencies().HaveChanged(u"SSI"));
  EXPECT_TRUE(set.Dependencies().FilesOf(u"other").empty());
}

TEST_F(LockedRegions, OnlyChangesOfLockedContentAreUndone) {
  Open(kInstance);
  std::string said;
  pl::SetMessageBoxHook([&](const pl::MessageBoxRequest& request) {
    said += pl::ToUtf8(request.text);
    return IDOK;
  });
  std::string page = kInstance;
  page.replace(page.find("inside"), 6, "new words");
  ASSERT_TRUE(doc_->ReplaceContentFromNewSource(CString(pl::FromUtf8(page))));
  EXPECT_NE(Text(u"new words"), nullptr);
  EXPECT_TRUE(said.empty()) << said;
  // The page text keeps the accepted change to the editable part, so this edit differs from the
  // document only in the locked word "top".
  page.replace(page.find("top"), 3, "changed");
  doc_->ReplaceContentFromNewSource(CString(pl::FromUtf8(page)));
  EXPECT_EQ(Text(u"changed"), nullptr);
  EXPECT_NE(Text(u"top"), nullptr);
  EXPECT_FALSE(said.empty());
  // The hook writes to a local string through a reference, so it must be removed before the string
  // goes out of scope.
  pl::SetMessageBoxHook(nullptr);
}

}  // namespace
