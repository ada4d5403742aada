/*
 * Tests the shared picture table twice over: with a scratch library of generated bitmaps whose
 * columns have known colours, and with the program's own resource library. The table is
 * process-wide and loading is skipped when it exists, so tests that need a fresh one free it
 * first, while the others reuse what an earlier test loaded. The pixel checks read single columns
 * to tell key colour, second colour and body apart.
 */
#include "shell/controls/bitmaps/shared_bitmaps.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/fs/test_files.h"
#include "platform/gdi/gui_runtime.h"
#include "shell/controls/bitmaps/resource_bitmap_internal.h"
#include "shell/controls/testing/program_resources.h"
#include "shell/controls/testing/scratch_bitmaps.h"

namespace {

using controls_test::Canvas;
using controls_test::PaletteBmp;

using controls_test::kBlue;
using controls_test::kRed;
using controls_test::kWhite;
using controls_test::kYellow;

// Every shared id as a 16 x 16 picture, blue with a white and a red column;
// 6166 is 20 x 12 so that its size is its own.
class SharedBitmapsTest : public testing::Test {
 protected:
  // Builds the library once for the whole suite. Ids pass through a set because the table repeats
  // some, and each needs one resource.
  static void SetUpTestSuite() {
    gdi::EnsureGuiApplication();
    scratch_ = new controls_test::ScratchLibrary;
    std::set<int> ids;
    for (int i = 0; i < kSharedBitmapCount; ++i) ids.insert(SharedBitmapId(i));
    for (int id : ids) {
      const int w = id == 6166 ? 20 : 16, h = id == 6166 ? 12 : 16;
      // The function gives palette entries by column: entry 0 in column 0, entry 1 in column 1 and
      // entry 2 in the rest.
      scratch_->Add(id, PaletteBmp(w, h, [](int x, int) { return x == 0 ? 0 : x == 1 ? 1 : 2; }));
    }
    scratch_->Load();
  }
  static void TearDownTestSuite() {
    // The table would outlive the suite and leave these scratch pictures loaded for later tests.
    FreeSharedBitmaps();
    delete scratch_;
  }
  static controls_test::ScratchLibrary* scratch_;
};

controls_test::ScratchLibrary* SharedBitmapsTest::scratch_ = nullptr;

TEST_F(SharedBitmapsTest, LoadsTheTableOnceWithItsKeyColours) {
  // An earlier test may have loaded the table, so this one starts by emptying it.
  FreeSharedBitmaps();
  EXPECT_EQ(SharedBitmapAt(0), nullptr);
  ASSERT_TRUE(LoadSharedBitmaps());
  std::vector<CResourceBitmapInternal*> first;
  for (int i = 0; i < kSharedBitmapCount; ++i) {
    ASSERT_NE(SharedBitmapAt(i), nullptr) << i;
    first.push_back(SharedBitmapAt(i));
  }
  EXPECT_TRUE(LoadSharedBitmaps());  // a second call loads nothing
  // Equal pointers show that the holders were kept, not made again.
  for (int i = 0; i < kSharedBitmapCount; ++i) EXPECT_EQ(SharedBitmapAt(i), first[static_cast<size_t>(i)]);
  // 757 and 756 are keyed on red (palette entry 1), the rest on white (entry 0).
  struct Case {
    int id;
    int keyIndex;
  } cases[] = {{757, 1}, {756, 1}, {6211, 0}, {132, 0}, {29081, 0}, {6166, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    CResourceBitmapInternal* holder = SharedBitmapAt(SharedBitmapIndex(c.id));
    ASSERT_TRUE(holder && holder->image);
    // The index tells which palette entry the key colour was matched to when the picture was
    // loaded.
    EXPECT_EQ(holder->image->transparentIndex, c.keyIndex);
  }
}

TEST_F(SharedBitmapsTest, SizesComeFromTheFirstIndexOfAnId) {
  ASSERT_TRUE(LoadSharedBitmaps());
  // 6166 also stands at 64 and 66, but the search stops at 18.
  EXPECT_EQ(SharedBitmapIndex(6166), 18);
  EXPECT_EQ(SharedBitmapIndex(6167), 35);
  EXPECT_EQ(SharedBitmapId(64), 6166);
  EXPECT_EQ(SharedBitmapId(110), 29081);
  // The later copies of 6166 are told apart by a preset size.
  SharedBitmapAt(64)->width = 99;
  // The 99 has no effect for two reasons: the id leads to index 18, not 64, and the size is read
  // from the image.
  const SIZE size = GetSharedBitmapSize(6166);
  EXPECT_EQ(size.cx, 20);
  EXPECT_EQ(size.cy, 12);
  // 4242 is not in the table, so the size is (0, 0).
  const SIZE unknown = GetSharedBitmapSize(4242);
  EXPECT_EQ(unknown.cx, 0);
  EXPECT_EQ(unknown.cy, 0);
}

TEST_F(SharedBitmapsTest, DrawsOpaqueOrThroughTheKeyAndNothingForAnUnknownId) {
  ASSERT_TRUE(LoadSharedBitmaps());
  Canvas canvas(64, 64, kYellow);
  // An unknown id must leave the canvas as it was.
  DrawSharedBitmap(&canvas.dc, 4242, 0, 0, 16, 16, nullptr);
  EXPECT_EQ(canvas.At(5, 5), kYellow);
  DrawSharedBitmap(&canvas.dc, 6211, 0, 0, 16, 16, nullptr);
  EXPECT_EQ(canvas.At(0, 3), kWhite);  // opaque: the key colour shows as itself
  EXPECT_EQ(canvas.At(1, 3), kRed);
  EXPECT_EQ(canvas.At(8, 3), kBlue);
  const COLORREF through = RGB(0, 128, 0);
  // Drawn 20 pixels to the right, so column 0 of the picture lands at x 20 and column 1 at x 21.
  DrawSharedBitmap(&canvas.dc, 6211, 20, 0, 16, 16, &through);
  EXPECT_EQ(canvas.At(20, 3), through);  // white keyed out
  EXPECT_EQ(canvas.At(21, 3), kRed);
  DrawSharedBitmap(&canvas.dc, 757, 40, 0, 16, 16, &through);
  // White is an ordinary colour for 757, so it is painted while the red column gives way.
  EXPECT_EQ(canvas.At(40, 3), kWhite);
  EXPECT_EQ(canvas.At(41, 3), through);  // red keyed out
}

TEST_F(SharedBitmapsTest, CentredImagesSitAtTheLeftHalfWayDown) {
  ASSERT_TRUE(LoadSharedBitmaps());
  Canvas canvas(64, 64, kYellow);
  // (25 - 16) / 2 = 4 puts the picture on rows 14 to 29.
  const RECT row{10, 10, 60, 35};  // 25 high: a 16-pixel picture starts 4 lower
  DrawSharedImageCentered(canvas.dc.m_hDC, &row, 6211, nullptr);
  // x 11 is the picture's red column; the checks just above and below its rows must still find the
  // background.
  EXPECT_EQ(canvas.At(11, 13), kYellow);
  EXPECT_EQ(canvas.At(11, 14), kRed);
  EXPECT_EQ(canvas.At(11, 29), kRed);
  EXPECT_EQ(canvas.At(11, 30), kYellow);
  // One pixel left of the row's edge, where nothing may be painted.
  EXPECT_EQ(canvas.At(9, 20), kYellow);
}

TEST_F(SharedBitmapsTest, InternalBitmapsKeepAPresetSizeAndLoadMissingResourcesEmpty) {
  CResourceBitmapInternal preset;
  preset.width = 40;
  preset.height = 30;
  // Passed as a raw pointer because SetImage adopts it; preset deletes it at the end of the test.
  auto* holder = new ImageData;
  ASSERT_EQ(holder->LoadFromResource(6211, kWhite, FALSE), 0);
  EXPECT_TRUE(preset.SetImage(holder));
  EXPECT_EQ(preset.width, 40);
  EXPECT_EQ(preset.height, 30);
  // Null is refused before the held picture is touched.
  EXPECT_FALSE(preset.SetImage(nullptr));

  // Without a preset size the holder takes the picture's own.
  CResourceBitmapInternal fresh(6211, kWhite);
  EXPECT_EQ(fresh.width, 16);
  EXPECT_EQ(fresh.height, 16);

  CResourceBitmapInternal missing;
  EXPECT_TRUE(missing.Load(4242, kWhite));
  // The holder exists but has no picture in it, so both ways of drawing below must leave the
  // canvas yellow.
  EXPECT_FALSE(missing.image->IsValid());
  Canvas canvas(20, 20, kYellow);
  missing.DrawTransparentAtOwnSize(&canvas.dc, 0, 0, kBlue);
  missing.Draw(&canvas.dc, 0, 0, 16, 16);
  EXPECT_EQ(canvas.At(5, 5), kYellow);
}

// The program's own resource library has a picture under every shared id.
TEST(SharedBitmapsProgramTest, EveryIdHasAPictureInTheResourceLibrary) {
  const controls_test::ProgramResources resources;
  ASSERT_NE(resources.Library(), nullptr);
  // Drops any table loaded from another library, or the load below would return at once and keep
  // the old pictures.
  FreeSharedBitmaps();
  EXPECT_TRUE(LoadSharedBitmaps());
  for (int i = 0; i < kSharedBitmapCount; ++i) {
    // Sizes are looked up by id, so a repeated id is measured at its first place each time.
    const SIZE size = GetSharedBitmapSize(SharedBitmapId(i));
    EXPECT_EQ(size.cx, 16) << SharedBitmapId(i);
    EXPECT_EQ(size.cy, 16) << SharedBitmapId(i);
  }
  // 756 and 757 are keyed on red, the rest on white.
  EXPECT_EQ(SharedBitmapAt(SharedBitmapIndex(757))->image->transparentIndex, 1);
  EXPECT_EQ(SharedBitmapAt(SharedBitmapIndex(6211))->image->transparentIndex, 0);
  // Leaves no pictures of this library behind for the tests that follow.
  FreeSharedBitmaps();
}

}  // namespace
