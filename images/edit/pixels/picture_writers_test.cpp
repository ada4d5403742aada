/*
 * Writes generated pictures to a scratch folder and reads them back through ReadWorkPicture, so
 * writers and reader are tested together. Each format is held to what it can keep: JPEG to near
 * colours, PNG to exact ones, GIF to exact ones while they are few and to an error bound when they
 * are many. The last two cases go through ImagingEngine and cover failed saves, replaced files and
 * an engine without a picture.
 */
#include "images/edit/pixels/picture_writers.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>

#include "images/edit/pixels/imaging_engine.h"
#include "images/edit/pixels/picture_test_support.h"
#include "platform/fs/scratch_folder.h"
#include "platform/fs/test_files.h"
#include "platform/image/image_files.h"

namespace {

// GoogleTest builds a new fixture object for every test, so each has its own scratch_ member and
// leaves no state to the next.
class PictureWritersTest : public ::testing::Test {
 protected:
  // Uses EXPECT because the fatal ASSERT macros cannot be used in a function that returns a value;
  // after a failed read the test goes on with an empty picture.
  WorkPicture ReadBack(const std::string& native) {
    WorkPicture picture;
    EXPECT_EQ(ReadWorkPicture(ProgramPath(native), picture), 0) << native;
    return picture;
  }
  pl::ScratchFolder scratch_{"picture-writers"};
};

// Red, green, blue and white quarters of 8 x 8 pixels, in reading order; the colours are given
// blue first.
WorkPicture Quarters() {
  return GeneratedPicture(16, 16, [](int x, int y) {
    if (x < 8 && y < 8) return TestColour{0, 0, 255, 255};
    if (x >= 8 && y < 8) return TestColour{0, 255, 0, 255};
    if (x < 8) return TestColour{255, 0, 0, 255};
    return TestColour{255, 255, 255, 255};
  });
}

TEST_F(PictureWritersTest, JpegKeepsTheColoursCloseAndQualityChangesTheSize) {
  const std::string high = scratch_ / "high.jpg", low = scratch_ / "low.jpg";
  ASSERT_EQ(WriteJpegPicture(high, Quarters(), 95), 0);
  ASSERT_EQ(WriteJpegPicture(low, Quarters(), 5), 0);
  EXPECT_EQ(DetectImageFileKind(ProgramPath(high)), kJpegImage);
  const WorkPicture back = ReadBack(high);
  ASSERT_EQ(back.width, 16);
  ASSERT_EQ(back.height, 16);
  // The probes lie well inside their quarters, where JPEG's blurring across colour edges is
  // weakest. The tolerance of 24 allows for the lossy coding.
  const std::pair<std::pair<int, int>, TestColour> probes[] = {
      {{2, 2}, {0, 0, 255, 255}}, {{13, 2}, {0, 255, 0, 255}}, {{2, 13}, {255, 0, 0, 255}}};
  for (const auto& [at, colour] : probes)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(PixelAt(back, at.first, at.second)[c], colour[c], 24);
  // Size is the visible effect of the quality: the same picture at 5 must take fewer bytes than at
  // 95.
  EXPECT_LT(pl::ReadFileBytes(low).size(), pl::ReadFileBytes(high).size());
}

TEST_F(PictureWritersTest, PngIsExactAndKeepsAlpha) {
  // Only column 0 is transparent, which is enough to make the writer choose the format with an
  // alpha channel.
  const WorkPicture picture = GeneratedPicture(5, 3, [](int x, int y) {
    return TestColour{static_cast<std::uint8_t>(x * 40), static_cast<std::uint8_t>(y * 60), 9,
                      static_cast<std::uint8_t>(x == 0 ? 0 : 255)};
  });
  const std::string file = scratch_ / "exact.png";
  ASSERT_EQ(WritePngPicture(file, picture), 0);
  const WorkPicture back = ReadBack(file);
  EXPECT_EQ(PixelAt(back, 0, 1)[3], 0);
  // Starts at column 1: the reader sets the colour of fully transparent 32-bit pixels to 0, so
  // column 0 can match in alpha only.
  for (int y = 0; y < 3; ++y)
    for (int x = 1; x < 5; ++x) EXPECT_EQ(PixelAt(back, x, y), PixelAt(picture, x, y));
}

TEST_F(PictureWritersTest, GifKeepsFewColoursExactlyAndTheTransparentIndex) {
  WorkPicture picture = GeneratedPicture(6, 4, [](int x, int) {
    if (x == 0) return TestColour{0, 0, 0, 0};
    return TestColour{static_cast<std::uint8_t>(x * 50), 20, 30, 255};
  });
  // An index other than the first or last shows that the writer really takes the picture's own
  // value and does not use a fixed place.
  picture.transparentIndex = 3;
  const std::string file = scratch_ / "few.gif";
  ASSERT_EQ(WriteGifPicture(file, picture), 0);
  const WorkPicture back = ReadBack(file);
  EXPECT_EQ(back.transparentIndex, 3);
  // Five opaque colours and one transparent entry fit the palette easily, so nothing may be
  // approximated.
  for (int y = 0; y < 4; ++y) {
    EXPECT_EQ(PixelAt(back, 0, y)[3], 0);
    for (int x = 1; x < 6; ++x) EXPECT_EQ(PixelAt(back, x, y), PixelAt(picture, x, y));
  }
}

TEST_F(PictureWritersTest, GifQuantisesRichPicturesToAPalette) {
  // Blue and green step by 4 over 64 positions each, so all 4096 pixels differ.
  const WorkPicture rich = GeneratedPicture(64, 64, [](int x, int y) {
    return TestColour{static_cast<std::uint8_t>(x * 4), static_cast<std::uint8_t>(y * 4),
                      static_cast<std::uint8_t>((x + y) * 2), 255};
  });
  const std::string file = scratch_ / "rich.gif";
  ASSERT_EQ(WriteGifPicture(file, rich), 0);
  EXPECT_EQ(DetectImageFileKind(ProgramPath(file)), kGifImage);
  const WorkPicture back = ReadBack(file);
  // An opaque picture must not gain a transparent palette entry on the way.
  EXPECT_EQ(back.transparentIndex, -1);
  // 4096 colours in 256 entries: every pixel near its colour, most nearer.
  long total = 0;
  int worst = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      for (int c = 0; c < 3; ++c) {
        const int error = std::abs(PixelAt(back, x, y)[c] - PixelAt(rich, x, y)[c]);
        total += error;
        worst = std::max(worst, error);
      }
  // The first bound limits the mean error per channel over 64 x 64 x 3 values, the second the
  // single worst one; a good mean alone could hide a few badly wrong pixels.
  EXPECT_LT(total / (64 * 64 * 3), 12);
  EXPECT_LT(worst, 64);
}

TEST_F(PictureWritersTest, AFailedSaveLeavesTheExistingFileWhole) {
  // A name so long that no sibling can be made beside it: the save fails
  // before the picture is touched.
  const std::string target = scratch_.Write(std::string(250, 'p') + ".jpg", "the original bytes");
  // The target's name has 254 bytes, one short of the usual limit of 255, so a longer name beside
  // it cannot be created.
  ImagingEngine engine;
  ASSERT_EQ(WritePngPicture(scratch_ / "source.png", Quarters()), 0);
  ASSERT_EQ(engine.Load(ProgramPath(scratch_ / "source.png")), 0);
  EXPECT_NE(engine.Save(ProgramPath(target), u".jpg"), 0);
  EXPECT_EQ(pl::ReadFileBytes(target), "the original bytes");

  // The second half saves over a file with an ordinary name, which must succeed and replace the
  // content.
  const std::string shorter = scratch_.Write("picture.jpg", "the original bytes");
  // 0640 differs from the 0644 a new file gets under the common umask of 022, so the later
  // comparison can tell kept permissions from fresh ones.
  ASSERT_EQ(chmod(shorter.c_str(), 0640), 0);
  ASSERT_EQ(engine.Save(ProgramPath(shorter), u".gif"), 0);
  EXPECT_EQ(DetectImageFileKind(ProgramPath(shorter)), kGifImage) << "the extension given decides the kind";
  struct stat written {};
  ASSERT_EQ(stat(shorter.c_str(), &written), 0);
  // The mask drops the file type bits that st_mode also carries.
  EXPECT_EQ(written.st_mode & 0777, 0640u) << "the replaced file's permissions stay";
}

TEST_F(PictureWritersTest, EngineRefusesToWriteWhenNothingLoaded) {
  ImagingEngine engine;
  // After a failed load the engine must behave as if empty: not writable, no bounds and no save.
  EXPECT_NE(engine.Load(ProgramPath(scratch_.Write("bad.jpg", "not a picture"))), 0);
  EXPECT_FALSE(engine.CanWrite());
  RECT bounds{};
  EXPECT_NE(engine.GetBounds(bounds), 0);
  EXPECT_NE(engine.Save(ProgramPath(scratch_ / "out.jpg"), u".jpg"), 0);
}

}  // namespace
