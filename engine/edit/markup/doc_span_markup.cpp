/*
 * Wraps content in elements, unwraps elements, and moves classes between blocks and spans. The two
 * class moves build on the other operations: hoisting copies the class to the block and strips the
 * span, pushing wraps the block's content and then drops the block's class. Both first settle
 * which sibling blocks to visit, then share one walk object that opens an edit at the first change
 * and closes it after the last, so the nested edits fall inside it. A walk that changes nothing
 * opens no edit.
 */
#include "engine/edit/markup/doc_span_markup.h"

#include "engine/document/core/corvel_doc.h"
#include "engine/edit/contexts/doc_edit_services.h"
#include "engine/edit/markup/apply_span_context.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/history/edit_descriptor_factories.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/attr_list.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/names/tag_registry.h"
#include "engine/model/runs/run_factory.h"

namespace {

constexpr int kOpcodeStripTag = 109;
constexpr int kOpcodeMoveClasses = 252;

// Null when no block encloses the position, which BlockSpan reports as failure.
Run* EnclosingBlock(const RunPos& pos) {
  for (Run* up = pos.GetContainer(); up; up = up->GetParent())
    if (up->IsBlockElement(false)) return up;
  return nullptr;
}

bool IsElementOfTag(const Run* run, int tag) { return run && run->kind == RUN_ELEMENT && run->tag == tag; }

// The position just before a run that is about to leave its parent,
// expressed by its neighbours so that it survives the removal.
RunPos StandInBefore(Run* run) {
  if (Run* prev = run->GetPrevSibling()) return RunPos{prev, kOffsetAfter};
  return RunPos{run->GetParent(), kOffsetInsideStart};
}
// The mirror of StandInBefore: the next sibling if there is one, else the end of the parent's
// content.
RunPos StandInAfter(Run* run) {
  if (Run* next = run->GetNextSibling()) return RunPos{next, kOffsetBefore};
  return RunPos{run->GetParent(), kOffsetInsideEnd};
}

// The walks of the class moves share one edit, opened on the first block
// they change.
struct ClassMoveWalk {
  CorvelDoc& doc;
  // The sibling blocks the walk covers. They stay in the tree throughout, so this range can
  // bracket the edit at both ends.
  RunRange blockRange;
  // The caller's range. HoistIn moves an end of it that names a span about to be freed, because
  // Close still commits with this range.
  RunRange givenRange;
  bool editOpened = false;

  // Must run before the first change of a walk. This bracket is committed over the blocks while
  // they are still untouched; its counterpart in Close follows the last change.
  void OpenOnce() {
    if (editOpened) return;
    editOpened = true;
    doc.BeginEdit(givenRange, EditDescriptor(kOpcodeMoveClasses));
    doc.BeginRangeEdit(blockRange);
    doc.CommitRangeEdit(blockRange, 1, 0);
  }
  // Does nothing when no block was changed, so the history gets no empty step from the walk.
  void Close() {
    if (!editOpened) return;
    doc.BeginRangeEdit(blockRange);
    doc.CommitRangeEdit(givenRange, 1, 0);
    doc.EndEdit();
  }
};

// The sibling runs from the first of the range to its last.
template <typename Visit>
void ForEachTop(const RunRange& range, Visit visit) {
  // The visit must leave the run itself linked, since the loop asks it for its sibling afterwards.
  // A run that was last among its siblings before the visit ends the loop, even if the end run was
  // not met.
  Run* last = range.end.run;
  for (Run* run = range.start.run; run; run = run->GetNextSibling()) {
    Run* next = run->GetNextSibling();
    visit(run);
    if (run == last) return;
    if (!next) return;
  }
}

Run* OnlyChild(const Run* run) {
  Run* first = run->GetFirstChild();
  return first && !first->GetNextSibling() ? first : nullptr;
}

// Works from the outside in and stops at a block it has changed: a P holding a span "a" that holds
// a span "b" takes class "a" and keeps the inner span. A lone span without a class is removed too,
// and the block's own class then stays.
void HoistIn(ClassMoveWalk& walk, Run* run) {
  if (run->IsBlockElement(false) && !IsDataListTemplateTag(run->tag)) {
    Run* span = OnlyChild(run);
    if (IsElementOfTag(span, TAG_SPAN)) {
      walk.OpenOnce();
      for (RunPos* end : {&walk.givenRange.start, &walk.givenRange.end}) {
        if (end->run != span) continue;
        *end = end->offset == kOffsetBefore ? StandInBefore(span) : StandInAfter(span);
      }
      if (const char16_t* cls = span->GetAttribute(ATTR_CLASS, nullptr, false)) {
        const CString value(cls);
        run->SetAttributeString(ATTR_CLASS, value, nullptr);
      }
      StripTag(walk.doc, span, true);
      return;
    }
  }
  for (Run* child = run->GetFirstChild(); child;) {
    Run* next = child->GetNextSibling();
    HoistIn(walk, child);
    child = next;
  }
}

// Wraps first and removes the class last, because the class is what marks the block as still to be
// done. The repeated visit therefore finds no class and goes on to the children, where nested
// blocks get their turn.
void PushIn(ClassMoveWalk& walk, Run* run) {
  if (run->IsBlockElement(false)) {
    if (const char16_t* cls = run->GetAttribute(ATTR_CLASS, nullptr, false)) {
      walk.OpenOnce();
      AttrList list;
      list.Init();
      list.SetStringValue(ATTR_CLASS, cls);
      const RunRange content(RunPos{run, kOffsetInsideStart}, RunPos{run, kOffsetInsideEnd}, 1);
      ApplySpanMarkup(walk.doc, content, TAG_SPAN, list);
      list.Free();
      run->RemoveAttribute(ATTR_CLASS);
      // Visited again: its content now sits in the new span.
      PushIn(walk, run);
      return;
    }
  }
  for (Run* child = run->GetFirstChild(); child;) {
    Run* next = child->GetNextSibling();
    PushIn(walk, child);
    child = next;
  }
}

}  // namespace

