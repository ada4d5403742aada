#include "engine/edit/list_edit_context.h"

#include <algorithm>
#include <cwctype>

#include "engine/document/corvel_doc.h"
#include "engine/edit/doc_edit_services.h"
#include "engine/markup/tag_nesting_state.h"
#include "engine/model/documents/model_services.h"
#include "engine/model/history/doc_state.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/names/tag_registry.h"
#include "engine/model/runs/run_factory.h"
#include "engine/model/tag_rules/html_tag_rules.h"

namespace {

bool IsBlankText(const Run* run) {
  if (!run->IsText()) return false;
  const TextRun* text = run->AsText();
  for (int i = 0; i < text->length; ++i)
    if (!std::iswspace(static_cast<wint_t>(text->text[i]))) return false;
  return true;
}

bool IsElement(const Run* run, int tag) { return run && run->kind == RUN_ELEMENT && run->tag == tag; }

// The child of parent on the way up from pos's run, or null when pos does
// not lie below parent.
Run* ChildOnPath(Run* parent, const RunPos& pos) {
  if (pos.run == parent) return nullptr;
  for (Run* run = pos.run; run; run = run->parent)
    if (run->parent == parent) return run;
  return nullptr;
}

bool AtTextEnd(const RunPos& pos) {
  return pos.run->IsText() && (pos.offset == kOffsetAfter || pos.offset >= pos.run->AsText()->length);
}

// The children of parent that the range from..to touches, first and last;
// both null when it touches none. A range that holds parent whole touches
// all of them; a caret touches the child it stands in.
struct ChildSpan {
  Run* first = nullptr;
  Run* last = nullptr;
};

ChildSpan TouchedChildren(Run* parent, const RunPos& from, const RunPos& to) {
  const bool caret = RunPos::SameNormalized(from, to);
  Run* first = parent->FirstChildRaw();
  if (from.run == parent) {
    if (from.offset == kOffsetInsideEnd || from.offset == kOffsetAfter) return {};
  } else if (Run* child = ChildOnPath(parent, from)) {
    const bool past = from.run == child && (from.offset == kOffsetAfter || (!caret && AtTextEnd(from)));
    first = past ? child->NextRaw() : child;
  }
  Run* last = parent->LastChildRaw();
  if (to.run == parent) {
    if (to.offset == kOffsetInsideStart || to.offset == kOffsetBefore) return {};
  } else if (Run* child = ChildOnPath(parent, to)) {
    const bool before = to.run == child && !caret && (to.offset == kOffsetBefore || (child->IsText() && to.offset == 0));
    last = before ? child->PrevRaw() : child;
  }
  if (!first || !last) return {};
  for (Run* run = first; run; run = run->NextRaw())
    if (run == last) return {first, last};
  return {};
}

Run* PreviousNonBlank(Run* run) {
  Run* previous = run->PrevRaw();
  while (previous && IsBlankText(previous)) previous = previous->PrevRaw();
  return previous;
}

Run* NextNonBlank(Run* run) {
  Run* next = run->NextRaw();
  while (next && IsBlankText(next)) next = next->NextRaw();
  return next;
}

bool IsListRelevantRun(const Run* run) { return run->kind == RUN_ELEMENT && IsListRelevantTag(run->tag); }

void DropSourceMarks(Run* run) {
  for (int attr : {ATTR_ORIG_START_TAG_NAME, ATTR_ORIG_END_TAG_NAME, ATTR_OMIT_END_TAG, ATTR_OMIT_START_TAG})
    run->internalAttrs.Erase(attr);
}

}  // namespace

bool IsListItemTag(int tag) { return tag == TAG_LI || tag == TAG_DT || tag == TAG_DD; }

