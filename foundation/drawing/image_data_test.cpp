/*
 * Exercises the picture holder with real files that the tests write through giflib, libpng and
 * libjpeg into a temporary directory. Each test loads such a file, then inspects palette, pixels,
 * mask and flags, or draws onto an in-memory canvas and reads the colours back. The small GIFs
 * have hand-chosen indices, so that expected values can be worked out on paper. The last test cuts
 * larger files short to show that recognising a format and decoding it are separate outcomes.
 */
#include "foundation/drawing/image_data.h"

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
// jpeglib.h after stdio.
#include <jpeglib.h>

namespace {

namespace fs = std::filesystem;

class ImageDataTest : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's directory,
    // which TearDown deletes as a whole.
    dir_ = fs::path(testing::TempDir()) / ("image-data-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Native(const std::string& name) const { return (dir_ / name).string(); }
  CString Path(const std::string& name) const {
    std::string n = Native(name);
    // Each byte becomes one UTF-16 unit, which is correct for ASCII paths only.
    return CString(std::u16string(n.begin(), n.end()));
  }
  // A 3x2 GIF whose rows are given top first, with a colour table of four.
  void WriteGif(const std::string& name, std::vector<GifColorType> colours, const std::vector<GifPixelType>& pixels,
                int transparent) {
    int error = 0;
    GifFileType* gif = EGifOpenFileName(Native(name).c_str(), false, &error);
    // GifMakeMapObject returns null unless the number of colours is a power of two, so the colour
    // lists here have four entries.
    ColorMapObject* map = GifMakeMapObject(static_cast<int>(colours.size()), colours.data());
    EGifPutScreenDesc(gif, 3, 2, 2, 0, map);
    EGifSetGifVersion(gif, true);
    // A transparent value of -1 is giflib's marker for no transparent colour, so the extension is
    // then written without a transparent index.
    GraphicsControlBlock gcb{0, false, 0, transparent};
    GifByteType ext[4];
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(EGifGCBToExtension(&gcb, ext)), ext);
    EGifPutImageDesc(gif, 0, 0, 3, 2, false, nullptr);
    // EGifPutLine takes a non-const pointer, so the rows are passed as copies and the caller's
    // pixels stay const.
    std::vector<GifPixelType> row(pixels.begin(), pixels.begin() + 3);
    EGifPutLine(gif, row.data(), 3);
    row.assign(pixels.begin() + 3, pixels.end());
    EGifPutLine(gif, row.data(), 3);
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
  }
  // A 64 x 64 picture of busy colours, so that its compressed data is long.
  static std::vector<BYTE> NoiseRgb() {
    std::vector<BYTE> rgb(64 * 64 * 3);
    unsigned seed = 12345;
    // Takes bits 16 to 23 of a linear congruential generator, whose lowest bits repeat after short
    // periods. The fixed seed gives the same picture on each run.
    for (BYTE& b : rgb) b = static_cast<BYTE>((seed = seed * 1103515245 + 12345) >> 16);
    return rgb;
  }
  void WritePng64(const std::string& name) const {
    std::FILE* f = std::fopen(Native(name).c_str(), "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, f);
    png_set_IHDR(png, info, 64, 64, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<BYTE> rgb = NoiseRgb();
    for (int y = 0; y < 64; ++y) png_write_row(png, rgb.data() + y * 64 * 3);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
  }
  void WriteJpeg64(const std::string& name) const {
    std::FILE* f = std::fopen(Native(name).c_str(), "wb");
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    // The error manager has to be in place before jpeg_create_compress, which already reports its
    // failures through it.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, f);
    info.image_width = 64;
    info.image_height = 64;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults are derived from the input colour space, so that field must be set first.
    jpeg_set_defaults(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<BYTE> rgb = NoiseRgb();
    // jpeg_write_scanlines advances next_scanline itself, and that is what ends this loop.
    while (info.next_scanline < 64) {
      JSAMPROW row = rgb.data() + info.next_scanline * 64 * 3;
      jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(f);
  }
  // Keeps the bytes before `from` and the first half of what follows it.
  void CutHalfAfter(const std::string& name, const std::vector<BYTE>& from) const {
    std::ifstream in(Native(name), std::ios::binary);
    std::vector<BYTE> bytes((std::istreambuf_iterator<char>(in)), {});
    // Closed before the same file is reopened and truncated below.
    in.close();
    auto start = std::search(bytes.begin(), bytes.end(), from.begin(), from.end());
    // A failed ASSERT leaves just this helper: the calling test goes on with an uncut file.
    ASSERT_NE(start, bytes.end());
    // With the marker at offset 100 of an 1100-byte file, 100 + 1000 / 2 = 600 bytes remain. The
    // headers survive, so the kind is still recognised, but the compressed data ends early.
    size_t keep = static_cast<size_t>(start - bytes.begin()) + static_cast<size_t>(bytes.end() - start) / 2;
    std::ofstream(Native(name), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(keep));
  }
  fs::path dir_;
};

// A memory DC with its own bitmap, filled with a background colour so that tests can tell
// untouched pixels from painted ones.
struct Canvas {
  CDC dc;
  HBITMAP bitmap;
  HGDIOBJ old;
  Canvas(int w, int h, COLORREF background) {
    dc.Attach(CreateCompatibleDC(nullptr));
    // Made compatible with the screen and not with the new memory DC, whose initial bitmap is
    // monochrome and would give a monochrome canvas.
    bitmap = CreateCompatibleBitmap(GetScreenDC(), w, h);
    old = ::SelectObject(dc.m_hDC, bitmap);
    dc.FillSolidRect(0, 0, w, h, background);
  }
  ~Canvas() {
    ::SelectObject(dc.m_hDC, old);
    // The original bitmap was selected back first, so the canvas bitmap is free of the DC when it
    // is deleted.
    dc.DeleteDC();
    DeleteObject(bitmap);
  }
};

// The two tables differ only in entry 2, blue here and black in the next one. That decides whether
// MakeTransparent finds a black entry or has to turn the transparent entry into one.
const std::vector<GifColorType> kWithoutBlack = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
const std::vector<GifColorType> kWithBlack = {{255, 0, 0}, {0, 255, 0}, {0, 0, 0}, {255, 255, 255}};

TEST_F(ImageDataTest, TransparentGifGetsAMaskAndBlackenedPixels) {
  WriteGif("key.gif", kWithoutBlack, {1, 0, 1, 0, 0, 3}, 1);
  ImageData data;
  ASSERT_EQ(data.LoadFromFile(Path("key.gif"), 0, nullptr), 0);
  ASSERT_TRUE(data.mask);
  // Two of the six pixels have index 1, so the picture counts as transparent but not as entirely
  // transparent.
  EXPECT_EQ(data.flags, kImageHasTransparency);
  // No black entry: the transparent entry itself becomes black.
  const RGBQUAD& entry = data.image->palette[1];
  EXPECT_EQ(entry.rgbRed + entry.rgbGreen + entry.rgbBlue, 0);
  Canvas c(3, 2, RGB(9, 9, 9));
  RECT all{0, 0, 3, 2};
  ASSERT_TRUE(data.Draw(&c.dc, &all, &all, 1));
  EXPECT_EQ(c.dc.GetPixel(0, 0), RGB(9, 9, 9));    // transparent: background shows
  EXPECT_EQ(c.dc.GetPixel(1, 0), RGB(255, 0, 0));  // opaque
  EXPECT_EQ(c.dc.GetPixel(2, 1), RGB(255, 255, 255));
  // Mode 0 ignores the mask: the blackened pixels show.
  ASSERT_TRUE(data.Draw(&c.dc, &all, &all, 0));
  EXPECT_EQ(c.dc.GetPixel(0, 0), RGB(0, 0, 0));
}

TEST_F(ImageDataTest, BlackEntryElsewhereIsReusedAndEverythingTransparentIsFlagged) {
  WriteGif("black.gif", kWithBlack, {1, 0, 1, 0, 0, 3}, 1);
  ImageData data;
  ASSERT_EQ(data.LoadFromFile(Path("black.gif"), 0, nullptr), 0);
  EXPECT_EQ(data.image->palette[1].rgbGreen, 255);   // palette unchanged
  EXPECT_EQ(ImageRowFromTop(*data.image, 0)[0], 2);  // re-indexed to the black entry
  // The same holder is loaded again, which also shows that flags and mask of the previous picture
  // do not carry over. Here the mask covers 6 pixels of 3 x 2, which sets the second flag.
  WriteGif("all.gif", kWithBlack, {3, 3, 3, 3, 3, 3}, 3);
  ASSERT_EQ(data.LoadFromFile(Path("all.gif"), 0, nullptr), 0);
  EXPECT_EQ(data.flags, kImageHasTransparency | kImageAllTransparent);
  WriteGif("none.gif", kWithBlack, {0, 1, 0, 1, 0, 1}, -1);
  ASSERT_EQ(data.LoadFromFile(Path("none.gif"), 0, nullptr), 0);
  EXPECT_EQ(data.mask, nullptr);
  // Loading from a file expresses transparency through the mask and leaves the key index alone.
  EXPECT_EQ(data.transparentIndex, -1);
}

TEST_F(ImageDataTest, KeyColourOnlyChangesTheColourShown) {
  WriteGif("plain.gif", kWithoutBlack, {0, 1, 2, 0, 1, 2}, -1);
  ImageData data;
  ASSERT_EQ(data.LoadFromFile(Path("plain.gif"), 0, nullptr), 0);
  data.transparentIndex = 1;  // as a resource loaded with a key colour
  data.SetTransparentColor(RGB(7, 8, 9));
  EXPECT_EQ(data.mask, nullptr);
  EXPECT_EQ(data.flags & kImageHasTransparency, kImageHasTransparency);
  Canvas c(3, 2, RGB(255, 255, 255));
  RECT all{0, 0, 3, 2};
  // The top row has indices 0, 1, 2, so the pixel at x = 1 is the key and shows the replacement
  // colour. There is no mask, so Draw goes through DrawKeyed.
  data.Draw(&c.dc, &all, &all, 1);
  EXPECT_EQ(c.dc.GetPixel(1, 0), RGB(7, 8, 9));
  EXPECT_EQ(data.image->palette[1].rgbGreen, 255);  // put back after drawing
  // Without a key index, a colour of the palette builds a mask.
  ImageData other;
  other.LoadFromFile(Path("plain.gif"), 0, nullptr);
  // Blue is entry 2 of the table, so this ends in MakeTransparent(2) and a real mask.
  other.SetTransparentColor(RGB(0, 0, 255));
  EXPECT_TRUE(other.mask);
  EXPECT_EQ(other.transparentColor, RGB(0, 0, 255));
}

TEST_F(ImageDataTest, TilingCopiesPictureAndMask) {
  WriteGif("tile.gif", kWithoutBlack, {1, 0, 2, 0, 3, 0}, 1);
  ImageData data;
  ASSERT_EQ(data.LoadFromFile(Path("tile.gif"), 0, nullptr), 0);
  std::vector<BYTE> before(ImageRowFromTop(*data.image, 0), ImageRowFromTop(*data.image, 0) + 3);
  // Even a 1 x 1 tiling goes through allocation and copying, so this checks that a plain copy
  // keeps the pixels.
  ASSERT_TRUE(data.Tile(1, 1));
  EXPECT_EQ(std::vector<BYTE>(ImageRowFromTop(*data.image, 0), ImageRowFromTop(*data.image, 0) + 3), before);
  ASSERT_TRUE(data.Tile(2, 3));
  SIZE size;
  data.GetSize(&size);
  EXPECT_EQ(size.cx, 6);
  EXPECT_EQ(size.cy, 6);
  EXPECT_EQ(ImageWidth(*data.mask), 6);
  // With 3 x 2 tiles, row 4 and column 3 is the top left pixel of the tile at column 1, row 2, so
  // it equals the pixel at the origin.
  EXPECT_EQ(ImageRowFromTop(*data.image, 4)[3], ImageRowFromTop(*data.image, 0)[0]);
  // Row 5 is 2 * 2 + 1, the second row of the third tile row. One mask byte holds all six pixels
  // of the row.
  EXPECT_EQ(ImageRowFromTop(*data.mask, 5)[0], ImageRowFromTop(*data.mask, 1)[0]);
  EXPECT_FALSE(data.Tile(0, 1));
}

TEST_F(ImageDataTest, AlphaPictureBlendsWithoutADibSection) {
  std::FILE* f = std::fopen(Native("alpha.png").c_str(), "wb");
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, f);
  png_set_IHDR(png, info, 2, 1, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // Red at about half alpha, then fully opaque blue.
  BYTE row[8] = {255, 0, 0, 128, 0, 0, 255, 255};
  png_write_row(png, row);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
  ImageData data;
  ASSERT_EQ(data.LoadFromFile(Path("alpha.png"), 0, nullptr), 0);
  EXPECT_EQ(data.GetBitsPerPixel(), 32);
  // Without a section, DrawAlpha has to build a temporary one from the buffer.
  EXPECT_EQ(data.image->dibSection, nullptr);
  Canvas c(2, 1, RGB(255, 255, 255));
  RECT all{0, 0, 2, 1};
  // Mode 0 still blends, because Draw looks at the 32-bit depth before it looks at the mode.
  ASSERT_TRUE(data.Draw(&c.dc, &all, &all, 0));
  // Red is stored as 255 * 128 >> 8 = 127, and the white background contributes about 127 more to
  // each channel. Red thus ends near 254 and green near 127, hence the tolerances.
  COLORREF half = c.dc.GetPixel(0, 0);
  EXPECT_NEAR(GetRValue(half), 255, 1);  // premultiplied with >> 8
  EXPECT_NEAR(GetGValue(half), 127, 2);
  EXPECT_EQ(c.dc.GetPixel(1, 0), RGB(0, 0, 255));
}

TEST_F(ImageDataTest, PaletteMappingAndFailures) {
  WriteGif("map.gif", kWithoutBlack, {0, 1, 2, 3, 0, 1}, -1);
  ImageData data;
  ASSERT_EQ(data.LoadFromFile(Path("map.gif"), 0, nullptr), 0);
  EXPECT_EQ(data.MapToPalette(nullptr), 4);
  struct {
    LOGPALETTE head;
    PALETTEENTRY more[1];
  } two{{0x300, 2, {{250, 10, 10, 0}}}, {{0, 0, 200, 0}}};
  CPalette palette;
  palette.CreatePalette(&two.head);
  EXPECT_EQ(data.MapToPalette(&palette), 0);
  EXPECT_EQ(ImageRowFromTop(*data.image, 0)[0], 0);  // red to the reddish entry
  // Blue is 3025 away from (0,0,200) and 122625 from (250,10,10), in squared distance.
  EXPECT_EQ(ImageRowFromTop(*data.image, 0)[2], 1);  // blue to the blue entry
  EXPECT_EQ(data.image->palette[1].rgbBlue, 200);
  std::FILE* f = std::fopen(Native("text.png").c_str(), "wb");
  std::fputs("not a picture", f);
  std::fclose(f);
  // The holder still has the mapped GIF at this point, so the checks below also show that a failed
  // load empties it.
  EXPECT_EQ(data.LoadFromFile(Path("text.png"), 0, nullptr), 2);
  EXPECT_FALSE(data.IsValid());
  EXPECT_EQ(data.GetBitsPerPixel(), 0);
  EXPECT_EQ(GetImageFileKind(Path("map.gif"), FALSE), 1);
  EXPECT_FALSE(IsLoadableImageFile(Path("text.png"), FALSE));
}

// A file whose kind is recognised but whose data breaks off is refused, so
// that its owner shows the broken picture; the whole file still loads.
TEST_F(ImageDataTest, FilesWhoseDataBreaksOffAreNotLoaded) {
  WritePng64("whole.png");
  WriteJpeg64("whole.jpg");
  WritePng64("cut.png");
  WriteJpeg64("cut.jpg");
  // IDAT is the type name of the PNG chunk that carries the compressed pixels, so the cut falls
  // after the header chunk.
  CutHalfAfter("cut.png", {'I', 'D', 'A', 'T'});
  CutHalfAfter("cut.jpg", {0xFF, 0xDA});  // start of scan
  struct Case {
    const char* name;
    int kind;
    int answer;
  } cases[] = {{"whole.png", 4, 0}, {"whole.jpg", 2, 0}, {"cut.png", 4, 2}, {"cut.jpg", 2, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new holder for each case, so an invalid result cannot be mistaken for a leftover of the
    // case before.
    ImageData data;
    EXPECT_EQ(GetImageFileKind(Path(c.name), FALSE), c.kind);
    EXPECT_EQ(data.LoadFromFile(Path(c.name), 0, nullptr), c.answer);
    EXPECT_EQ(data.IsValid(), c.answer == 0);
    SIZE size;
    data.GetSize(&size);
    EXPECT_EQ(size.cx, c.answer == 0 ? 64 : 0);
  }
}

}  // namespace
