// The parts of the main initialisation that set up shared program state:
// the help file, the control library's colours and swatches, high
// contrast, the panels, the entity encoder and the memory pools' check;
// and their counterparts at exit.
#include "engine/css/tokens/style_token_list.h"
#include "engine/view/commands/command_route.h"
#include "foundation/config/app_folders.h"
#include "foundation/desktop/desktop_services.h"
#include "foundation/desktop/high_contrast.h"
#include "foundation/drawing/app_colors.h"
#include "foundation/encodings/encoding_table.h"
#include "foundation/markup_lexing/entity_encoder.h"
#include "foundation/memory/named_heap.h"
#include "platform/afx/frame_wnd.h"
#include "shell/app/corvel_app.h"
#include "shell/controls/bitmaps/shared_bitmaps.h"
#include "shell/controls/buttons/color_button.h"
#include "shell/controls/panels/floater_container.h"
#include "shell/controls/panels/manager/floater_manager.h"
#include "shell/controls/shared/scratch_document.h"

namespace {

constexpr UINT kHelpFileText = 2076;

int LowMemoryGrowthHook(NamedHeap*, DWORD) { return LowMemoryPoolCallback(); }

// Commands and states go to the panel container whose window is active
// before they reach the document frames.
CCmdTarget* ActiveFloaterContainer() {
  CFloaterManager* panels = GetFloaterManager();
  if (!panels) return nullptr;
  for (CFloaterContainer* container : panels->Containers()) {
    if (container->IsFrameActive() && ::IsWindow(container->m_hWnd)) return container;
  }
  return nullptr;
}

bool ProgramAccessibilityMode() {
  const CorvelApp* app = GetCorvelApp();
  return app && app->accessibilityMode;
}

}  // namespace

void CorvelApp::SetHelpFilePath(const CString& programFolder) {
  CString format;
  if (!format.LoadString(kHelpFileText)) return;
  m_pszHelpFilePath.FormatMessage(format.GetString(), programFolder.GetString());
}

// The program's own grey scheme only where the system still shows the
// classic grey button face.
void CorvelApp::InitControlLibrary() {
  SetAppColorMode(SystemColorMode());
  CColorButton::SetPaletteFilePath(GetAppConfigurationFolder() + u"ColorPicker.ACO");
}

// High contrast on, or else colours that are one of its schemes; the
// desktop layer reads the application's answer from then on.
void CorvelApp::InitAccessibilityMode() {
  bool on = false;
  accessibilityMode = (ServiceQueryHighContrast(on) && on) || IsHighContrastColorScheme();
  GetDesktopServices().appHighContrast = &ProgramAccessibilityMode;
}

void CorvelApp::StartPanelManager() {
  panelManager_ = std::make_unique<CFloaterManager>(static_cast<CFrameWnd*>(m_pMainWnd));
  panelManager_->Start();
  GetEditorRouteServices().activePanelContainer = &ActiveFloaterContainer;
}

void CorvelApp::InitEntityEncoder() {
  entityEncoder_ = std::make_unique<EntityEncoder>(nullptr, -1);
  entityEncoder_->SetCodePage(DefaultCodePageForCharset());
}

void CorvelApp::InitSharedResources() {
  SetNamedHeapGrowthHook(&LowMemoryGrowthHook);
  Startup().CreateCodeBehindManager();
  LoadSharedBitmaps();
}

void CorvelApp::FreeSubsystemsAtExit() {
  Startup().CloseUpdatePagesDialog();
  Startup().DestroySiteWindowFrames();
  Startup().FreeActiveContentConverters();
  StyleTokenizerBuffers::Free();
  if (GetEditorRouteServices().activePanelContainer == &ActiveFloaterContainer)
    GetEditorRouteServices().activePanelContainer = nullptr;
  // Its destructor saves the panels' arrangement for the next run.
  panelManager_.reset();
  Startup().DestroyBehaviorsPanel();
  if (!launchAndAdminister) DestroyScratchDocument();
}

void CorvelApp::ReleaseSharedStateAtExit() {
  Startup().ClearImageEditorResponseFiles();
  entityEncoder_.reset();
  if (GetDesktopServices().appHighContrast == &ProgramAccessibilityMode) GetDesktopServices().appHighContrast = nullptr;
}
