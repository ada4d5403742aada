/*
 * Sets or removes the alignment of the blocks in a range. The constructor widens the range to
 * whole lines and notes which paragraphs need splitting; PrepareEdges then repairs invalid
 * content, splits those paragraphs and dissolves old alignment wrappers. CollectBlocks lists the
 * blocks in document order, with marks kept in the flags of the runs themselves. ApplyChange goes
 * through that list, sets ALIGN on blocks that can carry it, and hands each stretch of loose
 * content between them to the scan context, which moves it into a new DIV or CENTER.
 */
#include "engine/edit/contexts/change_block_alignment_context.h"

#include <algorithm>
#include <cwctype>

#include "engine/document/core/corvel_doc.h"
#include "engine/edit/contexts/doc_edit_services.h"
#include "engine/edit/contexts/scan_context.h"
#include "engine/edit/edit_run_queries.h"
#include "engine/markup/tags/tag_library_list.h"
#include "engine/model/history/doc_state.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/attr_list.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run_factory.h"
#include "engine/model/runs/value_pool.h"
#include "engine/model/tag_rules/html_tag_rules.h"
#include "engine/model/tag_rules/tag_id_lists.h"
#include "platform/reg/profile.h"

namespace {

constexpr DWORD kMarkAlignable = 0x10000;
constexpr DWORD kMarkWhole = 0x20000;
constexpr DWORD kMarkBoundary = 0x40000;
constexpr DWORD kMarkOpaque = 0x80000;
constexpr DWORD kMarkOldWrapper = 0x100000;
// The union of the five marks above; CollectVisit clears it on each run it enters, since marks
// stay on the runs after a walk.
constexpr DWORD kAllMarks = 0x1F0000;

bool IsElementRun(const Run* run) { return run && (run->kind == RUN_ELEMENT || run->kind == RUN_OBJECT_ELEMENT); }

bool HasAlignValue(const Run* run) { return ValuePool::GetString(run->attrs.Lookup(ATTR_ALIGN, -1), nullptr); }

// For widening the range a DIV with any ALIGN, or a CENTER, counts.
bool IsWideningWrapper(const Run* run) {
  return run->kind == RUN_ELEMENT && (run->tag == TAG_CENTER || (run->tag == TAG_DIV && HasAlignValue(run)));
}

bool IsBlankText(const Run* run) {
  const TextRun* text = run->AsText();
  for (int i = 0; i < text->length; ++i)
    if (!std::iswspace(static_cast<wint_t>(text->text[i]))) return false;
  return true;
}

}  // namespace

// A DIV qualifies only when ALIGN is its sole attribute, because dissolving it would lose the
// others: one with ALIGN and CLASS is kept. A CENTER qualifies whatever it carries.
bool IsOldAlignmentWrapper(const Run* run) {
  if (run->kind != RUN_ELEMENT) return false;
  if (run->tag == TAG_CENTER) return true;
  return run->tag == TAG_DIV && run->attrs.Count() == 1 && HasAlignValue(run);
}

// ---- the wrap scan ----

class WrapAlignScanContext final : public BaseScanContext {
 public:
  explicit WrapAlignScanContext(ChangeBlockAlignmentContext* owner) : BaseScanContext(owner), owner_(owner) {}
  ~WrapAlignScanContext() override {
    if (spare_) owner_->Factory().Free(spare_);
  }

  // Wraps the stretch; whole holds the tables and objects, in document
  // order, that move into the wrapper without being rebuilt.
  int Run(const RunRange& range, const std::vector<::Run*>& whole) {
    // The list is matched through a single cursor that advances only when its run is met, so it
    // must be in the order of the walk.
    wholeRuns_ = whole;
    nextWhole_ = 0;
    SetScanState(SCAN_SKIP);
    const int result = Scan(range);
    if (spare_) {
      owner_->Factory().Free(spare_);
      spare_ = nullptr;
    }
    // LeaveContainer reports a failed move through the scan state and still returns 1, so the
    // state has to be checked besides the result.
    return result && GetScanState() != SCAN_STOPPED ? 1 : 0;
  }

