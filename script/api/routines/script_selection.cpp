/*
 * Reads, sets and interprets a page's selection for scripts. Reading asks the head view, the
 * editing view, the frameset view and the saved panel range in that order, and the first source
 * that settles the question ends the search. Setting goes through the editing view for ranges in
 * the body and through a recorded edit for whole tables and ranges elsewhere. The table query
 * builds on the reading, and the node lookup climbs from a range's ends to the run that holds
 * both.
 */
#include "script/api/routines/script_selection.h"

#include <optional>

#include "engine/document/core/corvel_doc.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/positions/range_utilities.h"
#include "engine/model/runs/locked_region_set.h"
#include "engine/model/runs/run.h"
#include "engine/model/selection/selection_manager.h"
#include "engine/view/view/corvel_view.h"
#include "script/api/frame/api_neighbours.h"
#include "script/api/routines/page_windows.h"
#include "script/api/routines/run_places.h"
#include "script/nodes/js_view_lookups.h"
#include "script/runtime/js_interp.h"

namespace {

// The opcode of a selection recorded as an edit.
constexpr int kSelectionEditOpcode = 125;

// A null view or one that provides no selection counts as no answer, so lookup results can be
// passed straight in.
bool QueryView(CView* view, RunRange& range) {
  ICorvelSelectionProvider* provider = view ? CorvelView::CastToSelectionProvider(view) : nullptr;
  if (!provider) return false;
  DWORD kind = 0;
  HWND window = nullptr;
  return SUCCEEDED(provider->QuerySelection(&kind, &range, &window));
}

// The search begins with the run itself, so an end set on a table run finds that table.
Run* Ancestor(Run* run, int tag) {
  for (; run; run = run->parent) {
    if (run->IsTagged() && run->tag == tag) return run;
  }
  return nullptr;
}

bool IsNodeKind(const Run* run) {
  return run->kind == RUN_TEXT || run->kind == RUN_DIRECTIVE || run->kind == RUN_EMPTY_TAG ||
         run->kind == RUN_ELEMENT || run->kind == RUN_OBJECT_ELEMENT;
}

Run* FirstOfTextGroup(Run* text) {
  while (Run* before = text->PrevRaw()) {
    if (!before->IsText()) break;
    text = before;
  }
  return text;
}

}  // namespace

void RecordScriptSelection(CorvelDoc& page, const RunRange& editRange, const RunRange& selection) {
  if (page.BeginEdit(editRange, EditDescriptor(kSelectionEditOpcode)) != S_OK) return;
  if (page.BeginRangeEdit(selection) == S_OK) page.CommitRangeEdit(selection, 1, 0);
  page.EndEdit();
}

int GetScriptSelectionRange(CorvelDoc* page, RunRange& range) {
  if (!page) return 0;
  RunRange found;
  // A caret in the head view does not count: the search then goes on to the editing view.
  if (QueryView(GetDocumentHeaderView(page), found) && found.type && !found.IsCollapsed()) {
    range = found;
    return 1;
  }
  if (CView* view = FindFirstDocOfKind(page, false)) {
    // An editing view settles the matter: when it has no selection the answer is 0, and neither
    // the frameset view nor the panel is asked.
    if (!QueryView(view, range)) return 0;
    return range.type ? 1 : 0;
  }
  if (CView* frameset = GetDocumentFramesetView(page)) {
    // The frameset view reads the page as it stands, so an open edit waits.
    EditCheckpoint* suspended = page->GetEditStatus() == 2 ? page->SuspendEdits() : nullptr;
    // The head view's query may have left a caret here.
    found = RunRange();
    const bool read = QueryView(frameset, found) && found.type && found.IsValid();
    // Resumed before the answer is used, so that the edit is open again on both outcomes.
    if (suspended) page->ResumeEdits(suspended);
    if (read) range = found;
    return read ? 1 : 0;
  }
  if (auto saved = GetScriptApiNeighbours().behaviorPanelSelection; saved && saved(found)) {
    range = found;
    return 1;
  }
  return 0;
}

