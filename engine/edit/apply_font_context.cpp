#include "engine/edit/apply_font_context.h"

#include "engine/edit/character_merge_pass.h"
#include "engine/edit/character_ranges.h"
#include "engine/edit/remove_char_context.h"
#include "engine/markup/tag_nesting_state.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/attr_list.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/names/tag_registry.h"
#include "engine/model/runs/run_factory.h"
#include "engine/model/tag_rules/html_tag_rules.h"
#include "engine/model/tag_rules/tag_id_lists.h"

namespace {

bool IsBlankOnlyText(const Run* run) {
  if (!run->IsText()) return false;
  const char16_t* chars = nullptr;
  const int length = run->GetTextSpan(0, &chars, run->TextLengthFrom(0));
  for (int i = 0; i < length; ++i)
    if (chars[i] != u' ' && chars[i] != u'\t' && chars[i] != u'\n' && chars[i] != u'\r') return false;
  return true;
}

bool HoldsMoreThanBlank(const Run* run) {
  for (const Run* child = run->GetFirstChild(); child; child = child->GetNextSibling())
    if (!IsBlankOnlyText(child)) return true;
  return false;
}

bool IsTagged(const Run* run, int tag) { return run && run->IsTagged() && run->tag == tag; }

// The run after this one in document order (its first child first).
Run* NextInDocument(Run* run) {
  if (Run* child = run->GetFirstChild()) return child;
  for (Run* at = run; at; at = at->GetParent())
    if (Run* next = at->GetNextSibling()) return next;
  return nullptr;
}

bool EqualsNoCase(const char16_t* a, const CString& b) { return a && CString(a).CompareNoCase(b) == 0; }
bool EqualsNoCase(const char16_t* a, const char16_t* b) { return a && b && EqualsNoCase(a, CString(b)); }

int ContainersBelow(const RunPos& pos, const Run* top) {
  int depth = 0;
  for (const Run* up = pos.GetContainer(); up && up != top; up = up->parent) ++depth;
  return depth;
}

}  // namespace

ApplyFontContext::ApplyFontContext(const HTMLTagRules& rules, const EntityEncoder& encoder, ICorvelRunFactory& factory,
                                   CorvelRunManager* runManager, const RunRange& range, int tagId, int attrId,
                                   const CString& value, const RunRange& selection, bool noWiden)
    : DocEditContext(rules, encoder, factory, runManager, range),
      tagId_(tagId),
      attrId_(attrId),
      value_(value),
      noWiden_(noWiden) {
  if (!workingRange_.start.run || !workingRange_.end.run) return;
  RunPos& start = workingRange_.start;
  RunPos& end = workingRange_.end;
  start.Normalize();
  end.NormalizeForward();
  if (start.offset == kOffsetInsideStart && IsElementOfTag(start.run, tagId_, true))
    start.Set(start.run, kOffsetBefore);
  if (end.offset == kOffsetInsideEnd && IsElementOfTag(end.run, tagId_, true) && !start.IsWithin(end.run))
    end.Set(end.run, kOffsetAfter);
  NarrowToWholeElement();
  // A range starting just before a SPAN that holds its end starts inside it.
  RunPos forward = start;
  forward.NormalizeForward();
  if (forward.offset == kOffsetBefore && IsElementOfTag(forward.run, TAG_SPAN, true) && end.IsWithin(forward.run))
    start.Set(forward.run, kOffsetInsideStart);
  affectedRange_ = workingRange_;
  WidenToWholeTextRuns(affectedRange_);
  if (!noWiden_) WidenOverInline(rules_, affectedRange_);
  FindCurrentWrapper();
  if (!currentWrapper_) {
    RunRange cell = workingRange_;
    if (!RunPos::SameNormalized(start, end) && !IsEmptyCellContent(rules_, cell)) {
      scanState_ = SCAN_SKIP;
    } else {
      if (!(cell == workingRange_)) workingRange_ = cell;
      PrepareCaret();
      return;
    }
  }
  endBlock_ = workingRange_.end.FindEnclosingTagInSet(rules_.BlockTags(), false);
  if (selection.Differs(range) && selection.start.run) resultRange_ = selection;
  ready_ = 1;
}

