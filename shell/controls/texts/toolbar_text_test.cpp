/*
 * Checks that measuring and drawing agree and that the caller's DC keeps its font and text colour.
 * Sizes are first taken without a DC, then the label is drawn on a white bitmap whose pixels are
 * counted inside the measured width and looked at beyond it.
 */
#include "shell/controls/texts/toolbar_text.h"

#include <gtest/gtest.h>

#include "platform/gdi/gui_runtime.h"
#include "platform/gdi/sys_colors.h"

namespace {

TEST(ToolbarTextTest, MeasuresInTheLabelFontAndAnEmptyTextIsAsHighButNotWide) {
  gdi::EnsureGuiApplication();
  const CString label(u"Size:");
  SIZE measured{};
  EXPECT_EQ(MeasureToolbarText(&measured, nullptr, &label), &measured);
  EXPECT_GT(measured.cx, 0);
  SIZE empty{};
  MeasureToolbarText(&empty, nullptr, nullptr);
  EXPECT_EQ(empty.cx, 0);
  // The sample text and the label have the same line height, as both are measured in one font.
  EXPECT_EQ(empty.cy, measured.cy);
  const CString none;
  MeasureToolbarText(&empty, nullptr, &none);
  EXPECT_EQ(empty.cx, 0);

  // On a DC of the caller's, whose font and colour stay as they were.
  CDC dc;
  ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
  CBitmap bitmap;
  ASSERT_TRUE(bitmap.CreateBitmap(120, 20, 1, 32, nullptr));
  CBitmap* old = dc.SelectObject(&bitmap);
  const RECT all{0, 0, 120, 20};
  dc.FillSolidRect(&all, RGB(255, 255, 255));
  const HGDIOBJ font = ::GetCurrentObject(dc.m_hDC, OBJ_FONT);
  // Red marks the caller's colour: it must survive the call, while the text itself appears in the
  // window-text colour.
  dc.SetTextColor(RGB(255, 0, 0));
  SIZE onDc{};
  MeasureToolbarText(&onDc, &dc, &label);
  EXPECT_EQ(onDc.cx, measured.cx);
  RECT at = all;
  DrawToolbarText(&dc, label, &at);
  EXPECT_EQ(::GetCurrentObject(dc.m_hDC, OBJ_FONT), font);
  EXPECT_EQ(dc.GetTextColor(), RGB(255, 0, 0));
  int ink = 0;
  // Only exact matches count, so blended edge pixels are left out.
  for (int x = 0; x < measured.cx; ++x)
    for (int y = 0; y < 20; ++y) ink += dc.GetPixel(x, y) == ::GetSysColor(COLOR_WINDOWTEXT);
  EXPECT_GT(ink, 0);
  // Five columns past the measured width nothing may be drawn.
  for (int y = 0; y < 20; ++y) EXPECT_EQ(dc.GetPixel(measured.cx + 5, y), RGB(255, 255, 255));
  dc.SelectObject(old);
}

}  // namespace
