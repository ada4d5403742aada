/*
 * Puts a text in the title bar of a window's widget; child widgets and windows without a widget
 * are skipped.
 */
#include "platform/win/windows/window_caption.h"

#include <QString>
#include <QWidget>

#include "platform/win/input/window_widget_qt.h"

namespace pl {

void ShowCaption(HWND hwnd, const std::u16string& caption) {
  QWidget* widget = WidgetOf(hwnd);
  if (widget && widget->isWindow()) widget->setWindowTitle(QString::fromStdU16String(caption));
}

}  // namespace pl
