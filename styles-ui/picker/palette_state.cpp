/*
 * Keeps the one palette that all pickers of the run share, and the two settings behind it. An
 * opening picker calls PreparePickerPalette, which keeps a loaded palette, tries a palette file or
 * falls back to the stored choice. That fallback and the menu's commands both go through
 * ApplyPaletteCommand, which loads the colours and stores the choice.
 */
#include "styles-ui/picker/palette_state.h"

#include "platform/reg/profile.h"
#include "styles-ui/picker/color_palettes.h"

namespace {

constexpr const char16_t* kGroup = u"Color Picker";
constexpr const char16_t* kPaletteKey = u"palette ID";
constexpr const char16_t* kWebSafeKey = u"webSafe";
constexpr int kCellSize = 10;
constexpr int kStripHeight = 23;

// Rounds up, so a part row counts: 252 colours make 12 rows, 253 make 13 and none make 0.
int RowsOf(std::size_t count) { return static_cast<int>((count + kPaletteColumns - 1) / kPaletteColumns); }

bool IsBuiltIn(int id) { return id >= kPaletteColorCubes && id <= kPaletteGreyRamp; }

}  // namespace

COLORREF PickerPalette::CellColor(int index) const {
  if (index < 0 || index >= static_cast<int>(colours.size())) return RGB(0, 0, 0);
  const COLORREF colour = colours[static_cast<std::size_t>(index)];
  return webSafe ? WebSafeSnap(colour) : colour;
}

// The last cell needs no gap after it: 21 * 10 - 1 = 209.
int PickerPalette::PopupWidth() const { return kPaletteColumns * kCellSize - 1; }

int PickerPalette::PopupHeight() const { return rows * kCellSize + kStripHeight; }

PickerPalette& SharedPickerPalette() {
  static PickerPalette palette;
  return palette;
}

void PreparePickerPalette() {
  PickerPalette& palette = SharedPickerPalette();
  // True for 0 and for a palette from a file (-1), so with a file loaded the setting is read again
  // at each opening.
  if (palette.id <= 0) palette.webSafe = pl::AppProfile().GetProfileInt(kGroup, kWebSafeKey, 0) != 0;
  if (palette.id == kPaletteFromFile) return;
  // Tried only while there are no colours, so a file named after a built-in palette was loaded
  // changes nothing.
  if (palette.colours.empty() && !palette.paletteFile.IsEmpty() &&
      ReadPaletteFile(palette.paletteFile, palette.colours)) {
    palette.rows = RowsOf(palette.colours.size());
    palette.id = kPaletteFromFile;
    return;
  }
  if (palette.id == 0)
    ApplyPaletteCommand(static_cast<int>(pl::AppProfile().GetProfileInt(kGroup, kPaletteKey, kPaletteColorCubes)));
}

PaletteChange ApplyPaletteCommand(int id) {
  PickerPalette& palette = SharedPickerPalette();
  if (id == kPaletteWebSafeToggle) {
    palette.webSafe = !palette.webSafe;
    pl::AppProfile().WriteProfileInt(kGroup, kWebSafeKey, palette.webSafe ? 1 : 0);
    return PaletteChange::kWebSafe;
  }
  // A stored id that is out of range ends here too and becomes the colour cubes.
  if (!IsBuiltIn(id)) id = kPaletteColorCubes;
  // Choosing the current palette again neither reloads it nor writes the setting.
  if (id == palette.id) return PaletteChange::kNone;
  palette.id = id;
  pl::AppProfile().WriteProfileInt(kGroup, kPaletteKey, id);
  palette.colours = BuiltInPalette(id);
  palette.rows = RowsOf(palette.colours.size());
  return PaletteChange::kColours;
}
