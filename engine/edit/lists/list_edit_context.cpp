#include "engine/edit/lists/list_edit_context.h"

#include <algorithm>

#include "engine/document/core/corvel_doc.h"
#include "engine/edit/contexts/doc_edit_services.h"
#include "engine/markup/tags/tag_nesting_state.h"
#include "engine/model/documents/model_services.h"
#include "engine/model/history/doc_state.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/names/tag_registry.h"
#include "engine/model/positions/run_walker.h"
#include "engine/model/runs/run_factory.h"
#include "engine/model/tag_rules/html_tag_rules.h"

#include "engine/edit/lists/list_runs.h"

bool IsListItemTag(int tag) { return tag == TAG_LI || tag == TAG_DT || tag == TAG_DD; }

ListEditContext::ListEditContext(const HTMLTagRules& rules, const EntityEncoder& encoder, ICorvelRunFactory& factory,
                                 CorvelRunManager* runManager, StyleLookupTable* styles, const RunRange& range)
    : BlockEditContext(rules, encoder, factory, runManager, range),
      styles_(styles),
      info_(rules, styles, &factory),
      invalidChars_(rules, factory),
      walkTracker_(rules, styles),
      testTracker_(rules, styles) {
  ready_ = ComputeRange();
}

Run* ListEditContext::LimitContainer(const RunPos& pos) const {
  for (Run* element = pos.GetContainer(); element; element = element->parent) {
    if (!element->IsTagged()) continue;
    if (element->tag == TAG_BODY || element->tag == TAG_TD || element->tag == TAG_TH) return element;
    if (IsListElementTag(element->tag)) continue;
    if (element->tag != TAG_FORM && rules_.IsBoundaryOrPositioned(element, styles_)) return element;
    if (rules_.IsLayerOrPositioned(element, styles_)) return element;
  }
  return nullptr;
}

namespace {

bool AtTextEnd(const RunPos& pos) {
  return pos.run->IsText() && pos.offset != kOffsetAfter && pos.offset >= pos.run->AsText()->length;
}

// Range ends that stand at the edge of a run move onto the run: a start
// after a run, inside the start of a container or at a text's end moves one
// place forward; an end at a text's end names the place after it, one
// before a run or inside a container's end one place back.
void NormalizeRangeEnds(RunRange& range) {
  if (RunPos::SameNormalized(range.start, range.end)) {
    range.end = range.start;
    return;
  }
  RunPos& start = range.start;
  if (start.offset == kOffsetAfter || (start.run->IsContainer() && start.offset == kOffsetInsideStart) ||
      AtTextEnd(start))
    start.MoveForward();
  RunPos& end = range.end;
  if (AtTextEnd(end))
    end.Set(end.run, kOffsetAfter);
  else if ((!end.run->IsText() && end.offset == kOffsetBefore) ||
           (end.run->IsContainer() && end.offset == kOffsetInsideEnd))
    end.MoveBackward();
}

}  // namespace

// The edit reaches as far as the blocks of the range and the lists around
// them: the outermost list or item above each end, the outermost block
// above that, and the lists and blank text next to them, so that
// neighbouring lists take part.
int ListEditContext::ComputeRange() {
  if (!workingRange_.start.run || !workingRange_.end.run) return 0;
  EnterFollowingBlock(workingRange_);
  // A list never reaches across a table cell, a layer or a positioned
  // element: such a range is refused before anything changes.
  root_ = LimitContainer(workingRange_.start);
  if (!root_ || root_ != LimitContainer(workingRange_.end)) return 0;
  NormalizeRangeEnds(workingRange_);
  Run* first = WidenToBlocks(workingRange_.start.run, workingRange_.end.run, false);
  Run* last = WidenToBlocks(workingRange_.end.run, workingRange_.start.run, true);
  affectedRange_.Set(first ? first : root_, first ? kOffsetBefore : kOffsetInsideStart, last ? last : root_,
                     last ? kOffsetAfter : kOffsetInsideEnd, 2);
  RunRange widened;
  foundInvalid_ = invalidChars_.FindInvalidRuns(workingRange_, widened, INVALID_TAG_ID);
  // Character elements across the edges are split over the whole cell or
  // body, which the edit then covers.
  if (foundInvalid_) affectedRange_.Set(root_, kOffsetInsideStart, root_, kOffsetInsideEnd, 2);
  return 1;
}

