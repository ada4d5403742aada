/*
 * Exercises the picture loaders from end to end on small files written during each test, with
 * libpng, libjpeg and giflib as encoders or with literal bytes. The fixture supplies a temporary
 * directory and the conversion between native and program paths, and Owned frees what the loaders
 * return. Expected pixels are checked in memory order, blue first, and rows are usually addressed
 * from the top, though storage starts at the bottom. The later tests cover resources that share a
 * file, and damaged input.
 */
#include "platform/image/image_files.h"

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>
// jpeglib.h after stdio.
#include <jpeglib.h>

#include "platform/base/system/last_error.h"
#include "platform/base/system/winerror.h"
#include "platform/image/resource_bitmaps.h"
#include "platform/res/file_resource.h"
#include "platform/res/resource_library.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a directory that SetUp creates and TearDown removes with its contents, so file
// names can repeat between tests.
class ImageFiles : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's files.
    dir_ = fs::path(testing::TempDir()) / ("images-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Native(const std::string& name) const { return (dir_ / name).string(); }
  std::u16string Path(const std::string& name) const {
    std::string n = Native(name);
    // Widens byte by byte, which is right for ASCII paths only; a multi-byte UTF-8 character would
    // become several wrong units.
    return std::u16string(n.begin(), n.end());
  }
  void WriteBytes(const std::string& name, const std::vector<BYTE>& bytes) const {
    std::ofstream(Native(name), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  std::vector<BYTE> ReadBytes(const std::string& name) const {
    std::ifstream in(Native(name), std::ios::binary);
    // The empty braces make the end-of-stream iterator, so the whole file is read.
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
  }

  // A 2x1 PNG; palette pictures get a transparency chunk.
  void WritePng(const std::string& name, int colourType, const std::vector<BYTE>& row, int depth = 8,
                bool palette = false) const {
    // The row must already be packed for the colour type: two index bytes for a palette picture,
    // six bytes for RGB, eight for RGBA.
    std::FILE* f = std::fopen(Native(name).c_str(), "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, f);
    png_set_IHDR(png, info, 2, 1, depth, colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (palette) {
      png_color colours[2] = {{200, 100, 50}, {10, 20, 30}};
      png_set_PLTE(png, info, colours, 2);
      png_byte alpha[1] = {0};  // entry 0 fully transparent
      // One alpha value covers entry 0; PNG treats palette entries beyond the chunk as opaque, so
      // entry 1 keeps alpha 255.
      png_set_tRNS(png, info, alpha, 1, nullptr);
    }
    png_write_info(png, info);
    png_write_row(png, row.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
  }

  fs::path dir_;
};

// Owns a loaded picture and its descriptor. FreeImage has to run before delete because the pixel
// block is reached through the descriptor. Pass it by reference or return it as a temporary: a
// copy would free the same picture twice.
struct Owned {
  ImageDescriptor* image;
  explicit Owned(ImageDescriptor* i) : image(i) {}
  ~Owned() {
    if (image) FreeImage(image);
    delete image;
  }
  // Bytes of pixel x of the top row.
  const BYTE* Top(int x) const { return ImageRowFromTop(*image, 0) + x * ImageBitsPerPixel(*image) / 8; }
};

TEST_F(ImageFiles, PaletteWithTransparencyLoadsAsPremultipliedBgra) {
  // The two row bytes are palette indices, so the left pixel is the transparent entry and the
  // right one the opaque (10, 20, 30).
  WritePng("palette.png", PNG_COLOR_TYPE_PALETTE, {0x00, 0x01}, 8, true);
  EXPECT_EQ(DetectImageFileKind(Path("palette.png").c_str()), kPngImage);
  // Starts at a value that is neither -1 nor a likely index, so the check below proves that the
  // loader wrote it.
  int transparent = 7;
  Owned o(LoadImageFile(Path("palette.png").c_str(), &transparent, 0));
  ASSERT_TRUE(o.image);
  EXPECT_EQ(transparent, -1);
  ASSERT_EQ(ImageBitsPerPixel(*o.image), 32);
  const BYTE* clear = o.Top(0);
  const BYTE* solid = o.Top(1);
  // With alpha 0 the colour (200, 100, 50) multiplies down to zero in every channel.
  EXPECT_EQ((std::vector<int>{clear[0], clear[1], clear[2], clear[3]}), (std::vector<int>{0, 0, 0, 0}));
  EXPECT_EQ((std::vector<int>{solid[0], solid[1], solid[2], solid[3]}), (std::vector<int>{30, 20, 10, 255}));
}

TEST_F(ImageFiles, AlphaPixelsArePremultiplied) {
  WritePng("alpha.png", PNG_COLOR_TYPE_RGB_ALPHA, {200, 100, 50, 128, 1, 2, 3, 255});
  Owned o(LoadImageFile(Path("alpha.png").c_str(), nullptr, 0));
  ASSERT_TRUE(o.image);
  const BYTE* p = o.Top(0);
  // Alpha 128 scales the channels by 128/255: blue 50 becomes 25, green 100 becomes 50 and red 200
  // becomes 100. The opaque pixel after it is merely reordered from 1, 2, 3 to 3, 2, 1.
  EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}), (std::vector<int>{25, 50, 100, 128}));
  p = o.Top(1);
  EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}), (std::vector<int>{3, 2, 1, 255}));
}

