/*
 * Copies, cuts, deletes and pastes a selection, choosing between what a selected object offers for
 * itself and the general handling of a range. OpenStep and CloseStep bracket compound changes as
 * one edit step, with open_ recording that a step is running. Pasting fills a detached fragment
 * and then offers it to the table cells, the image map and the general insertion in turn; the
 * first nonzero answer ends the chain, and dropped files are the last resort.
 */
#include "engine/edit/paste/selection_clipboard.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/document/commands/clipboard_formats.h"
#include "engine/document/commands/doc_copy.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/edit/commands/selection_command.h"
#include "engine/edit/contexts/doc_removal.h"
#include "engine/edit/edit_opcodes.h"
#include "engine/edit/paste/doc_paste.h"
#include "engine/edit/paste/foreign_paste.h"
#include "engine/edit/paste/paste_services.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run_factory.h"
#include "engine/model/selection/object_selections.h"
#include "engine/model/selection/selection_iterator.h"
#include "engine/model/selection/selection_state.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/system/global_memory.h"
#include "platform/win/clipboard/clipboard.h"
#include "platform/win/clipboard/data_object.h"
#include "platform/win/system/message_box.h"

namespace {

constexpr int kOpcodeClipCut = 22;
constexpr int kOpcodeDeleteKey = 253;
constexpr int kFirstTemplateTag = 149;
constexpr int kLastTemplateTag = 166;

// Answers a reference to the pointer, so the setter and the readers share one slot. The paster is
// not owned here.
ITableCellPaster*& InstalledPaster() {
  static ITableCellPaster* paster = nullptr;
  return paster;
}

void ShowError(const CString& text) { MessageBoxW(nullptr, text, nullptr, MB_OK | MB_ICONERROR); }

bool IsTemplateTag(const Run* run) {
  return run->IsTagged() && run->tag >= kFirstTemplateTag && run->tag <= kLastTemplateTag;
}

// Tables inside a cell of the copied block are not entered.
bool HasTemplatedCell(Run* container, int depth, bool insideTable) {
  for (Run* run = container->FirstChildRaw(); run; run = run->NextRaw()) {
    if (!run->IsContainer()) continue;
    const bool table = run->IsTagged() && run->tag == TAG_TABLE;
    if (table && insideTable) continue;
    // depth counts the template elements above this run. In a table whose template element wraps a
    // TR, the TR is met at depth 1 and answers true; a template element inside a TD leaves that TD
    // at depth 0, so it does not count.
    if (run->IsTagged() && (run->tag == TAG_TD || run->tag == TAG_TH || run->tag == TAG_TR) && depth > 0) return true;
    if (HasTemplatedCell(run, depth + (IsTemplateTag(run) ? 1 : 0), insideTable || table)) return true;
  }
  return false;
}

// Each range of the selection, in order.
std::vector<RunRange> SelectionParts(CorvelDoc& doc, const RunRange& range) {
  // Gathered into a list first, so the iterator has finished before a caller starts to remove
  // content.
  std::vector<RunRange> parts;
  SelectionIterator iterator(range);
  RunRange part;
  while (iterator.Iterate(&part, doc.GetLockedRegionSet())) parts.push_back(part);
  return parts;
}

// Asked both ways, because a range lying wholly inside another contains neither end of the larger
// one.
bool Overlaps(const RunRange& a, const RunRange& b) {
  return a.ContainsPos(b.start) || a.ContainsPos(b.end) || b.ContainsPos(a.start) || b.ContainsPos(a.end);
}

// Takes the range by value, so the widening stays local. Emptiness is judged after widening and
// answers E_FAIL with nothing removed.
HRESULT DeleteRange(CorvelDoc& doc, RunRange range, bool wholeElements, int opcode) {
  if (wholeElements) WidenToWholeElements(range);
  if (RunPos::SameNormalized(range.start, range.end)) return E_FAIL;
  return RemoveRangeFromDocument(doc, range, opcode);
}

}  // namespace

void SetTableCellPaster(ITableCellPaster* paster) { InstalledPaster() = paster; }

// Null both when there is no selection data and when the data does not offer this interface.
IObjectClipboard* ObjectClipboardOf(const RunRange& range) {
  return dynamic_cast<IObjectClipboard*>(range.GetObjectSelectionData(0));
}

