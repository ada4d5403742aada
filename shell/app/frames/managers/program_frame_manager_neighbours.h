// What the frame manager asks of the running program: the modal state, the
// document types, the start page, the main window's current frame, the
// frames' toolbars, the first page frame's placement and the site update
// dialog. The site window and the update tracker are not part of the
// program yet and keep their defaults.
#pragma once

#include "shell/app/frames/managers/frame_manager_neighbours.h"

class ProgramFrameManagerNeighbours : public FrameManagerNeighbours {
 public:
  // Only once start-up is over: the pages of the command line open under
  // the splash's own modal state.
  bool ModalStateActive() override;
  CString DefaultDocumentTypeName() override;
  void ShowStartPage() override;
  void HideStartPage() override;
  // The active-content fix-up over the window's pages.
  void CheckActiveContent(CorvelFrame* frame) override;
  // The optional question of the last page while quitting: Close (1) or a
  // new page instead (2).
  int AskCloseLastPage(CorvelFrame* frame) override;
  // The page's view takes the keyboard, then File New runs.
  void RunFileNew(CorvelFrame* frame) override;
  void SaveWindowPlacement(CorvelFrame* frame) override;
  void TellMainFrameFirstFrameClosing(CorvelFrame* frame) override;
  void TellMainFrameActiveFrame(CorvelFrame* frame) override;
  void ShowToolbars(CorvelFrame* frame, bool show) override;
  // The application's exit checks have passed.
  bool Quitting() override;
  // The site update dialog: still updating, and closed at the end.
  bool UpdateDialogHasWork() override;
  void CloseUpdateDialog() override;
};
