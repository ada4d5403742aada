/*
 * Presents an engine surface and its colour translation as a bitmap with format, bits, stride and
 * palette, and turns surface pixels into plain 24-bit rows. GetSourcePaletteArgb is the common
 * base: it reads the colours that the black-and-white test and the bitmap's own palette are built
 * from. ConvertTo24Bit works apart from the class and is handed its palette, so a caller can
 * recolour the entries before converting.
 */
#include "printer/driver/hooks/bitmap_source.h"

#include "printer/driver/document/bitmap_collector.h"

namespace {

constexpr ULONG kHighestBitmapFormat = 10;
constexpr std::uint32_t kOpaqueBlackEntry = 0xFF000000;

bool IsPureBlackOrWhite(std::uint32_t colour) {
  const std::uint32_t rgb = colour & 0x00FFFFFF;
  return rgb == 0 || rgb == 0x00FFFFFF;
}

// Blue, green, red of a pixel of the row.
void CopyPixel(const unsigned char* row, ULONG format, std::int32_t x, const ArgbPalette& palette, unsigned char* out) {
  // An index beyond the palette comes out black, so an empty or short palette is never read past
  // its end.
  auto fromPalette = [&](std::uint32_t index) {
    const std::uint32_t c = index < palette.size() ? palette[index] : 0;
    out[0] = static_cast<unsigned char>(c);
    out[1] = static_cast<unsigned char>(c >> 8);
    out[2] = static_cast<unsigned char>(c >> 16);
  };
  switch (format) {
    // The leftmost pixel sits in the highest bit: x = 10 reads byte 1 shifted right by 5.
    case BMF_1BPP: fromPalette(row[x / 8] >> (7 - x % 8) & 1); break;
    // Even pixels are in the high half of the byte.
    case BMF_4BPP: fromPalette(x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 0x0F); break;
    case BMF_8BPP: fromPalette(row[x]); break;
    case BMF_24BPP:
      out[0] = row[3 * x];
      out[1] = row[3 * x + 1];
      out[2] = row[3 * x + 2];
      break;
    // ConvertTo24Bit lets just one further format through, 32 bits, whose fourth byte is dropped.
    default:
      out[0] = row[4 * x];
      out[1] = row[4 * x + 1];
      out[2] = row[4 * x + 2];
      break;
  }
}

}  // namespace

bool EngineBitmapSource::IsMonochromeMask() const {
  return rop_ == kRopMaskedCopy || IsBlackAndWhiteSource(surface_, translation_);
}

std::int32_t EngineBitmapSource::Format() const {
  if (!surface_ || surface_->iBitmapFormat < 1 || surface_->iBitmapFormat > kHighestBitmapFormat) return kBitmapNone;
  return static_cast<std::int32_t>(surface_->iBitmapFormat);
}

const unsigned char* EngineBitmapSource::Bits() const {
  return surface_ ? static_cast<const unsigned char*>(surface_->pvScan0) : nullptr;
}

std::int32_t EngineBitmapSource::Stride() const { return surface_ ? surface_->lDelta : 0; }

std::uint32_t EngineBitmapSource::TranslationId() const { return translation_ ? translation_->iUniq : 0; }

// The result points into palettes or at own_, so it is good for as long as those are; the next
// call without a key overwrites own_. A key of 0 means that there is no identity to cache under,
// and the palette is then built afresh.
const BitmapPalette* EngineBitmapSource::Palette(PaletteMap& palettes, bool recolour) {
  const std::uint32_t key = TranslationId();
  if (key != 0) {
    const auto known = palettes.find(key);
    if (known != palettes.end()) return &known->second;
  }
  ArgbPalette argb;
  if (!GetSourcePaletteArgb(translation_, false, argb)) return nullptr;
  BitmapPalette entries;
  for (std::uint32_t c : argb) {
    entries.push_back(
        {static_cast<unsigned char>(c >> 16), static_cast<unsigned char>(c >> 8), static_cast<unsigned char>(c), 0xFF});
  }
  if (recolour) RecolorMonochromePalette(entries.data(), brushColour_, static_cast<std::uint32_t>(entries.size()));
  if (key == 0) {
    own_ = std::move(entries);
    return &own_;
  }
  return &(palettes[key] = std::move(entries));
}

