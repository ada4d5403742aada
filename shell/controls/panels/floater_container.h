// CFloaterContainer: the window of one group of panels. It shows one panel
// at a time under a 26-pixel header with an expand/collapse arrow and the
// group title; with more than one panel a strip of tabs sits under the
// header. Clicking the title collapses the container to its header or
// expands it again. A dock stacks containers; the manager creates them,
// owns their panels and finds them by panel id.
#pragma once

#include <memory>
#include <vector>

#include "platform/afx/wnd.h"
#include "platform/base/strings/cstring.h"
#include "platform/gdi/afxgdi.h"
#include "platform/win/paint/move_size.h"

class CFloaterContainerStateInfo;
class CFloaterFrame;
class CFloaterTab;
class CHeaderButton;
class PanelDockSite;
struct CCreateContext;

// The header's height: a tab row of 20 plus 6.
constexpr int kHeaderHeight = 26;

// Header hit codes.
enum HeaderPart {
  kHeaderNone = -1,
  kHeaderTitleExpanded = 1,
  kHeaderTitleCollapsed = 3,
  kHeaderOptions = 5,
  kHeaderDrag = 6,
  kHeaderSplitter = 7,
};

// Commands of the container.
constexpr UINT kContainerRename = 35000;
constexpr UINT kContainerClose = 35001;
constexpr UINT kContainerMaximize = 35002;
constexpr UINT kContainerHelp = 35003;
constexpr UINT kContainerInsertOptions = 35004;
// Group with the n-th group of the manager's sorted list.
constexpr UINT kContainerGroupWithFirst = 35200;
constexpr UINT kContainerGroupWithLast = 35250;

class CFloaterContainer : public CWnd {
  DECLARE_DYNAMIC(CFloaterContainer)

 public:
  CFloaterContainer();
  ~CFloaterContainer() override;

  // Creates the window in the dock's window with the panel as the pending
  // panel, lets the panel create its window inside, and adds the header
  // buttons. On failure the panel's window is destroyed and false answered.
  bool CreateInDock(CFloaterFrame* panel, CWnd* dockWindow, PanelDockSite* dock, SIZE size,
                    CCreateContext* context = nullptr);

  // Makes a container for the panel, with a dock and a floating frame when
  // needed, through the manager; null on failure.
  static CFloaterContainer* CreateForPanel(CFloaterFrame* panel);
  // The saved record of the container, and a record applied to it: before
  // the window exists its tabs, title and size, afterwards its place.
  void FillStateInfo(CFloaterContainerStateInfo& info);
  void ApplyStateInfo(const CFloaterContainerStateInfo& info);

  CFloaterTab* AddTab(int panelId, const CString& label);
  CFloaterTab* FindTab(int panelId, const CString& label);
  bool RemoveTab(int panelId);
  bool RemoveAllTabs();
  void AddTabs(const std::vector<int>& panelIds);
  void SetNamedTabs(int panelId, CFloaterFrame* panel, const std::vector<CString>& labels);
  void AttachPanel(CFloaterFrame* panel);
  void RemovePanel(CFloaterFrame* panel);
  void SetActivePanel(CFloaterFrame* panel, const CString& tabLabel);
  int GetCurrentPanelId();
  bool IsCurrentPanel(int panelId);
  bool HasTabForPanel(CFloaterFrame* panel);
  bool IsCurrentPanelDockable();
  DWORD GetDockingSides();
  bool IsCurrentPanelSaved();
  bool IsFloating();
  void SetExpanded(bool expand, bool maximize);
  SIZE GetMinSize(bool collapsed);
  // The minimum it would have expanded, whatever it is now.
  SIZE GetExpandedMinSize();
  SIZE GetPanelMinSize(CFloaterFrame* panel);
  void FitPanel();
  // Steps a proposed container size to its panel's size steps, never below
  // the panel's minimum.
  void SnapToPanelSize(SIZE& size);
  void GrowToMinimum();
  void ResetToMinimum();
  void SetTitle(const CString& title);
  void Blink(bool start);
  void OnTabClicked(CFloaterTab* tab, POINT screen);
  void SetFrameActive(bool active, UINT other, BOOL minimized);
  // Its floating frame or dock is the active window, with a visible panel.
  bool IsFrameActive() const { return frameActive_; }
  void ActivateMainFrame();
  // Brings the main window to the foreground and focuses it.
  void ActivateMainWindow();
  void SetLastInDock(bool last) { lastInDock_ = last; }
  int GetTabPanelIds(std::vector<int>& ids);
  // Called by a panel when its disabled state changes.
  void OnPanelDisabledChanged(bool disabled);

  // Header geometry, painting and mouse (the header's own file).
  int HitTest(POINT client);
  bool GetHotRect(int code, RECT* rect);
  void PaintHeader(CDC* dc);
  void PaintTabStrip(CDC* dc);
  void DrawFocusFrame(CDC* dc);
  void LayoutTabs();
  void ShowTabs(bool show);
  void DrawBlinkFrame();
  RECT GetPanelRect();
  int GetBodyTop();

  // A drag of the title: the group's current panel joins the group whose
  // header it is dropped on.
  bool CanBeDragged();
  void DragToOtherGroup(POINT screen);
  // Removes the current panel and has the manager make it anew in the
  // target group, shown there.
  void MoveCurrentPanelTo(CFloaterContainer* target);