ApplyFontContext::~ApplyFontContext() {
  if (pendingWrapper_) factory_.Free(pendingWrapper_);
}

void ApplyFontContext::NarrowToWholeElement() {
  // A range that is exactly the content of one carrier (through character
  // elements it exactly encloses) works on the carrier itself.
  RunPos start = workingRange_.start;
  RunPos end = workingRange_.end;
  for (;;) {
    start.Normalize();
    start.SkipBlankText();
    end.NormalizeForward();
    end.SkipBlankTextForward();
    if (!start.run || start.run != end.run || start.offset != kOffsetInsideStart || end.offset != kOffsetInsideEnd)
      return;
    Run* element = start.run;
    if (IsElementOfTag(element, tagId_, true)) {
      workingRange_.start.Set(element, kOffsetBefore);
      workingRange_.end.Set(element, kOffsetAfter);
      return;
    }
    if (element->kind != RUN_ELEMENT || !IsCharacterTag(element->tag)) return;
    start.Set(element, kOffsetBefore);
    end.Set(element, kOffsetAfter);
  }
}

void ApplyFontContext::FindCurrentWrapper() {
  for (Run* up = workingRange_.start.GetContainer(); up; up = up->parent) {
    if (up->kind != RUN_ELEMENT) continue;
    if (IsEnclosureStopTag(up->tag)) return;
    if (!IsElementOfTag(up, tagId_, true)) continue;
    const char16_t* has = up->GetAttribute(attrId_, nullptr, false);
    if (!has) continue;
    if (!EqualsNoCase(has, value_)) return;
    currentWrapper_ = up;
    scanState_ = SCAN_DETACHED;
    walkDepth_ = ContainersBelow(workingRange_.start, up);
    return;
  }
}

bool ApplyFontContext::HasOnlyThisProperty(const Run* run) const {
  return IsElementOfTag(run, tagId_, true) && EqualsNoCase(run->GetAttribute(attrId_, nullptr, false), value_) &&
         CountFontAttributes(run) == 1;
}

void ApplyFontContext::PrepareCaret() {
  caretMode_ = true;
  RunPos start = workingRange_.start;
  start.Normalize();
  RunPos end = workingRange_.end;
  end.NormalizeForward();
  if (start.offset == kOffsetAfter && HasOnlyThisProperty(start.run)) {
    const RunPos inside{start.run, kOffsetInsideEnd};
    resultRange_ = RunRange(inside, inside, 1);
    ready_ = 1;
    return;
  }
  if (end.offset == kOffsetBefore && HasOnlyThisProperty(end.run)) {
    const RunPos inside{end.run, kOffsetInsideStart};
    resultRange_ = RunRange(inside, inside, 1);
    ready_ = 1;
    return;
  }
  resultRange_ = RunRange(workingRange_.start, workingRange_.start, 1);
  pendingWrapper_ = MakeFontWrapper();
  if (!pendingWrapper_) return;
  caretInserter_ = std::make_unique<MakeElementAtPos>();
  caretInserter_->Prepare(&factory_, &scratch_, resultRange_, pendingWrapper_, FALSE, false, encoder_.GetCodePage());
  if (!caretInserter_->IsReady()) return;
  affectedRange_ = caretInserter_->AffectedRange();
  ready_ = 1;
}

Run* ApplyFontContext::MakeFontWrapper() {
  Run* wrapper = factory_.CreateElement(tagId_, nullptr, nullptr);
  if (wrapper) SetValueOn(wrapper);
  return wrapper;
}

void ApplyFontContext::SetValueOn(Run* run) const {
  if (value_.IsEmpty())
    run->RemoveAttribute(attrId_);
  else
    run->SetAttributeString(attrId_, value_, nullptr);
}

