/*
 * Paints the caption at the top left and two one-pixel lines, dark above light, from just behind
 * the text to the right edge. The text is measured while the control's font is still selected,
 * since the start and the height of the lines follow from that measure.
 */
#include "server/admin/controls/text_separator.h"

#include "platform/afx/window_dc.h"
#include "platform/gdi/afxgdi.h"
#include "platform/gdi/wingdi.h"
#include "platform/win/messages/control_messages.h"
#include "shell/controls/services/window_text_safe.h"

namespace {

constexpr COLORREF kSeparatorShadow = RGB(172, 168, 153);
constexpr COLORREF kSeparatorLight = RGB(255, 255, 255);

// The former pen goes back before the local one is destroyed, as a pen must not be deleted while a
// DC holds it.
void SeparatorLine(CDC& dc, COLORREF colour, int fromX, int toX, int y) {
  CPen pen(PS_SOLID, 1, colour);
  CPen* former = dc.SelectObject(&pen);
  dc.MoveTo(fromX, y);
  dc.LineTo(toX, y);
  dc.SelectObject(former);
}

}  // namespace

BEGIN_MESSAGE_MAP(CTextSeparator, CStatic)
ON_WM_PAINT()
END_MESSAGE_MAP()

void CTextSeparator::OnPaint() {
  CPaintDC dc(this);
  // The parent's colour answer sets the text colours as for any static.
  if (const HWND parent = ::GetParent(m_hWnd))
    ::SendMessageW(parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc.m_hDC), reinterpret_cast<LPARAM>(m_hWnd));
  // WM_GETFONT answers null for a control using the system font; the DC then keeps its own font
  // and nothing is restored at the end.
  const HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT));
  const HGDIOBJ formerFont = font ? dc.SelectObject(font) : nullptr;
  CString text;
  GetWindowTextSafe(this, text);
  dc.TextOut(0, 0, text, text.GetLength());
  const SIZE size = dc.GetTextExtent(text, text.GetLength());
  RECT client{};
  GetClientRect(&client);
  // A text 60 wide and 16 high gives a dark line from x 65 at y 8 and a light one from x 66 at y
  // 9.
  SeparatorLine(dc, kSeparatorShadow, size.cx + 5, client.right - 1, size.cy / 2);
  SeparatorLine(dc, kSeparatorLight, size.cx + 6, client.right - 1, size.cy / 2 + 1);
  if (formerFont) dc.SelectObject(formerFont);
}
