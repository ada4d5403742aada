/*
 * Draws a small arrow button pixel by pixel and turns each press into a WM_COMMAND to its parent.
 * Create stores the command and direction that the other methods read: SetPosition for the offset,
 * Draw for the arrow and SendCommand for the id. Painting goes through an offscreen buffer, or
 * straight to the window when there is none. The menu font at the end shares no state with the
 * button.
 */
#include "shell/controls/buttons/button_scroll.h"

#include "foundation/drawing/app_colors.h"
#include "foundation/drawing/offscreen_buffer.h"
#include "platform/afx/window_dc.h"
#include "platform/win/paint/rect.h"
#include "platform/win/system/nonclient_metrics.h"
#include "platform/win/system/system_info.h"

namespace {

constexpr int kButtonScrollFace = 0;
constexpr int kButtonScrollShadow = 4;
// The up button, 11 high, covers y - 9 to y + 1, so it overlaps the top two rows of a down button
// set to the same point.
constexpr int kButtonScrollUpShift = 9;
constexpr COLORREF kButtonScrollGrey = 0x808080;

// One horizontal run of the arrow. LineTo leaves out its end point, so to is exclusive: {5, 2, 9}
// paints x from 2 to 8, and {8, 5, 6} a single pixel.
struct ButtonScrollRow {
  int y, from, to;
};
constexpr ButtonScrollRow kButtonScrollDownRows[] = {{2, 4, 7}, {3, 4, 7}, {4, 4, 7}, {5, 2, 9},
                                                     {6, 3, 8}, {7, 4, 7}, {8, 5, 6}};
constexpr ButtonScrollRow kButtonScrollUpRows[] = {{2, 5, 6}, {3, 4, 7}, {4, 3, 8}, {5, 2, 9},
                                                   {6, 4, 7}, {7, 4, 7}, {8, 4, 7}};

}  // namespace

BEGIN_MESSAGE_MAP(CButtonScroll, CWnd)
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

BOOL CButtonScroll::Create(CWnd* parent, UINT id, int buttonDirection) {
  // SetPosition reads the direction, so an up button gets its offset only when it is placed after
  // this.
  commandId = id;
  direction = buttonDirection;
  const BOOL made =
      CWnd::Create(nullptr, u"", WS_CHILD | WS_CLIPSIBLINGS,
                   RECT{posX, posY, posX + kButtonScrollSize, posY + kButtonScrollSize}, parent, id, nullptr);
  if (made) ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  return made;
}

void CButtonScroll::SetPosition(int x, int y) {
  posX = x;
  posY = direction == kButtonScrollUp ? y - kButtonScrollUpShift : y;
  // Without a window the position is only kept, and Create uses it later.
  if (!m_hWnd) return;
  ::SetWindowPos(m_hWnd, HWND_TOP, posX, posY, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
  Invalidate(TRUE);
}

void CButtonScroll::SendCommand() {
  CWnd* parent = GetParent();
  if (!parent) return;
  // The zero notification code is BN_CLICKED, so the parent sees an ordinary button click.
  // SendMessage returns only after the parent has handled it.
  parent->SendMessage(WM_COMMAND, MAKEWPARAM(commandId, 0), reinterpret_cast<LPARAM>(m_hWnd));
}

void CButtonScroll::OnLButtonDown(UINT, CPoint) { SendCommand(); }
void CButtonScroll::OnLButtonDblClk(UINT, CPoint) { SendCommand(); }

void CButtonScroll::Draw(CDC* dc) {
  const RECT c{0, 0, kButtonScrollSize, kButtonScrollSize};
  const COLORREF shadow = GetAppColor(kButtonScrollShadow);
  dc->Draw3dRect(&c, shadow, shadow);
  const RECT inside{1, 1, kButtonScrollSize - 1, kButtonScrollSize - 1};
  dc->FillSolidRect(&inside, GetAppColor(kButtonScrollFace));
  CPen pen;
  pen.CreatePen(PS_SOLID, 1, IsWindowEnabled() ? RGB(0, 0, 0) : kButtonScrollGrey);
  CPen* old = dc->SelectObject(&pen);
  // Stays null for any other direction, which then gets the frame and face but no arrow.
  const ButtonScrollRow* rows = nullptr;
  if (direction == kButtonScrollDown) {
    rows = kButtonScrollDownRows;
    dc->SetPixelV(1, 9, shadow);
    dc->SetPixelV(9, 9, shadow);
  } else if (direction == kButtonScrollUp) {
    rows = kButtonScrollUpRows;
    dc->SetPixelV(1, 1, shadow);
    dc->SetPixelV(9, 1, shadow);
  }
  // Both tables have exactly seven rows, and this count must change with them.
  for (int i = 0; rows && i < 7; ++i) {
    dc->MoveTo(rows[i].from, rows[i].y);
    dc->LineTo(rows[i].to, rows[i].y);
  }
  // The old pen goes back before pen is destroyed, since GDI should not delete a pen that is still
  // selected.
  dc->SelectObject(old);
}

void CButtonScroll::OnPaint() {
  CPaintDC dc(this);
  RECT client;
  GetClientRect(&client);
  RECT meet;
  if (!::IntersectRect(&meet, &client, &dc.m_ps.rcPaint)) return;
  PushAppPalette(&dc);
  CBufferDC buffer(SIZE{client.right, client.bottom}, &dc);
  if (buffer.IsValid()) {
    PushAppPalette(&buffer);
    Draw(&buffer);
    buffer.BlitTo(&dc, client);
    PopAppPalette(&buffer);
  } else {
    Draw(&dc);
  }
  PopAppPalette(&dc);
}

CFont* GetMenuFont() {
  // Never deleted, so callers may keep the pointer but must not free it. If no font could be made,
  // the next call tries again.
  static CFont* font = new CFont;
  if (!font->GetSafeHandle()) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0))
      font->CreateFontIndirect(&metrics.lfMenuFont);
  }
  return font;
}