bool ApplyFontContext::IsCarrier(const Run* run) const { return IsElementOfTag(run, tagId_, true); }

bool ApplyFontContext::SameAsWrapper(const Run* run) const {
  if (!currentWrapper_) return false;
  const AttrEntry* cursor = run->attrs.entries;
  int attrId = 0;
  int valueId = 0;
  while (AttrList::NextEntry(cursor, &attrId, &valueId)) {
    if (attrId == attrId_) continue;
    if (!EqualsNoCase(run->GetAttribute(attrId, nullptr, false), currentWrapper_->GetAttribute(attrId, nullptr, false)))
      return false;
  }
  return true;
}

HRESULT ApplyFontContext::Apply() {
  if (!ready_) return E_FAIL;
  if (caretMode_) {
    if (!caretInserter_) return S_OK;
    if (!caretInserter_->Perform()) return E_FAIL;
    pendingWrapper_ = nullptr;
    const RunPos at = caretInserter_->Position();
    resultRange_ = RunRange(at, at, 1);
    return S_OK;
  }
  RunRange cell = workingRange_;
  const bool keepEmptyWrapper = IsEmptyCellContent(rules_, cell);
  WalkRange();
  if (failed_ || scanState_ == SCAN_STOPPED) return E_FAIL;
  if (!keepEmptyWrapper) {
    CharacterMergePass pass(rules_, factory_, false);
    pass.Run(affectedRange_, resultRange_);
  }
  return S_OK;
}

Run* ApplyFontContext::LockedEndInBoundary(Run* marker) const {
  // The matching end marker, when it lies inside a boundary element (a
  // table) that the region reaches into.
  int depth = 0;
  for (Run* at = NextInDocument(marker); at; at = NextInDocument(at)) {
    if (IsTagged(at, TAG_QV_BEGINLOCK)) {
      ++depth;
    } else if (IsTagged(at, TAG_QV_ENDLOCK) && depth-- == 0) {
      for (Run* up = at->GetParent(); up && !RunPos{marker, kOffsetBefore}.IsWithin(up); up = up->GetParent())
        if (up->kind == RUN_ELEMENT && rules_.IsBoundaryTag(up->tag)) return at;
      return nullptr;
    }
  }
  return nullptr;
}

bool ApplyFontContext::SkipsLockedContent(Run* run) {
  if (lockSkipUntil_) {
    if (run == lockSkipUntil_) lockSkipUntil_ = nullptr;
    return true;
  }
  if (!IsTagged(run, TAG_QV_BEGINLOCK)) return false;
  lockSkipUntil_ = LockedEndInBoundary(run);
  return lockSkipUntil_ != nullptr;
}

bool ApplyFontContext::ShouldRestartAt(Run* run, int) {
  if (SkipsLockedContent(run)) return false;
  // Server markup with content is formatted inside, never wrapped whole.
  if (run->kind == RUN_ELEMENT && TagHasLibraryText(run->tag, false) && HoldsMoreThanBlank(run)) return false;
  if (IsCarrier(run)) return true;
  if (run == endBlock_) return false;
  if (!pendingWrapper_) pendingWrapper_ = MakeFontWrapper();
  if (!pendingWrapper_) {
    failed_ = true;
    return false;
  }
  Run* container = run->GetParent();
  if (container != cachedContainer_) {
    cachedContainer_ = container;
    if (container) scratch_.Reset(RunPos{container, kOffsetInsideStart}, htmlTag_);
  }
  if (!scratch_.CanContain(tagId_)) return false;
  scratch_.EnterElement(pendingWrapper_);
  const bool fits = scratch_.CanContain(NestingTagOf(rules_, run));
  scratch_.LeaveElement(pendingWrapper_);
  if (!fits) return false;
  if (IsBlankOnlyText(run) && heuristicVersion_ != 2 && !IsTagged(run->GetNextSibling(), TAG_QV_ENDLOCK)) return false;
  return true;
}

