/*
 * Reads the selection range from an editing view's controller, or through the selection provider
 * for other views.
 */
#include "script/api/routines/view_selection_range.h"

#include "engine/view/view/corvel_view.h"

bool GetViewSelectionRange(CView* view, RunRange& range, bool& complete) {
  if (CorvelView* editing = CorvelView::CastToCorvelView(view)) {
    ViewSelectionController* selection = editing->GetViewSelection();
    if (!selection) return false;
    range = selection->range;
    complete = selection->IsComplete();
    // A range can be present while complete is false, so callers need both answers.
    return range.type != 0;
  }
  // A view of another class answers through its selection-provider side.
  ICorvelSelectionProvider* provider = CorvelView::CastToSelectionProvider(view);
  DWORD kind = 0;
  HWND window = nullptr;
  // On this failure complete is left as the caller set it.
  if (!provider || FAILED(provider->QuerySelection(&kind, &range, &window))) return false;
  complete = range.type != 0;
  return complete;
}