TEST_F(ImageFiles, ProgressiveJpegDecodesTopRowLast) {
  std::FILE* f = std::fopen(Native("prog.jpg").c_str(), "wb");
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  jpeg_stdio_dest(&c, f);
  c.image_width = 16;
  c.image_height = 16;
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  // Needs in_color_space to be set already, and resets the other parameters, so quality and
  // progression have to follow it.
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 100, TRUE);
  jpeg_simple_progression(&c);
  jpeg_start_compress(&c, TRUE);
  std::vector<BYTE> row(16 * 3);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      // The upper half is red and the lower half blue, so a picture stored upside down would fail
      // the checks at both ends.
      bool red = y < 8;
      row[static_cast<size_t>(3 * x)] = red ? 255 : 0;
      row[static_cast<size_t>(3 * x + 1)] = 0;
      row[static_cast<size_t>(3 * x + 2)] = red ? 0 : 255;
    }
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  std::fclose(f);
  JpegHeaderInfo info{};
  EXPECT_EQ(ReadImageFileHeader(Path("prog.jpg").c_str(), nullptr, &info), kJpegImage);
  EXPECT_EQ(info.bitsPerPixel, 24);
  // libjpeg compresses RGB input as YCbCr by default; 2 is the space the decoder will deliver, not
  // the one stored.
  EXPECT_EQ(info.colorSpace, 2);
  Owned o(LoadImageFile(Path("prog.jpg").c_str(), nullptr, 0));
  ASSERT_TRUE(o.image);
  const BYTE* top = o.Top(0);  // red: B, G, R
  // Limits instead of exact values, because JPEG is lossy even at quality 100.
  EXPECT_LT(top[0], 10);
  EXPECT_GT(top[2], 245);
  const BYTE* bottom = o.image->buffer;  // first row in memory is the bottom: blue
  EXPECT_GT(bottom[0], 245);
  EXPECT_LT(bottom[2], 10);
}

TEST_F(ImageFiles, AnimatedGifGivesItsFirstFrameAndTransparentIndex) {
  int error = 0;
  GifFileType* gif = EGifOpenFileName(Native("anim.png").c_str(), false, &error);  // a GIF named .png
  ASSERT_TRUE(gif);
  GifColorType colours[8] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255},
                             {9, 9, 9}, {1, 2, 3},   {7, 7, 7},   {8, 8, 8}};
  // giflib accepts a colour count that is a power of two, hence the filler entries up to 8.
  ColorMapObject* map = GifMakeMapObject(8, colours);
  EGifPutScreenDesc(gif, 4, 2, 3, 0, map);
  EGifSetGifVersion(gif, true);
  for (int frame = 0; frame < 2; ++frame) {
    // The last field is the transparent index, 5, which the loader must report.
    GraphicsControlBlock gcb{0, false, 10, 5};
    GifByteType ext[4];
    size_t n = EGifGCBToExtension(&gcb, ext);
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(n), ext);
    EGifPutImageDesc(gif, 0, 0, 4, 2, false, nullptr);
    GifPixelType rows[2][4] = {{1, 2, 3, 5}, {5, 5, 1, 1}};
    // The second frame is filled with index 4, which the first does not use, so a pixel from the
    // wrong frame would be noticed.
    if (frame == 1) std::memset(rows, 4, sizeof rows);
    for (auto& r : rows) EGifPutLine(gif, r, 4);
  }
  EGifCloseFile(gif, &error);
  GifFreeMapObject(map);
  EXPECT_EQ(DetectImageFileKind(Path("anim.png").c_str()), kGifImage);
  int transparent = -1;
  Owned o(LoadImageFile(Path("anim.png").c_str(), &transparent, 0));
  ASSERT_TRUE(o.image);
  EXPECT_EQ(transparent, 5);
  ASSERT_EQ(ImageBitsPerPixel(*o.image), 8);
  // The transparent pixel keeps its index 5: transparency is reported beside the picture, not
  // applied to it.
  EXPECT_EQ((std::vector<int>{o.Top(0)[0], o.Top(1)[0], o.Top(2)[0], o.Top(3)[0]}), (std::vector<int>{1, 2, 3, 5}));
  EXPECT_EQ(o.image->palette[1].rgbRed, 255);
  EXPECT_EQ(o.image->palette[3].rgbBlue, 255);
}