void ListEditContext::EnterFollowingBlock(RunRange& range) const {
  if (!RunPos::SameNormalized(range.start, range.end)) return;
  RunPos caret = range.start;
  for (;;) {
    Run* run = caret.run;
    if (caret.offset == kOffsetInsideStart && run->IsContainer() && run->FirstChildRaw()) {
      caret.Set(run->FirstChildRaw(), kOffsetBefore);
    } else if (caret.offset == kOffsetBefore && list_runs::IsBlankText(run) && run->NextRaw()) {
      caret.Set(run->NextRaw(), kOffsetBefore);
    } else if (caret.offset == kOffsetBefore && run->IsContainer() && IsBlockLevel(run) && !IsBarrier(run)) {
      caret.Set(run, kOffsetInsideStart);
    } else {
      break;
    }
  }
  // Only a caret that reached content inside a block moves.
  if (caret.run->IsContainer() || caret.GetContainer() == range.start.GetContainer()) return;
  range.start = range.end = caret;
}

bool ListEditContext::IsBlockLevel(const Run* run) const {
  return run->IsTagged() && rules_.IsBlockTag(NestingTagOf(rules_, run));
}

// The run the affected range starts before (or ends after, atEnd); null
// when it reaches the edge of the cell or body.
Run* ListEditContext::WidenToBlocks(Run* run, Run* other, bool atEnd) {
  if (!run || run == root_) return nullptr;
  while (!IsBlockLevel(run)) {
    Run* container = run->parent;
    if (!container || container == root_ || container->tag == TAG_BODY || IsBarrier(container)) return nullptr;
    run = container;
  }
  for (Run* up = run->parent; up && up != root_; up = up->parent)
    if (up->IsTagged() && rules_.IsOpaqueTag(NestingTagOf(rules_, up)) && !list_runs::IsAncestorOrSelf(up, other))
      run = up;
  Run* outerList = nullptr;
  for (Run* up = run; up && up != root_; up = up->parent)
    if (list_runs::IsListRelevantRun(up)) outerList = up;
  if (outerList) run = outerList;
  Run* outerBlock = nullptr;
  for (Run* up = run; up && up != root_; up = up->parent)
    if ((IsBlockLevel(up) || up->tag == TAG_FORM) && up->tag != TAG_BODY && !IsBarrier(up)) outerBlock = up;
  if (outerBlock) run = outerBlock;
  for (;;) {
    Run* next = atEnd ? run->NextRaw() : run->PrevRaw();
    if (!next || !(list_runs::IsBlankText(next) || list_runs::IsListRelevantRun(next))) return run;
    run = next;
  }
}

// Character elements around blocks are split first, so that the formatting
// that enclosed a block stays around it wherever the block moves.
int ListEditContext::PrepareEdges() {
  if (!foundInvalid_) return 1;
  if (!invalidChars_.Repair(affectedRange_, workingRange_, resultRange_)) return 0;
  workingRange_.start.Normalize();
  workingRange_.end.Normalize();
  return 1;
}

int ListEditContext::CollectBlocks() {
  if (!info_.CollectForList(affectedRange_, workingRange_, resultRange_)) return 0;
  allBlocks_ = info_.AllBlocks();
  firstIndex_ = lastIndex_ = 0;
  for (size_t i = 0; i < allBlocks_.size(); ++i) {
    if (allBlocks_[i] == info_.FirstBlock()) firstIndex_ = i;
    if (allBlocks_[i] == info_.LastBlock()) lastIndex_ = i;
  }
  return 1;
}

