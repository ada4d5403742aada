// The hidden header buttons and the keyboard navigation between headers.
#include "shell/controls/panels/header_button.h"

#include "platform/win/input/window_input.h"
#include "shell/controls/panels/floater_container.h"
#include "shell/controls/panels/floater_frame.h"
#include "shell/controls/panels/panel_services.h"
#include "shell/controls/panels/panel_sites.h"

IMPLEMENT_DYNAMIC(CHeaderButton, CButton)

BEGIN_MESSAGE_MAP(CHeaderButton, CButton)
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

void CHeaderButton::OnSetFocus(CWnd* old) {
  CButton::OnSetFocus(old);
  CWnd* parent = GetParent();
  if (!parent) return;
  // Set before the repaint is requested, so that the container finds the flag when it draws.
  focused = true;
  parent->InvalidateRect(&focusRect, TRUE);
}

void CHeaderButton::OnKillFocus(CWnd* next) {
  CButton::OnKillFocus(next);
  // Cleared even when the parent is no container, so the flag does not outlast the focus.
  focused = false;
  auto* container = DYNAMIC_DOWNCAST(CFloaterContainer, GetParent());
  if (!container) return;
  // A collapsed container is repainted whole and at once; an open one has just the focus frame's
  // area marked for later.
  if (!container->IsExpanded()) {
    container->Invalidate();
    container->UpdateWindow();
  } else {
    container->InvalidateRect(&focusRect, TRUE);
  }
}

// Sees the key before normal dispatch. TRUE means it is used up, and FALSE lets it travel on.
BOOL CHeaderButton::PreTranslateMessage(MSG* msg) {
  // Ctrl+Alt+key may come as a system key; it is an ordinary key-down here.
  const bool keyDown = msg->message == WM_KEYDOWN || (msg->message == WM_SYSKEYDOWN && GetKeyState(VK_CONTROL) < 0);
  if (!keyDown) return CButton::PreTranslateMessage(msg);
  auto* container = DYNAMIC_DOWNCAST(CFloaterContainer, GetParent());
  const UINT key = static_cast<UINT>(msg->wParam);
  switch (key) {
    case VK_TAB:
    case VK_UP:
    case VK_DOWN:
    case VK_LEFT:
    case VK_RIGHT: {
      if (!container) return FALSE;
      const bool ctrl = GetKeyState(VK_CONTROL) < 0;
      const bool alt = GetKeyState(VK_MENU) < 0;
      const bool shift = GetKeyState(VK_SHIFT) < 0;
      return container->Navigate(this, key, shift, ctrl && alt) ? TRUE : FALSE;
    }
    case VK_SPACE: {
      if (!container) return CButton::PreTranslateMessage(msg);
      // The click is aimed at the middle of focusRect, so 0,0,180,20 gives 90,10, and the
      // container treats it as a mouse click there. Both messages are handled before the key is
      // reported as used.
      const LPARAM at = MAKELPARAM((focusRect.left + focusRect.right) / 2, (focusRect.top + focusRect.bottom) / 2);
      container->SendMessage(WM_LBUTTONDOWN, 0, at);
      container->SendMessage(WM_LBUTTONUP, 0, at);
      return TRUE;
    }
    default: return CButton::PreTranslateMessage(msg);
  }
}

// Picks a target button from the key and the button it came from, then focuses it. True tells the
// caller that the key is used up.
bool CFloaterContainer::Navigate(CHeaderButton* from, UINT key, bool shift, bool ctrlAlt) {
  const bool fromTitle = from == titleButton_.get();
  const bool fromMenu = from == menuButton_.get();
  CFloaterContainer* above = nullptr;
  CFloaterContainer* below = nullptr;
  // With one container in the dock both neighbours stay null, so vertical moves find no target.
  if (dock_ && dock_->ContainerCount() > 1) {
    above = dock_->PrevVisibleContainer(this);
    below = dock_->NextVisibleContainer(this);
  }
  CHeaderButton* target = nullptr;
  if (key == VK_TAB && ctrlAlt) {
    CFloaterContainer* next = shift ? above : below;
    if (next) {
      target = next->GetTitleButton();
    } else {
      // Past the last or first container the manager moves on to another dock, forward unless
      // Shift is down. The key counts as used even without a manager.
      if (PanelManagerSite* manager = GetPanelManagerSite()) manager->FocusDock(!shift);
      return true;
    }
  } else if (key == VK_TAB) {
    // A collapsed container's menu button is skipped. Without a target, Tab is returned as unused
    // and goes on as usual.
    if (!shift && fromTitle && expanded_) target = menuButton_.get();
    if (shift && fromMenu) target = titleButton_.get();
  } else if (key == VK_RIGHT) {
    if (fromTitle && expanded_) target = menuButton_.get();
  } else if (key == VK_LEFT) {
    if (fromMenu) target = titleButton_.get();
  } else if (key == VK_UP || key == VK_DOWN) {
    CFloaterContainer* next = key == VK_UP ? above : below;
    // Up and Down stay in their column: title goes to title, and menu goes to menu if the
    // neighbour is open.
    if (next && fromTitle) target = next->GetTitleButton();
    if (next && fromMenu && next->IsExpanded()) target = next->GetMenuButton();
  }
  if (target && target->m_hWnd && hasHeader_) {
    target->SetFocus();
    return true;
  }
  // Arrow keys that lead nowhere are swallowed while there is a main frame; Tab is not.
  return key != VK_TAB && PanelMainFrame() != nullptr;
}

// Without a usable title button the focus goes to the first child window of the active panel, and
// stays put if there is none.
void CFloaterContainer::FocusHeader() {
  if (hasHeader_ && titleButton_ && titleButton_->m_hWnd) {
    titleButton_->SetFocus();
    return;
  }
  if (activePanel_ && activePanel_->m_hWnd) {
    if (HWND child = ::GetWindow(activePanel_->m_hWnd, GW_CHILD)) ::SetFocus(child);
  }
}
