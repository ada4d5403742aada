/*
 * Carries out the view's copy, cut, paste, clear, undo, redo and select-all commands. The handlers
 * in the command table and the public functions share a few helpers, which fetch the document,
 * test whether the command is allowed and hand the selection to a SelectionClipboard made for that
 * one call. In layout mode a guard or a special clearing step runs first; when it returns true the
 * command is finished or refused and the caller must not go on. Select-all tries the closest
 * enclosing unit before wider ones.
 */
#include "engine/view/commands/clipboard_commands.h"

#include <exception>

#include "engine/document/commands/clipboard_formats.h"
#include "engine/document/commands/doc_copy.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/edit/paste/foreign_paste.h"
#include "engine/edit/paste/paste_services.h"
#include "engine/edit/paste/selection_clipboard.h"
#include "engine/layout/items/view_item.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/model/history/doc_state.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/model/runs/run_data.h"
#include "engine/model/selection/object_selections.h"
#include "engine/tables/layout_mode/layout_commands.h"
#include "engine/view/commands/command_ids.h"
#include "engine/view/commands/editing_command_services.h"
#include "engine/view/commands/role_edit_rules.h"
#include "engine/view/commands/view_command_support.h"
#include "engine/view/commands/view_command_table.h"
#include "engine/view/layers/layer_manager.h"
#include "engine/view/selection/view_selection_controller.h"
#include "engine/view/view/corvel_view.h"
#include "foundation/desktop/modal_state.h"
#include "foundation/strings/string_tables.h"
#include "platform/afx/cmd_target.h"
#include "platform/base/objects/afxexcept.h"
#include "platform/win/clipboard/clipboard.h"
#include "platform/win/input/cursor.h"
#include "platform/win/system/message_beep.h"