  int OnEmptyRange() override {
    if (owner_->alignType_ == kBlockAlignRemove) return 1;
    ::Run* wrapper = MakeWrapper();
    return wrapper ? PlaceAtEmptyRange(wrapper) : 0;
  }

  // Decides whether a new wrapper may begin at run. A boundary element may be wrapped only when
  // the range does not end inside it; blank text never starts a wrapper. For the rest, a spare
  // wrapper is entered in the scratch position to ask whether it could contain the run.
  bool ShouldRestartAt(::Run* run, int) override {
    const HTMLTagRules& rules = owner_->TagRules();
    if (IsElementRun(run) && rules.IsBoundaryTag(run->tag)) {
      if (walkRange_.end.IsWithin(run) == 0) return true;
      if (NextWhole() == run) {
        ++nextWhole_;
        stepResult_ = kWalkSkipChildren;
      }
      return false;
    }
    if (run->IsText() && IsBlankText(run)) return false;
    if (owner_->alignType_ == kBlockAlignRemove) return true;
    // The spare is kept between calls, so that runs which are refused do not each cost a new
    // element. OnRestart inserts it, and Run or the destructor frees one that was not used.
    if (!spare_) spare_ = MakeWrapper();
    if (!spare_) return false;
    scratch_.Reset(RunPos{run, kOffsetBefore});
    scratch_.EnterElement(spare_);
    return scratch_.CanContainRun(run);
  }

  bool CanPlace(::Run* run) override {
    if (IsElementRun(run) && owner_->TagRules().IsBoundaryTag(run->tag) && walkRange_.end.IsWithin(run) > 0)
      return false;
    return BaseScanContext::CanPlace(run);
  }

  int OnRestart(::Run*, int) override {
    if (owner_->alignType_ == kBlockAlignRemove) return 1;
    ::Run* wrapper = spare_ ? spare_ : MakeWrapper();
    spare_ = nullptr;
    if (!wrapper) return 0;
    if (InsertRun(wrapper) < 0) {
      // Ownership comes back to spare_ when the insertion fails, so that Run frees the wrapper.
      spare_ = wrapper;
      return 0;
    }
    return 1;
  }

  int EnterContainer(::Run* run) override {
    // The children are skipped and nothing is rebuilt; the run is moved in one piece when the walk
    // leaves it.
    if (run == NextWhole()) {
      stepResult_ = kWalkSkipChildren;
      return 1;
    }
    return BaseScanContext::EnterContainer(run);
  }

  int LeaveContainer(::Run* run) override {
    if (run != NextWhole()) return BaseScanContext::LeaveContainer(run);
    ++nextWhole_;
    if (owner_->MoveRunToInsertPos(run) < 0) {
      scanState_ = SCAN_STOPPED;
      stepResult_ = kWalkStop;
      return 1;
    }
    // What follows has to be placed behind the moved run, which keeps the document order.
    insertPos_->Set(run, kOffsetAfter);
    return 1;
  }

 private:
  ::Run* NextWhole() const { return nextWhole_ < wholeRuns_.size() ? wholeRuns_[nextWhole_] : nullptr; }

  ::Run* MakeWrapper() {
    // The caller owns the returned wrapper. It is null when the element could not be made or its
    // ALIGN could not be set, and in the second case the DIV is freed here.
    ICorvelRunFactory& factory = owner_->Factory();
    if (owner_->useCenterTag_) return factory.CreateElement(TAG_CENTER, nullptr, nullptr);
    ::Run* div = factory.CreateElement(TAG_DIV, nullptr, nullptr);
    if (!div) return nullptr;
    CString value = owner_->alignValue_;
    GetTagLibraryRegistry().ApplyValueCase(TagLibraryScope{}, TAG_DIV, ATTR_ALIGN, value);
    if (!div->SetAttributeString(ATTR_ALIGN, value, nullptr)) {
      factory.Free(div);
      return nullptr;
    }
    return div;
  }

  ChangeBlockAlignmentContext* owner_;
  ::Run* spare_ = nullptr;
  std::vector<::Run*> wholeRuns_;
  size_t nextWhole_ = 0;
};

