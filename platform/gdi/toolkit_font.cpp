#include "platform/gdi/toolkit_font.h"

#include <QApplication>

namespace pl {

QFont ToolkitFont(HFONT font) {
  LOGFONTW lf{};
  if (!font || !GetObjectW(font, sizeof(lf), &lf)) return QApplication::font();
  QFont qfont(QString::fromUtf16(lf.lfFaceName));
  const int height = lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight;
  if (height > 0) qfont.setPixelSize(height);
  if (lf.lfWeight > 0) qfont.setWeight(static_cast<QFont::Weight>(lf.lfWeight));  // both on the 100-900 scale
  qfont.setItalic(lf.lfItalic != 0);
  qfont.setUnderline(lf.lfUnderline != 0);
  // Hinted, unkerned and smoothed as the font engine measures, so that the
  // dialog units taken from the handle hold the text the widget draws.
  qfont.setHintingPreference(QFont::PreferFullHinting);
  qfont.setKerning(false);
  const bool smooth = lf.lfQuality == ANTIALIASED_QUALITY || lf.lfQuality == CLEARTYPE_QUALITY;
  qfont.setStyleStrategy(smooth ? QFont::NoSubpixelAntialias : QFont::NoAntialias);
  return qfont;
}

}  // namespace pl
