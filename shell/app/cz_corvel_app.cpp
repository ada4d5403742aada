#include "shell/app/cz_corvel_app.h"

#include "shell/app/frames/main/mdi_main_frame.h"
#include "shell/app/frames/managers/corvel_doc_manager.h"
#include "shell/app/frames/managers/corvel_doc_template.h"
#include "shell/app/frames/managers/frame_manager.h"
#include "shell/app/frames/managers/program_frame_manager_neighbours.h"
#include "shell/app/startup/launch_command.h"

IMPLEMENT_DYNAMIC(CZCorvelApp, CorvelApp)

namespace {

// As long as the program: the frame manager may outlive the application's
// own members.
ProgramFrameManagerNeighbours& ProgramNeighboursOfFrames() {
  static ProgramFrameManagerNeighbours neighbours;
  return neighbours;
}

}  // namespace

CZCorvelApp::CZCorvelApp() : CorvelApp(u"Quillory") {}

CZCorvelApp::~CZCorvelApp() = default;

BOOL CZCorvelApp::InitMain() {
  docManager_ = std::make_unique<CZCorvelDocManager>();
  RegisterDocTemplates();
  auto* pageTemplate =
      GetDocTemplates().empty() ? nullptr : dynamic_cast<CorvelDocTemplate*>(GetDocTemplates().front());
  if (pageTemplate == nullptr) return FALSE;
  singleWindowMode = TRUE;
  auto* mainFrame = new CZMDIMainFrame;
  // A frame whose creation failed has deleted itself.
  if (!mainFrame->LoadFrame(0, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE)) return FALSE;
  m_pMainWnd = mainFrame;
  SetFrameManager(std::make_unique<CZCorvelFrameManager>(pageTemplate, mainFrame, &ProgramNeighboursOfFrames()));
  mainFrame->ShowMainWindow(m_nCmdShow);
  // Its closing forgets it (CorvelApp::OnSplashClosed).
  if (splash) splash->RequestClose();
  for (const CString& argument : CommandLineArguments(m_lpCmdLine)) {
    if (IsDocumentArgument(argument)) OpenDocumentFile(argument);
  }
  return TRUE;
}
