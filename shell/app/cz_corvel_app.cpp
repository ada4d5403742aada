#include "shell/app/cz_corvel_app.h"

#include "engine/document/core/cz_corvel_doc.h"
#include "engine/view/view/corvel_view.h"
#include "platform/afx/doc_template.h"
#include "shell/app/frames/document/cz_corvel_frame.h"
#include "shell/app/frames/main/mdi_main_frame.h"
#include "shell/app/startup/launch_command.h"

IMPLEMENT_DYNAMIC(CZCorvelApp, CorvelApp)

CZCorvelApp::CZCorvelApp() : CorvelApp(u"Quillory") {}

BOOL CZCorvelApp::InitMain() {
  AddDocTemplate(
      new CMultiDocTemplate(0, RUNTIME_CLASS(CZCorvelDoc), RUNTIME_CLASS(CZCorvelFrame), RUNTIME_CLASS(CZCorvelView)));
  singleWindowMode = TRUE;
  auto* mainFrame = new CZMDIMainFrame;
  // A frame whose creation failed has deleted itself.
  if (!mainFrame->LoadFrame(0, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE)) return FALSE;
  m_pMainWnd = mainFrame;
  mainFrame->ShowMainWindow(m_nCmdShow);
  // Its closing forgets it (CorvelApp::OnSplashClosed).
  if (splash) splash->RequestClose();
  for (const CString& argument : CommandLineArguments(m_lpCmdLine)) {
    if (IsDocumentArgument(argument)) OpenDocumentFile(argument);
  }
  return TRUE;
}
