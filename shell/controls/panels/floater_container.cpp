/*
 * Runs the window of a group of panels: it keeps the tabs, decides which panel is on view and
 * works out the sizes it asks its dock for. A new panel is first the pending panel in
 * CreateInDock, then AttachPanel gives it a tab, and SetActivePanel makes it the active one, hides
 * its predecessor and fits it into the window. For a resize a method stores width_ and height_ and
 * calls the dock's RecalcLayout, and OnSize records the size the window really gets and refits the
 * panel. Showing and removing panels goes through the manager when one is set.
 */
#include "shell/controls/panels/floater_container.h"

#include <algorithm>

#include "foundation/strings/string_tables.h"
#include "platform/afx/frame_wnd.h"
#include "platform/afx/mini_frame.h"
#include "platform/reg/profile.h"
#include "platform/win/input/activation.h"
#include "platform/win/paint/rect.h"
#include "shell/controls/buttons/link_target.h"
#include "shell/controls/panels/extension/extension_panels.h"
#include "shell/controls/panels/floater_frame.h"
#include "shell/controls/panels/floater_tab.h"
#include "shell/controls/panels/header_button.h"
#include "shell/controls/panels/header_rename_dialog.h"
#include "shell/controls/panels/panel_ids.h"
#include "shell/controls/panels/panel_info.h"
#include "shell/controls/panels/panel_services.h"
#include "shell/controls/panels/panel_sites.h"

IMPLEMENT_DYNAMIC(CFloaterContainer, CWnd)

namespace {

// Registered when the first container is made, not at static start-up.
UINT g_linkButtonGetUrl = 0;

}  // namespace

BEGIN_MESSAGE_MAP(CFloaterContainer, CWnd)
ON_MESSAGE(WM_SHOWWINDOW, OnShowWindow)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_SIZE()
ON_MESSAGE(WM_GETMINMAXINFO, OnGetMinMaxInfo)
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDBLCLK()
ON_WM_RBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_SETCURSOR()
ON_WM_TIMER()
ON_MESSAGE(WM_PRINTCLIENT, OnPrintClient)
ON_COMMAND(kContainerRename, OnRename)
ON_COMMAND(kContainerClose, OnCloseCommand)
ON_COMMAND(kContainerMaximize, OnMaximize)
ON_COMMAND(kContainerHelp, OnHelpCommand)
ON_COMMAND(57670, OnHelpCommand)
ON_COMMAND(kContainerInsertOptions, OnInsertPanelOptions)
ON_COMMAND_RANGE(23500, 23599, OnInsertPanelCategory)
ON_COMMAND_RANGE(kContainerGroupWithFirst, kContainerGroupWithLast, OnGroupWith)
ON_COMMAND_RANGE(27000, 29499, OnScriptMenuCommand)
ON_UPDATE_COMMAND_UI_RANGE(27000, 29499, OnUpdateScriptMenuCommand)
ON_REGISTERED_MESSAGE(g_linkButtonGetUrl, OnLinkButtonGetUrl)
END_MESSAGE_MAP()

namespace {

// Not owned, and may be null: the code here tests it before use. Without a manager, RemovePanel
// destroys the panel's window itself and OnTabClicked activates the panel directly.
PanelManagerSite* g_manager = nullptr;
// Keeps FitPanel from recursing through the dock's layout pass.
bool g_fitting = false;

constexpr int kDisabledSuffixText = 4268;
constexpr int kInsertPanelId = 1;
// The insert panel's own options command.
constexpr UINT kInsertPanelOptionsCommand = 32052;

// Accepts null, and asks the system as well because a stored handle can outlast its window. It
// reads m_hWnd, so the object itself must still exist.
bool IsLive(CWnd* window) { return window && window->m_hWnd && ::IsWindow(window->m_hWnd); }

}  // namespace

void SetPanelManagerSite(PanelManagerSite* manager) { g_manager = manager; }
PanelManagerSite* GetPanelManagerSite() { return g_manager; }

// Stored again by each construction, before the new object can have a window, because the
// registered-message entry of the map needs the value by the time messages arrive.
CFloaterContainer::CFloaterContainer() { g_linkButtonGetUrl = LinkButtonGetUrlMessage(); }

