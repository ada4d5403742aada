/*
 * Checks image lists by drawing them into a small bitmap and reading single pixels back. Strip
 * makes the source pictures and Target the grey surface, with room for four cells side by side.
 * The tests cover the mask and background styles, replacing and removing with index bounds, and
 * growth one picture at a time.
 */
#include "platform/image/image_list.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A bitmap of n cells of 2x2, cell k filled with colours[k], with its
// top-left pixel in the key colour.
HBITMAP Strip(const std::vector<COLORREF>& colours, COLORREF key) {
  HBITMAP b = CreateCompatibleBitmap(GetScreenDC(), 2 * static_cast<int>(colours.size()), 2);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, b);
  for (size_t k = 0; k < colours.size(); ++k) {
    HBRUSH brush = CreateSolidBrush(colours[k]);
    RECT r{static_cast<LONG>(2 * k), 0, static_cast<LONG>(2 * k + 2), 2};
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    // Set after the fill, which would cover it.
    SetPixel(dc, static_cast<int>(2 * k), 0, key);
  }
  // The caller gets a bitmap free of any DC, so the list can select it, and has to delete it.
  SelectObject(dc, old);
  DeleteDC(dc);
  return b;
}

// The members initialize in this order, each using the ones before. Grey 50 shows which pixels a
// draw left alone.
struct Target {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(GetScreenDC(), 8, 2);
  HGDIOBJ old = SelectObject(dc, bitmap);
  Target() {
    RECT r{0, 0, 8, 2};
    HBRUSH grey = CreateSolidBrush(RGB(50, 50, 50));
    FillRect(dc, &r, grey);
    DeleteObject(grey);
  }
  ~Target() {
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
};

TEST(ImageList, MaskedPicturesDrawOverTheBackground) {
  CImageList list;
  ASSERT_TRUE(list.Create(2, 2, ILC_COLOR32 | ILC_MASK, 4, 4));
  HBITMAP strip = Strip({RGB(255, 0, 0), RGB(0, 0, 255)}, RGB(255, 0, 255));
  EXPECT_EQ(list.Add(strip, RGB(255, 0, 255)), 0);
  EXPECT_EQ(list.GetImageCount(), 2);
  Target t;
  list.Draw(t.dc, 1, {0, 0}, ILD_TRANSPARENT);
  EXPECT_EQ(GetPixel(t.dc, 0, 0), RGB(50, 50, 50));  // the key colour is see-through
  EXPECT_EQ(GetPixel(t.dc, 1, 0), RGB(0, 0, 255));
  list.SetBkColor(RGB(0, 255, 0));
  list.Draw(t.dc, 0, {2, 0}, ILD_NORMAL);
  EXPECT_EQ(GetPixel(t.dc, 2, 0), RGB(0, 255, 0));  // transparent pixels take the background
  EXPECT_EQ(GetPixel(t.dc, 3, 1), RGB(255, 0, 0));
  list.Draw(t.dc, 0, {4, 0}, ILD_MASK);
  EXPECT_EQ(GetPixel(t.dc, 4, 0), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(t.dc, 5, 0), RGB(0, 0, 0));
  // Without a background colour ILD_SELECTED takes the masked path, then the blend.
  list.SetBkColor(CLR_NONE);
  list.Draw(t.dc, 0, {6, 0}, ILD_SELECTED);
  COLORREF blended = GetPixel(t.dc, 7, 1);
  // These depend on the system highlight: red 255 with 0 gives 12750 / 100 = 127, and blue 0 with
  // 128 gives 64.
  EXPECT_EQ(GetRValue(blended), 127);
  EXPECT_EQ(GetBValue(blended), 64);
  DeleteObject(strip);
}

TEST(ImageList, ReplaceRemoveAndBounds) {
  CImageList list;
  list.Create(2, 2, ILC_COLOR32, 1, 1);
  HBITMAP three = Strip({RGB(1, 0, 0), RGB(2, 0, 0), RGB(3, 0, 0)}, RGB(1, 0, 0));
  EXPECT_EQ(list.Add(three, nullptr), 0);
  EXPECT_TRUE(list.Remove(0));
  EXPECT_EQ(list.GetImageCount(), 2);
  Target t;
  list.Draw(t.dc, 0, {0, 0}, ILD_NORMAL);
  // Read at the bottom right, because the top-left pixel of each cell has the key colour, drawn as
  // is without a mask.
  EXPECT_EQ(GetPixel(t.dc, 1, 1), RGB(2, 0, 0));
  HBITMAP one = Strip({RGB(9, 9, 9)}, RGB(9, 9, 9));
  EXPECT_TRUE(list.Replace(1, one, nullptr));
  list.Draw(t.dc, 1, {2, 0}, ILD_NORMAL);
  EXPECT_EQ(GetPixel(t.dc, 3, 1), RGB(9, 9, 9));
  // Two pictures are left, so 2 is the first index out of range.
  EXPECT_FALSE(list.Draw(t.dc, 2, {0, 0}, ILD_NORMAL));
  EXPECT_FALSE(list.Remove(5));
  EXPECT_TRUE(list.Remove(-1));
  EXPECT_EQ(list.GetImageCount(), 0);
  EXPECT_TRUE(list.DeleteImageList());
  EXPECT_EQ(ImageList_GetImageCount(list), 0);
  DeleteObject(three);
  DeleteObject(one);
}

// Nine adds take the capacity from 1 through 2, 4 and 8 to 16, so early pictures are copied four
// times.
TEST(ImageList, PicturesAddedOneByOneKeepTheirOwnCellsAsTheListGrows) {
  CImageList list;
  ASSERT_TRUE(list.Create(2, 2, ILC_COLOR32 | ILC_MASK, 1, 1));
  std::vector<HBITMAP> pictures;
  for (int k = 0; k < 9; ++k) {
    // Reds from 5 to 85, a different one for each picture, reveal a cell that was lost or swapped.
    pictures.push_back(Strip({RGB(10 * k + 5, 0, 0)}, RGB(255, 0, 255)));
    EXPECT_EQ(list.Add(pictures.back(), RGB(255, 0, 255)), k);
  }
  EXPECT_EQ(list.GetImageCount(), 9);
  for (int k = 0; k < 9; ++k) {
    Target t;
    list.Draw(t.dc, k, {0, 0}, ILD_TRANSPARENT);
    EXPECT_EQ(GetPixel(t.dc, 0, 0), RGB(50, 50, 50)) << k;
    EXPECT_EQ(GetPixel(t.dc, 1, 1), RGB(10 * k + 5, 0, 0)) << k;
  }
  for (HBITMAP picture : pictures) DeleteObject(picture);
}

}  // namespace
