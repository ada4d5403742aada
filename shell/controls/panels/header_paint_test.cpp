// Painting a header makes no drawing object once its fonts and the panels'
// shared pens and brushes exist.
#include <gtest/gtest.h>

#include "platform/afx/window_dc.h"
#include "platform/gdi/gdi_counters.h"
#include "shell/controls/panels/floater_container.h"
#include "shell/controls/panels/header_button.h"
#include "shell/controls/panels/testing/panel_test_support.h"

namespace {

TEST(HeaderPaint, AHeaderPaintMakesNoDrawingObject) {
  panel_test::Group group({5, 6, 7});
  CFloaterContainer& c = group.container;
  c.SetFocus();
  c.GetTitleButton()->SetFocus();  // the focus frame is drawn too
  CClientDC dc(&c);
  c.PaintHeader(&dc);  // the first paint makes the shared drawing objects
  c.DrawFocusFrame(&dc);
  const auto before = gdi::ObjectsMade();
  EXPECT_GT(before, 0u);
  for (int i = 0; i < 3; ++i) {
    c.PaintHeader(&dc);
    c.PaintTabStrip(&dc);
    c.DrawFocusFrame(&dc);
  }
  EXPECT_EQ(gdi::ObjectsMade(), before);
}

}  // namespace
