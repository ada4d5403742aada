#include "foundation/desktop/modal_state.h"

#include <gtest/gtest.h>

namespace {

TEST(ModalState, BusyCountHidesAnActiveModalState) {
  EXPECT_FALSE(IsInModalState());
  EnterModalDepth();
  EXPECT_TRUE(IsInModalState());
  EXPECT_TRUE(IsModalStateActive());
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
