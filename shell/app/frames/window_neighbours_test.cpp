// Snapping, tool-window stacking and the focus area's name over real
// windows of the offscreen platform, with floating panels and the site
// window standing in through a double of the frame neighbours.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <vector>

#include "engine/view/frame/corvel_frame.h"
#include "platform/afx/wnd.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/win/input/activation.h"
#include "platform/win/input/window_input.h"
#include "platform/win/input/window_widget_qt.h"
#include "platform/win/messages/window_messages.h"
#include "platform/win/windows/window.h"
#include "platform/win/windows/window_class.h"
#include "platform/win/windows/window_pos.h"
#include "shell/app/corvel_app.h"
#include "shell/app/frames/focus_area.h"
#include "shell/app/frames/frame_neighbours.h"
#include "shell/app/frames/tool_window_stacking.h"
#include "shell/app/frames/window_snapping.h"

namespace {

// The class is registered once, on the first call, since registering the same name again would
// fail. The rectangle's right and bottom edges are turned into a width and a height.
HWND MakeTopLevel(RECT rect, bool visible = true) {
  gdi::EnsureGuiApplication();
  static const bool registered = [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &DefWindowProcW;
    wc.lpszClassName = u"SnapTestWindow";
    return RegisterClassW(&wc) != 0;
  }();
  EXPECT_TRUE(registered);
  return CreateWindowExW(0, u"SnapTestWindow", u"w", WS_POPUP | (visible ? WS_VISIBLE : 0), rect.left, rect.top,
                         rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr, nullptr, nullptr);
}

// Holds window handles and looks up their CWnd objects on each call, so a test sets up neighbours
// by assigning fields. Neighbours not overridden here keep the base class's answers.
class PanelsDouble : public FrameNeighbours {
 public:
  std::vector<CWnd*> FloatingPanelFrames() override {
    std::vector<CWnd*> frames;
    for (HWND panel : panels) frames.push_back(CWnd::FromHandle(panel));
    return frames;
  }
  // With this answer constant, a panel's visibility alone decides whether the stacking code
  // collects it.
  bool ShowsPanel(CWnd*) override { return true; }
  bool PanelContainerName(CWnd* window, CString& name) override {
    if (window->m_hWnd != container) return false;
    name = u"Layers";
    return true;
  }
  CWnd* SiteContainer() override { return site ? CWnd::FromHandle(site) : nullptr; }

  std::vector<HWND> panels;
  HWND container = nullptr;
  HWND site = nullptr;
};

class WindowNeighboursTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // The flag outlives a test, and the stacking test switches it off, so it is turned on again
    // even when that test stops early.
    SetToolWindowRestacking(true);
    for (HWND window : windows_) DestroyWindow(window);
  }
  HWND Make(RECT rect, bool visible = true) {
    windows_.push_back(MakeTopLevel(rect, visible));
    return windows_.back();
  }
  // Goes through the window's widget so that the key state read by SnapWindowRect changes. Each
  // press needs its release, or Shift would stay down for later checks.
  static void Shift(HWND window, bool down) {
    QKeyEvent event(down ? QEvent::KeyPress : QEvent::KeyRelease, Qt::Key_Shift,
                    down ? Qt::ShiftModifier : Qt::NoModifier, QString());
    QApplication::sendEvent(pl::WidgetOf(window), &event);
  }
  // EnumWindows goes from the top of the z-order down, so a smaller index means a higher window.
  static std::vector<HWND> ZOrder() {
    std::vector<HWND> order;
    EnumWindows(
        [](HWND hwnd, LPARAM data) {
          reinterpret_cast<std::vector<HWND>*>(data)->push_back(hwnd);
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&order));
    return order;
  }
  // A window that is not in the list gets the list's size, which places it below the others.
  static int Position(const std::vector<HWND>& order, HWND window) {
    return static_cast<int>(std::find(order.begin(), order.end(), window) - order.begin());
  }

  PanelsDouble panels_;
  // Declared after panels_, so it is destroyed first and the double outlives its installation.
  ScopedClient<FrameNeighbours> panelsInstall_{&panels_};
  std::vector<HWND> windows_;
};

// A document frame showing one kind of view.
class ViewFrame : public CorvelFrame {
 public:
  BOOL IsHidden() const override { return hidden; }
  FrameViewKind ActiveViewKind() const override { return kind; }
  FrameViewKind kind = FrameViewKind::None;
  BOOL hidden = FALSE;
};

