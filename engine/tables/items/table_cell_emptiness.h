// Whether a table cell shows anything: the test decides a cell's empty flag,
// the empty-column floor of the width passes and whether a caption takes any
// height. The strict test counts a cell of nothing but blanks as content; the
// lenient test does not.
#pragma once

struct Run;

// Render flags the test reads.
inline constexpr int kRenderNamedAnchors = 0x1;
inline constexpr int kRenderScripts = 0x2;
inline constexpr int kRenderStyles = 0x4;
inline constexpr int kRenderComments = 0x8;
inline constexpr int kRenderMaps = 0x10;
inline constexpr int kRenderServerMarkup = 0x800000;

bool IsCellContentEmpty(Run* run, int renderFlags, bool lenient);

// Both tests from one look at the cell's content.
struct CellEmptiness {
  bool strict = true;
  bool lenient = true;
};
CellEmptiness ReadCellEmptiness(Run* run, int renderFlags);
