// CSiteBar: the strip along the top of the site window. Its two view
// buttons switch the window between the site files view (site-bar mode 1)
// and the site map view (mode 2), carrying the selected pages between the
// local file list and the map; it also gives its context help. Its site
// combo lists the places and sites the local view can show, its view combo
// and toggles the views, and its buttons forward the file commands to the
// active pane. The bar reaches the panes of the window that holds it
// through SiteBarSiteWindow.
#pragma once

#include <vector>

#include "platform/afx/wnd.h"
#include "platform/base/strings/cstring.h"
#include "platform/dlg/afx_controls.h"
#include "platform/dlg/combo_box_ex.h"
#include "platform/gdi/afxgdi.h"
#include "platform/image/image_list.h"
#include "shell/controls/buttons/button_bitmap_masked.h"
#include "shell/controls/buttons/menu_button.h"
#include "shell/controls/texts/static_hyperlink.h"
#include "shell/controls/tips/auto_tooltip_ctrl.h"
#include "siteviews/map/site_map_site_window.h"

class SiteMapNode;

inline constexpr UINT kSiteBarMapViewCommand = 20147;
inline constexpr UINT kSiteBarFilesViewCommand = 20148;
// The two pane layouts of the map button's menu.
inline constexpr UINT kSiteBarMapAndFilesCommand = 7120;
inline constexpr UINT kSiteBarMapOnlyCommand = 7121;
inline constexpr UINT kSiteBarContextHelpCommand = 57669;
inline constexpr UINT kSiteBarExpandCommand = 20410;
// The view toggles of the local, the server and the testing-server files.
inline constexpr UINT kSiteBarLocalViewCommand = 20411;
inline constexpr UINT kSiteBarRemoteViewCommand = 20412;
inline constexpr UINT kSiteBarTestingViewCommand = 20413;
inline constexpr UINT kSiteBarRefreshCommand = 7141;
inline constexpr UINT kSiteBarConnectCommand = 40068;
inline constexpr UINT kSiteBarSiteComboId = 21000;
inline constexpr UINT kSiteBarViewComboId = 21008;
inline constexpr UINT kSiteBarLabelId = 10666;
inline constexpr UINT kSiteBarLinkId = 103;
inline constexpr UINT kSiteBarLabelText = 7075;
// Asked before the server views, which need a site.
inline constexpr UINT kSiteBarDefineSiteQuestion = 9814;
inline constexpr UINT kSiteBarSiteListCommand = 40054;
inline constexpr UINT kSiteBarConnectStatusText = 7237;
inline constexpr char16_t kSiteSelectionSection[] = u"Site Selection";
inline constexpr char16_t kLastSiteSelectedKey[] = u"Last Site Selected";
// 0x20000 plus the bar's template 450.
inline constexpr DWORD kSiteBarHelpContext = 0x20000 + 450;
// The tree controls' selection looks: drawn highlighted also without the
// focus, and in inactive colours without it.
inline constexpr int kSiteTreeSelectionAlwaysShown = 1;
inline constexpr int kSiteTreeSelectionInactive = 3;

// What the bar asks of the site window that holds it, beyond what the map
// asks of it (the map view, the local list's selection, the rebuild mark).
class SiteBarSiteWindow : public SiteMapSiteWindow {
 public:
  // The file lists and their tree controls; null when the pane is missing.
  virtual CView* LocalFileView() = 0;
  virtual CView* RemoteFileView() = 0;
  virtual CWnd* LocalFileTree() = 0;
  virtual CWnd* RemoteFileTree() = 0;
  // The local list's selected paths (flag 0: the rows' own paths).
  virtual void GetLocalSelectedPaths(std::vector<CString>& paths) = 0;
  // The site files panel lays the window out for a change of mode; false
  // without a panel.
  virtual bool LayOutForMode(int oldMode, int newMode) = 0;
  // The host's pane layout of the map button's menu commands.
  virtual void LayOutMapPanes(UINT command) = 0;
  // The view becomes the active view (with activation), focusWindow the
  // window's recorded focus window.
  virtual void ActivateView(CView* view, CWnd* focusWindow) = 0;
  // Answers the file lists' pending-refresh mark and clears it.
  virtual bool TakeFilesRefreshPending() = 0;
  virtual bool IsMapRebuildPending() = 0;
  virtual bool IsCollapsed() const = 0;
  // The pane that gets commands first and the window that had the focus
  // last; null when none.
  virtual CView* ActivePane() = 0;
  virtual CWnd* FocusWindow() = 0;
  virtual void SetStatusText(const CString& text) = 0;
  // The font of the bar's texts; null keeps the controls' own.
  virtual CFont* UIFont() = 0;
  // The host's expand and collapse toggle; false without a host.
  virtual bool ToggleExpanded() = 0;
  // The host status control's switch between one list and both (32823).
  virtual void SwitchViews() = 0;
  // The site panel host: whether there is one and whether it sits in a
  // dock; laid out again at its present size, or expanded with its local
  // list refilled.
  virtual bool HasHost() = 0;
  virtual bool IsHostDocked() = 0;
  virtual void RelayoutHost() = 0;
  virtual void ExpandHost() = 0;
  // The site definition dialogs (a new site, a site's definition, the
  // mode and page, the site's index, whether the window comes forward).
  virtual void EditSites(bool newSite, bool editSite, int mode, int page, int siteIndex, bool bringToFront) = 0;
};