bool ApplyFontContext::ShouldResumeAt(Run* run, int) { return IsCarrier(run); }

bool ApplyFontContext::CanPlace(Run* run) {
  if (run == endBlock_) return false;
  // Such a region ends the wrapper, so that the skip begins at its marker.
  if (IsTagged(run, TAG_QV_BEGINLOCK) && LockedEndInBoundary(run)) return false;
  return DocEditContext::CanPlace(run);
}

int ApplyFontContext::OnRestart(Run* run, int) {
  currentWrapper_ = pendingWrapper_;
  pendingWrapper_ = nullptr;
  if (IsCarrier(run)) {
    // The new element takes over the carrier's attributes with the value.
    if (currentWrapper_) factory_.Free(currentWrapper_);
    currentWrapper_ = nullptr;
    if (FAILED(factory_.Clone(run, &currentWrapper_, FALSE)) || !currentWrapper_) {
      failed_ = true;
      return 0;
    }
    SetValueOn(currentWrapper_);
  } else if (!currentWrapper_) {
    currentWrapper_ = MakeFontWrapper();
  }
  if (!currentWrapper_) {
    failed_ = true;
    return 0;
  }
  if (InsertRun(currentWrapper_) < 0) {
    factory_.Free(currentWrapper_);
    currentWrapper_ = nullptr;
    failed_ = true;
    return 0;
  }
  return 1;
}

int ApplyFontContext::OnRefused(Run*, int) {
  currentWrapper_ = nullptr;
  return 1;
}

int ApplyFontContext::OnResumeAfter(Run*, int) {
  // Runs after the element the range began in join it only when it carries
  // nothing but this property.
  if (currentWrapper_ && CountFontAttributes(currentWrapper_) > 1) scanState_ = SCAN_SKIP;
  return 1;
}

int ApplyFontContext::EnterContainer(Run* run) {
  if (!IsCarrier(run)) return DocEditContext::EnterContainer(run);
  if (SameAsWrapper(run)) {
    entered_.emplace_back(run, false);
    ++walkDepth_;
    for (RunPos* end : {&resultRange_.start, &resultRange_.end})
      if (end->run == run && (end->offset == kOffsetBefore || end->offset == kOffsetInsideStart)) *end = insertPos_;
    return 1;
  }
  Run* copy = nullptr;
  if (FAILED(CloneToInsertPos(run, &copy))) {
    failed_ = true;
    return 0;
  }
  // The copy keeps what differs from the wrapper around it.
  copy->RemoveAttribute(attrId_);
  if (currentWrapper_) {
    for (int attr : {ATTR_FACE, ATTR_SIZE, ATTR_COLOR}) {
      const char16_t* own = copy->GetAttribute(attr, nullptr, false);
      if (EqualsNoCase(own, currentWrapper_->GetAttribute(attr, nullptr, false))) copy->RemoveAttribute(attr);
    }
  }
  entered_.emplace_back(run, true);
  ++walkDepth_;
  ++copyDepth_;
  return 1;
}

int ApplyFontContext::LeaveContainer(Run* run) {
  auto slot = entered_.end();
  for (auto it = entered_.begin(); it != entered_.end(); ++it)
    if (it->first == run) slot = it;
  if (slot == entered_.end()) return DocEditContext::LeaveContainer(run);
  const bool copied = slot->second;
  entered_.erase(slot);
  if (copied) {
    CloseContainer(run);
    if (walkDepth_ == 0) scanState_ = SCAN_REFUSED;
  } else {
    --walkDepth_;
    for (RunPos* end : {&resultRange_.start, &resultRange_.end})
      if (end->run == run && (end->offset == kOffsetAfter || end->offset == kOffsetInsideEnd)) *end = insertPos_;
    if (walkDepth_ <= 0) scanState_ = SCAN_REFUSED;
  }
  DeleteIfEmpty(run);
  return 1;
}
