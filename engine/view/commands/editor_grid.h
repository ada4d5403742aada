// The layout grid of the editing views: its settings as the preference group
// "Grids Preferences" holds them, each view's grid with an origin at the
// page's margins, snapping of positions and drawing of lines or dots.
#pragma once

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

class CDC32;

enum GridUnits : int { kGridPixels = 0, kGridInches = 1, kGridCentimeters = 2 };
enum GridDrawType : int { kGridLines = 0, kGridDots = 1 };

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
};

// The program-wide settings are the preferences' grid group, which the
// application hands over; without it views start from the defaults and
// nothing is kept.
struct ProgramGridAccess {
  void (*read)(GridSettings& out) = nullptr;
  // Takes the settings and writes the group at once.
  void (*store)(const GridSettings& settings) = nullptr;
};
ProgramGridAccess& GetProgramGridAccess();
GridSettings ReadProgramGridSettings();
void StoreProgramGridSettings(const GridSettings& settings);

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
  // In the view's logical coordinates (its scroll position is the DC's
  // origin).
  void DrawGrid(CDC32* dc, const RECT& area) const;
  // After a layout: the origin moves to the page's left and top margins.
  void UpdateGridOrigin(int leftMargin, int topMargin);
  // Pixels per inch used for inches and centimetres (the screen's).
  int pixelsPerInchX = 96;
  int pixelsPerInchY = 96;
};
