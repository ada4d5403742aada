/*
 * Moves pictures between the holder's pixel rows and PNG files through libpng. Save gathers the
 * holder's state into a PngWriteJob, opens the file and hands both to WritePngRows. Load reads the
 * header first, makes a buffer of the decoded size with Create, and then has libpng decode
 * straight into the holder's rows. libpng reports errors by a long jump, so the three helpers that
 * encode or decode set their own return point and turn the jump into a failure result.
 */
#include "images/dib/image_png.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/fs/native_path.h"

namespace {

std::FILE* OpenPngFile(const CString& path, const char* mode) {
  std::string native;
  const auto lookup = mode[0] == 'w' ? pl::PathLookup::kCreate : pl::PathLookup::kExisting;
  if (pl::ToNative(std::u16string_view(path.GetString()), lookup, native) != 0) return nullptr;
  return std::fopen(native.c_str(), mode);
}

// What the writer needs of the holder, read before the long jump can
// happen: nothing with a destructor lives across it.
struct PngWriteJob {
  int width, height, depth, colourType;
  std::vector<png_color> palette;
  std::vector<png_bytep> rows;  // top row first
  bool bgr;
};

int WritePngRows(std::FILE* file, const PngWriteJob& job) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return 0;
  png_infop info = png_create_info_struct(png);
  // Tested in this order because the error path frees info only when it was made.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return 0;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(job.width), static_cast<png_uint_32>(job.height), job.depth,
               job.colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!job.palette.empty()) png_set_PLTE(png, info, job.palette.data(), static_cast<int>(job.palette.size()));
  png_write_info(png, info);
  // The rows hold blue first; libpng swaps each pixel as it writes, so the file still gets RGB.
  if (job.bgr) png_set_bgr(png);
  for (png_bytep row : job.rows) png_write_row(png, row);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return 1;
}

}  // namespace

int CImagePNG::Save(const CString& filePath) {
  // An empty argument saves to the path already held.
  if (!filePath.IsEmpty()) path = filePath;
  if (!bits || width <= 0 || height <= 0) return 0;
  PngWriteJob job{width, height, 8, PNG_COLOR_TYPE_RGB, {}, {}, false};
  // Rows as the file wants them: deeper pictures become 8-bit RGB.
  std::vector<png_byte> converted;
  if (bitsPerPixel <= 8) {
    // PNG wants bits per sample: 4 bits in 1 plane give depth 4, and a plane count of 0 is taken
    // as 1.
    job.depth = bitsPerPixel / (planes > 0 ? planes : 1);
    const bool paletted = (colourType & 1) && palette && palette->m_hObject;
    job.colourType = paletted ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_GRAY;
    if (paletted) {
      const int entries = std::min(256, 1 << job.depth);
      std::vector<PALETTEENTRY> colours(static_cast<size_t>(entries));
      // The palette may hold fewer colours than the depth allows, so just the entries read are
      // copied.
      const UINT read = palette->GetPaletteEntries(0, static_cast<UINT>(entries), colours.data());
      for (UINT i = 0; i < read; ++i)
        job.palette.push_back(png_color{colours[i].peRed, colours[i].peGreen, colours[i].peBlue});
      // A paletted PNG must have a PLTE, so an empty palette becomes a single black entry.
      if (job.palette.empty()) job.palette.push_back(png_color{0, 0, 0});
    }
    for (int y = 0; y < height; ++y) job.rows.push_back(Row(y));
  } else {
    const int bytes = bitsPerPixel / 8;
    // Sized once for the whole picture: the row pointers taken below would dangle if the vector
    // grew later.
    converted.resize(static_cast<size_t>(width) * 3 * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
      png_bytep target = converted.data() + static_cast<size_t>(y) * width * 3;
      const BYTE* source = Row(y);
      // At 32 bits, pixel 2 is copied from source bytes 8 to 10 to target bytes 6 to 8; the fourth
      // byte is dropped.
      for (int x = 0; x < width; ++x)
        for (int c = 0; c < 3; ++c) target[x * 3 + c] = source[x * bytes + c];
      job.rows.push_back(target);
    }
    job.bgr = true;
  }
  std::FILE* file = OpenPngFile(path, "wb");
  if (!file) return 0;
  int written = WritePngRows(file, job);
  // Buffered data may reach the disk only at the close, so a failed close fails the save.
  if (std::fclose(file) != 0) written = 0;
  return written;
}

