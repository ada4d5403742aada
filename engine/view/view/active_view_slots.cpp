/*
 * Fills the service slots through which lower libraries reach the editing view in use. No view is
 * stored: an installed function either searches the live views at each call or works on the view
 * it is given. The selection query uses the same search, limited to one document.
 */
#include "engine/view/view/active_view_slots.h"

#include "engine/document/commands/doc_command_services.h"
#include "engine/view/view/corvel_view.h"
#include "foundation/neighbours/neighbour_services.h"

CorvelView* FindActiveView(CorvelDoc* document) {
  CorvelView* framed = nullptr;
  for (CorvelView* view = CorvelView::FirstLiveView(); view; view = view->NextLiveView()) {
    if (!view->m_hWnd || (document && view->GetCorvelDocument() != document)) continue;
    if (view->HasFocus()) return view;
    CFrameWnd* frame = view->GetParentFrame();
    // Only the first match is kept, and the loop goes on because a later view may hold the focus.
    if (!framed && frame && frame->GetActiveView() == view) framed = view;
  }
  return framed;
}

void InstallActiveViewSlots() {
  FoundationNeighbourServices& foundation = GetFoundationNeighbourServices();
  foundation.getActiveCorvelView = [] { return FindActiveView(); };
  foundation.viewDocument = [](CorvelView* view) { return view ? view->GetCorvelDocument() : nullptr; };
  foundation.viewFrameWindow = [](CorvelView* view) -> HWND {
    CFrameWnd* frame = view ? view->GetParentFrame() : nullptr;
    return frame ? frame->m_hWnd : nullptr;
  };
  GetDocumentCommandServices().queryActiveViewSelection = [](CorvelDoc* document, RunRange* range) {
    CorvelView* view = FindActiveView(document);
    // A selection of type 0 counts as none, and the caller's range stays untouched.
    if (!view || !view->GetSelectionRange()->type) return false;
    *range = *view->GetSelectionRange();
    return true;
  };
}
