/*
 * Finds the frame and view in use by starting at the application's main window and going down to
 * its active MDI child, with the frame manager answering instead when that child is the site
 * window.
 */
#include "shell/app/frames/managers/active_frame.h"

#include "engine/view/frame/corvel_frame.h"
#include "engine/view/view/corvel_view.h"
#include "platform/afx/mdi.h"
#include "platform/afx/win_app.h"
#include "shell/app/corvel_app.h"
#include "shell/app/frames/managers/frame_manager.h"

CorvelFrame* GetActiveCorvelFrame() {
  CWinApp* app = AfxGetApp();
  CWnd* main = app != nullptr ? app->m_pMainWnd : nullptr;
  CWnd* active = main;
  // With no child open this sets active to null, so the answer is null rather than the main
  // window.
  if (auto* mdi = dynamic_cast<CMDIFrameWnd*>(main); mdi != nullptr && ::IsWindow(mdi->m_hWnd))
    active = mdi->MDIGetActive();
  const CorvelApp* corvel = GetCorvelApp();
  CorvelFrameManager* manager = corvel != nullptr ? corvel->GetFrameManager() : nullptr;
  if (manager != nullptr && active != nullptr && manager->IsSiteWindow(active)) return manager->GetActiveFrame();
  return dynamic_cast<CorvelFrame*>(active);
}

CorvelView* GetActiveCorvelView() {
  CorvelFrame* frame = GetActiveCorvelFrame();
  return frame != nullptr ? CorvelView::CastToCorvelView(frame->GetActiveView()) : nullptr;
}
