/*
 * Goes from a script object to its page, then to the view and frame that show it, and brings
 * selection listeners and views up to date after changes. The frame lookup falls back to a
 * frameset view, but the editing view lookup does not, so a page shown only as a frameset can have
 * a frame and no editing view. A lookup that finds nothing at some step answers null.
 */
#include "script/api/routines/page_windows.h"

#include "engine/model/selection/corvel_selection_manager.h"
#include "engine/view/frame/corvel_frame.h"
#include "engine/view/services/view_services.h"
#include "engine/view/view/corvel_view.h"
#include "script/nodes/js_node_objects.h"
#include "script/nodes/js_view_lookups.h"
#include "shell/app/frames/download/download_size.h"

CFrameWnd* GetDocumentParentFrame(JSObject* object) {
  CorvelDoc* page = object ? GetJSObjectDocument(object) : nullptr;
  if (!page) return nullptr;
  CView* view = FindFirstDocOfKind(page, false);
  if (!view) view = GetDocumentFramesetView(page);
  return view ? view->GetParentFrame() : nullptr;
}

CorvelFrame* GetDocumentCorvelFrame(JSObject* object) {
  // Also null when the page's parent frame is some other kind of frame window.
  return dynamic_cast<CorvelFrame*>(GetDocumentParentFrame(object));
}

CorvelView* GetDocumentCorvelView(JSObject* object) {
  CorvelDoc* page = object ? GetJSObjectDocument(object) : nullptr;
  CView* view = page ? FindFirstDocOfKind(page, false) : nullptr;
  return view ? CorvelView::CastToCorvelView(view) : nullptr;
}

void ReportPendingSelectionChanges() {
  if (CorvelSelectionManager* manager = ViewSelectionManager()) manager->Update();
}

void ShowPageInNewEncoding(CorvelDoc* page) {
  if (const auto views = GetScriptViewServices().documentViews) {
    for (CView* view : views(page)) {
      // The view's styles hold the fonts of the encoding it was laid out in.
      if (CorvelView* editing = CorvelView::CastToCorvelView(view)) {
        editing->ForceRebuild();
      } else {
        view->Invalidate();
      }
    }
  }
  // Runs even when no view lookup is installed or the page has no views.
  UpdateDownloadSize();
}