HRESULT ListEditContext::Apply() {
  if (!ready_ || !PrepareEdges() || !CollectBlocks()) {
    RemoveDummyMarkers();
    return E_FAIL;
  }
  int done = 0;
  if (!info_.HasBlocks() || !info_.FirstBlock() || !info_.LastBlock() || firstIndex_ > lastIndex_) {
    done = ApplyAtCaret();
    RemoveDummyMarkers();
  } else if (!PlanLevels() || !CutsAllowed()) {
    // Refused before anything moved: the page stays as it was.
    RemoveDummyMarkers();
  } else {
    done = RebuildBlocks();
  }
  if (!done) {
    RemoveDummyMarkers();
    return E_FAIL;
  }
  if (RunPos::SameNormalized(resultRange_.start, resultRange_.end)) resultRange_.end = resultRange_.start;
  return S_OK;
}

std::vector<BlockInfoNode*> ListEditContext::PlannedBlocks() const {
  if (allBlocks_.empty() || firstIndex_ > lastIndex_) return {};
  return std::vector<BlockInfoNode*>(allBlocks_.begin() + static_cast<std::ptrdiff_t>(firstIndex_),
                                     allBlocks_.begin() + static_cast<std::ptrdiff_t>(lastIndex_) + 1);
}

bool ListEditContext::RangeHasContent(const BlockInfoNode* node) const {
  struct Check {
    const ListEditContext* self;
    bool Has(const Run* run) const {
      if (run->IsText()) return !list_runs::IsBlankText(run);
      if (run->kind == RUN_DIRECTIVE) return false;
      if (run->kind == RUN_ELEMENT && (run->tag == TAG_DIV || self->rules_.IsInlineWrapper(run, self->styles_))) {
        for (const Run* child = run->FirstChildRaw(); child; child = child->NextRaw())
          if (Has(child)) return true;
        return false;
      }
      return true;
    }
  };
  const Check check{this};
  for (const Run* run = node->range.start.run; run; run = run->NextRaw()) {
    if (check.Has(run)) return true;
    if (run == node->range.end.run) break;
  }
  return false;
}

void ListEditContext::ApplyMargins(Run* element) const {
  if (!ServiceUsesCssForSingleLineParagraphs()) return;
  ServiceSetInlineStyleProperty(element, 55, u"0");
  ServiceSetInlineStyleProperty(element, 52, u"0");
}

Run* ListEditContext::ListEntryAtCaret() {
  if (!resultRange_.start.run || !RunPos::SameNormalized(resultRange_.start, resultRange_.end)) return nullptr;
  const RunPos& caret = resultRange_.start;
  testTracker_.Rebuild(caret.run, false);
  if (caret.run->IsContainer() && (caret.offset == kOffsetInsideStart || caret.offset == kOffsetInsideEnd))
    testTracker_.Push(caret.run);
  return testTracker_.InnermostEntry();
}

int ListEditContext::LeaveAtCaret(Run* element) {
  RunPos caret = resultRange_.start;
  while (caret.GetContainer() && caret.GetContainer() != element->parent)
    if (!factory_.SplitAtPos(caret, FALSE, nullptr)) return 0;
  resultRange_.start = resultRange_.end = caret;
  return 1;
}

// ---- checks made before anything moves ----

bool ListEditContext::IsBarrier(const Run* run) const {
  if (!run->IsTagged()) return false;
  const bool positioned = HTMLTagRules::IsPositioned(run, styles_);
  if (!positioned && IsListRelevantTag(run->tag)) return false;
  if (run->tag != TAG_FORM && rules_.IsBoundaryOrPositioned(run, styles_)) return true;
  return rules_.IsLayerOrPositioned(run, styles_) || rules_.IsOpaqueTag(NestingTagOf(rules_, run));
}

bool ListEditContext::BlockNeedsChange(const BlockInfoNode* node) {
  Run* first = node->range.start.run;
  if (!first) return false;
  const ListBlockData& data = info_.Data(node);
  walkTracker_.Rebuild(first, false);
  return walkTracker_.Depth() != data.wantedLevel ||
         !ListKindsCompatible(walkTracker_.InnermostKind(), data.wantedKind) ||
         (testTracker_.IsItemStart(RunPos{first, kOffsetBefore}) ? 1 : 0) != data.wantedItemStart;
}