bool SameSnapRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Runs a table of proposed rectangles over four windows, then repeats its first case with Shift
// down and up again. The fourth window is not listed as a panel, so it has fewer things to snap
// to.
TEST_F(WindowNeighboursTest, AFloatingPanelSnapsFlushToItsNeighboursUnlessShiftIsHeld) {
  const HWND other = Make(RECT{300, 300, 500, 600});
  const HWND moved = Make(RECT{600, 300, 800, 600});
  const HWND hidden = Make(RECT{810, 310, 900, 400}, false);
  const HWND plain = Make(RECT{900, 300, 1000, 400});
  panels_.panels = {other, moved, hidden};
  struct Case {
    HWND window;
    RECT proposed;
    bool sizing;
    int edge;
    RECT expected;
    int result;
  };
  // In the second case the left edge is 6 pixels from 500 and the top 4 from 300. The bottom is
  // also 4 from 600, but the top is considered first and wins the tie, so the result names the
  // top. In the fourth case the right edge at 808 is 2 pixels from the hidden panel's 810 and
  // still stays. In the last case the left edge at -7 moves to 0 and the right edge follows to
  // 100.
  const Case cases[] = {
      // Moved to 6 pixels right of the other panel: flush against it.
      {moved, {506, 320, 706, 620}, false, 0, {500, 320, 700, 620}, kSnappedLeft},
      // Its top lines up with the other panel's top too.
      {moved, {494, 296, 694, 596}, false, 0, {500, 300, 700, 600}, kSnappedLeft | kSnappedTop},
      // 11 pixels is too far; a hidden panel counts for nothing.
      {moved, {511, 320, 711, 620}, false, 0, {511, 320, 711, 620}, 0},
      {moved, {703, 320, 808, 620}, false, 0, {703, 320, 808, 620}, 0},
      // Sizing moves only the sized edge.
      {moved, {600, 320, 295, 620}, true, 2, {600, 320, 300, 620}, kSnappedRight},
      {moved, {506, 320, 700, 620}, true, 2, {506, 320, 700, 620}, 0},
      // Another kind of window snaps to the monitor alone.
      {plain, {506, 320, 606, 420}, false, 0, {506, 320, 606, 420}, 0},
      {plain, {-7, 320, 93, 420}, false, 0, {0, 320, 100, 420}, kSnappedLeft},
  };
  for (const Case& c : cases) {
    // Snapping writes into its argument, so each case works on a copy.
    RECT rect = c.proposed;
    EXPECT_EQ(SnapWindowRect(rect, c.edge, CWnd::FromHandle(c.window), c.sizing), c.result);
    EXPECT_TRUE(SameSnapRect(rect, c.expected))
        << rect.left << "," << rect.top << "," << rect.right << "," << rect.bottom;
  }
  Shift(moved, true);
  RECT rect{506, 320, 706, 620};
  EXPECT_EQ(SnapWindowRect(rect, 0, CWnd::FromHandle(moved), false), 0);
  EXPECT_EQ(rect.left, 506);
  Shift(moved, false);
  // The rectangle came through the Shift call unchanged, so the same 506 now snaps to the other
  // panel's right edge at 500.
  EXPECT_EQ(SnapWindowRect(rect, 0, CWnd::FromHandle(moved), false), kSnappedLeft);
}

// Where each panel was put in the z-order, as the windows were told.
std::vector<std::pair<HWND, HWND>> g_restacked;

