/*
 * Decides whether a text run holds nothing but blanks, writes numbers as UTF-16 text, and holds
 * the table of inherited cell attributes, in which align and valign come from the row alone.
 */
#include "engine/edit/tables/table_grid_runs.h"

#include "engine/model/names/attr_ids.h"
#include "engine/model/runs/run.h"

const InheritedTableAttr kInheritedTableAttrs[9] = {
    {ATTR_ALIGN, false},      {ATTR_BACKGROUND, true},      {ATTR_BGCOLOR, true},
    {ATTR_BORDERCOLOR, true}, {ATTR_BORDERCOLORDARK, true}, {ATTR_BORDERCOLORLIGHT, true},
    {ATTR_CLASS, true},       {ATTR_NOWRAP, true},          {ATTR_VALIGN, false},
};

bool IsBlankTextRun(const Run* run) {
  if (!run || !run->IsText()) return false;
  if (run->tag == TEXT_BLANK) return true;
  const TextRun* text = run->AsText();
  // A text of length zero also counts as blank, since the loop finds nothing against it.
  for (int i = 0; i < text->length; ++i) {
    const char16_t ch = text->text[i];
    if (ch != u' ' && ch != u'\t' && ch != u'\r' && ch != u'\n') return false;
  }
  return true;
}

std::u16string DecimalText(long value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}
