/*
 * Creates, shows, disables and destroys the panels, and keeps the lists of panels, containers and
 * floating frames. A request by id goes through FindFloaterByID, which makes a missing panel
 * through CreateFloater; that in turn picks the panel's class and a container for it. ShowFloater
 * then works from the panel outwards, to its container, its dock and the floating frame. The
 * manager registers itself as the one global instance, and Start must follow construction to bring
 * up the saved or default panels.
 */
#include "shell/controls/panels/manager/floater_manager.h"

#include <algorithm>
#include <map>

#include "foundation/drawing/custom_dialog_font.h"
#include "foundation/neighbours/empty_slot.h"
#include "platform/afx/frame_wnd.h"
#include "platform/reg/profile.h"
#include "shell/controls/panels/dock/floater_dock.h"
#include "shell/controls/panels/dock/floater_mini_frame.h"
#include "shell/controls/panels/extension/extension_panels.h"
#include "shell/controls/panels/extension/user_floater.h"
#include "shell/controls/panels/floater_container.h"
#include "shell/controls/panels/floater_frame.h"
#include "shell/controls/panels/manager/panel_names.h"
#include "shell/controls/panels/panel_fonts.h"

namespace {

CFloaterManager* g_floaterManager = nullptr;
PanelFactory g_panelFactory = nullptr;

constexpr int kSidebarPanelId = 31;
constexpr int kTaskPanelId = 83;
constexpr int kHtmlPanelId = 6;
constexpr int kStandardPanelIds[] = {1, 3, 4, 151, 32};

// A local static is built on first use, so classes can be registered even while other globals are
// still being initialised.
std::map<int, PanelMaker>& RegisteredPanelClasses() {
  static std::map<int, PanelMaker> classes;
  return classes;
}

// The object can outlive its window, so the pointer, the stored handle and the system's view of
// that handle are all tested.
bool WindowAlive(CWnd* window) { return window && window->m_hWnd && ::IsWindow(window->m_hWnd); }

template <typename T>
void Forget(std::vector<T*>& list, T* item) {
  list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

}  // namespace

void SetPanelFactory(PanelFactory factory) { g_panelFactory = factory; }

// A null maker removes the entry, and a second maker for the same id replaces the first.
void RegisterPanelClass(int panelId, PanelMaker maker) {
  if (maker) {
    RegisteredPanelClasses()[panelId] = maker;
  } else {
    RegisteredPanelClasses().erase(panelId);
  }
}

// The factory is asked first, then the registered classes, then the extensions, so an extension
// can't take over an id that an earlier source serves. The caller owns the new panel.
CFloaterFrame* CreateFloaterObject(int panelId) {
  if (CFloaterFrame* panel = g_panelFactory ? g_panelFactory(panelId) : nullptr) return panel;
  if (const auto found = RegisteredPanelClasses().find(panelId); found != RegisteredPanelClasses().end()) {
    return found->second();
  }
  // Every other id may be an extension's page.
  auto* panel = new UserFloater;
  if (InitExtensionPanel(panel, panelId)) return panel;
  delete panel;
  return nullptr;
}

CFloaterManager* GetFloaterManager() { return g_floaterManager; }

CFloaterFrame* FindFloaterByID(int panelId, bool create) {
  // While the manager is being destroyed even existing panels are not handed out, so a panel
  // shutting down can't reach another or create a new one.
  if (!g_floaterManager || g_floaterManager->IsDestroying()) return nullptr;
  if (CFloaterFrame* panel = g_floaterManager->FindPanel(panelId)) return panel;
  return create ? g_floaterManager->CreateFloater(panelId, nullptr) : nullptr;
}

CFloaterManager::CFloaterManager(CFrameWnd* mainFrame) : mainFrame_(mainFrame) {
  g_floaterManager = this;
  SetPanelManagerSite(this);
  // Templates drawn in the older dialog face would not match an
  // application whose dialog font is the newer one.
  LOGFONTW face{};
  if (CFont* font = GetPanelDialogFont(0);
      font && font->GetLogFont(&face) && CString(face.lfFaceName) == u"MS Shell Dlg 2") {
    SetUseCustomDialogFont(true);
  }
}

CFloaterManager::~CFloaterManager() {
  IncLock();
  RestoreMaximizedContainers(true);
  // The layout is saved before the windows are hidden below, since a container's recorded
  // visibility is taken from its window.
  if (!layoutSavedAtClose_) SaveLayout();
  for (CFloaterMiniFrame* frame : frames_) {
    if (WindowAlive(frame)) frame->ShowWindow(SW_HIDE);
  }
  for (CFloaterContainer* c : containers_) {
    if (WindowAlive(c)) c->ShowWindow(SW_HIDE);
  }
  destroying_ = true;
  std::vector<CFloaterFrame*> panels;
  // The list is emptied before any panel goes. If a panel's shutdown leads back to RemoveFloater,
  // the panel isn't found there and isn't deleted twice.
  panels.swap(panels_);
  for (CFloaterFrame* panel : panels) {
    panel->OnShutdown();
    if (WindowAlive(panel)) panel->DestroyWindow();
    delete panel;
  }
  destroying_ = false;
  // Containers no longer own panels: their tabs forget them quietly.
  SetPanelManagerSite(nullptr);
  std::vector<CFloaterContainer*> containers;
  containers.swap(containers_);
  for (CFloaterContainer* c : containers) {
    auto* dock = dynamic_cast<CFloaterDock*>(c->GetDock());
    if (dock) {
      dock->RemoveContainer(c);
    } else {
      delete c;
    }
  }
  // The loop walks a copy, so it doesn't depend on a list that may change as docks are deleted.
  const std::vector<CFloaterDock*> docks = FloaterDocks();
  for (CFloaterDock* dock : docks) delete dock;
  for (CFloaterMiniFrame* frame : frames_) {
    if (WindowAlive(frame)) frame->DestroyWindow();
  }
  frames_.clear();
  ForgetHiddenFrames();
  SaveExtensionPanelRegistry();
  // A manager constructed later has already taken this place and must keep it.
  if (g_floaterManager == this) g_floaterManager = nullptr;
}

void CFloaterManager::Start() {
  // The registry is loaded first because restoring the layout may ask for an extension's panel.
  LoadExtensionPanelRegistry();
  if (mainFrame_) SuspendPanelLayout(true);
  if (!RestoreLayout()) {
    ShowFloater(kSidebarPanelId, 1, CString());
    ShowFloater(kTaskPanelId, 1, CString());
  }
  // These panels exist from the start even when the layout doesn't mention them. Those already
  // restored are skipped, so no id gets a second panel.
  for (int id : kStandardPanelIds) {
    if (!FindFloaterByID(id, false)) CreateFloater(id, nullptr);
  }
  if (mainFrame_) SuspendPanelLayout(false);
}

CFloaterFrame* CFloaterManager::FindPanel(int panelId) const {
  for (CFloaterFrame* panel : panels_) {
    if (panel->GetPanelId() == panelId) return panel;
  }
  return nullptr;
}

// Without a given container, the panel goes to one that already has a tab for it, and failing that
// to a new one. On failure the panel is deleted here and null returned; on success panels_ holds
// it until RemoveFloater or the destructor deletes it.
CFloaterFrame* CFloaterManager::CreateFloater(int panelId, CFloaterContainer* container) {
  CFloaterFrame* panel = CreateFloaterObject(panelId);
  if (!panel) return nullptr;
  if (!container) container = GetContainerOf(panelId);
  if (container) {
    if (!panel->CreateInContainer(container, nullptr)) {
      delete panel;
      return nullptr;
    }
  } else {
    container = CreateContainerFor(panel);
    if (!container) {
      delete panel;
      return nullptr;
    }
    // Only a container made here is added; one that was found or passed in would be listed twice.
    containers_.push_back(container);
  }
  container->AttachPanel(panel);
  panels_.push_back(panel);
  if (container->IsFloating()) {
    if (auto* dock = dynamic_cast<CFloaterDock*>(container->GetDock()); dock && dock->GetParent()) {
      if (auto* frame = DYNAMIC_DOWNCAST(CFloaterMiniFrame, dock->GetParent())) frame->KeepOnMonitor();
    }
  }
  // SetFloatersDisabled reaches just the panels that exist when it is called, so a new one is
  // given the current state here.
  if (byDocument_) panel->SetDisabledState(1, 0, 1, 0, 0);
  if (byBrowser_) panel->SetDisabledState(1, 0, 0, 0, 1);
  return panel;
}

// The parent window decides if the panel has one. Otherwise the tabs are searched, which also
// finds the place of a panel not created yet.
CFloaterContainer* CFloaterManager::GetContainerOf(int panelId) {
  if (CFloaterFrame* panel = FindPanel(panelId); WindowAlive(panel)) {
    if (auto* c = DYNAMIC_DOWNCAST(CFloaterContainer, panel->GetParent())) return c;
  }
  for (CFloaterContainer* c : containers_) {
    if (c->FindTab(panelId, CString())) return c;
  }
  return nullptr;
}

// Mode 0 hides, mode 2 shows the container collapsed, and other values expand it and bring the
// panel to the front. The panel is created if missing, whatever the mode.
void CFloaterManager::ShowFloater(int panelId, int mode, const CString& label) {
  RestoreMaximizedContainers(false);
  ForgetHiddenFrames();
  CFloaterFrame* panel = FindFloaterByID(panelId, true);
  CFloaterContainer* container = panel ? GetContainerOf(panelId) : nullptr;
  auto* dock = container ? dynamic_cast<CFloaterDock*>(container->GetDock()) : nullptr;
  if (!dock) return;
  if (mode == 0) {
    // A container alone in its dock is hidden altogether. One that shares the dock is only
    // collapsed, so its neighbours stay in use.
    if (dock->GetSingleContainer() == container) {
      container->ShowWindow(SW_HIDE);
      dock->RecalcLayout(container, kDockLayoutHide);
    } else {
      container->SetExpanded(false, false);
      dock->RecalcLayout(container, kDockLayoutCollapse);
    }
    return;
  }
  if (panelId != kHtmlPanelId) {
    panel->SetDisabledState(byDocument_ || byBrowser_, 0, byDocument_, 0, byBrowser_);
  }
  if (mode == 2) {
    container->SetExpanded(false, false);
  } else {
    container->SetExpanded(true, false);
    // Tabs that share one panel id differ only in their label, so for these two panels the label
    // chooses the tab. Other panels ignore it.
    const bool byLabel = (panelId == 1 || panelId == 151) && !label.IsEmpty();
    container->SetActivePanel(panel, byLabel ? label : CString());
  }
  container->SetHiddenByDockCollapse(false);
  if (!HasVisibleStyle(container)) container->ShowWindow(SW_SHOWNA);
  // While layout is suspended, as during Start with a main frame, the dock and its parent are not
  // shown from here.
  if (!HasVisibleStyle(dock) && !IsPanelLayoutSuspended()) {
    dock->ShowWindow(SW_SHOWNA);
    if (CWnd* parent = dock->GetParent(); parent && !HasVisibleStyle(parent)) parent->ShowWindow(SW_SHOWNA);
    if (!dock->IsFloating() && mainFrame_) mainFrame_->RecalcLayout();
  }
  if (!dock->IsExpanded()) {
    dock->SetExpanded(true);
  } else {
    dock->RecalcLayout(container, kDockLayoutResize);
  }
  if (dock->IsFloating()) {
    ::SetWindowPos(dock->GetParent()->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // TopmostFloatingFrame falls back on this frame when its walk through the z-order finds none.
    lastRaised_ = dock->GetParent();
  }
}

bool CFloaterManager::IsFloaterVisible(int panelId) {
  CFloaterContainer* c = GetContainerOf(panelId);
  return c && HasVisibleStyle(c) && c->IsExpanded() && c->IsCurrentPanel(panelId);
}

CWnd* CFloaterManager::TopmostFloatingFrame() const {
  // The frames are told apart by z-order: the first visible one from the top.
  HWND any = mainFrame_ ? mainFrame_->m_hWnd : nullptr;
  // Any top-level window will do as a starting point, because GW_HWNDFIRST goes from it to the
  // top.
  if (!any && !frames_.empty()) any = frames_.front()->m_hWnd;
  if (!any) return nullptr;
  for (HWND walk = ::GetWindow(any, GW_HWNDFIRST); walk; walk = ::GetWindow(walk, GW_HWNDNEXT)) {
    if (!::IsWindowVisible(walk)) continue;
    // The permanent lookup makes no temporary object, so windows without a CWnd of their own are
    // passed over.
    if (auto* frame = DYNAMIC_DOWNCAST(CMiniFrameWnd, CWnd::FromHandlePermanent(walk))) return frame;
  }
  if (WindowAlive(lastRaised_) && lastRaised_->IsWindowVisible()) return lastRaised_;
  return nullptr;
}

// A visible docked panel always counts as active; a floating one only if its frame is the topmost.
bool CFloaterManager::IsFloaterActive(int panelId) {
  if (!IsFloaterVisible(panelId)) return false;
  CFloaterContainer* c = GetContainerOf(panelId);
  if (!c->IsFloating()) return true;
  auto* dock = dynamic_cast<CFloaterDock*>(c->GetDock());
  return dock && dock->GetParent() == TopmostFloatingFrame();
}

void CFloaterManager::ToggleFloater(int panelId) {
  RestoreMaximizedContainers(false);
  // A floating panel that lies behind another frame is visible but not active, so the first toggle
  // raises it and the next one hides it.
  if (IsFloaterVisible(panelId) && IsFloaterActive(panelId)) {
    ShowFloater(panelId, 0, CString());
    if (CFloaterContainer* c = GetContainerOf(panelId)) c->ActivateMainWindow();
  } else {
    ShowFloater(panelId, 1, CString());
  }
}

void CFloaterManager::SetFloatersDisabled(int byDocument, int byBrowser) {
  if (lock_ > 0 || destroying_) return;
  const DocumentFrameSource& documents = GetDocumentFrameSource();
  if (!documents.activeBrowser) NoteEmptySlot("DocumentFrameSource.activeBrowser");
  // Without an active browser the listener stays with the one it followed before.
  if (BrowserBroadcaster* browser = documents.activeBrowser ? documents.activeBrowser() : nullptr)
    browserFocus_.Follow(browser);
  // Both flags are replaced on each call, so (0, 1) from the browser's focus notice also ends a
  // disabling by document. They are kept for panels created or shown later.
  byDocument_ = byDocument;
  byBrowser_ = byBrowser;
  for (CFloaterFrame* panel : panels_) {
    if (WindowAlive(panel)) panel->SetDisabledState(byDocument || byBrowser, 0, byDocument, 0, byBrowser);
  }
}

// Only the pointer is compared before it is found in the list, so an unknown panel is ignored. It
// leaves the list before its window is destroyed, which makes a nested call for the same panel do
// nothing.
void CFloaterManager::RemoveFloater(CFloaterFrame* panel) {
  const auto it = std::find(panels_.begin(), panels_.end(), panel);
  if (it == panels_.end()) return;
  panels_.erase(it);
  if (WindowAlive(panel)) panel->DestroyWindow();
  delete panel;
}

// Only drops the manager's pointers; the container itself is not deleted.
void CFloaterManager::RemoveContainer(CFloaterContainer* container) {
  Forget(containers_, container);
  if (highlighted_ == container) highlighted_ = nullptr;
}

// For a frame whose window is dealt with elsewhere: unlike RemoveMiniFrame, this doesn't destroy
// it.
void CFloaterManager::ForgetMiniFrame(CWnd* frame) {
  if (auto* mini = DYNAMIC_DOWNCAST(CFloaterMiniFrame, frame)) Forget(frames_, mini);
  if (lastRaised_ == frame) lastRaised_ = nullptr;
  if (highlighted_ == frame) highlighted_ = nullptr;
}

void CFloaterManager::RemoveMiniFrame(CWnd* frame) {
  auto* mini = DYNAMIC_DOWNCAST(CFloaterMiniFrame, frame);
  if (mini) Forget(frames_, mini);
  if (lastRaised_ == frame) lastRaised_ = nullptr;
  if (highlighted_ == frame) highlighted_ = nullptr;
  // The pointers are cleared first, so nothing that runs during the destruction finds this frame
  // through the manager.
  if (WindowAlive(frame)) frame->DestroyWindow();
}

void CFloaterManager::BroadcastDocumentSaved(const CString& title, const CString& path) {
  // The loop runs over the live list, so a panel's handler must not add or remove panels.
  for (CFloaterFrame* panel : panels_) panel->OnDocumentSaved(title, path);
}

void CFloaterManager::BroadcastDocumentSavedAs(const CString& title, const CString& path, const CString& oldPath) {
  for (CFloaterFrame* panel : panels_) panel->OnDocumentSavedAs(title, path, oldPath);
}

void CFloaterManager::BroadcastDocumentClosing(CDocument* document) {
  if (!document) return;
  for (CFloaterFrame* panel : panels_) panel->OnDocumentClosing(document);
}

bool CFloaterManager::IsPanelOnTop(int panelId) {
  // Bit n belongs to panel n. With bits 1 and 6 set, panel 6 is on top and panel 5 is not. Ids
  // outside 0 to 31 have no bit, and shifting by them would be undefined, so they count as on top.
  return panelId >= 0 && panelId < 32 ? (onTopMask_ >> panelId) & 1u : true;
}

void CFloaterManager::FocusDock(bool next) {
  CFloaterDock* from = nullptr;
  for (CFloaterDock* dock : FloaterDocks()) {
    // IsChild accepts descendants at any depth, so focus in a control deep inside a panel still
    // finds its dock. If no dock holds the focus, from stays null.
    if (dock->m_hWnd && ::IsChild(dock->m_hWnd, ::GetFocus())) from = dock;
  }
  CycleDocks(from, !next);
}

CFloaterDock* CFloaterManager::FindDockById(int dockId) const {
  for (CFloaterDock* dock : FloaterDocks()) {
    if (dock->GetDockId() == dockId) return dock;
  }
  return nullptr;
}