// Panels go first, while the tabs that point to them still exist, then the tab windows, the
// buttons and last the container's own window. A panel is compared with the last one removed only,
// so tabs that share a panel have to stand next to each other, as SetNamedTabs puts them.
CFloaterContainer::~CFloaterContainer() {
  CFloaterFrame* removed = nullptr;
  for (auto& tab : tabs_) {
    // Named tabs all show one panel; it goes once.
    if (g_manager && tab->GetPanel() && tab->GetPanel() != removed) {
      removed = tab->GetPanel();
      g_manager->RemoveFloater(removed);
    }
    if (tab->m_hWnd) tab->DestroyWindow();
  }
  tabs_.clear();
  if (titleButton_ && titleButton_->m_hWnd) titleButton_->DestroyWindow();
  if (menuButton_ && menuButton_->m_hWnd) menuButton_->DestroyWindow();
  if (m_hWnd) DestroyWindow();
}

bool CFloaterContainer::CreateInDock(CFloaterFrame* panel, CWnd* dockWindow, PanelDockSite* dock, SIZE size,
                                     CCreateContext* context) {
  if (!panel || !dockWindow) return false;
  // Set before any window is made, so that code running during creation, the panel's own
  // CreateInContainer included, already finds the panel through CurrentOrPendingPanel.
  pendingPanel_ = panel;
  currentPanelId_ = panel->GetPanelId();
  dock_ = dock;
  width_ = expandedWidth_ = size.cx;
  height_ = expandedHeight_ = size.cy;
  // A panel that declines the group header loses it only while the group has at most one tab;
  // header mode 2 drops it whatever the number of tabs. A container without a header cannot be
  // collapsed, see SetExpanded.
  if (!panel->ShowGroupHeader() && tabs_.size() <= 1) hasHeader_ = false;
  if (panel->GetHeaderMode() == 2) hasHeader_ = false;
  const BOOL made =
      CreateEx(0, nullptr, u"", WS_CHILD | WS_CLIPSIBLINGS, 0, 0, width_, height_, dockWindow->m_hWnd, nullptr);
  if (!made || !panel->CreateInContainer(this, context)) {
    if (panel->m_hWnd) panel->DestroyWindow();
    if (m_hWnd) DestroyWindow();
    return false;
  }
  // A title set before the window existed wins over the panel's own.
  if (title_.IsEmpty()) title_ = panel->GetTitle();
  titleButton_ = std::make_unique<CHeaderButton>();
  menuButton_ = std::make_unique<CHeaderButton>();
  CString menuCaption;
  GetLocalizedString(menuCaption, u"panelWorkspace/menu");
  titleButton_->Create(u"", WS_CHILD, RECT{-15, 0, 5, 5}, this, kTitleButtonId);
  menuButton_->Create(menuCaption, WS_CHILD, RECT{-10, 0, 5, 5}, this, kMenuButtonId);
  // Comes last because it can go straight on to SetActivePanel, which lays out and shows the panel
  // and so needs both windows to exist.
  AttachPanel(panel);
  return true;
}

// The pending panel stands in until SetActivePanel has run, so sizes and docking questions can be
// answered for a group that has not shown its panel yet.
CFloaterFrame* CFloaterContainer::CurrentOrPendingPanel() const { return activePanel_ ? activePanel_ : pendingPanel_; }

// An empty label means a plain tab for the panel: it is refused when the manager already has a
// container for that id or when no title is found. A given label skips both checks, which lets
// several named tabs share one id. The tab keeps the label as passed, even if empty, and the
// looked-up title serves only as its window text. The returned pointer belongs to tabs_ and stays
// valid when the vector grows, until the tab is removed.
CFloaterTab* CFloaterContainer::AddTab(int panelId, const CString& label) {
  CString windowLabel = label;
  if (label.IsEmpty()) {
    if (g_manager && g_manager->HasContainerFor(panelId)) return nullptr;
    LookupPanelTitle(panelId, windowLabel);
    if (windowLabel.IsEmpty()) return nullptr;
  }
  auto tab = std::make_unique<CFloaterTab>(panelId, label);
  tab->SetWindowLabel(windowLabel);
  if (m_hWnd && tabStripShown_) tab->CreateTab(this, RECT{0, 0, 1, 1}, true);
  tabs_.push_back(std::move(tab));
  return tabs_.back().get();
}

// With an empty label the first tab of that panel id matches, whatever its own label; with a label
// the id is ignored.
CFloaterTab* CFloaterContainer::FindTab(int panelId, const CString& label) {
  for (auto& tab : tabs_) {
    if (label.IsEmpty() ? tab->GetPanelId() == panelId : tab->GetLabel() == label) return tab.get();
  }
  return nullptr;
}

