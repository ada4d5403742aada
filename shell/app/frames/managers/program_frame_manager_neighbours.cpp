/*
 * Passes the frame manager's questions and orders on to the running program. Each method looks up
 * its target when called, whether the application, the start page, a hook or the main window, and
 * does nothing or answers false when that target is absent. No state is kept here, so the answers
 * follow the program as it starts and ends.
 */
#include "shell/app/frames/managers/program_frame_manager_neighbours.h"

#include "engine/model/documents/document_types.h"
#include "engine/view/frame/corvel_frame.h"
#include "foundation/desktop/modal_state.h"
#include "platform/afx/mdi.h"
#include "platform/afx/win_app.h"
#include "shell/app/corvel_app.h"
#include "shell/app/frames/document/cz_corvel_frame.h"
#include "shell/app/frames/document/frame_managers.h"
#include "shell/app/frames/document/frame_placement.h"
#include "shell/app/frames/main/mdi_main_frame.h"
#include "shell/app/frames/managers/frame_manager.h"
#include "shell/app/frames/placement_text.h"
#include "shell/app/startpage/start_page_ops.h"
#include "shell/dialogs/optional/optional_dialog.h"

bool ProgramFrameManagerNeighbours::ModalStateActive() {
  const CorvelApp* app = GetCorvelApp();
  return app != nullptr && app->initialised && IsModalStateActive();
}

CString ProgramFrameManagerNeighbours::DefaultDocumentTypeName() {
  const CString name = GetDefaultDocumentTypeName();
  // A program without a default type falls back to the base class's name, so the answer is empty
  // only if that one is.
  return name.IsEmpty() ? FrameManagerNeighbours::DefaultDocumentTypeName() : name;
}

void ProgramFrameManagerNeighbours::ShowStartPage() {
  if (StartPageOps* start = GetStartPageOps()) start->ShowStartPage();
}

// Nothing to hide before the start page was ever made.
void ProgramFrameManagerNeighbours::HideStartPage() {
  if (StartPageOps* start = FindStartPageOps()) start->HideStartPage();
}

void ProgramFrameManagerNeighbours::CheckActiveContent(CorvelFrame* frame) {
  // An unset hook is empty and the check is skipped.
  if (const auto fixUp = GetFrameManagerHooks().fixUpActiveContent) fixUp(frame);
}

int ProgramFrameManagerNeighbours::AskCloseLastPage(CorvelFrame* frame) {
  CString title;
  CString text;
  title.LoadString(kLastPageQuestionTitle);
  text.LoadString(kLastPageQuestionText);
  // The closing frame is the dialog's parent. The button's number goes back unchanged, 1 to close
  // and 2 for a new page.
  CorvelOptionalDialog question(title, text, kLastPageCloseText, kLastPageNewPageText, kLastPageQuestionDialog, frame);
  return static_cast<int>(question.DoModal());
}

void ProgramFrameManagerNeighbours::RunFileNew(CorvelFrame* frame) {
  if (auto* page = dynamic_cast<CZCorvelFrame*>(frame)) page->ActivateDocumentView(true);
  if (CorvelApp* app = GetCorvelApp()) app->OnFileNew();
}

// The leading :: is needed: an unqualified name would find this member instead of the free
// function.
void ProgramFrameManagerNeighbours::SaveWindowPlacement(CorvelFrame* frame) {
  ::SaveWindowPlacement(frame, kFramePlacementGroup, kFramePlacementValue);
}

void ProgramFrameManagerNeighbours::TellMainFrameFirstFrameClosing(CorvelFrame* frame) {
  CWnd* main = frame->GetMDIFrame();
  // A frame outside an MDI window has no MDI parent, so the application's main window is tried.
  if (main == nullptr) main = AfxGetMainWnd();
  if (auto* mainFrame = dynamic_cast<MDIMainFrame*>(main)) mainFrame->SaveToolbarState();
}

void ProgramFrameManagerNeighbours::TellMainFrameActiveFrame(CorvelFrame* frame) {
  // The cast gives null both for no main window and for one of another class, so either is passed
  // over.
  if (auto* main = dynamic_cast<MDIMainFrame*>(frame->GetMDIFrame())) main->SetCurrentDocumentFrame(frame);
}

void ProgramFrameManagerNeighbours::ShowToolbars(CorvelFrame* frame, bool show) {
  if (auto* page = dynamic_cast<CZCorvelFrame*>(frame)) page->ShowToolbars(show);
}

bool ProgramFrameManagerNeighbours::Quitting() {
  const CorvelApp* app = GetCorvelApp();
  return app != nullptr && app->IsExiting();
}

bool ProgramFrameManagerNeighbours::UpdateDialogHasWork() {
  const auto running = GetFrameManagerHooks().siteUpdateRunning;
  // No hook means no update dialog, and so no work that could hold up the exit.
  return running && running();
}

void ProgramFrameManagerNeighbours::CloseUpdateDialog() {
  if (const auto close = GetFrameManagerHooks().closeSiteUpdateDialog) close();
}