// The search begins below the run: its own tag counts neither as a template element nor as a
// table.
bool RunTreeHasTemplateMarkup(Run* run) { return run && run->IsContainer() && HasTemplatedCell(run, 0, false); }

// Answers 1 only when this call opened the step; on 0 the caller must not close it. The snapshot
// is a range edit kept open until CloseStep, asked for where a selected object or the cell paster
// makes the changes itself.
int SelectionClipboard::OpenStep(const RunRange& range, int opcode, bool snapshotAtOpen) {
  if (open_) return 0;
  if (FAILED(doc_.BeginEdit(range, EditDescriptor(opcode)))) return 0;
  snapshot_ = snapshotAtOpen;
  if (snapshot_) doc_.BeginRangeEdit(range);
  open_ = true;
  return 1;
}

// The range edit is committed before the step that contains it ends. The range may differ from the
// one given at opening, as a paste moves its target.
void SelectionClipboard::CloseStep(const RunRange& range) {
  if (!open_) return;
  if (snapshot_) doc_.CommitRangeEdit(range, 1, 0);
  doc_.EndEdit();
  open_ = false;
}

int SelectionClipboard::Copy(const RunRange& range, bool wholeElements, int copyKind) {
  if (IObjectClipboard* object = range.QuerySelectedObject(0) ? ObjectClipboardOf(range) : nullptr) {
    CString error;
    if (Run* fragment = object->GetClipboardFragment(error)) {
      RunRange span;
      span.SetRunSpan(fragment, fragment);
      CopyToClipboard(doc_, span, wholeElements, copyKind);
      object->ReleaseClipboardFragment(fragment);
      return 1;
    }
    // No fragment and no error text means the object leaves the copy to the general path below.
    if (!error.IsEmpty()) {
      ShowError(error);
      return 0;
    }
  }
  if (!range.IsNonEmpty()) return 0;
  RunRange copied = range;
  ExpandRangeToActiveContentGroup(copied);
  CopyToClipboard(doc_, copied, wholeElements, copyKind);
  return 1;
}

int SelectionClipboard::Cut(const RunRange& range, bool wholeElements) {
  if (IObjectClipboard* object = range.QuerySelectedObject(0) ? ObjectClipboardOf(range) : nullptr) {
    CString error;
    if (Run* fragment = object->GetClipboardFragment(error)) {
      // Stays false when the object does not copy through the document or that copy fails. Control
      // then falls to the general cut below, which makes its own copy before it deletes.
      bool copied = false;
      if (object->CopiesThroughDocument()) {
        RunRange span;
        span.SetRunSpan(fragment, fragment);
        copied = SUCCEEDED(CopyToClipboard(doc_, span, wholeElements, kCopyMarkup));
      }
      object->ReleaseClipboardFragment(fragment);
      if (copied) {
        if (!object->DeletesOwnParts()) return DeleteSelection(range, wholeElements, true);
        if (!OpenStep(range, kOpcodeClipCut, true)) return 0;
        const int deleted = object->DeleteSelectedParts(range);
        CloseStep(range);
        return deleted;
      }
    } else if (!error.IsEmpty()) {
      ShowError(error);
      return 0;
    }
  }
  if (!range.IsNonEmpty()) return 0;
  RunRange cut = range;
  ExpandRangeToActiveContentGroup(cut);
  // The cut is the copy and the deletion: a failed copy deletes nothing.
  if (FAILED(CopyToClipboard(doc_, cut, wholeElements, kCopyMarkup))) return 0;
  DeleteRange(doc_, cut, wholeElements, kOpcodeClipCut);
  return 1;
}

