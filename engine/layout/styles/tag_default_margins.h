// The spacing that HTML tags carry without any CSS: paragraph and heading
// gaps, the BODY's page margins from its attributes and list indents.
#pragma once

#include "platform/base/system/windef.h"

struct Run;

// The tag's default margins (left, top, right, bottom) in pixels.
RECT TagDefaultMargins(const Run* run);
// The same in a standards page, where the gaps above and below a block are
// the browser's: ems of the element's own font size (fontPixels), and none
// around a FORM.
RECT StandardsTagDefaultMargins(const Run* run, double fontPixels);
// Whether the standards gaps of the tag depend on its font size.
bool TagGapsScaleWithFont(const Run* run);
// The border and paddings a browser gives a FIELDSET (a 2-pixel border,
// paddings of 0.35, 0.75 and 0.625 em of its font) and a LEGEND (2 pixels
// at each side); none for other tags.
struct TagDefaultInsets {
  int border = 0;
  RECT paddings{};  // left, top, right, bottom
};
TagDefaultInsets FieldSetDefaultInsets(const Run* run, double fontPixels);
// Whether those insets depend on the element's font size.
bool FieldSetInsetsScaleWithFont(const Run* run);
// The extra left indent of lists and definitions.
int TagDefaultIndent(const Run* run);

// What a TD or TH takes from its TABLE where its own style sets nothing: a
// border width of 1 when the table has a border, and the table's
// CELLPADDING. Zero for other runs and for cells outside a table.
struct CellDefaultInsets {
  int border = 0;
  int padding = 0;
};
CellDefaultInsets TagDefaultCellInsets(const Run* run);
// A cell in a view that shows tables expanded: 8 more pixels of padding on
// each side and borders at least 1 wide.
void ExpandCellInsets(RECT* borders, RECT* paddings);
