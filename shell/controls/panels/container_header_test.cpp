/*
 * Exercises the container's header on real widgets: tab layout, hit testing, clicks, the blink,
 * the painted picture and the mouse capture. A Group supplies the container with its host and a
 * dock that records layout requests, and Grab renders the window to an image. Tests that use the
 * arrow or title measures grab first, because only painting sets them. Those that depend on time
 * run on a virtual clock, declared before the group, which they advance by hand or which the
 * code's own waiting moves.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/base/time/clock.h"
#include "platform/win/input/window_widget_qt.h"
#include "platform/win/paint/rect.h"
#include "shell/controls/panels/floater_container.h"
#include "shell/controls/panels/floater_tab.h"
#include "shell/controls/panels/header_button.h"
#include "shell/controls/panels/panel_services.h"
#include "shell/controls/panels/panel_theme.h"
#include "shell/controls/panels/testing/panel_test_support.h"
#include "shell/controls/testing/button_window.h"

namespace {

using panel_test::Group;
using PanelMouse = panel_test::Mouse;

using controls_test::Grab;

int TabWidth(CFloaterTab* tab) {
  RECT r;
  tab->GetWindowRect(&r);
  return r.right - r.left;
}

// At a width of 150 five tabs do not fit, so the layout has to shrink the four unselected ones.
TEST(ContainerHeader, TabsThatDoNotFitShrinkTheWidestUnselectedFirst) {
  Group group({5, 6, 7, 8, 9}, 150);
  CFloaterContainer& c = group.container;
  ASSERT_EQ(c.GetTabCount(), 5);
  c.GetTab(2)->SetSelected(true);
  c.LayoutTabs();  // settles which tabs draw a separator
  std::vector<int> full;
  int unselectedSum = 0;
  for (int i = 0; i < 5; ++i) {
    // Taken after the first layout, so that these are the full widths the second layout starts
    // from.
    full.push_back(c.GetTab(i)->GetFullSize().cx);
    if (i != 2) unselectedSum += full.back();
  }
  c.LayoutTabs();
  RECT client;
  c.GetClientRect(&client);
  // The same sum as in LayoutTabs: client width less the selected tab and 6 pixels of margin.
  const int room = client.right - full[2] - 6;
  ASSERT_GT(unselectedSum, room) << "the case needs tabs that do not fit";
  EXPECT_EQ(TabWidth(c.GetTab(2)), full[2]) << "the selected tab keeps its width";
  int sum = 0;
  int level = 0;
  for (int i = 0; i < 5; ++i) {
    if (i == 2) continue;
    sum += TabWidth(c.GetTab(i));
    // The widest unselected tab after shrinking, the level down to which the wide ones were cut.
    level = std::max(level, TabWidth(c.GetTab(i)));
  }
  EXPECT_EQ(sum, room);
  for (int i = 0; i < 5; ++i) {
    if (i == 2) continue;
    const int width = TabWidth(c.GetTab(i));
    // The pixel always comes off the widest tab, so one that was narrower than the level is never
    // touched, and those cut end at most one pixel apart.
    if (full[i] < level - 1) {
      EXPECT_EQ(width, full[i]) << "a narrow tab keeps its width: " << i;
    } else {
      EXPECT_GE(width, level - 1) << "shrunk a pixel at a time toward one level: " << i;
    }
  }
  // Tabs stand side by side from x = 3 under the header.
  RECT first;
  c.GetTab(0)->GetWindowRect(&first);
  POINT at{first.left, first.top};
  c.ScreenToClient(&at);
  EXPECT_EQ(at.x, 3);
  EXPECT_EQ(at.y, kHeaderHeight + 2);
}

TEST(ContainerHeader, HitTestNamesTheTitleAndTheRestOfTheHeader) {
  Group group({5, 6});
  CFloaterContainer& c = group.container;
  Grab(c.m_hWnd);  // the header measures its title when painted
  // The right edge is not part of the title zone, so titleEnd - 1 is its last pixel.
  const int titleEnd = c.GetArrowRect().right + c.GetTitleWidth() + 5;
  EXPECT_EQ(c.HitTest(POINT{titleEnd - 1, 12}), kHeaderTitleExpanded);
  EXPECT_EQ(c.HitTest(POINT{titleEnd + 10, 12}), kHeaderSplitter);
  EXPECT_EQ(c.HitTest(POINT{-1, 12}), kHeaderNone);
  EXPECT_EQ(c.HitTest(POINT{20, 200}), kHeaderNone) << "the body is not the header";
  // Collapsing changes the code for the same point; the title measures from the last paint still
  // apply.
  c.SetExpanded(false, false);
  EXPECT_EQ(c.HitTest(POINT{titleEnd - 1, 12}), kHeaderTitleCollapsed);
}

TEST(ContainerHeader, ATitleClickTogglesAfterTwoHundredMilliseconds) {
  pl::VirtualClock clock;
  Group group({5});
  CFloaterContainer& c = group.container;
  Grab(c.m_hWnd);
  const ULONGLONG start = GetTickCount64();
  panel_test::SendMouse(c.m_hWnd, PanelMouse::kPress, QPoint(20, 14));
  panel_test::SendMouse(c.m_hWnd, PanelMouse::kRelease, QPoint(20, 14));
  EXPECT_FALSE(c.IsExpanded());
  // The release handler itself sleeps before it toggles, so the wait is over by the time the send
  // returns.
  EXPECT_GE(GetTickCount64() - start, 200u) << "waited for a second click";
  EXPECT_EQ(c.GetHotPart(), kHeaderTitleCollapsed);
  // A second full click must expand the group again, which shows that no state from the first is
  // left over.
  panel_test::SendMouse(c.m_hWnd, PanelMouse::kPress, QPoint(20, 14));
  panel_test::SendMouse(c.m_hWnd, PanelMouse::kRelease, QPoint(20, 14));
  EXPECT_TRUE(c.IsExpanded());
}

TEST(ContainerHeader, ADoubleClickOnTheTitleTogglesOnce) {
  pl::VirtualClock clock;
  Group group({5});
  CFloaterContainer& c = group.container;
  Grab(c.m_hWnd);
  const HWND hwnd = c.m_hWnd;
  // All four messages are posted before any is handled, so the double click is already waiting in
  // the queue when the first release looks for it.
  panel_test::PostMouse(hwnd, PanelMouse::kPress, QPoint(20, 14));
  panel_test::PostMouse(hwnd, PanelMouse::kRelease, QPoint(20, 14));
  panel_test::PostMouse(hwnd, PanelMouse::kDoubleClick, QPoint(20, 14));
  panel_test::PostMouse(hwnd, PanelMouse::kRelease, QPoint(20, 14));
  PumpRoutedUntilIdle();
  EXPECT_FALSE(c.IsExpanded());
  // Exactly one layout request: a second toggle would have expanded the group and added another.
  EXPECT_EQ(group.dock.layouts, (std::vector<int>{kDockLayoutCollapse}));
}

TEST(ContainerHeader, BlinkingTwiceRestartsBothTimers) {
  pl::VirtualClock clock;
  Group group({5});
  CFloaterContainer& c = group.container;
  c.Blink(true);
  // Stops 50 ms short of the first phase change at 200.
  pl::VirtualClock::AdvanceTime(150);
  PumpUntilIdle();
  EXPECT_EQ(c.GetBlinkToggle(), 0);
  c.Blink(true);  // restarts: the phase timer is due at 350, the stop at 550
  // Now at 250 ms, past the 200 at which the first phase timer would have fired.
  pl::VirtualClock::AdvanceTime(100);
  PumpUntilIdle();
  EXPECT_EQ(c.GetBlinkToggle(), 0) << "the first phase timer no longer runs";
  // At 350 ms, 200 after the restart, the frame is drawn.
  pl::VirtualClock::AdvanceTime(100);
  PumpUntilIdle();
  EXPECT_EQ(c.GetBlinkToggle(), 1);
  // At 550 ms, 400 after the restart, the blink is over and the frame removed.
  pl::VirtualClock::AdvanceTime(200);
  PumpUntilIdle();
  EXPECT_EQ(c.GetBlinkToggle(), 0) << "the stop timer ended the blink";
  pl::VirtualClock::AdvanceTime(400);
  PumpUntilIdle();
  EXPECT_EQ(c.GetBlinkToggle(), 0);
}

TEST(ContainerHeader, StoppingTheBlinkInAnOddPhaseLeavesTheFrameUndrawn) {
  pl::VirtualClock clock;
  Group group({5});
  CFloaterContainer& c = group.container;
  // The reference for the end of the test: inverting the frame a second time must bring back
  // exactly these pixels.
  const QImage before = Grab(c.m_hWnd);
  c.Blink(true);
  pl::VirtualClock::AdvanceTime(200);
  PumpUntilIdle();
  ASSERT_EQ(c.GetBlinkToggle(), 1);
  const QImage drawn = Grab(c.m_hWnd);
  EXPECT_NE(drawn, before) << "the frame shows";
  c.Blink(false);
  EXPECT_EQ(c.GetBlinkToggle(), 0);
  EXPECT_EQ(Grab(c.m_hWnd), before);
}

// Builds the group twice from nothing and compares the images pixel by pixel, so anything carried
// over from the first run that alters the painting would show. The expanded and the collapsed
// image must differ, or the comparison would prove little.
TEST(ContainerHeader, AThreeTabContainerPaintsTheSameEveryRun) {
  QImage images[2][2];
  for (int run = 0; run < 2; ++run) {
    panel_test::ProgramPictures pictures;
    Group group({5, 6, 7});
    images[run][0] = Grab(group.container.m_hWnd);
    group.container.SetExpanded(false, false);
    images[run][1] = Grab(group.container.m_hWnd);
    if (run == 0) {
      const std::string folder = ::testing::TempDir();
      images[0][0].save(QString::fromStdString(folder + "/panel-group-expanded.png"));
      images[0][1].save(QString::fromStdString(folder + "/panel-group-collapsed.png"));
    }
  }
  EXPECT_EQ(images[0][0], images[1][0]);
  EXPECT_EQ(images[0][1], images[1][1]);
  EXPECT_NE(images[0][0], images[0][1]);
  const std::string folder = ::testing::TempDir();
  QImage reloaded(QString::fromStdString(folder + "/panel-group-expanded.png"));
  // Image comparison takes the format into account, so the reloaded picture is converted before it
  // is compared.
  EXPECT_EQ(reloaded.convertToFormat(QImage::Format_RGB32), images[1][0]) << "the PNG holds what was shown";
  std::remove((folder + "/panel-group-expanded.png").c_str());
  std::remove((folder + "/panel-group-collapsed.png").c_str());
}

TEST(ContainerHeader, TheTitleButtonTakesTheTitleAndItsFocusFrame) {
  Group group({5});
  CFloaterContainer& c = group.container;
  c.SetTitle(u"Files");
  // The paint hands the title to the button and sets its focus rectangle, so the grab has to come
  // before the checks.
  Grab(c.m_hWnd);
  CString text;
  c.GetTitleButton()->GetWindowText(text);
  EXPECT_EQ(text, u"Files");
  const RECT& focus = c.GetTitleButton()->focusRect;
  EXPECT_EQ(focus.left, c.GetArrowRect().left);
  EXPECT_EQ(focus.right, c.GetArrowRect().right + 2 + c.GetTitleWidth() + 2);
  EXPECT_EQ(focus.top, c.GetArrowRect().top - 1);
  EXPECT_FALSE(c.GetTitleButton()->IsWindowVisible());
  // An empty rectangle means that no focus frame is drawn for the menu button.
  EXPECT_TRUE(IsRectEmpty(&c.GetMenuButton()->focusRect));
}

}  // namespace

namespace {

// The service callback captures nothing, so it reads the main window from here.
CWnd* g_mainWindow = nullptr;

// QRgb and COLORREF hold red and blue in opposite places, so the channels are moved one by one.
COLORREF PixelAt(const QImage& image, int x, int y) {
  const QRgb p = image.pixel(x, y);
  return RGB(qRed(p), qGreen(p), qBlue(p));
}

TEST(ContainerHeader, UnderTheMainWindowTheGroupSitsOnThePanelBackground) {
  panel_test::ProgramPictures pictures;
  Group group({5, 6});
  g_mainWindow = &group.host;
  PanelServices services;
  services.mainFrame = [] { return g_mainWindow; };
  InstallPanelServices(services);
  CFloaterContainer& c = group.container;
  c.Invalidate();
  const QImage image = Grab(c.m_hWnd);
  const PanelThemeColors& colors = GetPanelThemeColors();
  // The group frame starts at x = 8, so x = 2 lies in the margin, where only the background is
  // painted.
  EXPECT_EQ(PixelAt(image, 2, 150), colors.background) << "outside the group frame";
  EXPECT_EQ(PixelAt(image, 2, 2), colors.background);
  c.SetExpanded(false, false);
  const QImage collapsed = Grab(c.m_hWnd);
  EXPECT_EQ(PixelAt(collapsed, 2, 150), PixelAt(image, 2, 150));
  // The services are shared by the whole program and must not keep pointing to this group's host
  // once it is gone.
  ResetPanelServices();
  g_mainWindow = nullptr;
}

// The arrow is the program's picture of the state, drawn through its red
// key colour at the band's left and centred in the band less 2 pixels.
TEST(ContainerHeader, TheArrowIsThePictureOfTheStateAndTheMouse) {
  panel_test::ProgramPictures pictures;
  Group group({5});
  CFloaterContainer& c = group.container;
  struct Case {
    bool expanded;
    bool hot;
    COLORREF arrow;
    const char* what;
  };
  const COLORREF normal = RGB(0x40, 0x40, 0x40);
  const COLORREF hot = RGB(0x1f, 0x5f, 0xbf);
  const Case cases[] = {{true, false, normal, "expanded"},
                        {true, true, hot, "expanded under the mouse"},
                        {false, false, normal, "collapsed"},
                        {false, true, hot, "collapsed under the mouse"}};
  for (const Case& row : cases) {
    c.SetExpanded(row.expanded, false);
    // (20, 12) lies in the title zone, which makes the arrow hot; (200, 200) is below the header
    // and makes no part hot.
    panel_test::SendMouse(c.m_hWnd, PanelMouse::kMove, row.hot ? QPoint(20, 12) : QPoint(200, 200));
    c.Invalidate();
    const QImage image = Grab(c.m_hWnd);
    const RECT& arrow = c.GetArrowRect();
    EXPECT_EQ(arrow.left, 8) << row.what;
    EXPECT_EQ(arrow.right - arrow.left, 12) << row.what;
    // Two line rows at the foot of the band leave 18, so a picture 12 high has its top at 9.
    EXPECT_EQ(arrow.top, 6 + (18 - 12) / 2) << row.what;
    // The middle of the picture lies inside the arrow in both states; the corner checked next lies
    // outside it.
    EXPECT_EQ(PixelAt(image, arrow.left + 6, arrow.top + 6), row.arrow) << row.what;
    EXPECT_NE(PixelAt(image, arrow.left, arrow.top), RGB(255, 0, 0)) << row.what << ": the key colour stays clear";
  }
  // The expanded arrow points down: its widest row is above the middle.
  c.SetExpanded(true, false);
  panel_test::SendMouse(c.m_hWnd, PanelMouse::kMove, QPoint(200, 200));
  const QImage down = Grab(c.m_hWnd);
  const RECT& arrow = c.GetArrowRect();
  // Near the left edge the arrow covers row 4 but no longer row 8, so it narrows downwards.
  EXPECT_EQ(PixelAt(down, arrow.left + 2, arrow.top + 4), normal);
  EXPECT_NE(PixelAt(down, arrow.left + 2, arrow.top + 8), normal);
}

// A group closed by its title may take its dock along; the header then holds
// the mouse no longer, or the next click elsewhere would come to it.
TEST(ContainerHeader, AHeaderGoneFromTheScreenLetsTheMouseGo) {
  Group group({5});
  CFloaterContainer& c = group.container;
  Grab(c.m_hWnd);
  panel_test::SendMouse(c.m_hWnd, PanelMouse::kMove, QPoint(20, 14));
  ASSERT_EQ(::GetCapture(), c.m_hWnd) << "held while the title is under the mouse";
  c.ShowWindow(SW_HIDE);
  // Sent straight to the hidden window: the point is still on the title, so only the missing
  // visibility can make it let go.
  c.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(20, 14));
  EXPECT_EQ(::GetCapture(), nullptr);
  c.ShowWindow(SW_SHOW);
  panel_test::SendMouse(c.m_hWnd, PanelMouse::kMove, QPoint(20, 14));
  EXPECT_EQ(::GetCapture(), c.m_hWnd) << "and takes it again once shown";
  // Leaving the title while shown releases the capture in the ordinary way.
  panel_test::SendMouse(c.m_hWnd, PanelMouse::kMove, QPoint(200, 200));
  EXPECT_EQ(::GetCapture(), nullptr);
}

}  // namespace
