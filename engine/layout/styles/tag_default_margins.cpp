/*
 * Gives the margins, indents, borders and paddings that elements have by their tag alone, before
 * any CSS. One set of margins is in fixed pixels; the standards set takes the gaps above and below
 * from the font size and shares the fixed body margins. Table cells take their insets from the
 * attributes of the table around them, found by walking up the parents.
 */
#include "engine/layout/styles/tag_default_margins.h"

#include <algorithm>
#include <cmath>

#include "engine/layout/styles/table_inset_attributes.h"

#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/model/tag_rules/third_party_tag_lookup.h"

namespace {

int TagOf(const Run* run) { return run && run->IsTagged() ? MapThirdPartyTag(run->tag) : 0; }

// A margin attribute counts when it is not empty; its leading integer is the
// value.
bool ReadMarginAttribute(const Run* run, int attrId, int* out) {
  // Text without digits, such as "abc", still counts and gives 0, so the caller's fallback is not
  // used; "-5px" gives -5.
  const char16_t* text = run->GetAttribute(attrId, nullptr, false);
  if (!text || !*text) return false;
  const char16_t* p = text;
  while (*p == u' ' || *p == u'\t') ++p;
  bool negative = false;
  if (*p == u'-' || *p == u'+') negative = *p++ == u'-';
  // Digits are taken only while the value is below 100000, so it ends at 999999 at most and cannot
  // overflow.
  long value = 0;
  while (*p >= u'0' && *p <= u'9' && value < 100000) value = value * 10 + (*p++ - u'0');
  *out = static_cast<int>(negative ? -value : value);
  return true;
}

bool InsideList(const Run* run) {
  // The walk starts at the parent, so a list does not count as nested in itself.
  for (const Run* up = run->GetParent(); up; up = up->GetParent()) {
    const int tag = TagOf(up);
    if (tag == TAG_UL || tag == TAG_OL || tag == TAG_DL || tag == TAG_DIR || tag == TAG_MENU) return true;
  }
  return false;
}

// The side's own attribute goes before the one it shares with the opposite side: with
// MARGINWIDTH=5 and LEFTMARGIN=0 the left is 0 and the right 5.
int BodySide(const Run* body, int own, int shared, int fallback) {
  int value = 0;
  if (ReadMarginAttribute(body, own, &value) || ReadMarginAttribute(body, shared, &value)) return value;
  return fallback;
}

}  // namespace

RECT TagDefaultMargins(const Run* run) {
  switch (TagOf(run)) {
    case TAG_BLOCKQUOTE:
    case TAG_BQ: return {42, 19, 42, 19};
    case TAG_DIR:
    case TAG_DL:
    case TAG_MENU:
    case TAG_OL:
    case TAG_UL:
      // A list nested in another list has no gap above or below it.
      if (InsideList(run)) return {0, 0, 0, 0};
      return {0, 19, 0, 19};
    case TAG_FORM:
    case TAG_P:
    case TAG_PRE: return {0, 19, 0, 19};
    case TAG_FIELDSET: return {2, 0, 2, 0};
    case TAG_BODY:
      return {BodySide(run, ATTR_LEFTMARGIN, ATTR_MARGINWIDTH, 10),
              BodySide(run, ATTR_TOPMARGIN, ATTR_MARGINHEIGHT, 15),
              BodySide(run, ATTR_RIGHTMARGIN, ATTR_MARGINWIDTH, 10),
              BodySide(run, ATTR_BOTTOMMARGIN, ATTR_MARGINHEIGHT, 15)};
    default: break;
  }
  const int tag = TagOf(run);
  // The range test needs the six heading ids to follow one another without a gap.
  if (tag >= TAG_H1 && tag <= TAG_H6) return {0, 19, 0, 19};
  return {0, 0, 0, 0};
}

