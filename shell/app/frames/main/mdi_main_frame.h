// The program's main window: one MDI frame holding the document frames,
// with its own window class (by which a later copy finds this one), its
// place kept in the settings, snapping while it moves or sizes, and the
// messages of the whole program handed on to the current document frame.
#pragma once

#include <memory>

#include "platform/afx/mdi.h"
#include "platform/win/paint/move_size.h"
#include "platform/win/windows/window_pos.h"
#include "shell/app/frames/frame_toolbars.h"

class CorvelFrame;

// The main window's class name.
inline constexpr const char16_t* kMainFrameClassName = u"_orvn_quillory_frame_window_";
inline constexpr UINT kMainFrameIconId = 433;
// The first child-window id of a script toolbar of the main window.
inline constexpr UINT kFirstMainToolbarId = 59425;
// While the site window is expanded and docked the main window keeps to
// this minimum.
inline constexpr int kSiteExpandedMinWidth = 485;
inline constexpr int kSiteExpandedMinHeight = 200;
inline constexpr int kNoMoveInProgress = 2147483647;

class MDIMainFrame : public CMDIFrameWnd {
  DECLARE_DYNCREATE(MDIMainFrame)

 public:
  MDIMainFrame();
  ~MDIMainFrame() override;

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  BOOL DestroyWindow() override;
  void RecalcLayout(BOOL bNotify = TRUE) override;
  void OnUpdateFrameTitle(BOOL bAddToTitle) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  // The active panel container first, then the active document frame.
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu) override;

  // Shows the window as the show command says; maximised fills the work
  // area (the windows of this system are never maximised for the program),
  // keeping the normal rectangle for the stored placement.
  void ShowMainWindow(int showCommand);
  bool IsMaximised() const { return maximised_; }

  void SetCurrentDocumentFrame(CorvelFrame* frame);
  CorvelFrame* CurrentDocumentFrame() const { return currentFrame; }
  // The script toolbars of the main window; this window holds none of its
  // own yet, so a toolbar is looked for in the current document frame.
  BOOL GetToolbarVisible(UINT id) const;

  // The registered launch messages of a later copy.
  static UINT InternalLaunchMessage();
  static UINT LaunchMessage();
  static UINT ResponseFileMessage();

  CorvelFrame* currentFrame = nullptr;
  POINT moveStartCursor{kNoMoveInProgress, kNoMoveInProgress};
  RECT moveStartRect{kNoMoveInProgress, kNoMoveInProgress, kNoMoveInProgress, kNoMoveInProgress};
  BYTE panelsHidden = 0;
  UINT nextBarId = kFirstMainToolbarId;
  // Null while the window has no script toolbars.
  FrameToolbars* Toolbars() const { return toolbars_.get(); }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnClose() override;
  void OnDestroy() override;
  void OnSize(UINT nType, int cx, int cy) override;
  BOOL OnEraseBkgnd(CDC* pDC) override;
  // Forwards to the current document frame when it is still a window.
  CorvelFrame* LiveCurrentFrame() const;

 private:
  LRESULT ForwardLaunch(UINT message, WPARAM wParam, LPARAM lParam);
  void OnGetMinMaxInfo(MINMAXINFO* info);
  void OnSysCommand(UINT command, LPARAM lParam);
  void OnMoving(RECT* rect);
  void OnSizing(UINT edge, RECT* rect);
  void OnWindowPosChanging(WINDOWPOS* position);
  void SavePlacement();

  bool maximised_ = false;
  RECT normalRect_{};

 protected:
  std::unique_ptr<FrameToolbars> toolbars_;
};

class CZMDIMainFrame : public MDIMainFrame {
  DECLARE_DYNCREATE(CZMDIMainFrame)

 public:
  void RecalcLayout(BOOL bNotify = TRUE) override { MDIMainFrame::RecalcLayout(bNotify); }

 protected:
  int OnCreate(LPCREATESTRUCT lpcs) override;
  // Every page window closes (or every one but the current), stopping at a
  // page the user keeps open.
  void OnCloseAllPages();
  void OnCloseOtherPages();
  // Saves every changed page of every page window.
  void OnSaveAllPages();

  DECLARE_MESSAGE_MAP()
};