// ---- the context ----

CString ChangeBlockAlignmentContext::AlignValue(int alignType) {
  switch (alignType) {
    case kBlockAlignLeft: return CString(u"LEFT");
    case kBlockAlignCenter: return CString(u"CENTER");
    case kBlockAlignRight: return CString(u"RIGHT");
    case kBlockAlignJustify: return CString(u"JUSTIFY");
    default: return CString(u"ALIGN");
  }
}

ChangeBlockAlignmentContext::ChangeBlockAlignmentContext(const HTMLTagRules& rules, const EntityEncoder& encoder,
                                                         ICorvelRunFactory& factory, CorvelRunManager* runManager,
                                                         const RunRange& range, int alignType)
    : BlockEditContext(rules, encoder, factory, runManager, range),
      invalidChars_(rules, factory),
      alignType_(alignType),
      alignValue_(AlignValue(alignType)),
      useCenterTag_(alignType == kBlockAlignCenter &&
                    pl::AppProfile().GetProfileBool(u"HTML Preferences", u"Use CENTER Tag", false)) {
  scanner_ = std::make_unique<WrapAlignScanContext>(this);
  // Apply fails unless ready_ is set, so a range that cannot be computed stops the edit before the
  // page is touched.
  if (scanner_) ready_ = ComputeRange();
}

ChangeBlockAlignmentContext::~ChangeBlockAlignmentContext() = default;

// Climbs from the start to the element where block climbs stop. first stays true until a paragraph
// is met. Inside a paragraph the start moves back to its line; loose content moves to the line
// start below the stopping element. When that line begins the content of a CENTER or an aligned
// DIV, the start moves in front of the wrapper and the climb goes on.
int ChangeBlockAlignmentContext::ClimbStart() {
  bool first = true;
  for (Run* element = affectedRange_.start.GetContainer(); element; element = element->parent) {
    const int tag = element->IsTagged() ? element->tag : INVALID_TAG_ID;
    if (StopsBlockClimb(element)) {
      if (!first) return 1;
      const RunPos contentStart{element, kOffsetInsideStart};
      RunPos lineStart = workingRange_.start;
      FindLineStart(contentStart, lineStart, 1);
      if (!RunPos::SameNormalized(lineStart, contentStart) || !IsWideningWrapper(element)) {
        // Loose content is aligned by the line; a range already widened over
        // a wrapper keeps that edge.
        if (!startWrapper_) workingRange_.start = lineStart;
        affectedRange_.start = workingRange_.start;
        return 1;
      }
      workingRange_.start.Set(element, kOffsetBefore);
      startWrapper_ = element;
    } else if (IsBlockParagraphTag(tag)) {
      affectedRange_.start.Set(element, kOffsetBefore);
      if (first) {
        first = false;
        const RunPos limit{element, kOffsetBefore};
        FindParagraphLineStart(tag, limit, workingRange_.start, 1);
      }
      // The walk is bounded by the position before the paragraph. A start that gets that far
      // equals the affected start and needs no split; one that stops at a later line leaves the
      // paragraph to be cut there. An outer paragraph replaces an inner one.
      if (!RunPosEquals(workingRange_.start, affectedRange_.start)) startSplit_ = element;
      continue;
    } else if (first) {
      workingRange_.start.Set(element, kOffsetBefore);
    }
    affectedRange_.start.Set(element, kOffsetBefore);
  }
  return 1;
}