// Takes away the first tab with this id and leaves the panel itself alone. If its panel was active
// or pending, both pointers are cleared, and RemovePanel reads the null activePanel_ as the sign
// to choose a successor.
bool CFloaterContainer::RemoveTab(int panelId) {
  auto it = std::find_if(tabs_.begin(), tabs_.end(), [&](auto& tab) { return tab->GetPanelId() == panelId; });
  if (it == tabs_.end()) return false;
  CFloaterFrame* panel = (*it)->GetPanel();
  if (panel && (panel == activePanel_ || panel == pendingPanel_)) {
    activePanel_ = pendingPanel_ = nullptr;
    frameActive_ = false;
    currentPanelId_ = -1;
  }
  if ((*it)->m_hWnd) (*it)->DestroyWindow();
  tabs_.erase(it);
  return true;
}

// The panels are not destroyed, only let go of: the group is left with neither an active nor a
// pending panel until one is set again.
bool CFloaterContainer::RemoveAllTabs() {
  const bool any = !tabs_.empty();
  for (auto& tab : tabs_) {
    if (tab->m_hWnd) tab->DestroyWindow();
  }
  tabs_.clear();
  activePanel_ = pendingPanel_ = nullptr;
  frameActive_ = false;
  tabStripShown_ = false;
  tabWindowsMade_ = false;
  currentPanelId_ = -1;
  return any;
}

void CFloaterContainer::AddTabs(const std::vector<int>& panelIds) {
  for (int id : panelIds) AddTab(id, CString());
  // Remembers which panel the group stands for before one is active: after ids 7, 9 and 12,
  // GetCurrentPanelId answers 7 until SetActivePanel has run.
  if (!panelIds.empty()) currentPanelId_ = panelIds.front();
}

// The labels are several views of one panel, so all the tabs get the same id and pointer. The old
// tabs go first, and with them the active panel, so the caller has to activate the panel again.
void CFloaterContainer::SetNamedTabs(int panelId, CFloaterFrame* panel, const std::vector<CString>& labels) {
  RemoveAllTabs();
  for (const CString& label : labels) {
    if (CFloaterTab* tab = AddTab(panelId, label)) tab->SetPanel(panel);
  }
}

void CFloaterContainer::AttachPanel(CFloaterFrame* panel) {
  if (!panel) return;
  CFloaterTab* tab = FindTab(panel->GetPanelId(), CString());
  if (!tab) {
    CString label;
    LookupPanelTitle(panel->GetPanelId(), label);
    // The title is passed as the label, so when it is not empty AddTab does not ask the manager
    // whether the panel already has a container.
    tab = AddTab(panel->GetPanelId(), label);
    if (!tab) return;
  }
  if (tab->GetPanel() == panel) return;
  tab->SetPanel(panel);
  // Measured once, from the first tab to receive a panel, and kept for the life of the container;
  // the strip is 2 pixels taller than its tabs.
  if (tabHeight_ == 0) {
    tabHeight_ = tab->GetPreferredSize(false).cy;
    tabStripHeight_ = tabHeight_ + 2;
  }
  if (tabs_.size() > 1 && expanded_) ShowTabs(true);
  if (expanded_) {
    GrowToMinimum();
    // A group without an active panel shows the new one at once. Otherwise the new panel stays in
    // the background and just the strip and the current panel are laid out again.
    if (!activePanel_) {
      SetActivePanel(panel, CString());
    } else if (tabStripShown_) {
      LayoutTabs();
      FitPanel();
    }
  }
  if (m_hWnd) Invalidate();
}

void CFloaterContainer::RemovePanel(CFloaterFrame* panel) {
  if (!IsLive(panel)) return;
  // Must precede the removal below, as it needs the panel's id and compares its pointer with the
  // active one.
  RemoveTab(panel->GetPanelId());
  if (g_manager) {
    g_manager->RemoveFloater(panel);
  } else {
    panel->DestroyWindow();
  }
  // The manager may delete this container here, so nothing of it may be used after the call.
  if (tabs_.empty()) {
    if (g_manager) g_manager->RemoveContainer(this);
    return;
  }
  // Null only if the removed panel was the one on view; the first remaining tab then takes over.
  // Its panel may not be made yet, so the manager is asked by id.
  if (!activePanel_) {
    CFloaterTab* first = tabs_.front().get();
    if (g_manager) {
      g_manager->ShowFloater(first->GetPanelId(), 1, CString());
    } else if (first->GetPanel()) {
      SetActivePanel(first->GetPanel(), CString());
    }
  }
  // A lone tab needs no strip, so its text moves up into the header as the group's title.
  if (tabs_.size() == 1) {
    ShowTabs(false);
    title_ = tabs_.front()->GetShownText();
  }
  if (tabStripShown_) LayoutTabs();
  FitPanel();
  Invalidate();
}

