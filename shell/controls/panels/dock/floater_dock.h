// CFloaterDock: the bar that stacks panel containers, docked at a side of
// the main frame or alone in a floating frame. It shares its height among
// its visible containers, lets a splitter between two of them be dragged,
// and, docked, collapses to a thin edge and back through a button centred
// on its sizing edge.
#pragma once

#include <memory>
#include <vector>

#include "platform/afx/sizing_control_bar.h"
#include "platform/win/paint/move_size.h"
#include "shell/controls/panels/panel_sites.h"

class CFloaterContainer;
class CFloaterDock;

// The collapsed width (or height) of a docked dock: the edge and 4.
constexpr int kDockEdgeWidth = 7;
constexpr int kDockCollapsedExtent = kDockEdgeWidth + 4;
constexpr UINT kCollapseButtonId = 666;

class CollapseButton : public CWnd {
 public:
  explicit CollapseButton(CFloaterDock* dock) : dock_(dock) {}
  bool IsHot() const { return hot_; }

 protected:
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonDblClk(UINT flags, CPoint point) override;
  DECLARE_MESSAGE_MAP()

 private:
  void SetHot(bool hot);

  CFloaterDock* dock_;
  bool hot_ = false;
};

class CFloaterDock : public CSizingControlBar, public PanelDockSite {
  DECLARE_DYNAMIC(CFloaterDock)

 public:
  CFloaterDock();
  ~CFloaterDock() override;

  void AddContainer(CFloaterContainer* container, int index);
  int MoveContainer(CFloaterContainer* container, int index);
  // Deletes the container; an emptied dock destroys itself. -1 when the
  // container is not here, else how many are left.
  int RemoveContainer(CFloaterContainer* container);
  int IndexOf(CFloaterContainer* container) const;
  CFloaterContainer* GetSingleContainer() const;
  CFloaterContainer* GetContainer(int index) const { return containers_[index]; }
  CFloaterContainer* FindSplitTarget(CFloaterContainer* container);
  void UpdateMinSizes(const std::vector<CFloaterContainer*>& visible);
  void SetExpanded(bool expand);
  bool IsExpanded() const { return expanded_; }
  CSize ClientToBarSize(CSize client);
  void NotifyFrameActive(bool active, UINT other, BOOL minimized);
  // Min and max tracking sizes of the dock, also asked by its floating frame.
  void GetMinMaxTracking(MINMAXINFO* info);

  // PanelDockSite
  void RecalcLayout(CFloaterContainer* container, int mode) override;
  int ContainerCount() override { return static_cast<int>(containers_.size()); }
  CFloaterContainer* PrevVisibleContainer(CFloaterContainer* container) override;
  CFloaterContainer* NextVisibleContainer(CFloaterContainer* container) override;
  bool HasSplitterAbove(CFloaterContainer* container) override { return FindSplitTarget(container) != nullptr; }
  void BeginSplitDrag(CFloaterContainer* container, POINT screen) override;
  bool IsFloating() override;

  bool IsHorzDocked() const override;
  bool GetEdgeRect(const RECT& window, UINT hit, RECT* edge) override;
  void NcCalcClient(RECT* rect, UINT side) override;

  // The sizing edge and the collapse button on it, in window coordinates.
  bool GetSizingEdgeRect(RECT* rect, UINT* hit);
  RECT GetCollapseButtonRect();
  void PositionCollapseButton();
  CollapseButton* GetCollapseButton() const { return collapseButton_.get(); }
  // The collapse button was pressed: a drag sizes the dock, a click toggles.
  void OnCollapseButtonPressed(POINT screen);

  int GetDockId() const { return dockId_; }
  void SetDockId(int id) { dockId_ = id; }
  CSize GetRememberedSize() const { return rememberedSize_; }
  bool HasStretchableContent() const { return stretchable_; }
  BOOL PreTranslateMessage(MSG* msg) override;

 protected:
  int OnCreate(LPCREATESTRUCT create) override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnMove(int x, int y) override;
  void OnLButtonDown(UINT, CPoint) override {}
  void OnLButtonDblClk(UINT, CPoint) override {}
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  LRESULT OnGetMinMaxInfoDock(WPARAM, LPARAM info);
  LRESULT OnNcPaintDock(WPARAM, LPARAM);
  LRESULT OnNcCalcSizeDock(WPARAM, LPARAM rect);
  LRESULT OnNcHitTestDock(WPARAM, LPARAM point);
  LRESULT OnSettingChangeDock(WPARAM, LPARAM);
  LRESULT OnDelayedFrameLayout(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  std::vector<CFloaterContainer*> VisibleContainers() const;
  // The frame lays out when the queue is next empty.
  void AskFrameLayout();
  bool ResizeForHeight(CFloaterContainer* obj, int mode, int& clientHeight, int sum, bool anyStretchable);
  void LayoutPass(CFloaterContainer* obj, int mode);

  std::vector<CFloaterContainer*> containers_;
  std::vector<int> startHeights_;
  bool inLayout_ = false;
  // A top or bottom dock changed its bar: the frame lays out after the pass.
  bool relayoutAfterPass_ = false;
  bool splitterTracking_ = false;
  bool captureStartHeights_ = false;
  bool stretchable_ = false;
  int dockId_ = -1;
  CFloaterContainer* splitContainer_ = nullptr;
  int rotating_ = 0;
  POINT pressPoint_{0, 0};
  POINT currentPoint_{0, 0};
  int lastClientHeight_ = 0;
  bool expanded_ = true;
  CSize rememberedSize_{1, 1};
  CSize rememberedMinSize_{1, 1};
  bool clickPending_ = false;
  std::unique_ptr<CollapseButton> collapseButton_;
};

// The window's own visible flag, whatever its parents show: a container
// counts as shown in a dock that is hidden for now.
bool HasVisibleStyle(CWnd* window);

// Every dock there is, in the order made.
std::vector<CFloaterDock*>& FloaterDocks();

// While suspended no dock lays out; resuming lays every visible dock out.
void SuspendPanelLayout(bool suspend);
bool IsPanelLayoutSuspended();

// The work area of the monitor a window is on. Tests may stand in another.
using WorkAreaSource = RECT (*)(HWND window);
RECT PanelMonitorWorkArea(HWND window);
void SetPanelWorkAreaSource(WorkAreaSource source);