// The mirror of ClimbStart, with the inner end and the position after each element as its edges.
// The two must be changed together.
int ChangeBlockAlignmentContext::ClimbEnd() {
  bool first = true;
  for (Run* element = affectedRange_.end.GetContainer(); element; element = element->parent) {
    const int tag = element->IsTagged() ? element->tag : INVALID_TAG_ID;
    if (StopsBlockClimb(element)) {
      if (!first) return 1;
      const RunPos contentEnd{element, kOffsetInsideEnd};
      RunPos lineEnd = workingRange_.end;
      FindLineEnd(contentEnd, lineEnd, 1);
      if (!RunPos::SameNormalized(lineEnd, contentEnd) || !IsWideningWrapper(element)) {
        if (!endWrapper_) workingRange_.end = lineEnd;
        affectedRange_.end = workingRange_.end;
        return 1;
      }
      workingRange_.end.Set(element, kOffsetAfter);
      endWrapper_ = element;
    } else if (IsBlockParagraphTag(tag)) {
      affectedRange_.end.Set(element, kOffsetAfter);
      if (first) {
        first = false;
        const RunPos limit{element, kOffsetAfter};
        FindParagraphLineEnd(tag, limit, workingRange_.end, 1);
      }
      if (!RunPosEquals(workingRange_.end, affectedRange_.end)) endSplit_ = element;
      continue;
    } else if (first) {
      workingRange_.end.Set(element, kOffsetAfter);
    }
    affectedRange_.end.Set(element, kOffsetAfter);
  }
  return 1;
}

int ChangeBlockAlignmentContext::ComputeRange() {
  if (!workingRange_.start.run || !workingRange_.end.run) return 0;
  // A range that ends inside a table not holding its start takes in the
  // whole table.
  for (Run* element = workingRange_.end.GetContainer(); element && workingRange_.start.IsWithin(element) == 0;
       element = element->parent) {
    // The climb does not stop at the first table, so of nested tables the outermost one that lacks
    // the start decides the end.
    if (element->kind == RUN_ELEMENT && element->tag == TAG_TABLE) {
      workingRange_.end.Set(element, kOffsetAfter);
      affectedRange_ = workingRange_;
    }
  }
  if (!ClimbStart() || !ClimbEnd()) return 0;
  if (startWrapper_ && !(workingRange_.end.IsWithin(startWrapper_) > 0 && endWrapper_ != startWrapper_))
    affectedRange_.start = workingRange_.start;
  if (endWrapper_ && workingRange_.start.IsWithin(endWrapper_) == 0) affectedRange_.end = workingRange_.end;
  for (Run* element = affectedRange_.end.GetContainer(); element && affectedRange_.start.IsWithin(element) == 0;
       element = element->parent)
    if (IsOldAlignmentWrapper(element)) affectedRange_.end.Set(element, kOffsetAfter);
  if (RunPosEquals(resultRange_.start, affectedRange_.start)) {
    resultRange_.start.NormalizeForward();
    resultRange_.end.NormalizeForward();
  }
  RunRange widened;
  foundInvalid_ = invalidChars_.FindInvalidRuns(workingRange_, widened, INVALID_TAG_ID);
  // PrepareEdges repairs over the affected range, so it has to include everything the search
  // found.
  if (foundInvalid_) affectedRange_.Merge(widened);
  return 1;
}

// The order matters. The repair may change the runs at the ends, so it comes before the split,
// which then checks that the paragraphs still hold those ends. The wrappers are searched for after
// the split, when the pieces are final.
int ChangeBlockAlignmentContext::PrepareEdges() {
  if (foundInvalid_) {
    if (!invalidChars_.Repair(affectedRange_, workingRange_, resultRange_)) return 0;
    workingRange_.start.Normalize();
    workingRange_.end.Normalize();
  }
  if (!SplitEdgeBlocks(startSplit_, endSplit_, true)) return 0;
  if (!CollectBlocks()) return 0;
  // The children of a dissolved wrapper move out alive, so a nested wrapper later in the list can
  // still be read. The freed ones stay in collected_ until Apply runs CollectBlocks as its next
  // step, which must happen before ApplyChange reads the list.
  const std::vector<Run*> found = collected_;
  for (Run* run : found)
    if (run->flags & kMarkOldWrapper) DissolveElement(run);
  return 1;
}

