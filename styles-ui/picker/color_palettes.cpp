/*
 * Builds the colour lists that the picker shows as cells, reads palette files into such a list and
 * rounds colours to web-safe levels. BuiltInPalette chooses a generator by command id and returns
 * a new vector in display order, so an entry's index is its cell number. ReadPaletteFile checks a
 * file's layout before it hands over a result. No function here keeps state between calls.
 */
#include "styles-ui/picker/color_palettes.h"

#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>

#include "platform/fs/native_path.h"

namespace {

constexpr std::array<BYTE, 6> kWebSafeLevels = {0x00, 0x33, 0x66, 0x99, 0xCC, 0xFF};
constexpr int kCubeRows = 12;
constexpr int kPaletteFileHeader = 4;
constexpr int kPaletteFileEntry = 10;

BYTE L(int level) { return kWebSafeLevels[static_cast<std::size_t>(level)]; }

// Columns 0 to 2 of the two 252-colour palettes: black, a grey or a primary,
// black.
COLORREF CubeEdge(int row, int column) {
  if (column != 1) return RGB(0, 0, 0);
  if (row < 6) return RGB(L(row), L(row), L(row));
  static constexpr COLORREF kPrimaries[6] = {RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(0, 0, 255),
                                             RGB(255, 255, 0), RGB(0, 255, 255), RGB(255, 0, 255)};
  return kPrimaries[row - 6];
}

// Each half of six rows shows three of the six red levels, one per block of six columns. In the
// colour cubes, row 2, column 10 is block 1 with k = 1 and h = 2, which gives 0x33, 0x33, 0x66.
std::vector<COLORREF> TwelveRows(bool continuousTone) {
  std::vector<COLORREF> colours;
  for (int row = 0; row < kCubeRows; ++row) {
    const bool upper = row < 6;
    const int h = upper ? row : row - 6;
    for (int column = 0; column < kPaletteColumns; ++column) {
      if (column < 3) {
        colours.push_back(CubeEdge(row, column));
        continue;
      }
      const int block = (column - 3) / 6;
      const int k = (column - 3) % 6;
      if (!continuousTone) {
        colours.push_back(RGB(L(upper ? block : block + 3), L(k), L(h)));
        continue;
      }
      static constexpr int kUpperReds[3] = {4, 2, 0};
      static constexpr int kLowerReds[3] = {5, 3, 1};
      const int red = upper ? kUpperReds[block] : kLowerReds[block];
      // Green meets at 0 between rows 5 and 6, and blue turns round at each block border, so
      // neighbours across those borders differ in red alone.
      const int green = upper ? 5 - h : h;
      const int blue = block == 1 ? k : 5 - k;
      colours.push_back(RGB(L(red), L(green), L(blue)));
    }
  }
  return colours;
}

std::vector<COLORREF> WindowsPalette() {
  // COLORREF literals hold blue in the high byte and red in the low one, so 0xFFFF00 is cyan.
  static constexpr COLORREF kFirst[10] = {0xFFFFFF, 0xFFFF00, 0xFF00FF, 0xFF0000, 0x00FFFF,
                                          0x00FF00, 0x0000FF, 0x808080, 0xA4A0A0, 0xF0FBFF};
  static constexpr COLORREF kLast[10] = {0xF0CAA6, 0xC0DCC0, 0x808080, 0x808000, 0x800080,
                                         0x800000, 0x008080, 0x008000, 0x000080, 0x000000};
  static constexpr BYTE kReds[] = {0xFF, 0xD4, 0xAA, 0x7F, 0x55, 0x2A, 0x00};
  static constexpr BYTE kGreens[] = {0xFF, 0xDF, 0xBF, 0x9F, 0x7F, 0x5F, 0x3F, 0x1F, 0x00};
  static constexpr BYTE kBlues[] = {0xFF, 0xAA, 0x55, 0x00};
  static constexpr COLORREF kPale[6] = {RGB(0xCC, 0xFF, 0xFF), RGB(0xFF, 0xCC, 0xFF), RGB(0xFF, 0xFF, 0xCC),
                                        RGB(0xCC, 0xCC, 0xFF), RGB(0xCC, 0xFF, 0xCC), RGB(0xFF, 0xCC, 0xCC)};
  // Six pale colours and 230 from a grid of 7 * 9 * 4 = 252. The eight grid colours made of just
  // 0x00 and 0xFF are in the fixed ends and get skipped; of the 244 left, the last 14 are cut.
  constexpr std::size_t kMiddle = 236;
  std::vector<COLORREF> colours(std::begin(kFirst), std::end(kFirst));
  std::vector<COLORREF> fixed(std::begin(kFirst), std::end(kFirst));
  fixed.insert(fixed.end(), std::begin(kLast), std::end(kLast));
  colours.insert(colours.end(), std::begin(kPale), std::end(kPale));
  for (const BYTE red : kReds)
    for (const BYTE green : kGreens)
      for (const BYTE blue : kBlues) {
        const COLORREF colour = RGB(red, green, blue);
        // This leaves the blue loop alone; later passes of the outer loops stop here at once,
        // since the size no longer changes.
        if (colours.size() == std::size(kFirst) + kMiddle) break;
        bool taken = false;
        for (const COLORREF other : fixed) taken = taken || other == colour;
        if (!taken) colours.push_back(colour);
      }
  colours.insert(colours.end(), std::begin(kLast), std::end(kLast));
  return colours;
}

std::vector<COLORREF> MacPalette() {
  // The multiples of 0x11 between the web-safe levels, so no ramp colour comes up again in the
  // cube. With black first and left out of the cube, that makes 1 + 40 + 215 = 256 entries.
  static constexpr BYTE kRampLevels[10] = {0x11, 0x22, 0x44, 0x55, 0x77, 0x88, 0xAA, 0xBB, 0xDD, 0xEE};
  std::vector<COLORREF> colours{RGB(0, 0, 0)};
  for (const BYTE level : kRampLevels) colours.push_back(RGB(level, level, level));
  for (const BYTE level : kRampLevels) colours.push_back(RGB(0, 0, level));
  for (const BYTE level : kRampLevels) colours.push_back(RGB(0, level, 0));
  for (const BYTE level : kRampLevels) colours.push_back(RGB(level, 0, 0));
  for (int red = 0; red < 6; ++red)
    for (int green = 0; green < 6; ++green)
      for (int blue = 0; blue < 6; ++blue)
        if (red || green || blue) colours.push_back(RGB(L(red), L(green), L(blue)));
  return colours;
}

std::vector<COLORREF> GreyRamp() {
  std::vector<COLORREF> colours;
  for (int i = 0; i < 256; ++i) colours.push_back(RGB(255 - i, 255 - i, 255 - i));
  return colours;
}

// Needs at + 1 inside the string. Without the unsigned char casts, bytes from 0x80 up would be
// sign-extended where char is signed.
unsigned BigEndian16(const std::string& bytes, std::size_t at) {
  return (static_cast<unsigned>(static_cast<unsigned char>(bytes[at])) << 8) |
         static_cast<unsigned char>(bytes[at + 1]);
}

// Levels lie 51 apart, so remainders up to 25 go down and 26 or more go up, with no ties. 0x4D is
// 77, remainder 26, and becomes 102 (0x66).
BYTE SnapComponent(BYTE value) {
  const int rest = value % 0x33;
  return static_cast<BYTE>(rest > 0x19 ? value + (0x33 - rest) : value - rest);
}

}  // namespace