namespace {

constexpr UINT kUndoOneStepCommand = 32399;
constexpr UINT kRedoOneStepCommand = 32400;
constexpr UINT kSelectAllCommand = 30009;
constexpr int kPasteOverObjectText = 15594;
constexpr int kPasteAtTableEdgeText = 15595;
constexpr int kUndoText = 2043;
constexpr int kRedoText = 2039;
constexpr int kShortcutPrefixText = 2134;
constexpr int kUndoShortcutText = 9006;
constexpr int kRedoShortcutText = 9003;
// Has the same value as the next constant but is not interchangeable with it: this one is a mode
// for Paste, the next a kind for PasteText.
constexpr int kPasteFromDataObject = 2;
constexpr int kPasteTextAsMarkup = 2;
constexpr int kEditableInstanceTag = 162;
constexpr int kEditableRegionTag = 140;

// Both ends lie inside the element, so its content is selected without the element; WholeRunRange
// puts them outside and takes the element too.
RunRange RunContentRange(Run* element) {
  return RunRange({element, kOffsetInsideStart}, {element, kOffsetInsideEnd}, 2);
}
RunRange WholeRunRange(Run* element) { return RunRange({element, kOffsetBefore}, {element, kOffsetAfter}, 2); }

Run* NearestEnclosingTag(const RunPos& at, int tag) {
  for (Run* run = at.run; run; run = run->GetParent()) {
    // A position before or after a run lies outside it, so the starting run does not count then,
    // even with the right tag. Its ancestors are tested by tag alone.
    if (IsRunTag(run, tag) && !(run == at.run && (at.offset == kOffsetBefore || at.offset == kOffsetAfter))) return run;
  }
  return nullptr;
}

// A run counts as enclosing itself, and a null inner run is enclosed by nothing.
bool EnclosesRun(Run* outer, Run* inner) {
  for (Run* run = inner; run; run = run->GetParent()) {
    if (run == outer) return true;
  }
  return false;
}

// Looks only at the runs holding the two ends; a table lying wholly between them is not noticed.
bool TouchesTable(const RunRange& range) {
  return IsRunTag(range.start.run, TAG_TABLE) || IsRunTag(range.end.run, TAG_TABLE);
}

// Null both when no object is selected and when the selected object's state is not a table's, so
// callers need only one test.
ViewItemTableState* TableSelectionOf(const RunRange& range) {
  if (!range.QuerySelectedObject(0)) return nullptr;
  return dynamic_cast<ViewItemTableState*>(range.GetObjectSelectionData(0));
}

// Grid positions without a cell are skipped, so they cannot keep a table from counting as fully
// selected. A grid with no cells at all gives true.
bool AllCellsSelected(const ViewItemTableState& cells) {
  for (int row = 0; row < cells.RowCount(); ++row) {
    for (int column = 0; column < cells.ColumnCount(); ++column) {
      if (cells.CellExists(row, column) && !cells.IsCellSelected(row, column)) return false;
    }
  }
  return true;
}

// The climb starts at the parent, so a TABLE run is not reported as its own enclosing table.
Run* EnclosingTableOf(Run* run) {
  for (Run* up = run ? run->GetParent() : nullptr; up; up = up->GetParent()) {
    if (IsRunTag(up, TAG_TABLE)) return up;
  }
  return nullptr;
}

// The TABLE selected as an object: a range over its run, or the table item
// the view shows selected (the view keeps its range's ends off the run).
Run* SelectedTableObject(CorvelView& view) {
  const RunRange& selection = *view.GetSelectionRange();
  if (selection.GetObjectSelectionData(0))
    return IsRunTag(selection.start.run, TAG_TABLE) ? selection.start.run : nullptr;
  ViewItem* item = view.GetViewSelection()->GetSelectedObjectItem();
  return item && item->IsType(kItemTable) ? item->run : nullptr;
}

// In layout mode a selected layout table's cells are cleared as layout
// cells, and a table selected inside another one is dissolved into it, so
// that the boxes around keep their places; true when that cleared it.
bool ClearLayoutTableSelection(CorvelView& view, CorvelDoc& doc) {
  TableDecorationHost* host = view.TableDecorations();
  Run* table = view.InLayoutMode() && host ? SelectedTableObject(view) : nullptr;
  // Each step yields null when the one before it did, so a view outside layout mode, one without a
  // decoration host and a selection that is no table all leave at the single test below.
  const SelectionRunData* data = table ? table->GetSelectionData() : nullptr;
  auto* cells = data ? dynamic_cast<ViewItemTableState*>(data->GetActiveState()) : nullptr;
  if (!cells) return false;
  // The view's format resolver keeps no minimum cell height: no row is
  // collapsed for being low.
  LayoutCommands layout(doc, *host, 0);
  // With several parts this branch alone decides: if the layout edit does not report kDone the
  // result is false, the nested-table case is not tried, and ClearSelection goes on to the
  // ordinary deletion.
  if (cells->HasSeveralParts()) return layout.DeleteSelectedLayoutCells(table) == LayoutEditOutcome::kDone;
  if (!EnclosingTableOf(table)) return false;
  return layout.RemoveNestedLayoutTable(table) == LayoutEditOutcome::kDone;
}

// Layout mode refuses to cut or copy a whole layout table and takes the
// content of a selected layout cell; true when it dealt with the command.
bool CutCopyLayoutGuard(CorvelView& view, bool cut, int mode) {
  // False hands the command back to the caller for the ordinary cut or copy. True means it ended
  // here, either with a beep or because the cell's content was already taken, so doing it again
  // would cut or copy twice.
  const RunRange& selection = *view.GetSelectionRange();
  if (!view.InLayoutMode() || !selection.IsNonEmpty()) return false;
  if (!selection.QuerySelectedObject(0)) {
    if (!TouchesTable(selection)) return false;
    ::MessageBeep(MB_OK);
    return true;
  }
  SelectionState* data = selection.GetObjectSelectionData(0);
  RunRange range;
  // The object's state supplies the range to take, which need not be the view's own selection;
  // without one the ordinary path is used.
  if (!data || !data->GetRange(&range)) return false;
  if (TouchesTable(range)) {
    ::MessageBeep(MB_OK);
    return true;
  }
  // An end on a cell's run is moved inside the cell, so that the clipboard gets the content and a
  // cut leaves the cell standing.
  if (IsCellRun(range.start.run)) range.start.offset = kOffsetInsideStart;
  if (IsCellRun(range.end.run)) range.end.offset = kOffsetInsideEnd;
  CorvelDoc* doc = ViewDocument(view);
  if (!doc) return true;
  SelectionClipboard clipboard(*doc);
  if (cut) {
    clipboard.Cut(range, ViewSelectionFlag(view));
  } else {
    clipboard.Copy(range, ViewSelectionFlag(view), mode);
  }
  return true;
}

// True when layout mode refuses the paste (the user is told why).
bool PasteLayoutGuard(CorvelView& view) {
  // A selected object is refused whatever it is, while any other selection is refused only when
  // one of its ends is on a TABLE run. Each case has its own message.
  if (!view.InLayoutMode()) return false;
  const RunRange& selection = *view.GetSelectionRange();
  if (selection.QuerySelectedObject(0)) {
    NumberedMessage(kPasteOverObjectText, MB_OK | MB_ICONINFORMATION);
    return true;
  }
  if (!TouchesTable(selection)) return false;
  NumberedMessage(kPasteAtTableEdgeText, MB_OK | MB_ICONINFORMATION);
  return true;
}

void CopyWithMode(CorvelView& view, int mode) {
  CorvelDoc* doc = ViewDocument(view);
  // The guard is given the mode because it may do the copying itself; its true result therefore
  // ends this function as well.
  if (!doc || CutCopyLayoutGuard(view, false, mode)) return;
  SelectionClipboard(*doc).Copy(*view.GetSelectionRange(), ViewSelectionFlag(view), mode);
}

void RetranslateIfDue(CorvelDoc& doc) {
  if (doc.GetAttachedTable()) doc.RunTranslators(TRUE, FALSE, false);
}

// A failure of the document layer leaves the view as the paste left it.
// A paste over a selection deletes what it selects.
bool ReplacesProtectedCode(CorvelView& view) {
  // An empty selection deletes nothing, so a paste at a plain insertion point passes without
  // asking the role rules.
  const RunRange& selection = *view.GetSelectionRange();
  return selection.IsNonEmpty() && RoleRefusesDeletion(view, selection, true);
}

// Without a data object, Paste gets true for its fifth argument and a null pointer for the data.
// The role check comes before the layout guard, so a paste refused by role shows no layout
// message.
void PasteWithMode(CorvelView& view, int mode, const DataObject* data, bool fromScript) {
  CorvelDoc* doc = ViewDocument(view);
  if (!doc || ReplacesProtectedCode(view)) return;
  try {
    if (ViewSelectionValid(view) && !PasteLayoutGuard(view)) {
      SelectionClipboard(*doc).Paste(*view.GetSelectionRange(), ViewSelectionFlag(view), mode, data == nullptr, data,
                                     nullptr, fromScript);
    }
    // Runs also when the selection was invalid or layout mode refused the paste, but is skipped
    // when Paste throws.
    RetranslateIfDue(*doc);
  } catch (CException* e) {
    // Framework exceptions are thrown by pointer, and the handler that ends one has to release it
    // through Delete.
    e->Delete();
  } catch (const std::exception&) {
  }
}

void PasteClipboardText(CorvelView& view, int pasteKind) {
  CorvelDoc* doc = ViewDocument(view);
  if (!doc || !ViewSelectionValid(view) || ReplacesProtectedCode(view)) return;
  SelectionClipboard(*doc).PasteText(*view.GetSelectionRange(), pasteKind, true, nullptr);
}

bool ClipboardHoldsMarkup() {
  const ClipboardFormats& formats = GetClipboardFormats();
  return IsClipboardFormatAvailable(formats.markupPage) || IsClipboardFormatAvailable(formats.markupUnicode) ||
         IsClipboardFormatAvailable(formats.html);
}

bool ClipboardHoldsText() { return IsClipboardFormatAvailable(CF_TEXT) || IsClipboardFormatAvailable(CF_UNICODETEXT); }

void RunCopy(CorvelView& view, UINT) {
  CopyWithMode(view, kCopyMarkup);
  RecordViewStep(view, kCopyStepOpcode);
}

void RunCut(CorvelView& view, UINT) {
  CorvelDoc* doc = ViewDocument(view);
  // The order matters: the guard can cut a layout cell's content by itself, so the role rules must
  // have agreed before it is called.
  if (!doc || RoleRefusesDeletion(view, *view.GetSelectionRange(), true) || CutCopyLayoutGuard(view, true, kCopyMarkup))
    return;
  SelectionClipboard(*doc).Cut(*view.GetSelectionRange(), ViewSelectionFlag(view));
}

void RunClear(CorvelView& view, UINT) { ClearSelection(view); }

void RunPaste(CorvelView& view, UINT) { PasteWithMode(view, 0, nullptr, false); }

void RunPasteAsText(CorvelView& view, UINT) { PasteClipboardText(view, kPasteAsText); }

void RunUndo(CorvelView& view, UINT id) {
  // Serves two commands and tells them apart by id: the one-step command passes 1, the ordinary
  // undo 0.
  if (CorvelDoc* doc = ViewDocument(view)) doc->Undo(*view.GetSelectionRange(), id == kUndoOneStepCommand ? 1 : 0);
}

void RunRedo(CorvelView& view, UINT id) {
  CorvelDoc* doc = ViewDocument(view);
  if (!doc) return;
  // The one-step command asks for a redo and nothing else. The ordinary one repeats the last step
  // when there is nothing to redo.
  if (id == kRedoOneStepCommand) {
    doc->Redo(*view.GetSelectionRange(), 1);
  } else if (doc->CanRedo(1)) {
    doc->Redo(*view.GetSelectionRange(), 0);
  } else {
    doc->RepeatLastStep();
  }
}

// Inside a table cell: the cell (unless it lies outside the editable region
// around the selection); an object: its table; an editable region: its
// content. True when one of them was selected.
bool SelectEnclosingUnit(CorvelView& view, CorvelDoc& doc) {
  // Taken as a copy, since the calls below change the view's selection while its old value is
  // still being tested.
  const RunRange selection = *view.GetSelectionRange();
  Run* region = NearestEnclosingTag(selection.start, kEditableInstanceTag);
  // The second tag is looked for only when the first is found nowhere above, so an outer element
  // with the first tag wins over a nearer one with the second.
  if (!region) region = NearestEnclosingTag(selection.start, kEditableRegionTag);
  Run* cell = nullptr;
  // A region within the cell fails this test: the cell would reach beyond what may be edited, so
  // the region's content is selected further down instead.
  if (doc.GetDocState().GetTableCell(selection, &cell) == 1 && cell && (!region || EnclosesRun(region, cell))) {
    view.SelectRunRange(WholeRunRange(cell));
    return true;
  }
  // When SelectTable finds nothing to select, the search goes on to the region rather than failing
  // here.
  if (selection.QuerySelectedObject(0) && SelectTable(view)) return true;
  if (!region) return false;
  view.SelectRunRange(RunContentRange(region));
  return true;
}

void SelectLayerOrBody(CorvelView& view, CorvelDoc& doc) {
  CorvelViewLayerManager* layers = view.GetLayerManager();
  int flag = 0;
  // With two or more layers selected none of them is taken, and the choice falls to the table
  // cells or the body.
  Run* layer = layers && view.SelectedLayerCount() <= 1 ? layers->GetPrimarySelection(&flag) : nullptr;
  if (layer) {
    view.SelectRunRange(RunContentRange(layer));
    return;
  }
  // A table whose cells are all selected already has nothing to gain here, so the command moves on
  // to the whole body.
  if (ViewItemTableState* cells = TableSelectionOf(*view.GetSelectionRange()); cells && !AllCellsSelected(*cells)) {
    cells->UpdateAllCells(true, true);
    view.Invalidate(FALSE);
    return;
  }
  Run* body = doc.GetBodyRun();
  // When the body is missing or the view does not accept the range, scrolling and layer selection
  // stay as they are.
  if (!body || !view.SelectRunRange(RunContentRange(body))) return;
  // The page's start comes into view when it was scrolled away.
  view.ScrollSelectionIntoView(false, -1, false);
  view.FollowSelectionWithLayers();
}

void RunSelectAll(CorvelView& view, UINT) {
  CorvelDoc* doc = ViewDocument(view);
  if (!doc) return;
  ViewBlockList* blocks = view.GetBlockList();
  // A page with no blocks yet is measured in full before anything is selected, under the wait
  // cursor because that can take time.
  if (!blocks || blocks->BlockCount() == 0) {
    ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
    SIZE size{0, 0};
    view.MeasureWholePage(&size);
  }
  if (GetEditingCommandServices().hidePopupTips) GetEditingCommandServices().hidePopupTips();
  RunRange current;
  doc->GetSelection(&current);
  // A failed BeginEdit does not stop the selecting; it only means that no step is open, so
  // CommitSelection and EndEdit must then be left out.
  const bool recording = SUCCEEDED(doc->BeginEdit(current, EditDescriptor(kSelectAllStepOpcode)));
  // An invalid view selection has no enclosing unit to look for and goes straight to the layer,
  // cells or body.
  if (!(ViewSelectionValid(view) && SelectEnclosingUnit(view, *doc))) SelectLayerOrBody(view, *doc);
  if (!recording) return;
  doc->CommitSelection(*view.GetSelectionRange());
  doc->EndEdit();
}

void UpdateCutCopy(CorvelView& view, CCmdUI* ui) { ui->Enable(view.GetSelectionRange()->IsNonEmpty()); }

void SetHistoryItemState(CCmdUI* ui, int textId, int shortcutId) {
  CString text(LookupNumberedString(textId));
  // The tab makes a Windows menu set what follows, the prefix and the shortcut, in its own column
  // at the right.
  text += u"\t";
  text += LookupNumberedString(kShortcutPrefixText);
  text += LookupNumberedString(shortcutId);
  ui->SetText(text);
  // During a modal state the item is greyed here and the matter is closed; otherwise only the text
  // is set and the next handler in the route decides whether it is enabled.
  if (IsModalStateActive()) {
    ui->Enable(FALSE);
    return;
  }
  ui->ContinueRouting();
}

void UpdateUndo(CorvelView&, CCmdUI* ui) { SetHistoryItemState(ui, kUndoText, kUndoShortcutText); }
void UpdateRedo(CorvelView&, CCmdUI* ui) { SetHistoryItemState(ui, kRedoText, kRedoShortcutText); }

// Commands with a null last entry get no state handler from this table. The one-step commands
// share their functions with plain undo and redo, which depend on receiving the right id.
const ViewCommand kClipboardCommands[] = {
    {kClearCommand, kClearCommand, &RunClear, nullptr},
    {kCopyCommand, kCopyCommand, &RunCopy, &UpdateCutCopy},
    {kCutCommand, kCutCommand, &RunCut, &UpdateCutCopy},
    {kPasteCommand, kPasteCommand, &RunPaste, nullptr},
    {kPasteAsTextCommand, kPasteAsTextCommand, &RunPasteAsText, nullptr},
    {kUndoCommand, kUndoCommand, &RunUndo, &UpdateUndo},
    {kRedoCommand, kRedoCommand, &RunRedo, &UpdateRedo},
    {kUndoOneStepCommand, kUndoOneStepCommand, &RunUndo, nullptr},
    {kRedoOneStepCommand, kRedoOneStepCommand, &RunRedo, nullptr},
    {kSelectAllCommand, kSelectAllCommand, &RunSelectAll, nullptr},
};

}  // namespace