// Tries the special cases in order: an object with its own range, marked table cells, a whole
// image map, a caret, and at last each part of the selection. The order matters, as a case that
// applies normally returns; only a cell deletion that removed nothing lets the later ones run.
int SelectionClipboard::DeleteSelection(const RunRange& range, bool wholeElements, bool cut) {
  const bool objectSelected = range.QuerySelectedObject(0) != 0;
  int opcode = cut ? kOpcodeClipCut : kOpcodeDeleteKey;
  SelectionState* state = range.GetObjectSelectionData(0);
  IObjectClipboard* object = ObjectClipboardOf(range);

  if (objectSelected && object && object->UsesOwnRange()) {
    std::vector<RunRange> kept;
    for (const RunRange& part : SelectionParts(doc_, range)) {
      // Content inside an earlier part goes with it, and a part that holds
      // an earlier one takes its place: nothing is deleted twice.
      bool inside = false;
      for (RunRange& earlier : kept) {
        if (!Overlaps(earlier, part)) continue;
        inside = true;
        if (part.ContainsPos(earlier.start) && part.ContainsPos(earlier.end)) earlier = part;
        break;
      }
      if (!inside) kept.push_back(part);
    }
    // Without a cut, a collapsed range is recorded under a different opcode from one that spans
    // content.
    if (!cut) opcode = range.IsCollapsed() ? kOpcodeDelete : kOpcodeDeleteKey;
    if (!OpenStep(range, opcode, false)) return 0;
    // One removed part is enough for 1; a part that turns out empty fails alone and does not stop
    // the others.
    int deleted = 0;
    for (const RunRange& part : kept)
      if (SUCCEEDED(DeleteRange(doc_, part, wholeElements, opcode))) deleted = 1;
    CloseStep(range);
    return deleted;
  }

  if (objectSelected && state && state->IsCellGrid()) {
    // The cast relies on IsCellGrid being true only for this class.
    auto* cells = static_cast<ViewItemTableState*>(state);
    bool anyMarked = false;
    for (int r = 0; r < cells->RowCount() && !anyMarked; ++r)
      for (int c = 0; c < cells->ColumnCount() && !anyMarked; ++c) anyMarked = cells->IsCellSelected(r, c);
    // Marked cells that do not make up whole rows or columns are emptied one by one and the cells
    // themselves stay.
    if (anyMarked && !cells->CoversWholeRowsOrColumns()) {
      if (!OpenStep(range, opcode, false)) return 0;
      doc_.BeginReformatBatch();
      doc_.BeginRangeEdit(range);
      doc_.CommitRangeEdit(range, 1, 0);
      doc_.EndReformatBatch();
      for (int r = 0; r < cells->RowCount(); ++r) {
        for (int c = 0; c < cells->ColumnCount(); ++c) {
          Run* cell = cells->IsCellSelected(r, c) ? cells->GetCellRun(r, c) : nullptr;
          if (!cell || !cell->FirstChildRaw()) continue;
          RunRange inside;
          // Runs from inside start to inside end, so the cell's content is covered but not the
          // cell.
          inside.Set(cell, kOffsetInsideStart, cell, kOffsetInsideEnd, 2);
          DeleteRange(doc_, inside, false, opcode);
        }
      }
      CloseStep(range);
      return 1;
    }
    if (anyMarked && object && object->DeletesOwnParts()) {
      if (!OpenStep(range, opcode, true)) return 0;
      const int deleted = object->DeleteSelectedParts(range);
      CloseStep(range);
      // On 0 the step is already closed, so the cases below can open their own.
      if (deleted) return deleted;
    }
  }

  if (objectSelected && object) {
    if (Run* map = object->FullySelectedImageMap()) {
      // Noted before the map is removed. Only a range that starts at the IMG has its USEMAP taken
      // off, in the same step, so that Undo brings back the map and the reference together.
      Run* image = range.start.run && range.start.run->tag == TAG_IMG ? range.start.run : nullptr;
      if (!OpenStep(range, opcode, false)) return 0;
      RunRange span;
      span.SetRunSpan(map, map);
      RemoveRangeFromDocument(doc_, span, opcode);
      if (image) {
        RunRange imageSpan;
        imageSpan.SetRunSpan(image, image);
        doc_.BeginRangeEdit(imageSpan);
        image->RemoveAttribute(ATTR_USEMAP);
        doc_.CommitRangeEdit(imageSpan, 1, 0);
      }
      CloseStep(range);
      return 1;
    }
  }

  // Delete at a caret takes what follows it, joining the next block at a
  // block's end.
  if (!objectSelected && !cut && range.IsCollapsed()) {
    RunRange caret = range;
    return SUCCEEDED(DeleteStepAtCaret(doc_, caret, RunRange(), false)) ? 1 : 0;
  }
  // Remembers whether this call opened the step, so that a step it did not open is not closed
  // here.
  const bool ownStep = objectSelected && OpenStep(range, opcode, false);
  int walked = 0;
  for (const RunRange& part : SelectionParts(doc_, range)) {
    ++walked;
    DeleteRange(doc_, part, wholeElements, opcode);
  }
  if (ownStep) CloseStep(range);
  // Tells whether the selection gave at least one part to walk.
  return walked ? 1 : 0;
}

