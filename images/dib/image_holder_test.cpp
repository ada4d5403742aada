// The image holder: the file kind chosen by the name, BMP files as written
// and read by the program's own routines, and PNG files read back by
// libpng.
#include "images/dib/image_holder.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "images/dib/dib_files.h"
#include "images/dib/image_bmp.h"
#include "platform/base/system/global_memory.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"

namespace {

CString WinPath(const std::string& native) { return CString(pl::FromNative(native)); }

// An 8-bit picture of 5 x 3 with index x + 10 y and a greyish palette.
void MakePicture(CImage& image) {
  ASSERT_EQ(image.Create(5, 3, 8, 1, 3), 1);
  std::vector<BYTE> triples;
  // Entry i is (i, 255 - i, i / 2), so entry 11 is (11, 244, 5). Red equals the index, which lets
  // a test read the index back from a colour, and the differing channels show up a swap.
  for (int i = 0; i < 256; ++i) {
    triples.push_back(static_cast<BYTE>(i));
    triples.push_back(static_cast<BYTE>(255 - i));
    triples.push_back(static_cast<BYTE>(i / 2));
  }
  image.SetPaletteTriples(256, triples.data());
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) image.SetPixelIndex(x, y, x + 10 * y);
}

// Copies the bytes out because fields at offsets such as 2 and 10 are not aligned for a DWORD.
template <typename T>
T At(const std::string& bytes, size_t offset) {
  T value;
  std::memcpy(&value, bytes.data() + offset, sizeof(T));
  return value;
}

// A new CImage has kind BMP, so the PNG case also goes through the change of implementation, while
// the BMP case saves with the one it has.
TEST(ImageHolderTest, TheKindComesFromTheExtensionAndANameWithoutOneWritesNothing) {
  struct Case {
    const char* name;
    bool written;
    const char* magic;
  };
  const Case cases[] = {{"map.PNG", true, "\x89PNG"},
                        {"map.bmp", true, "BM"},
                        {"map", false, ""},
                        {"map.gif", false, ""},
                        {"map.", false, ""}};
  pl::ScratchFolder scratch("image-holder");
  for (const Case& c : cases) {
    CImage image;
    MakePicture(image);
    const std::string file = scratch / c.name;
    EXPECT_EQ(image.SaveAs(WinPath(file), kImageKindNone), c.written) << c.name;
    const std::string bytes = pl::ScratchFolder::Read(file);
    EXPECT_EQ(bytes.substr(0, std::strlen(c.magic)), c.magic) << c.name;
    EXPECT_TRUE(image.HasPixels()) << "the holder keeps its picture";
  }
  EXPECT_EQ(ImageKindOfPath(u"a.Jpg"), kImageKindJpg);
  EXPECT_EQ(ImageKindOfPath(u"a.xpm"), kImageKindXpm);
  EXPECT_EQ(ImageKindOfPath(u"a.tif"), kImageKindNone);
}

TEST(ImageHolderTest, AnEightBitBmpHasItsPixelsAfterTheFullColourTable) {
  pl::ScratchFolder scratch("image-bmp");
  CImage image;
  MakePicture(image);
  const std::string file = scratch / "map.bmp";
  ASSERT_TRUE(image.SaveAs(WinPath(file), kImageKindBmp));
  const std::string bytes = pl::ScratchFolder::Read(file);
  // 14 bytes of file header, 40 of info header and 256 x 4 of colour table make 1078.
  EXPECT_EQ(At<DWORD>(bytes, 10), 1078u);
  EXPECT_EQ(At<DWORD>(bytes, 2), bytes.size());
  // Pixel (1, 2) has index 1 + 10 x 2 = 21.
  EXPECT_EQ(static_cast<BYTE>(bytes[1078 + 1]), 21) << "the bottom row is stored first";
  // Five 8-bit pixels are padded to a stride of 8, so the third stored row starts 16 bytes in;
  // pixel (1, 0) has index 1.
  EXPECT_EQ(static_cast<BYTE>(bytes[1078 + 8 * 2 + 1]), 1) << "the top row last";
  // Table entries are stored blue, green, red, reserved, so red is at offset 2.
  EXPECT_EQ(static_cast<BYTE>(bytes[14 + 40 + 4 * 30 + 2]), 30) << "palette entry 30's red";

  // Braces are needed here: with parentheses the line would declare a function.
  CImageBMP loaded{CString()};
  ASSERT_EQ(loaded.Load(WinPath(file)), 1);
  EXPECT_EQ(loaded.width, 5);
  EXPECT_EQ(loaded.GetPixelIndex(4, 2), 24);
  BYTE r = 0, g = 0, b = 0;
  loaded.GetPixelRGB(1, 1, &r, &g, &b);
  // Pixel (1, 1) has index 11, whose colour comes from the palette rebuilt out of the file's
  // table.
  EXPECT_EQ(std::vector<int>({r, g, b}), std::vector<int>({11, 244, 5}));
}

