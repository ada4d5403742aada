/*
 * Gives the lines a range touches a new paragraph tag, or takes their paragraphs away, as one
 * undoable edit. SetBlockTag builds a ChangeBlockContext, whose constructor works out two ranges:
 * the working range, whose content changes, and the affected range, which the undo has to cover.
 * Preparing then splits elements at the edges, collects the paragraphs and pulls nested ones
 * apart. Applying retags the collected paragraphs in document order and hands the gaps between
 * them to WrapScanContext, which builds new elements around loose content. The affected range must
 * be opened for editing before the context is applied.
 */
#include "engine/edit/contexts/change_block_context.h"

#include <algorithm>
#include <cwctype>

#include "engine/document/core/corvel_doc.h"
#include "engine/edit/contexts/doc_edit_services.h"
#include "engine/edit/contexts/scan_context.h"
#include "engine/edit/edit_run_queries.h"
#include "engine/markup/tags/tag_nesting_state.h"
#include "engine/model/documents/model_services.h"
#include "engine/model/history/doc_state.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/history/style_tables.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/attr_list.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/names/tag_registry.h"
#include "engine/model/runs/run_factory.h"
#include "engine/model/runs/value_pool.h"
#include "engine/model/tag_rules/html_tag_rules.h"
#include "engine/model/tag_rules/tag_id_lists.h"

namespace {

// Never wrapped, entered or collected by the paragraph-format edit.
bool IsTableOrLayer(const Run* run) {
  return run->IsTagged() && (run->tag == TAG_TABLE || run->tag == TAG_LAYER || run->tag == TAG_ILAYER ||
                             run->tag == TAG_PSEUDO_XLAYERDIV || run->tag == TAG_PSEUDO_XLAYERSPAN);
}

// A span of no characters counts as blank, so an empty text run is passed over like one that holds
// spaces.
bool IsBlank(const char16_t* chars, int from, int to) {
  for (int i = from; i < to; ++i)
    if (!std::iswspace(static_cast<wint_t>(chars[i]))) return false;
  return true;
}

bool IsBlankTextRun(const Run* run) { return run->IsText() && IsBlank(run->AsText()->text, 0, run->AsText()->length); }

// The element directly below top on the way down to pos, or null when pos
// lies directly in top.
Run* ChildHolding(const RunPos& pos, Run* top) {
  // The loop remembers the last element it passed before reaching top. For a position in an EM
  // inside an LI, with the UL as top, it passes EM, then LI, and returns the LI.
  Run* below = nullptr;
  for (Run* up = pos.GetContainer(); up && up != top; up = up->parent) below = up;
  return below;
}

// These internal attributes describe how the old tag was written in the source, so they must go
// once the element has another tag.
void DropSourceMarks(Run* run) {
  for (int attr : {ATTR_ORIG_START_TAG_NAME, ATTR_ORIG_END_TAG_NAME, ATTR_OMIT_END_TAG, ATTR_OMIT_START_TAG})
    run->internalAttrs.Erase(attr);
}

}  // namespace

// ---- the wrap scan ----

class WrapScanContext final : public BaseScanContext {
 public:
  explicit WrapScanContext(ChangeBlockContext* owner) : BaseScanContext(owner), owner_(owner) {}
  ~WrapScanContext() override { FreeSpare(); }

  // The pointer to the attributes is kept for the whole scan, so the caller's list must outlive
  // this call. Tidy runs after the scan because it looks at the finished content of each new
  // element.
  int Wrap(const RunRange& range, int tag, const AttrList* attributes, bool toPre) {
    tag_ = tag;
    attributes_ = attributes;
    toPre_ = toPre;
    lastContainer_ = nullptr;
    madeElements_.clear();
    SetScanState(SCAN_SKIP);
    const int result = Scan(range);
    FreeSpare();
    Tidy();
    // A failed replacement of a BR reports itself through the scan state and not through the
    // return value, so both are tested.
    return result && GetScanState() != SCAN_STOPPED ? 1 : 0;
  }

  // With nothing to wrap, an empty element is placed instead, which is how an empty line becomes
  // an empty paragraph. For "none" there is nothing to make and the call succeeds.
  int OnEmptyRange() override {
    if (tag_ == TAG_CONTENT_CDATA) return 1;
    Run* element = MakeElement();
    return element ? PlaceAtEmptyRange(element) : 0;
  }