int SelectionClipboard::PasteText(const RunRange& range, int pasteKind, bool fromClipboard, const DataObject* data) {
  if (range.type == 0 || !range.start.run) return 0;
  RunRange target = range;
  if (!OpenStep(range, kOpcodeClipPaste, false)) return 0;
  if (FAILED(PasteFromClipboard(doc_, target, pasteKind, fromClipboard, data))) {
    doc_.RollBackEdit();
    // RollBackEdit stands in for CloseStep here, so the flag has to be cleared by hand or later
    // calls of OpenStep would refuse.
    open_ = false;
    return 0;
  }
  CloseStep(target);
  return doc_.WasRolledBack() ? 0 : 1;
}

int SelectionClipboard::Paste(const RunRange& range, bool, int mode, bool fromClipboard, const DataObject* data,
                              IDroppedFilesView* view, bool modeFlag) {
  if (range.type == 0 || !range.start.run) return 0;
  const ClipboardFormats& formats = GetClipboardFormats();
  std::unique_ptr<DataObject> clipboard;
  if (fromClipboard) clipboard = ClipboardData();
  // The local clipboard object owns the data, and source only borrows it until the method returns.
  const DataObject* source = fromClipboard ? clipboard.get() : data;
  bool plainText = false;
  if (fromClipboard && clipboard && mode == 0) {
    // Text is chosen only when no markup format is offered: a clipboard with just CF_UNICODETEXT
    // goes to PasteText, while one that also has the html format goes on to the fragment.
    plainText = !clipboard->HasFormat(formats.markupUnicode) && !clipboard->HasFormat(formats.markupPage) &&
                !clipboard->HasFormat(formats.html) &&
                (clipboard->HasFormat(CF_TEXT) || clipboard->HasFormat(CF_UNICODETEXT));
  }
  // The data is already in hand, so PasteText is told not to read the clipboard, whichever way
  // source was obtained.
  if (mode == 1 || plainText) return source ? PasteText(range, kPasteAsText, false, source) : 0;
  if (!source) return 0;

  RunFactory& factory = doc_.GetRunFactory();
  // The fragment stands outside the page until placed. There is no return between here and its
  // Free below; a new early exit would have to free it.
  Run* fragment = factory.CreateContainer(RUN_CONTAINER, 0, nullptr, nullptr);
  if (!fragment) return 0;
  int answer = 0;
  bool refused = false;
  // From the clipboard the fill reads it itself, so that content from
  // another page gets its links fixed.
  const HRESULT filled =
      PasteIntoRun(doc_, fragment, 1, fromClipboard, fromClipboard ? nullptr : data, &refused, modeFlag);
  // With nothing in the fragment answer stays 0, so the dropped files at the end still get their
  // turn.
  if (SUCCEEDED(filled) && fragment->FirstChildRaw()) {
    CString style;
    const std::string bytes = source->GetBytes(formats.styleData);
    // The bytes are read as UTF-16 units up to the first null: 10 bytes give 5 units, and a null
    // at index 3 leaves 3. An odd last byte is dropped.
    if (bytes.size() >= 2) {
      std::u16string text(bytes.size() / 2, u'\0');
      std::memcpy(text.data(), bytes.data(), text.size() * 2);
      style = CString(text.substr(0, text.find(u'\0')));
    }
    // Done while the fragment is still apart from the page, so each way of placing it gets
    // converted markup.
    if (doc_.IsXHTML()) doc_.ConvertFragmentToXHTML(fragment);
    // A refused paste places nothing, copied cells included.
    if (!refused) answer = PasteTableCells(range, fragment);
    if (!answer && !refused) answer = SelectionCommand(doc_).PasteImageMap(range, fragment);
    if (!answer && !refused) {
      RunRange target = range;
      if (OpenStep(range, kOpcodeClipPaste, false)) {
        const HRESULT pasted = PasteRunTree(doc_, target, fragment, true, 0, 1, style);
        if (FAILED(pasted)) {
          // Nothing of a paste that could not place all of its content
          // stays: the step is undone rather than reported as done.
          doc_.RollBackEdit();
          open_ = false;
        } else {
          // PasteRunTree may have moved target, so the kept selection and the closing of the step
          // use it and not range.
          doc_.SetKeptSelection(target);
          CloseStep(target);
          // The document undoes a paste into a locked region: nothing was
          // pasted then.
          answer = doc_.WasRolledBack() ? 0 : 1;
        }
      }
    }
  }
  factory.Free(fragment);
  // Files are tried only when nothing was placed and nothing refused.
  if (!answer && !refused && view && source->HasFormat(CF_HDROP)) {
    // The view frees its own copy, as it frees the handle of a drop.
    const std::string files = source->GetBytes(CF_HDROP);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, files.size());
    if (void* bytes = block ? GlobalLock(block) : nullptr) {
      std::memcpy(bytes, files.data(), files.size());
      GlobalUnlock(block);
      view->DropFiles(reinterpret_cast<HDROP>(block));
      answer = 1;
    } else if (block) {
      // The block exists but could not be locked, as with a size of 0, so it was not handed on and
      // is freed here.
      GlobalFree(block);
    }
  }
  return answer;
}