namespace {

// Depth and channels describe the rows after the transformations, while colourType stays as the
// file gives it.
struct PngReadResult {
  png_uint_32 width = 0, height = 0;
  int depth = 0, colourType = 0, channels = 0, passes = 1;
  std::vector<png_color> palette;
};

// Reads the header and sets the transformations; false on a libpng error.
bool ReadPngHeader(png_structp png, png_infop info, PngReadResult* out) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_info(png, info);
  int interlace = 0;
  png_get_IHDR(png, info, &out->width, &out->height, &out->depth, &out->colourType, &interlace, nullptr, nullptr);
  png_color_16 background{0, 31, 127, 255, 0};
  // Transparency is blended into this fixed colour and the alpha channel goes, so a 16-bit RGBA
  // file ends as 3 channels of 8 bits.
  png_set_background(png, &background, PNG_BACKGROUND_GAMMA_SCREEN, 0, 1.0);
  png_set_strip_16(png);
  if (out->colourType & PNG_COLOR_MASK_COLOR) png_set_bgr(png);
  out->passes = png_set_interlace_handling(png);
  // Must follow the transformations, or the depth and channels read next would be the file's own.
  png_read_update_info(png, info);
  out->depth = png_get_bit_depth(png, info);
  out->channels = png_get_channels(png, info);
  png_colorp entries = nullptr;
  int count = 0;
  // The entries belong to libpng's info struct, so they are copied to outlive it.
  if (png_get_PLTE(png, info, &entries, &count)) out->palette.assign(entries, entries + count);
  return true;
}

bool ReadPngRows(png_structp png, int passes, const std::vector<png_bytep>& rows) {
  // The return point set in ReadPngHeader ended with that call, so a new one is needed before
  // libpng runs again.
  if (setjmp(png_jmpbuf(png))) return false;
  // An interlaced file takes several passes over the same rows, each adding pixels to what the
  // earlier ones left.
  for (int pass = 0; pass < passes; ++pass)
    for (png_bytep row : rows) png_read_row(png, row, nullptr);
  png_read_end(png, nullptr);
  return true;
}

}  // namespace

int CImagePNG::Load(const CString& filePath) {
  std::FILE* file = OpenPngFile(filePath, "rb");
  if (!file) return 0;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  int loaded = 0;
  PngReadResult header;
  if (info) {
    png_init_io(png, file);
    if (ReadPngHeader(png, info, &header)) {
      const int pixelBits = std::min(24, header.depth * header.channels);
      const int type = header.palette.empty() ? (header.channels >= 3 ? kImageColour : kImageGrey) : kImagePaletted;
      if (Create(static_cast<int>(header.width), static_cast<int>(header.height), pixelBits, 1, type)) {
        if (!header.palette.empty()) {
          std::vector<BYTE> r, g, b;
          for (const png_color& c : header.palette) {
            r.push_back(c.red);
            g.push_back(c.green);
            b.push_back(c.blue);
          }
          palette = std::make_unique<CImagePalette>();
          palette->FillFromRGB(static_cast<int>(r.size()), r.data(), g.data(), b.data());
          FillColourTable();
        }
        std::vector<png_bytep> rows;
        // Taken after Create, since the pointers lead into the buffer it makes.
        for (int y = 0; y < height; ++y) rows.push_back(Row(y));
        // A pixel of more than 24 bits would overrun rows made for the capped size, so the width
        // is tested before any row is read.
        loaded = header.depth * header.channels <= 24 && ReadPngRows(png, header.passes, rows) ? 1 : 0;
      }
    }
  }
  png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
  std::fclose(file);
  // A failed load leaves the held path as it was.
  if (loaded) path = filePath;
  return loaded;
}