std::vector<COLORREF> BuiltInPalette(int id) {
  switch (id) {
    case kPaletteContinuousTone: return TwelveRows(true);
    case kPaletteWindows: return WindowsPalette();
    case kPaletteMacOS: return MacPalette();
    case kPaletteGreyRamp: return GreyRamp();
    default: return TwelveRows(false);
  }
}

bool ReadPaletteFile(const CString& path, std::vector<COLORREF>& colours) {
  std::string native;
  if (pl::ToNative(path.View(), pl::PathLookup::kExisting, native) != 0) return false;
  std::ifstream file(native, std::ios::binary);
  if (!file) return false;
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (bytes.size() < kPaletteFileHeader || BigEndian16(bytes, 0) != 1) return false;
  const unsigned count = BigEndian16(bytes, 2);
  // Testing the limit first keeps the size sum at 5004 or less. Bytes after the last entry are
  // ignored.
  if (count > kMaxPaletteFileEntries || bytes.size() < kPaletteFileHeader + count * kPaletteFileEntry) return false;
  std::vector<COLORREF> read;
  for (unsigned entry = 0; entry < count; ++entry) {
    const std::size_t at = kPaletteFileHeader + entry * kPaletteFileEntry;
    if (BigEndian16(bytes, at) != 0) continue;
    // Each 16-bit component's high byte.
    read.push_back(
        RGB(static_cast<BYTE>(bytes[at + 2]), static_cast<BYTE>(bytes[at + 4]), static_cast<BYTE>(bytes[at + 6])));
  }
  if (read.empty()) return false;
  // The caller's vector changes only here, after the checks, so a refused file leaves it as it
  // was.
  colours = std::move(read);
  return true;
}

COLORREF WebSafeSnap(COLORREF colour) {
  if ((colour >> 24) == 1) return colour;
  return (colour & 0xFF000000) |
         RGB(SnapComponent(GetRValue(colour)), SnapComponent(GetGValue(colour)), SnapComponent(GetBValue(colour)));
}
