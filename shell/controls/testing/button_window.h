// A framework window for the button tests to put real owner-drawn buttons
// on, and real toolkit mouse input sent to a button's widget.
#pragma once

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>

#include "platform/afx/wnd.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/win/input/window_widget_qt.h"
#include "platform/win/windows/window_automation.h"

namespace controls_test {

class ParentWindow : public CWnd {
 public:
  ParentWindow() {
    gdi::EnsureGuiApplication();
    CreateEx(0, nullptr, u"buttons", WS_POPUP | WS_VISIBLE, 0, 0, 420, 160, nullptr, nullptr);
  }
  ~ParentWindow() override { DestroyWindow(); }
};

enum class Mouse { kPress, kRelease, kMove, kMoveHeld };

inline void SendMouse(HWND button, Mouse kind, QPoint at) {
  QWidget* widget = pl::WidgetOf(button);
  const QPointF local(at);
  const QPointF global = widget->mapToGlobal(local);
  switch (kind) {
    case Mouse::kPress: {
      QMouseEvent e(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(widget, &e);
      break;
    }
    case Mouse::kRelease: {
      QMouseEvent e(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(widget, &e);
      break;
    }
    case Mouse::kMove:
    case Mouse::kMoveHeld: {
      const Qt::MouseButtons held = kind == Mouse::kMoveHeld ? Qt::LeftButton : Qt::NoButton;
      QMouseEvent e(QEvent::MouseMove, local, global, Qt::NoButton, held, Qt::NoModifier);
      QApplication::sendEvent(widget, &e);
      break;
    }
  }
  PumpUntilIdle();
}

// The button as it shows on screen.
inline QImage Grab(HWND hwnd) {
  PumpUntilIdle();
  return pl::WidgetOf(hwnd)->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

inline COLORREF PixelOf(const QImage& image, int x, int y) {
  const QRgb p = image.pixel(x, y);
  return RGB(qRed(p), qGreen(p), qBlue(p));
}

// The pixels of a colour in the part of the rectangle the picture holds.
inline int CountIn(const QImage& image, const RECT& r, COLORREF colour) {
  int n = 0;
  for (int y = r.top; y < r.bottom && y < image.height(); ++y)
    for (int x = r.left; x < r.right && x < image.width(); ++x) n += PixelOf(image, x, y) == colour;
  return n;
}

}  // namespace controls_test
