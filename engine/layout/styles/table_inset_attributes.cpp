/*
 * Reads a table's BORDER, CELLPADDING and CELLSPACING as decimals held within 0 and
 * kMaxTableInset, with a fixed answer for a missing attribute.
 */
#include "engine/layout/styles/table_inset_attributes.h"

#include <algorithm>

#include "engine/edit/tables/table_grid_model.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/runs/run.h"

namespace {

int ClampInset(long value) { return static_cast<int>(std::clamp<long>(value, 0, kMaxTableInset)); }

// Only a missing attribute gives absent; an empty one is read as a number.
int ParseInsetAttribute(Run* run, int attrId, int absent) {
  const char16_t* text = run ? run->GetAttribute(attrId, nullptr, false) : nullptr;
  return text ? ClampInset(ReadDecimal(text)) : absent;
}

char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

}  // namespace

bool ValueStartsKeyword(const char16_t* value, const char16_t* keyword) {
  if (!value) return false;
  // Against "border", "BOR" runs out first and matches; "borders" still has a letter when the
  // keyword ends and fails.
  for (; *value; ++value, ++keyword)
    if (!*keyword || Lower(*value) != Lower(*keyword)) return false;
  return true;
}

int ParseBorderAttribute(Run* run, bool* present) {
  const char16_t* text = run ? run->GetAttribute(ATTR_BORDER, nullptr, false) : nullptr;
  if (present) *present = text != nullptr;
  if (!text) return 1;
  // Tested before the number is read, so a bare BORDER gives 1.
  if (ValueStartsKeyword(text, u"border")) return 1;
  return ClampInset(ReadDecimal(text));
}

int ParseCellPadding(Run* run) { return ParseInsetAttribute(run, ATTR_CELLPADDING, 1); }

int ParseCellSpacing(Run* run) { return ParseInsetAttribute(run, ATTR_CELLSPACING, 2); }
