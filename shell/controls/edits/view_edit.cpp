/*
 * Filters keys, clipboard messages and background erasing for a single edit window. Keys are seen
 * first in PreTranslateMessage, where a blocked copy or cut is dropped; one that comes as WM_COPY
 * or WM_CUT is stopped in OnCopyOrCut. Both go by blockCopy, which also decides the mask, set at
 * creation or on the live window.
 */
#include "shell/controls/edits/view_edit.h"

#include "foundation/drawing/app_colors.h"
#include "platform/gdi/sys_colors.h"
#include "platform/win/input/window_input.h"
#include "platform/win/system/message_beep.h"
#include "shell/controls/services/theme_drawing.h"

namespace {

constexpr char16_t kMask = u'*';

bool IsKeyMessage(UINT message) {
  return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SYSKEYDOWN || message == WM_SYSKEYUP ||
         message == WM_SYSCHAR;
}

// The high bit of the key state means down; the low bit is only the toggle state.
bool Held(int key) { return (::GetKeyState(key) & 0x8000) != 0; }

// Ctrl+C and Ctrl+X, and the other ways a key copies or cuts: Ctrl+Insert
// and Shift+Delete.
bool CopiesOrCuts(const MSG& msg) {
  const WPARAM key = msg.wParam;
  if (Held(VK_CONTROL) && (key == 'C' || key == 'c' || key == 'X' || key == 'x' || key == VK_INSERT)) return true;
  return Held(VK_SHIFT) && key == VK_DELETE;
}

}  // namespace

BEGIN_MESSAGE_MAP(CViewEdit, CEdit)
ON_WM_ERASEBKGND()
ON_MESSAGE(WM_COPY, OnCopyOrCut)
ON_MESSAGE(WM_CUT, OnCopyOrCut)
END_MESSAGE_MAP()

BOOL CViewEdit::PreCreateWindow(CREATESTRUCT& cs) {
  // SetBlockCopy cannot reach a window that does not exist yet, so the stored flag becomes a style
  // here.
  if (blockCopy) cs.style |= ES_PASSWORD;
  return CEdit::PreCreateWindow(cs);
}

void CViewEdit::SetBlockCopy(int on) {
  blockCopy = on;
  if (m_hWnd) SetPasswordChar(on ? kMask : 0);
}

BOOL CViewEdit::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE)) {
    // The key is consumed even without a parent. The send returns only after the parent has acted,
    // and nothing of the edit is used afterwards.
    if (CWnd* parent = GetParent())
      parent->SendMessage(WM_COMMAND, msg->wParam == VK_RETURN ? kViewEditEnter : kViewEditEscape,
                          static_cast<LPARAM>(GetDlgCtrlID()));
    return TRUE;
  }
  if (blockCopy && IsKeyMessage(msg->message) && CopiesOrCuts(*msg)) {
    // The key's release is swallowed too, but one press beeps once.
    if (msg->message != WM_KEYUP && msg->message != WM_SYSKEYUP) MessageBeep(0);
    return TRUE;
  }
  return CEdit::PreTranslateMessage(msg);
}

LRESULT CViewEdit::OnCopyOrCut(WPARAM, LPARAM) {
  if (blockCopy) return 0;
  return Default();
}

BOOL CViewEdit::OnEraseBkgnd(CDC* dc) {
  RECT client;
  GetClientRect(&client);
  if (IsXPThemeActive() == 2) {
    // The themed edit field: the window's colour inside a frame in the
    // theme's dark tone, over the client area widened as the theme's is.
    const RECT field{client.left - 1, client.top - 2, client.right + 2, client.bottom + 1};
    // A client area of 0, 0, 100, 20 gives the field -1, -2, 102, 21.
    dc->FillSolidRect(&field, GetSysColor(COLOR_WINDOW));
    const COLORREF frame = ThemeGetColors()[kThemeDarkWorkspace];
    dc->Draw3dRect(&field, frame, frame);
    return TRUE;
  }
  if (drawBorder) {
    CPalette* palette = GetAppPalette();
    CPalette* oldPalette = palette ? dc->SelectPalette(palette, FALSE) : nullptr;
    RECT window;
    GetWindowRect(&window);
    const int w = window.right - window.left, h = window.bottom - window.top;
    CPen face(PS_SOLID, 1, GetSysColor(COLOR_WINDOW));
    CPen shadow(PS_SOLID, 1, GetAppColor(1));
    CPen* oldPen = dc->SelectObject(&face);
    auto line = [dc](int x1, int y1, int x2, int y2) {
      dc->MoveTo(x1, y1);
      dc->LineTo(x2, y2);
    };
    // LineTo leaves out its end point, so this line covers x from 0 to w - 1, one pixel above the
    // origin.
    line(0, -1, w, -1);
    line(0, h, w, h);
    line(-1, -1, -1, h + 1);
    if (!IsWindowEnabled()) line(w, -1, w, h);
    dc->SelectObject(&shadow);
    line(-2, -2, w - 1, -2);
    line(-2, -2, -2, h);
    // Both pens are deleted at the end of the block, so neither may still be selected then.
    dc->SelectObject(oldPen);
    if (oldPalette) dc->SelectPalette(oldPalette, FALSE);
  }
  return CEdit::OnEraseBkgnd(dc);
}
