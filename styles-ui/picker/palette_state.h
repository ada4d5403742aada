// The palette every colour picker of a run shows: which palette is chosen
// (kept in the "Color Picker" settings), its colours laid out in rows of
// 21, web-safe snapping, and the palette file tried before the first
// built-in palette.
#pragma once

#include <vector>

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

inline constexpr int kPaletteFromFile = -1;

// What a palette-menu command did.
enum class PaletteChange {
  kNone,     // the current palette chosen again
  kWebSafe,  // snapping switched
  kColours,  // another palette
};

struct PickerPalette {
  // The chosen palette's command, kPaletteFromFile for a file; 0 before the
  // first picker opens.
  int id = 0;
  std::vector<COLORREF> colours;
  int rows = 0;
  bool webSafe = false;
  CString paletteFile;

  // The colour of a cell (snapped when web-safe); black past the table.
  COLORREF CellColor(int index) const;
  int PopupWidth() const;
  int PopupHeight() const;
};

// The run's palette.
PickerPalette& SharedPickerPalette();
// A picker opens: the settings are read the first time, the palette file
// tried while no palette is loaded, else the stored palette chosen.
void PreparePickerPalette();
// A command of the palette menu; the setting it changes is stored.
PaletteChange ApplyPaletteCommand(int id);
