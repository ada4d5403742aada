/*
 * Creates both view classes through their runtime classes, as panels do, and checks the strip's
 * painted pixels.
 */
#include "shell/controls/panels/floater_view.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>
#include <memory>

#include "platform/gdi/sys_colors.h"
#include "platform/win/input/window_widget_qt.h"
#include "shell/controls/panels/testing/panel_test_support.h"

namespace {

TEST(FloaterView, PaintsItsWholeAreaInTheWindowFrameColour) {
  panel_test::HostWindow host(120, 80);
  std::unique_ptr<CObject> made(RUNTIME_CLASS(CFloaterView)->CreateObject());
  auto* view = dynamic_cast<CFloaterView*>(made.get());
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->Create(nullptr, u"", WS_CHILD | WS_VISIBLE, RECT{0, 0, 40, 12}, &host, 1));
  // The view paints once its pending messages have been handled, so the picture is taken
  // afterwards.
  PumpUntilIdle();
  const QImage image = pl::WidgetOf(view->m_hWnd)->grab().toImage();
  const COLORREF frame = GetSysColor(COLOR_WINDOWFRAME);
  // The view is 40 by 12, so these are its first pixel, one in the middle and its last; a fill
  // that stopped short would miss the corner.
  for (const QPoint& p : {QPoint(0, 0), QPoint(20, 6), QPoint(39, 11)}) {
    const QRgb pixel = image.pixel(p);
    EXPECT_EQ(RGB(qRed(pixel), qGreen(pixel), qBlue(pixel)), frame) << p.x() << "," << p.y();
  }
  made.release();  // a view deletes itself with its window
  view->DestroyWindow();
}

TEST(FloaterView, TheSplitterFormViewIsMadeByClass) {
  std::unique_ptr<CObject> made(RUNTIME_CLASS(CFloaterFormViewWithSplitter)->CreateObject());
  EXPECT_NE(dynamic_cast<CFloaterFormViewWithSplitter*>(made.get()), nullptr);
}

}  // namespace