// Notes just the changes that touch the z-order, so moves, sizes and frame redraws made with
// SWP_NOZORDER are left out. SWP_NOSENDCHANGING holds back the message before a change, not this
// one after it.
LRESULT CALLBACK RecordRestacking(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_WINDOWPOSCHANGED) {
    const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
    if (!(pos->flags & SWP_NOZORDER)) g_restacked.emplace_back(hwnd, pos->hwndInsertAfter);
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Calls KeepToolWindowsAbove three times on the same window: with restacking off, with it on, and
// with no panels left. The recorded pairs show what happened to the panels, and the WINDOWPOS
// shows where the window itself would go.
TEST_F(WindowNeighboursTest, FloatingPanelsAreStackedAboveTheWindowThatMoves) {
  const HWND a = Make(RECT{0, 0, 100, 100});
  const HWND b = Make(RECT{0, 0, 100, 100});
  const HWND main = Make(RECT{0, 0, 800, 600});
  const HWND hidden = Make(RECT{0, 0, 100, 100}, false);
  // The hidden panel has no recorder, but it would show up all the same: collected first it would
  // stand before the upper panel, collected last it would be the window's insert-after.
  for (HWND panel : {a, b}) SetWindowLongPtrW(panel, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordRestacking));
  panels_.panels = {a, b, hidden};
  // Read before any restacking, so the test does not assume which of the two panels starts on top.
  const std::vector<HWND> order = ZOrder();
  const HWND upper = Position(order, a) < Position(order, b) ? a : b;
  const HWND lower = upper == a ? b : a;

  g_restacked.clear();
  SetToolWindowRestacking(false);
  WINDOWPOS position{main, HWND_TOP, 0, 0, 0, 0, 0};
  KeepToolWindowsAbove(CWnd::FromHandle(main), &position);
  EXPECT_TRUE(g_restacked.empty()) << "nothing moves while a box is up";
  EXPECT_EQ(position.hwndInsertAfter, lower) << "the window still goes behind the panels";

  SetToolWindowRestacking(true);
  // Put back so that the check below cannot pass on the value left by the first call.
  position.hwndInsertAfter = HWND_TOP;
  KeepToolWindowsAbove(CWnd::FromHandle(main), &position);
  EXPECT_EQ(g_restacked, (std::vector<std::pair<HWND, HWND>>{{upper, HWND_TOP}, {lower, upper}}));
  EXPECT_EQ(position.hwndInsertAfter, lower) << "the window goes right behind the last panel";

  // A window without tool windows keeps its own position.
  panels_.panels.clear();
  // A value the stacking code would overwrite if it had collected anything.
  position.hwndInsertAfter = HWND_BOTTOM;
  KeepToolWindowsAbove(CWnd::FromHandle(main), &position);
  EXPECT_EQ(position.hwndInsertAfter, HWND_BOTTOM);
}

TEST_F(WindowNeighboursTest, TheFocusAreaIsTheSiteAPanelOrNone) {
  SetFocus(nullptr);
  // Starts non-empty, so the check shows that the name is cleared when nothing has the focus. That
  // differs from the answer "none", given for a focused window that is no known area.
  CString name = u"x";
  GetFocusAreaName(name, true);
  EXPECT_TRUE(name.IsEmpty());

  const HWND container = Make(RECT{0, 0, 100, 100});
  const HWND site = Make(RECT{200, 0, 300, 100});
  const HWND other = Make(RECT{400, 0, 500, 100});
  panels_.container = container;
  panels_.site = site;
  struct Case {
    HWND focus;
    bool withPanels;
    const char16_t* name;
  };
  // The container is named just when panels are asked for, while the site is named even without
  // them.
  const Case cases[] = {
      {container, true, u"Layers"},
      {container, false, u"none"},
      {site, false, u"site"},
      {other, true, u"none"},
  };
  for (const Case& c : cases) {
    SetFocus(c.focus);
    GetFocusAreaName(name, c.withPanels);
    EXPECT_EQ(name, c.name);
  }
  // Drops the focus before TearDown destroys the window that holds it.
  SetFocus(nullptr);
}

// The focused window is neither the site nor a panel container, so the answer comes from the
// application's active frame. The last case hides a browser frame, which then no longer counts.
TEST_F(WindowNeighboursTest, OutsideSiteAndPanelsTheFocusAreaFollowsTheDocumentFramesView) {
  CorvelApp app;
  ViewFrame frame;
  app.activeFrame = &frame;
  const HWND other = Make(RECT{400, 0, 500, 100});
  struct Case {
    FrameViewKind kind;
    BOOL hidden;
    const char16_t* name;
  };
  const Case cases[] = {
      {FrameViewKind::Editing, FALSE, u"document"},
      {FrameViewKind::Frameset, FALSE, u"document"},
      {FrameViewKind::OtherDocument, FALSE, u"document"},
      {FrameViewKind::Browser, FALSE, u"browser"},
      {FrameViewKind::None, FALSE, u"none"},
      {FrameViewKind::Browser, TRUE, u"none"},
  };
  CString name;
  for (const Case& c : cases) {
    frame.kind = c.kind;
    frame.hidden = c.hidden;
    SetFocus(other);
    GetFocusAreaName(name, true);
    EXPECT_EQ(name, c.name) << static_cast<int>(c.kind);
  }
  // The frame is destroyed before the application, so the pointer to it is cleared first.
  app.activeFrame = nullptr;
  SetFocus(nullptr);
}

}  // namespace
