/*
 * Registers tools with the tooltip control and keeps a list of the window and id of each. A tool
 * is known to the control by its owner window and id, so WindowTool and RectTool build the same
 * pair for adding, finding and removing. The list lets RemoveAllTools and MoveRectTools reach the
 * tools without the callers naming them again.
 */
#include "shell/controls/tips/auto_tooltip_ctrl.h"

#include <algorithm>
#include <cstddef>

#include "platform/res/resource_library.h"
#include "platform/win/paint/rect.h"
#include "platform/win/windows/window.h"
#include "platform/win/windows/window_pos.h"

namespace {

// The first layout of the record: its readers take nothing past the text.
constexpr UINT kToolInfoSize = offsetof(TTTOOLINFOW, lParam);
// TTF_IDISHWND says that uId holds a window handle; TTF_SUBCLASS lets the control watch the mouse
// messages itself.
constexpr UINT kWindowToolFlags = TTF_IDISHWND | TTF_SUBCLASS;

TTTOOLINFOW WindowTool(HWND window) {
  TTTOOLINFOW info{};
  info.cbSize = kToolInfoSize;
  info.uFlags = kWindowToolFlags;
  // The parent is asked for afresh on each call, so a tool is found again only while its window
  // has the parent it was added under.
  info.hwnd = ::GetParent(window);
  info.uId = reinterpret_cast<UINT_PTR>(window);
  info.hinst = AfxGetResourceHandle();
  return info;
}

TTTOOLINFOW RectTool(HWND window, UINT_PTR id) {
  TTTOOLINFOW info{};
  info.cbSize = kToolInfoSize;
  info.uFlags = TTF_SUBCLASS;
  info.hwnd = window;
  info.uId = id;
  info.hinst = AfxGetResourceHandle();
  return info;
}

}  // namespace

BEGIN_MESSAGE_MAP(CAutoToolTipCtrl, CToolTipCtrl)
ON_WM_MOVE()
ON_MESSAGE(WM_ENABLE, OnEnable)
END_MESSAGE_MAP()

BOOL CAutoToolTipCtrl::AddWindowTool(CWnd* window, LPCTSTR text) {
  TTTOOLINFOW info = WindowTool(window->m_hWnd);
  info.lpszText = const_cast<LPWSTR>(text);
  const BOOL added = static_cast<BOOL>(SendMessage(TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info)));
  // Only a tool that the control accepted is remembered.
  if (added) tools_.push_back({window->m_hWnd, 0});
  return added;
}

// The id must not be 0: in the list 0 marks a window tool, which MoveRectTools skips and
// RemoveAllTools looks up by its handle.
BOOL CAutoToolTipCtrl::AddRectTool(CWnd* window, LPCTSTR text, const RECT& rect, UINT_PTR id) {
  TTTOOLINFOW info = RectTool(window->m_hWnd, id);
  info.rect = rect;
  info.lpszText = const_cast<LPWSTR>(text);
  const BOOL added = static_cast<BOOL>(SendMessage(TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info)));
  if (added) tools_.push_back({window->m_hWnd, id});
  return added;
}

void CAutoToolTipCtrl::RemoveWindowTool(CWnd* window, bool forget) {
  TTTOOLINFOW info = WindowTool(window->m_hWnd);
  SendMessage(TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&info));
  if (forget) Forget(window->m_hWnd, 0);
}

void CAutoToolTipCtrl::RemoveRectTool(CWnd* window, UINT_PTR id, bool forget) {
  TTTOOLINFOW info = RectTool(window->m_hWnd, id);
  SendMessage(TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&info));
  if (forget) Forget(window->m_hWnd, id);
}

void CAutoToolTipCtrl::RemoveAllTools() {
  for (const Tool& tool : tools_) {
    // The id decides which pair is rebuilt, and it must be the one used for adding.
    TTTOOLINFOW info = tool.id ? RectTool(tool.window, tool.id) : WindowTool(tool.window);
    SendMessage(TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&info));
  }
  tools_.clear();
}

void CAutoToolTipCtrl::MoveRectTools(int dx, int dy) {
  for (const Tool& tool : tools_) {
    if (!tool.id) continue;
    TTTOOLINFOW info = RectTool(tool.window, tool.id);
    // The list keeps no rectangles, so the current one is read from the control. Moved by 5, -3,
    // the rectangle 100, 20, 140, 40 becomes 105, 17, 145, 37. A tool that the control no longer
    // has is passed over.
    if (!SendMessage(TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&info))) continue;
    ::OffsetRect(&info.rect, dx, dy);
    SendMessage(TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&info));
  }
}

// Erases one entry at most; an unknown tool changes nothing.
void CAutoToolTipCtrl::Forget(HWND window, UINT_PTR id) {
  const auto found = std::find_if(tools_.begin(), tools_.end(),
                                  [&](const Tool& tool) { return tool.window == window && tool.id == id; });
  if (found != tools_.end()) tools_.erase(found);
}

void CAutoToolTipCtrl::OnMove(int, int) {
  // The call below changes only the stacking order: SWP_NOMOVE keeps it from causing another move,
  // and SWP_NOACTIVATE leaves the active window alone.
  Default();
  // A tip shown over a floating panel must not fall behind it.
  ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER | SWP_NOSENDCHANGING);
}

LRESULT CAutoToolTipCtrl::OnEnable(WPARAM enabled, LPARAM) {
  const LRESULT result = Default();
  // Enabling also undoes an earlier Activate(FALSE); disabling is left to the default handling.
  if (enabled) Activate(TRUE);
  return result;
}
