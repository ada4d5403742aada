// The engine's source surfaces with their colour translation, as the
// drawing sink and the bitmap hooks read them.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gdi/ddi/ddi.h"
#include "printer/driver/document/drawing_sources.h"

// Colours 0xAARRGGBB.
using ArgbPalette = std::vector<std::uint32_t>;

// Built on the stack for one drawing call.
class EngineBitmapSource : public BitmapSource {
 public:
  EngineBitmapSource(SURFOBJ* surface, XLATEOBJ* translation, std::uint8_t rop, std::uint32_t brushColour)
      : surface_(surface), translation_(translation), rop_(rop), brushColour_(brushColour) {}

  bool IsMonochromeMask() const override;
  std::uint8_t Rop() const override { return rop_; }
  bool TestFlag(std::int32_t flag) const override { return (flags_ >> flag & 1) != 0; }
  void SetFlag(std::int32_t flag) override { flags_ |= 1u << flag; }
  std::int32_t Format() const override;
  const unsigned char* Bits() const override;
  std::int32_t Stride() const override;
  std::uint32_t TranslationId() const override;
  // Read from the engine unless the map holds the translation's; stored
  // there under its number, recoloured with the brush colour when asked.
  const BitmapPalette* Palette(PaletteMap& palettes, bool recolour) override;

 private:
  SURFOBJ* surface_;
  XLATEOBJ* translation_;
  std::uint8_t rop_;
  std::uint32_t brushColour_;
  std::uint32_t flags_ = 0;
  BitmapPalette own_;
};

// A one-bit source whose two palette colours are each pure black or white.
bool IsBlackAndWhiteSource(SURFOBJ* surface, XLATEOBJ* translation);
// The translation's palette, source side or destination side, opaque.
bool GetSourcePaletteArgb(XLATEOBJ* translation, bool destinationSide, ArgbPalette& palette);
// Rows of blue, green, red padded to 4 bytes; false for a format that is
// not converted (16 bits, run lengths, compressed images).
bool ConvertTo24Bit(SURFOBJ* surface, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                    const ArgbPalette& palette, std::vector<unsigned char>& rows);
// Black becomes the foreground and white the background.
void RecolourMonochrome(ArgbPalette& palette, std::uint32_t background, std::uint32_t foreground);
