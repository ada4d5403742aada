/*
 * Checks the palette tables by sampled entries, web-safe rounding around its turning point, and
 * the reading of palette files, each from a table of cases. The file cases build their bytes with
 * PaletteFile, write them to a scratch folder and read them back through ReadPaletteFile; an empty
 * expected list stands for a refusal.
 */
#include "styles-ui/picker/color_palettes.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>

#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"

namespace {

TEST(ColorPalettes, BuiltInPalettesHoldTheirColours) {
  const struct {
    int id;
    std::size_t count;
    // Written as column + 21 * row for most cube-layout entries: 20 + 21 * 6 is the last column of
    // row 6, with red and green at level 5 and blue at 0, which is yellow.
    int index;
    COLORREF colour;
  } cases[] = {
      {kPaletteColorCubes, 252, 0, RGB(0, 0, 0)},
      {kPaletteColorCubes, 252, 1 + 21 * 3, RGB(0x99, 0x99, 0x99)},
      {kPaletteColorCubes, 252, 1 + 21 * 9, RGB(0xFF, 0xFF, 0)},
      {kPaletteColorCubes, 252, 20 + 21 * 6, RGB(0xFF, 0xFF, 0)},
      {kPaletteColorCubes, 252, 10 + 21 * 2, RGB(0x33, 0x33, 0x66)},
      {kPaletteContinuousTone, 252, 3, RGB(0xCC, 0xFF, 0xFF)},
      {kPaletteContinuousTone, 252, 9 + 21 * 7, RGB(0x99, 0x33, 0)},
      {kPaletteWindows, 256, 1, RGB(0, 0xFF, 0xFF)},
      {kPaletteWindows, 256, 9, RGB(0xFF, 0xFB, 0xF0)},
      {kPaletteWindows, 256, 246, RGB(0xA6, 0xCA, 0xF0)},
      {kPaletteWindows, 256, 255, RGB(0, 0, 0)},
      {kPaletteMacOS, 256, 0, RGB(0, 0, 0)},
      {kPaletteMacOS, 256, 10, RGB(0xEE, 0xEE, 0xEE)},
      {kPaletteMacOS, 256, 41, RGB(0, 0, 0x33)},
      {kPaletteMacOS, 256, 255, RGB(0xFF, 0xFF, 0xFF)},
      {kPaletteGreyRamp, 256, 0, RGB(255, 255, 255)},
      {kPaletteGreyRamp, 256, 200, RGB(55, 55, 55)},
      {12345, 252, 1 + 21 * 6, RGB(0xFF, 0, 0)},
  };
  for (const auto& c : cases) {
    const std::vector<COLORREF> colours = BuiltInPalette(c.id);
    // Stops the test on a wrong size, since the next line indexes without a bounds check.
    ASSERT_EQ(colours.size(), c.count) << c.id;
    EXPECT_EQ(colours[static_cast<std::size_t>(c.index)], c.colour) << c.id << " entry " << c.index;
  }
  const std::vector<COLORREF> windows = BuiltInPalette(kPaletteWindows);
  // Leaves out the ten fixed colours at each end, as 0x808080 is in both. The set drops
  // duplicates, so a size of 236 means there were none.
  const std::set<COLORREF> middle(windows.begin() + 10, windows.end() - 10);
  EXPECT_EQ(middle.size(), 236u) << "the middle colours are all different";
}

TEST(ColorPalettes, WebSafeSnappingTakesTheNearestLevel) {
  // 0x19 and 0x1A lie on either side of the turning point between 0 and 0x33. The last two rows
  // cover the top byte: 2 is kept while the colour snaps, 1 stops the snapping.
  const struct {
    COLORREF in;
    COLORREF out;
  } cases[] = {
      {RGB(0x1A, 0x1A, 0x1A), RGB(0x33, 0x33, 0x33)},
      {RGB(0x19, 0x19, 0x19), RGB(0, 0, 0)},
      {RGB(0xFF, 0x80, 0x4D), RGB(0xFF, 0x99, 0x66)},
      {0x02000000 | RGB(0x1A, 0, 0), 0x02000000 | RGB(0x33, 0, 0)},
      {0x01000000 | RGB(0x1A, 0, 0), 0x01000000 | RGB(0x1A, 0, 0)},
  };
  for (const auto& c : cases) EXPECT_EQ(WebSafeSnap(c.in), c.out) << std::hex << c.in;
}

std::string PaletteFile(unsigned version, unsigned count, std::initializer_list<std::array<unsigned, 5>> entries) {
  std::string bytes;
  const auto put = [&bytes](unsigned value) {
    bytes += static_cast<char>(value >> 8);
    bytes += static_cast<char>(value & 0xFF);
  };
  put(version);
  put(count);
  for (const auto& entry : entries)
    for (const unsigned value : entry) put(value);
  return bytes;
}

TEST(ColorPalettes, PaletteFilesAreCheckedBeforeUse) {
  pl::ScratchFolder folder;
  const struct {
    const char* name;
    std::string bytes;
    std::vector<COLORREF> colours;  // empty: refused
  } cases[] = {
      {"good.aco",
       PaletteFile(1, 3, {{0, 0xFF00, 0x8000, 0x10FF, 0}, {2, 0xFFFF, 0, 0, 0}, {0, 0x0100, 0x0200, 0x0300, 0}}),
       {RGB(0xFF, 0x80, 0x10), RGB(1, 2, 3)}},
      {"version2.aco", PaletteFile(2, 1, {{0, 0xFF00, 0, 0, 0}}), {}},
      {"short.aco", PaletteFile(1, 2, {{0, 0xFF00, 0, 0, 0}}), {}},
      {"huge.aco", PaletteFile(1, 501, {{0, 0xFF00, 0, 0, 0}}), {}},
      {"cmyk.aco", PaletteFile(1, 1, {{2, 0xFF00, 0, 0, 0}}), {}},
      {"empty.aco", "", {}},
  };
  for (const auto& c : cases) {
    folder.Write(c.name, c.bytes);
    // The marker colour shows whether a refused file leaves the caller's vector alone.
    std::vector<COLORREF> colours{RGB(9, 9, 9)};
    const bool read = ReadPaletteFile(CString(pl::FromNative(folder / c.name)), colours);
    EXPECT_EQ(read, !c.colours.empty()) << c.name;
    EXPECT_EQ(colours, read ? c.colours : std::vector<COLORREF>{RGB(9, 9, 9)}) << c.name;
  }
  std::vector<COLORREF> colours;
  EXPECT_FALSE(ReadPaletteFile(CString(pl::FromNative(folder / "missing.aco")), colours));
}

}  // namespace