// Also called with the panel that is already active, to select its tab, fit it and show it again.
// The label is remembered even if the panel is then turned down for having no window or no tab
// here.
void CFloaterContainer::SetActivePanel(CFloaterFrame* panel, const CString& tabLabel) {
  if (!tabLabel.IsEmpty()) rememberedTabLabel_ = tabLabel;
  if (!IsLive(panel) || !FindTab(panel->GetPanelId(), CString())) return;
  if (panel != activePanel_ && activePanel_) {
    activePanel_->ShowWindow(SW_HIDE);
    CWnd* frame = GetParentFrame();
    // The old panel hears of its deactivation before activePanel_ changes, and frameActive_ is
    // cleared so that the block at the end can report the activation to the new one. Both need a
    // floating frame that is the active window.
    if (frameActive_ && IsFloating() && frame && ::GetActiveWindow() == frame->m_hWnd) {
      activePanel_->OnPanelActivate(0, nullptr, FALSE);
      frameActive_ = false;
    }
  }
  activePanel_ = panel;
  pendingPanel_ = nullptr;
  currentPanelId_ = -1;
  // Selection comes before layout because a selected tab takes its full width and the others their
  // compact width. The panel is shown only after FitPanel, so it appears at its final place.
  SelectActiveTab();
  LayoutTabs();
  FitPanel();
  if (expanded_) {
    panel->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    ::SetWindowPos(panel->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  CWnd* frame = GetParentFrame();
  if (!frameActive_ && IsFloating() && frame && ::GetActiveWindow() == frame->m_hWnd) {
    frameActive_ = true;
    panel->OnPanelActivate(1, nullptr, FALSE);
  }
}

// A pending panel is not consulted; until one is active the answer is the id stored by
// CreateInDock or AddTabs, or -1.
int CFloaterContainer::GetCurrentPanelId() { return activePanel_ ? activePanel_->GetPanelId() : currentPanelId_; }

bool CFloaterContainer::IsCurrentPanel(int panelId) {
  CFloaterFrame* panel = CurrentOrPendingPanel();
  return panel && panel->GetPanelId() == panelId;
}

bool CFloaterContainer::HasTabForPanel(CFloaterFrame* panel) {
  return panel && FindTab(panel->GetPanelId(), CString()) != nullptr;
}

bool CFloaterContainer::IsCurrentPanelDockable() {
  CFloaterFrame* panel = CurrentOrPendingPanel();
  if (!panel) return false;
  // An extension's page answers for its panel.
  const int id = panel->GetPanelId();
  return id > kLastBuiltInPanelId ? IsExtensionPanelDockable(id) : panel->IsDockable();
}

DWORD CFloaterContainer::GetDockingSides() {
  CFloaterFrame* panel = CurrentOrPendingPanel();
  if (!panel) return 0;
  const int id = panel->GetPanelId();
  return id > kLastBuiltInPanelId ? GetExtensionPanelDockingSides(id) : panel->GetDockingSides();
}

bool CFloaterContainer::IsCurrentPanelSaved() {
  CFloaterFrame* panel = CurrentOrPendingPanel();
  return panel && panel->SaveWithLayout();
}

bool CFloaterContainer::IsFloating() { return m_hWnd && DYNAMIC_DOWNCAST(CMiniFrameWnd, GetParentFrame()) != nullptr; }

bool CFloaterContainer::AllowsTabActivation() { return !activePanel_ || activePanel_->AllowsTabActivation(); }

// Collapsing needs a header, since nothing else would remain visible. A repeated call does nothing
// unless it maximizes. Collapsing a group 300 high stores 300 in expandedHeight_ and sets height_
// to 26; expanding puts the 300 back. Maximizing leaves both heights alone and leaves the size to
// the dock.
void CFloaterContainer::SetExpanded(bool expand, bool maximize) {
  if (!hasHeader_ && !expand) return;
  if (expanded_ == expand && !maximize) return;
  expanded_ = expand;
  maximized_ = maximize;
  if (!maximize) {
    if (expand) {
      height_ = expandedHeight_;
    } else {
      expandedHeight_ = height_;
      height_ = kHeaderHeight;
    }
  }
  // Done before the dock's layout, because GetMinSize counts the strip when it is shown.
  ShowTabs(expand && tabs_.size() > 1);
  if (dock_)
    dock_->RecalcLayout(this, maximize ? kDockLayoutMaximize : expand ? kDockLayoutExpand : kDockLayoutCollapse);
  if (expanded_) {
    if (!activePanel_ && pendingPanel_) SetActivePanel(pendingPanel_, CString());
    // For these two panel ids the active panel can be left with no tab selected; activating it
    // again runs SelectActiveTab.
    if (activePanel_ && (activePanel_->GetPanelId() == 1 || activePanel_->GetPanelId() == 151)) {
      const bool anySelected = std::any_of(tabs_.begin(), tabs_.end(), [](auto& t) { return t->IsSelected(); });
      if (!anySelected) SetActivePanel(activePanel_, CString());
    }
  }
  if (IsLive(activePanel_)) {
    if (expanded_) {
      activePanel_->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    } else {
      activePanel_->ShowWindow(SW_HIDE);
    }
  }
  if (expanded_) FitPanel();
  hotPart_ = kHeaderNone;
  if (m_hWnd) Invalidate();
}

// The width must hold the panel and also its row of tabs. With a selected tab of 70 and two
// compact ones of 40 the row needs 6 + 70 + 80 = 156, which beats a panel minimum of 120.
SIZE CFloaterContainer::GetPanelMinSize(CFloaterFrame* panel) {
  MINMAXINFO info{};
  panel->GetMinTrackSize(&info);
  SIZE size{info.ptMinTrackSize.x, info.ptMinTrackSize.y};
  int strip = 6;
  for (auto& tab : tabs_) strip += (tab->IsSelected() ? tab->GetFullSize() : tab->GetCompactSize()).cx;
  if (categoryTabsInHeader_) strip += arrowRect_.right + titleWidth_ + (optionsRect_.right - optionsRect_.left) + 20;
  size.cx = std::max(size.cx, static_cast<LONG>(strip));
  return size;
}

// Collapsed, an arrow ending at 20 and a title 80 wide give 130 by 26, plus 1 or 2 pixels of
// height for the last container in a dock. Expanded, a panel minimum of 200 by 150 with the header
// and a strip of 22 gives 207 by 205. Category tabs placed in the header add no strip height.
SIZE CFloaterContainer::GetMinSize(bool collapsed) {
  auto lastInDockExtra = [&] {
    if (!lastInDock_) return 0;
    CFloaterFrame* panel = CurrentOrPendingPanel();
    return (panel && panel->IsHorizontal() && dock_ && dock_->IsFloating()) ? 2 : 1;
  };
  if (collapsed) return SIZE{titleWidth_ + arrowRect_.right + 30, kHeaderHeight + lastInDockExtra()};
  const int strip = tabStripShown_ && !categoryTabsInHeader_ ? tabStripHeight_ : 0;
  const int header = hasHeader_ ? kHeaderHeight : 0;
  if (!expanded_) return SIZE{titleWidth_ + arrowRect_.right + 30, header + strip + lastInDockExtra()};
  CFloaterFrame* panel = CurrentOrPendingPanel();
  SIZE size = panel ? GetPanelMinSize(panel) : SIZE{0, 0};
  // The container's border around the panel: 5 left, 2 right, 7 below.
  size.cx += 7;
  size.cy += 7 + header + strip;
  return size;
}

SIZE CFloaterContainer::GetExpandedMinSize() {
  const bool was = expanded_;
  expanded_ = true;
  const SIZE size = GetMinSize(false);
  expanded_ = was;
  return size;
}

// Takes the borders, header and strip off, lets the panel adjust the rest, and adds them back.
// With a header and no strip, 313 by 333 offers the panel 300 by 300; if it settles for 296 by 288
// the result is 309 by 321.
void CFloaterContainer::SnapToPanelSize(SIZE& size) {
  CFloaterFrame* panel = CurrentOrPendingPanel();
  if (!panel) return;
  const int around =
      (hasHeader_ ? kHeaderHeight : 0) + (tabStripShown_ && !categoryTabsInHeader_ ? tabStripHeight_ : 0);
  SIZE inner{size.cx - 13, size.cy - 7 - around};
  SIZE adjusted;
  panel->AdjustSize(adjusted, inner);
  MINMAXINFO info{};
  panel->GetMinTrackSize(&info);
  // A panel of fixed size answers the same whatever it is offered: the
  // offer stops growing well past the minimum.
  constexpr LONG kLargestSnap = 256;
  // The panel may round an offer down to below its minimum, so the offer grows by 2 until the
  // answer is large enough.
  while (adjusted.cx < info.ptMinTrackSize.x && inner.cx < info.ptMinTrackSize.x + kLargestSnap) {
    inner.cx += 2;
    panel->AdjustSize(adjusted, inner);
  }
  while (adjusted.cy < info.ptMinTrackSize.y && inner.cy < info.ptMinTrackSize.y + kLargestSnap) {
    inner.cy += 2;
    panel->AdjustSize(adjusted, inner);
  }
  size = SIZE{adjusted.cx + 13, adjusted.cy + 7 + around};
}

// Places the panel 5 from the left, 2 from the right and 7 from the bottom. A client area of 207
// by 205 with the header and a strip of 22 gives a proposal of 194 by 198 and a panel of 200 by
// 150 at (5, 48), the reverse of the sum in GetMinSize.
void CFloaterContainer::FitPanel() {
  CFloaterFrame* panel = CurrentOrPendingPanel();
  if (!m_hWnd || !IsLive(panel)) return;
  RECT client;
  GetClientRect(&client);
  SIZE proposal{client.right - 13, client.bottom - 7};
  const int header = hasHeader_ ? kHeaderHeight : 0;
  const int strip = tabStripShown_ && !categoryTabsInHeader_ ? tabStripHeight_ : 0;
  // Only the sole container of a floating dock may follow its panel's size steps; with others
  // beside it, its size is not its own to choose.
  const bool snapping = IsFloating() && expanded_ && dock_ && dock_->ContainerCount() == 1;
  if (snapping) {
    SIZE snapped{client.right, client.bottom};
    SnapToPanelSize(snapped);
    proposal = SIZE{snapped.cx - 13, snapped.cy - 7};
  }
  const int top = header + strip;
  // A container of header height leaves less than nothing for the panel, so the height stops at 0.
  panel->MoveWindow(5, top, proposal.cx + 6, std::max(0, static_cast<int>(proposal.cy - top)));
  // A snapped panel sizes its container: the proposal and the borders
  // around it become the container's size.
  const SIZE fitted{proposal.cx + 13, proposal.cy + 7};
  if (snapping && (fitted.cx != client.right || fitted.cy != client.bottom) && !g_fitting) {
    g_fitting = true;
    width_ = fitted.cx;
    height_ = fitted.cy;
    if (dock_) dock_->RecalcLayout(this, kDockLayoutResize);
    g_fitting = false;
  }
}

// Only ever enlarges: a side that is already big enough keeps its present length. ResetToMinimum,
// in contrast, also shrinks.
void CFloaterContainer::GrowToMinimum() {
  if (!m_hWnd) return;
  const SIZE minimum = GetMinSize(false);
  RECT r;
  GetWindowRect(&r);
  if (r.right - r.left < minimum.cx || r.bottom - r.top < minimum.cy) {
    width_ = std::max(static_cast<int>(r.right - r.left), static_cast<int>(minimum.cx));
    height_ = std::max(static_cast<int>(r.bottom - r.top), static_cast<int>(minimum.cy));
    if (dock_) dock_->RecalcLayout(this, kDockLayoutResize);
  }
}

void CFloaterContainer::ResetToMinimum() {
  const SIZE minimum = GetMinSize(false);
  width_ = minimum.cx;
  height_ = minimum.cy;
  if (dock_) dock_->RecalcLayout(this, kDockLayoutResize);
}

// The text is kept with ampersands doubled, as OnRename stores it. Only the header to the right of
// the arrow is repainted.
void CFloaterContainer::SetTitle(const CString& title) {
  title_ = title;
  if (!m_hWnd) return;
  RECT r;
  GetClientRect(&r);
  r.left = arrowRect_.right;
  r.bottom = kHeaderHeight;
  InvalidateRect(&r);
}

void CFloaterContainer::OnTabClicked(CFloaterTab* tab, POINT screen) {
  pressPoint_ = screen;
  SetFocus();
  if (g_manager) {
    g_manager->ShowFloater(tab->GetPanelId(), 1, tab->GetLabel());
  } else if (tab->GetPanel()) {
    SetActivePanel(tab->GetPanel(), tab->GetLabel());
  }
  // Checked after the switch, when activePanel_ is the panel just chosen, so that the insert
  // panel's last used tab is stored in the profile.
  if (activePanel_ && activePanel_->GetPanelId() == 1) {
    pl::AppProfile().WriteProfileString(u"Insert Panel Defaults", u"Active Tab", tab->GetLabel());
  }
  ActivateMainFrame();
}

// Hands the focus back to the last active frame after a click on a tab, unless the panel wants to
// keep it. The panel is marked before the foreground changes, because activation messages are sent
// during that call.
void CFloaterContainer::ActivateMainFrame() {
  if (activePanel_ && activePanel_->KeepsActivation()) return;
  const PanelServices& services = GetPanelServices();
  CWnd* frame = services.lastActiveFrame ? services.lastActiveFrame() : nullptr;
  if (!IsLive(frame)) return;
  if (activePanel_ && !(g_manager && g_manager->IsPanelOnTop(activePanel_->GetPanelId()))) {
    activePanel_->MarkDeferredActivation();
  }
  ::SetForegroundWindow(frame->m_hWnd);
  frame->SetFocus();
}

void CFloaterContainer::ActivateMainWindow() {
  CWnd* main = PanelMainFrame();
  if (!IsLive(main)) return;
  ::SetForegroundWindow(main->m_hWnd);
  main->SetFocus();
}

void CFloaterContainer::SetFrameActive(bool active, UINT other, BOOL minimized) {
  if (frameActive_ == active) return;
  // Activation needs a visible panel to receive it; deactivation is accepted without one, so the
  // flag cannot stay set after the panel has gone.
  if (active && (!IsLive(activePanel_) || !activePanel_->IsWindowVisible())) return;
  frameActive_ = active;
  if (activePanel_) activePanel_->OnPanelActivate(other ? 1 : 0, nullptr, minimized);
}

// Appends to the list without emptying it, and the count returned includes what was there before.
int CFloaterContainer::GetTabPanelIds(std::vector<int>& ids) {
  for (auto& tab : tabs_) ids.push_back(tab->GetPanelId());
  return static_cast<int>(ids.size());
}

void CFloaterContainer::OnPanelDisabledChanged(bool disabled) {
  // Recorded for a docked group too; the rest concerns the title of a floating frame.
  enabledTitleShown_ = !disabled;
  if (!IsFloating()) return;
  const char16_t* suffixText = LookupNumberedString(kDisabledSuffixText);
  // Without its text a bare space would be added, and every space of the
  // title removed again on enabling.
  if (!suffixText || !*suffixText) return;
  CFrameWnd* frame = GetParentFrame();
  CString frameTitle;
  frame->GetWindowText(frameTitle);
  // A floating frame is made without a title of its own: the note then
  // qualifies the group's title as the header shows it.
  if (frameTitle.IsEmpty()) {
    frameTitle = title_;
    frameTitle.Replace(u"&&", u"&");
  }
  const CString suffix = CString(u" ") + suffixText;
  // Looking for the suffix first keeps it from being added twice when the panel reports the same
  // state again.
  if (disabled && frameTitle.Find(suffix) < 0) frameTitle += suffix;
  if (!disabled) frameTitle.Replace(suffix, u"");
  frame->SetWindowText(frameTitle);
}

// The panel is shown and hidden along with its container, so its own visible state agrees with
// what the user sees. Showing goes through SetActivePanel, which also fits it again.
LRESULT CFloaterContainer::OnShowWindow(WPARAM shown, LPARAM) {
  const LRESULT result = Default();
  if (shown && expanded_ && activePanel_) {
    SetActivePanel(activePanel_, CString());
  } else if (!shown && IsLive(activePanel_) && activePanel_->IsWindowVisible()) {
    activePanel_->ShowWindow(SW_HIDE);
  }
  return result;
}

void CFloaterContainer::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  width_ = cx;
  height_ = cy;
  // A collapsed container does not record its size, otherwise the header's 26 pixels would replace
  // the height to expand to.
  if (expanded_) {
    expandedWidth_ = cx;
    expandedHeight_ = cy;
    FitPanel();
    if (tabStripShown_) LayoutTabs();
  }
}

LRESULT CFloaterContainer::OnGetMinMaxInfo(WPARAM, LPARAM info) {
  const SIZE minimum = GetMinSize(false);
  reinterpret_cast<MINMAXINFO*>(info)->ptMinTrackSize = POINT{minimum.cx, minimum.cy};
  return 0;
}

// The dialog shows single ampersands and the title stores them doubled: "R&&D" is edited as "R&D"
// and doubled again afterwards. A name of nothing but blanks leaves the old title.
void CFloaterContainer::OnRename() {
  CString shown = title_;
  shown.Replace(u"&&", u"&");
  HeaderRenameDialog dialog(nullptr, shown);
  if (dialog.DoModal() != IDOK) return;
  CString name = dialog.name;
  name.Trim();
  name.Replace(u"&", u"&&");
  if (!name.IsEmpty()) SetTitle(name);
}

// The group is hidden and collapsed, not destroyed: its tabs and panels stay, and the dock lays
// out the space without it.
void CFloaterContainer::OnCloseCommand() {
  ShowWindow(SW_HIDE);
  if (hasHeader_ && expanded_) SetExpanded(false, false);
  if (dock_) dock_->RecalcLayout(this, kDockLayoutHide);
}

void CFloaterContainer::OnMaximize() { SetExpanded(true, true); }

void CFloaterContainer::OnHelpCommand() {
  if (activePanel_) activePanel_->OnHelp();
}

// With a restore pending and not yet consumed, the first call answers true and only marks it
// consumed, the second answers true and clears it, and the third answers false.
bool CFloaterContainer::ClearDeferredActivation() {
  if (!activePanel_) return false;
  const bool pending = activePanel_->pendingRestore;
  if (activePanel_->restoreConsumed) activePanel_->pendingRestore = false;
  activePanel_->restoreConsumed = true;
  return pending;
}

void CFloaterContainer::OnInsertPanelOptions() {
  CFloaterFrame* panel = CurrentOrPendingPanel();
  if (IsLive(panel) && panel->GetPanelId() == kInsertPanelId)
    panel->SendMessage(WM_COMMAND, kInsertPanelOptionsCommand);
}

void CFloaterContainer::OnInsertPanelCategory(UINT id) {
  if (IsLive(activePanel_) && activePanel_->GetPanelId() == kInsertPanelId) activePanel_->SendMessage(WM_COMMAND, id);
}

void CFloaterContainer::OnGroupWith(UINT id) {
  if (!g_manager) return;
  std::vector<CString> names;
  g_manager->BuildGroupNameList(names);
  // The id is an offset into the manager's list, which is built again here: 35203 means index 3.
  // The list must therefore still be in the order the menu was made from; an index past its end is
  // ignored.
  const size_t index = id - kContainerGroupWithFirst;
  if (index >= names.size()) return;
  CFloaterContainer* target = g_manager->FindContainerByName(names[index], true);
  if (!target) return;
  CFloaterFrame* panel = CurrentOrPendingPanel();
  if (!panel) return;
  if (target == this) {
    // Regrouping with its own group moves the panel's tab to the end.
    const int panelId = panel->GetPanelId();
    auto it = std::find_if(tabs_.begin(), tabs_.end(), [&](auto& tab) { return tab->GetPanelId() == panelId; });
    // With tabs A, B, C and B current, the order becomes A, C, B.
    if (it != tabs_.end()) std::rotate(it, it + 1, tabs_.end());
    LayoutTabs();
    FitPanel();
    return;
  }
  MoveCurrentPanelTo(target);
}

void CFloaterContainer::MoveCurrentPanelTo(CFloaterContainer* target) {
  CFloaterFrame* panel = CurrentOrPendingPanel();
  if (!g_manager || !panel || !target || target == this) return;
  // Read first, as the panel may not survive its removal; the panel shown in the target is a new
  // one made from this id.
  const int panelId = panel->GetPanelId();
  // Removing the last panel may remove this container: nothing of it is
  // touched afterwards.
  RemovePanel(panel);
  if (CFloaterFrame* made = g_manager->CreateFloater(panelId, target)) {
    target->SetActivePanel(made, CString());
    g_manager->ShowFloater(panelId, 1, CString());
  }
}

void CFloaterContainer::OnScriptMenuCommand(UINT id) {
  const PanelServices& services = GetPanelServices();
  if (services.scriptMenuCommand) services.scriptMenuCommand(id);
}

void CFloaterContainer::OnUpdateScriptMenuCommand(CCmdUI* ui) {
  const PanelServices& services = GetPanelServices();
  if (services.scriptMenuUpdate) services.scriptMenuUpdate(ui);
}

// Acts only when the site panel's group is collapsed; its neighbours are folded in both directions
// from this container. The answer does not depend on that: 1 for a record with a URL, 2 for an
// empty URL or no record.
LRESULT CFloaterContainer::OnLinkButtonGetUrl(WPARAM, LPARAM record) {
  if (IsCurrentPanel(kSitePanelId) && !expanded_) {
    if (g_manager) g_manager->ShowFloater(kSitePanelId, 1, CString());
    // Room for the site panel: the dock's other open groups fold up.
    if (dock_) {
      for (CFloaterContainer* c = dock_->PrevVisibleContainer(this); c; c = dock_->PrevVisibleContainer(c)) {
        if (c->HasHeader() && c->IsExpanded()) c->SetExpanded(false, false);
      }
      for (CFloaterContainer* c = dock_->NextVisibleContainer(this); c; c = dock_->NextVisibleContainer(c)) {
        if (c->HasHeader() && c->IsExpanded()) c->SetExpanded(false, false);
      }
    }
  }
  const auto* request = reinterpret_cast<const LinkButtonHitTest*>(record);
  return request && !request->url.IsEmpty() ? 1 : 2;
}
