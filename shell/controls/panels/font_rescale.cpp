// Re-laying a window built from a dialog template for another font: the
// children move (and the standard controls also grow) by the ratio of the
// two fonts' sizes.
#include "platform/afx/window_dc.h"
#include "platform/dlg/afx_controls.h"
#include "platform/dlg/control_styles.h"
#include "platform/win/windows/window_class_name.h"
#include "shell/controls/panels/floater_frame.h"

namespace {

// How a child follows the font: move and keep its size, scale both ways, or scale the width and
// take the height from the dropped list.
enum class ChildKind { kMoveOnly, kStandard, kCombo };

// Class names are compared without regard to case. A child whose name cannot be read or is not
// listed is moved but not resized, and it is not sent the new font.
ChildKind KindOf(HWND child) {
  char16_t buffer[64];
  if (!GetClassNameW(child, buffer, 64)) return ChildKind::kMoveOnly;
  const CString name(buffer);
  if (name.CompareNoCase(u"ComboBox") == 0) return ChildKind::kCombo;
  if (name.CompareNoCase(u"Button") == 0) {
    // Picture buttons keep their size: their face does not scale with text.
    const DWORD style = static_cast<DWORD>(::GetWindowLongPtrW(child, GWL_STYLE));
    // The button type is a number inside the style, not a set of flags, so it is masked out and
    // compared whole.
    const DWORD type = style & BS_TYPEMASK;
    const bool picture = (style & (BS_ICON | BS_BITMAP)) != 0 || type == BS_OWNERDRAW;
    return picture ? ChildKind::kMoveOnly : ChildKind::kStandard;
  }
  static const char16_t* const kStandard[] = {u"Static", u"Edit", u"ListBox", u"ScrollBar"};
  for (const char16_t* standard : kStandard) {
    if (name.CompareNoCase(standard) == 0) return ChildKind::kStandard;
  }
  return ChildKind::kMoveOnly;
}

}  // namespace

// Scales downwards by the ratio of the line heights and sideways by the whole-number quotient of
// the average character widths, and returns the first. Lines of 16 and 20 give 1.25, so a top of
// 40 becomes 50; widths of 6 and 12 double a left edge.
double CFloaterFrame::RescaleForFont(CWnd* window, CFont* font, RECT* size, bool computeSize) {
  TEXTMETRICW current{};
  TEXTMETRICW wanted{};
  {
    CClientDC dc(window);
    // The old font must be read before WM_SETFONT below, or both measurements would be of the new
    // one. A null answer means the window has no font set.
    auto* windowFont = reinterpret_cast<HFONT>(window->SendMessage(WM_GETFONT));
    HGDIOBJ old = ::SelectObject(dc.m_hDC, windowFont ? windowFont : ::GetStockObject(DEFAULT_GUI_FONT));
    dc.GetTextMetrics(&current);
    ::SelectObject(dc.m_hDC, font->m_hObject);
    dc.GetTextMetrics(&wanted);
    ::SelectObject(dc.m_hDC, old);
  }
  const int currentLine = current.tmHeight + current.tmExternalLeading;
  const int wantedLine = wanted.tmHeight + wanted.tmExternalLeading;
  // A current font taller than 24 keeps the vertical layout as it is, and a zero line height would
  // otherwise be a divisor.
  const double ratio = current.tmHeight > 24 || currentLine == 0 ? 1.0 : double(wantedLine) / currentLine;
  const int scale = current.tmAveCharWidth ? wanted.tmAveCharWidth / current.tmAveCharWidth : 1;
  // The new client size is reported to the caller; the window itself is not resized here.
  if (computeSize && size) {
    RECT client;
    window->GetClientRect(&client);
    *size = RECT{0, 0, client.right * scale, currentLine ? client.bottom * wantedLine / currentLine : client.bottom};
  }
  window->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font->m_hObject), TRUE);
  // Walks the direct children. The moves below leave the z-order alone, so the walk does not lose
  // its place.
  for (HWND child = ::GetWindow(window->m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    RECT r;
    ::GetWindowRect(child, &r);
    ::ScreenToClient(window->m_hWnd, reinterpret_cast<POINT*>(&r.left));
    ::ScreenToClient(window->m_hWnd, reinterpret_cast<POINT*>(&r.right));
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    const int top = static_cast<int>(r.top * ratio);
    const int left = r.left * scale;
    const ChildKind kind = KindOf(child);
    if (kind == ChildKind::kMoveOnly) {
      ::SetWindowPos(child, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      continue;
    }
    ::SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font->m_hObject), TRUE);
    const int right = r.right * scale;
    // The scaled edges are subtracted rather than the height scaled. At 1.25 a child from 11 to 22
    // becomes 13 to 27, and a neighbour starting at 22 also lands on 27, so no gap opens.
    int newHeight = static_cast<int>(r.bottom * ratio) - top;
    if (kind == ChildKind::kCombo) {
      RECT dropped{0, 0, 0, 0};
      ::SendMessageW(child, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
      // A drop-down combo box counts its list in the height it is given, so the dropped height is
      // added to the closed one: 100 and 21 give 121.
      newHeight = (dropped.bottom - dropped.top) + height;
    }
    (void)width;
    ::SetWindowPos(child, nullptr, left, top, right - left, newHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  window->Invalidate();
  return ratio;
}
