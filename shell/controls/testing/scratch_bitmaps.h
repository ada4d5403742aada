// What the controls' tests share: a scratch resource library of small
// palette bitmaps written by the test, and a memory DC whose pixels can be
// read back.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/drawing/dc32.h"
#include "foundation/urls/url_object.h"
#include "platform/gdi/afxgdi.h"
#include "platform/res/resource_library.h"

namespace controls_test {

inline constexpr COLORREF kWhite = RGB(255, 255, 255);
inline constexpr COLORREF kRed = RGB(255, 0, 0);
inline constexpr COLORREF kBlue = RGB(0, 0, 255);
inline constexpr COLORREF kGreen = RGB(0, 255, 0);
inline constexpr COLORREF kYellow = RGB(255, 255, 0);

// Palette of the scratch pictures: 0 white, 1 red, 2 blue, 3 green.
inline constexpr COLORREF kPaletteColours[4] = {RGB(255, 255, 255), RGB(255, 0, 0), RGB(0, 0, 255), RGB(0, 255, 0)};

// An 8-bit BMP file of width x height whose pixel (x, y) from the top has
// the palette index pixel(x, y).
template <typename Pixel>
std::vector<char> PaletteBmp(int width, int height, Pixel pixel) {
  const int stride = (width + 3) & ~3;
  const uint32_t offset = 14 + 40 + 4 * 4;
  const uint32_t size = offset + static_cast<uint32_t>(stride * height);
  std::vector<char> out;
  auto put = [&out](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  out.push_back('B');
  out.push_back('M');
  put(size, 4), put(0, 4), put(offset, 4);
  put(40, 4), put(static_cast<uint32_t>(width), 4), put(static_cast<uint32_t>(height), 4), put(1, 2), put(8, 2);
  put(0, 4), put(static_cast<uint32_t>(stride * height), 4), put(2835, 4), put(2835, 4), put(4, 4), put(0, 4);
  for (COLORREF c : kPaletteColours)
    put(static_cast<uint32_t>(GetBValue(c) | GetGValue(c) << 8 | GetRValue(c) << 16), 4);
  for (int y = height - 1; y >= 0; --y)
    for (int x = 0; x < stride; ++x) out.push_back(static_cast<char>(x < width ? pixel(x, y) : 0));
  return out;
}

// A folder with one resource script naming each bitmap by its id; loaded as
// the current resource library while the object lives.
class ScratchLibrary {
 public:
  // Each library its own folder: a loaded library stays for the whole run.
  ScratchLibrary()
      : dir_(std::filesystem::temp_directory_path() /
             ("controls-" + std::to_string(::getpid()) + "-" + std::to_string(NextSerial()))) {
    std::filesystem::create_directories(dir_);
  }
  ~ScratchLibrary() {
    if (previous_) AfxSetResourceHandle(previous_);
    std::filesystem::remove_all(dir_);
  }
  void Add(int id, const std::vector<char>& bmp) {
    const std::string name = "b" + std::to_string(id) + ".bmp";
    std::ofstream(dir_ / name, std::ios::binary).write(bmp.data(), static_cast<std::streamsize>(bmp.size()));
    script_ += std::to_string(id) + " BITMAP \"" + name + "\"\n";
  }
  // Writes the script and makes the library current.
  void Load() {
    std::ofstream(dir_ / "bitmaps.rc") << script_;
    const std::string folder = dir_.string();
    const HINSTANCE library = pl::LoadResourceLibrary(std::u16string(folder.begin(), folder.end()).c_str());
    previous_ = AfxGetResourceHandle();
    AfxSetResourceHandle(library);
  }
  std::filesystem::path Dir() const { return dir_; }

 private:
  static int NextSerial() {
    static int serial = 0;
    return ++serial;
  }
  std::filesystem::path dir_;
  std::string script_;
  HINSTANCE previous_ = nullptr;
};

// A memory DC over a bitmap of the screen's format, filled with a colour.
struct Canvas {
  CDC dc;
  HBITMAP bitmap;
  HGDIOBJ old;
  Canvas(int w, int h, COLORREF background) {
    dc.Attach(CreateCompatibleDC(nullptr));
    bitmap = CreateCompatibleBitmap(GetScreenDC(), w, h);
    old = ::SelectObject(dc.m_hDC, bitmap);
    dc.FillSolidRect(0, 0, w, h, background);
  }
  ~Canvas() {
    ::SelectObject(dc.m_hDC, old);
    dc.DeleteDC();
    DeleteObject(bitmap);
  }
  COLORREF At(int x, int y) { return ::GetPixel(dc.m_hDC, x, y) & 0x00FFFFFF; }
};

// A picture of the store as the controls see it: counted, sized, drawn as a
// solid block of its colour, with the last request kept.
class FakePicture : public CorvelURLObject {
 public:
  FakePicture(SIZE size, COLORREF colour) : size_(size), colour_(colour) {}
  void AddRef() override { ++references; }
  int Release() override { return --references; }
  using CorvelURLObject::Draw;
  using CorvelURLObject::GetSize;
  int GetSize(SIZE* size) override {
    *size = size_;
    return 0;
  }
  BOOL Draw(CDC32* dc, const RECT& dest, const RECT& src, BOOL stretch) override {
    lastDest = dest;
    lastSrc = src;
    lastStretch = stretch;
    ++draws;
    dc->FillSolidRect(&dest, colour_);
    return answer;
  }

  int references = 0;
  int draws = 0;
  BOOL answer = 7;
  RECT lastDest{};
  RECT lastSrc{};
  BOOL lastStretch = -1;

 private:
  SIZE size_;
  COLORREF colour_;
};

}  // namespace controls_test
