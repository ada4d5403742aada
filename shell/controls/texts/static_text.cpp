/*
 * Paints a one-line label off screen and copies the finished picture to the window in one step.
 * The setters store a field and invalidate the window, so that the next OnPaint draws from the
 * current fields. OnPaint first takes the parent's background when transparentOwner is set, then
 * DrawContent adds the text; without an owner DrawContent fills the background itself. If the
 * buffer can't be had, the content is drawn straight on the paint DC.
 */
#include "shell/controls/texts/static_text.h"

#include "foundation/drawing/app_colors.h"
#include "foundation/drawing/offscreen_buffer.h"
#include "foundation/drawing/ui_font_table.h"
#include "platform/afx/window_dc.h"
#include "platform/gdi/sys_colors.h"
#include "shell/controls/texts/toolbar_text.h"

namespace {

// Added to format for DrawText, so a caller can't switch them off. DT_VCENTER works only together
// with DT_SINGLELINE. The toolbar style doesn't use them.
constexpr UINT kFixedFormat = DT_VCENTER | DT_SINGLELINE | DT_NOCLIP;
constexpr int kSideInset = 2;
constexpr DWORD kTransparentExStyle = 0x00000020;  // WS_EX_TRANSPARENT

CFont* UserInterfaceFont(int index) {
  UIFontTable& fonts = UIFontTable::Instance();
  if (!fonts.IsInitialized()) fonts.Initialize();
  return fonts.GetFont(index, 0);
}

}  // namespace

BEGIN_MESSAGE_MAP(CStaticText, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

BOOL CStaticText::Create(const RECT& rect, CWnd* parent, UINT id, DWORD style) {
  return CWnd::Create(nullptr, u"", style, rect, parent, id);
}

// Before Create there is no window to invalidate; the setters then only store their value for the
// first paint.
void CStaticText::Repaint() {
  if (m_hWnd) Invalidate(TRUE);
}

void CStaticText::SetTransparentOwner(HWND owner) {
  transparentOwner = owner;
  // Painting goes by transparentOwner and not by this style, so a null owner brings the solid fill
  // back.
  if (owner && m_hWnd) ModifyStyleEx(0, kTransparentExStyle);
  Repaint();
}

void CStaticText::SetText(const CString& value) {
  text = value;
  Repaint();
}

void CStaticText::SetFontKind(int kind) {
  fontKind = kind;
  Repaint();
}

void CStaticText::SetFormat(UINT flags) {
  format = flags;
  Repaint();
}

void CStaticText::OnPaint() {
  CPaintDC dc(this);
  CBufferDC buffer(this, &dc);
  if (!buffer.IsValid()) {
    PushAppPalette(&dc);
    DrawContent(&dc);
    PopAppPalette(&dc);
    return;
  }
  PushAppPalette(&buffer);
  // Must come before the text, as it covers the whole client area.
  if (transparentOwner) CopyParentBackground(&buffer);
  DrawContent(&buffer);
  RECT client{};
  GetClientRect(&client);
  buffer.BlitTo(&dc, client);
  PopAppPalette(&buffer);
}

// The parent erases into a bitmap of its whole client area, and the part
// under the label is taken from it.
void CStaticText::CopyParentBackground(CDC* dc) {
  CWnd* parent = GetParent();
  if (!parent) return;
  RECT parentClient{};
  parent->GetClientRect(&parentClient);
  CClientDC parentDC(parent);
  CDC memory;
  CBitmap bitmap;
  if (!memory.CreateCompatibleDC(&parentDC) ||
      !bitmap.CreateCompatibleBitmap(&parentDC, parentClient.right, parentClient.bottom)) {
    return;
  }
  CBitmap* old = memory.SelectObject(&bitmap);
  // The parent erases in its own client coordinates, so the bitmap has the size of its client
  // area. SendMessage returns only when the parent is done, so the pixels are there for BitBlt.
  parent->SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(memory.m_hDC), 0);
  RECT window{};
  GetWindowRect(&window);
  // For a label placed at (20, 10) in its parent, the copy starts at (20, 10) of the bitmap.
  POINT placed{window.left, window.top};
  parent->ScreenToClient(&placed);
  RECT client{};
  GetClientRect(&client);
  dc->BitBlt(client.left, client.top, client.right - client.left, client.bottom - client.top, &memory, placed.x,
             placed.y, SRCCOPY);
  // The bitmap is destroyed before the memory DC, and GDI can't delete a bitmap that is still
  // selected.
  memory.SelectObject(old);
}

void CStaticText::DrawContent(CDC* dc) {
  RECT rect{};
  GetClientRect(&rect);
  if (!transparentOwner) dc->FillSolidRect(&rect, ::GetSysColor(COLOR_BTNFACE));
  rect.left += kSideInset;
  rect.right -= kSideInset;
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  HGDIOBJ oldFont = nullptr;
  if (fontKind == 3) {
    // DrawToolbarText aligns left, so right alignment is made by moving the left edge: with the
    // right edge at 198 and a measured width of 30 it becomes 168.
    if (format & DT_RIGHT) rect.left = rect.right - dc->GetTextExtent(text.GetString(), text.GetLength()).cx;
    DrawToolbarText(dc, text, &rect);
  } else {
    // Kind 1 selects nothing, so oldFont stays null and nothing is put back below.
    if (fontKind != 1) oldFont = dc->SelectObject(UserInterfaceFont(fontKind == 0 ? 0 : 2)->GetSafeHandle());
    dc->DrawText(text.GetString(), text.GetLength(), &rect, format | kFixedFormat);
  }
  if (oldFont) dc->SelectObject(oldFont);
  dc->SetBkMode(oldMode);
}
