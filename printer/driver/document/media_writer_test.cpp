/*
 * Runs MediaWriter against a scratch folder and reads the files back to compare headers, pixels
 * and masks. MakeImage lays out the bytes as the writer expects them, and the fixture's Write
 * connects the pointers and returns the file name. Further tests cover reuse of equal images,
 * removal of records after failures, and two images that only the SHA-256 tells apart.
 */
#include "printer/driver/document/media_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/fs/scratch_folder.h"
#include "printer/driver/base/crc32.h"
#include "printer/driver/base/exceptions.h"
#include "printer/driver/document/media_test_support.h"
#include "printer/driver/document/test_support.h"

namespace {

using document_test::ReadContainer;
using document_test::WidePath;
using GrendakBase::SharedString;
using Bytes = std::vector<unsigned char>;

// The bytes an image points into: palette, then rows padded to 4 bytes.
struct TestImage {
  Bytes bytes;
  // Left empty, no alpha plane is passed on.
  Bytes plane;
  // Its pointers are null until Write sets them; a copied TestImage would otherwise point into the
  // bytes of the one it came from.
  MediaImage image;
};

TestImage MakeImage(std::int32_t kind, std::int32_t bytesPerPixel, std::uint32_t width, std::uint32_t height,
                    const Bytes& pixels, bool hasAlpha = false, const Bytes& palette = {}) {
  // The bytes begin with the palette, so that the rows are appended right behind it.
  TestImage made{palette, {}, {}};
  const std::uint32_t rowLength = width * static_cast<std::uint32_t>(bytesPerPixel);
  for (std::uint32_t y = 0; y < height; ++y) {
    made.bytes.insert(made.bytes.end(), pixels.begin() + y * rowLength, pixels.begin() + (y + 1) * rowLength);
    // Pads the row just added with zeros. Three 8-bit pixels after an 8-byte palette fill 11 bytes
    // and are extended to 12, and the second row ends at 16.
    made.bytes.resize(palette.size() + (y + 1) * RowStride(bytesPerPixel, width), 0);
  }
  made.image = {kind, bytesPerPixel, width, height, nullptr, static_cast<std::uint32_t>(palette.size()), hasAlpha,
                0,    nullptr,       0};
  return made;
}

// Repeats one pixel's bytes.
Bytes Repeat(const Bytes& pixel, std::size_t count) {
  Bytes bytes;
  for (std::size_t i = 0; i < count; ++i) bytes.insert(bytes.end(), pixel.begin(), pixel.end());
  return bytes;
}

// Each test gets its own folder and writer, so its image numbers begin at 1.
class MediaWriterTest : public testing::Test {
 protected:
  // The file's name; the image's pointers are set here, after any copy.
  std::string Write(TestImage& made) {
    made.image.pixels = made.bytes.data();
    if (!made.plane.empty()) made.image.alphaPlane = made.plane.data();
    SharedString name;
    writer_.WriteMedia(made.image, Folder(), name);
    return pl::ToUtf8(std::u16string(name.View()));
  }
  // WriteMedia joins folder and name as they are, hence the slash.
  SharedString Folder() const { return WidePath(scratch_.path() + "/"); }
  std::string Read(const std::string& name) const { return pl::ScratchFolder::Read(scratch_ / name); }
  bool Exists(const std::string& name) const { return std::filesystem::exists(scratch_ / name); }