  // Decides whether a new wrapper may begin at this run. The answer needs a real element to test
  // with, so one is made ahead of time and kept as the spare; OnRestart inserts that same element.
  bool ShouldRestartAt(Run* run, int) override {
    if (!spare_) spare_ = MakeElement();
    if (!spare_) return false;
    if (IsTableOrLayer(run)) {
      // The content of a table or layer must not be wrapped from the inside, so the walk passes
      // over its children as well.
      stepResult_ = kWalkSkipChildren;
      return false;
    }
    if (IsBlankTextRun(run)) return false;
    // The nesting state depends on the parent alone, so it is built once and reused while the runs
    // tested in a row share that parent.
    if (run->parent != lastContainer_) {
      lastContainer_ = run->parent;
      scratch_.Reset(RunPos{run, kOffsetBefore});
    }
    if (!scratch_.CanContain(tag_)) return false;
    // The spare is entered only to ask whether the run would be allowed inside it. Leaving it
    // again restores the state for the next sibling.
    scratch_.EnterElement(spare_);
    const bool fits = scratch_.CanContainRun(run);
    scratch_.LeaveElement(spare_);
    return fits;
  }

  bool CanPlace(Run* run) override { return !IsTableOrLayer(run) && BaseScanContext::CanPlace(run); }

  int OnRestart(Run*, int) override {
    Run* element = spare_ ? spare_ : MakeElement();
    spare_ = nullptr;
    if (!element) return 0;
    // Once inserted, the element belongs to the tree. If the insertion fails it goes back to being
    // the spare, so that FreeSpare releases it.
    if (InsertRun(element) < 0) {
      spare_ = element;
      return 0;
    }
    madeElements_.push_back(element);
    return 1;
  }

  int PlaceText(Run* run) override {
    // In a P, a line feed in the text is only white space, but in a PRE it would break the line.
    // It becomes a space here, one character for another, so the length of the run stays the same.
    if (toPre_) {
      char16_t* chars = run->AsText()->text;
      for (int i = 0; i < run->AsText()->length; ++i)
        if (chars[i] == u'\n') chars[i] = u' ';
    }
    return BaseScanContext::PlaceText(run);
  }

  int PlaceEmptyElement(Run* run) override {
    if (!toPre_ || run->tag != TAG_BR) return BaseScanContext::PlaceEmptyElement(run);
    // The line feed goes in before the BR is deleted, so a failure leaves the BR in place. The new
    // text run is freed in that case, and the stopped state makes Wrap return 0.
    Run* feed = owner_->Factory().CreateText(owner_->InsertCharSet());
    if (!feed || !feed->InsertText(0, u"\n", 1) || InsertRun(feed) < 0) {
      if (feed) owner_->Factory().Free(feed);
      scanState_ = SCAN_STOPPED;
      stepResult_ = kWalkStop;
      return 1;
    }
    owner_->DeleteRun(run);
    return 1;
  }

 private:
  Run* MakeElement() { return owner_->Factory().CreateElement(tag_, attributes_, nullptr); }

  void FreeSpare() {
    if (spare_) owner_->Factory().Free(spare_);
    spare_ = nullptr;
  }

  // A new P or PRE that holds nothing but one SPAN with only CLASS or STYLE
  // takes that attribute, and the span goes.
  void Tidy() {
    const HTMLTagRules& rules = owner_->TagRules();
    for (Run* made : madeElements_) {
      if (!rules.IsParagraphBreaker(made->tag)) continue;
      Run* span = made->FirstChildRaw();
      // The first and last child must be the same SPAN. Any other content, even a blank text run,
      // means the attribute would spread to something it did not cover before.
      if (!span || span != made->LastChildRaw() || span->kind != RUN_ELEMENT || span->tag != TAG_SPAN) continue;
      if (span->attrs.Count() != 1) continue;
      for (int attr : {ATTR_CLASS, ATTR_STYLE}) {
        const char16_t* value = ValuePool::GetString(span->attrs.Lookup(attr, -1), nullptr);
        if (!value) continue;
        // The span is dissolved only after the attribute has been set on the new element, so a
        // refused attribute is not lost.
        if (made->SetAttribute(attr, CString(value), nullptr)) owner_->DissolveElement(span);
        break;
      }
    }
  }

  ChangeBlockContext* owner_;
  int tag_ = TAG_P;
  const AttrList* attributes_ = nullptr;
  bool toPre_ = false;
  // Made but not yet inserted, and owned by this object until OnRestart puts it into the tree.
  Run* spare_ = nullptr;
  Run* lastContainer_ = nullptr;
  std::vector<Run*> madeElements_;
};

