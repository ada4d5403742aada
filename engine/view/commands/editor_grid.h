// The layout grid of the editing views: its settings as the preference group
// "Grids Preferences" keeps them, each view's grid with an origin at the
// page's margins, snapping of positions and drawing of lines or dots.
#pragma once

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

class CDC;

enum GridUnits : int { kGridPixels = 0, kGridInches = 1, kGridCentimeters = 2 };
enum GridDrawType : int { kGridLines = 0, kGridDots = 1 };

inline constexpr const char16_t* kGridsGroup = u"Grids Preferences";

struct GridSettings {
  bool changed = false;
  bool visible = false;
  double resolution = 50.0;
  int units = kGridPixels;
  BYTE red = 0xCC;
  BYTE green = 0xCC;
  BYTE blue = 0x99;
  BYTE colourInvalid = 0;
  CString colourText{u"#CCCC99"};
  int drawType = kGridLines;
  bool snap = false;

  // Copies the values and sets changed when any differs (the colour bytes
  // follow the text).
  void Assign(const GridSettings& other);
  void SetColourText(const CString& text);
  // Reads "Grids Preferences", defaults where values are missing.
  void Load();
  // Writes every value and clears changed; without force only when changed.
  void Save(bool force);
};

// The program-wide settings the views start from.
GridSettings& ProgramGridSettings();

class EditorGrid {
 public:
  EditorGrid();
  GridSettings settings;
  double originX = 0;
  double originY = 0;

  // The step in pixels for the screen's pixels per inch.
  void GetGridStep(double& stepX, double& stepY) const;
  int SnapX(int x) const;
  int SnapY(int y) const;
  void DrawGrid(CDC* dc, const RECT& area) const;
  // After a layout: the origin moves to the page's left and top margins.
  void UpdateGridOrigin(int leftMargin, int topMargin);
  // Pixels per inch used for inches and centimetres (the screen's).
  int pixelsPerInchX = 96;
  int pixelsPerInchY = 96;
};