int ChangeBlockAlignmentContext::CollectVisit(RunWalker*, Run* run, int kind, int leaving, void* user) {
  auto& context = *static_cast<ChangeBlockAlignmentContext*>(user);
  auto collect = [&](DWORD mark) {
    run->flags |= mark;
    context.collected_.push_back(run);
  };
  if (kind == RUN_EMPTY_TAG) {
    run->flags &= ~kAllMarks;
    if (!context.insideTable_ && IsAlignableTag(run->tag)) collect(kMarkAlignable);
    return kWalkContinue;
  }
  if (kind == RUN_OBJECT_ELEMENT) {
    if (!leaving) {
      run->flags &= ~kAllMarks;
      // A range that ends inside an object stops the walk, and CollectBlocks then returns 0.
      return context.workingRange_.end.IsWithin(run) > 0 ? kWalkStop : kWalkSkipChildren;
    }
    if (!context.insideTable_) collect(kMarkWhole);
    return kWalkContinue;
  }
  if (leaving) {
    // Collecting starts again once the walk leaves the table that switched it off.
    if (run == context.insideTable_) context.insideTable_ = nullptr;
    return kWalkContinue;
  }
  run->flags &= ~kAllMarks;
  if (context.insideTable_) return kWalkContinue;
  const HTMLTagRules& rules = context.rules_;
  if (run->tag == TAG_TABLE) {
    collect(kMarkWhole);
    context.insideTable_ = run;
    return kWalkSkipChildren;
  }
  // Tested before the boundary and alignable tags, so that a wrapper which is also one of those is
  // still dissolved.
  if (IsOldAlignmentWrapper(run)) {
    collect(kMarkOldWrapper);
  } else if (rules.IsOpaqueTag(run->tag)) {
    run->flags |= kMarkOpaque;
    return kWalkSkipChildren;
  } else if (rules.IsBoundaryTag(run->tag)) {
    collect(kMarkBoundary);
    // The content of a layer is not visited, while the walk goes on into other boundary elements
    // and collects their blocks too.
    if (IsLayerTag(run->tag)) return kWalkSkipChildren;
  } else if (IsAlignableTag(run->tag)) {
    collect(kMarkAlignable);
  }
  return kWalkContinue;
}

int ChangeBlockAlignmentContext::CollectBlocks() {
  collected_.clear();
  insideTable_ = nullptr;
  RunWalker walker;
  walker.callbacks[RUN_EMPTY_TAG] = &CollectVisit;
  walker.callbacks[RUN_ELEMENT] = &CollectVisit;
  walker.callbacks[RUN_OBJECT_ELEMENT] = &CollectVisit;
  return walker.Walk(workingRange_, this) == kWalkReachedEnd ? 1 : 0;
}

int ChangeBlockAlignmentContext::Wrap(const RunPos& from, const RunPos& to) {
  std::vector<Run*> whole;
  // The list is emptied before the test for removal, so the tables of one stretch cannot reach the
  // next. Removal needs no wrapper.
  whole.swap(keepWhole_);
  if (alignType_ == kBlockAlignRemove) return 1;
  return scanner_->Run(RunRange(from, to, 2), whole);
}

