/*
 * Grabs the window's Qt widget as an image, copies it into a temporary top-down DIB section and
 * blits that to the caller's DC.
 */
#include "platform/win/paint/print_window.h"

#include <QImage>
#include <QWidget>
#include <cstring>

#include "platform/gdi/top_down_dib.h"
#include "platform/win/input/window_input.h"
#include "platform/win/input/window_widget_qt.h"
#include "platform/win/paint/window_paint.h"

BOOL PrintWindow(HWND hwnd, HDC hdcBlt, UINT nFlags) {
  QWidget* widget = pl::WidgetOf(hwnd);
  if (!widget || !hdcBlt) return FALSE;
  QImage picture = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
  if (nFlags & PW_CLIENTONLY) {
    RECT window = {};
    RECT client = {};
    GetWindowRect(hwnd, &window);
    GetClientRect(hwnd, &client);
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    // The grab starts at the window's corner, so the client area is cut out at its offset: a
    // client origin of (103, 130) in a window at (100, 100) copies from (3, 30).
    picture = picture.copy(origin.x - window.left, origin.y - window.top, client.right, client.bottom);
  }
  if (picture.isNull()) return FALSE;
  const BITMAPINFO info = TopDownRgb32Info(picture.width(), picture.height());
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(hdcBlt, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!section || !bits) return FALSE;
  // Rows in the section are packed at width * 4 bytes, so row y goes to y * width * 4 whatever
  // stride the QImage has.
  for (int y = 0; y < picture.height(); ++y) {
    std::memcpy(static_cast<BYTE*>(bits) + static_cast<size_t>(y) * picture.width() * 4, picture.constScanLine(y),
                static_cast<size_t>(picture.width()) * 4);
  }
  HDC source = CreateCompatibleDC(hdcBlt);
  HGDIOBJ old = SelectObject(source, section);
  const BOOL drawn = BitBlt(hdcBlt, 0, 0, picture.width(), picture.height(), source, 0, 0, SRCCOPY);
  // GDI does not delete a bitmap that is still selected, so the old one goes back first.
  SelectObject(source, old);
  DeleteDC(source);
  DeleteObject(section);
  return drawn;
}