// An answer of 0 lets the caller go on and paste the fragment as ordinary content; 1 means the
// matter is settled, even if only by a message.
int SelectionClipboard::PasteTableCells(const RunRange& range, Run* fragment) {
  Run* table = fragment->FirstChildRaw();
  const bool copiedCells =
      table && table->IsTagged() && table->tag == TAG_TABLE && table->GetAttribute(ATTR_TLCOPYTYPE, nullptr, false);
  // Marked cells take any pasted table; at a caret only copied cells go in
  // as cells.
  SelectionState* state = range.QuerySelectedObject(0) ? range.GetObjectSelectionData(0) : nullptr;
  // A grid without several parts counts as a caret, so only copied cells can go into it as cells.
  SelectionState* cells = state && state->IsCellGrid() && state->HasSeveralParts() ? state : nullptr;
  if (!copiedCells && !cells) return 0;
  // Only a copied block of cells is refused for its template markup: other
  // content with tables in template regions pastes as content.
  if (copiedCells && RunTreeHasTemplateMarkup(fragment)) {
    LocalizedMessageBox(u"paste/cantPasteTemplateTableCells", MB_OK | MB_ICONERROR);
    return 1;
  }
  ITableCellPaster* paster = InstalledPaster();
  if (!paster) return 0;
  Run* cell = nullptr;
  Run* target = nullptr;
  if (cells) {
    auto* grid = static_cast<ViewItemTableState*>(cells);
    // The first cell run found leads to the table, and both loops end there.
    for (int r = 0; r < grid->RowCount() && !target; ++r)
      for (int c = 0; c < grid->ColumnCount() && !target; ++c)
        if (Run* any = grid->GetCellRun(r, c)) target = any->FindAncestorWithTag(TAG_TABLE);
  } else {
    cell = range.start.FindEnclosingTag(TAG_TD, false);
    if (!cell) cell = range.start.FindEnclosingTag(TAG_TH, false);
    target = cell ? cell->FindAncestorWithTag(TAG_TABLE) : nullptr;
  }
  if (!target) return 0;
  // The marker must not reach the page. It is gone for good at this point, so a later answer of 0
  // also pastes the table without it.
  if (copiedCells) table->RemoveAttribute(ATTR_TLCOPYTYPE);
  if (doc_.IsTemplate() || doc_.GetTemplateRootRun()) {
    Run* startRegion = range.start.run ? range.start.run->FindEditableRegion() : nullptr;
    Run* endRegion = range.end.run ? range.end.run->FindEditableRegion() : nullptr;
    // When both ends lie in editable regions, the table must share the region of the start. For a
    // region inside one cell the table lies outside it, so the fragment goes in as content there.
    if (startRegion && endRegion && startRegion != target->FindEditableRegion()) return 0;
  }
  bool handled = false;
  // When nothing was prepared, handled decides whether the paste ends here or goes on as content.
  if (!paster->Prepare(fragment, cells, target, cell, &handled)) return handled ? 1 : 0;
  RunRange whole = range;
  // Widened to the whole table, so that the snapshot taken at opening covers cells changed away
  // from the caret or the marked ones.
  if (cells || range.IsCollapsed()) whole.SetRunSpan(target, target);
  if (!OpenStep(whole, kOpcodeClipPaste, true)) {
    // A successful Prepare is followed by either Finish or Abandon; this path must not leave it
    // pending.
    paster->Abandon();
    return 0;
  }
  const bool placed = paster->Finish();
  CloseStep(whole);
  return placed ? 1 : 0;
}