ListEditContext::ListEditContext(const HTMLTagRules& rules, const EntityEncoder& encoder, ICorvelRunFactory& factory,
                                 CorvelRunManager* runManager, StyleLookupTable* styles, const RunRange& range)
    : BlockEditContext(rules, encoder, factory, runManager, range),
      styles_(styles),
      invalidChars_(rules, factory),
      tracker_(rules, styles) {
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

int ListEditContext::ComputeRange() {
  if (!workingRange_.start.run || !workingRange_.end.run) return 0;
  // A list never reaches across a table cell, a layer or a positioned
  // element: such a range is refused before anything changes.
  container_ = LimitContainer(workingRange_.start);
  if (!container_ || container_ != LimitContainer(workingRange_.end)) return 0;
  affectedRange_.Set(container_, kOffsetInsideStart, container_, kOffsetInsideEnd, 2);
  RunRange widened;
  foundInvalid_ = invalidChars_.FindInvalidRuns(workingRange_, widened, INVALID_TAG_ID);
  return 1;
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

HRESULT ListEditContext::Apply() {
  if (!ready_ || !PrepareEdges() || !CollectBlocks()) return E_FAIL;
  if (!(blocks_.empty() ? ApplyAtCaret() : PlanLevels())) return E_FAIL;
  MergeAdjacentLists();
  if (RunPos::SameNormalized(resultRange_.start, resultRange_.end)) resultRange_.end = resultRange_.start;
  return S_OK;
}

// ---- blocks ----

int ListEditContext::CollectBlocks() {
  blocks_.clear();
  CollectFrom(container_, nullptr, workingRange_.start, workingRange_.end);
  return 1;
}

void ListEditContext::CollectList(Run* list, const RunPos& from, const RunPos& to) {
  const ChildSpan span = TouchedChildren(list, from, to);
  for (Run* child = span.first; child; child = child == span.last ? nullptr : child->NextRaw()) {
    if (child->kind != RUN_ELEMENT) continue;
    if (IsListItemTag(child->tag) && CollectNestedLists(child, from, to)) continue;
    if (IsListItemTag(child->tag)) {
      Block block;
      block.runs.push_back(child);
      block.item = child;
      block.holder = list;
      block.kind = ItemKind(child);
      blocks_.push_back(block);
      if (ItemsCarryNestedLists()) continue;
      const ChildSpan nested = TouchedChildren(child, from, to);
      for (Run* inner = nested.first; inner; inner = inner == nested.last ? nullptr : inner->NextRaw())
        if (inner->kind == RUN_ELEMENT && IsListElementTag(inner->tag)) CollectList(inner, from, to);
    } else if (IsListElementTag(child->tag)) {
      CollectList(child, from, to);
    }
  }
}

// A range that touches nothing of an item but lists nested in it works on
// the items of those lists.
bool ListEditContext::CollectNestedLists(Run* item, const RunPos& from, const RunPos& to) {
  const ChildSpan span = TouchedChildren(item, from, to);
  if (!span.first) return false;
  bool any = false;
  for (Run* child = span.first; child; child = child == span.last ? nullptr : child->NextRaw()) {
    if (IsBlankText(child)) continue;
    if (child->kind != RUN_ELEMENT || !IsListElementTag(child->tag)) return false;
    any = true;
  }
  if (!any) return false;
  for (Run* child = span.first; child; child = child == span.last ? nullptr : child->NextRaw())
    if (!IsBlankText(child)) CollectList(child, from, to);
  return true;
}

void ListEditContext::CollectFrom(Run* parent, Run* holder, const RunPos& from, const RunPos& to) {
  Block loose;
  loose.holder = holder;
  auto flush = [&] {
    while (!loose.runs.empty() && IsBlankText(loose.runs.back())) loose.runs.pop_back();
    if (!loose.runs.empty()) blocks_.push_back(loose);
    loose.runs.clear();
  };
  const ChildSpan span = TouchedChildren(parent, from, to);
  for (Run* child = span.first; child; child = child == span.last ? nullptr : child->NextRaw()) {
    if (IsBlankText(child)) {
      if (!loose.runs.empty()) loose.runs.push_back(child);
      continue;
    }
    const bool element = child->kind == RUN_ELEMENT || child->kind == RUN_OBJECT_ELEMENT;
    if (element && IsListElementTag(child->tag)) {
      flush();
      CollectList(child, from, to);
    } else if (IsElement(child, TAG_BLOCKQUOTE)) {
      flush();
      CollectFrom(child, child, from, to);
    } else if ((child->IsTagged() && !rules_.IsInlineTag(NestingTagOf(rules_, child))) ||
               IsElement(child, TAG_TABLE)) {
      flush();
      Block block;
      block.runs.push_back(child);
      block.holder = holder;
      blocks_.push_back(block);
    } else {
      loose.runs.push_back(child);
    }
  }
  flush();
}

int ListEditContext::ItemKind(Run* item) {
  tracker_.Rebuild(item, false);
  tracker_.Push(item);
  return tracker_.InnermostKind();
}

bool ListEditContext::StartsAtDataControl(const Block& block) {
  Run* first = block.item ? block.item->FirstChildRaw() : block.runs.front();
  while (first && IsBlankText(first)) first = first->NextRaw();
  return first && first->IsTagged() && (first->tag == TAG_ASP_DATAGRID || first->tag == TAG_ASP_DATALIST);
}

Run* ListEditContext::ListEntryAtCaret() {
  if (!resultRange_.start.run || !RunPos::SameNormalized(resultRange_.start, resultRange_.end)) return nullptr;
  const RunPos& caret = resultRange_.start;
  tracker_.Rebuild(caret.run, false);
  if (caret.run->IsContainer() && (caret.offset == kOffsetInsideStart || caret.offset == kOffsetInsideEnd))
    tracker_.Push(caret.run);
  return tracker_.InnermostEntry();
}

int ListEditContext::LeaveAtCaret(Run* element) {
  RunPos caret = resultRange_.start;
  while (caret.GetContainer() && caret.GetContainer() != element->parent)
    if (!factory_.SplitAtPos(caret, FALSE, nullptr)) return 0;
  resultRange_.start = resultRange_.end = caret;
  return 1;
}

bool ListEditContext::Adjacent(const Block& before, const Block& after) const {
  return NextNonBlank(before.runs.back()) == after.runs.front();
}

void ListEditContext::ApplyMargins(Run* element) const {
  if (!ServiceUsesCssForSingleLineParagraphs()) return;
  ServiceSetInlineStyleProperty(element, 55, u"0");
  ServiceSetInlineStyleProperty(element, 52, u"0");
}

// ---- moves ----

Run* ListEditContext::WrapRuns(int tag, Run* first, Run* last) {
  Run* element = factory_.CreateElement(tag, nullptr, nullptr);
  if (!element) return nullptr;
  element->InsertBeforeSibling(first);
  for (Run* run = first; run;) {
    Run* next = run == last ? nullptr : run->NextRaw();
    run->Unlink();
    element->AppendChild(run);
    run = next;
  }
  return element;
}

Run* ListEditContext::MakeItem(const Block& block, int itemTag) {
  Run* only = block.runs.size() == 1 ? block.runs.front() : nullptr;
  if (IsElement(only, TAG_P)) {
    // The paragraph itself becomes the item, keeping its attributes.
    only->tag = itemTag;
    DropSourceMarks(only);
    return only;
  }
  return WrapRuns(itemTag, block.runs.front(), block.runs.back());
}

namespace {

// The siblings after run move into a shallow copy of its parent placed
// right after the parent; the copy, or null when nothing followed.
Run* SplitParentAfter(ICorvelRunFactory& factory, Run* run, bool* failed) {
  *failed = false;
  Run* parent = run->parent;
  if (!run->NextRaw()) return nullptr;
  Run* rest = nullptr;
  if (FAILED(factory.Clone(parent, &rest, FALSE)) || !rest) {
    *failed = true;
    return nullptr;
  }
  rest->InsertAfterSibling(parent);
  while (Run* moved = run->NextRaw()) {
    moved->Unlink();
    rest->AppendChild(moved);
  }
  return rest;
}

bool HoldsOnlyBlank(const Run* run) {
  for (Run* child = run->FirstChildRaw(); child; child = child->NextRaw())
    if (!IsBlankText(child)) return false;
  return true;
}

}  // namespace

int ListEditContext::LiftItem(Run* item) {
  Run* list = item->parent;
  Run* outer = list->parent;
  const bool nestedList = outer && outer->kind == RUN_ELEMENT && IsListItemTag(outer->tag);
  if (!nestedList && !(outer && outer->kind == RUN_ELEMENT && IsListElementTag(outer->tag)))
    return LiftOutOfLists(item);
  bool failed = false;
  SplitParentAfter(factory_, item, &failed);
  if (failed) return 0;
  item->Unlink();
  item->InsertAfterSibling(list);
  if (HoldsOnlyBlank(list)) FreeElement(list);
  Touch(item->parent);
  if (nestedList) {
    // A list nested in an item: the item follows that item in the outer list.
    item->Unlink();
    item->InsertAfterSibling(outer);
    Touch(item->parent);
  }
  return 1;
}

int ListEditContext::LiftOutOfLists(Run* item) {
  Run* list = item->parent;
  Run* nested = item->FirstChildRaw();
  while (nested && !IsListRelevantRun(nested)) nested = nested->NextRaw();
  bool failed = false;
  Run* rest = SplitParentAfter(factory_, item, &failed);
  if (failed) return 0;
  if (nested) {
    // What is nested keeps its level: it opens the piece of the list after
    // the item, with no item of its own.
    if (!rest) {
      if (FAILED(factory_.Clone(list, &rest, FALSE)) || !rest) return 0;
      rest->InsertAfterSibling(list);
    }
    Run* before = rest->FirstChildRaw();
    while (Run* moved = nested) {
      nested = moved->NextRaw();
      moved->Unlink();
      if (before)
        moved->InsertBeforeSibling(before);
      else
        rest->AppendChild(moved);
    }
    Touch(rest);
  }
  item->Unlink();
  item->InsertAfterSibling(list);
  if (HoldsOnlyBlank(list)) FreeElement(list);
  return ItemToParagraphs(item);
}

int ListEditContext::QuoteItem(Run* item) {
  Run* list = item->parent;
  bool failed = false;
  SplitParentAfter(factory_, item, &failed);
  if (failed) return 0;
  Run* quote = factory_.CreateElement(TAG_BLOCKQUOTE, nullptr, nullptr);
  if (!quote) return 0;
  quote->InsertAfterSibling(list);
  ApplyMargins(quote);
  Touch(quote);
  item->Unlink();
  quote->AppendChild(item);
  if (HoldsOnlyBlank(list)) FreeElement(list);
  return ItemToParagraphs(item);
}

bool ListEditContext::IsBlockRun(const Run* run) const {
  return IsElement(run, TAG_TABLE) || (run->IsTagged() && !rules_.IsInlineTag(NestingTagOf(rules_, run)));
}

int ListEditContext::WrapInlineStretches(Run* first, Run* last, bool* madeAny) {
  for (Run* run = first; run;) {
    Run* next = run == last ? nullptr : run->NextRaw();
    if (IsBlankText(run) || IsBlockRun(run)) {
      run = next;
      continue;
    }
    Run* end = run;
    bool reachedLast = end == last;
    while (!reachedLast && end->NextRaw() && !IsBlockRun(end->NextRaw())) {
      end = end->NextRaw();
      reachedLast = end == last;
    }
    while (IsBlankText(end)) end = end->PrevRaw();
    next = reachedLast ? nullptr : end->NextRaw();
    Run* paragraph = WrapRuns(TAG_P, run, end);
    if (!paragraph) return 0;
    ApplyMargins(paragraph);
    *madeAny = true;
    run = next;
  }
  return 1;
}

// The P made for an item's content is a new one: an item's own attributes
// (its type, value or class) belong to the item. A P inside the item keeps
// its attributes.
int ListEditContext::ItemToParagraphs(Run* item) {
  bool madeAny = false;
  bool hasBlock = false;
  for (Run* child = item->FirstChildRaw(); child; child = child->NextRaw()) hasBlock = hasBlock || IsBlockRun(child);
  if (item->FirstChildRaw() && !WrapInlineStretches(item->FirstChildRaw(), item->LastChildRaw(), &madeAny))
    return 0;
  if (!madeAny && !hasBlock) {
    // An empty item keeps its place as an empty paragraph.
    Run* paragraph = factory_.CreateElement(TAG_P, nullptr, nullptr);
    if (!paragraph) return 0;
    while (Run* moved = item->UnlinkFirstChild()) paragraph->AppendChild(moved);
    item->AppendChild(paragraph);
    ApplyMargins(paragraph);
  }
  touched_.erase(std::remove(touched_.begin(), touched_.end(), item), touched_.end());
  DissolveElement(item);
  return 1;
}

int ListEditContext::DepthAt(Run* run) {
  tracker_.Rebuild(run, false);
  tracker_.Push(run);
  return tracker_.Depth();
}

int ListEditContext::LiftOutOfQuote(Block& block) {
  Run* quote = block.holder;
  bool failed = false;
  SplitParentAfter(factory_, block.runs.back(), &failed);
  if (failed) return 0;
  Run* after = quote;
  for (Run* run : block.runs) {
    run->Unlink();
    run->InsertAfterSibling(after);
    after = run;
  }
  if (HoldsOnlyBlank(quote)) FreeElement(quote);
  block.holder = nullptr;
  Run* first = block.runs.front();
  Run* last = block.runs.back();
  if (!InParagraphIfInline(first, last)) return 0;
  if (first != block.runs.front()) block.runs.assign(1, first);
  return 1;
}

bool ListEditContext::BreaksParagraphs(const Run* run) const {
  if (run->kind == RUN_EMPTY_TAG) return rules_.IsParagraphBreaker(run->tag) || IsBlockRun(run);
  if (run->kind != RUN_ELEMENT) return false;
  if (IsBlockRun(run) && !(run->tag != TAG_DIV && rules_.IsInlineWrapper(run, styles_))) return true;
  for (Run* child = run->FirstChildRaw(); child; child = child->NextRaw())
    if (BreaksParagraphs(child)) return true;
  return false;
}

int ListEditContext::InParagraphIfInline(Run*& first, Run*& last) {
  for (Run* run = first; run; run = run == last ? nullptr : run->NextRaw())
    if (BreaksParagraphs(run)) return 1;
  Run* paragraph = WrapRuns(TAG_P, first, last);
  if (!paragraph) return 0;
  ApplyMargins(paragraph);
  first = last = paragraph;
  return 1;
}

void ListEditContext::Touch(Run* element) {
  if (element && std::find(touched_.begin(), touched_.end(), element) == touched_.end()) touched_.push_back(element);
}

void ListEditContext::FreeElement(Run* element) {
  touched_.erase(std::remove(touched_.begin(), touched_.end(), element), touched_.end());
  DeleteRun(element);
}

namespace {

bool IsJoinable(const Run* run) {
  return run && run->kind == RUN_ELEMENT && (IsListElementTag(run->tag) || run->tag == TAG_BLOCKQUOTE);
}

}  // namespace

void ListEditContext::MergeAdjacentLists() {
  // Only lists the edit made or changed join their neighbours, and the
  // neighbour stays: lists elsewhere on the page keep their runs.
  for (size_t i = 0; i < touched_.size(); ++i) {
    Run* element = touched_[i];
    if (!IsJoinable(element) || !element->parent) continue;
    Run* previous = PreviousNonBlank(element);
    Run* next = NextNonBlank(element);
    Run* into = IsJoinable(previous) && previous->tag == element->tag ? previous
                : IsJoinable(next) && next->tag == element->tag  ? next
                                                                 : nullptr;
    if (!into) continue;
    if (into == previous) {
      while (Run* moved = element->UnlinkFirstChild()) previous->AppendChild(moved);
    } else {
      while (Run* moved = element->UnlinkLastChild()) next->InsertFirstChild(moved);
    }
    FreeElement(element);
    // The joined list may meet another list now.
    Touch(into);
    i = static_cast<size_t>(-1);
  }
}

// ---- indent ----

int ListIndentContext::PlanLevels() {
  std::vector<bool> adjacent(blocks_.size(), false);
  for (size_t i = 1; i < blocks_.size(); ++i) adjacent[i] = Adjacent(blocks_[i - 1], blocks_[i]);
  Run* quote = nullptr;
  for (size_t i = 0; i < blocks_.size(); ++i) {
    const Block& block = blocks_[i];
    if (StartsAtDataControl(block)) return 0;
    if (block.item) {
      if (!NestItem(block)) return 0;
      quote = nullptr;
      continue;
    }
    // Inline content gets a paragraph of its own inside the BLOCKQUOTE.
    Run* first = block.runs.front();
    Run* last = block.runs.back();
    if (!InParagraphIfInline(first, last)) return 0;
    if (quote && adjacent[i]) {
      for (Run* run = first; run;) {
        Run* next = run == last ? nullptr : run->NextRaw();
        run->Unlink();
        quote->AppendChild(run);
        run = next;
      }
      continue;
    }
    quote = WrapRuns(TAG_BLOCKQUOTE, first, last);
    if (!quote) return 0;
    Touch(quote);
    ApplyMargins(quote);
  }
  return 1;
}

// One level deeper: into a list of the same kind at the end of the item
// before it (the list that item already ends with, when there is one). The
// first item of a list has no item to hold it: a list of its own is made in
// its place, joined with a neighbouring one afterwards.
int ListIndentContext::NestItem(const Block& block) {
  Run* previous = PreviousNonBlank(block.item);
  if (!previous || previous->kind != RUN_ELEMENT || !IsListItemTag(previous->tag)) {
    if (Run* inner = FirstNestedEntry(block.item)) return NestFirstItemContent(block, inner);
    Run* nested = WrapRuns(block.holder->tag, block.item, block.item);
    if (!nested) return 0;
    Touch(nested);
    ApplyMargins(nested);
    return 1;
  }
  Run* last = previous->LastChildRaw();
  while (last && IsBlankText(last)) last = last->PrevRaw();
  Run* nested = IsElement(last, block.holder->tag) ? last : nullptr;
  if (!nested) {
    nested = factory_.CreateElement(block.holder->tag, nullptr, nullptr);
    if (!nested) return 0;
    previous->AppendChild(nested);
    ApplyMargins(nested);
  }
  block.item->Unlink();
  nested->AppendChild(block.item);
  Touch(nested);
  return 1;
}

Run* ListIndentContext::FirstNestedEntry(Run* item) {
  Run* content = nullptr;
  Run* child = item->FirstChildRaw();
  for (; child && !IsListRelevantRun(child); child = child->NextRaw())
    if (!IsBlankText(child)) content = child;
  return content ? child : nullptr;
}

// A first item holding nested lists: its own content goes one level down,
// as the first item of the nested list when that list has the item's kind,
// else of a new list before it; the nested lists keep their level, and the
// item, left with nothing of its own, gives way to them.
int ListIndentContext::NestFirstItemContent(const Block& block, Run* inner) {
  Run* item = block.item;
  Run* own = factory_.CreateElement(item->tag, nullptr, nullptr);
  if (!own) return 0;
  Run* list = IsElement(inner, block.holder->tag) ? inner : nullptr;
  if (!list) {
    list = factory_.CreateElement(block.holder->tag, nullptr, nullptr);
    if (!list) {
      factory_.Free(own);
      return 0;
    }
    list->InsertBeforeSibling(inner);
    ApplyMargins(list);
  }
  while (item->FirstChildRaw() != list && item->FirstChildRaw() != inner) own->AppendChild(item->UnlinkFirstChild());
  list->InsertFirstChild(own);
  Touch(list);
  touched_.erase(std::remove(touched_.begin(), touched_.end(), item), touched_.end());
  DissolveElement(item);
  return 1;
}

int ListIndentContext::ApplyAtCaret() {
  Run* quote = factory_.CreateElement(TAG_BLOCKQUOTE, nullptr, nullptr);
  if (!quote) return 0;
  insertPos_ = workingRange_.start;
  if (InsertRun(quote) < 0) {
    factory_.Free(quote);
    return 0;
  }
  ApplyMargins(quote);
  Touch(quote);
  resultRange_.Set(quote, kOffsetInsideStart, quote, kOffsetInsideStart, 2);
  return 1;
}

// ---- outdent ----

// Last block first: each block then has nothing after it in its list, so
// no lift moves the rest of a list again.
int ListOutdentContext::PlanLevels() {
  for (auto block = blocks_.rbegin(); block != blocks_.rend(); ++block) {
    if ((block->item || block->holder) && StartsAtDataControl(*block)) return 0;
    if (block->item) {
      if (!LiftItem(block->item)) return 0;
    } else if (block->holder) {
      if (!LiftOutOfQuote(*block)) return 0;
    }
  }
  return 1;
}

// Nothing to outdent at a caret in a list or BLOCKQUOTE: the caret leaves it.
int ListOutdentContext::ApplyAtCaret() {
  Run* entry = ListEntryAtCaret();
  if (!entry || !(IsListElementTag(entry->tag) || entry->tag == TAG_BLOCKQUOTE)) return 1;
  return LeaveAtCaret(entry);
}

// ---- list markup ----

ListMarkupContext::ListMarkupContext(const HTMLTagRules& rules, const EntityEncoder& encoder,
                                     ICorvelRunFactory& factory, CorvelRunManager* runManager,
                                     StyleLookupTable* styles, const RunRange& range, int listTag)
    : ListEditContext(rules, encoder, factory, runManager, styles, range), listTag_(listTag) {
  if (!IsListElementTag(listTag)) ready_ = 0;
}

// Last block first, as for outdent. An item of a nested list keeps its
// level as a BLOCKQUOTE; a first-level item, and a paragraph of a
// first-level BLOCKQUOTE, leave the list structure.
int ListMarkupContext::RemoveList() {
  for (auto block = blocks_.rbegin(); block != blocks_.rend(); ++block) {
    if (!block->item && !block->holder) continue;
    if (StartsAtDataControl(*block)) return 0;
    if (!block->item) {
      if (block->holder->tag == TAG_BLOCKQUOTE && DepthAt(block->holder) == 1 && !LiftOutOfQuote(*block)) return 0;
      continue;
    }
    if (!(DepthAt(block->item) > 1 ? QuoteItem(block->item) : LiftItem(block->item))) return 0;
  }
  return 1;
}

Run* ListMarkupContext::IsolateItems(Run* list, Run* first, Run* last) {
  bool failed = false;
  SplitParentAfter(factory_, last, &failed);
  if (failed) return nullptr;
  if (!PreviousNonBlank(first)) return list;
  Run* own = nullptr;
  if (FAILED(factory_.Clone(list, &own, FALSE)) || !own) return nullptr;
  own->InsertAfterSibling(list);
  for (Run* run = first; run;) {
    Run* next = run->NextRaw();
    run->Unlink();
    own->AppendChild(run);
    run = next;
  }
  return own;
}

int ListMarkupContext::ChangeListKind(Run* list, bool& definition) {
  const bool toDefinitions = listTag_ == TAG_DL;
  for (Run* child = list->FirstChildRaw(); child; child = child->NextRaw()) {
    if (child->kind != RUN_ELEMENT || !IsListItemTag(child->tag)) continue;
    if (toDefinitions) {
      child->tag = definition ? TAG_DD : TAG_DT;
      definition = !definition;
    } else {
      child->tag = TAG_LI;
    }
    DropSourceMarks(child);
  }
  list->tag = listTag_;
  DropSourceMarks(list);
  Touch(list);
  return 1;
}

int ListMarkupContext::PlanLevels() {
  // Removing when any block already has the kind (a term and a definition
  // count alike); the items of every list among the blocks then leave it.
  const int target = ListItemKindOf(listTag_);
  const auto sameKind = [&](int kind) {
    return kind == target || (target == LIST_DT && kind == LIST_DD);
  };
  const bool removing =
      std::any_of(blocks_.begin(), blocks_.end(), [&](const Block& block) { return block.item && sameKind(block.kind); });
  if (removing) return RemoveList();
  // A list takes the place of the BLOCKQUOTE that held a block: the level
  // stays, its kind changes. Last block first, so that no lift moves the
  // blocks after it again.
  for (auto block = blocks_.rbegin(); block != blocks_.rend(); ++block) {
    if (block->item || !block->holder) continue;
    if (StartsAtDataControl(*block) || !LiftOutOfQuote(*block)) return 0;
  }
  std::vector<bool> adjacent(blocks_.size(), false);
  for (size_t i = 1; i < blocks_.size(); ++i) adjacent[i] = Adjacent(blocks_[i - 1], blocks_[i]);
  Run* list = nullptr;
  // Terms and definitions alternate across all the blocks; after a term the
  // first is its definition.
  Run* previous = blocks_.empty() ? nullptr
                  : PreviousNonBlank(blocks_.front().item ? blocks_.front().item : blocks_.front().runs.front());
  Run* lastItem = IsElement(previous, TAG_DL) ? previous->LastChildRaw() : previous;
  while (lastItem && IsBlankText(lastItem)) lastItem = lastItem->PrevRaw();
  bool definition = IsElement(lastItem, TAG_DT);
  for (size_t i = 0; i < blocks_.size(); ++i) {
    const Block& block = blocks_[i];
    if (StartsAtDataControl(block)) return 0;
    if (block.item) {
      size_t last = i;
      while (last + 1 < blocks_.size() && blocks_[last + 1].item && blocks_[last + 1].holder == block.holder) ++last;
      if (block.holder->tag != listTag_) {
        // Only the selected items change kind: the list is split around them.
        Run* own = IsolateItems(block.holder, block.item, blocks_[last].item);
        if (!own || !ChangeListKind(own, definition)) return 0;
      }
      i = last;
      list = nullptr;
      continue;
    }
    if (!list || !adjacent[i]) {
      list = factory_.CreateElement(listTag_, nullptr, nullptr);
      if (!list) return 0;
      list->InsertBeforeSibling(block.runs.front());
      Touch(list);
      ApplyMargins(list);
    }
    const int itemTag = listTag_ != TAG_DL ? TAG_LI : definition ? TAG_DD : TAG_DT;
    definition = !definition;
    Run* item = MakeItem(block, itemTag);
    if (!item) return 0;
    item->Unlink();
    list->AppendChild(item);
  }
  return 1;
}

int ListMarkupContext::ApplyAtCaret() {
  // A caret in a list of the tag leaves it, as for outdent.
  if (Run* entry = ListEntryAtCaret(); entry && entry->tag == listTag_) return LeaveAtCaret(entry);
  Run* list = factory_.CreateElement(listTag_, nullptr, nullptr);
  Run* item = factory_.CreateElement(listTag_ == TAG_DL ? TAG_DT : TAG_LI, nullptr, nullptr);
  if (!list || !item) {
    if (list) factory_.Free(list);
    if (item) factory_.Free(item);
    return 0;
  }
  list->AppendChild(item);
  insertPos_ = workingRange_.start;
  if (InsertRun(list) < 0) {
    factory_.Free(list);
    return 0;
  }
  ApplyMargins(list);
  Touch(list);
  resultRange_.Set(item, kOffsetInsideStart, item, kOffsetInsideStart, 2);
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