// ---- the context ----

ChangeBlockContext::ChangeBlockContext(const HTMLTagRules& rules, const EntityEncoder& encoder,
                                       ICorvelRunFactory& factory, CorvelRunManager* runManager, const RunRange& range,
                                       int tag, const AttrList* attributes)
    : BlockEditContext(rules, encoder, factory, runManager, range), newTagId_(tag), newAttributes_(attributes) {
  // Leaving here skips both the scanner and the range, so the context does not become ready and
  // SetBlockTag fails before it opens a range edit.
  if (tag != TAG_CONTENT_CDATA && !IsBlockParagraphTag(tag)) return;
  scanner_ = std::make_unique<WrapScanContext>(this);
  ready_ = ComputeRange();
}

ChangeBlockContext::~ChangeBlockContext() = default;

// Only the innermost paragraph decides where the working range starts; elements further out just
// move the affected start outward. The climb ends at the element that StopsBlockClimb names.
int ChangeBlockContext::ClimbStart(bool& first) {
  for (Run* element = affectedRange_.start.GetContainer(); element; element = element->parent) {
    const int tag = element->IsTagged() ? element->tag : INVALID_TAG_ID;
    if (StopsBlockClimb(element)) {
      // Without a paragraph on the way up, the line is loose content of this element. Its start
      // may lie deep inside an inline child, and then that child is the one to split.
      if (!first) return 1;
      FindLineStart(RunPos{element, kOffsetInsideStart}, workingRange_.start, 0);
      Run* holder = ChildHolding(workingRange_.start, element);
      if (!holder) {
        affectedRange_.start = workingRange_.start;
      } else {
        affectedRange_.start.Set(holder, kOffsetBefore);
        startSplit_ = holder;
      }
      return 1;
    }
    affectedRange_.start.Set(element, kOffsetBefore);
    if (!IsBlockParagraphTag(tag)) continue;
    if (first) {
      first = false;
      const RunPos limit{element, kOffsetInsideStart};
      FindParagraphLineStart(tag, limit, workingRange_.start, 0);
      // The line starts inside the paragraph, not at its beginning, so the lines before it must be
      // split off to keep their tag. For a caret in the b line of a two-line PRE, the PRE is
      // marked here.
      if (!RunPosEquals(workingRange_.start, affectedRange_.start)) startSplit_ = element;
    }
  }
  return 1;
}

// Mirrors ClimbStart for the end: the affected end moves behind each element climbed, and the
// innermost paragraph is marked for splitting when the line ends before it does.
int ChangeBlockContext::ClimbEnd(bool& first) {
  for (Run* element = affectedRange_.end.GetContainer(); element; element = element->parent) {
    const int tag = element->IsTagged() ? element->tag : INVALID_TAG_ID;
    if (StopsBlockClimb(element)) {
      if (!first) return 1;
      FindLineEnd(RunPos{element, kOffsetInsideEnd}, workingRange_.end, 0);
      Run* holder = ChildHolding(workingRange_.end, element);
      if (!holder) {
        affectedRange_.end = workingRange_.end;
      } else {
        affectedRange_.end.Set(holder, kOffsetAfter);
        endSplit_ = holder;
      }
      return 1;
    }
    affectedRange_.end.Set(element, kOffsetAfter);
    if (!IsBlockParagraphTag(tag)) continue;
    if (first) {
      first = false;
      const RunPos limit{element, kOffsetInsideEnd};
      FindParagraphLineEnd(tag, limit, workingRange_.end, 0);
      if (!RunPosEquals(workingRange_.end, affectedRange_.end)) endSplit_ = element;
    }
  }
  return 1;
}

int ChangeBlockContext::ComputeRange() {
  if (!workingRange_.start.run || !workingRange_.end.run) return 0;
  bool startFirst = true;
  bool endFirst = true;
  if (!ClimbStart(startFirst) || !ClimbEnd(endFirst)) return 0;
  if (newTagId_ == TAG_CONTENT_CDATA) {
    // The paragraph before gets its end tag written: it belongs to the edit.
    previousParagraph_ = FindPreviousParagraph();
    if (previousParagraph_) affectedRange_.start.Set(previousParagraph_, kOffsetBefore);
  }
  WidenOverLooseContent();
  if (RunPosEquals(resultRange_.start, affectedRange_.start)) {
    resultRange_.start.NormalizeForward();
    resultRange_.end.NormalizeForward();
  }
  return 1;
}

