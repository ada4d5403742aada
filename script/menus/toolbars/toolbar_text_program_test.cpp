// A toolbar's text item in the running program: the label stands at the
// right of its width in the toolbar label style, over the toolbar's own
// gradient.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>
#include <filesystem>
#include <fstream>

#include "platform/gdi/sys_colors.h"
#include "platform/win/input/window_widget_qt.h"
#include "script/menus/frames/frame_toolbar_lists.h"
#include "script/menus/toolbars/js_toolbar_item_wnd.h"
#include "script/menus/toolbars/js_toolbar_wnd.h"
#include "script/menus/toolbars/toolbar_static_text.h"
#include "testing/running_program.h"

namespace {

class ToolbarTextProgramTest : public RunningProgramTest {
 protected:
  // A toolbar of the scratch configuration with a gradient and a text item.
  void AdjustConfiguration(const std::filesystem::path& configuration) override {
    std::ofstream(configuration / "Toolbars/toolbars.xml")
        << "<?xml version=\"1.0\" encoding=\"utf-8\"?><TOOLBARSET>"
           "<TOOLBAR id=\"Probe\" label=\"Probe\" container=\"document\" backgroundStyle=\"gradient\">"
           "<STATICTEXT id=\"Probe_Size\" toolTip=\"Size\" label=\"Size:\" width=\"90\"/>"
           "</TOOLBAR></TOOLBARSET>";
  }
  static JSToolbarWnd* ProbeToolbar(CFrameWnd* frame) {
    for (ScriptFrameToolbars* toolbars : ScriptFrameToolbars::Live())
      if (toolbars->Frame() == frame) return dynamic_cast<JSToolbarWnd*>(toolbars->FindToolbar(u"Probe"));
    return nullptr;
  }
  static QImage Grab(HWND window) {
    PumpUntilIdle();
    return pl::WidgetOf(window)->grab().toImage().convertToFormat(QImage::Format_RGB32);
  }
};

TEST_F(ToolbarTextProgramTest, TheLabelStandsRightAlignedOverTheToolbarsGradient) {
  CZCorvelFrame* frame = OpenPage("page.html", "<html><body><p>text</p></body></html>");
  ASSERT_NE(frame, nullptr);
  JSToolbarWnd* toolbar = ProbeToolbar(frame);
  ASSERT_NE(toolbar, nullptr);
  auto* text = dynamic_cast<JSToolbarStaticText*>(toolbar->FindItemWnd(u"Probe_Size"));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text, u"Size:");
  EXPECT_EQ(text->fontKind, 3);
  EXPECT_EQ(text->transparentOwner, toolbar->m_hWnd);

  const QImage label = Grab(text->m_hWnd);
  const QImage bar = Grab(toolbar->m_hWnd);
  RECT placed{};
  ::GetWindowRect(text->m_hWnd, &placed);
  toolbar->ScreenToClient(reinterpret_cast<POINT*>(&placed));
  ASSERT_GT(placed.left, 0);
  // Left of the text, each row shows the toolbar's colour beside the label.
  for (int y = 0; y < label.height(); ++y) {
    SCOPED_TRACE(y);
    EXPECT_EQ(label.pixel(1, y), bar.pixel(placed.left - 1, placed.top + y));
  }
  EXPECT_NE(label.pixel(1, 0), label.pixel(1, label.height() - 1)) << "a gradient, not a flat face";
  // The ink is the window-text colour, in the right half, 2 pixels in from
  // the right edge or more (the right edge less the width the buffer's own
  // font gives it).
  int first = -1, last = -1;
  bool windowText = false;
  const COLORREF ink = ::GetSysColor(COLOR_WINDOWTEXT);
  for (int x = 0; x < label.width(); ++x) {
    for (int y = 0; y < label.height(); ++y) {
      const QRgb p = label.pixel(x, y);
      if (qGray(p) >= 100) continue;
      windowText |= RGB(qRed(p), qGreen(p), qBlue(p)) == ink;
      if (first < 0) first = x;
      last = x;
    }
  }
  EXPECT_TRUE(windowText);
  EXPECT_GT(first, label.width() / 2);
  EXPECT_LE(last, label.width() - 2);
}

}  // namespace
