/*
 * Beeps through a recording hook, then removes it and beeps again to see that the record no longer
 * grows.
 */
#include "platform/win/system/message_beep.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/win/system/message_box.h"

namespace {

TEST(MessageBeep, AHookHearsEveryBeepAndWithoutOneNothingFails) {
  std::vector<UINT> heard;
  pl::SetMessageBeepHook([&](UINT type) { heard.push_back(type); });
  EXPECT_EQ(MessageBeep(MB_ICONWARNING), TRUE);
  EXPECT_EQ(MessageBeep(MB_OK), TRUE);
  EXPECT_EQ(heard, (std::vector<UINT>{MB_ICONWARNING, MB_OK}));
  // The hook refers to the local vector, so it must not outlive this test.
  pl::SetMessageBeepHook(nullptr);
  EXPECT_EQ(MessageBeep(MB_ICONWARNING), TRUE) << "no toolkit application: silent";
  EXPECT_EQ(heard.size(), 2u);
}

}  // namespace
