/*
 * Corrects a selection's range after a move and maps it into the view again if needed. Ends are
 * first taken out of nested trees, the place after BODY and active content, directly in the
 * selection; list stepping, toggle groups and locked regions then work on a copy. The result code
 * comes from the list and locked-region steps alone, while a change by any of the first three also
 * causes the mapping.
 */
#include "engine/view/selection/selection_validation.h"

#include "engine/document/core/corvel_doc.h"
#include "engine/model/documents/toggle_visibility_group.h"
#include "engine/model/runs/locked_region_set.h"
#include "engine/model/runs/run.h"
#include "engine/view/selection/locked_table_scanner.h"
#include "engine/view/selection/selection_caret_places.h"
#include "engine/view/selection/view_selection_controller.h"
#include "engine/view/selection/view_selection_gesture_steps.h"
#include "engine/view/selection/view_selection_gestures.h"
#include "engine/view/view/corvel_view.h"

namespace {

// Toggle-group widening and the locked-region move can undo each other;
// after this many more moves the locked objects are taken in whole.
constexpr int kLockedMoveRetries = 10;

bool WidenOverToggleGroups(CorvelDoc* doc, RunRange* range) {
  const RunRange before = *range;
  WidenRangeToToggleGroups(doc->ToggleGroups(), range);
  return !(*range == before);
}

int MoveOutOfLockedRegions(CorvelDoc* doc, LockedRegionQueries* regions, const ViewCaretPlaces& view, RunRange* range,
                           int code) {
  int moved = regions->MoveRangeOutOfLockedRegions(range, code, &view);
  // Only a move that answered 1 is widened and tried again; 0 or 2 ends the loop at once. Giving
  // up leaves moved at 1, so the caller still maps the range.
  for (int retry = 0; moved == 1 && WidenOverToggleGroups(doc, range); ++retry) {
    if (retry == kLockedMoveRetries) {
      regions->ExtendRangeOverLockedObjects(range);
      break;
    }
    moved = regions->MoveRangeOutOfLockedRegions(range, code, &view);
  }
  return moved;
}

// The view maps only its own selection: another one (the drop selection, a
// scratch copy) borrows the view's for the call.
void ReselectThroughView(ViewSelectionController& selection, CorvelView* view, const RunRange& range) {
  const int unit = selection.unit;
  ViewSelectionController* own = view->GetViewSelection();
  if (own == &selection) {
    view->SelectRangeInNestedWalkMode(false, 0, range, false, true);
    selection.unit = unit;
    return;
  }
  // The view's own selection must be put back after the mapping, so a return added between these
  // steps would leave the view holding the borrowed one.
  ViewSelectionController setAside;
  setAside.CopyFrom(*own);
  own->CopyFrom(selection);
  own->shown = 0;
  view->SelectRangeInNestedWalkMode(false, 0, range, false, true);
  // Read before the copy back, which would otherwise bring in the zero set on the view's
  // selection.
  const int shown = selection.shown;
  selection.CopyFrom(*own);
  selection.shown = shown;
  selection.unit = unit;
  own->CopyFrom(setAside);
}

}  // namespace

ViewSelectionServices& GetViewSelectionServices() {
  static ViewSelectionServices services;
  return services;
}

bool KeepInsideBody(CorvelDoc* doc, RunRange* range) {
  Run* body = doc ? doc->GetBodyRun() : nullptr;
  bool moved = false;
  for (RunPos* pos : {&range->start, &range->end}) {
    if (body && pos->run == body && pos->offset == kOffsetAfter) {
      pos->offset = kOffsetInsideEnd;
      moved = true;
    }
  }
  return moved;
}

bool CollapseOutOfNestedTree(RunRange* range, int code) {
  // A range that needed no change is never collapsed, whatever the code. One inside an image's
  // nested tree becomes before to after the image; code 3 then leaves a caret after it, code 4 one
  // before it.
  if (!range->PrepareForEdit()) return false;
  if (code == 3) range->start = range->end;
  if (code == 4) range->end = range->start;
  return true;
}

int ValidateViewSelection(ViewSelectionController& selection, CorvelView* view, int code, bool redraw) {
  CorvelDoc* doc = view->GetCorvelDocument();
  if (!doc || !selection.range.type) return 0;
  // CollapseOutOfNestedTree turns the nested-walk mode off, so the scope restores the caller's
  // mode on return.
  const NestedWalkModeScope restoreWalkMode(NestedWalkMode);
  const ViewSelectionServices& services = GetViewSelectionServices();
  const bool leftNestedTree = CollapseOutOfNestedTree(&selection.range, code);
  const bool leftBodyEnd = KeepInsideBody(doc, &selection.range);
  const bool leftActiveContent =
      services.adjustRangeAtActiveContent && services.adjustRangeAtActiveContent(view, &selection.range, code);
  // The locked regions can still ask for the remembered range through SelectionCaretPlaces, so
  // their moves must not write to selection.range.
  RunRange working = selection.range;
  const int shown = selection.shown;
  if (!redraw) selection.shown = 0;
  int result = 0;
  // An end at a list's start steps into its first item's content.
  if (services.isAtListStart) {
    const bool startStepped = services.isAtListStart(&working.start);
    const bool endStepped = services.isAtListStart(&working.end);
    if (startStepped || endStepped) result = 1;
  }
  WidenRangeToToggleGroups(doc->ToggleGroups(), &working);
  if (LockedRegionQueries* regions = doc->GetLockedRegionSet()) {
    const SelectionCaretPlaces places(selection);
    // A 0 from the regions keeps the 1 of a list step, while a 2 replaces it and skips the table
    // scan.
    if (const int moved = MoveOutOfLockedRegions(doc, regions, places, &working, code)) result = moved;
    if (result == 1) LockedTableScanner(regions, &working).Scan();
  }
  if (result || leftNestedTree || leftBodyEnd || leftActiveContent) ReselectThroughView(selection, view, working);
  if (!redraw) selection.shown = shown;
  if (result == 2 && &selection == view->GetViewSelection() && ViewSelectionGestures::Pressing())
    gesture_steps::SetClickRefused(true);
  return result;
}
