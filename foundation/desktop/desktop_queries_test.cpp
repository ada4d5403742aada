/*
 * Tests the high-contrast queries and the window object lookup against a desktop whose answers the
 * test controls. InstallDesktop fills service slots with lambdas that read the fixture's static
 * values, so a test changes an answer by assigning a value. Checks made before InstallDesktop see
 * the neutral answers. TearDown clears the slots, since they live in one object shared by the
 * whole program.
 */
#include <gtest/gtest.h>

#include "foundation/desktop/desktop_services.h"
#include "foundation/desktop/high_contrast.h"
#include "foundation/neighbours/window_object_lookup.h"
#include "platform/win/windows/window.h"

namespace {

// Installs a desktop for one test and restores the neutral one.
class DesktopTest : public ::testing::Test {
 protected:
  void TearDown() override { GetDesktopServices() = DesktopServices(); }

  // Static because the slots are plain function pointers: a lambda with captures, even of this,
  // would not convert to one. The values are not reset between tests, so a test must set the ones
  // it depends on.
  static inline bool systemAnswers = true;
  static inline bool systemOn = false;
  static inline bool appOn = false;
  static inline COLORREF colors[16] = {};
  static inline HWND foreground = nullptr;

  void InstallDesktop() {
    DesktopServices& d = GetDesktopServices();
    d.queryHighContrast = [](bool& on) {
      on = systemOn;
      return systemAnswers;
    };
    d.appHighContrast = [] { return appOn; };
    d.systemColor = [](int index) { return colors[index]; };
    d.foregroundWindow = [] { return foreground; };
  }
};

TEST_F(DesktopTest, HighContrastFromTheSystemThenTheApplication) {
  EXPECT_FALSE(IsHighContrastActive());  // nothing to ask
  InstallDesktop();
  colors[kColorWindow] = RGB(0, 0, 0);
  colors[kColorWindowText] = RGB(255, 255, 0);
  struct Case {
    bool answers, system, app, active;
  } cases[] = {
      {true, true, false, true},
      {true, false, true, true},
      {true, false, false, false},
      {false, true, true, false},  // the system query failed
  };
  for (const Case& c : cases) {
    systemAnswers = c.answers, systemOn = c.system, appOn = c.app;
    EXPECT_EQ(IsHighContrastActive(), c.active);
    EXPECT_EQ(HighContrastWindowColor(RGB(1, 2, 3)), c.active ? RGB(0, 0, 0) : RGB(1, 2, 3));
    EXPECT_EQ(HighContrastWindowTextColor(RGB(4, 5, 6)), c.active ? RGB(255, 255, 0) : RGB(4, 5, 6));
  }
}

TEST_F(DesktopTest, HighContrastSchemesAreRecognised) {
  EXPECT_FALSE(IsHighContrastColorScheme());
  InstallDesktop();
  // The fourth scheme: white captions on black, black window text on white.
  colors[kColorInactiveCaption] = RGB(0xFF, 0xFF, 0xFF);
  colors[kColorActiveCaption] = RGB(0, 0, 0);
  colors[kColorHighlight] = RGB(0, 0, 0);
  colors[kColorWindow] = RGB(0xFF, 0xFF, 0xFF);
  colors[kColorWindowText] = RGB(0, 0, 0) | 0x02000000;  // flags above the colour do not count
  EXPECT_TRUE(IsHighContrastColorScheme());
  // One step of blue is enough to break the match; all five colours must agree.
  colors[kColorHighlight] = RGB(0, 0, 1);
  EXPECT_FALSE(IsHighContrastColorScheme());
  // The first scheme.
  colors[kColorInactiveCaption] = RGB(0x00, 0xFF, 0xFF);
  colors[kColorActiveCaption] = RGB(0x00, 0x00, 0xFF);
  colors[kColorHighlight] = RGB(0x00, 0x80, 0x00);
  colors[kColorWindow] = RGB(0, 0, 0);
  colors[kColorWindowText] = RGB(0xFF, 0xFF, 0x00);
  EXPECT_TRUE(IsHighContrastColorScheme());
}

LRESULT CALLBACK PlainProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcW(w, m, wp, lp); }

TEST_F(DesktopTest, WindowObjectOfTheFrameWindow) {
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = PlainProc;
  wc.lpszClassName = u"DesktopTestWindow";
  RegisterClassExW(&wc);
  HWND frame = CreateWindowExW(0, u"DesktopTestWindow", u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  HWND child = CreateWindowExW(0, u"DesktopTestWindow", u"", 0, 0, 0, 5, 5, frame, nullptr, nullptr, nullptr);
  HWND grandChild = CreateWindowExW(0, u"DesktopTestWindow", u"", 0, 0, 0, 2, 2, child, nullptr, nullptr, nullptr);
  ASSERT_TRUE(frame && child && grandChild);
  int workspace = 0;
  CMapPtrToPtr map;
  // Only the frame is in the map, so a hit for grandChild must come through its ancestors.
  map.SetAt(frame, &workspace);

  EXPECT_EQ(LookupWindowObject(map, grandChild), &workspace);
  EXPECT_EQ(LookupWindowObject(map, frame), &workspace);
  // No window and no foreground window of the program: none.
  EXPECT_EQ(LookupWindowObject(map, nullptr), nullptr);
  InstallDesktop();
  // With no window given, the lookup falls back on the foreground window and still has to reach
  // the frame above child.
  foreground = child;
  EXPECT_EQ(LookupWindowObject(map, nullptr), &workspace);
  // A frame window that is in no map.
  GetDesktopServices().isFrameWindow = [](HWND w) {
    // This rule also accepts child, whose parent has no parent. child is in no map, so the result
    // is none although the frame above it is mapped.
    return GetParent(w) == nullptr || GetParent(GetParent(w)) == nullptr;
  };
  EXPECT_EQ(LookupWindowObject(map, grandChild), nullptr);

  // Destroying the frame also destroys the windows below it; the class can be unregistered only
  // once none of its windows is left.
  DestroyWindow(frame);
  UnregisterClassW(u"DesktopTestWindow", nullptr);
}

}  // namespace
