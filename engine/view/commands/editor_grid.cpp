/*
 * Turns grid settings into pixel steps, snaps positions to them and draws the grid as lines or
 * dots. A new EditorGrid copies the program's settings through ProgramGridAccess and takes its
 * pixels per inch from the display resources. Snapping and drawing both start from GetGridStep and
 * the origin, so UpdateGridOrigin has to follow a change of margins for the two to match the page.
 */
#include "engine/view/commands/editor_grid.h"

#include <cmath>

#include "engine/view/commands/display_resources.h"
#include "foundation/desktop/html_color.h"
#include "foundation/drawing/dc32.h"
#include "platform/gdi/afxgdi.h"

namespace {

// Sets the same high byte as the Win32 PALETTERGB macro, which asks for the nearest colour in the
// palette.
constexpr COLORREF kGridPaletteRelative = 0x02000000;

double RoundHalfUp(double v) { return std::floor(v + 0.5); }

// Rounds to the nearest grid line: with step 50 and origin 0, 130 gives n = 3 and 150, while 124
// gives 100. If the rounded line lies half a step or more below the value, the next line is taken.
// A step of 0 or less leaves the value as it is and avoids the division.
int SnapOne(double value, double step, double origin) {
  if (step <= 0) return static_cast<int>(value);
  const double n = std::floor((value - origin) / step + 0.5);
  const double v = std::floor(n * step + 0.5) + origin;
  if (step / 2 > value - v) return static_cast<int>(v);
  return static_cast<int>(std::floor(step + v + 0.5));
}

}  // namespace

// Text that is no colour is kept as typed, but the colour becomes black and colourInvalid is set
// to 1.
void GridSettings::SetColourText(const CString& text) {
  colourText = text;
  CString copy = text;
  HTMLColor parsed;
  const bool ok = ParseHTMLColor(copy, parsed) && !parsed.unset;
  red = ok ? parsed.red : 0;
  green = ok ? parsed.green : 0;
  blue = ok ? parsed.blue : 0;
  colourInvalid = ok ? 0 : 1;
}

void GridSettings::Assign(const GridSettings& other) {
  // Compared before copying. The flag is only ever raised here, so callers that want it clear must
  // reset it.
  if (visible != other.visible || resolution != other.resolution || units != other.units ||
      colourText != other.colourText || drawType != other.drawType || snap != other.snap) {
    changed = true;
  }
  visible = other.visible;
  resolution = other.resolution;
  units = other.units;
  colourText = other.colourText;
  drawType = other.drawType;
  red = other.red;
  green = other.green;
  blue = other.blue;
  colourInvalid = other.colourInvalid;
  snap = other.snap;
}

ProgramGridAccess& GetProgramGridAccess() {
  static ProgramGridAccess access;
  return access;
}

GridSettings ReadProgramGridSettings() {
  GridSettings settings;
  if (auto read = GetProgramGridAccess().read) read(settings);
  settings.changed = false;
  return settings;
}

void StoreProgramGridSettings(const GridSettings& settings) {
  if (auto store = GetProgramGridAccess().store) store(settings);
}

EditorGrid::EditorGrid() {
  settings.Assign(ReadProgramGridSettings());
  // Assign raises the flag when the stored settings differ from the defaults, but nothing has been
  // edited yet.
  settings.changed = false;
  const DisplayResources& resources = GetDisplayResources();
  if (resources.logPixelsX > 0) pixelsPerInchX = resources.logPixelsX;
  if (resources.logPixelsY > 0) pixelsPerInchY = resources.logPixelsY;
}

// At 96 pixels per inch, 0.5 inches gives 48 pixels and 2.54 centimetres give 96. Other units
// count as pixels.
void EditorGrid::GetGridStep(double& stepX, double& stepY) const {
  if (settings.units == kGridInches || settings.units == kGridCentimeters) {
    const double inches = settings.units == kGridInches ? settings.resolution : settings.resolution / 2.54;
    stepX = inches * pixelsPerInchX;
    stepY = inches * pixelsPerInchY;
    return;
  }
  stepX = settings.resolution;
  stepY = settings.resolution;
}

int EditorGrid::SnapX(int x) const {
  double sx = 0, sy = 0;
  GetGridStep(sx, sy);
  return SnapOne(x, sx, originX);
}

int EditorGrid::SnapY(int y) const {
  double sx = 0, sy = 0;
  GetGridStep(sx, sy);
  return SnapOne(y, sy, originY);
}

void EditorGrid::UpdateGridOrigin(int leftMargin, int topMargin) {
  originX = leftMargin;
  originY = topMargin;
}

void EditorGrid::DrawGrid(CDC32* dc, const RECT& area) const {
  if (!settings.visible) return;
  double sx = 0, sy = 0;
  GetGridStep(sx, sy);
  // The loops below advance by these steps and would not end with a step of 0.
  if (sx <= 0 || sy <= 0) return;
  const COLORREF colour = kGridPaletteRelative | RGB(settings.red, settings.green, settings.blue);
  CPen pen(PS_SOLID, 1, colour);
  CPen* oldPen = dc->SelectObject(&pen);
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  const int ox = static_cast<int>(originX);
  const int oy = static_cast<int>(originY);
  if (settings.drawType == kGridLines) {
    for (double x = originX; x < area.right; x += sx) {
      dc->MoveTo(static_cast<int>(RoundHalfUp(x)), oy);
      dc->LineTo(static_cast<int>(RoundHalfUp(x)), area.bottom);
    }
    for (double y = originY; y < area.bottom; y += sy) {
      dc->MoveTo(ox, static_cast<int>(RoundHalfUp(y)));
      dc->LineTo(area.right, static_cast<int>(RoundHalfUp(y)));
    }
  } else if (settings.drawType == kGridDots) {
    // Dots divide each step by 3 below 40 pixels and by 5 from there on: steps of 30 and 50 both
    // put them 10 apart. The first pass fills the columns, the second the rows.
    const double e = sx < 40 ? 3 : 5;
    for (double x = originX; x < area.right; x += sx) {
      dc->SetPixelLogical(static_cast<int>(RoundHalfUp(x)), oy, colour);
      for (double y = originY; y < area.bottom; y += sy / e) {
        dc->SetPixelLogical(static_cast<int>(RoundHalfUp(x)), static_cast<int>(RoundHalfUp(y)), colour);
      }
    }
    for (double x = originX; x < area.right; x += sx / e) {
      dc->SetPixelLogical(static_cast<int>(RoundHalfUp(x)), oy, colour);
      for (double y = originY; y < area.bottom; y += sy) {
        dc->SetPixelLogical(static_cast<int>(RoundHalfUp(x)), static_cast<int>(RoundHalfUp(y)), colour);
      }
    }
  }
  dc->SetBkMode(oldMode);
  // The old pen goes back before the local one is destroyed, since a pen must not be deleted while
  // selected.
  dc->SelectObject(oldPen);
}