void SetScriptSelection(CorvelDoc* page, RunRange range, bool scroll, bool widen) {
  if (!page) return;
  Run* body = page->GetBodyRun();
  // An end without a run lies under nothing, so such a range is recorded as well.
  if (!body || !RunLiesUnder(range.start.run, body) || !RunLiesUnder(range.end.run, body)) {
    RecordScriptSelection(*page, range, range);
    return;
  }
  {
    std::optional<JSDocChangeScope> change;
    // Exists only when an edit is open, and ends with this block, before the table step below
    // begins its own edit.
    if (page->GetEditStatus() == 2) change.emplace();
    if (LockedRegionQueries* regions = widen ? page->GetLockedRegionSet() : nullptr) {
      regions->ExtendRangeOverLockedObjects(&range);
    }
    auto show = GetScriptApiNeighbours().showViewSelection;
    if (CView* view = FindFirstDocOfKind(page, false); view && show) show(view, range, scroll);
  }
  Run* table = Ancestor(range.start.run, TAG_TABLE);
  // Both ends must have the same nearest table and stand in no cell; two places in cells of one
  // table fail the test.
  if (table && table == Ancestor(range.end.run, TAG_TABLE) && !Ancestor(range.start.run, TAG_TD) &&
      !Ancestor(range.end.run, TAG_TD)) {
    RecordScriptSelection(*page, RunRange(), range);
  }
}

void CompleteViewSelection(CView* view) {
  CorvelView* editing = CorvelView::CastToCorvelView(view);
  if (editing && !editing->GetViewSelection()->IsComplete()) editing->FlushPendingLayout();
}

int GetSelectedTableExtent(CorvelDoc* page, int& first, int& second) {
  CView* view = page ? FindFirstDocOfKind(page, false) : nullptr;
  if (!view) return 0;
  // Pending changes and layout are dealt with first, so that the two selections compared below are
  // current.
  ReportPendingSelectionChanges();
  CompleteViewSelection(view);
  first = second = -1;
  RunRange script, own;
  if (!GetScriptSelectionRange(page, script) || !QueryView(view, own) || !(script == own)) return 0;
  const auto extents = GetScriptApiNeighbours().selectedTableExtents;
  if (!extents || !extents(view, first, second)) {
    // The hook may have written to the outputs before it answered false.
    first = second = -1;
    return 0;
  }
  return 1;
}

Run* GetNodeForRange(CorvelDoc* page, RunRange range, bool lockedObject) {
  if (!page) return nullptr;
  Run* html = page->GetHTMLRun();
  // A translator lock selected whole is its start marker's node.
  const LockedRegionQueries* regions = lockedObject ? page->GetLockedRegionSet() : nullptr;
  // The range is first snapped to the whole lock, then its end is pulled back to just after the
  // start marker, which leaves the marker alone.
  if (regions && regions->FindLockedObjectAtRange(&range, true)) range.end.Set(range.start.run, kOffsetAfter);
  TightenRunRange(range.start, range.end);
  Run* start = range.start.run;
  Run* end = range.end.run;
  if (!start || !end) return html;
  // Neighbouring text runs count as one text: the end steps back through them and, if it meets the
  // start, the answer is a text and not their parent.
  if (start != end && start->IsText() && end->IsText()) {
    while (end != start) {
      Run* before = end->PrevRaw();
      if (!before || !before->IsText()) break;
      end = before;
    }
  }
  // Climbs first to the nearest run that holds the end too, then on to the nearest run of a kind
  // that scripts see as a node.
  Run* node = start;
  while (node && !RunLiesUnder(end, node)) node = node->parent;
  while (node && node != page->GetRootRun() && !IsNodeKind(node)) node = node->parent;
  if (!node || node == page->GetRootRun()) return html;
  return node->IsText() ? FirstOfTextGroup(node) : node;
}