namespace {

// The gap above and below a block in ems of its font size; 0 for a tag
// without one.
double StandardsGapEms(const Run* run) {
  switch (TagOf(run)) {
    case TAG_BLOCKQUOTE:
    case TAG_BQ:
    case TAG_P:
    case TAG_PRE: return 1;
    case TAG_DIR:
    case TAG_DL:
    case TAG_MENU:
    case TAG_OL:
    case TAG_UL: return InsideList(run) ? 0 : 1;
    case TAG_HR: return 0.5;
    case TAG_H1: return 0.67;
    case TAG_H2: return 0.83;
    case TAG_H3: return 1;
    case TAG_H4: return 1.33;
    case TAG_H5: return 1.67;
    case TAG_H6: return 2.33;
    default: return 0;
  }
}

}  // namespace

bool TagGapsScaleWithFont(const Run* run) { return StandardsGapEms(run) > 0; }

RECT StandardsTagDefaultMargins(const Run* run, double fontPixels) {
  const int tag = TagOf(run);
  // The body's margins come from its attributes or fixed defaults and do not scale with the font.
  if (tag == TAG_BODY) return TagDefaultMargins(run);
  // An H1 in a 32-pixel font gets 0.67 times 32, 21.44, rounded to 21.
  const LONG gap = std::lround(StandardsGapEms(run) * fontPixels);
  const LONG side = tag == TAG_BLOCKQUOTE || tag == TAG_BQ ? 42 : tag == TAG_FIELDSET ? 2 : 0;
  return {side, gap, side, gap};
}

bool FieldSetInsetsScaleWithFont(const Run* run) { return TagOf(run) == TAG_FIELDSET; }

// At 16 pixels a fieldset gets paddings of 12 left and right, 6 above (5.6 rounded) and 10 below.
// A legend's paddings are fixed, and other tags get the struct's defaults.
TagDefaultInsets FieldSetDefaultInsets(const Run* run, double fontPixels) {
  TagDefaultInsets insets;
  switch (TagOf(run)) {
    case TAG_FIELDSET: {
      insets.border = 2;
      auto ems = [fontPixels](double count) { return static_cast<LONG>(std::lround(count * fontPixels)); };
      insets.paddings = {ems(0.75), ems(0.35), ems(0.75), ems(0.625)};
      break;
    }
    case TAG_LEGEND: insets.paddings = {2, 0, 2, 0}; break;
    default: break;
  }
  return insets;
}

int TagDefaultIndent(const Run* run) {
  switch (TagOf(run)) {
    case TAG_DD:
    case TAG_DIR:
    case TAG_MENU:
    case TAG_UL:
    case TAG_OL: return 42;
    case TAG_DL:
      // Only a DL inside another DL is indented; the outermost stays at 0.
      for (const Run* up = run->GetParent(); up; up = up->GetParent())
        if (TagOf(up) == TAG_DL) return 42;
      return 0;
    default: return 0;
  }
}

CellDefaultInsets TagDefaultCellInsets(const Run* run) {
  CellDefaultInsets insets;
  const int tag = TagOf(run);
  if (tag != TAG_TD && tag != TAG_TH) return insets;
  Run* table = run->GetParent();
  // Stops at the nearest table, so a cell of a nested table takes that table's attributes and not
  // the outer one's.
  while (table && TagOf(table) != TAG_TABLE) {
    // Another cell or the page around it: the cell stands in no table.
    const int up = TagOf(table);
    if (up == TAG_TD || up == TAG_TH || up == TAG_BODY) return insets;
    table = table->GetParent();
  }
  if (!table) return insets;
  bool present = false;
  const int border = ParseBorderAttribute(table, &present);
  // A missing BORDER is parsed as 1, so present must be tested too. However thick the table's
  // border, the cell's is 1: BORDER=5 gives 1, BORDER=0 gives 0.
  insets.border = present && border > 0 ? 1 : 0;
  insets.padding = ParseCellPadding(table);
  return insets;
}

// Borders are raised to at least 1, thicker ones staying as they are, but paddings grow by 8 each
// time: calling it twice on the same rectangles would add 16.
void ExpandCellInsets(RECT* borders, RECT* paddings) {
  for (LONG* side : {&borders->left, &borders->top, &borders->right, &borders->bottom})
    *side = std::max<LONG>(*side, 1);
  for (LONG* side : {&paddings->left, &paddings->top, &paddings->right, &paddings->bottom}) *side += 8;
}
