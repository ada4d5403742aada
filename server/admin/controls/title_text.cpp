/*
 * Swaps a template's placeholder control for a window of its own that paints the placeholder's
 * text on a pale band. The text and rectangle are read from the placeholder, which is then
 * destroyed, and the new window is created in its place under the same id. The object belongs
 * either to its holder or, through ReplaceControl, to its window.
 */
#include "server/admin/controls/title_text.h"

#include <algorithm>

#include "foundation/drawing/ui_font_table.h"
#include "platform/afx/window_dc.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/gdi/afxgdi.h"
#include "platform/gdi/wingdi.h"
#include "platform/win/windows/window_pos.h"
#include "shell/controls/services/window_text_safe.h"

namespace {

constexpr COLORREF kTitleEdge = RGB(153, 153, 255);
constexpr COLORREF kTitleFace = RGB(204, 204, 255);

}  // namespace

BEGIN_MESSAGE_MAP(TitleText, CWnd)
ON_WM_PAINT()
END_MESSAGE_MAP()

void TitleText::CreateFromPlaceholder(CWnd* parent, int controlId) {
  const HWND placeholder = parent ? ::GetDlgItem(parent->m_hWnd, controlId) : nullptr;
  if (!placeholder) return;
  CString text;
  // Text and rectangle have to be read before DestroyWindow, after which the handle is no longer
  // valid.
  GetWindowTextSafe(placeholder, text);
  RECT place{};
  ::GetWindowRect(placeholder, &place);
  ::MapWindowPoints(nullptr, parent->m_hWnd, reinterpret_cast<POINT*>(&place), 2);
  ::DestroyWindow(placeholder);
  text_ = text;
  Create(nullptr, text, WS_CHILD | WS_VISIBLE, place, parent, static_cast<UINT>(controlId));
}

void TitleText::ReplaceControl(CWnd* parent, int controlId) {
  // Checked before anything is allocated, so a missing control leaves the parent as it was.
  if (!parent || !::GetDlgItem(parent->m_hWnd, controlId)) return;
  auto* title = new TitleText;
  // Set before the window exists, so PostNcDestroy finds the right owner whenever it is called.
  title->ownedByWindow_ = true;
  title->CreateFromPlaceholder(parent, controlId);
  if (!title->m_hWnd) delete title;
}

// The last call for a window. An object made by ReplaceControl ends here, so nothing may use it
// afterwards; any other stays with its holder.
void TitleText::PostNcDestroy() {
  if (ownedByWindow_) delete this;
}

void TitleText::OnPaint() {
  CPaintDC dc(this);
  RECT client{};
  GetClientRect(&client);
  const int left = client.left, top = client.top, right = client.right;
  CPen pen(PS_SOLID, 1, kTitleEdge);
  CBrush face(kTitleFace);
  CPen* formerPen = dc.SelectObject(&pen);
  CBrush* formerBrush = dc.SelectObject(&face);
  CFont* bold = UIFontTable::Instance().GetFont(0, 1);
  CFont* formerFont = bold ? dc.SelectObject(bold) : nullptr;
  const int textHeight = dc.GetTextExtent(text_, text_.GetLength()).cy;
  // A control lower than its text grows downwards rather than clipping it.
  const int bottom = std::max<int>(client.bottom, top + textHeight + 4) - 1;
  // The corner ellipse is as wide as the band is high, which makes each end a half circle. With a
  // client height of 24 and text 16 high, bottom and round are both 23, and the text starts at x
  // 5, y 3.
  const int round = bottom - top;
  ::RoundRect(dc.m_hDC, left, top, right, bottom, round, round);
  // RoundRect has rounded the left end too: this fill covers that curve, and the lines after it
  // draw the square left edge and its two corners.
  const RECT square{left + 1, top + 1, bottom - 1, bottom};
  dc.FillRect(&square, &face);
  dc.MoveTo(left + round, top);
  dc.LineTo(left, top);
  dc.LineTo(left, bottom - 1);
  dc.LineTo(left + round, bottom - 1);
  dc.SetTextColor(RGB(0, 0, 0));
  dc.SetBkMode(TRANSPARENT);
  dc.TextOut(round / 4, (bottom - textHeight - top) / 2, text_, text_.GetLength());
  // Font, brush and pen all go back before the local pen and brush are destroyed.
  if (formerFont) dc.SelectObject(formerFont);
  dc.SelectObject(formerBrush);
  dc.SelectObject(formerPen);
}
