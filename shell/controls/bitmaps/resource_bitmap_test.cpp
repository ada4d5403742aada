/*
 * Checks the picture slot against fake pictures that record the rectangles they were asked to
 * draw, and against the pixels that reach a canvas. The first tests cover placement, stretching
 * and reference counts. The last one writes a real PNG and a cut copy of it to a scratch folder
 * and draws both through a slot, to show that a failed load still yields a size and a visible
 * picture.
 */
#include "shell/controls/bitmaps/resource_bitmap.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/drawing/image_data.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/win/paint/testing/same_rect.h"
#include "shell/controls/testing/scratch_bitmaps.h"

namespace {

using controls_test::Canvas;

constexpr COLORREF kPaper = RGB(255, 255, 255);
constexpr COLORREF kInk = RGB(0, 0, 200);

// Pictures drawn as blocks of ink.
struct InkPicture : controls_test::FakePicture {
  explicit InkPicture(SIZE size) : controls_test::FakePicture(size, kInk) {}
};

using rect_testing::SameRect;

// The painted block's bounds on the canvas, found from its pixels.
RECT InkBounds(Canvas& canvas, int w, int h) {
  // Starts inside out, so the first ink pixel sets all four sides. Without ink, right stays 0,
  // which is how a test tells that nothing was painted. Right and bottom lie one past the last ink
  // pixel, as in a RECT.
  RECT r{w, h, 0, 0};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (canvas.At(x, y) == kInk)
        r = RECT{std::min<LONG>(r.left, x), std::min<LONG>(r.top, y), std::max<LONG>(r.right, x + 1),
                 std::max<LONG>(r.bottom, y + 1)};
  return r;
}

class ResourceBitmapTest : public testing::Test {
 protected:
  // Runs once before the tests of this suite, since they draw on real device contexts.
  static void SetUpTestSuite() { gdi::EnsureGuiApplication(); }
};

TEST_F(ResourceBitmapTest, EmptySlotDrawsNothing) {
  CResourceBitmap slot;
  Canvas canvas(40, 40, kPaper);
  EXPECT_EQ(slot.Draw(&canvas.dc, 2, 2, 18, 18), 0);
  EXPECT_EQ(slot.DrawFitted(&canvas.dc, 2, 2, 18, 18), 0);
  // A right side of 0 means that no ink pixel was found.
  EXPECT_EQ(InkBounds(canvas, 40, 40).right, 0);
}

// Runs one box against several picture sizes. For the 16 x 16 picture without stretching, each
// side has 2 pixels to spare, so the origin moves by 1 to (11, 21). For 18 x 10 only the height
// has room: (18 - 10) / 2 = 4 moves the top from 20 to 24.
TEST_F(ResourceBitmapTest, FittedDrawingPlacesThePictureInTheBox) {
  struct Case {
    BOOL stretchToFit;
    SIZE picture;
    RECT expected;  // for the 18 x 18 box at (10, 20)
    BOOL stretched;
  } cases[] = {
      {1, {16, 16}, {10, 20, 28, 38}, TRUE},   // as Draw: filling the box
      {0, {16, 16}, {11, 21, 27, 37}, FALSE},  // centred at its own size
      {0, {20, 20}, {10, 20, 28, 38}, TRUE},   // larger: scaled into the box
      {0, {18, 10}, {10, 24, 28, 34}, FALSE},  // only the short side centred
      {1, {18, 18}, {10, 20, 28, 38}, FALSE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.stretchToFit << " " << c.picture.cx << "x" << c.picture.cy);
    InkPicture picture(c.picture);
    CResourceBitmap slot(&picture);
    slot.stretchToFit = c.stretchToFit;
    Canvas canvas(60, 60, kPaper);
    // The slot passes on the picture's own answer, so the fake's 7 must come back unchanged.
    EXPECT_EQ(slot.DrawFitted(&canvas.dc, 10, 20, 18, 18), 7);
    EXPECT_TRUE(SameRect(picture.lastDest, c.expected));
    // The source is the whole picture in every case; fitting changes the destination alone.
    EXPECT_TRUE(SameRect(picture.lastSrc, RECT{0, 0, c.picture.cx, c.picture.cy}));
    EXPECT_EQ(picture.lastStretch, c.stretched);
    // The pixels must agree with the recorded rectangle, not just the arguments.
    EXPECT_TRUE(SameRect(InkBounds(canvas, 60, 60), c.expected));
  }
}

// The box is larger than the picture on both sides, so centring would show: it would start at 3 +
// (25 - 16) / 2 = 7 instead of 3. Equal rectangles prove that the default setting leaves the box
// alone.
TEST_F(ResourceBitmapTest, StretchToFitMakesFittedDrawingEqualPlainDrawing) {
  InkPicture picture({16, 16});
  CResourceBitmap slot(&picture);
  Canvas fitted(40, 40, kPaper), plain(40, 40, kPaper);
  slot.DrawFitted(&fitted.dc, 3, 4, 25, 30);
  // Copied now, because the next draw overwrites the recorded rectangle of the same picture.
  const RECT fittedDest = picture.lastDest;
  slot.Draw(&plain.dc, 3, 4, 25, 30);
  EXPECT_TRUE(SameRect(fittedDest, picture.lastDest));
  EXPECT_TRUE(SameRect(InkBounds(fitted, 40, 40), InkBounds(plain, 40, 40)));
}

TEST_F(ResourceBitmapTest, SizeFollowsThePictureAndReferencesAreCounted) {
  // Declared outside the block so that the pictures outlive the slot, and their counts can be read
  // after its destructor has run.
  InkPicture first({16, 16}), second({24, 20});
  {
    CResourceBitmap slot;
    EXPECT_EQ(slot.SetImage(&first), 0);
    EXPECT_EQ(first.references, 1);
    EXPECT_EQ(slot.width, 16);
    slot.SetSize(18, 18);
    EXPECT_EQ(slot.height, 18);
    slot.SetImage(&second);  // a new picture discards the earlier size
    EXPECT_EQ(first.references, 0);
    EXPECT_EQ(second.references, 1);
    EXPECT_EQ(slot.width, 24);
    EXPECT_EQ(slot.height, 20);
    slot.SetImage(nullptr);  // empty, size kept
    EXPECT_EQ(second.references, 0);
    EXPECT_EQ(slot.image, nullptr);
    EXPECT_EQ(slot.width, 24);
    EXPECT_EQ(slot.height, 20);
    // Filled again so that the destructor has a reference to give back.
    slot.SetImage(&second);
  }
  EXPECT_EQ(second.references, 0);  // released by the slot's end
}

// A picture of a file as the store keeps it: read through the picture
// holder, with the 32 x 32 broken picture when the file does not load.
class FilePicture : public CorvelURLObject {
 public:
  // Widens the path byte by byte, which is right for ASCII paths only. LoadFromFile answers 0 on
  // success.
  explicit FilePicture(const std::string& path) {
    loaded_ = data_.LoadFromFile(std::u16string(path.begin(), path.end()).c_str(), 0, nullptr) == 0;
  }
  // Counting does nothing here: the test keeps the picture on the stack, and the slot's release
  // must not delete it.
  void AddRef() override {}
  int Release() override { return 0; }
  using CorvelURLObject::Draw;
  using CorvelURLObject::GetSize;
  // A failed load still reports a size, so a slot made from it gets 32 x 32 rather than 0 x 0.
  int GetSize(SIZE* size) override {
    if (!loaded_) {
      *size = {32, 32};
      return 1;
    }
    data_.GetSize(size);
    return 0;
  }
  int GetFlags() override { return loaded_ ? 0 : kUrlObjectLoadFailed; }
  BOOL Draw(CDC32* dc, const RECT& dest, const RECT& src, BOOL) override {
    // The holder's answer is turned round, so a successful draw gives 0, the same value the broken
    // picture returns.
    if (loaded_) return data_.Draw(dc, &dest, &src, 0) ? FALSE : TRUE;
    // The broken picture: a frame with a cross.
    CBrush frame(kInk);
    dc->FrameRect(&dest, &frame);
    dc->FillSolidRect(dest.left + 15, dest.top + 4, 2, 24, kInk);
    return FALSE;
  }