// The span points into a constant array of static lifetime, so callers may keep it.
std::span<const ViewCommand> ClipboardViewCommands() { return kClipboardCommands; }

void ClipCopyText(CorvelView& view) {
  CopyWithMode(view, kCopyText);
  RecordViewStep(view, kCopyTextStepOpcode);
}

// Records no view step, unlike ClipCopyText above.
void ClipCopyHTML(CorvelView& view) { CopyWithMode(view, kCopyMarkupAsText); }

void ClipPasteHTML(CorvelView& view) {
  // A script's plain text is its markup, not text to escape.
  if (ViewSelectionValid(view) && !ClipboardHoldsMarkup() && ClipboardHoldsText()) {
    // Reached only when the clipboard offers plain text and none of the three markup formats; with
    // both present the ordinary paste below is used.
    PasteClipboardText(view, kPasteTextAsMarkup);
    return;
  }
  // Put back on every path: a fidelity left at "high;" would change every
  // later paste of the user's.
  struct FidelityHold {
    FidelityHold() { SetPasteFidelity(CString(kScriptPasteFidelity)); }
    ~FidelityHold() { SetPasteFidelity(CString()); }
  } hold;
  PasteWithMode(view, 0, nullptr, false);
}

void PasteInHTML(CorvelView& view, const DataObject* data, bool fromScript) {
  PasteWithMode(view, kPasteFromDataObject, data, fromScript);
}

