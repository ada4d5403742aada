// Stand-ins for the hooks' adapters in the drawing sink's tests: bitmaps
// made of pixel rows, clip regions and paths.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/fs/scratch_folder.h"
#include "printer/driver/document/bitmap_collector.h"
#include "printer/driver/document/drawing_sources.h"
#include "printer/driver/document/test_support.h"

namespace document_test {

// A bitmap source that owns its pixels, all zero at first, with row y at y * stride. The setters
// do no range checks, so coordinates must lie inside the given width and height.
class TestBitmap : public BitmapSource {
 public:
  // A bitmap of width x height pixels whose rows hold stride bytes.
  TestBitmap(std::int32_t format, std::int32_t width, std::int32_t height, std::uint8_t rop = 0xCC)
      : format_(format), rop_(rop), width_(width), height_(height) {
    // Formats other than 1 and 24 bits get rows sized for 32 bits a pixel.
    const std::int32_t bits = format == kBitmap1Bit ? 1 : format == kBitmap24Bits ? 24 : 32;
    // Rows are rounded up to whole groups of four bytes: five pixels of 24 bits are 120 bits,
    // giving (120 + 31) / 32 * 4 = 16 bytes, the last one padding.
    stride_ = (width * bits + 31) / 32 * 4;
    bits_.assign(static_cast<std::size_t>(stride_) * height, 0);
  }

  // Blue, green, red and alpha for 24 and 32 bits.
  void Fill(std::uint8_t b, std::uint8_t g, std::uint8_t r, std::uint8_t a = 255) {
    for (std::int32_t y = 0; y < height_; ++y) {
      for (std::int32_t x = 0; x < width_; ++x) SetPixel(x, y, b, g, r, a);
    }
  }
  // For 24 and 32 bits only. At 24 bits the alpha argument is dropped, since a fourth byte would
  // fall into the next pixel.
  void SetPixel(std::int32_t x, std::int32_t y, std::uint8_t b, std::uint8_t g, std::uint8_t r, std::uint8_t a) {
    const std::int32_t size = format_ == kBitmap24Bits ? 3 : 4;
    unsigned char* p = bits_.data() + static_cast<std::size_t>(y) * stride_ + x * size;
    p[0] = b;
    p[1] = g;
    p[2] = r;
    if (size == 4) p[3] = a;
  }
  void SetBit(std::int32_t x, std::int32_t y) {
    // The leftmost pixel is the highest bit: x = 10 sets 0x80 >> 2 = 0x20 in byte 1 of the row.
    bits_[static_cast<std::size_t>(y) * stride_ + x / 8] |= static_cast<unsigned char>(0x80 >> x % 8);
  }
  // The key decides who holds the palette that Palette returns: with 0 it stays in this object,
  // otherwise it goes into the caller's map.
  void SetPalette(std::uint32_t key, BitmapPalette palette) {
    key_ = key;
    palette_ = std::move(palette);
  }
  void SetRop(std::uint8_t rop) { rop_ = rop; }
  IntEdgeRect Whole() const { return {0, width_, 0, height_}; }

  std::uint8_t Rop() const override { return rop_; }
  std::int32_t Format() const override { return format_; }
  const unsigned char* Bits() const override { return bits_.data(); }
  std::int32_t Stride() const override { return stride_; }
  // A flag is a bit number, not a mask: kBottomUp, which is 1, tests the bit of value 2.
  bool TestFlag(std::int32_t flag) const override { return (flags_ >> flag & 1) != 0; }
  // Adds a flag to those already set; nothing here clears one.
  void SetFlag(std::int32_t flag) override { flags_ |= 1 << flag; }
  std::uint32_t TranslationId() const override { return key_; }
  const BitmapPalette* Palette(PaletteMap& palettes, bool) override {
    if (key_ == 0) return palette_.empty() ? nullptr : &palette_;
    // Each call copies the palette over whatever the map holds under this key. The address stays
    // good as other keys are added, because a std::map does not move its elements.
    return &(palettes[key_] = palette_);
  }
  bool IsMonochromeMask() const override { return format_ == kBitmap1Bit; }

 private:
  std::int32_t format_;
  std::uint8_t rop_;
  std::int32_t width_;
  std::int32_t height_;
  std::int32_t stride_ = 0;
  std::int32_t flags_ = 0;
  std::uint32_t key_ = 0;
  BitmapPalette palette_;
  std::vector<unsigned char> bits_;
};

// A clip region with fixed answers; id 0 stands for a region without an id.
class TestClip : public ClipSource {
 public:
  TestClip(std::int32_t complexity, IntEdgeRect bounds, std::uint32_t id = 0)
      : complexity_(complexity), bounds_(bounds), id_(id) {}

  std::int32_t Complexity() const override { return complexity_; }
  bool Bounds(IntEdgeRect& bounds) const override {
    bounds = bounds_;
    // A trivial clip reports that it has no bounds, though the output has been filled in.
    return complexity_ != kClipTrivial;
  }
  bool EmitOutline(VectorPath& path) const override {
    // A triangle over three corners, leaving out the right top one, so that the outline can be
    // told from the plain bounds. It is appended, as path is not cleared first.
    path.moveto(bounds_.left, bounds_.top);
    path.lineto(bounds_.right, bounds_.bottom);
    path.lineto(bounds_.left, bounds_.bottom);
    path.lineto(bounds_.left, bounds_.top);
    return true;
  }
  bool HasClipId() const override { return id_ != 0; }
  std::uint32_t ClipId() const override { return id_; }

 private:
  std::int32_t complexity_;
  IntEdgeRect bounds_;
  std::uint32_t id_;
};

// A filled rectangle drawn with a raster operation.
class TestPath : public PathSource {
 public:
  TestPath(std::uint8_t rop, IntEdgeRect rect, std::uint32_t fill) : rop_(rop), rect_(rect), fill_(fill) {}

  void Emit(VectorPath& path, bool keep) override {
    // Without keep the old geometry goes first; with it the rectangle is added behind what is
    // there.
    if (!keep) path.Clear();
    path.rect(rect_.left, rect_.top, rect_.right, rect_.bottom);
  }
  bool GetFillRop(std::uint8_t& rop) const override {
    rop = rop_;
    return true;
  }
  bool GetFillColour(std::uint32_t& colour) const override {
    colour = fill_;
    return true;
  }
  // Says there is no stroke and leaves both outputs untouched.
  bool GetStroke(std::uint32_t&, float&) const override { return false; }

 private:
  std::uint8_t rop_;
  IntEdgeRect rect_;
  std::uint32_t fill_;
};

// Overlapping matches count too, since the search goes on one character after each find: "aa"
// occurs twice in "aaa".
inline std::size_t CountOf(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

}  // namespace document_test
