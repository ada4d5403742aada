/*
 * Measures how tall a static's text is when wrapped at the control's present width, and shrinks
 * the control to that height about its vertical middle. The rectangle is read in screen
 * coordinates, turned into the parent's and written back with left edge and width unchanged.
 */
#include "server/admin/controls/static_height_fit.h"

#include "foundation/drawing/ui_font_table.h"
#include "platform/gdi/wingdi.h"
#include "platform/win/windows/window_pos.h"
#include "shell/controls/services/window_text_safe.h"

namespace {

// The font the measure is taken in: the UI table's small text font.
constexpr int kStaticMeasureFont = 10;

int StaticWrappedTextHeight(HWND control, const CString& text, int width) {
  // The width is fixed here; DT_CALCRECT draws nothing and moves the bottom to the height of the
  // wrapped lines.
  RECT measured{0, 0, width, 0};
  const HDC dc = ::GetDC(control);
  CFont* font = UIFontTable::Instance().GetFont(kStaticMeasureFont, 0);
  const HGDIOBJ formerFont = font ? ::SelectObject(dc, font->m_hObject) : nullptr;
  ::DrawTextW(dc, text, text.GetLength(), &measured, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  if (formerFont) ::SelectObject(dc, formerFont);
  ::ReleaseDC(control, dc);
  return measured.bottom - measured.top;
}

}  // namespace

void FitStaticHeightToText(CWnd* control) {
  if (!control || !control->m_hWnd) return;
  const HWND window = control->m_hWnd;
  RECT place{};
  ::GetWindowRect(window, &place);
  const HWND parent = ::GetParent(window);
  // SetWindowPos places a child in its parent's client coordinates, so both corners are converted
  // first.
  if (parent) ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&place), 2);
  CString text;
  GetWindowTextSafe(window, text);
  const int height = place.bottom - place.top;
  const int needed = StaticWrappedTextHeight(window, text, place.right - place.left);
  if (needed >= height) return;
  // Half the spare height goes above: top 100, height 40 and a need of 16 give a new top of 112.
  const int top = place.top + (height - needed) / 2;
  ::SetWindowPos(window, nullptr, place.left, top, place.right - place.left, needed, SWP_NOZORDER | SWP_NOACTIVATE);
}
