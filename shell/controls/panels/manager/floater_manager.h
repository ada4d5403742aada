// CFloaterManager: the one owner of every panel, container, dock and
// floating frame. It makes panels on demand through the panel factory,
// shows, hides and toggles them by id, passes the disabled state to all,
// and keeps the arrangement in the profile between runs.
#pragma once

#include <memory>
#include <vector>

#include "platform/base/strings/cstring.h"
#include "shell/controls/panels/layout/container_state.h"
#include "shell/controls/panels/manager/browser_focus.h"
#include "shell/controls/panels/panel_sites.h"

class CCmdUI;
class CDocument;
class CFloaterDock;
class CFloaterFrame;
class CFloaterMiniFrame;
class CFrameWnd;

// Makes the panel object of an id (no window); null for ids without a class.
using PanelFactory = CFloaterFrame* (*)(int panelId);
void SetPanelFactory(PanelFactory factory);
// The panel classes the layers above register by id (null: none again);
// the factory, when set, is asked first.
using PanelMaker = CFloaterFrame* (*)();
void RegisterPanelClass(int panelId, PanelMaker maker);
CFloaterFrame* CreateFloaterObject(int panelId);

class CFloaterManager : public PanelManagerSite {
 public:
  // mainFrame may be null: the program runs without one and every panel
  // floats.
  explicit CFloaterManager(CFrameWnd* mainFrame);
  virtual ~CFloaterManager();

  void Start();
  CFloaterFrame* CreateFloater(int panelId, CFloaterContainer* container) override;
  CFloaterContainer* GetContainerOf(int panelId);
  CFloaterFrame* FindPanel(int panelId) const;
  void ShowFloater(int panelId, int mode, const CString& label) override;
  void ToggleFloater(int panelId);
  bool IsFloaterVisible(int panelId);
  bool IsFloaterActive(int panelId);
  // For the script layer: checked while the panel's group shows it; a
  // panel without a group lets the update route on.
  CCmdUI* GetFloaterVisibility(CCmdUI* ui, int panelId);
  // Shows a hidden panel and raises its floating frame or group.
  void ActivateFloater(int panelId);
  // Shows the panel and blinks its group's body to draw the eye.
  void BringAttentionToFloater(int panelId, const CString& label);
  // A drag rectangle 4 pixels wide inside the window's client area; one
  // window at a time carries it.
  void HighlightWindow(CWnd* window, bool on);
  void ClearHighlight();
  CWnd* GetHighlightedWindow() const { return highlighted_; }
  // The manager follows the active document frame's browser first, so
  // that the browser taking the focus disables the panels that need the
  // editor's.
  void SetFloatersDisabled(int byDocument, int byBrowser);
  int DisabledByDocument() const { return byDocument_; }
  int DisabledByBrowser() const { return byBrowser_; }
  BrowserBroadcaster* GetFollowedBrowser() const { return browserFocus_.Followed(); }
  void RemoveFloater(CFloaterFrame* panel) override;
  void RemoveContainer(CFloaterContainer* container) override;
  void RemoveMiniFrame(CWnd* frame) override;
  void ForgetMiniFrame(CWnd* frame) override;
  void BroadcastDocumentSaved(const CString& title, const CString& path);
  void BroadcastDocumentSavedAs(const CString& title, const CString& path, const CString& oldPath);
  void BroadcastDocumentClosing(CDocument* document);
  void IncLock() { ++lock_; }
  void DecLock() { lock_ = lock_ > 0 ? lock_ - 1 : 0; }
  bool IsDestroying() const { return destroying_; }
  // Moving, rebuilding or tearing down panels.
  bool IsBusy() const { return lock_ > 0 || destroying_; }

  void SaveLayout();
  bool RestoreLayout();
  // The main window is about to close and take its docks with it: the
  // arrangement is saved now, while docked panels still know their side,
  // and not again when the manager goes.
  void SaveLayoutBeforeMainFrameCloses();
  void CollectContainerStates(CFloaterContainerState& list);
  // Takes the stored record listing the panel and applies it to a new
  // container; false without one.
  bool ApplyStoredContainerState(CFloaterContainer* container, int panelId);
  void ForgetContainerState(int panelId);
  bool HasStoredState(int panelId) const;
  // The record CreateForPanel applies once the windows exist.
  std::unique_ptr<CFloaterContainerStateInfo> TakePendingState() { return std::move(pendingState_); }

