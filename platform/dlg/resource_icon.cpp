/*
 * Builds icon handles from two sources: picture files named by a module's resources, and the
 * message pictures of the running Qt style. A resource picture is split here into a one-bit mask
 * and a 32-bit colour bitmap, which CreateIconIndirect joins, while a style picture goes through
 * gdi::IconFromImage. In both paths a source that cannot be found gives null.
 */
#include "platform/dlg/resource_icon.h"

#include <QApplication>
#include <QImage>
#include <QString>
#include <QStyle>
#include <vector>

#include "platform/gdi/icons.h"
#include "platform/gdi/wingdi.h"
#include "platform/res/file_resource.h"
#include "platform/res/resource_library.h"

HICON LoadResourceIcon(UINT id) { return LoadResourceIcon(AfxGetResourceHandle(), id); }

HICON LoadResourceIcon(HINSTANCE module, UINT id) {
  const pl::FileResource* file = pl::FindFileResource(module, u"ICON", pl::ResourceId::Number(id));
  if (!file) return nullptr;
  // A picture that fails to load stays null through the conversion, so the one check below covers
  // both steps.
  const QImage image = QImage(QString::fromStdString(file->Path())).convertToFormat(QImage::Format_ARGB32);
  if (image.isNull()) return nullptr;
  const int width = image.width();
  const int height = image.height();
  // The mask is one bit a pixel, rows padded to 16 bits, set where the
  // picture is see-through; the colour bitmap holds the rest.
  const int stride = ((width + 15) / 16) * 2;
  std::vector<BYTE> maskBits(static_cast<size_t>(stride * height), 0);
  std::vector<DWORD> colourBits(static_cast<size_t>(width * height), 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const QRgb pixel = image.pixel(x, y);
      // The leftmost pixel is the top bit: x = 10 sets 0x80 >> 2 = 0x20 in byte 1 of the row.
      // Alpha 127 counts as see-through, 128 as solid.
      if (qAlpha(pixel) < 128) maskBits[static_cast<size_t>(y * stride + x / 8)] |= static_cast<BYTE>(0x80 >> (x % 8));
      colourBits[static_cast<size_t>(y * width + x)] = pixel & 0x00FFFFFFu;
    }
  }
  const HBITMAP mask = ::CreateBitmap(width, height, 1, 1, maskBits.data());
  const HBITMAP colour = ::CreateBitmap(width, height, 1, 32, colourBits.data());
  ICONINFO info{TRUE, 0, 0, mask, colour};
  const HICON icon = ::CreateIconIndirect(&info);
  ::DeleteObject(mask);
  ::DeleteObject(colour);
  return icon;
}

HICON LoadSystemIcon(UINT id) {
  QStyle::StandardPixmap kind;
  switch (id) {
    case IDI_HAND: kind = QStyle::SP_MessageBoxCritical; break;
    case IDI_QUESTION: kind = QStyle::SP_MessageBoxQuestion; break;
    case IDI_EXCLAMATION: kind = QStyle::SP_MessageBoxWarning; break;
    case IDI_ASTERISK: kind = QStyle::SP_MessageBoxInformation; break;
    default: return nullptr;
  }
  // Styles and pixmaps need a full QApplication, so a plain QCoreApplication fails here too.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return nullptr;
  return gdi::IconFromImage(QApplication::style()->standardIcon(kind).pixmap(32, 32).toImage());
}
