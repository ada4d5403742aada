// What the drawing hooks hand the drawing sink: adapters of the graphics
// engine's bitmaps, clip regions and paths.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "printer/driver/document/page_types.h"
#include "printer/driver/geometry/vector_path.h"

// The raster operations that the sink tells apart.
enum RasterOp : std::uint8_t {
  kRopSourceXor = 0x66,
  kRopXorBrush = 0x5A,
  kRopSourceAnd = 0x88,
  kRopBrushAnd = 0xA0,
  kRopMaskedCopy = 0xB8,
  kRopSourceCopy = 0xCC,
  kRopBrushCopy = 0xF0,
};

enum ClipComplexity : std::int32_t {
  kClipTrivial = 0,
  kClipRectangle = 1,
  kClipComplex = 2,
};

class ClipSource {
 public:
  virtual ~ClipSource() = default;
  virtual std::int32_t Complexity() const = 0;
  // False when the bounds cannot be read.
  virtual bool Bounds(IntEdgeRect& bounds) const = 0;
  virtual bool EmitOutline(VectorPath& path) const = 0;
  virtual bool HasClipId() const = 0;
  virtual std::uint32_t ClipId() const = 0;
};

class PathSource {
 public:
  virtual ~PathSource() = default;
  // keep leaves what path already holds in front of the geometry.
  virtual void Emit(VectorPath& path, bool keep) = 0;
  virtual bool GetFillRop(std::uint8_t& rop) const = 0;
  virtual bool GetFillColour(std::uint32_t& colour) const = 0;
  virtual bool GetStroke(std::uint32_t& colour, float& width) const = 0;
};

// Red, green, blue, alpha an entry.
using PaletteEntry = std::array<unsigned char, 4>;
using BitmapPalette = std::vector<PaletteEntry>;
using PaletteMap = std::map<std::uint32_t, BitmapPalette>;

// The graphics engine's bitmap format numbers.
enum BitmapFormat : std::int32_t {
  kBitmapNone = 0,
  kBitmap1Bit = 1,
  kBitmap4Bits = 2,
  kBitmap8Bits = 3,
  kBitmap16Bits = 4,
  kBitmap24Bits = 5,
  kBitmap32Bits = 6,
};

enum BitmapFlag : std::int32_t {
  kRightToLeft = 0,
  kBottomUp = 1,
};

class BitmapSource {
 public:
  virtual ~BitmapSource() = default;
  virtual std::uint8_t Rop() const = 0;
  virtual std::int32_t Format() const = 0;
  virtual const unsigned char* Bits() const = 0;
  virtual std::int32_t Stride() const = 0;
  virtual bool TestFlag(std::int32_t flag) const = 0;
  virtual void SetFlag(std::int32_t flag) = 0;
  // The palette key; 0 for none.
  virtual std::uint32_t TranslationId() const = 0;
  // A palette kept in palettes lives there; any other stays the source's
  // until its next call. Null when the source has none.
  virtual const BitmapPalette* Palette(PaletteMap& palettes, bool recolour) = 0;
  virtual bool IsMonochromeMask() const = 0;
};
