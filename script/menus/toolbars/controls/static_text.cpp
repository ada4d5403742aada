/*
 * Keeps the text's display settings in fields and carries them over to the window's styles while a
 * window exists. SetText stores nothing, so it has an effect only once the window has been
 * created.
 */
#include "script/menus/toolbars/controls/static_text.h"

namespace {
constexpr DWORD kStaticTransparentExStyle = 0x00000020;  // WS_EX_TRANSPARENT
constexpr DWORD kStaticRight = 0x2;                      // SS_RIGHT
constexpr DWORD kStaticCenterImage = 0x200;              // SS_CENTERIMAGE: one line, centred vertically
constexpr DWORD kAlignmentStyles = 0x3;
}  // namespace

BOOL CStaticText::Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CStatic::Create(text, style, rect, parent, id);
}

void CStaticText::SetTransparent(bool on) {
  transparent = on;
  if (m_hWnd) ModifyStyleEx(on ? 0 : kStaticTransparentExStyle, on ? kStaticTransparentExStyle : 0);
}

void CStaticText::SetText(const CString& text) {
  if (m_hWnd) SetWindowText(text);
}

void CStaticText::SetTextMode(int mode) {
  textMode = mode;
  if (m_hWnd && mode == 3) ModifyStyle(0, kStaticCenterImage);
}

void CStaticText::SetAlignment(UINT format) {
  alignment = format;
  // The low two bits hold one alignment value, not separate flags, so both are cleared before one
  // is set. A format without bit 2, such as 1, ends up left-aligned.
  if (m_hWnd) ModifyStyle(kAlignmentStyles, (format & 2) ? kStaticRight : 0);
}