// 35 bytes claiming a 24832 x 2049 screen around a one-pixel image: the
// picture is what the image reaches, not 50 MB of background.
TEST_F(ImageFiles, AHugeGifScreenAroundASmallImageCostsOnlyTheImage) {
  // The screen's 50,880,768 pixels exceed the reader's limit of 16,777,216, so the size comes from
  // the image. It is 1 x 1 at left 2, top 1, which gives 2 + 1 = 3 wide and 1 + 1 = 2 high.
  WriteBytes("screen.gif", {'G',  'I', 'F', '8', '9', 'a', 0x00, 0x61, 0x01, 0x08, 0x80, 0, 0, 0,    0, 0, 0xFF, 0xFF,
                            0xFF, ',', 2,   0,   1,   0,   1,    0,    1,    0,    0,    2, 2, 0x44, 1, 0, ';'});
  GifHeaderInfo info{};
  ASSERT_EQ(ReadImageFileHeader(Path("screen.gif").c_str(), &info, nullptr), kGifImage);
  EXPECT_EQ(info.width, 3);
  EXPECT_EQ(info.height, 2);
  Owned o(LoadImageFile(Path("screen.gif").c_str(), nullptr, 0));
  ASSERT_TRUE(o.image);
  EXPECT_EQ(ImageWidth(*o.image), 3);
  EXPECT_EQ(ImageHeight(*o.image), 2);
}

TEST_F(ImageFiles, OneBitBmpKeepsItsColourTable) {
  // 3x2, bottom-up: bottom row 101, top row 010; colours blue (0) and yellow (1).
  std::vector<BYTE> bmp = {'B', 'M', 70, 0, 0, 0, 0,   0, 0, 0, 62, 0,   0,   0, 40,   0, 0, 0, 3,    0, 0, 0, 2, 0,
                           0,   0,   1,  0, 1, 0, 0,   0, 0, 0, 8,  0,   0,   0, 0,    0, 0, 0, 0,    0, 0, 0, 2, 0,
                           0,   0,   0,  0, 0, 0, 255, 0, 0, 0, 0,  255, 255, 0, 0xA0, 0, 0, 0, 0x40, 0, 0, 0};
  // The pixels start at byte 62: 14 for the file header, 40 for the info header and 8 for two
  // colours. Each row is padded to 4 bytes, which makes 70 in total.
  WriteBytes("one.bmp", bmp);
  EXPECT_EQ(DetectImageFileKind(Path("one.bmp").c_str()), kBmpImage);
  Owned o(LoadImageFile(Path("one.bmp").c_str(), nullptr, 0));
  ASSERT_TRUE(o.image);
  ASSERT_EQ(ImageBitsPerPixel(*o.image), 1);
  // 0x40 is 010 in its top three bits and 0xA0 is 101, so the file's second stored row must come
  // out on top.
  EXPECT_EQ(ImageRowFromTop(*o.image, 0)[0], 0x40);
  EXPECT_EQ(ImageRowFromTop(*o.image, 1)[0], 0xA0);
  EXPECT_EQ(o.image->palette[0].rgbBlue, 255);
  EXPECT_EQ(o.image->palette[1].rgbRed, 255);
  EXPECT_EQ(o.image->palette[1].rgbGreen, 255);
  // Drawn through StretchDIBits the top-left pixel is blue, the next yellow.
  HDC dc = CreateCompatibleDC(nullptr);
  // Made from the screen's DC because in GDI a new memory DC holds a monochrome bitmap, and one
  // compatible with it could not show the colours.
  HBITMAP bm = CreateCompatibleBitmap(GetScreenDC(), 3, 2);
  HGDIOBJ old = SelectObject(dc, bm);
  StretchDIBits(dc, 0, 0, 3, 2, 0, 0, 3, 2, o.image->buffer, ImageBitmapInfo(*o.image), DIB_RGB_COLORS, SRCCOPY);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(dc, 1, 0), RGB(255, 255, 0));
  // The bottom row starts with a 1 bit, so yellow here shows that the rows were not swapped in
  // drawing.
  EXPECT_EQ(GetPixel(dc, 0, 1), RGB(255, 255, 0));
  // GDI does not delete a bitmap while it is selected into a DC, so the old one goes back first.
  SelectObject(dc, old);
  DeleteObject(bm);
  DeleteDC(dc);
}

