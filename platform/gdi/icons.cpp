/*
 * Keeps each icon as one ARGB image whose address serves as the handle. Both makers enter the new
 * icon in a set of live icons, and drawing and destroying look the address up there before
 * following it. One lock guards the set.
 */
#include "platform/gdi/icons.h"

#include <mutex>
#include <string>
#include <unordered_set>

#include "platform/gdi/dc.h"
#include "platform/gdi/gdi_objects.h"

namespace {

struct Icon {
  QImage image;  // ARGB32, transparent where the mask is set
};

std::mutex& IconsLock() {
  static std::mutex lock;
  return lock;
}

std::unordered_set<const Icon*>& LiveIcons() {
  static std::unordered_set<const Icon*> icons;
  return icons;
}

}  // namespace

HICON CreateIconIndirect(const ICONINFO* piconinfo) {
  if (!piconinfo) return nullptr;
  const gdi::Bitmap* mask = gdi::AsBitmap(piconinfo->hbmMask);
  if (!mask || mask->image.isNull()) return nullptr;
  const gdi::Bitmap* color = gdi::AsBitmap(piconinfo->hbmColor);
  // The mask sets the icon's size: a 32x64 mask without a colour bitmap gives a 32x32 icon.
  const int width = mask->image.width();
  // A mask without a colour bitmap holds both halves: AND above, XOR below.
  const int height = color ? mask->image.height() : mask->image.height() / 2;
  auto* icon = new Icon;
  icon->image = QImage(width, height, QImage::Format_ARGB32);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const bool transparent = qRed(mask->image.pixel(x, y)) >= 128;
      QRgb pixel = qRgb(0, 0, 0);
      // Where the colour bitmap is smaller than the mask, the pixels beyond it stay black. Without
      // one, the lower half picks white or black.
      if (color && x < color->image.width() && y < color->image.height()) {
        pixel = color->image.pixel(x, y);
      } else if (!color && qRed(mask->image.pixel(x, y + height)) >= 128) {
        pixel = qRgb(255, 255, 255);
      }
      // The mask wins over the colour, and the other pixels are forced opaque because their alpha
      // byte may hold anything.
      icon->image.setPixel(x, y, transparent ? qRgba(0, 0, 0, 0) : (pixel | 0xFF000000u));
    }
  }
  std::lock_guard<std::mutex> hold(IconsLock());
  LiveIcons().insert(icon);
  return reinterpret_cast<HICON>(icon);
}

BOOL DestroyIcon(HICON hIcon) {
  auto* icon = reinterpret_cast<Icon*>(hIcon);
  {
    std::lock_guard<std::mutex> hold(IconsLock());
    // Erasing under the lock decides who frees the icon: of two threads destroying one handle,
    // only one sees it erased and goes on to the delete.
    if (!icon || LiveIcons().erase(icon) == 0) return FALSE;
  }
  delete icon;
  return TRUE;
}

BOOL DrawIcon(HDC hDC, int x, int y, HICON hIcon) {
  gdi::Dc* dc = gdi::AsDc(hDC);
  // This copy shares the pixels by reference count, so the icon may be destroyed elsewhere while
  // it is being drawn.
  const QImage image = gdi::IconImage(hIcon);
  if (!dc || image.isNull()) return FALSE;
  if (gdi::Recording(dc)) gdi::Record(dc, "DrawIcon " + std::to_string(x) + "," + std::to_string(y));
  QPainter& painter = dc->Painter();
  dc->ApplyClip(painter);
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter.drawImage(dc->ToDevice(x, y), image);
  dc->NoteDrawn(QRect(dc->ToDevice(x, y), image.size()));
  return TRUE;
}

namespace gdi {

HICON IconFromImage(const QImage& image) {
  if (image.isNull()) return nullptr;
  auto* icon = new Icon;
  icon->image = image.convertToFormat(QImage::Format_ARGB32);
  std::lock_guard<std::mutex> hold(IconsLock());
  LiveIcons().insert(icon);
  return reinterpret_cast<HICON>(icon);
}

QImage IconImage(HICON handle) {
  const auto* icon = reinterpret_cast<const Icon*>(handle);
  std::lock_guard<std::mutex> hold(IconsLock());
  return icon && LiveIcons().count(icon) ? icon->image : QImage();
}

}  // namespace gdi
