#include "platform/win/system/high_contrast.h"

#include <QGuiApplication>
#include <QPalette>

namespace {

// Ordinary themes soften at least one of these pairs; high-contrast themes
// keep every one at the extremes.
bool IsExtremePair(const QColor& background, const QColor& text) {
  const QRgb b = background.rgb() & 0xFFFFFF;
  const QRgb t = text.rgb() & 0xFFFFFF;
  return (b == 0xFFFFFF && t == 0) || (b == 0 && t == 0xFFFFFF);
}

}  // namespace

bool DesktopPaletteIsHighContrast() {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
  const QPalette palette = QGuiApplication::palette();
  return IsExtremePair(palette.color(QPalette::Window), palette.color(QPalette::WindowText)) &&
         IsExtremePair(palette.color(QPalette::Button), palette.color(QPalette::ButtonText));
}
