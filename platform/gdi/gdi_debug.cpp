/*
 * Attaches a caller's log to a DC or detaches it, and writes the pixels of a bitmap or a DC as
 * PNG. Both savers end painting on the surface before they read its image.
 */
#include "platform/gdi/gdi_debug.h"

#include "platform/gdi/dc.h"

using namespace gdi;

BOOL StartRecording(HDC hdc, std::vector<std::string>* log) {
  Dc* dc = AsDc(hdc);
  if (!dc || !log) return FALSE;
  dc->log = log;
  return TRUE;
}

BOOL StopRecording(HDC hdc) {
  Dc* dc = AsDc(hdc);
  if (!dc) return FALSE;
  dc->log = nullptr;
  return TRUE;
}

namespace {
BOOL Save(const QImage& image, const std::string& path) {
  // RGB32 carries no alpha, so a DIB section with alpha is saved opaque.
  return image.convertToFormat(QImage::Format_RGB32).save(QString::fromStdString(path), "PNG") ? TRUE : FALSE;
}
}  // namespace

BOOL SaveBitmapAsPng(HBITMAP hbm, const std::string& path) {
  Bitmap* b = AsBitmap(hbm);
  if (!b) return FALSE;
  if (b->selectedInto) b->selectedInto->EndPainting();
  return Save(b->image, path);
}

BOOL SaveDCAsPng(HDC hdc, const std::string& path) {
  Dc* dc = AsDc(hdc);
  if (!dc) return FALSE;
  dc->EndPainting();
  return Save(dc->Surface(), path);
}