bool ListEditContext::CutAllowed(const BlockInfoNode* node) {
  Run* first = node->range.start.run;
  Run* start = first;
  while (start && list_runs::IsBlankText(start)) start = start->NextRaw();
  if (start && start->IsTagged() && (start->tag == TAG_ASP_DATAGRID || start->tag == TAG_ASP_DATALIST)) return false;
  testTracker_.Rebuild(first, false);
  Run* list = testTracker_.InnermostEntry();
  for (Run* up = first->parent; up && up != list; up = up->parent)
    if (IsBarrier(up)) return false;
  return true;
}

// A block that leaves levels must not cross a boundary on the way out.
bool ListEditContext::LeavingAllowed(const BlockInfoNode* node) {
  Run* first = node->range.start.run;
  const ListBlockData& data = info_.Data(node);
  walkTracker_.Rebuild(first, false);
  const int depth = walkTracker_.Depth();
  int level = -1;
  if (data.wantedLevel < depth)
    level = data.wantedLevel;
  else if (depth > 0 && !ListKindsCompatible(walkTracker_.InnermostKind(), data.wantedKind))
    level = depth - 1;
  if (level < 0) return true;
  Run* holder = HolderOfLevel(level);
  if (!holder) return true;
  for (Run* up = first->parent; up && up != holder; up = up->parent)
    if (IsBarrier(up)) return false;
  return true;
}

bool ListEditContext::CutsAllowed() {
  for (BlockInfoNode* node : PlannedBlocks())
    if (BlockNeedsChange(node) && (!CutAllowed(node) || !LeavingAllowed(node))) return false;
  return true;
}

// ---- rebuilding ----

int ListEditContext::RebuildBlocks() {
  const std::vector<BlockInfoNode*> planned = PlannedBlocks();
  const BlockInfoNode* skipUnder = nullptr;
  previous_ = firstIndex_ > 0 ? allBlocks_[firstIndex_ - 1] : nullptr;
  for (BlockInfoNode* node : planned) {
    if (skipUnder) {
      const BlockInfoNode* up = node->parent;
      while (up && up != skipUnder) up = up->parent;
      if (up) continue;
      skipUnder = nullptr;
    }
    block_ = node;
    data_ = &info_.Data(node);
    const bool handled = data_->handled != 0;
    if (handled) skipUnder = node;
    if (!First() || (ListBlockInfo::HasChildBlocks(node) && !handled)) continue;
    if (BlockNeedsChange(node) && !AdjustBlock()) return 0;
    previous_ = node;
  }
  MergeAdjacentLists();
  RemoveDummyMarkers();
  return 1;
}

bool ListEditContext::AtItemStart() { return testTracker_.IsItemStart(RunPos{First(), kOffsetBefore}); }

int ListEditContext::AdjustBlock() {
  busy_ = false;
  walkTracker_.Rebuild(First(), false);
  const int depth = walkTracker_.Depth();
  int done = 1;
  if (data_->wantedLevel < depth)
    done = LowerBlock();
  else if (data_->wantedLevel > depth)
    done = RaiseBlock();
  else if (!ListKindsCompatible(walkTracker_.InnermostKind(), data_->wantedKind))
    done = SplitListAroundBlock() && ChangeListKind();
  if (!done) return 0;
  // A block that should begin an item and does not gets one of its own; a
  // block that lands at an item's start where none was asked for stays.
  if (data_->wantedItemStart && !AtItemStart() && !SetItemStart()) return 0;
  UnwrapLoneParagraph();
  ApplyKeptAttributes();
  return 1;
}

// The attributes of a paragraph the edit dissolved go to what holds its
// content now: a new paragraph, or the item it is all of.
void ListEditContext::ApplyKeptAttributes() {
  Run* target = First();
  if (target && !target->IsTagged()) {
    Run* parent = target->parent;
    const bool whole = parent && list_runs::IsItemRun(parent) && parent->FirstChildRaw() == First() &&
                       parent->LastChildRaw() == Last();
    target = whole ? parent : nullptr;
  }
  if (target && data_->attrs.Count() > 0) target->attrs.MergeFrom(data_->attrs);
  if (target && data_->internalAttrs.Count() > 0) target->internalAttrs.MergeFrom(data_->internalAttrs);
  data_->attrs.Free();
  data_->attrs.Init();
  data_->internalAttrs.Free();
  data_->internalAttrs = InternalTable{};
}

