// The status bar of a document frame: instead of text panes it shows one
// of three status panes, picked by the workspace state of the frame's page
// and whether that page has a draft, and it shows links and menu prompts
// on the pane it shows. The base's panes stay beneath them.
#pragma once

#include <memory>

#include "shell/app/frames/status/corvel_status_bar.h"
#include "shell/app/frames/status/status_panes.h"
#include "shell/app/frames/status/workspace_state.h"

// Which pane shows: 1 one line; 2 draft details; 3 one line restoring 2;
// 4 tracking; 5 one line restoring 4.
enum StatusPaneState : int {
  kNoPaneState = 0,
  kPaneMinimized = 1,
  kPaneDraft = 2,
  kPaneDraftCollapsed = 3,
  kPaneTracking = 4,
  kPaneTrackingCollapsed = 5,
};

class CZStatusBar : public CorvelStatusBar, public Listener<FrameWorkspace*, const StateChangeMsg*> {
 public:
  explicit CZStatusBar(CFrameWnd* frame);
  ~CZStatusBar() override;

  BOOL CreateBar();
  // The framework panes go flat and empty beneath the status panes; a frame
  // inside the main window also drops their contents and follows its
  // workspace.
  void ResetPanes() override;
  // Starts listening to the workspace manager of the bar's frame once it
  // has one; the one-line pane shows (once the panes exist).
  void AttachToWorkspace();
  int ListenToMessage(FrameWorkspace* manager, const StateChangeMsg* message) override;
  void SetPaneState(int state);
  void Restore();
  void Collapse(int fromState);
  // A link under the mouse in the frame's browser.
  void OnBrowserStatusText(const CString& text);
  // A menu or tool prompt of the frame.
  void SetMessageText(const CString& text);

  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;

  CZStatusPaneBase* CurrentPane() const { return currentPane; }
  CZStatusPaneMinimized& MinimizedPane() { return *paneMinimized; }
  CZStatusPaneDraft& DraftPane() { return *paneDraft; }
  CZStatusPaneTracking& TrackingPane() { return *paneTracking; }

  std::unique_ptr<CZStatusPaneMinimized> paneMinimized;
  std::unique_ptr<CZStatusPaneDraft> paneDraft;
  std::unique_ptr<CZStatusPaneTracking> paneTracking;
  CZStatusPaneBase* currentPane = nullptr;
  int paneState = kNoPaneState;
  BYTE expanded = 1;
  BYTE detailsShown = 0;
  int workspaceState = kWorkspaceBrowse;
  CString currentURL;
  BYTE attached = 0;

 protected:
  // The browser's links show on the pane.
  void OnBrowserStatus(const CString& text) override { OnBrowserStatusText(text); }
  void OnSize(UINT type, int cx, int cy) override;
  // The framework's message pane stays empty beneath the panes.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void ClearPaneZeroUnderText();
  void ShowOnly(CZStatusPaneBase* pane);
  void UpdateHeight();
  void PlacePanes(int width, int height);
  bool PanesExist() const;

  CFrameWnd* frame_;
  bool stateOnePending_ = false;
};
