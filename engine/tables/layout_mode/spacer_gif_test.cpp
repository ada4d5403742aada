/*
 * Checks the spacer files against the byte layout and against two independent decoders, giflib and
 * Qt. The writing tests work in a scratch folder, and the fixture installs a hook that counts the
 * refresh requests in a global.
 */
#include "engine/tables/layout_mode/spacer_gif.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/tables/layout_mode/layout_spacer_images.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

int g_marks = 0;

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

CString PathOf(const fs::path& path) { return CString(pl::FromUtf8(path.string())); }

class SpacerGif : public ::testing::Test {
 protected:
  void SetUp() override {
    g_marks = 0;
    // A plain function pointer takes no capturing lambda, which is why the count is a global;
    // SetUp zeroes it for each test.
    GetSpacerImageServices().markSiteFileViewForRefresh = [] { ++g_marks; };
  }
  void TearDown() override { GetSpacerImageServices().markSiteFileViewForRefresh = nullptr; }

  pl::ScratchFolder folder_{"ql-spacer"};
};

TEST_F(SpacerGif, TheFileHasTheFormatsHeaderPaletteAndTransparentIndex) {
  const std::string bytes = SpacerGifBytes(1, 1);
  // The expected bytes stop at the code size, so the compressed data is left to the decoding test.
  const unsigned char prefix[] = {'G',  'I',  'F', '8', '9', 'a', 1, 0, 1,    0, 0xF0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF,
                                  0x21, 0xF9, 4,   1,   0,   0,   1, 0, 0x2C, 0, 0,    0, 0, 1, 0, 1, 0,    0,    2};
  ASSERT_GT(bytes.size(), sizeof prefix);
  // The length is passed because the bytes contain zeros.
  EXPECT_EQ(bytes.substr(0, sizeof prefix), std::string(reinterpret_cast<const char*>(prefix), sizeof prefix));
  EXPECT_EQ(bytes.back(), 0x3B);
  EXPECT_TRUE(SpacerGifBytes(0, 5).empty());
  EXPECT_TRUE(SpacerGifBytes(5, 0).empty());
  EXPECT_TRUE(SpacerGifBytes(70000, 1).empty());
}

// Sizes whose pixel count makes the code width grow, and (the last) makes
// the code table fill and start again.
TEST_F(SpacerGif, EveryPixelDecodesAsTheTransparentIndexAtAnySize) {
  // The nth code after a clear covers n pixels. The table is full at the 4090th, after 4090 x 4091
  // / 2 = 8,366,095 pixels, so the 9,000,000 of the last size pass that point.
  const struct { int width, height; } sizes[] = {{1, 1}, {3, 2}, {2, 1}, {37, 11}, {640, 480}, {3000, 3000}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    // The name holds only the width, so the widths must differ; a repeated one would answer
    // kAlreadyThere.
    const fs::path path = fs::path(folder_.path()) / ("s" + std::to_string(size.width) + ".gif");
    ASSERT_EQ(WriteSpacerGif(PathOf(path), size.width, size.height), SpacerWriteResult::kWritten);
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    ASSERT_NE(gif, nullptr) << GifErrorString(error);
    ASSERT_EQ(DGifSlurp(gif), GIF_OK) << GifErrorString(gif->Error);
    ASSERT_EQ(gif->ImageCount, 1);
    const SavedImage& image = gif->SavedImages[0];
    EXPECT_EQ(image.ImageDesc.Width, size.width);
    EXPECT_EQ(image.ImageDesc.Height, size.height);
    ASSERT_NE(gif->SColorMap, nullptr);
    EXPECT_EQ(gif->SColorMap->ColorCount, 2);
    GraphicsControlBlock control{};
    ASSERT_EQ(DGifSavedExtensionToGCB(gif, 0, &control), GIF_OK);
    EXPECT_EQ(control.TransparentColor, 1);
    const size_t count = static_cast<size_t>(size.width) * size.height;
    size_t ones = 0;
    // Counting the matches gives one comparison per image instead of millions.
    for (size_t i = 0; i < count; ++i) ones += image.RasterBits[i] == 1;
    EXPECT_EQ(ones, count);
    DGifCloseFile(gif, &error);
    // The second decoder checks what a viewer sees: the last pixel, which comes out right only if
    // the data decodes to its end, has alpha 0.
    QImage seen(QString::fromStdString(path.string()), "GIF");
    ASSERT_FALSE(seen.isNull());
    EXPECT_EQ(qAlpha(seen.pixel(size.width - 1, size.height - 1)), 0);
  }
}

TEST_F(SpacerGif, AnExistingFileIsLeftAsItIsAndEveryWriteMarksTheSiteView) {
  const fs::path path = fs::path(folder_.path()) / "spacer.gif";
  EXPECT_EQ(WriteSpacerGif(PathOf(path), 1, 1), SpacerWriteResult::kWritten);
  const std::string first = ReadBytes(path);
  // The second size differs, so an overwrite would change the bytes compared below.
  EXPECT_EQ(WriteSpacerGif(PathOf(path), 4, 4), SpacerWriteResult::kAlreadyThere);
  EXPECT_EQ(ReadBytes(path), first);
  // One mark came from the file written and one from the file found in place.
  EXPECT_EQ(g_marks, 2);

  EXPECT_EQ(WriteSpacerGif(PathOf(fs::path(folder_.path()) / "empty.gif"), 0, 1), SpacerWriteResult::kFailed);
  EXPECT_FALSE(fs::exists(fs::path(folder_.path()) / "empty.gif"));
  EXPECT_EQ(g_marks, 2) << "an empty size marks nothing";

  // The parent folder is missing, so the open fails for another reason than an existing file, and
  // the folder is not created.
  EXPECT_EQ(WriteSpacerGif(PathOf(fs::path(folder_.path()) / "none" / "x.gif"), 1, 1), SpacerWriteResult::kFailed);
  EXPECT_FALSE(fs::exists(fs::path(folder_.path()) / "none"));
}

}  // namespace