// from marks where loose content not yet handled begins. Centring
// <p>a</p>b<table></table><p>c</p>: the first P gets ALIGN and is opened, and the table is kept
// whole. At the second P the first is closed, from moves behind it, b is found to be content, and
// b and the table go into one wrapper. The second P gets ALIGN, and nothing is left to wrap.
int ChangeBlockAlignmentContext::ApplyChange() {
  RunPos from = workingRange_.start;
  openBlocks_.clear();
  keepWhole_.clear();
  for (size_t i = 0; i < collected_.size(); ++i) {
    Run* run = collected_[i];
    if (run->kind == RUN_EMPTY_TAG && run->tag == TAG_QV_BEGINLOCK) {
      // A locked region is loose content: nothing in it is aligned.
      int depth = 0;
      // Nested regions are counted: begin, begin, end, end gives depths 1, 2, 1, 0, and the skip
      // stops at the last. from does not move, so the region remains part of the stretch around
      // it.
      for (; i < collected_.size(); ++i) {
        const Run* inside = collected_[i];
        if (inside->kind != RUN_EMPTY_TAG) continue;
        if (inside->tag == TAG_QV_BEGINLOCK) ++depth;
        if (inside->tag == TAG_QV_ENDLOCK && --depth == 0) break;
      }
      continue;
    }
    if (run->flags & kMarkWhole) {
      keepWhole_.push_back(run);
      continue;
    }
    while (!openBlocks_.empty()) {
      Run* block = openBlocks_.back();
      openBlocks_.pop_back();
      // A run inside an already aligned block needs no wrapper in front of it, so from jumps to
      // the run and the block stays open.
      if (IsAncestorOf(block, run)) {
        openBlocks_.push_back(block);
        from.Set(run, kOffsetBefore);
        break;
      }
      from.Set(block, kOffsetAfter);
    }
    const RunPos beforeRun{run, kOffsetBefore};
    // SkipBlankContent moves the position it is given, so a copy is used and from keeps the start
    // of the stretch.
    RunPos probe = from;
    if (!SkipBlankContent(probe, beforeRun)) {
      if (!Wrap(from, beforeRun)) return 0;
      from.Set(run, kOffsetBefore);
    }
    // Tables met inside an aligned block were not taken by a wrap; they must not be offered to a
    // later stretch that does not hold them.
    keepWhole_.clear();
    if (run->flags & kMarkAlignable) {
      // The end of a region that began before the range.
      if (run->tag == TAG_QV_ENDLOCK) continue;
      if (alignType_ == kBlockAlignRemove) {
        run->RemoveAttribute(ATTR_ALIGN);
      } else {
        CString value = alignValue_;
        GetTagLibraryRegistry().ApplyValueCase(TagLibraryScope{}, run->tag, ATTR_ALIGN, value);
        if (!run->SetAttributeString(ATTR_ALIGN, value, nullptr)) return 0;
      }
      openBlocks_.push_back(run);
      continue;
    }
    if (run->flags & kMarkBoundary) {
      // The blocks inside such an element were collected as well, so its loose content starts at
      // its inner edge; a layer is passed over whole.
      if (run->kind == RUN_ELEMENT && !IsLayerTag(run->tag))
        from.Set(run, kOffsetInsideStart);
      else
        from.Set(run, kOffsetAfter);
      continue;
    }
    // The remaining mark is that of an old wrapper. PrepareEdges has dissolved those, so meeting
    // one fails the edit.
    return 0;
  }
  while (!openBlocks_.empty()) {
    from.Set(openBlocks_.back(), kOffsetAfter);
    openBlocks_.pop_back();
  }
  RunPos probe = from;
  const bool blank = SkipBlankContent(probe, workingRange_.end);
  // Nothing was handled before this point. If the whole range is blank, probe now equals its end,
  // and the empty range makes the scan place a new wrapper there. Otherwise the wrap starts at the
  // first real content and leaves leading blanks outside.
  if (RunPosEquals(from, workingRange_.start)) return Wrap(probe, workingRange_.end);
  return blank ? 1 : Wrap(from, workingRange_.end);
}

// ---- the document's operation ----

HRESULT SetBlockAlignment(CorvelDoc& doc, const RunRange& range, int alignType) {
  if (range.IsCollapsed()) doc.GetDocState().Invalidate();
  // The constructor computes the ranges, so this happens on the page as it is before the edit
  // opens.
  ChangeBlockAlignmentContext context(DocTagRules(doc), doc.GetWritingEncoder(), doc.GetRunFactory(),
                                      DocRunManager(doc), range, alignType);
  EditDescriptor descriptor(11);
  if (alignType != kBlockAlignRemove) {
    CString name = ChangeBlockAlignmentContext::AlignValue(alignType);
    // The script argument is the alignment in lower case, such as center; a removal gets no
    // script.
    name.MakeLower();
    descriptor.FormatScript(1, {EditScriptArg(name)});
  }
  const HRESULT opened = doc.BeginEdit(range, descriptor);
  if (FAILED(opened)) return opened;
  const HRESULT result = doc.PerformEdit(&context);
  // Once BeginEdit has succeeded the edit is closed whether or not it worked, and the caller gets
  // the result of the edit itself.
  doc.EndEdit();
  return result;
}
