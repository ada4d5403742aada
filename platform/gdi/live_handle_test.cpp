/*
 * Tests that handles are judged alike on all threads: a deletion made on one is seen by another
 * that used the handle before, and a handle made on one is found live by another.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/gdi/font_test_support.h"
#include "platform/gdi/wingdi.h"

namespace {

// Handles are answered from a thread's memory of recent ones: deletion on
// another thread must still be seen, however many handles were remembered.
TEST(LiveHandles, DeletionOnAnotherThreadIsSeenByAThreadThatUsedTheHandles) {
  HDC dc = CreateCompatibleDC(nullptr);
  std::vector<HFONT> fonts;
  for (int height = 8; height < 28; ++height) fonts.push_back(MakeFont(u"Arial", -height));
  for (HFONT f : fonts) {
    ASSERT_NE(SelectObject(dc, f), nullptr);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), f);
  }
  // Takes the last font out of the DC, so that none of the fonts is selected when the other thread
  // deletes half of them.
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  std::thread([&] {
    // Deletes the even places, 10 of the 20 fonts; the odd ones stay live as the control group.
    for (size_t i = 0; i < fonts.size(); i += 2) EXPECT_TRUE(DeleteObject(fonts[i]));
    EXPECT_TRUE(DeleteDC(dc));
  }).join();
  for (size_t i = 0; i < fonts.size(); ++i) {
    EXPECT_EQ(GetObjectType(fonts[i]) == OBJ_FONT, i % 2 == 1) << i;
    // Null for the live fonts too, because the DC itself is gone.
    EXPECT_EQ(SelectObject(dc, fonts[i]), nullptr) << i;
  }
  EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), nullptr);
  EXPECT_FALSE(DeleteDC(dc));
  for (size_t i = 1; i < fonts.size(); i += 2) EXPECT_TRUE(DeleteObject(fonts[i]));
}

TEST(LiveHandles, AThreadsFirstUseOfAHandleFindsItLive) {
  HDC dc = CreateCompatibleDC(nullptr);
  HFONT f = MakeFont(u"Arial", -12);
  std::thread([&] {
    EXPECT_NE(SelectObject(dc, f), nullptr);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), f);
  }).join();
  // The selection made on the other thread must show here, since it belongs to the DC and not to
  // the thread.
  EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), f);
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  EXPECT_TRUE(DeleteObject(f));
  EXPECT_TRUE(DeleteDC(dc));
}

}  // namespace