// Bitmap resources are read from the files the library's scripts name.
TEST_F(ImageFiles, BitmapResourcesSharingAFileGiveItsPictureAsTheFileStoodWhenFirstRead) {
  const std::vector<BYTE> blueYellow = {'B', 'M', 70, 0, 0, 0,   0,   0, 0,    0, 62, 0, 0,    0, 40, 0, 0, 0,
                                        3,   0,   0,  0, 2, 0,   0,   0, 1,    0, 1,  0, 0,    0, 0,  0, 8, 0,
                                        0,   0,   0,  0, 0, 0,   0,   0, 0,    0, 2,  0, 0,    0, 0,  0, 0, 0,
                                        255, 0,   0,  0, 0, 255, 255, 0, 0xA0, 0, 0,  0, 0x40, 0, 0,  0};
  WriteBytes("shared.bmp", blueYellow);
  WritePng("alpha.png", PNG_COLOR_TYPE_RGB_ALPHA, {200, 100, 50, 128, 1, 2, 3, 255});
  // Fifteen bytes, one more than a BMP file header, so this is refused for its letters and not for
  // its length.
  WriteBytes("words.bmp", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e', '!', '!'});
  // 101 and 102 name the same file, 104 names a file of neither kind and 105 one that does not
  // exist.
  std::ofstream(Native("pictures.rc")) << "101 BITMAP \"shared.bmp\"\n102 BITMAP \"shared.bmp\"\n"
                                          "103 BITMAP \"alpha.png\"\n104 BITMAP \"words.bmp\"\n"
                                          "105 BITMAP \"missing.bmp\"\n";
  HINSTANCE library = pl::LoadResourceLibrary(Path("pictures.rc").c_str());
  ASSERT_NE(library, nullptr);
  // Value-initialised descriptors stay zero when the resource is not found, so Owned can release
  // them like any other and the caller can test the header.
  const auto load = [library](UINT id) {
    auto image = std::make_unique<ImageDescriptor>();
    const pl::FileResource* resource = pl::FindFileResource(library, u"BITMAP", pl::ResourceId::Number(id));
    if (resource) LoadResourcePicture(*resource, image.get());
    return Owned(image.release());
  };
  // A failed ASSERT leaves just this lambda, not the test around it, so later checks still run.
  const auto expectBlueYellow = [](const Owned& o) {
    ASSERT_TRUE(o.image->header);
    ASSERT_EQ(ImageBitsPerPixel(*o.image), 1);
    EXPECT_EQ(ImageRowFromTop(*o.image, 0)[0], 0x40);
    EXPECT_EQ(o.image->palette[0].rgbBlue, 255);
    EXPECT_EQ(o.image->palette[1].rgbRed, 255);
  };
  // This first read has to come before the file is overwritten, since it fixes the content that
  // the later loads expect.
  expectBlueYellow(load(101));
  // The library's files are read once: a change on disk afterwards reaches
  // neither the resource read nor another naming the same file.
  WriteBytes("shared.bmp", {'B', 'M', 0, 0});
  expectBlueYellow(load(101));
  // 102 has not been loaded until now, yet it must give the old picture: the four bytes now on
  // disk are too short to count as a BMP.
  expectBlueYellow(load(102));
  const Owned png = load(103);
  ASSERT_TRUE(png.image->header);
  ASSERT_EQ(ImageBitsPerPixel(*png.image), 32);
  EXPECT_EQ((std::vector<int>{png.Top(1)[0], png.Top(1)[1], png.Top(1)[2], png.Top(1)[3]}),
            (std::vector<int>{3, 2, 1, 255}));
  for (UINT neither : {104u, 105u}) {
    EXPECT_FALSE(load(neither).image->header) << neither;
    // Cleared on each round so that the error checked below comes from this LoadBitmapW call and
    // not from the previous one.
    SetLastError(0);
    EXPECT_EQ(LoadBitmapW(library, MAKEINTRESOURCE(neither)), nullptr) << neither;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
  }
  HBITMAP bitmap = LoadBitmapW(library, MAKEINTRESOURCE(102));
  ASSERT_NE(bitmap, nullptr);
  BITMAP info{};
  ASSERT_NE(GetObject(bitmap, sizeof info, &info), 0);
  // The GDI route must see the first content too; the size 3 x 2 cannot come from the overwritten
  // file.
  EXPECT_EQ(info.bmWidth, 3);
  EXPECT_EQ(info.bmHeight, 2);
  DeleteObject(bitmap);
}

TEST_F(ImageFiles, TruncatedAndHostileFilesAreRefusedCleanly) {
  WritePng("whole.png", PNG_COLOR_TYPE_RGB, {1, 2, 3, 4, 5, 6});
  std::vector<BYTE> png = ReadBytes("whole.png");
  // Forty bytes keep the 8-byte signature and the 25-byte IHDR chunk but end inside the next
  // chunk's header. The size is therefore readable while the pixels are missing.
  WriteBytes("cut.png", std::vector<BYTE>(png.begin(), png.begin() + 40));
  ImageDescriptor cut{};
  EXPECT_EQ(LoadPNGFile(Path("cut.png").c_str(), &cut), kImagePngFailed);
  // Called after a failure too, because a loader may leave the picture allocated; on an empty
  // descriptor it does nothing harmful.
  FreeImage(&cut);
  // A BMP whose header claims a picture far larger than its bytes.
  std::vector<BYTE> huge = {'B',  'M', 70, 0,    0,    0, 0, 0, 0, 0,  54, 0, 0, 0, 40, 0, 0, 0, 0xFF,
                            0x7F, 0,   0,  0xFF, 0x7F, 0, 0, 1, 0, 24, 0,  0, 0, 0, 0,  0, 0, 0, 0,
                            0,    0,   0,  0,    0,    0, 0, 0, 0, 0,  0,  0, 0, 0, 0,  0, 1, 2, 3};
  // Both sides are 0x7FFF, or 32767, at 24 bits, with three bytes of pixels behind the headers.
  // Each side is within kImageMaxSide, but their product is far above kImageMaxPixels.
  WriteBytes("huge.bmp", huge);
  ImageDescriptor big{};
  // Any error number will do here; the test does not fix which check refuses the file.
  EXPECT_NE(LoadBMPFile(Path("huge.bmp").c_str(), &big), 0);
  FreeImage(&big);
  WriteBytes("short.bmp", {'B', 'M', 1, 2, 3});
  EXPECT_EQ(DetectImageFileKind(Path("short.bmp").c_str()), kNotAnImage);
  EXPECT_EQ(LoadImageFile(Path("short.bmp").c_str(), nullptr, 0), nullptr);
  // The signature is complete but the screen descriptor stops after one byte, so the kind is
  // rejected by the header parse and not by the leading letters.
  WriteBytes("text.gif", {'G', 'I', 'F', '8', '9', 'a', 0xFF});
  EXPECT_EQ(DetectImageFileKind(Path("text.gif").c_str()), kNotAnImage);
  EXPECT_EQ(DetectImageFileKind(Path("missing.png").c_str()), kNotAnImage);
  EXPECT_EQ(DetectImageFileKind(u""), kNotAnImage);
  JpegHeaderInfo info;
  // A missing file and a damaged one must give different error numbers, though detection answers
  // kNotAnImage for both.
  EXPECT_EQ(ReadJPEGHeader(Path("missing.jpg").c_str(), &info), kImageNoFile);
  // Starts like a JPEG, but its first segment declares a length of 16 and the file ends after two
  // bytes of its content.
  WriteBytes("bad.jpg", {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F'});
  EXPECT_EQ(ReadJPEGHeader(Path("bad.jpg").c_str(), &info), kImageJpegFailed);
  EXPECT_EQ(DetectImageFileKind(Path("bad.jpg").c_str()), kNotAnImage);
}

}  // namespace
