/*
 * Gives a panel its common behaviour as a child of a container: it follows the selection, routes
 * keys, goes disabled under an overlay and keeps its placement in the profile. Listening starts at
 * creation or on show, and stops on hide or in the destructor. SetDisabledState decides whether to
 * act, then Disable or Enable changes the child windows and tells the container; the existence of
 * overlay_ marks the disabled state. Placement travels from SaveState through the state record's
 * Save and Load to ApplyState. Service callbacks may be unset, so each is tested before it is
 * called.
 */
#include "shell/controls/panels/floater_frame.h"

#include "foundation/desktop/modal_state.h"
#include "platform/afx/frame_wnd.h"
#include "platform/dlg/afx_controls.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/menu/accelerators.h"
#include "platform/menu/menu.h"
#include "platform/reg/profile.h"
#include "platform/win/input/activation.h"
#include "platform/win/paint/rect.h"
#include "platform/win/windows/window_class.h"
#include "platform/win/windows/window_class_name.h"
#include "shell/controls/panels/disabled_window.h"
#include "shell/controls/panels/floater_container.h"
#include "shell/controls/panels/panel_info.h"
#include "shell/controls/panels/panel_services.h"
#include "shell/controls/panels/panel_sites.h"

// The runtime class information lets DYNAMIC_DOWNCAST recognise a panel, which FindParentFloater
// depends on.
IMPLEMENT_DYNCREATE(CFloaterFrame, CWnd)