  // Keyboard navigation between headers and docks.
  bool Navigate(CHeaderButton* from, UINT key, bool shift, bool ctrlAlt);
  void FocusHeader();

  virtual bool AllowsTabActivation();

  const CString& GetTitle() const { return title_; }
  bool IsExpanded() const { return expanded_; }
  // Maximized until it is next expanded or collapsed, or left by the manager.
  bool IsMaximized() const { return maximized_; }
  void LeaveMaximized() { maximized_ = false; }
  bool HasHeader() const { return hasHeader_; }
  bool IsTabStripShown() const { return tabStripShown_; }
  int GetTabHeight() const { return tabHeight_; }
  int GetTabCount() const { return static_cast<int>(tabs_.size()); }
  CFloaterTab* GetTab(int index) const { return tabs_[index].get(); }
  CFloaterFrame* GetActivePanel() const { return activePanel_; }
  CHeaderButton* GetTitleButton() const { return titleButton_.get(); }
  CHeaderButton* GetMenuButton() const { return menuButton_.get(); }
  PanelDockSite* GetDock() const { return dock_; }
  const RECT& GetArrowRect() const { return arrowRect_; }
  int GetTitleWidth() const { return titleWidth_; }
  int GetHotPart() const { return hotPart_; }
  int GetBlinkToggle() const { return blinkToggle_; }
  bool IsEnabledTitleShown() const { return enabledTitleShown_; }
  void SetCategoryTabsInHeader(bool on) { categoryTabsInHeader_ = on; }
  bool IsCategoryTabsInHeader() const { return categoryTabsInHeader_; }
  // The active panel's deferred activation: answers its pending-restore
  // flag, clears it when it was already consumed, then marks it consumed.
  bool ClearDeferredActivation();
  int GetWidth() const { return width_; }
  int GetHeight() const { return height_; }
  void SetSize(int width, int height) { width_ = width, height_ = height; }
  int GetExpandedWidth() const { return expandedWidth_; }
  int GetExpandedHeight() const { return expandedHeight_; }
  // Kept by the dock's layout passes.
  bool IsHiddenByDockCollapse() const { return hiddenByDockCollapse_; }
  void SetHiddenByDockCollapse(bool hidden) { hiddenByDockCollapse_ = hidden; }
  bool WasExpanded() const { return wasExpanded_; }
  void SetWasExpanded(bool expanded) { wasExpanded_ = expanded; }

 protected:
  LRESULT OnShowWindow(WPARAM shown, LPARAM);
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnSize(UINT type, int cx, int cy) override;
  LRESULT OnGetMinMaxInfo(WPARAM, LPARAM info);
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnLButtonDblClk(UINT flags, CPoint point) override;
  void OnRButtonDown(UINT flags, CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  BOOL OnSetCursor(CWnd* window, UINT hit, UINT message) override;
  void OnTimer(UINT_PTR id) override;
  LRESULT OnPrintClient(WPARAM dc, LPARAM flags);
  void OnRename();
  void OnCloseCommand();
  void OnMaximize();
  void OnHelpCommand();
  void OnInsertPanelOptions();
  void OnInsertPanelCategory(UINT id);
  void OnGroupWith(UINT id);
  void OnScriptMenuCommand(UINT id);
  void OnUpdateScriptMenuCommand(CCmdUI* ui);
  // A link button points into the container: the site panel's group opens.
  LRESULT OnLinkButtonGetUrl(WPARAM, LPARAM record);
  DECLARE_MESSAGE_MAP()

 private:
  CFloaterFrame* CurrentOrPendingPanel() const;
  void ToggleFromTitle();
  void CreateTabWindows();
  void SelectActiveTab();
  void RepaintHeaderPart(int code);
  // The arrow picture at the band's left; sets the arrow rectangle.
  void DrawArrow(CDC* dc, const RECT& band);

  int width_ = 0;
  int height_ = 0;
  int expandedWidth_ = 0;
  int expandedHeight_ = 0;
  PanelDockSite* dock_ = nullptr;
  bool hiddenByDockCollapse_ = false;
  std::vector<std::unique_ptr<CFloaterTab>> tabs_;
  CFloaterFrame* activePanel_ = nullptr;
  CString rememberedTabLabel_;
  int tabHeight_ = 0;
  int tabStripHeight_ = 0;
  bool tabStripShown_ = false;
  bool frameActive_ = false;
  bool lastInDock_ = false;
  CString title_;
  bool expanded_ = true;
  bool maximized_ = false;
  bool hasHeader_ = true;
  bool wasExpanded_ = false;
  RECT arrowRect_{0, 0, 0, 0};
  RECT optionsRect_{0, 0, 0, 0};
  int titleWidth_ = 0;
  int titleHeight_ = 0;
  int hotPart_ = kHeaderNone;
  bool clickConsumed_ = false;
  POINT pressPoint_{0, 0};
  bool pressOnTitle_ = false;
  int currentPanelId_ = -1;
  CFloaterFrame* pendingPanel_ = nullptr;
  bool enabledTitleShown_ = true;
  bool categoryTabsInHeader_ = false;
  std::unique_ptr<CHeaderButton> titleButton_;
  std::unique_ptr<CHeaderButton> menuButton_;
  BYTE blinkToggle_ = 0;
  bool tabWindowsMade_ = false;
  // The mouse is captured only to notice when it leaves a hot part.
  bool hoverCapture_ = false;
};
