/*
 * Gives the toolbars and the snippet insertion their access to page frames, theme colours and the
 * main window through three service tables. The helpers start from a toolbar, a document or the
 * active view and find the window to focus or the selection to edit. When a link in that chain is
 * missing they do nothing, or return zero or false.
 */
#include "shell/program/wiring/toolbar_wiring.h"

#include "engine/document/core/cz_corvel_doc.h"
#include "engine/view/frame/corvel_frame.h"
#include "engine/view/view/corvel_view.h"
#include "platform/afx/win_app.h"
#include "script/menus/snippets/snippet_insertion.h"
#include "script/menus/toolbars/toolbar_host_services.h"
#include "script/menus/toolbars/toolbar_window_services.h"
#include "script/nodes/js_view_lookups.h"
#include "shell/app/frames/document/page_frame_facts.h"
#include "shell/app/frames/managers/active_frame.h"
#include "shell/controls/services/theme_drawing.h"

namespace {

// A toolbar of a page frame serves that frame's page; one of the main
// window serves the active page frame's.
void FocusDocumentOf(CWnd* toolbar) {
  auto* frame = dynamic_cast<CorvelFrame*>(toolbar ? toolbar->GetParentFrame() : nullptr);
  // Reached for a null toolbar too, since the cast above then yields null.
  if (!frame) frame = GetActiveCorvelFrame();
  CorvelDoc* page = frame ? frame->DocumentViewDocument() : nullptr;
  CView* view = page ? FindFirstDocOfKind(page, false) : nullptr;
  // The view object can exist without a live window, so the handle is checked before the focus is
  // set.
  if (view && ::IsWindow(view->m_hWnd)) view->SetFocus();
}

int MainWindowClientHeight() {
  CWnd* main = AfxGetMainWnd();
  // Zero stands for no usable main window; callers must not take it for a real height.
  if (!main || !::IsWindow(main->m_hWnd)) return 0;
  RECT client;
  main->GetClientRect(&client);
  return client.bottom - client.top;
}

bool ActiveEditTarget(CorvelDoc** document, RunRange* range) {
  CorvelView* view = GetActiveCorvelView();
  CorvelDoc* page = view ? view->GetCorvelDocument() : nullptr;
  // On false neither output is written, so the caller may read document and range only after true.
  if (!page) return false;
  *document = page;
  page->GetSelection(range);
  return true;
}

void FocusDocumentView(CorvelDoc* document) {
  CView* view = document ? FindFirstDocOfKind(document, false) : nullptr;
  CFrameWnd* frame = view ? view->GetParentFrame() : nullptr;
  if (!frame) return;
  // The view is made the frame's active one before it takes the focus, so commands routed through
  // the frame reach the same view. An already active view is not activated again.
  if (frame->GetActiveView() != view) frame->SetActiveView(view);
  view->SetFocus();
}

}  // namespace

void WireToolbarsAndSnippets() {
  ToolbarHostServices& host = GetToolbarHostServices();
  host.frameBrowser = ExistingFrameBrowser;
  host.toolbarColors = [](COLORREF* light, COLORREF* base) {
    *light = ThemeGetColors()[kThemeLightFace];
    *base = ThemeGetColors()[kThemeFace];
  };

  ToolbarWindowServices& windows = GetToolbarWindowServices();
  windows.focusDocument = FocusDocumentOf;
  windows.mainWindowClientHeight = MainWindowClientHeight;

  SnippetInsertionServices& snippets = GetSnippetInsertionServices();
  snippets.activeEditTarget = ActiveEditTarget;
  snippets.focusDocumentView = FocusDocumentView;
}

void UnwireToolbarsAndSnippets() {
  // The whole table returns to its defaults, including slots that the wiring above does not set.
  GetSnippetInsertionServices() = SnippetInsertionServices();
  ToolbarWindowServices& windows = GetToolbarWindowServices();
  windows.focusDocument = nullptr;
  windows.mainWindowClientHeight = nullptr;
  ToolbarHostServices& host = GetToolbarHostServices();
  host.frameBrowser = nullptr;
  host.toolbarColors = nullptr;
}
