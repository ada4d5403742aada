/*
 * Converts a frame's grid spacing to script text and back, reaching the frame and the saved
 * preferences through neighbour functions that may be null.
 */
#include "script/api/routines/grid_spacing.h"

#include "foundation/strings/text_utils.h"
#include "script/api/frame/api_neighbours.h"

namespace {

constexpr int kUnitInches = 1;
constexpr int kUnitCentimetres = 2;

}  // namespace

CString& FormatGridSpacing(CString& out, CorvelFrame* frame) {
  out.Empty();
  GridSpacing grid;
  const auto read = GetScriptApiNeighbours().frameGridSpacing;
  if (!frame || !read || !read(frame, grid)) return out;
  const char16_t* unit = grid.unit == kUnitInches ? u"in" : grid.unit == kUnitCentimetres ? u"cm" : u"px";
  // %lg drops trailing zeros, so 12.0 with unit 0 gives "12px" and 2.5 with unit 2 gives "2.5cm".
  out.Format(u"%lg%s", grid.spacing, unit);
  return out;
}

void ParseGridSpacing(CorvelFrame* frame, const CString& text) {
  const int length = text.GetLength();
  if (length <= 2) return;
  const ScriptApiNeighbours& n = GetScriptApiNeighbours();
  GridSpacing grid;
  // Spacing and unit are both overwritten below, so this read matters only for whatever else the
  // record may hold.
  if (frame && n.frameGridSpacing) n.frameGridSpacing(frame, grid);
  const CString unit = text.Right(2);
  // For "2.5CM" the last two characters match "cm" without case, giving unit 2, and the three
  // before them give 2.5.
  grid.unit = unit.CompareNoCase(u"cm") == 0 ? kUnitCentimetres : unit.CompareNoCase(u"in") == 0 ? kUnitInches : 0;
  grid.spacing = WideToDouble(text.Left(length - 2).GetString());
  if (n.saveGridSpacing) n.saveGridSpacing(grid);
  if (frame && n.setFrameGridSpacing) n.setFrameGridSpacing(frame, grid);
}