void ChangeBlockContext::WidenOverLooseContent() {
  // A block made of loose content of an element that cannot hold it (a
  // list, a table or one of its rows) splits that element up to where the
  // block may stand: all of it belongs to the edit, or its undo would keep
  // the pieces.
  const int made = IsBlockParagraphTag(newTagId_) ? newTagId_ : TAG_P;
  for (const bool atStart : {true, false}) {
    RunPos& end = atStart ? affectedRange_.start : affectedRange_.end;
    // For a line loose in a UL, the UL cannot hold a P, so the position moves outside the UL and
    // its parent is tried next. The climb stops at the first container that can hold the block.
    for (Run* container = end.GetContainer(); container && container->kind == RUN_ELEMENT;
         container = container->parent) {
      TagNestingState state(&rules_);
      state.Reset(RunPos{container, kOffsetInsideStart});
      if (state.CanContain(made)) break;
      end.Set(container, atStart ? kOffsetBefore : kOffsetAfter);
    }
  }
}

namespace {

struct PreviousWalk {
  Run* found = nullptr;
};

int PreviousText(RunWalker*, Run* run, int, int, void*) { return IsBlankTextRun(run) ? kWalkContinue : kWalkStop; }

int PreviousDirective(RunWalker*, Run*, int, int, void*) { return kWalkContinue; }

int PreviousOther(RunWalker*, Run*, int, int, void*) { return kWalkStop; }

int PreviousElement(RunWalker*, Run* run, int, int leaving, void* user) {
  // The first element met ends the walk whatever it is, so a paragraph is found only when nothing
  // but blank text and directives separates it from the working start. An element being left does
  // not count as found.
  if (!leaving && IsBlockParagraphTag(run->tag)) static_cast<PreviousWalk*>(user)->found = run;
  return kWalkStop;
}

}  // namespace

Run* ChangeBlockContext::FindPreviousParagraph() {
  Run* top = workingRange_.start.GetTopContainer();
  if (!top) return nullptr;
  PreviousWalk walk;
  RunWalker walker;
  walker.callbacks[RUN_TEXT] = &PreviousText;
  walker.callbacks[RUN_DIRECTIVE] = &PreviousDirective;
  walker.callbacks[RUN_EMPTY_TAG] = &PreviousOther;
  walker.callbacks[RUN_VERBATIM] = &PreviousOther;
  walker.callbacks[RUN_CONTAINER] = &PreviousOther;
  walker.callbacks[RUN_ELEMENT] = &PreviousElement;
  walker.callbacks[RUN_OBJECT_ELEMENT] = &PreviousOther;
  walker.WalkBackward(RunRange(RunPos{top, kOffsetInsideStart}, workingRange_.start, 2), &walk);
  return walk.found;
}

int ChangeBlockContext::PrepareEdges() {
  // Splitting comes before collecting, so the list is taken from the divided elements and holds no
  // paragraph that still includes lines outside the range.
  if (!SplitEdgeBlocks(startSplit_, endSplit_, false)) return 0;
  if (!CollectBlocks() || !PullApartNested()) return 0;
  // The result range stays inside what the edit changes.
  for (RunPos* end : {&resultRange_.start, &resultRange_.end}) {
    if (RunRange(workingRange_.start, *end, 2).IsReversed()) {
      *end = workingRange_.start;
      end->NormalizeForward();
    } else if (RunRange(*end, workingRange_.end, 2).IsReversed()) {
      *end = workingRange_.end;
      end->Normalize();
    }
  }
  // Two positions can be written differently and still mean the same place. Making them equal
  // turns such a selection into a plain caret.
  if (RunPos::SameNormalized(resultRange_.start, resultRange_.end)) resultRange_.end = resultRange_.start;
  return 1;
}

