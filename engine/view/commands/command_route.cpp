/*
 * Passes a command or state query from target to target until one returns TRUE. The main frame's
 * route hands over to the document frame, whose own route goes on to the view, the main frame's
 * table and the application. Layer commands are mapped separately, by a pure function.
 */
#include "engine/view/commands/command_route.h"

#include "engine/view/frame/corvel_frame.h"
#include "platform/afx/frame_wnd.h"
#include "platform/afx/view.h"
#include "platform/afx/win_app.h"

UINT MapLayerCommand(UINT id, int selectedLayers) {
  if (selectedLayers <= 1) return id;
  // With two layers selected, 30172 becomes 32152; with none or one it stays 30172.
  if (id == kDecreaseColumnSpanCommand) return kSameWidthCommand;
  if (id == kIncreaseColumnSpanCommand) return kSameHeightCommand;
  return id;
}

EditorRouteServices& GetEditorRouteServices() {
  static EditorRouteServices services;
  return services;
}

BOOL RouteMainFrameCommand(CFrameWnd* mainFrame, CFrameWnd* activeFrame, UINT id, int code, void* extra,
                           AFX_CMDHANDLERINFO* info) {
  if (GetEditorRouteServices().activePanelContainer) {
    if (CCmdTarget* container = GetEditorRouteServices().activePanelContainer()) {
      if (container->OnCmdMsg(id, code, extra, info)) return TRUE;
    }
  }
  // A main frame that is its own active frame is skipped, since its OnCmdMsg could lead straight
  // back here.
  if (activeFrame && activeFrame != mainFrame) {
    if (activeFrame->OnCmdMsg(id, code, extra, info)) return TRUE;
    // A document frame has asked the main frame's table and the application.
    if (dynamic_cast<CorvelFrame*>(activeFrame)) return FALSE;
  }
  // The qualified call searches the message map only; a virtual call would re-enter the frame's
  // override and route again.
  if (mainFrame && mainFrame->CCmdTarget::OnCmdMsg(id, code, extra, info)) return TRUE;
  CWinApp* app = AfxGetApp();
  return app && app->OnCmdMsg(id, code, extra, info);
}

BOOL RouteDocumentFrameCommand(CorvelFrame* frame, UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) {
  CView* view = frame->GetActiveView();
  if (view && frame->ViewTakesInput(view)) {
    if (view->OnCmdMsg(id, code, extra, info)) return TRUE;
  }
  if (frame->CCmdTarget::OnCmdMsg(id, code, extra, info)) return TRUE;
  CWinApp* app = AfxGetApp();
  auto* mainFrame = app ? dynamic_cast<CFrameWnd*>(app->m_pMainWnd) : nullptr;
  if (mainFrame && mainFrame != frame && mainFrame->CCmdTarget::OnCmdMsg(id, code, extra, info)) return TRUE;
  return app && app->OnCmdMsg(id, code, extra, info);
}
