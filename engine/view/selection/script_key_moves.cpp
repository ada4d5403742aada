/*
 * Passes the caret moves of a script on to the selection controller of the page's view. Each
 * function first resolves the view through ScriptMovedSelection and does nothing when that gives
 * null; otherwise it calls the controller's matching key method with the same extend and control
 * flags.
 */
#include "engine/view/selection/script_key_moves.h"

#include "engine/view/selection/view_selection_controller.h"
#include "engine/view/view/corvel_view.h"

namespace {

constexpr UINT kScriptPageUpKey = 0x21;

// Gives back two results: the cast view through editing and its selection as the return value.
// Both are null when the view is not an editing view.
ViewSelectionController* ScriptMovedSelection(CView* view, CorvelView** editing) {
  *editing = CorvelView::CastToCorvelView(view);
  return *editing ? (*editing)->GetViewSelection() : nullptr;
}

}  // namespace

void ScriptArrowKey(CView* view, UINT key, UINT repeat, bool extend, bool control) {
  CorvelView* editing = nullptr;
  if (ViewSelectionController* selection = ScriptMovedSelection(view, &editing))
    selection->ArrowKey(editing, static_cast<int>(key), static_cast<int>(repeat), extend, control, true);
}

void ScriptPageKey(CView* view, UINT key, UINT repeat, bool extend, bool control) {
  CorvelView* editing = nullptr;
  ViewSelectionController* selection = ScriptMovedSelection(view, &editing);
  if (!selection) return;
  // Only 0x21 pages up; every other key code pages down, so callers must pass one of the two page
  // keys.
  if (key == kScriptPageUpKey)
    selection->PageUp(editing, static_cast<int>(key), static_cast<int>(repeat), extend, control);
  else
    selection->PageDown(editing, static_cast<int>(key), static_cast<int>(repeat), extend, control);
}

void ScriptHomeKey(CView* view, bool extend, bool control) {
  CorvelView* editing = nullptr;
  // No key code comes with this call, so 0 stands in for it, with a repeat count of 1;
  // ScriptEndKey does the same.
  if (ViewSelectionController* selection = ScriptMovedSelection(view, &editing))
    selection->HomeKey(editing, 0, 1, extend, control);
}

void ScriptEndKey(CView* view, bool extend, bool control) {
  CorvelView* editing = nullptr;
  if (ViewSelectionController* selection = ScriptMovedSelection(view, &editing))
    selection->EndKey(editing, 0, 1, extend, control);
}
