// How a table and its cells read their attributes: BORDER, the border
// colours, CELLSPACING, CELLPADDING, spans, and widths and heights from CSS or
// the WIDTH and HEIGHT attributes. The style resolver reads TABLE borders
// through the same functions.
#pragma once

#include "platform/base/system/windef.h"

class Run;
class ViewStyleResolver;

// The largest BORDER, CELLSPACING and CELLPADDING a table is laid out with.
inline constexpr int kMaxTableInset = 750;
// The largest pixel width or height of a table or cell.
inline constexpr int kMaxTableSize = 32767;

// BORDER: absent 1 (present false); a value that the word "border" starts
// with (the empty value too) 1; else its decimal value; clamped to 0..750.
int ParseBorderAttribute(Run* run, bool* present);
// BORDERCOLOR sets both colours, BORDERCOLORLIGHT and BORDERCOLORDARK then
// their own; each taken only where it parses. Colours carry the palette-RGB
// flag. False when no attribute gave a colour.
bool ParseBorderColors(Run* run, COLORREF* light, COLORREF* dark);
// The light and dark outline colours a table draws with when it gives none.
void GetDefaultBorderColors(COLORREF* light, COLORREF* dark);
// CELLPADDING: decimal, below 1 gives 0, above 749 gives 750; absent 1.
int ParseCellPadding(Run* run);
// CELLSPACING: as the padding; absent 2.
int ParseCellSpacing(Run* run);

// Whether value is a leading part of keyword without regard to case (so an
// empty value matches any keyword); false for a missing value.
bool ValueStartsKeyword(const char16_t* value, const char16_t* keyword);

// A width or height: CSS first, then the attribute. type -1 none, 0 pixels
// (value clamped to 0..32767), 1 percent.
struct TableSize {
  int type = -1;
  int value = 0;
};
TableSize ReadTableSize(Run* run, ViewStyleResolver* resolver, bool height);
// A percentage of the container, rounded as the table rounds: (c * p + 50) / 100.
inline int PercentOf(int container, int percent) { return (container * percent + 50) / 100; }
