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
  // Keys go to a panel dock first; under automated tests the modifier keys
  // read as released after each message.
  BOOL PreTranslateMessage(MSG* pMsg) override;
  // A panel container whose options menu is open takes commands first.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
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
  // A control bar of the current document frame by its child id.
  BOOL GetToolbarVisible(UINT id) const;

  // Dock bars of the main window's own class for the sides the style names
  // (top, bottom, left, right), leaving those it has.
  void EnableMDIDocking(DWORD dockStyle);

  // The main window's script toolbars. With restoreOnly they are only
  // placed; else the window is laid out and the icon-label setting applied.
  void CreateToolbars(bool restoreOnly);
  void DestroyToolbars();
  // Groups maximised in a dock are restored first, then the layout is kept.
  void SaveToolbarState();
  CWnd* FindToolbar(const CString& id) const;
  bool GetShowIconLabels() const;
  // Also sets it on every document frame's toolbars.
  void SetShowIconLabels(bool on);
  // Answered by the main window's toolbar of that id, else by the current
  // document frame's; false, and nothing done, without either.
  bool GetToolbarVisible(const CString& id) const;
  void SetToolbarVisible(const CString& id, bool visible);
  void SetToolbarItemAttribute(const CString& toolbarId, const CString& itemId, const CString& name,
                               const CString& value);

  // Hides the docked panels (and their docks) until ShowHiddenPanels; a
  // collapsed dock shows them once it is expanded.
  void HideDockedPanels();
  void ShowHiddenPanels();
  // The dock bars hidden for a maximised panel group come back.
  void ShowDockBarsAfterHide();
  // The panel manager's hide-panels command.
  void ToggleDockedPanels();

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
  void OnSysColorChange();
  void SavePlacement();
  // The toolbars answering for an id: the main window's own when they hold
  // it, else the current document frame's; null without either.
  FrameToolbars* ToolbarsFor(const CString& id) const;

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