  pl::ScratchFolder scratch_{"media-writer"};
  MediaWriter writer_;
};

// The file name follows the image's alpha flag but the magic follows the prepared type, so
// "i1.zla" can hold "zl1". An opaque image has its alpha bytes replaced by 255, and a fully
// transparent pixel loses its colour. Images one pixel wide or high are doubled in that direction:
// the 1 x 1 palette image ends as 4 palette bytes and two padded rows of 4, 12 in all.
TEST_F(MediaWriterTest, WritesContainersByKindAndDepth) {
  const struct {
    const char* name;
    TestImage image;
    std::string file;
    std::string magic;
    std::uint32_t width, height, palette;
    Bytes data;
  } cases[] = {
      {"8-bit palette image",
       MakeImage(0, 1, 3, 2, {0, 1, 0, 1, 1, 0}, false, {0, 1, 2, 3, 4, 5, 6, 7}),
       "i1.zlb",
       std::string("zl2\0", 4),
       3,
       2,
       2,
       {0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 0, 0, 1, 1, 0, 0}},
      {"3-byte image with alpha: blue, green, red become 0, red, green, blue",
       MakeImage(0, 3, 3, 2, Repeat({1, 2, 3}, 6), true), "i1.zla", std::string("zl1\0", 4), 3, 2, 0,
       Repeat({0, 3, 2, 1}, 6)},
      {"1 x 1 opaque 4-byte image", MakeImage(0, 4, 1, 1, {9, 10, 20, 30}), "i1.zlb", std::string("zl2\0", 4), 2, 2, 0,
       Repeat({255, 10, 20, 30}, 4)},
      {"4-byte image with alpha, one row", MakeImage(0, 4, 2, 1, {0, 5, 6, 7, 128, 1, 2, 3}, true), "i1.zla",
       std::string("zl2\0", 4), 2, 2, 0, Repeat({0, 0, 0, 0, 128, 1, 2, 3}, 2)},
      {"1 x 1 8-bit image keeps padded rows",
       MakeImage(0, 1, 1, 1, {0}, false, {1, 2, 3, 4}),
       "i1.zlb",
       std::string("zl2\0", 4),
       2,
       2,
       1,
       {1, 2, 3, 4, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  // Taken by value because the table is const and Write sets pointers in the image.
  for (auto c : cases) {
    // Restarts the numbers and forgets earlier images, so each case expects number 1.
    writer_.Reset();
    EXPECT_EQ(Write(c.image), c.file) << c.name;
    const std::string bytes = Read(c.file);
    const document_test::Container container = ReadContainer(bytes, c.data.size());
    EXPECT_EQ(container.magic, c.magic) << c.name;
    EXPECT_EQ(container.width, c.width) << c.name;
    EXPECT_EQ(container.height, c.height) << c.name;
    EXPECT_EQ(container.paletteEntries, c.palette) << c.name;
    // The stored length counts the compressed bytes after the 20-byte header, not the inflated
    // ones.
    EXPECT_EQ(container.length, bytes.size() - 20) << c.name;
    EXPECT_EQ(container.data, c.data) << c.name;
    // Keeps a later case of the same name from reading this one's file.
    std::filesystem::remove(scratch_ / c.file);
  }
}

TEST_F(MediaWriterTest, AnImageIsWrittenOncePerJob) {
  TestImage red = MakeImage(1, 4, 8, 8, Repeat({255, 255, 0, 0}, 64));
  // The copy has a buffer of its own, so it can only be recognised by content, not by address.
  TestImage copy = red;
  EXPECT_EQ(Write(red), "i1.jpg");
  const document_test::DecodedJpeg decoded = document_test::DecodeJpeg(scratch_ / "i1.jpg");
  EXPECT_EQ(decoded.width, 8u);
  EXPECT_EQ(decoded.height, 8u);
  ASSERT_FALSE(decoded.rgb.empty());
  // JPEG is lossy: pure red comes back only approximately, hence limits instead of exact values.
  EXPECT_GT(decoded.rgb[0], 240);
  EXPECT_LT(decoded.rgb[1], 16);
  EXPECT_FALSE(Exists("i1_mask.zlm"));

  // With the file gone, a second write would show as a new file.
  std::filesystem::remove(scratch_ / "i1.jpg");
  EXPECT_EQ(Write(copy), "i1.jpg");  // on a later page: named, not written
  EXPECT_FALSE(Exists("i1.jpg"));
  ASSERT_EQ(writer_.Records().size(), 1u);
  EXPECT_EQ(writer_.Records()[0].number, 1u);

  MediaWriter next;
  EXPECT_EQ(next.JpegQuality(), 75);
  next.TakeOver(writer_);
  EXPECT_TRUE(writer_.Records().empty());
  // Without this the record taken over would match the image, and the file expected below would
  // not be written.
  next.Reset();  // the next job
  SharedString name;
  red.image.pixels = red.bytes.data();
  // Called directly, because Write always goes through the fixture's own writer.
  next.WriteMedia(red.image, Folder(), name);
  EXPECT_EQ(name.View(), u"i1.jpg");
  EXPECT_TRUE(Exists("i1.jpg"));
}

TEST_F(MediaWriterTest, JpegTransparencyGoesToAMask) {
  // Blue, green, red pixels: the left half red, which is the key, the right
  // half green; wide enough that the halves keep their colours.
  Bytes pixels;
  Bytes expectedMask;
  for (int i = 0; i < 16 * 16; ++i) {
    // The column is i % 16, so columns 0 to 7 form the left half.
    const bool left = i % 16 < 8;
    pixels.insert(pixels.end(),
                  {0, static_cast<unsigned char>(left ? 0 : 255), static_cast<unsigned char>(left ? 255 : 0)});
    expectedMask.push_back(left ? 0x40 : 255);
  }
  TestImage keyed = MakeImage(1, 3, 16, 16, pixels, true);
  keyed.image.byteOrder = kBlueGreenRed;
  // The top byte 0x40 is the alpha for pixels of colour FF0000, which is red. The left half
  // therefore gets 0x40 in the mask and the right half 255.
  keyed.image.colourKey = 0x40FF0000;
  EXPECT_EQ(Write(keyed), "i1.jpg");
  const document_test::DecodedJpeg decoded = document_test::DecodeJpeg(scratch_ / "i1.jpg");
  ASSERT_EQ(decoded.rgb.size(), 16u * 16 * 3);
  EXPECT_GT(decoded.rgb[0], 200);  // red stays red after the swap
  EXPECT_LT(decoded.rgb[1], 60);
  const document_test::Container mask = ReadContainer(Read("i1_mask.zlm"), expectedMask.size());
  EXPECT_EQ(mask.magic, std::string("zlm\0", 4));
  EXPECT_EQ(mask.data, expectedMask);

  TestImage planed = MakeImage(1, 3, 1, 1, {1, 2, 3}, true);
  // The single alpha value must be widened along with its 1 x 1 image, giving four bytes of 77.
  planed.plane = {77};
  EXPECT_EQ(Write(planed), "i2.jpg");
  const document_test::Container widened = ReadContainer(Read("i2_mask.zlm"), 4);
  EXPECT_EQ(widened.width, 2u);
  EXPECT_EQ(widened.data, (Bytes{77, 77, 77, 77}));

  // Without transparency a stale mask of the same name goes.
  TestImage opaque = MakeImage(1, 4, 2, 2, Repeat({0, 1, 2, 3}, 4));
  // This is the third distinct image, so the stale mask is placed under the name it will receive.
  scratch_.Write("i3_mask.zlm", "old");
  EXPECT_EQ(Write(opaque), "i3.jpg");
  EXPECT_FALSE(Exists("i3_mask.zlm"));
  // Without a plane or a key, the mask comes from the first byte of each 4-byte pixel, here 9.
  TestImage alpha = MakeImage(1, 4, 2, 2, Repeat({9, 1, 2, 3}, 4), true);
  EXPECT_EQ(Write(alpha), "i4.jpg");
  EXPECT_EQ(ReadContainer(Read("i4_mask.zlm"), 4).data, (Bytes{9, 9, 9, 9}));
}

// The kind is refused while the name is made, when the image has already been recorded; the empty
// list shows that the record was taken back.
TEST_F(MediaWriterTest, AnUnknownKindWritesNothing) {
  TestImage odd = MakeImage(2, 4, 2, 2, Repeat({0, 1, 2, 3}, 4));
  EXPECT_THROW(Write(odd), GrendakBase::InternalErrorException);
  EXPECT_TRUE(std::filesystem::is_empty(scratch_.path()));
  EXPECT_TRUE(writer_.Records().empty());
}

TEST_F(MediaWriterTest, AFailedWriteLeavesNoRecord) {
  TestImage image = MakeImage(0, 4, 2, 2, Repeat({0, 1, 2, 3}, 4));
  TestImage copy = image;
  // A folder of that name blocks opening the file whatever the user's permissions are.
  std::filesystem::create_directory(scratch_ / "i1.zlb");  // the file cannot be made
  EXPECT_THROW(Write(image), GrendakBase::FileNotFoundException);
  EXPECT_TRUE(writer_.Records().empty());
  std::filesystem::remove(scratch_ / "i1.zlb");
  // Equal content gets number 1 again and a real file, which a record left from the failed attempt
  // would prevent.
  EXPECT_EQ(Write(copy), "i1.zlb");
  EXPECT_TRUE(Exists("i1.zlb"));
}

TEST_F(MediaWriterTest, PicturesOfEqualChecksumAndSizeAreBothWritten) {
  TestImage first = MakeImage(0, 4, 4, 2, Repeat({0, 10, 20, 30}, 8));
  TestImage second = first;
  // The generator polynomial as a difference leaves the CRC-32 unchanged.
  const unsigned char polynomial[] = {0x41, 0x06, 0x71, 0xDB, 0x01};
  // Offsets 4 to 8 cover the whole second pixel and the alpha of the third. The colours at 5 to 7
  // change too, so the files differ even though opaque images drop their alpha.
  for (std::size_t i = 0; i < sizeof polynomial; ++i) second.bytes[4 + i] ^= polynomial[i];
  ASSERT_NE(first.bytes, second.bytes);
  // The case proves something only if the checksums really collide, so the test stops here
  // otherwise.
  ASSERT_EQ(GrendakBase::Crc32(first.bytes.data(), first.bytes.size()),
            GrendakBase::Crc32(second.bytes.data(), second.bytes.size()));
  EXPECT_EQ(Write(first), "i1.zlb");
  EXPECT_EQ(Write(second), "i2.zlb");
  EXPECT_NE(Read("i1.zlb"), Read("i2.zlb"));
}

}  // namespace
