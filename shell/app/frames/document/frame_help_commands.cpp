// The framework's help commands on a document frame, over the program's
// help: its index, help on using help, help for the window with the
// keyboard, and context help, where the next click names a window; and
// whether the command that runs came from an accelerator.
#include <utility>

#include "platform/win/input/cursor.h"
#include "platform/win/input/window_input.h"
#include "platform/win/paint/rect.h"
#include "platform/win/windows/window.h"
#include "platform/win/windows/window_pos.h"
#include "platform/win/windows/window_state.h"
#include "shell/app/corvel_app.h"
#include "shell/app/frames/document/cz_corvel_frame.h"
#include "shell/dialogs/base/dialog_help.h"

namespace {

// The program's help commands, as the application's help takes them.
constexpr UINT kFrameHelpContext = 1;
constexpr UINT kFrameHelpContents = 3;
constexpr UINT kFrameHelpOnHelp = 4;
constexpr WORD kCommandFromAccelerator = 1;
bool g_commandFromAccelerator = false;
bool g_commandFromSiteWindow = false;

void ShowFrameHelp(DWORD data, UINT command) {
  if (CorvelApp* app = GetCorvelApp()) app->ShowHelp(data, command);
}

bool WindowHoldsScreenPoint(HWND window, POINT point) {
  RECT bounds{};
  return ::IsWindowVisible(window) && ::GetWindowRect(window, &bounds) && ::PtInRect(&bounds, point);
}

// The innermost shown window under the point, from root down; null when
// the point is outside root.
HWND InnermostWindowAt(HWND root, POINT point) {
  if (!WindowHoldsScreenPoint(root, point)) return nullptr;
  for (HWND child = ::GetWindow(root, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
    if (HWND inner = InnermostWindowAt(child, point)) return inner;
  return root;
}

// The first window from start outwards that answers the question, up to
// and including last.
template <typename Ask>
bool FirstAnswerOutwards(HWND start, HWND last, Ask ask) {
  for (HWND window = start; window != nullptr; window = ::GetParent(window)) {
    if (ask(window)) return true;
    if (window == last) break;
  }
  return false;
}

}  // namespace

bool IsCommandFromAccelerator() { return g_commandFromAccelerator; }

bool IsCommandFromSiteWindow() { return g_commandFromSiteWindow; }

SiteWindowCommandScope::SiteWindowCommandScope() : outer_(std::exchange(g_commandFromSiteWindow, true)) {}

SiteWindowCommandScope::~SiteWindowCommandScope() { g_commandFromSiteWindow = outer_; }

BOOL CZCorvelFrame::OnCommand(WPARAM wParam, LPARAM lParam) {
  const bool fromAccelerator = HIWORD(wParam) == kCommandFromAccelerator && lParam == 0;
  if (LOWORD(wParam) == kHelpForFocusCommand && fromAccelerator) return TRUE;
  // A command run by this one keeps its own answer; the outer one's comes back after it.
  const bool outer = std::exchange(g_commandFromAccelerator, fromAccelerator);
  const BOOL handled = CorvelFrame::OnCommand(wParam, lParam);
  g_commandFromAccelerator = outer;
  return handled;
}

void CZCorvelFrame::OnHelpIndex() { ShowFrameHelp(0, kFrameHelpContents); }

void CZCorvelFrame::OnHelpUsing() { ShowFrameHelp(0, kFrameHelpOnHelp); }

void CZCorvelFrame::OnHelpForFocus() {
  const auto answers = [](HWND window) { return ::SendMessageW(window, kCommandHelpMessage, 0, 0) != 0; };
  // A window tracking the mouse goes first, then the one with the keyboard.
  for (HWND start : {::GetCapture(), ::GetFocus()})
    if (start != nullptr && FirstAnswerOutwards(start, nullptr, answers)) return;
  answers(m_hWnd);
}

void CZCorvelFrame::OnContextHelp() {
  if (contextHelpMode_) return;
  contextHelpMode_ = true;
  ::SetCapture(m_hWnd);
  ::SetCursor(::LoadCursor(nullptr, IDC_HELP));
}

void CZCorvelFrame::EndContextHelp() {
  if (!contextHelpMode_) return;
  contextHelpMode_ = false;
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
}

bool CZCorvelFrame::HandleContextHelpMessage(UINT message, WPARAM, LPARAM lParam, LRESULT& result) {
  if (!contextHelpMode_) return false;
  result = 0;
  switch (message) {
    case WM_LBUTTONDOWN: {
      POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      ::ClientToScreen(m_hWnd, &point);
      EndContextHelp();
      const HWND clicked = InnermostWindowAt(m_hWnd, point);
      if (clicked == nullptr) return true;  // outside the frame: the wait is only over
      const auto answers = [point](HWND window) {
        POINT local = point;
        ::ScreenToClient(window, &local);
        const auto context =
            static_cast<DWORD>(::SendMessageW(window, kHelpHitTestMessage, 0, MAKELPARAM(local.x, local.y)));
        if (context != 0) ShowFrameHelp(context, kFrameHelpContext);
        return context != 0;
      };
      if (!FirstAnswerOutwards(clicked, m_hWnd, answers)) ShowFrameHelp(0, kFrameHelpContents);
      return true;
    }
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: EndContextHelp(); return true;
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: return true;
    case WM_SETCURSOR:
      ::SetCursor(::LoadCursor(nullptr, IDC_HELP));
      result = TRUE;
      return true;
    case WM_CAPTURECHANGED:
      // Another window took the mouse: the click will not come here.
      if (reinterpret_cast<HWND>(lParam) != m_hWnd) {
        contextHelpMode_ = false;
        ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
      }
      return false;
    default: return false;
  }
}