bool BlockSpan(const RunRange& range, RunRange& out) {
  if (!range.start.run || !range.end.run) return false;
  Run* first = EnclosingBlock(range.start);
  Run* last = EnclosingBlock(range.end);
  if (!first || !last) return false;
  // Raises the last block first, and the first block only if that finds no match. For a P inside a
  // DIV followed by another P, no ancestor of the second P is a child of the DIV, so the first P
  // is raised to the DIV.
  if (first->GetParent() != last->GetParent()) {
    Run* raised = last;
    while (raised && raised->GetParent() != first->GetParent()) raised = raised->GetParent();
    if (raised) {
      last = raised;
    } else {
      while (first && first->GetParent() != last->GetParent()) first = first->GetParent();
      if (!first) return false;
    }
  }
  out = RunRange(RunPos{first, kOffsetBefore}, RunPos{last, kOffsetAfter}, 1);
  return true;
}

HRESULT ApplySpanMarkup(CorvelDoc& doc, const RunRange& range, int tagId, const AttrList& attributes) {
  const AttrEntry* cursor = attributes.entries;
  int attrId = 0;
  int valueId = 0;
  // The first entry names the edit's descriptor, so an empty list is refused here, before an edit
  // is opened.
  if (!AttrList::NextEntry(cursor, &attrId, &valueId)) return E_FAIL;
  const char16_t* value = AttrList::GetStringValue(&attributes, attrId, u"");
  ApplySpanContext context(DocTagRules(doc), doc.GetWritingEncoder(), doc.GetRunFactory(), DocRunManager(doc), range,
                           tagId, &attributes, range);
  const HRESULT opened = doc.BeginEdit(range, MakeApplyCssStyleDescriptor(attrId, CString(value ? value : u"")));
  if (FAILED(opened)) return opened;
  const HRESULT result = doc.PerformEdit(&context);
  doc.EndEdit();
  return result;
}

HRESULT StripTag(CorvelDoc& doc, Run* element, bool record) {
  if (!element || element->kind < RUN_CONTAINER) return E_FAIL;
  RunRange range(RunPos{element, kOffsetBefore}, RunPos{element, kOffsetAfter}, 1);
  if (record) {
    doc.BeginEdit(range, EditDescriptor(kOpcodeStripTag));
    doc.BeginRangeEdit(range);
  }
  // The range must hold without the element. An empty one is described by its neighbours, a full
  // one by its first and last child, which live on in the parent.
  if (element->IsEmptyContainer()) {
    range = RunRange(StandInBefore(element), StandInAfter(element), 1);
  } else {
    range = RunRange(RunPos{element->GetFirstChild(), kOffsetBefore}, RunPos{element->GetLastChild(), kOffsetAfter}, 1);
    // Each child goes behind the one moved before it, which keeps their order: x, B(a, i, c), y
    // becomes x, B, a, i, c, y, and then B is freed.
    Run* after = element;
    while (Run* child = element->UnlinkFirstChild()) {
      child->InsertAfterSibling(after);
      after = child;
    }
  }
  doc.GetRunFactory().Free(element);
  if (record) {
    doc.CommitRangeEdit(range, 1, 0);
    doc.EndEdit();
  }
  return 0;
}

void HoistSpanClasses(CorvelDoc& doc, const RunRange& range) {
  RunRange blocks;
  if (!BlockSpan(range, blocks)) return;
  doc.BeginReformatBatch();
  ClassMoveWalk walk{doc, blocks, range};
  ForEachTop(blocks, [&](Run* run) { HoistIn(walk, run); });
  walk.Close();
  doc.EndReformatBatch();
}

void PushClassesIntoSpans(CorvelDoc& doc, const RunRange& range, bool toBlocks) {
  RunRange walkRange = range;
  if (toBlocks && !BlockSpan(range, walkRange)) return;
  doc.BeginReformatBatch();
  ClassMoveWalk walk{doc, walkRange, range};
  // Whole siblings are visited one by one. Any other range is handled through the innermost block
  // that holds both ends, and all of that block is walked, not just the selected part.
  if (walkRange.start.offset == kOffsetBefore && walkRange.end.offset == kOffsetAfter &&
      walkRange.start.run->GetParent() == walkRange.end.run->GetParent()) {
    ForEachTop(walkRange, [&](Run* run) { PushIn(walk, run); });
  } else {
    for (Run* up = walkRange.start.GetContainer(); up; up = up->GetParent())
      if (up->IsBlockElement(false) && RunPos{walkRange.end}.IsWithin(up)) {
        PushIn(walk, up);
        break;
      }
  }
  walk.Close();
  doc.EndReformatBatch();
}