// Decodes with libpng itself, so a mistake shared by the program's own reader and writer would
// still show. The holder's reader is tried afterwards.
TEST(ImageHolderTest, AWrittenPngDecodesToTheSameIndices) {
  pl::ScratchFolder scratch("image-png");
  CImage image;
  MakePicture(image);
  const std::string file = scratch / "map.png";
  ASSERT_TRUE(image.SaveAs(WinPath(file), kImageKindNone));
  png_image decoded{};
  // libpng wants the structure zeroed and its version set before the read begins.
  decoded.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&decoded, file.c_str()));
  EXPECT_EQ(decoded.width, 5u);
  EXPECT_EQ(decoded.height, 3u);
  EXPECT_EQ(decoded.colormap_entries, 256u) << "a PLTE of at most 2^8 entries";
  // Asks for indices plus an RGB colour map. The size macros below use the format, so it must be
  // set before them.
  decoded.format = PNG_FORMAT_RGB_COLORMAP;
  std::vector<png_byte> indices(PNG_IMAGE_SIZE(decoded));
  std::vector<png_byte> colours(PNG_IMAGE_COLORMAP_SIZE(decoded));
  // A row stride of 0 means tightly packed rows, hence the y * 5 + x below.
  ASSERT_TRUE(png_image_finish_read(&decoded, nullptr, indices.data(), 0, colours.data()));
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) {
      const int index = indices[static_cast<size_t>(y * 5 + x)];
      // The colour map's red byte equals the index that was drawn.
      EXPECT_EQ(colours[static_cast<size_t>(index) * 3], x + 10 * y) << x << "," << y;
    }

  CImage back;
  // CreateImpl only makes an empty implementation; the picture arrives with the Load call on it.
  ASSERT_TRUE(back.CreateImpl(WinPath(file), kImageKindPng));
  ASSERT_EQ(back.GetImpl()->Load(WinPath(file)), 1);
  EXPECT_EQ(back.GetPixelIndex(3, 2), 23);
}

TEST(ImageHolderTest, ADeeperPictureIsWrittenAsEightBitRgb) {
  pl::ScratchFolder scratch("image-png24");
  CImage image;
  // Colour type -1 becomes colour at 24 bits. With no palette, SetPixelRGB stores the bytes
  // directly.
  ASSERT_EQ(image.Create(2, 2, 24, 1, -1), 1);
  image.SetPixelRGB(0, 0, 200, 100, 50);
  image.SetPixelRGB(1, 1, 1, 2, 3);
  const std::string file = scratch / "deep.png";
  ASSERT_TRUE(image.SaveAs(WinPath(file), kImageKindPng));
  png_image decoded{};
  decoded.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&decoded, file.c_str()));
  decoded.format = PNG_FORMAT_RGB;
  std::vector<png_byte> pixels(PNG_IMAGE_SIZE(decoded));
  ASSERT_TRUE(png_image_finish_read(&decoded, nullptr, pixels.data(), 0, nullptr));
  EXPECT_EQ(std::vector<int>({pixels[0], pixels[1], pixels[2]}), std::vector<int>({200, 100, 50}));
  // Pixel (1, 1) is the fourth of the 2 x 2 picture, so its bytes start at 3 x 3 = 9.
  EXPECT_EQ(std::vector<int>({pixels[9], pixels[10], pixels[11]}), std::vector<int>({1, 2, 3}));
}

