/*
 * Builds a palette of 256 entries, a 6 x 6 x 6 colour cube followed by greys, and gives the same
 * object to every later caller.
 */
#include "images/store/halftone_palette.h"

#include <vector>

namespace {

// Six levels of each primary (216 colours) and a ramp of 40 greys.
constexpr int kLevels = 6;
constexpr int kGreys = 40;
constexpr int kEntries = kLevels * kLevels * kLevels + kGreys;

}  // namespace

CPalette* GetHalftonePalette() {
  static CPalette* palette = [] {
    std::vector<BYTE> storage(sizeof(LOGPALETTE) + kEntries * sizeof(PALETTEENTRY));
    auto* table = reinterpret_cast<LOGPALETTE*>(storage.data());
    table->palVersion = 0x300;
    table->palNumEntries = kEntries;
    int i = 0;
    for (int r = 0; r < kLevels; ++r)
      for (int g = 0; g < kLevels; ++g)
        for (int b = 0; b < kLevels; ++b)
          table->palPalEntry[i++] = {static_cast<BYTE>(r * 51), static_cast<BYTE>(g * 51), static_cast<BYTE>(b * 51),
                                     0};
    for (int grey = 0; grey < kGreys; ++grey) {
      // The ramp leaves out black and white, which the cube already holds: grey 0 gives 255 / 41 =
      // 6 and grey 39 gives 40 * 255 / 41 = 248.
      const BYTE level = static_cast<BYTE>((grey + 1) * 255 / (kGreys + 1));
      table->palPalEntry[i++] = {level, level, level, 0};
    }
    auto* made = new CPalette;
    made->CreatePalette(table);
    return made;
  }();
  return palette;
}

CPalette* PaletteForDisplay(int bitsPerPixel) { return bitsPerPixel <= 8 ? GetHalftonePalette() : nullptr; }