// The list-relevant element that holds the level above the given one: the
// entry just outside the container at level + 1.
Run* ListEditContext::HolderOfLevel(int level) {
  // Levels count from the innermost boundary.
  int from = 0;
  for (int i = 0; i < walkTracker_.EntryCount(); ++i)
    if (walkTracker_.KindAt(i) == LIST_NONE) from = i + 1;
  int depth = 0;
  for (int i = from; i < walkTracker_.EntryCount(); ++i) {
    const int kind = walkTracker_.KindAt(i);
    if (kind != LIST_CONTAINER && kind != LIST_BLOCKQUOTE) continue;
    if (++depth == level + 1) return i > 0 ? walkTracker_.Entry(i - 1) : root_;
  }
  return nullptr;
}

int ListEditContext::LowerBlock() {
  walkTracker_.Rebuild(First(), false);
  const int level = data_->wantedLevel;
  Run* target = HolderOfLevel(level);
  if (!target) return 1;
  // An item at the wanted level: the block becomes an item of that item's
  // list, right after it.
  bool makeItem = false;
  if (data_->wantedItemStart && IsListItemKind(data_->wantedKind) && list_runs::IsItemRun(target) &&
      list_runs::IsListRun(target->parent) && target->parent != root_) {
    target = target->parent;
    makeItem = true;
  } else if (data_->wantedItemStart && IsListItemKind(data_->wantedKind) && list_runs::IsListRun(target)) {
    makeItem = true;
  }
  if (!SplitListAroundBlock() || !MoveBlockInto(target, true, makeItem)) return 0;
  walkTracker_.Rebuild(First(), false);
  if (!ListKindsCompatible(walkTracker_.InnermostKind(), data_->wantedKind)) return ChangeListKind();
  return 1;
}

int ListEditContext::DepthOf(Run* element) {
  testTracker_.Rebuild(element, false);
  testTracker_.Push(element);
  return testTracker_.Depth();
}

bool ListEditContext::ContainerFits(Run* container, int depth) const {
  if (depth != data_->wantedLevel) return false;
  if (list_runs::IsElement(container, TAG_BLOCKQUOTE))
    return !data_->wantedItemStart || data_->wantedKind == LIST_BLOCKQUOTE || data_->wantedKind == LIST_PLAIN;
  if (!list_runs::IsListRun(container) || !IsListItemKind(data_->wantedKind)) return false;
  return list_runs::KindsMatchForMarkup(ListItemKindOf(container->tag), data_->wantedKind);
}

// Backward from the block past blank text, out of the items it begins: the
// list at the wanted level that ends right before it, or an item one level
// short that a new nested list can go into.
Run* ListEditContext::FindJoinBackward(Run** candidate) {
  *candidate = nullptr;
  Run* at = First();
  Run* previous = nullptr;
  while (!(previous = PreviousNonBlankRemembered(at))) {
    Run* parent = at->parent;
    if (!parent || parent == root_ || !list_runs::IsItemRun(parent)) return nullptr;
    at = parent;
  }
  for (Run* element = previous; list_runs::IsListRelevantRun(element) && !IsBarrier(element);
       element = list_runs::LastNonBlankChild(element)) {
    const int depth = DepthOf(element);
    if (list_runs::IsLevelRun(element) && ContainerFits(element, depth)) return element;
    if (list_runs::IsItemRun(element) && depth == data_->wantedLevel - 1 && !*candidate) *candidate = element;
  }
  return nullptr;
}