int ChangeBlockContext::PullApartNested() {
  splitRest_.clear();
  // Relies on the document order of the list, in which an outer paragraph comes before the ones
  // inside it. For a P holding x, an inner P and y, the outer P keeps x and a new piece takes y.
  for (size_t i = 1; i < collected_.size(); ++i) {
    Run* inner = collected_[i];
    Run* outer = IsAncestorOf(collected_[i - 1], inner) ? collected_[i - 1] : nullptr;
    // After an earlier split, the next inner paragraph may lie in a piece that is not in the
    // collected list. The newest piece is tried first.
    for (auto piece = splitRest_.rbegin(); !outer && piece != splitRest_.rend(); ++piece)
      if (IsAncestorOf(*piece, inner)) outer = *piece;
    if (!outer) continue;
    Run* rest = nullptr;
    Run* survivor = nullptr;
    if (!IsolateFromAncestor(inner, outer, &rest, &survivor)) return 0;
    if (!survivor) {
      // Nothing of the outer paragraph stood before the inner one: its
      // piece after the inner one takes its place in the lists.
      for (std::vector<Run*>* list : {&collected_, &splitRest_}) {
        auto at = std::find(list->begin(), list->end(), outer);
        if (at == list->end()) continue;
        if (rest && list == &collected_) {
          *at = rest;
        } else {
          const size_t index = static_cast<size_t>(at - list->begin());
          list->erase(at);
          // Erasing an earlier entry moves the later ones down by one. Stepping i back makes the
          // loop's own increment land on the next paragraph that has not been looked at.
          if (list == &collected_ && index < i) --i;
        }
      }
      if (rest) continue;
    }
    if (rest) splitRest_.push_back(rest);
  }
  return 1;
}

int ChangeBlockContext::CollectVisit(RunWalker*, Run* run, int, int leaving, void* user) {
  if (leaving) return kWalkContinue;
  auto& context = *static_cast<ChangeBlockContext*>(user);
  if (context.rules_.IsOpaqueTag(run->tag) || IsTableOrLayer(run)) return kWalkSkipChildren;
  // The walk goes on into a collected paragraph, so nested ones are collected too, right after the
  // one around them.
  if (run->kind == RUN_ELEMENT && IsBlockParagraphTag(run->tag)) context.collected_.push_back(run);
  return kWalkContinue;
}

int ChangeBlockContext::CollectBlocks() {
  collected_.clear();
  RunWalker walker;
  walker.callbacks[RUN_ELEMENT] = &CollectVisit;
  walker.callbacks[RUN_OBJECT_ELEMENT] = &CollectVisit;
  return walker.Walk(workingRange_, this) == kWalkReachedEnd ? 1 : 0;
}

int ChangeBlockContext::Wrap(const RunPos& from, const RunPos& to, bool toPre) {
  return scanner_->Wrap(RunRange(from, to, 2), newTagId_, newAttributes_, toPre);
}

int ChangeBlockContext::ApplyNone() {
  // With its end tag left out, the previous paragraph would take in the text that loses its own
  // paragraph here when the source is read again.
  if (previousParagraph_) previousParagraph_->internalAttrs.Erase(ATTR_OMIT_END_TAG);
  for (Run* paragraph : collected_) {
    // Line feeds break lines only while the PRE is around them, so they become BR elements before
    // it is dissolved. A PRE holding "a\nb" ends as a, a BR and b.
    if (paragraph->tag == TAG_PRE &&
        !LineFeedsToBreaks(RunRange(RunPos{paragraph, kOffsetInsideStart}, RunPos{paragraph, kOffsetInsideEnd}, 2)))
      return 0;
    DissolveElement(paragraph);
  }
  return 1;
}

// Moves a position backward over white space. Each turn either trims inside one text run or goes
// to the run before it, and it ends at a character that is not blank or at anything other than
// blank text. It does not climb out of the parent.
void ChangeBlockContext::StepBackOverBlank(RunPos& pos) {
  for (;;) {
    Run* run = pos.run;
    if (!run) return;
    if (run->IsText()) {
      int offset = pos.EffectiveOffset();
      const char16_t* chars = run->AsText()->text;
      while (offset > 0 && std::iswspace(static_cast<wint_t>(chars[offset - 1]))) --offset;
      pos.Set(run, offset);
      if (offset > 0) return;
      pos.Set(run, kOffsetBefore);
      continue;
    }
    Run* previous = pos.offset == kOffsetAfter ? run : nullptr;
    if (!previous && pos.offset == kOffsetBefore) previous = run->PrevRaw();
    if (!previous || !IsBlankTextRun(previous)) {
      if (previous && previous->IsText()) pos.Set(previous, previous->AsText()->length);
      return;
    }
    pos.Set(previous, previous->AsText()->length);
  }
}

