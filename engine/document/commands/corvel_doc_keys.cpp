// The document's side of the editing keys: Backspace, Enter (a new block),
// Shift+Enter (a line break) and Ctrl+Enter (out of the block).
#include "engine/document/commands/doc_key_edits.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run_factory.h"

namespace {

constexpr int kExitBlockOpcode = 12;
constexpr int kNewBlockOpcode = 13;
constexpr int kDeleteKeyOpcode = 253;

// Blocks that Enter splits in two: paragraphs, headings, list entries and
// the like. Containers of blocks (DIV, BLOCKQUOTE, table cells) are not split.
bool IsSplittableBlock(const Run* run) {
  if (!run || run->kind != RUN_ELEMENT) return false;
  switch (run->tag) {
    case TAG_P:
    case TAG_H1:
    case TAG_H2:
    case TAG_H3:
    case TAG_H4:
    case TAG_H5:
    case TAG_H6:
    case TAG_LI:
    case TAG_DT:
    case TAG_DD:
    case TAG_PRE:
    case TAG_ADDRESS: return true;
    default: return false;
  }
}

// Blocks the caret may leave with Ctrl+Enter: the splittable ones and the
// containers of blocks.
bool IsLeavableBlock(const Run* run) {
  if (IsSplittableBlock(run)) return true;
  return run && run->kind == RUN_ELEMENT &&
         (run->tag == TAG_DIV || run->tag == TAG_BLOCKQUOTE || run->tag == TAG_CENTER);
}

// The container that holds the position.
Run* ContainerAt(const RunPos& pos) {
  Run* run = pos.run;
  if (!run) return nullptr;
  if (run->IsContainer() && pos.offset != kOffsetBefore && pos.offset != kOffsetAfter) return run;
  return run->parent;
}

// The nearest enclosing element of the kind, below the BODY; null when the
// position is not inside one.
template <typename Test>
Run* EnclosingBlock(const RunPos& pos, Run* body, Test test) {
  for (Run* run = ContainerAt(pos); run && run != body; run = run->parent)
    if (test(run)) return run;
  return nullptr;
}

}  // namespace

DocumentKeyEdits& GetDocumentKeyEdits() {
  static DocumentKeyEdits edits;
  return edits;
}

HRESULT CorvelDoc::BackspaceKey(RunRange& range, int extend) {
  if (!range.type || !range.start.run || !range.end.run) return E_INVALIDARG;
  const DocumentKeyEdits& edits = GetDocumentKeyEdits();
  if (range.IsCollapsed()) {
    if (!edits.backspaceAtCaret) return E_NOTIMPL;
    return edits.backspaceAtCaret(*this, range);
  }
  if (!edits.removeRange) return E_NOTIMPL;
  if (extend) {
    // A margin selection takes whole lines: from before the first block to
    // after the last.
    if (Run* first = EnclosingBlock(range.start, body_, IsLeavableBlock)) range.start.Set(first, kOffsetBefore);
    if (Run* last = EnclosingBlock(range.end, body_, IsLeavableBlock)) range.end.Set(last, kOffsetAfter);
  }
  return edits.removeRange(*this, range, kDeleteKeyOpcode);
}

HRESULT CorvelDoc::NewBlock(RunRange& range, int /*unused*/) {
  if (!range.type || !range.start.run) return E_INVALIDARG;
  if (range.IsNonEmpty()) {
    const HRESULT removed = BackspaceKey(range, 0);
    if (FAILED(removed)) return removed;
  }
  Run* block = EnclosingBlock(range.start, body_, IsSplittableBlock);
  if (!block || !block->parent) return E_FAIL;
  RunRange affected;
  affected.SetRunSpan(block, block);
  BeginEdit(range, EditDescriptor(kNewBlockOpcode));
  BeginRangeEdit(affected);
  RunPos at = range.start;
  Run* second = nullptr;
  for (;;) {
    Run* container = ContainerAt(at);
    if (!container) break;
    RunRange textSplit;
    second = factory_.SplitAtPos(at, TRUE, &textSplit);
    if (!second || container == block) break;
  }
  RunRange result = range;
  if (second && second != block) {
    SetModifiedFlag(TRUE);
    // The caret goes to the start of the new block, inside the inline
    // elements it carries over.
    Run* inner = second;
    while (inner->IsContainer() && inner->FirstChildRaw() && inner->FirstChildRaw()->IsContainer())
      inner = inner->FirstChildRaw();
    result.Set(inner, kOffsetInsideStart, inner, kOffsetInsideStart, 2);
    affected.Set(block, kOffsetBefore, second, kOffsetAfter, 2);
  } else {
    second = nullptr;
  }
  CommitRangeEdit(result, 1, 0);
  EndEdit();
  // An edit undone for changing a locked part took the new block with it:
  // the caret stays where the undo put it.
  if (!second || WasRolledBack()) return E_FAIL;
  range = result;
  return S_OK;
}

HRESULT CorvelDoc::ExitBlock(RunRange& range) {
  if (!range.type || !range.end.run) return E_INVALIDARG;
  Run* block = EnclosingBlock(range.end, body_, IsLeavableBlock);
  if (!block) return E_FAIL;
  RunRange after;
  after.Set(block, kOffsetAfter, block, kOffsetAfter, 2);
  const HRESULT recorded = RecordEdit(after, EditDescriptor(kExitBlockOpcode));
  if (FAILED(recorded)) return recorded;
  range = after;
  return S_OK;
}

HRESULT CorvelDoc::InsertLineBreak(RunRange& range) {
  Run* br = factory_.CreateEmptyTag(TAG_BR, nullptr, nullptr, false);
  if (!br) return E_FAIL;
  const HRESULT result = InsertRunAtRange(range, br, TRUE, TRUE);
  if (FAILED(result)) {
    factory_.Free(br);
    return result;
  }
  // Typing goes on after the break.
  range.start = range.end;
  return result;
}
