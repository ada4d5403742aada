// The start page's rectangles: the centring table, the rectangle in a real
// main window's document area, and the floating area without panels.
#include "shell/app/startpage/start_page_area.h"

#include <gtest/gtest.h>

#include "platform/afx/mdi.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/gdi/gui_runtime.h"

namespace {

// The cases have an excess on both sides, on one or on none. An excess of 1 halves to 0, so 651 by
// 501 keeps its left and top, and the one starting at 10, 20 shows that the offset is kept.
TEST(StartPageAreaTest, TheRectangleIsNarrowedToThePageAndCentred) {
  const struct {
    RECT given;
    RECT expected;
  } cases[] = {
      {{0, 0, 1000, 800}, {175, 150, 825, 650}}, {{0, 0, 651, 501}, {0, 0, 650, 500}},
      {{0, 0, 600, 400}, {0, 0, 600, 400}},      {{0, 0, 1000, 400}, {175, 0, 825, 400}},
      {{10, 20, 661, 520}, {10, 20, 660, 520}},  {{0, 0, 650, 500}, {0, 0, 650, 500}},
  };
  for (const auto& c : cases) {
    RECT rect = c.given;
    CentreStartPageRect(rect);
    SCOPED_TRACE(testing::Message() << c.given.right << " x " << c.given.bottom);
    EXPECT_EQ(rect.left, c.expected.left);
    EXPECT_EQ(rect.top, c.expected.top);
    EXPECT_EQ(rect.right, c.expected.right);
    EXPECT_EQ(rect.bottom, c.expected.bottom);
  }
}

TEST(StartPageAreaTest, TheFloatingPanelGoesInByAStepOrCentred) {
  // Covers both sides of each limit: 650 gives 0, 651 gives 1 / 2 = 0 and 652 gives 1. Between the
  // limits 760 gives 110 / 2 = 55.
  const struct {
    int width;
    int inset;
  } cases[] = {{700, 25}, {651, 0}, {652, 1}, {650, 0}, {300, 0}, {794, 72}, {795, 72}, {1600, 72}, {760, 55}};
  for (const auto& c : cases) EXPECT_EQ(StartPagePanelInset(c.width), c.inset) << c.width;
}

TEST(StartPageAreaTest, TheContentRectangleIsTakenFromTheDocumentArea) {
  gdi::EnsureGuiApplication();
  // The stand-in document area is a static control, whatever tests ran before.
  pl::RegisterDialogClasses();
  // A popup without a border, so its client area is the full 1000 by 800 and the expected corner
  // is 350 / 2 = 175 and 300 / 2 = 150.
  HWND client =
      CreateWindowExW(0, u"Static", u"documents", WS_POPUP, 0, 0, 1000, 800, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(client);
  CMDIFrameWnd main;
  main.m_hWndMDIClient = client;
  RECT rect{};
  GetStartPageContentRect(main, &rect);
  EXPECT_EQ(rect.left, 175);
  EXPECT_EQ(rect.top, 150);
  EXPECT_EQ(rect.right, 825);
  EXPECT_EQ(rect.bottom, 650);
  // The window belongs to the test, so the frame lets go of it before it is destroyed.
  main.m_hWndMDIClient = nullptr;
  ::DestroyWindow(client);
}

TEST(StartPageAreaTest, WithoutPanelWindowOrManagerTheFloatingAreaStaysEmpty) {
  // Filled with other values first, so that a call that wrote nothing would fail.
  RECT rect{1, 2, 3, 4};
  GetStartPageFloatingArea(nullptr, &rect);
  EXPECT_EQ(rect.left, 0);
  EXPECT_EQ(rect.top, 0);
  EXPECT_EQ(rect.right, 0);
  EXPECT_EQ(rect.bottom, 0);
}

}  // namespace
