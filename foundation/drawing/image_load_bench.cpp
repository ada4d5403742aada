// Picture files through the picture holder against the decoding libraries
// alone: a 512 x 512 PNG and JPEG of busy colours, read whole each time.
#include <benchmark/benchmark.h>
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>
// jpeglib.h after stdio.
#include <jpeglib.h>

#include "foundation/drawing/image_data.h"

namespace {

constexpr int kSide = 512;

// Each byte is the pixel's column plus noise from the top four bits of a generator, so the ramp
// repeats while neighbours differ. The cast keeps the low eight bits: column 300 with noise 5
// gives 305, stored as 49. The fixed seed makes the picture the same in every run, and the three
// channels of a pixel share the column but draw their own noise.
std::vector<png_byte> BusyRgb() {
  std::vector<png_byte> rgb(static_cast<size_t>(kSide) * kSide * 3);
  unsigned seed = 99;
  for (size_t i = 0; i < rgb.size(); ++i)
    rgb[i] = static_cast<png_byte>(((i / 3) % kSide) + ((seed = seed * 1103515245 + 12345) >> 28));
  return rgb;
}

// Owns the directory and both pictures in it. The paths are built from dir, so dir has to stay
// declared first; the process id keeps two runs at once out of each other's files.
struct Files {
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("image-load-bench-" + std::to_string(::getpid()));
  std::string png = (dir / "busy.png").string();
  std::string jpeg = (dir / "busy.jpg").string();

  Files() {
    std::filesystem::create_directories(dir);
    const std::vector<png_byte> rgb = BusyRgb();
    std::FILE* f = std::fopen(png.c_str(), "wb");
    png_structp write = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(write);
    png_init_io(write, f);
    png_set_IHDR(write, info, kSide, kSide, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(write, info);
    // A row is 512 * 3 = 1536 bytes with no padding, so row 2 starts at byte 3072.
    for (int y = 0; y < kSide; ++y) png_write_row(write, rgb.data() + static_cast<size_t>(y) * kSide * 3);
    png_write_end(write, info);
    png_destroy_write_struct(&write, &info);
    std::fclose(f);

    f = std::fopen(jpeg.c_str(), "wb");
    jpeg_compress_struct c;
    jpeg_error_mgr errors;
    // The error manager has to be in place before the create call, which reports its own failures
    // through it.
    c.err = jpeg_std_error(&errors);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, f);
    c.image_width = kSide;
    c.image_height = kSide;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    // The defaults are derived from in_color_space, so it is set first.
    jpeg_set_defaults(&c);
    jpeg_start_compress(&c, TRUE);
    // The library advances next_scanline by the rows it took; the loop keeps no counter of its
    // own.
    while (c.next_scanline < kSide) {
      JSAMPROW row = const_cast<png_byte*>(rgb.data()) + static_cast<size_t>(c.next_scanline) * kSide * 3;
      jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::fclose(f);
  }
  ~Files() { std::filesystem::remove_all(dir); }
};

// The pictures are written on the first call and removed when the static is destroyed at exit.
const Files& TheFiles() {
  static const Files files;
  return files;
}

// Widens byte by byte, one UTF-16 unit for each, which holds for ASCII paths.
CString Wide(const std::string& s) { return CString(std::u16string(s.begin(), s.end())); }

void BM_PngThroughHolder(benchmark::State& state) {
  const CString path = Wide(TheFiles().png);
  for (auto _ : state) {
    // A new holder for each pass, so its construction and destruction count in the time.
    ImageData data;
    benchmark::DoNotOptimize(data.LoadFromFile(path, 0, nullptr));
  }
}

void BM_PngLibraryAlone(benchmark::State& state) {
  std::vector<png_byte> pixels(static_cast<size_t>(kSide) * kSide * 3);
  std::vector<png_bytep> rows(kSide);
  // The pixel buffer and row pointers are made once outside the loop, so their allocation is not
  // measured.
  for (int y = 0; y < kSide; ++y) rows[static_cast<size_t>(y)] = pixels.data() + static_cast<size_t>(y) * kSide * 3;
  for (auto _ : state) {
    std::FILE* f = std::fopen(TheFiles().png.c_str(), "rb");
    png_structp read = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(read);
    png_init_io(read, f);
    png_read_info(read, info);
    // Asks for blue first. Transformations must be set before png_read_update_info, which brings
    // info in line with them.
    png_set_bgr(read);
    png_read_update_info(read, info);
    png_read_image(read, rows.data());
    png_read_end(read, nullptr);
    png_destroy_read_struct(&read, &info, nullptr);
    std::fclose(f);
    benchmark::DoNotOptimize(pixels.data());
  }
}

void BM_JpegThroughHolder(benchmark::State& state) {
  const CString path = Wide(TheFiles().jpeg);
  for (auto _ : state) {
    ImageData data;
    benchmark::DoNotOptimize(data.LoadFromFile(path, 0, nullptr));
  }
}

void BM_JpegLibraryAlone(benchmark::State& state) {
  // One row serves the whole picture: each scanline overwrites the last, while every one is still
  // decoded.
  std::vector<JSAMPLE> row(kSide * 3);
  for (auto _ : state) {
    std::FILE* f = std::fopen(TheFiles().jpeg.c_str(), "rb");
    jpeg_decompress_struct d;
    jpeg_error_mgr errors;
    d.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&d);
    jpeg_stdio_src(&d, f);
    jpeg_read_header(&d, TRUE);
    jpeg_start_decompress(&d);
    JSAMPROW out = row.data();
    while (d.output_scanline < d.output_height) jpeg_read_scanlines(&d, &out, 1);
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    std::fclose(f);
    benchmark::DoNotOptimize(row.data());
  }
}

BENCHMARK(BM_PngThroughHolder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngLibraryAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegThroughHolder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegLibraryAlone)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
