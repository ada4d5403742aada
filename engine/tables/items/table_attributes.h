// How a table and its cells read their attributes: BORDER, the border
// colours, CELLSPACING, CELLPADDING, spans, and widths and heights from CSS or
// the WIDTH and HEIGHT attributes. The style resolver reads TABLE borders
// through the same functions.
#pragma once

#include "engine/layout/styles/table_inset_attributes.h"
#include "platform/base/system/windef.h"

struct Run;
class ViewStyleResolver;

// The largest pixel width or height of a table or cell.
inline constexpr int kMaxTableSize = 32767;

// BORDERCOLOR sets both colours, BORDERCOLORLIGHT and BORDERCOLORDARK then
// their own; each taken only where it parses. Colours carry the palette-RGB
// flag. False when no attribute gave a colour.
bool ParseBorderColors(Run* run, COLORREF* light, COLORREF* dark);
// The light and dark outline colours a table draws with when it gives none.
void GetDefaultBorderColors(COLORREF* light, COLORREF* dark);

// A width or height: CSS first, then the attribute. type -1 none, 0 pixels
// (value clamped to 0..32767), 1 percent.
struct TableSize {
  int type = -1;
  int value = 0;
};
TableSize ReadTableSize(Run* run, ViewStyleResolver* resolver, bool height);
// A percentage of the container, rounded as the table rounds: (c * p + 50) / 100.
inline int PercentOf(int container, int percent) { return (container * percent + 50) / 100; }