// For "loose\n\n" the end first moves back to offset 5. The count of trailing line feeds then goes
// from 7 to 5, the run is split there, and the feeds stay behind the new paragraph.
void ChangeBlockContext::KeepTrailingLineFeedsOut() {
  RunPos& end = workingRange_.end;
  StepBackOverBlank(end);
  Run* run = end.run;
  if (!run || !run->IsText()) return;
  const char16_t* chars = run->AsText()->text;
  const int length = run->AsText()->length;
  int first = length;
  while (first > 0 && chars[first - 1] == u'\n') --first;
  // No line feeds at the end, or nothing but line feeds, leaves no point to split at.
  if (first == length || first == 0) return;
  if (SplitTextRun(run, first)) end.Set(run, first);
  StepBackOverBlank(end);
}

int ChangeBlockContext::ApplyTag() {
  const bool toPre = newTagId_ == TAG_PRE;
  const bool heuristic2 = !toPre && HeuristicVersion() == 2;
  if (heuristic2) KeepTrailingLineFeedsOut();
  RunPos from = workingRange_.start;
  for (Run* paragraph : collected_) {
    const RunPos before{paragraph, kOffsetBefore};
    RunPos probe = from;
    // Loose content before this paragraph gets its own element unless it is all blank. The probe
    // is a copy because skipping moves it, while the wrap must begin at the unmoved position.
    if (!SkipBlankContent(probe, before)) {
      if (!Wrap(from, before, toPre)) return 0;
    }
    const RunRange content(RunPos{paragraph, kOffsetInsideStart}, RunPos{paragraph, kOffsetInsideEnd}, 2);
    // The conversion looks at the old tag, so it has to come before Retag. PRE to PRE, or P to a
    // heading, converts nothing.
    if (toPre && paragraph->tag != TAG_PRE && !BreaksToLineFeeds(content)) return 0;
    if (!toPre && paragraph->tag == TAG_PRE && !LineFeedsToBreaks(content)) return 0;
    paragraph->Retag(newTagId_);
    DropSourceMarks(paragraph);
    from.Set(paragraph, kOffsetAfter);
  }
  if (heuristic2) StepBackOverBlank(workingRange_.end);
  RunPos probe = from;
  const bool blank = SkipBlankContent(probe, workingRange_.end);
  // With no paragraph in the range, even a blank line is wrapped, so the command always leaves an
  // element. After a paragraph, a blank tail is left as it is.
  if (collected_.empty()) return Wrap(probe, workingRange_.end, toPre);
  return blank ? 1 : Wrap(from, workingRange_.end, toPre);
}

int ChangeBlockContext::ApplyChange() { return newTagId_ == TAG_CONTENT_CDATA ? ApplyNone() : ApplyTag(); }

// ---- the document's operation ----

HRESULT SetBlockTag(CorvelDoc& doc, const RunRange& range, int tag, const AttrList* attributes) {
  // The context keeps only a pointer to these attributes, so they are freed at the end, after
  // applying. Attributes given by the caller rule out the margins.
  AttrList margins;
  margins.Init();
  if (!attributes && ServiceUsesCssForSingleLineParagraphs()) {
    CString style;
    style += GetCSSPropertyName(55);
    style += u": 0; ";
    style += GetCSSPropertyName(52);
    style += u": 0";
    if (margins.SetCStringValue(ATTR_STYLE, style)) attributes = &margins;
  }
  ChangeBlockContext context(DocTagRules(doc), doc.GetWritingEncoder(), doc.GetRunFactory(), DocRunManager(doc), range,
                             tag, attributes);
  EditDescriptor descriptor(14);
  CString name(u"none");
  if (tag != TAG_CONTENT_CDATA) GetUpperCaseTagName(name, tag);
  descriptor.FormatScript(1, {EditScriptArg(name)});
  HRESULT result = doc.BeginEdit(range, descriptor);
  if (SUCCEEDED(result)) {
    result = context.Validate();
    // The range edit is opened only for a context that validates, so a tag that is refused leaves
    // the tree as it was.
    if (SUCCEEDED(result)) {
      RunRange affected;
      context.GetAffectedRange(&affected);
      if (range.IsCollapsed()) doc.GetDocState().Invalidate();
      doc.BeginRangeEdit(affected);
      result = context.Apply();
      doc.SetModifiedFlag(TRUE);
      RunRange selection;
      context.GetResultRange(&selection);
      if (RunPos::SameNormalized(selection.start, selection.end)) selection.end = selection.start;
      // The commit runs even when applying fails, so each range edit that is begun is also closed.
      // The failure still reaches the caller through the result.
      doc.CommitRangeEdit(selection, 1, 0);
    }
    doc.EndEdit();
  }
  margins.Free();
  return result;
}