BEGIN_MESSAGE_MAP(CFloaterFrame, CWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_MESSAGE(WM_SHOWWINDOW, OnShowWindow)
ON_MESSAGE(WM_ACTIVATE, OnActivate)
ON_MESSAGE(WM_ENTERMENULOOP, OnEnterMenuLoop)
ON_MESSAGE(WM_EXITMENULOOP, OnExitMenuLoop)
ON_COMMAND_RANGE(27000, 29499, OnScriptMenuCommand)
ON_UPDATE_COMMAND_UI_RANGE(27000, 29499, OnUpdateScriptMenuCommand)
END_MESSAGE_MAP()

namespace {

// Sent to the panel as its last selection event when it stops listening.
constexpr UINT kHiddenEventCode = kSelectionEverythingChanged;

// Keys that keep their meaning inside a panel: Ctrl+C (3), Backspace, Tab,
// Enter, Escape, the arrows, '+' (43) and Delete.
bool IsPanelKey(WPARAM key) {
  // Key and character messages share this table, so one number can mean two things: 40 is the Down
  // key in WM_KEYDOWN and an opening bracket in WM_CHAR.
  switch (key) {
    case 3:
    case 8:
    case 9:
    case 13:
    case 27:
    case 37:
    case 38:
    case 39:
    case 40:
    case 43:
    case 46: return true;
    default: return false;
  }
}

// The parent is checked as well because focus can sit on a child window inside a combo box. Window
// class names ignore case, and a failed GetClassNameW returns 0, which counts as no match.
bool IsEditOrComboChild(HWND focus) {
  if (!focus) return false;
  char16_t name[32];
  if (GetClassNameW(focus, name, 32) && CString(name).CompareNoCase(u"Edit") == 0) return true;
  const HWND parent = ::GetParent(focus);
  return parent && GetClassNameW(parent, name, 32) && CString(name).CompareNoCase(u"ComboBox") == 0;
}

}  // namespace

// The selection manager is fetched once and may be null, in which case the panel never listens.
CFloaterFrame::CFloaterFrame() : selectionManager_(PanelSelectionManager()) {}

CFloaterFrame::~CFloaterFrame() {
  // The overlay lies over the panel's window, so it is taken down while that window still exists.
  if (overlay_ && overlay_->m_hWnd) overlay_->DestroyWindow();
  overlay_.reset();
  if (m_hWnd) DestroyWindow();
  // Without a window the modal state no longer keeps the registration.
  StopListening();
  // The table handed over by the menuAccelerators service belongs to this panel from then on.
  if (shortcuts_) DestroyAcceleratorTable(shortcuts_);
}

LPCTSTR CFloaterFrame::GetWindowClassName() {
  // The static runs the registration once per process. RegisterClassW fails if the name is already
  // taken, so finding an existing class of that name also counts as success.
  static const bool registered = [] {
    WNDCLASSW wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = &DefWindowProcW;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = u"tl_floater";
    return RegisterClassW(&wc) != 0 || pl::FindWindowClass(u"tl_floater") != nullptr;
  }();
  if (!registered) AfxThrowResourceException();
  return u"tl_floater";
}

BOOL CFloaterFrame::PreCreateWindow(CREATESTRUCT& cs) {
  cs.style |= WS_CHILD;
  return CWnd::PreCreateWindow(cs);
}

BOOL CFloaterFrame::CreateInContainer(CWnd* container, CCreateContext* context) {
  LookupPanelTitle(GetPanelId(), title_);
  const RECT rect{0, 0, 40, 40};
  // The style can be 0 because PreCreateWindow adds WS_CHILD. The panel id also serves as the
  // child window id.
  return Create(GetWindowClassName(), title_, 0, rect, container, static_cast<UINT>(GetPanelId()), context);
}

int CFloaterFrame::OnCreate(LPCREATESTRUCT cs) {
  const int result = CWnd::OnCreate(cs);
  if (result != -1) {
    // Content is built before listening starts, so a selection event cannot reach a panel whose
    // controls do not exist yet.
    OnCreateContent(cs, static_cast<CCreateContext*>(cs->lpCreateParams));
    // Lets dialog keyboard navigation step into the panel's child controls.
    ModifyStyleEx(0, WS_EX_CONTROLPARENT);
    if (!ListensWhileVisibleOnly()) StartListening();
  }
  return result;
}

void CFloaterFrame::StartListening() {
  // A node means already registered, so repeated calls do not add a second listener.
  if (listenerNode_ || !selectionManager_) return;
  SelectionListenerNode* node = nullptr;
  if (FAILED(selectionManager_->AddListener(this, notificationMask_, &node, false)) || !node) return;
  listenerNode_ = node;
  selectionManager_->MarkDirty();
}

void CFloaterFrame::StopListening() {
  if (!listenerNode_ || !selectionManager_) return;
  // A modal loop may be showing the panel's own dialog; it keeps listening.
  if (m_hWnd && IsModalStateActive()) return;
  // The panel gets one closing event before it is removed. If the selection cannot be fetched it
  // receives null, so SelectionChanged must cope with that.
  ICorvelSelection* selection = nullptr;
  if (FAILED(selectionManager_->GetSelection(&selection))) selection = nullptr;
  SelectionChanged(kHiddenEventCode, selection);
  selectionManager_->RemoveListener(listenerNode_);
  listenerNode_ = nullptr;
}

LRESULT CFloaterFrame::OnShowWindow(WPARAM shown, LPARAM) {
  const LRESULT result = Default();
  // Other panels stay registered from OnCreate to the destructor. If a modal loop made
  // StopListening keep the node, the next show finds it and registers nothing new.
  if (ListensWhileVisibleOnly()) {
    if (shown) {
      StartListening();
    } else {
      StopListening();
    }
  }
  return result;
}

void CFloaterFrame::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  if (overlay_ && overlay_->m_hWnd) {
    // The overlay has to keep covering the whole client area as the panel changes size.
    overlay_->MoveWindow(0, 0, cx, cy);
    overlay_->Invalidate();
  }
}

LRESULT CFloaterFrame::OnActivate(WPARAM state, LPARAM other) {
  const LRESULT result = Default();
  OnPanelActivate(LOWORD(state), CWnd::FromHandle(reinterpret_cast<HWND>(other)), HIWORD(state) != 0);
  return result;
}

void CFloaterFrame::OnPanelActivate(UINT state, CWnd* other, BOOL) {
  // Cleared first, so a deactivation or an activation from elsewhere does not keep the answer of
  // an earlier one.
  activatedFromInsertContainer_ = false;
  if (state != WA_ACTIVE && state != WA_CLICKACTIVE) return;
  const PanelServices& services = GetPanelServices();
  if (services.setCurrentFrame) services.setCurrentFrame(GetParentFrame());
  if (!other || !::IsWindow(other->m_hWnd)) return;
  // Climbs from the other window's parent to the nearest container and decides there; containers
  // further out are not consulted. The permanent lookup finds only real objects, since a temporary
  // wrapper would not carry the container's class.
  for (HWND walk = ::GetParent(other->m_hWnd); walk; walk = ::GetParent(walk)) {
    if (auto* container = DYNAMIC_DOWNCAST(CFloaterContainer, CWnd::FromHandlePermanent(walk))) {
      activatedFromInsertContainer_ = container->GetCurrentPanelId() == 6;
      return;
    }
  }
}