// Blocks that join one list leave the blank text that stood between them
// behind, in a row after the list: the walk over that row is remembered
// from one block to the next, whose row is the same one grown by a run.
Run* ListEditContext::PreviousNonBlankRemembered(Run* run) {
  Run* previous = run->PrevRaw();
  Run* nearestBlank = list_runs::IsBlankText(previous) ? previous : nullptr;
  while (previous && list_runs::IsBlankText(previous)) {
    if (previous == blankRow_ && rowEnd_->parent == previous->parent && list_runs::IsBlankText(rowEnd_->NextRaw())) {
      previous = rowEnd_;
      break;
    }
    previous = previous->PrevRaw();
  }
  if (nearestBlank && previous) {
    blankRow_ = nearestBlank;
    rowEnd_ = previous;
  }
  return previous;
}

// Forward: a list at the wanted level that starts right after the block.
Run* ListEditContext::FindJoinForward() {
  Run* at = Last();
  Run* next = nullptr;
  while (!(next = list_runs::NextNonBlank(at))) {
    Run* parent = at->parent;
    if (!parent || parent == root_ || !list_runs::IsItemRun(parent)) return nullptr;
    at = parent;
  }
  return list_runs::IsLevelRun(next) && !IsBarrier(next) && ContainerFits(next, DepthOf(next)) ? next : nullptr;
}

int ListEditContext::RaiseBlock() {
  Run* candidate = nullptr;
  Run* found = FindJoinBackward(&candidate);
  const bool atEnd = found != nullptr;
  if (!found && !candidate) found = FindJoinForward();
  // A block that does not begin an item continues the last item of the
  // list it joins; any other block joining a list becomes an item of it.
  if (found && atEnd && !data_->wantedItemStart && list_runs::IsListRun(found) &&
      list_runs::IsItemRun(list_runs::LastNonBlankChild(found)))
    found = list_runs::LastNonBlankChild(found);
  if (found) {
    if (!SplitListAroundBlock() || !MoveBlockInto(found, !atEnd, list_runs::IsListRun(found))) return 0;
  } else if (candidate) {
    if (!SplitListAroundBlock() || !MoveBlockInto(candidate, false, false) || !WrapBlockInNewList()) return 0;
  } else if (!WrapBlockInNewList()) {
    return 0;
  }
  walkTracker_.Rebuild(First(), false);
  if (!ListKindsCompatible(walkTracker_.InnermostKind(), data_->wantedKind)) return ChangeListKind();
  return 1;
}

int ListEditContext::ItemTagFor(int kind) { return kind == LIST_DD ? TAG_DD : kind == LIST_DT ? TAG_DT : TAG_LI; }

int ListEditContext::ListTagFor(int kind) {
  switch (kind) {
    case LIST_UL_ITEM: return TAG_UL;
    case LIST_OL_ITEM: return TAG_OL;
    case LIST_MENU_ITEM: return TAG_MENU;
    case LIST_DIR_ITEM: return TAG_DIR;
    case LIST_DT:
    case LIST_DD: return TAG_DL;
    default: return TAG_BLOCKQUOTE;
  }
}

int ListEditContext::WrapBlockInNewList() {
  int kind = data_->wantedItemStart ? data_->wantedKind : LIST_BLOCKQUOTE;
  if (kind == LIST_NONE || kind == LIST_CONTAINER) kind = LIST_BLOCKQUOTE;
  if (kind == LIST_PLAIN) kind = IsListItemKind(data_->kind) ? data_->kind : LIST_BLOCKQUOTE;
  if (!SplitListAroundBlock()) return 0;
  walkTracker_.Rebuild(First(), false);
  const int missing = data_->wantedLevel - walkTracker_.Depth();
  if (missing <= 0) return 1;
  // A block that begins its item gets its new levels in the item's place.
  Run* item = walkTracker_.InnermostEntry();
  Run* place = list_runs::IsItemRun(item) && AtItemStart() ? item : First();
  Run* outer = nullptr;
  Run* inner = nullptr;
  for (int i = 0; i < missing; ++i) {
    Run* element = factory_.CreateElement(i == missing - 1 ? ListTagFor(kind) : TAG_BLOCKQUOTE, nullptr, nullptr);
    if (!element) {
      if (outer) factory_.Free(outer);
      return 0;
    }
    ApplyMargins(element);
    if (inner)
      inner->AppendChild(element);
    else
      outer = element;
    inner = element;
  }
  Run* destination = inner;
  if (list_runs::IsListRun(inner)) {
    destination = factory_.CreateElement(ItemTagFor(kind), nullptr, nullptr);
    if (!destination) {
      factory_.Free(outer);
      return 0;
    }
    inner->AppendChild(destination);
  }
  outer->InsertBeforeSibling(place);
  return MoveBlockInto(destination, true, false);
}

