/*
 * Checks the media names, the refusals of the zlib container writer and the JPEG writer's failures
 * and quality. The file tests work in scratch folders, where a folder found empty afterwards shows
 * that neither a partial file nor an old one was left behind.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/fs/scratch_folder.h"
#include "printer/driver/base/exceptions.h"
#include "printer/driver/document/jpeg_file.h"
#include "printer/driver/document/media_names.h"
#include "printer/driver/document/media_test_support.h"
#include "printer/driver/document/test_support.h"
#include "printer/driver/document/zlib_container.h"

namespace {

using document_test::WidePath;
using GrendakBase::SharedString;

// In the second case the last dot is the folder's, at index 4, so the name is cut to "/job" before
// "_mask.zlm" is added.
TEST(MediaNames, ExtensionsAndMaskNames) {
  const struct {
    const char16_t* path;
    const char16_t* mask;
  } cases[] = {{u"/job/i3.jpg", u"/job/i3_mask.zlm"},
               {u"/job.d/i3", u"/job_mask.zlm"},  // folders are not looked at
               {u"i3", u"i3_mask.zlm"}};
  for (const auto& c : cases) EXPECT_EQ(MaskFileName(SharedString(c.path), kMediaTypeMask).View(), c.mask);
  EXPECT_EQ(std::u16string_view(MediaExtension(kMediaTypePng)), u".png");
  EXPECT_EQ(std::u16string_view(MediaExtension(9)), u"");
  // hasAlpha is set, yet the name stays ".jpg": alpha changes the extension of zlib images only.
  const MediaImage jpeg{kMediaJpeg, 4, 1, 1, nullptr, 0, true, 0, nullptr, 0};
  EXPECT_EQ(MediaFileName(jpeg, 12).View(), u"i12.jpg");
}

TEST(ZlibContainer, ABadTypeOrNoDataWritesNoFile) {
  const pl::ScratchFolder scratch("zlib-container");
  const SharedString path = WidePath(scratch / "i1.zlb");
  const unsigned char data[8] = {};
  EXPECT_THROW(WriteZlibContainer(path, kMediaTypeJpeg, 1, 1, 0, data), GrendakBase::FileWrongFormatException);
  EXPECT_THROW(WriteZlibContainer(path, kMediaTypeOpaque, 1, 1, 0, nullptr), GrendakBase::NullPointerException);
  // With an old file in place, the empty folder below also proves that a refused write deletes it.
  scratch.Write("i1.zlb", "old");
  EXPECT_THROW(WriteZlibContainer(path, kMediaTypeOpaque, 1, 1, 0, nullptr), GrendakBase::NullPointerException);
  EXPECT_TRUE(std::filesystem::is_empty(scratch.path()));
}

TEST(JpegFile, ALibraryFailureDeletesTheImageAndItsMask) {
  const pl::ScratchFolder scratch("jpeg-file");
  // The old mask must go although the failure comes before the mask step is reached.
  scratch.Write("i1_mask.zlm", "old");
  const unsigned char pixel[3] = {1, 2, 3};
  // An image without rows is refused by the library.
  EXPECT_THROW(WriteJpegFile(WidePath(scratch / "i1.jpg"), 0, 0, pixel, nullptr, 75), GrendakBase::FileWriteException);
  EXPECT_TRUE(std::filesystem::is_empty(scratch.path()));
  // Here the folder is missing, so opening the file fails before the library is called, which
  // gives a different exception.
  EXPECT_THROW(WriteJpegFile(WidePath(scratch / "none/i1.jpg"), 1, 1, pixel, nullptr, 75),
               GrendakBase::FileNotFoundException);
}

TEST(JpegFile, QualityShowsInTheFileSize) {
  const pl::ScratchFolder scratch("jpeg-file");
  std::vector<unsigned char> noise(64 * 64 * 3);
  // Neighbouring bytes jump about (0, 138, 25, ...), which compresses badly, so that the quality
  // setting dominates the file size.
  for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<unsigned char>(i * 7919 % 251);
  WriteJpegFile(WidePath(scratch / "low.jpg"), 64, 64, noise.data(), nullptr, 10);
  WriteJpegFile(WidePath(scratch / "high.jpg"), 64, 64, noise.data(), nullptr, 100);
  const std::string low = pl::ScratchFolder::Read(scratch / "low.jpg");
  EXPECT_LT(low.size() * 2, pl::ScratchFolder::Read(scratch / "high.jpg").size());
  // Compressed pixel data follows each FF with 00 or a restart marker, so it cannot produce this
  // pair by chance.
  EXPECT_NE(low.find("\xFF\xC0"), std::string::npos);  // baseline
  EXPECT_EQ(document_test::DecodeJpeg(scratch / "high.jpg").width, 64u);
}

}  // namespace
