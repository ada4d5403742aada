// The docked sidebar's window: the My Pages tree with the draft-tracking
// link and the refresh button below it (only while some site has shared
// settings). It turns clicks in the tree into workspace navigation, answers
// the tree's tooltip questions and rebuilds the tree whenever the workspace
// of the served window changes. Subclasses fill the tree.
#pragma once

#include "foundation/support/idle_handler.h"
#include "foundation/support/listener.h"
#include "shell/app/frames/status/workspace_state.h"
#include "shell/app/sidebar/my_pages_tree_view.h"
#include "shell/controls/buttons/button_bitmap_masked.h"
#include "shell/controls/panels/floater_frame.h"
#include "shell/controls/services/control_services.h"
#include "shell/controls/texts/static_hyperlink.h"
#include "shell/controls/tips/auto_tooltip_ctrl.h"

class FileStateManager;

inline constexpr UINT kSidebarTreeId = 0xE900;
inline constexpr UINT kSidebarTrackingLinkId = 59649;
inline constexpr UINT kSidebarRefreshCommand = 59650;
inline constexpr const char16_t* kBrowserItemAddress = u"qvinternal:browser";
inline constexpr const char16_t* kSentItemsAddress = u"qvinternal:sentitems";

class CZSidebarBase : public CFloaterFrame,
                      public Listener<MyPagesTreeView*, const MyPagesTreeView::ClickMsg*>,
                      public Listener<MyPagesTreeView*, MyPagesTreeView::TooltipInfoMsg*>,
                      public Listener<FrameWorkspace*, const StateChangeMsg*>,
                      public Listener<FrameWorkspace*, bool>,
                      public IdleHandler {
  DECLARE_DYNCREATE(CZSidebarBase)

 public:
  CZSidebarBase();
  ~CZSidebarBase() override;

  int GetPanelId() override { return -1; }
  CString GetTitle() override { return CString(); }
  virtual CString ShortcutContextName() const { return u"TLContext_Sidebar"; }
  // The tree's content; the base has none.
  virtual void PopulateTree() {}
  virtual CString GetBrowserTitle() { return CString(); }

  void OnTreeClick(const MyPagesTreeView::ClickMsg& message);
  void OnTreeTooltip(MyPagesTreeView::TooltipInfoMsg& message);
  void OnStateChange(FrameWorkspace* manager, const StateChangeMsg& message);
  // Comes from inside the workspace's refresh: the tree is rebuilt at the
  // next idle turn, once however many notices came.
  void OnDraftsChanged(FrameWorkspace* manager, bool changed);
  bool RebuildPending() const { return rebuildRegistration_ != 0; }
  void SelectionChanged(DWORD changes, ICorvelSelection* source) override;
  // My Pages opens pages from every state of the window, browsing above
  // all: the panels' cover never lies over it.
  void SetDisabledState(int, int, int, int, int) override { CFloaterFrame::SetDisabledState(0, 0, 0, 1, 0); }
  void LayoutControls(int cx, int cy);
  void Refresh();
  void RefreshDrafts();

  MyPagesTreeView& Tree() { return *tree_; }
  CStaticHyperlink& TrackingLink() { return trackingLink_; }
  CButtonBitmapMasked& RefreshButton() { return refreshButton_; }
  bool SharedSettingsShown() const { return sharedSettingsShown_; }
  FrameWorkspace* Workspace() const { return workspace_; }
  FileStateManager* FileStates() const { return fileStateManager_; }
  int BrowserItem() const { return browserItem_; }

 protected:
  void SetBrowserItem(int row) { browserItem_ = row; }

  int OnCreate(LPCREATESTRUCT create) override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  LRESULT OnStaticColor(WPARAM dc, LPARAM control);
  LRESULT OnTrackingLinkClicked(WPARAM, LPARAM);
  void OnRefreshCommand() { RefreshDrafts(); }
  DECLARE_MESSAGE_MAP()

 private:
  int ListenToMessage(MyPagesTreeView*, const MyPagesTreeView::ClickMsg* message) override;
  int ListenToMessage(MyPagesTreeView*, MyPagesTreeView::TooltipInfoMsg* message) override;
  int ListenToMessage(FrameWorkspace* manager, const StateChangeMsg* message) override;
  int ListenToMessage(FrameWorkspace* manager, bool changed) override;
  BOOL OnIdle(LONG count) override;
  void CancelPendingRebuild();
  void CreateRefreshButton();
  void SetControlTooltips();

  bool created_ = false;
  FrameWorkspace* workspace_ = nullptr;
  FileStateManager* fileStateManager_ = nullptr;
  MyPagesTreeView* tree_;  // a view: it deletes itself with its window
  int browserItem_ = -1;
  bool sharedSettingsShown_ = false;
  CStaticHyperlink trackingLink_{false, false};
  CButtonBitmapMasked refreshButton_;
  SIZE refreshButtonSize_{0, 0};
  CAutoToolTipCtrl tooltips_;
  IdleRegistration rebuildRegistration_ = 0;
};

// The screen shows 8 bits per pixel.
bool IsPaletteDisplay();