// One bit per pixel is not enough: both colours have to be pure, in either order. A missing
// surface or translation gives false.
bool IsBlackAndWhiteSource(SURFOBJ* surface, XLATEOBJ* translation) {
  if (!surface || surface->iBitmapFormat != BMF_1BPP || !translation || translation->cEntries != 2) return false;
  ArgbPalette palette;
  return GetSourcePaletteArgb(translation, false, palette) && palette.size() == 2 && IsPureBlackOrWhite(palette[0]) &&
         IsPureBlackOrWhite(palette[1]);
}

// Asks twice, first for the number of entries and then for the entries. Each gets an opaque top
// byte, which the comparisons with 0xFF000000 elsewhere rely on. On false the palette is empty.
bool GetSourcePaletteArgb(XLATEOBJ* translation, bool destinationSide, ArgbPalette& palette) {
  palette.clear();
  if (!translation) return false;
  const ULONG side = destinationSide ? XO_DESTPALETTE : XO_SRCPALETTE;
  const ULONG count = XLATEOBJ_cGetPalette(translation, side, 0, nullptr);
  if (count == 0) return false;
  std::vector<ULONG> entries(count);
  const ULONG got = XLATEOBJ_cGetPalette(translation, side, count, entries.data());
  if (got == 0) return false;
  for (ULONG i = 0; i < got; ++i) palette.push_back(0xFF000000 | (entries[i] & 0x00FFFFFF));
  return true;
}

// The area has to lie within the surface, as pixels are addressed straight from x and y. On false,
// rows is left empty.
bool ConvertTo24Bit(SURFOBJ* surface, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                    const ArgbPalette& palette, std::vector<unsigned char>& rows) {
  rows.clear();
  if (!surface || !surface->pvScan0 || width <= 0 || height <= 0) return false;
  const ULONG format = surface->iBitmapFormat;
  if (format != BMF_1BPP && format != BMF_4BPP && format != BMF_8BPP && format != BMF_24BPP && format != BMF_32BPP)
    return false;
  // Rows are padded to a multiple of four bytes: 5 pixels need 15 and take 16.
  const std::size_t stride = static_cast<std::size_t>(3 * width + 3) & ~std::size_t{3};
  rows.assign(stride * static_cast<std::size_t>(height), 0);
  const auto* scan0 = static_cast<const unsigned char*>(surface->pvScan0);
  for (std::int32_t row = 0; row < height; ++row) {
    // lDelta is negative for a bottom-up surface, so the offset is worked out in a signed type.
    const unsigned char* source = scan0 + static_cast<std::ptrdiff_t>(y + row) * surface->lDelta;
    unsigned char* out = rows.data() + stride * static_cast<std::size_t>(row);
    for (std::int32_t column = 0; column < width; ++column)
      CopyPixel(source, format, x + column, palette, out + 3 * column);
  }
  return true;
}

void RecolourMonochrome(ArgbPalette& palette, std::uint32_t background, std::uint32_t foreground) {
  if (palette.size() == 2) {
    // With two entries, one black decides both: the other becomes the background whatever its
    // colour was. Longer palettes change just where an entry is exactly black or white.
    if (palette[0] == kOpaqueBlackEntry) {
      palette[0] = foreground;
      palette[1] = background;
    } else if (palette[1] == kOpaqueBlackEntry) {
      palette[1] = foreground;
      palette[0] = background;
    }
    return;
  }
  for (std::uint32_t& entry : palette) {
    if (entry == kOpaqueBlackEntry)
      entry = foreground;
    else if (entry == 0xFFFFFFFF)
      entry = background;
  }
}