class CSiteBar : public CWnd {
  DECLARE_DYNAMIC(CSiteBar)

 public:
  explicit CSiteBar(SiteBarSiteWindow& window) : window_(window) {}

  void OnSiteFilesView();
  void OnSiteMapView();
  void OnContextHelp();

  // The view buttons; the bar's creation makes their windows.
  CButtonBitmapMasked& FilesButton() { return filesButton_; }
  CMenuButton& MapButton() { return mapButton_; }
  CComboBoxEx& SiteCombo() { return siteCombo_; }
  CComboBox& ViewCombo() { return viewCombo_; }
  // 0 the local, 1 the server, 2 the testing-server view toggle.
  CButtonBitmapMasked& ViewToggle(int index) { return viewToggles_[index]; }

  // Sorts the site list by name and lists the places, the server
  // configurations, the sites, the separator and the define-site entry;
  // without a current site the remembered entry is selected (when asked)
  // and its place shown in the local files view.
  void FillSiteCombo(bool selectRemembered);
  // The selected entry's text; empty when none is selected.
  CString GetSiteComboText() const;
  // The entry of that text (any case), else the first.
  void SelectSiteComboText(const CString& text);
  // The entry of the current site, else of the current server
  // configuration; nothing when none has it.
  void SelectCurrentSiteInCombo();
  // The entry saved in "Site Selection" (the desktop when none was), when
  // still listed, is selected and refreshed.
  void RestoreSiteSelection();
  // The site list dialog closed: the selected place goes to the local view.
  void ApplySiteComboSelection();
  void SaveSiteSelection();
  void OnRefresh();
  // The local list becomes the primary, pressed and focused list, in the
  // host laid out again (restore: with the saved site selection) or
  // expanded; the remote list likewise, switched to only from the
  // collapsed window.
  void ShowLocalView(bool restore);
  void ShowRemoteView(bool restore);
  void ShowTestingServerView(bool restore);
  // Set while the connect command runs.
  bool IsConnectBusy() const { return connectBusy_; }
  // Asks the running connect command to stop once the views are updated.
  void CancelConnect() { connectCancel_ = true; }
  // Saves the site selection; the window goes with its parent.
  BOOL DestroyWindow() override;
  // Every control of the bar shows the numbered text of its id as its tip.
  void EnableToolTips();

 protected:
  int OnCreate(LPCREATESTRUCT create) override;
  // A control's tip: the numbered text of its id.
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  // The controls paint themselves; the rest is the button face.
  BOOL OnEraseBkgnd(CDC* dc) override;
  // The file views' cell tips go.
  void OnMouseMove(UINT flags, CPoint point) override;
  // The active pane takes the focus.
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnMapLayout(UINT command);
  BOOL OnExpand(UINT command);
  void OnViewToggle(UINT command);
  void OnViewComboChosen();
  void OnSiteComboDropDown();
  void OnSiteComboClosed();
  void OnFileCommand(UINT command);
  void OnConnect();
  LRESULT OnLinkClicked(WPARAM, LPARAM);
  // Commands the bar takes without effect.
  void OnIgnoredCommand() {}
  void OnIgnoredRange(UINT) {}

  DECLARE_MESSAGE_MAP()

 private:
  void SetViewButtons(bool mapShown);
  void SetTreeSelectionLooks(int look);
  // Repaints the bar and its buttons at once.
  void RepaintAll();
  bool CreateControls();
  void MakeSiteComboPictures();
  void PressViewToggle(int index);
  // A server view toggle pressed: asks before defining a site, else the
  // view combo goes back to the view still pressed.
  void AskForServerView(int index);
  void GiveFocusBack();
  // The pane and focus window a command found active again, else the
  // present ones.
  void ReturnToPane(CView* pane, CWnd* focus);
  void ShowListInHost(bool restore, bool restoreSelection);
  // The server list for the toggle of the remote (1) or testing (2) server.
  void ShowServerList(bool restore, int toggle);
  void FocusShownList(CView* list, CWnd* tree);

  SiteBarSiteWindow& window_;
  CButtonBitmapMasked filesButton_;
  CMenuButton mapButton_;
  CButtonBitmapMasked commandButtons_[10];
  CButtonBitmapMasked viewToggles_[3];
  CComboBoxEx siteCombo_;
  // The site combo's pictures: the fixed ones first, then any the shell
  // gives.
  CBitmap sitePictures_[7];
  CImageList siteImages_;
  CComboBox viewCombo_;
  CStatic label_;
  CStaticHyperlink link_{false, false};
  CAutoToolTipCtrl tips_;
  int rememberedSiteIndex_ = 0;
  bool connectBusy_ = false;
  bool connectCancel_ = false;
};

// The map's selected pages to carry into the local list: the root first
// when selected, each path once, never a special root.
std::vector<CString> SiteMapPathsToCarry(const SiteMapNode* root, const std::vector<SiteMapNode*>& selected);
// The local list's selected paths the map selects: each once, never a
// special root.
std::vector<CString> LocalPathsToSelectInMap(const std::vector<CString>& selected);