int ListEditContext::ChangeListKind() {
  if (busy_) return 1;
  busy_ = true;
  walkTracker_.Rebuild(First(), false);
  const int kind = walkTracker_.InnermostKind();
  if (!data_->wantedItemStart && (kind == LIST_BLOCKQUOTE || kind == LIST_NONE)) return 1;
  const int depth = walkTracker_.Depth();
  if (depth == 0) return ListKindsCompatible(kind, data_->wantedKind) ? 1 : 0;
  // Out of the innermost level, then in again with the wanted kind.
  Run* holder = HolderOfLevel(depth - 1);
  if (!holder || !MoveBlockInto(holder, true, false)) return 0;
  return RaiseBlock();
}

int ListEditContext::SetItemStart() {
  walkTracker_.Rebuild(First(), false);
  Run* entry = walkTracker_.InnermostEntry();
  if (list_runs::IsItemRun(entry)) {
    // What follows the block stays in the item; the block opens a new item
    // right after it.
    Run* piece = Last()->NextRaw() ? SplitUpToward(entry->parent, Last(), true) : entry;
    if (!piece) return 0;
    Run* item = factory_.CreateElement(ItemTagFor(data_->wantedKind), nullptr, nullptr);
    if (!item) return 0;
    item->InsertAfterSibling(piece);
    return MoveBlockInto(item, true, false);
  }
  if (list_runs::IsListRun(entry)) return MoveBlockInto(entry, true, true);
  return 1;
}

// ---- the document's operations ----

namespace {

HRESULT RunListEdit(CorvelDoc& doc, const RunRange& range, const EditDescriptor& descriptor,
                    ICorvelDocEditOp& context) {
  const HRESULT opened = doc.BeginEdit(range, descriptor);
  if (FAILED(opened)) return opened;
  const HRESULT result = doc.PerformEdit(&context);
  doc.EndEdit();
  return result;
}

}  // namespace

HRESULT SetListTag(CorvelDoc& doc, const RunRange& range, int listTag) {
  if (range.IsCollapsed()) doc.GetDocState().Invalidate();
  ListMarkupContext context(DocTagRules(doc), doc.GetWritingEncoder(), doc.GetRunFactory(), DocRunManager(doc),
                            &doc.GetStyleLookupTable(), range, listTag);
  Run* list = nullptr;
  EditDescriptor descriptor(65);
  if (doc.GetDocState().GetList(range, listTag, &list) == 0) {
    CString name;
    GetUpperCaseTagName(name, listTag);
    descriptor = EditDescriptor(64);
    descriptor.FormatScript(1, {EditScriptArg(name)});
  }
  return RunListEdit(doc, range, descriptor, context);
}

HRESULT IndentList(CorvelDoc& doc, const RunRange& range) {
  if (range.IsCollapsed()) doc.GetDocState().Invalidate();
  ListIndentContext context(DocTagRules(doc), doc.GetWritingEncoder(), doc.GetRunFactory(), DocRunManager(doc),
                            &doc.GetStyleLookupTable(), range);
  return RunListEdit(doc, range, EditDescriptor(63), context);
}

HRESULT OutdentList(CorvelDoc& doc, const RunRange& range) {
  if (range.IsCollapsed()) doc.GetDocState().Invalidate();
  ListOutdentContext context(DocTagRules(doc), doc.GetWritingEncoder(), doc.GetRunFactory(), DocRunManager(doc),
                             &doc.GetStyleLookupTable(), range);
  return RunListEdit(doc, range, EditDescriptor(66), context);
}
