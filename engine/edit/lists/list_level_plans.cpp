// What each list edit wants of its blocks, and what it does at a caret.
#include "engine/edit/lists/list_edit_context.h"

#include <algorithm>
#include <vector>

#include "engine/edit/lists/list_block_info.h"
#include "engine/edit/lists/list_runs.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run_factory.h"

// ---- indent ----

int ListIndentContext::PlanLevels() {
  for (BlockInfoNode* node : PlannedBlocks()) {
    if (ListBlockInfo::HasChildBlocks(node) || !RangeHasContent(node)) continue;
    ListBlockData& data = Data(node);
    data.wantedLevel = data.level + 1;
    if (!IsListItemKind(data.kind)) {
      data.wantedKind = LIST_BLOCKQUOTE;
      data.wantedItemStart = 0;
    }
  }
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
  resultRange_.Set(quote, kOffsetInsideStart, quote, kOffsetInsideStart, 2);
  return 1;
}

// ---- outdent ----

namespace {

// An item with nothing in it but blank text and the marker that keeps its
// place during the edit.
bool IsEmptyItem(const Run* item) {
  for (const Run* child = item->FirstChildRaw(); child; child = child->NextRaw())
    if (!list_runs::IsBlankText(child) && !ListBlockInfo::IsDummyMarker(child)) return false;
  return true;
}

}  // namespace

int ListOutdentContext::PlanLevels() {
  std::vector<const BlockInfoNode*> lowered;
  for (BlockInfoNode* node : PlannedBlocks()) {
    ListBlockData& data = Data(node);
    if (data.level <= 0) continue;
    BlockInfoNode* target = node;
    BlockInfoNode* parent = node->parent;
    if (!IsRootNode(parent) && Data(parent).level >= data.level) {
      // The enclosing block goes out with what it holds.
      Data(parent).handled = 1;
      target = parent;
    } else if (IsRootNode(parent) && ListBlockInfo::HasChildBlocks(node)) {
      const bool holdsEnds = std::any_of(allBlocks_.begin(), allBlocks_.end(), [&](const BlockInfoNode* other) {
        return (other == info_.FirstBlock() || other == info_.LastBlock()) && other->parent == node;
      });
      if (holdsEnds) continue;
      data.handled = 1;
    }
    if (std::find(lowered.begin(), lowered.end(), target) != lowered.end()) continue;
    lowered.push_back(target);
    ListBlockData& wanted = Data(target);
    wanted.wantedLevel = wanted.level - 1;
    if (wanted.level == 1 || !IsListItemKind(wanted.kind)) {
      wanted.wantedKind = LIST_PLAIN;
      wanted.wantedItemStart = 0;
    }
  }
  return 1;
}

// Nothing to outdent at a caret in a list or BLOCKQUOTE: the caret leaves it.
int ListOutdentContext::ApplyAtCaret() {
  Run* entry = ListEntryAtCaret();
  if (list_runs::IsItemRun(entry) && list_runs::IsListRun(entry->parent) && entry->parent->parent && IsEmptyItem(entry))
    return LeaveFromEmptyItem(entry);
  if (!entry || !(IsListElementTag(entry->tag) || entry->tag == TAG_BLOCKQUOTE)) return 1;
  return LeaveAtCaret(entry);
}

// An empty item leaves its list as an empty paragraph: the list is cut
// around the item, and the piece that holds it becomes a P beside the
// halves, taking the item's content (its place marker).
int ListOutdentContext::LeaveFromEmptyItem(Run* item) {
  Run* outside = item->parent->parent;
  Run* piece = SplitUpToward(outside, item, false);
  if (!piece || SplitUpToward(outside, item, true) != piece) return 0;
  Run* paragraph = factory_.CreateElement(TAG_P, nullptr, nullptr);
  if (!paragraph) return 0;
  paragraph->InsertBeforeSibling(piece);
  // The items before keep the line end after their last item, not the
  // indentation the emptied item stood at.
  if (Run* before = list_runs::PreviousNonBlank(paragraph); list_runs::IsListRun(before))
    if (Run* blank = before->LastChildRaw(); list_runs::IsBlankText(blank)) {
      const char16_t* chars = nullptr;
      const int length = blank->GetTextSpan(0, &chars, blank->TextLengthFrom(0));
      int end = length;
      while (end > 0 && chars[end - 1] != u'\n' && chars[end - 1] != u'\r') --end;
      if (end > 0 && end < length) blank->DeleteText(end, length - end);
    }
  while (Run* moved = item->UnlinkFirstChild()) paragraph->AppendChild(moved);
  DeleteRunKeepingBlocks(piece);
  resultRange_.Set(paragraph, kOffsetInsideStart, paragraph, kOffsetInsideStart, 2);
  return 1;
}

// ---- list markup ----

ListMarkupContext::ListMarkupContext(const HTMLTagRules& rules, const EntityEncoder& encoder,
                                     ICorvelRunFactory& factory, CorvelRunManager* runManager, StyleLookupTable* styles,
                                     const RunRange& range, int listTag)
    : ListEditContext(rules, encoder, factory, runManager, styles, range), listTag_(listTag) {
  if (!IsListElementTag(listTag)) ready_ = 0;
}

int ListMarkupContext::PlanLevels() {
  int target = ListItemKindOf(listTag_);
  // After a term the first new item is its definition.
  if (target == LIST_DT && firstIndex_ > 0 && Data(allBlocks_[firstIndex_ - 1]).kind == LIST_DT) target = LIST_DD;
  const std::vector<BlockInfoNode*> planned = PlannedBlocks();
  // Removing when any block already has the kind (a term and a definition
  // count alike).
  const bool removing = std::any_of(planned.begin(), planned.end(), [&](const BlockInfoNode* node) {
    return !ListBlockInfo::HasChildBlocks(node) && list_runs::KindsMatchForMarkup(Data(node).kind, target);
  });
  int next = target;
  for (BlockInfoNode* node : planned) {
    if (ListBlockInfo::HasChildBlocks(node)) continue;
    ListBlockData& data = Data(node);
    const BlockInfoNode* parent = node->parent;
    const bool parentSameLevel = !IsRootNode(parent) && Data(parent).level == data.level;
    if (!removing && RangeHasContent(node)) {
      data.wantedKind = next;
      if (next == LIST_DT || next == LIST_DD) next = next == LIST_DT ? LIST_DD : LIST_DT;
      data.wantedItemStart = 1;
      if (data.level == 0 || parentSameLevel) data.wantedLevel = data.level + 1;
    } else if (!parentSameLevel) {
      data.wantedItemStart = 0;
      if (data.level > 1) {
        data.wantedKind = LIST_BLOCKQUOTE;
      } else {
        data.wantedLevel = 0;
        data.wantedKind = LIST_NONE;
      }
    }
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
  resultRange_.Set(item, kOffsetInsideStart, item, kOffsetInsideStart, 2);
  return 1;
}