// A 2 x 8, 1-bit DIB: a core header with RGB triples, or a 40-byte header
// with RGBQUADs; with or without the BM file header.
std::string SmallDib(bool core, bool fileHeader, DWORD claimedColours = 0) {
  std::string dib;
  const auto put = [&dib](const auto& value) { dib.append(reinterpret_cast<const char*>(&value), sizeof(value)); };
  if (core) {
    // The core header is 12 bytes: its size, then width, height, planes and bits as WORDs. It has
    // no colour count, so claimedColours has no effect here.
    put(DWORD{12});
    put(WORD{2});
    put(WORD{8});
    put(WORD{1});
    put(WORD{1});
    // The explicit length keeps the zero bytes, at which a plain literal would end.
    dib += std::string("\x00\x00\x00\xFF\x80\x40", 6);
  } else {
    BITMAPINFOHEADER h{};
    h.biSize = 40;
    h.biWidth = 2;
    h.biHeight = 8;
    h.biPlanes = 1;
    h.biBitCount = 1;
    h.biClrUsed = claimedColours;
    put(h);
    dib += std::string("\x00\x00\x00\x00\xFF\x80\x40\x00", 8);
  }
  // Eight rows of 4 bytes, 32 in all, alternating 0x40 and 0x80 so that neighbouring rows differ.
  for (int pair = 0; pair < 4; ++pair) dib += std::string("\x40\x00\x00\x00\x80\x00\x00\x00", 8);
  if (!fileHeader) return dib;
  std::string file = "BM";
  const DWORD size = static_cast<DWORD>(dib.size() + 14);
  // The pixels are the last 32 bytes: offset 14 + 12 + 6 = 32 for the core form, 14 + 40 + 8 = 62
  // for the other.
  const DWORD offset = static_cast<DWORD>(14 + dib.size() - 32);
  file.append(reinterpret_cast<const char*>(&size), 4);
  file.append(4, '\0');
  file.append(reinterpret_cast<const char*>(&offset), 4);
  return file + dib;
}

// All readable forms must come back in one shape: a 40-byte header, two RGBQUADs, then the pixels.
// The last case claims 200 colours, an 800-byte table in a file of 94 bytes, and is refused.
TEST(DibFilesTest, CoreHeadersAndBareDibsReadAndSizesPastTheEndAreRefused) {
  struct Case {
    const char* name;
    bool core, fileHeader;
    DWORD claimedColours;
    bool reads;
  };
  const Case cases[] = {{"core.bmp", true, true, 0, true},
                        {"bare.dib", false, false, 0, true},
                        {"info.bmp", false, true, 0, true},
                        {"long-table.bmp", false, true, 200, false}};
  pl::ScratchFolder scratch("dib-files");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = scratch.Write(c.name, SmallDib(c.core, c.fileHeader, c.claimedColours));
    HGLOBAL dib = LoadDIBFile(WinPath(file));
    ASSERT_EQ(dib != nullptr, c.reads);
    if (!dib) continue;
    const auto* bytes = static_cast<const BYTE*>(::GlobalLock(dib));
    const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(bytes);
    EXPECT_EQ(header->biSize, 40u);
    EXPECT_EQ(header->biWidth, 2);
    // The files leave the count at 0 or have no such field; the loaded header carries the real 2.
    EXPECT_EQ(header->biClrUsed, 2u);
    // A 2-pixel, 1-bit row pads to 4 bytes, times 8 rows.
    EXPECT_EQ(header->biSizeImage, 32u);
    const RGBQUAD* table = reinterpret_cast<const RGBQUAD*>(bytes + 40);
    // A core file's three-byte entries are widened to four, with the reserved byte 0.
    EXPECT_EQ(std::vector<int>({table[1].rgbBlue, table[1].rgbGreen, table[1].rgbRed, table[1].rgbReserved}),
              std::vector<int>({0xFF, 0x80, 0x40, 0}));
    EXPECT_EQ(bytes[40 + 8], 0x40) << "the pixels follow the table";
    ::GlobalUnlock(dib);
    ::GlobalFree(dib);
  }
  std::string truncated = SmallDib(false, true);
  // Removes 6 of the 32 pixel bytes while the headers still describe all of them.
  truncated.resize(truncated.size() - 6);
  EXPECT_EQ(LoadDIBFile(WinPath(scratch.Write("short.bmp", truncated))), nullptr) << "pixels past the end";
  EXPECT_EQ(LoadDIBFile(WinPath(scratch / "missing.bmp")), nullptr);
  EXPECT_EQ(WriteDIBFile(WinPath(scratch / "none.bmp"), nullptr), 0);
}

}  // namespace