LRESULT CFloaterFrame::OnEnterMenuLoop(WPARAM, LPARAM) {
  SetPanelsInMenuLoop(true);
  return Default();
}

LRESULT CFloaterFrame::OnExitMenuLoop(WPARAM, LPARAM) {
  SetPanelsInMenuLoop(false);
  return Default();
}

void CFloaterFrame::OnScriptMenuCommand(UINT id) {
  const PanelServices& services = GetPanelServices();
  if (services.scriptMenuCommand) services.scriptMenuCommand(id);
}

void CFloaterFrame::OnUpdateScriptMenuCommand(CCmdUI* ui) {
  const PanelServices& services = GetPanelServices();
  if (services.scriptMenuUpdate) services.scriptMenuUpdate(ui);
}

int CFloaterFrame::GetTargetKind() {
  // The insert container takes priority over the editor's state. Otherwise the result is 0 without
  // an active editor frame, and 1 or 2 according to its mode.
  if (activatedFromInsertContainer_) return 3;
  bool secondMode = false;
  if (!PanelActiveEditorFrame(&secondMode)) return 0;
  return secondMode ? 2 : 1;
}

// A key is offered in turn to the panel's own shortcuts, to the focused control for clipboard and
// undo, to normal dispatch for panel keys, and last to the editor frame. Changing this order
// changes who wins a shared shortcut.
BOOL CFloaterFrame::PreTranslateMessage(MSG* msg) {
  const UINT message = msg->message;
  if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN) {
    // Looked up at the first key press and only once, so a missing menu or table is remembered
    // too.
    if (!shortcutsLooked_) {
      shortcutsLooked_ = true;
      const CString menuName = GetMenuName();
      const PanelServices& services = GetPanelServices();
      if (!menuName.IsEmpty() && services.menuAccelerators) shortcuts_ = services.menuAccelerators(menuName);
    }
    if (shortcuts_ && TranslateAcceleratorW(m_hWnd, shortcuts_, msg)) return TRUE;
  }
  // Only messages from WM_KEYDOWN (0x100) to 0x108 are keyboard input; the rest take the base
  // class's path.
  if (message < WM_KEYDOWN || message > 0x108) return CWnd::PreTranslateMessage(msg);

  if (message == WM_KEYDOWN || message == WM_CHAR || message == WM_SYSCHAR) {
    // A negative value means that the key is down. Ctrl+Z in a list is not an undo key here and
    // goes on to the editor, while in an edit box the box handles it.
    if (GetKeyState(VK_CONTROL) < 0) {
      const WPARAM key = msg->wParam;
      const bool clipboardKey = key == 'X' || key == 'C' || key == 'V';
      const bool undoKey = (key == 'Z' || key == 'Y') && IsEditOrComboChild(::GetFocus());
      // The focused control handles its own clipboard and undo keys
      // instead of the editor's commands.
      if ((clipboardKey || undoKey) && ::IsDialogMessageW(m_hWnd, msg)) return TRUE;
    }
    // FALSE leaves the message to normal dispatch, so the focused control receives it and the
    // editor's shortcuts do not.
    if (IsPanelKey(msg->wParam)) return FALSE;
  }

  CWnd* editor = PanelMainFrame();
  if (!editor) editor = PanelActiveEditorFrame();
  // The panel's own parent frame is left out, as the message reaches it anyway on the usual walk
  // up the parents.
  if (editor && editor->m_hWnd && editor != GetParentFrame()) return editor->PreTranslateMessage(msg);
  return FALSE;
}

void CFloaterFrame::TellContainer(bool disabled) {
  // The downcast yields null when the parent is missing or is not a container, and then nobody is
  // told.
  if (auto* container = DYNAMIC_DOWNCAST(CFloaterContainer, GetParent())) container->OnPanelDisabledChanged(disabled);
}

