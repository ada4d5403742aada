// What the frame manager takes from subsystems that are not built yet (the
// start page, the site window, the update tracker, the floating panels,
// document types and the modal state). The defaults stand for a program
// without them.
#pragma once

#include "platform/base/strings/cstring.h"

class CorvelFrame;
class CWnd;

class FrameManagerNeighbours {
 public:
  virtual ~FrameManagerNeighbours() = default;

  // A modal dialog is up: nothing may open.
  virtual bool ModalStateActive() { return false; }
  virtual void ShowStartPage() {}
  virtual void HideStartPage() {}
  virtual CString DefaultDocumentTypeName() { return u"HTML"; }
  // The site list's exit mark: the program is closing its last window.
  virtual bool Quitting() { return false; }
  // The site window is visible, not minimised and not closing.
  virtual bool SiteWindowShowing() { return false; }
  virtual void BringBackSiteWindow() {}
  virtual bool IsSiteWindow(CWnd*) { return false; }
  // The closing of the last page while quitting: 2 keeps the page open.
  virtual int AskCloseLastPage(CorvelFrame*) { return 1; }
  virtual void RunFileNew(CorvelFrame*) {}
  virtual bool TemplateUpdatesPending() { return false; }
  virtual bool UpdateDialogHasWork() { return false; }
  virtual void CloseUpdateDialog() {}
  virtual void DeleteFloatingPanels() {}
  // A yes/no question of a numbered text; true for yes.
  virtual bool AskYesNo(CWnd* owner, UINT textId);
  // The placement of the run's first page frame, kept for the next run.
  virtual void SaveWindowPlacement(CorvelFrame*) {}
  // The main window hears that the run's first page frame closes: it keeps
  // its toolbars' state.
  virtual void TellMainFrameFirstFrameClosing(CorvelFrame*) {}
  // The main window hears which page frame is current.
  virtual void TellMainFrameActiveFrame(CorvelFrame*) {}
  virtual void CheckActiveContent(CorvelFrame*) {}
  // The frame's own close check (its pages' save questions); false refuses.
  virtual bool FrameCanClose(CorvelFrame* frame);
  // The frame saves its view settings and goes.
  virtual void CloseFrameWindow(CorvelFrame* frame);
  virtual void ShowToolbars(CorvelFrame*, bool) {}
  virtual void PostQuit();
};
