/*
 * Lets a control's parent draw and measure items for it. Drawing goes through a temporary 32-bit
 * bitmap: the parent paints into it with GDI while handling WM_DRAWITEM, and the finished pixels
 * are copied to the Qt painter. Measuring is a single WM_MEASUREITEM with a fallback height.
 */
#include "platform/dlg/owner_draw.h"

#include <QImage>
#include <QPainter>

#include "platform/gdi/sys_colors.h"
#include "platform/gdi/top_down_dib.h"

namespace pl {

void DrawThroughOwner(QPainter& painter, HWND control, HFONT font, DRAWITEMSTRUCT item) {
  const HWND owner = GetParent(control);
  const int width = item.rcItem.right - item.rcItem.left;
  const int height = item.rcItem.bottom - item.rcItem.top;
  if (!owner || width <= 0 || height <= 0) return;
  const HDC dc = CreateCompatibleDC(nullptr);
  const BITMAPINFO info = TopDownRgb32Info(width, height);
  void* bits = nullptr;
  const HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap || !bits) {
    DeleteDC(dc);
    return;
  }
  const HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
  const HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
  const RECT whole{0, 0, width, height};
  FillRect(dc, &whole, GetSysColorBrush(COLOR_WINDOW));
  // Shifts the origin so the owner can use the control's coordinates: an item with top 32 is drawn
  // from row 0 of the bitmap.
  SetViewportOrgEx(dc, -item.rcItem.left, -item.rcItem.top, nullptr);
  item.hDC = dc;
  item.hwndItem = control;
  SendMessageW(owner, WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
  if (oldFont) SelectObject(dc, oldFont);
  SelectObject(dc, oldBitmap);
  DeleteDC(dc);  // ends the drawing, so the bits are complete
  // The image borrows the bitmap's memory, so the bitmap may be deleted only after drawImage.
  const QImage image(static_cast<const uchar*>(bits), width, height, width * 4, QImage::Format_RGB32);
  painter.drawImage(item.rcItem.left, item.rcItem.top, image);
  DeleteObject(bitmap);
}

UINT MeasureThroughOwner(HWND control, UINT type, UINT itemId, ULONG_PTR itemData, UINT fallback) {
  const HWND owner = GetParent(control);
  MEASUREITEMSTRUCT measure{type,    static_cast<UINT>(GetWindowLongPtrW(control, GWLP_ID)), itemId, 0, fallback,
                            itemData};
  if (owner) SendMessageW(owner, WM_MEASUREITEM, measure.CtlID, reinterpret_cast<LPARAM>(&measure));
  // An owner that answers zero gets the fallback; one that leaves the field alone keeps the
  // preset.
  return measure.itemHeight > 0 ? measure.itemHeight : fallback;
}

}  // namespace pl