void CFloaterFrame::RefreshDisabledLook() {
  TellContainer(!enabled_);
  if (!enabled_ && overlay_ && overlay_->m_hWnd) {
    ::SetWindowPos(overlay_->m_hWnd, HWND_TOP, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
  }
  Invalidate();
}

void CFloaterFrame::SetDisabledState(int disable, int overlayValue, int byDocument, int forced, int byBrowser) {
  enum class Outcome { kNothing, kDisable, kEnable };
  const PanelServices& services = GetPanelServices();
  CorvelDoc* active = PanelActiveDocument();
  CorvelDoc* document = active;
  // The plain request is the starting point; the branches below can override it or turn it into no
  // action.
  Outcome outcome = disable ? Outcome::kDisable : Outcome::kEnable;
  const bool codeOnly = IsCodeOnlyDocument(active);
  // While the active frame browses, even a request to enable ends in disabling, unless the caller
  // forces it.
  if (!forced && services.activeFrameBrowses && services.activeFrameBrowses()) {
    outcome = Outcome::kDisable;
  } else if (!NeedsDesignView(document) && byDocument) {
    // A document for which no design view is needed enables the panel, even if the caller asked to
    // disable it.
    if (!NeedsDesignViewFor(document)) {
      outcome = Outcome::kEnable;
    } else if (active && codeOnly) {
      outcome = disable ? Outcome::kDisable : Outcome::kEnable;
    } else {
      // Acts only when a disabled panel is asked to enable. With disable 1, or with the panel
      // already enabled, nothing changes.
      outcome = (!disable && !enabled_) ? Outcome::kEnable : Outcome::kNothing;
    }
  } else if (!NeedsEditorFocus(document) && byBrowser) {
    // Enables in one case only: there is an active document, it is not code only, disable is 0 and
    // the panel is disabled now. This branch does not disable.
    outcome = (!active || codeOnly || disable || enabled_) ? Outcome::kNothing : Outcome::kEnable;
  }
  if (outcome == Outcome::kDisable) Disable(overlayValue);
  if (outcome == Outcome::kEnable) Enable();
}

void CFloaterFrame::Disable(int overlayValue) {
  // Already disabled: the overlay is raised again and keeps the value it was created with, so the
  // new overlayValue has no effect.
  if (overlay_) {
    ::SetWindowPos(overlay_->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    TellContainer(true);
    Invalidate();
    return;
  }
  enabled_ = false;
  TellContainer(true);
  // The overlay paints nothing; siblings must clip it so their own painting
  // does not cover it.
  std::vector<HWND> stack{m_hWnd};
  // Visits every descendant for the clipping style but disables only direct children, because a
  // disabled window also blocks input to the windows inside it.
  while (!stack.empty()) {
    const HWND parent = stack.back();
    stack.pop_back();
    for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
      const DWORD style = static_cast<DWORD>(::GetWindowLongPtrW(child, GWL_STYLE));
      if (!(style & WS_CLIPSIBLINGS)) {
        ::SetWindowLongPtrW(child, GWL_STYLE, style | WS_CLIPSIBLINGS);
        // Records only windows that lacked the style, so that Enable takes it off those and leaves
        // the others alone.
        clipSiblingsAdded_[child] = 1;
      }
      if (parent == m_hWnd) ::EnableWindow(child, FALSE);
      stack.push_back(child);
    }
  }
  RECT client;
  GetClientRect(&client);
  // Created after the walk; as a child present earlier, it would have been disabled along with the
  // others.
  overlay_ = std::make_unique<CDisabledWindow>(overlayValue);
  if (overlay_->CreateOver(this, client)) {
    ::SetWindowPos(overlay_->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  Invalidate();
}

void CFloaterFrame::Enable() {
  if (!overlay_) return;
  enabled_ = true;
  TellContainer(false);
  // Removed before the walk, so that the loop meets only the panel's own children.
  overlay_->DestroyWindow();
  overlay_.reset();
  std::vector<HWND> stack{m_hWnd};
  while (!stack.empty()) {
    const HWND parent = stack.back();
    stack.pop_back();
    for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
      // erase returns 1 only for a window that Disable altered, which restores its style and drops
      // the record in one step.
      if (clipSiblingsAdded_.erase(child)) {
        const DWORD style = static_cast<DWORD>(::GetWindowLongPtrW(child, GWL_STYLE));
        ::SetWindowLongPtrW(child, GWL_STYLE, style & ~WS_CLIPSIBLINGS);
      }
      if (parent == m_hWnd) ::EnableWindow(child, TRUE);
      stack.push_back(child);
    }
  }
  // Drops the handles of windows destroyed in the meantime, since Windows can reuse a handle for
  // another window.
  clipSiblingsAdded_.clear();
  Invalidate();
}

CString CFloaterFrame::GetPanelTitle() {
  CString title;
  LookupPanelTitle(GetPanelId(), title);
  return title;
}

void CFloaterFrame::SetTitle(LPCTSTR text) { SetWindowText(text); }

MINMAXINFO* CFloaterFrame::GetMinTrackSize(MINMAXINFO* info) {
  SIZE size;
  LookupPanelMinSize(size, GetPanelId());
  info->ptMinTrackSize = POINT{size.cx, size.cy};
  return info;
}

void CFloaterFrame::SaveState(CFloaterFrameStateInfo* info) {
  info->panelId = GetPanelId();
  info->title = GetPanelTitle();
  PanelManagerSite* manager = GetPanelManagerSite();
  // A panel inside a floating frame that is hidden for now still counts as visible, so that it
  // comes back next time.
  info->visible = (IsWindowVisible() || (manager && manager->IsInHiddenFloatingFrame(this))) ? 1 : 0;
  // Without a parent frame the record's position and size stay as they were.
  if (CFrameWnd* frame = GetParentFrame()) {
    RECT r;
    frame->GetWindowRect(&r);
    info->x = r.left;
    info->y = r.top;
    info->width = r.right - r.left;
    info->height = r.bottom - r.top;
  }
}

void CFloaterFrame::ApplyState(CFloaterFrameStateInfo* info) {
  if (CFrameWnd* frame = GetParentFrame()) {
    frame->SetWindowPos(nullptr, info->x, info->y, info->width, info->height, SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

namespace {

CString StateKey(const CString& prefix, int index) {
  // For example, prefix "Main" and index 2 give "MainFloater-2".
  CString key;
  key.Format(u"%sFloater-%d", prefix.GetString(), index);
  return key;
}

}  // namespace

void CFloaterFrameStateInfo::Save(const CString& prefix, int index) {
  const CString key = StateKey(prefix, index);
  const pl::Profile& profile = pl::AppProfile();
  // A null entry name deletes the whole section. Without that, a coordinate skipped below for
  // being -1 would leave its old value behind; this way Load reads -1 again.
  profile.WriteProfileString(key, nullptr, nullptr);
  profile.WriteProfileString(key, u"Title", title);
  profile.WriteProfileInt(key, u"Visible", visible);
  if (x != -1) profile.WriteProfileInt(key, u"XPos", x);
  if (y != -1) profile.WriteProfileInt(key, u"YPos", y);
  if (width != -1) profile.WriteProfileInt(key, u"XSize", width);
  if (height != -1) profile.WriteProfileInt(key, u"YSize", height);
}

void CFloaterFrameStateInfo::Load(const CString& prefix, int index, const RECT& workArea) {
  const CString key = StateKey(prefix, index);
  const pl::Profile& profile = pl::AppProfile();
  title = profile.GetProfileString(key, u"Title", u"");
  visible = static_cast<int>(profile.GetProfileInt(key, u"Visible", 1));
  x = static_cast<int>(profile.GetProfileInt(key, u"XPos", -1));
  y = static_cast<int>(profile.GetProfileInt(key, u"YPos", -1));
  // Keeps the corner at least one icon's size inside the right and bottom edges. With a right edge
  // of 1920 and icons 32 wide, a saved 2500 becomes 1888. An unset -1 is smaller and passes
  // through.
  x = std::min(x, static_cast<int>(workArea.right - GetSystemMetrics(SM_CXICON)));
  y = std::min(y, static_cast<int>(workArea.bottom - GetSystemMetrics(SM_CYICON)));
  height = static_cast<int>(profile.GetProfileInt(key, u"YSize", -1));
  width = static_cast<int>(profile.GetProfileInt(key, u"XSize", -1));
}

CFloaterFrame* FindParentFloater(CWnd* window) {
  if (!window || !window->m_hWnd) return nullptr;
  // Starts at the parent, so a panel passed in is not its own answer; the nearest enclosing panel
  // is returned, or null.
  for (HWND walk = ::GetParent(window->m_hWnd); walk; walk = ::GetParent(walk)) {
    if (auto* panel = DYNAMIC_DOWNCAST(CFloaterFrame, CWnd::FromHandlePermanent(walk))) return panel;
  }
  return nullptr;
}

// The low byte belongs to the control's own class: a style of 0x50010003 gives 3. The window must
// not be null.
int GetWindowStyleLowByte(CWnd* window) { return static_cast<int>(window->GetStyle() & 0xFF); }
