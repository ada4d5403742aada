/*
 * Tests the global counters and default owner without windows, then a nested pair of modal levels
 * on real windows. The depth, owner and arrangement flag are shared by the whole process, so the
 * tests bring them back to their starting values.
 */
#include "foundation/desktop/modal_state.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/gdi/gui_runtime.h"
#include "platform/win/input/activation.h"

namespace {

TEST(ModalState, BusyCountHidesAnActiveModalState) {
  EXPECT_FALSE(IsInModalState());
  EnterModalDepth();
  EXPECT_TRUE(IsInModalState());
  EXPECT_TRUE(IsModalStateActive());
  // Busy hides the modal state from IsModalStateActive but leaves the depth alone, so
  // IsInModalState stays true.
  SetAppBusy(true);
  EXPECT_FALSE(IsModalStateActive());
  EXPECT_TRUE(IsInModalState());
  SetAppBusy(false);
  EXPECT_TRUE(IsModalStateActive());
  LeaveModalDepth();
  LeaveModalDepth();  // never below 0
  EXPECT_EQ(GetModalDepth(), 0);
  EXPECT_FALSE(IsModalStateActive());
}

TEST(ModalState, DefaultOwnerIsKeptOrReplacedAsAsked) {
  // Made-up addresses are enough, since the owner functions store and compare the pointers without
  // following them.
  auto* first = reinterpret_cast<CWnd*>(0x10);
  auto* second = reinterpret_cast<CWnd*>(0x20);
  SetDefaultModalOwner(first, true);
  SetDefaultModalOwner(second, true);
  EXPECT_EQ(GetDefaultModalOwner(), first);
  ClearDefaultModalOwner(second);
  EXPECT_EQ(GetDefaultModalOwner(), first);
  CWnd* window = nullptr;
  DefaultModalOwnerIfNone(window);
  EXPECT_EQ(window, first);
  window = second;
  DefaultModalOwnerIfNone(window);
  EXPECT_EQ(window, second);
  SetDefaultModalOwner(second, false);
  EXPECT_EQ(GetDefaultModalOwner(), second);
  ClearDefaultModalOwner(second);
  EXPECT_EQ(GetDefaultModalOwner(), nullptr);
  EXPECT_EQ(GetWindowArrangementFlag(), 1);
  SetWindowArrangementFlag(0);
  EXPECT_EQ(GetWindowArrangementFlag(), 0);
  SetWindowArrangementFlag(1);
}

}  // namespace

namespace {

class ModalWindowStateTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Set before the application object is created, because Qt chooses its platform plugin at that
    // moment; offscreen needs no display.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    gdi::EnsureGuiApplication();
  }
  HWND Top(const char16_t* name) {
    HWND hwnd = ::CreateWindowExW(0, u"ModalStateTestWindow", name, WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr,
                                  nullptr);
    // Recorded so that TearDown can destroy the windows even when an assertion ends the test
    // early.
    windows_.push_back(hwnd);
    return hwnd;
  }
  void TearDown() override {
    for (HWND hwnd : windows_) ::DestroyWindow(hwnd);
  }
  std::vector<HWND> windows_;
};

TEST_F(ModalWindowStateTest, DisablesTheOthersAndRestoresThemInNestedLevels) {
  // The class must be registered before the first Top call, which creates windows by its name.
  WNDCLASSW c = {};
  c.lpfnWndProc = &DefWindowProcW;
  c.lpszClassName = u"ModalStateTestWindow";
  RegisterClassW(&c);
  HWND main = Top(u"main");
  HWND tool = Top(u"tool");
  // Disabled before any level is entered, so no level records it and it must still be disabled at
  // the end.
  HWND alreadyDisabled = Top(u"off");
  ::EnableWindow(alreadyDisabled, FALSE);
  ::SetActiveWindow(main);
  CWnd dialogWnd;
  dialogWnd.Attach(Top(u"dialog"));

  ModalWindowState outer;
  outer.Enter(&dialogWnd);
  EXPECT_EQ(GetModalDepth(), 1);
  EXPECT_FALSE(::IsWindowEnabled(main));
  EXPECT_FALSE(::IsWindowEnabled(tool));
  EXPECT_TRUE(::IsWindowEnabled(dialogWnd.m_hWnd));

  // An inner level (a message box over the dialog) leaves the outer's windows alone.
  ModalWindowState inner;
  // With no window to keep, the dialog is disabled as well; the inner level records it and enables
  // it again on leaving.
  inner.Enter(nullptr);
  EXPECT_FALSE(::IsWindowEnabled(dialogWnd.m_hWnd));
  EXPECT_EQ(inner.Leave(false), nullptr);
  EXPECT_TRUE(::IsWindowEnabled(dialogWnd.m_hWnd));
  EXPECT_FALSE(::IsWindowEnabled(main));

  ::DestroyWindow(tool);  // gone meanwhile: simply not found
  ::SetActiveWindow(dialogWnd.m_hWnd);
  CWnd* reactivated = outer.Leave(true);
  ASSERT_NE(reactivated, nullptr);
  EXPECT_EQ(reactivated->m_hWnd, main);
  EXPECT_EQ(::GetActiveWindow(), main);
  EXPECT_TRUE(::IsWindowEnabled(main));
  EXPECT_FALSE(::IsWindowEnabled(alreadyDisabled)) << "never enabled by a level that did not disable it";
  EXPECT_EQ(GetModalDepth(), 0);
  // Lets go of the handle before dialogWnd goes out of scope, since a CWnd destroys a window still
  // attached to it and TearDown owns this one.
  dialogWnd.Detach();
  CWnd::DeleteTempMap();
}

}  // namespace
