/*
 * Chooses how a message is translated while it passes through a main window dock bar.
 * PreTranslateMessage asks DockBarLeavesMessagePlain first, giving it the message and the window
 * with the focus. Messages it names skip both the frames' accelerators and the dialog navigation;
 * the others are offered to the enclosing frames from the inside out, and keys no frame took go to
 * the dialog handling. The test looks at the focus for some cases and at the message's own window
 * for others.
 */
#include "shell/app/frames/main/mirel_mdi_dock_bar.h"

#include <cstring>
#include <initializer_list>

#include "platform/afx/frame_wnd.h"
#include "platform/afx/splitter_wnd.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/win/input/window_input.h"
#include "platform/win/windows/window.h"
#include "shell/controls/panels/header_button.h"
#include "shell/controls/splitters/site_splitter.h"

IMPLEMENT_DYNCREATE(CMirelMDIDockBar, CMirelDockBar)

namespace {

// Classes of layers above this one are known by name only.
bool IsOfClassNamed(CWnd* window, std::initializer_list<const char*> names) {
  // FromHandlePermanent gives null for windows without a lasting object, so null is an ordinary
  // input here. The walk through the base classes lets a derived class match as well.
  if (window == nullptr) return false;
  for (const CRuntimeClass* each = window->GetRuntimeClass(); each != nullptr; each = each->m_pBaseClass) {
    for (const char* name : names) {
      if (each->m_lpszClassName != nullptr && std::strcmp(each->m_lpszClassName, name) == 0) return true;
    }
  }
  return false;
}

template <typename Test>
bool WindowOrParentIs(HWND window, Test test) {
  // The window itself is tested first. GetParent answers the owner for a popup, so the walk also
  // leads from a popup to the window owning it.
  for (HWND walk = window; walk != nullptr; walk = ::GetParent(walk)) {
    if (test(CWnd::FromHandlePermanent(walk))) return true;
  }
  return false;
}

// The keyboard messages run from key down (0x100) to 0x108.
constexpr UINT kLastKeyMessage = 0x108;

bool IsCharacter(UINT message) { return message == WM_CHAR || message == WM_SYSCHAR; }

}  // namespace

bool DockBarLeavesMessagePlain(const MSG& msg, HWND focus) {
  const UINT message = msg.message;
  // The whole key range is tested, not just key down: the Escape key and the character it types
  // are both 27, so its WM_CHAR is caught too.
  if (message >= WM_KEYDOWN && message <= kLastKeyMessage && msg.wParam == VK_ESCAPE) return true;
  if (message == WM_KEYDOWN && msg.wParam == VK_TAB) return true;
  if (message == WM_SYSKEYDOWN || message == WM_SYSCHAR) return true;
  if (IsCharacter(message)) {
    if (WindowOrParentIs(focus, [](CWnd* w) {
          return IsOfClassNamed(w, {"CSiteBar", "CSiteView", "CZSidebarBrowser"});
        }))
      return true;
    // Here only the focused window itself is tested, not its parents, so a control inside a
    // splitter doesn't match by it.
    CWnd* focused = CWnd::FromHandlePermanent(focus);
    if (dynamic_cast<CSplitterWnd*>(focused) != nullptr || dynamic_cast<CSiteSplitter*>(focused) != nullptr ||
        IsOfClassNamed(focused, {"StyleListView"}))
      return true;
  }
  if (IsCharacter(message) || message == WM_LBUTTONDOWN) {
    // A click is judged by the button that has the focus, not by the window clicked.
    if (WindowOrParentIs(focus, [](CWnd* w) { return dynamic_cast<CHeaderButton*>(w) != nullptr; })) return true;
  }
  switch (message) {
    case WM_KEYDOWN:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_SYSCHAR:
    case WM_LBUTTONDOWN:
    // This goes by the window the message is for, which for the mouse need not be the one with the
    // focus.
    case WM_LBUTTONUP: return WindowOrParentIs(msg.hwnd, [](CWnd* w) { return IsOfClassNamed(w, {"JSMfcView"}); });
    default: return false;
  }
}

BOOL CMirelMDIDockBar::PreTranslateMessage(MSG* msg) {
  if (msg == nullptr || DockBarLeavesMessagePlain(*msg, ::GetFocus())) return CWnd::PreTranslateMessage(msg);
  // The frames holding the bar translate first (their accelerators), then
  // the keys move between the bar's controls as in a dialog.
  for (CFrameWnd* frame = GetParentFrame(); frame != nullptr; frame = frame->GetParentFrame()) {
    if (frame->PreTranslateMessage(msg)) return TRUE;
  }
  // Only messages 0x100 to 0x108 go to the dialog handling; others, such as mouse messages, return
  // FALSE and are dispatched as usual.
  if (msg->message >= WM_KEYDOWN && msg->message <= kLastKeyMessage) return ::IsDialogMessageW(m_hWnd, msg);
  return FALSE;
}