  // Makes a container, and a dock and a floating frame when needed, for the
  // panel and its window; null when any of it fails.
  CFloaterContainer* CreateContainerFor(CFloaterFrame* panel);
  // The default group, dock, title and size of a container that has no
  // stored state: its record, for the container to be made with.
  std::unique_ptr<CFloaterContainerStateInfo> SetUpNewContainer(CFloaterContainer* container, int panelId);

  CFrameWnd* GetMainFrame() const { return mainFrame_; }
  const std::vector<CFloaterFrame*>& Panels() const { return panels_; }
  const std::vector<CFloaterContainer*>& Containers() const { return containers_; }
  const std::vector<CFloaterMiniFrame*>& FloatingFrames() const { return frames_; }
  unsigned GetOnTopMask() const { return onTopMask_; }
  bool HidesWhenInactive() const { return hideWhenInactive_; }
  void SetHideWhenInactive(bool hide) { hideWhenInactive_ = hide; }

  // Groups, hiding and arranging.
  void ToggleHideAll();
  // Hides (show false) or re-shows the visible floating frames; true when
  // any changed. Frames come back in the reverse order they went.
  bool HideShowFloatingFrames(bool show);
  bool IsAllHidden() const { return allHidden_; }
  // Showing a panel ends the hidden state without showing the others.
  void ForgetHiddenFrames();
  bool AnyPanelWindowVisible() const;
  bool OnAppActivate(bool active, CWnd* frame);
  void OnFrameActivate(UINT state, CWnd* other, BOOL minimized, CWnd* frame);
  // The part of the rectangle (the work area when empty) beside the
  // visible floating frames.
  RECT ExcludeFloatersFromRect(const RECT& rect, bool tight) const;
  void ArrangeFloaters();
  // Groups maximized in a main-frame dock leave that state; at shutdown a
  // group alone with one tab in its floating frame is left as it is.
  void RestoreMaximizedContainers(bool atShutdown);
  // Moves the keyboard focus from the dock (null: from none) to the next or
  // previous dock that shows panels; without a main frame the site window is
  // one more stop.
  void CycleDocks(CFloaterDock* from, bool backwards);

  // PanelManagerSite
  bool HasContainerFor(int panelId) override { return GetContainerOf(panelId) != nullptr; }
  bool IsPanelOnTop(int panelId) override;
  void FocusDock(bool next) override;
  bool IsInHiddenFloatingFrame(CFloaterFrame* panel) override;
  void BuildGroupNameList(std::vector<CString>& names) override;
  CFloaterContainer* FindContainerByName(const CString& name, bool create) override;
  void GetContainers(std::vector<CFloaterContainer*>& containers) override { containers = containers_; }

 private:
  CFloaterDock* FindDockById(int dockId) const;
  CWnd* TopmostFloatingFrame() const;

  CFrameWnd* mainFrame_;
  std::vector<CFloaterFrame*> panels_;
  std::vector<CFloaterContainer*> containers_;
  std::vector<CFloaterMiniFrame*> frames_;
  std::unique_ptr<CFloaterContainerState> stored_;
  std::unique_ptr<CFloaterContainerStateInfo> pendingState_;
  int byDocument_ = 0;
  int byBrowser_ = 0;
  bool destroying_ = false;
  bool layoutSavedAtClose_ = false;
  bool hideWhenInactive_ = true;
  unsigned onTopMask_ = 0xFFFFFFFFu;
  int lock_ = 0;
  bool allHidden_ = false;
  // The floating frame last brought to the top by showing a panel: the
  // topmost one where the window layer keeps no order among top-levels.
  CWnd* lastRaised_ = nullptr;
  CWnd* highlighted_ = nullptr;
  BrowserFocusListener browserFocus_{*this};
};

// What the manager needs of the document frames (the frame manager).
struct DocumentFrameSource {
  // The document frame windows.
  std::vector<HWND> (*frames)() = nullptr;
  // Every document frame (and the site window) is minimized.
  bool (*allMinimized)() = nullptr;
  // The site window; null without one.
  HWND (*siteWindow)() = nullptr;
  // The notifications of the active document frame's embedded browser;
  // null without one.
  BrowserBroadcaster* (*activeBrowser)() = nullptr;
};
const DocumentFrameSource& GetDocumentFrameSource();
void SetDocumentFrameSource(const DocumentFrameSource& source);

// The program's manager; null before start-up and after teardown.
CFloaterManager* GetFloaterManager();
// Null without a manager or while it tears down; with create, a missing
// panel is made.
CFloaterFrame* FindFloaterByID(int panelId, bool create);