void ClearSelection(CorvelView& view) {
  CorvelDoc* doc = ViewDocument(view);
  // The tests run in this order because ClearLayoutTableSelection edits the document itself: roles
  // must agree first, and its true result means that nothing is left for DeleteSelection.
  if (!doc || RoleRefusesDeletion(view, *view.GetSelectionRange(), true) || ClearLayoutTableSelection(view, *doc))
    return;
  SelectionClipboard(*doc).DeleteSelection(*view.GetSelectionRange(), ViewSelectionFlag(view), false);
}

// Prefers selecting the enclosing table's whole run. Failing that, it marks every cell of a table
// already selected as an object, and gives false when there is neither.
bool SelectTable(CorvelView& view) {
  CorvelDoc* doc = ViewDocument(view);
  if (!doc) return false;
  const RunRange selection = *view.GetSelectionRange();
  Run* table = nullptr;
  if (ViewSelectionValid(view) && doc->GetDocState().GetTable(selection, &table) == 1 && table) {
    view.SelectRunRange(WholeRunRange(table));
    return true;
  }
  ViewItemTableState* cells = TableSelectionOf(selection);
  if (!cells) return false;
  // The cells' marks change together: no layout or redraw in between.
  view.DeferUpdates(true, false);
  cells->UpdateAllCells(true, true);
  // Ends the deferral begun above; a return added between the two calls would leave the view's
  // updates held back. The redraw is asked for only afterwards.
  view.DeferUpdates(false, false);
  view.Invalidate(FALSE);
  return true;
}

void UpdateFramePaste(CorvelFrame* frame, CCmdUI* ui) {
  // Nothing is pasted into a browsed page, nor into the page hidden behind
  // the browser.
  if (frame && (frame->IsHiddenStart() || frame->GetViewMode() != 0)) {
    ui->Enable(FALSE);
    return;
  }
  const EditingCommandServices& services = GetEditingCommandServices();
  // The service may be unset, so it is tested before it is called. When it reports its format, the
  // decision is left to the next handler and the list below is not consulted.
  if (services.clipboardHasScratchFormat && services.clipboardHasScratchFormat()) {
    ui->ContinueRouting();
    return;
  }
  const ClipboardFormats& formats = GetClipboardFormats();
  const UINT offered[] = {formats.markupUnicode, formats.markupPage, CF_UNICODETEXT, formats.html, CF_HDROP, CF_TEXT};
  bool any = false;
  // One available format is enough, and once it is found the remaining ones are no longer asked
  // about.
  for (UINT format : offered) any = any || IsClipboardFormatAvailable(format);
  ui->Enable(any);
}
