/*
 * Paints a check box over its page's themed background and keeps its hot look in step with the
 * mouse. A move goes to TrackHot, which sets or clears isHot, holds the capture while the box is
 * hot and requests a repaint; OnPaint turns isHot, the check and the enabled state into a theme
 * state. The owning page must set parentTheme for the background to be drawn, else erasing is left
 * to the default. A press on one box sets a flag shared by all of them, which suspends tracking
 * until the release.
 */
#include "shell/controls/buttons/transparent_checkbox.h"

#include "foundation/drawing/app_colors.h"
#include "foundation/drawing/ui_font_table.h"
#include "platform/afx/window_dc.h"
#include "platform/commctrl/common_controls.h"
#include "platform/win/input/window_input.h"
#include "platform/win/paint/non_client.h"
#include "platform/win/paint/rect.h"
#include "shell/controls/services/window_text_safe.h"

namespace {

constexpr int kCheckBoxPart = 3;
constexpr DWORD kLabelFormat = DT_SINGLELINE | DT_VCENTER;
constexpr int kBoxRight = 16;

// One for all transparent check boxes: while a press is held on one, the
// others keep their look.
bool pressed = false;
// The label font is given to the first box that paints themed only.
bool labelFontApplied = false;

CFont* LabelFont() {
  UIFontTable& fonts = UIFontTable::Instance();
  if (!fonts.IsInitialized()) fonts.Initialize();
  return fonts.GetFont(2, 0);
}

}  // namespace

BEGIN_MESSAGE_MAP(CTransparentCheckbox, CButton)
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, OnCustomDraw)
END_MESSAGE_MAP()

bool CTransparentCheckbox::AnyPressed() { return pressed; }

void CTransparentCheckbox::OnMouseMove(UINT, CPoint point) {
  if (!pressed) TrackHot(point);
  Default();
}

// Sets or clears the hot look for a point in client coordinates. The capture taken while hot is
// what brings in the first move outside the box; without it the box would stay hot after the mouse
// left.
void CTransparentCheckbox::TrackHot(CPoint point) {
  // GetAsyncKeyState reports physical buttons, so with swapped buttons the primary one is the
  // right.
  const int primary = ::GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
  const bool buttonUp = (::GetAsyncKeyState(primary) & 0x8000) == 0;
  RECT window{};
  GetWindowRect(&window);
  POINT corners[2] = {{window.left, window.top}, {window.right, window.bottom}};
  ScreenToClient(&corners[0]);
  ScreenToClient(&corners[1]);
  const RECT inside{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
  if (IsWindowVisible() && IsWindowEnabled() && buttonUp && ::PtInRect(&inside, point)) {
    if (!isHot) {
      isHot = 1;
      Invalidate(TRUE);
    }
    // Taken on each move inside, so a hot box that lost the capture in between gets it back.
    SetCapture();
    return;
  }
  if (!isHot) return;
  isHot = 0;
  Invalidate(TRUE);
  // The capture may have passed to another window, which must keep it.
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
}

void CTransparentCheckbox::OnLButtonDown(UINT, CPoint) {
  pressed = true;
  Default();
}

void CTransparentCheckbox::OnLButtonUp(UINT, CPoint) {
  // The flag falls only after the default handling, so moves handled during the click still count
  // as pressed.
  Default();
  pressed = false;
}

int CTransparentCheckbox::ThemeState() {
  // The indeterminate state counts as checked.
  const bool checked = GetCheck() != 0;
  // Checked states are the unchecked ones plus 4, so a hot checked box is 2 + 4 = 6. Disabled is
  // tested first and therefore wins over hot.
  if (!IsWindowEnabled()) return checked ? 8 : 4;
  if (isHot) return checked ? 6 : 2;
  return checked ? 5 : 1;
}

void CTransparentCheckbox::OnPaint() {
  if (IsXPThemeActive() != 2) {
    Default();
    return;
  }
  CPaintDC dc(this);
  const ThemeBinding& theme = GetThemeBinding();
  if (!theme.openThemeData || !theme.closeThemeData || !theme.drawThemeBackground || !theme.drawThemeText) return;
  HANDLE button = theme.openThemeData(m_hWnd, u"BUTTON");
  if (!button) return;
  const int state = ThemeState();
  RECT client{};
  GetClientRect(&client);
  const RECT box{client.left - 3, client.top, client.left + kBoxRight, client.bottom};
  theme.drawThemeBackground(button, dc.m_hDC, kCheckBoxPart, state, &box, nullptr);
  CString label;
  GetWindowTextSafe(this, label);
  if (!labelFontApplied) {
    // Set before the message, whose redraw request could lead back into this method.
    labelFontApplied = true;
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(LabelFont()->GetSafeHandle()), TRUE);
  }
  // Selected on each paint, so boxes that were never sent the font still draw their label with it.
  CFont* oldFont = dc.SelectObject(LabelFont());
  const RECT text{client.left + kBoxRight, client.top, client.right, client.bottom};
  theme.drawThemeText(button, dc.m_hDC, kCheckBoxPart, state, label.GetString(), label.GetLength(), kLabelFormat, 0,
                      &text);
  dc.SelectObject(oldFont);
  theme.closeThemeData(button);
}

BOOL CTransparentCheckbox::OnEraseBkgnd(CDC* dc) {
  const ThemeBinding& theme = GetThemeBinding();
  CWnd* parent = GetParent();
  if (!parentTheme || !theme.drawThemeBackground || !parent) return static_cast<BOOL>(Default());
  // The page's part drawn where the page lies, so that its gradient runs on
  // behind the box without a seam.
  RECT page{};
  parent->GetWindowRect(&page);
  POINT corners[2] = {{page.left, page.top}, {page.right, page.bottom}};
  ScreenToClient(&corners[0]);
  ScreenToClient(&corners[1]);
  const RECT placed{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
  RECT client{};
  GetClientRect(&client);
  // The page's rectangle, in this box's coordinates, usually starts at negative values; the client
  // rectangle clips the drawing to the box.
  theme.drawThemeBackground(parentTheme, dc->m_hDC, parentThemePart, 1, &placed, &client);
  return TRUE;
}

void CTransparentCheckbox::OnCustomDraw(NMHDR*, LRESULT* result) {
  Invalidate(TRUE);
  *result = 0;
}