 private:
  ImageData data_;
  bool loaded_ = false;
};

TEST_F(ResourceBitmapTest, ATruncatedPictureFileShowsTheBrokenPicture) {
  // Declared first, so the folder outlives the files and pictures used below.
  controls_test::ScratchLibrary scratch;  // a folder that is removed again
  const std::string whole = (scratch.Dir() / "whole.png").string(), cut = (scratch.Dir() / "cut.png").string();
  {
    std::FILE* f = std::fopen(whole.c_str(), "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, f);
    png_set_IHDR(png, info, 48, 40, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // One row of 48 pixels at three bytes each, for 8-bit RGB.
    std::vector<png_byte> row(48 * 3);
    unsigned seed = 7;
    for (int y = 0; y < 40; ++y) {
      // Noise hardly compresses, so the pixel data makes up nearly the whole file and the later
      // cut is sure to fall inside it. The fixed seed gives the same picture on every run.
      for (png_byte& b : row) b = static_cast<png_byte>((seed = seed * 1103515245 + 12345) >> 16);
      png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    // Closing flushes the file, which is read back next.
    std::fclose(f);
  }
  std::ifstream in(whole, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
  // Keeps the first two thirds: the PNG header survives, but the pixel data breaks off. The
  // temporary stream closes at the end of this statement, before the file is loaded.
  std::ofstream(cut, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size() * 2 / 3));

  struct Case {
    const std::string& path;
    SIZE size;
    int flags;
  } cases[] = {{whole, {48, 40}, 0}, {cut, {32, 32}, kUrlObjectLoadFailed}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    FilePicture picture(c.path);
    CResourceBitmap slot(&picture);
    EXPECT_EQ(picture.GetFlags(), c.flags);
    EXPECT_EQ(slot.width, c.size.cx);
    EXPECT_EQ(slot.height, c.size.cy);
    Canvas canvas(64, 64, kPaper);
    // Drawn at the size the slot took from the picture, so nothing is stretched.
    EXPECT_EQ(slot.Draw(&canvas.dc, 4, 4, slot.width, slot.height), 0);
    if (c.flags) {
      // The 32 x 32 box starts at 4, so the frame's corners lie at 4 and 35.
      EXPECT_EQ(canvas.At(4, 4), kInk);  // the broken picture's frame
      EXPECT_EQ(canvas.At(35, 35), kInk);
      // The bar starts 15 right of the box, at x 19, and runs down from y 8.
      EXPECT_EQ(canvas.At(19, 16), kInk);  // and its bar
      EXPECT_EQ(canvas.At(8, 16), kPaper);
    } else {
      // The colour is noise, so the test asks just that the paper was painted over.
      EXPECT_NE(canvas.At(4, 4), kPaper);
    }
  }
}

}  // namespace
