/*
 * Maps property names, keywords and units to their numeric ids and back, and converts absolute
 * lengths. An id is the index into its table, so a table's order is also its numbering. Names are
 * lower-cased into a small buffer and found by a binary search that tolerates empty slots;
 * property names added later sit in a second table that is scanned in turn. Lookups answer 0 for
 * anything unknown, which is why slot 0 never holds a usable name.
 */
#include "engine/model/history/style_tables.h"

#include <array>

namespace {

// The names in alphabetical order, which a lookup searches by halves.
constexpr LPCTSTR kPropertyNames[STYLE_PROP_BORDER_COLLAPSE] = {
    nullptr,
    u"background",
    u"background-attachment",
    u"background-color",
    u"background-image",
    u"background-position",
    u"background-repeat",
    u"border",
    u"border-bottom",
    u"border-bottom-color",
    u"border-bottom-style",
    u"border-bottom-width",
    u"border-color",
    u"border-left",
    u"border-left-color",
    u"border-left-style",
    u"border-left-width",
    u"border-right",
    u"border-right-color",
    u"border-right-style",
    u"border-right-width",
    u"border-style",
    u"border-top",
    u"border-top-color",
    u"border-top-style",
    u"border-top-width",
    u"border-width",
    u"bottom",
    u"clear",
    u"clip",
    u"color",
    u"cursor",
    u"display",
    u"filter",
    u"float",
    u"font",
    u"font-family",
    u"font-size",
    u"font-style",
    u"font-variant",
    u"font-weight",
    u"height",
    u"layer-background-color",
    u"layer-background-image",
    u"left",
    u"letter-spacing",
    u"line-height",
    u"list-style",
    u"list-style-image",
    u"list-style-position",
    u"list-style-type",
    u"margin",
    u"margin-bottom",
    u"margin-left",
    u"margin-right",
    u"margin-top",
    nullptr,
    u"overflow",
    u"padding",
    u"padding-bottom",
    u"padding-left",
    u"padding-right",
    u"padding-top",
    u"page-break-after",
    u"page-break-before",
    u"position",
    u"right",
    nullptr,
    u"text-align",
    u"text-decoration",
    u"text-indent",
    u"text-transform",
    u"top",
    u"vertical-align",
    u"visibility",
    u"white-space",
    u"width",
    u"word-spacing",
    u"z-index",
};

// The names added since, in the order of their ids from
// STYLE_PROP_BORDER_COLLAPSE on.
constexpr LPCTSTR kLaterPropertyNames[STYLE_PROP_COUNT - STYLE_PROP_BORDER_COLLAPSE] = {
    u"border-collapse",
};

// Must stay sorted for FindSorted, and an entry put in the middle would shift the id of each
// keyword after it.
constexpr LPCTSTR kKeywords[STYLE_KW_COUNT] = {
    nullptr,        u"absolute",     u"always",    u"aqua",        u"auto",        u"baseline",   u"black",
    u"blink",       u"block",        u"blue",      u"bold",        u"bolder",      u"both",       u"bottom",
    u"capitalize",  u"center",       u"circle",    u"collapse",    u"crosshair",   u"cyan",       u"dashed",
    u"decimal",     u"disc",         u"dotted",    u"double",      u"fixed",       u"fuchsia",    u"gray",
    u"green",       u"groove",       u"hidden",    u"inherit",     u"inline",      u"inset",      u"inside",
    u"italic",      u"justify",      u"landscape", u"large",       u"larger",      u"left",       u"lighter",
    u"lime",        u"line-through", u"list-item", u"lower-alpha", u"lower-roman", u"lowercase",  u"magenta",
    u"maroon",      u"medium",       u"middle",    u"navy",        u"no-repeat",   u"none",       u"normal",
    u"nowrap",      u"oblique",      u"olive",     u"outset",      u"outside",     u"overline",   u"portrait",
    u"pre",         u"purple",       u"red",       u"relative",    u"repeat",      u"repeat-x",   u"repeat-y",
    u"ridge",       u"right",        u"scroll",    u"silver",      u"small",       u"small-caps", u"smaller",
    u"solid",       u"square",       u"static",    u"sub",         u"super",       u"teal",       u"text-bottom",
    u"text-top",    u"thick",        u"thin",      u"top",         u"transparent", u"underline",  u"upper-alpha",
    u"upper-roman", u"uppercase",    u"visible",   u"white",       u"x-large",     u"x-small",    u"xx-large",
    u"xx-small",    u"yellow",
};

// Indexed by unit id. The three pixel units 6, 7 and 8 share one suffix, so a suffix alone does
// not identify its unit.
constexpr std::array<std::u16string_view, 12> kUnitSuffixes = {
    u"", u"pt", u"mm", u"cm", u"pc", u"in", u"px", u"px", u"px", u"em", u"ex", u"rem",
};

// Size of one unit in points (72 to the inch).
constexpr double kPointsPerUnit[9] = {
    0, 1, 72 / 25.4, 72 / 2.54, 12, 72, 72 / kStylePixelsPerInch, 72 / kStylePixelsPerInch, 72 / kStylePixelsPerInch,
};

// No table entry is longer than this.
constexpr std::size_t kMaxNameLength = 32;

// Lower-cases ASCII letters into buffer; false for text no entry can match.
bool ToLowerAscii(std::u16string_view text, char16_t (&buffer)[kMaxNameLength], std::u16string_view& out) {
  // Exactly 32 characters still fit, as the buffer needs no terminator: the view carries the
  // length.
  if (text.size() > kMaxNameLength) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c >= 0x80) return false;
    buffer[i] = c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
  }
  // The view points into the caller's buffer and is valid only as long as that buffer is.
  out = std::u16string_view(buffer, text.size());
  return true;
}

// Both tables are sorted with their empty slots, so a search over the named
// entries in index order is a binary search.
template <std::size_t N>
int FindSorted(const LPCTSTR (&names)[N], std::u16string_view text) {
  char16_t buffer[kMaxNameLength];
  std::u16string_view key;
  if (text.empty() || !ToLowerAscii(text, buffer, key)) return 0;
  // The candidates are the slots from low up to, but not including, high.
  std::size_t low = 0;
  std::size_t high = N;
  while (low < high) {
    std::size_t mid = low + (high - low) / 2;
    // An empty slot has nothing to compare, so the probe moves right to the next named one.
    // Looking for "margin-top" (55) reaches low 55, high 57, mid 56: slot 56 is empty and the
    // probe runs into high. High drops to 56, and the next round finds 55.
    std::size_t probe = mid;
    while (probe < high && !names[probe]) ++probe;
    // No named slot lies between mid and high, so that half is dropped without a comparison.
    if (probe == high) {
      high = mid;
      continue;
    }
    const std::u16string_view name(names[probe]);
    if (name == key) return static_cast<int>(probe);
    if (name < key) {
      // Continues after the probe and not after mid, which also skips the empty slots just passed.
      low = probe + 1;
    } else {
      // Mid is enough here: the slots from mid up to the probe are empty, so no candidate is lost.
      high = mid;
    }
  }
  return 0;
}

}  // namespace

// Ids from 79 on are rebased to the later table, so 79 reads its slot 0. Negative ids, 0 and ids
// of 80 or more give null.
LPCTSTR GetCSSPropertyName(int propertyId) {
  if (propertyId >= STYLE_PROP_BORDER_COLLAPSE && propertyId < STYLE_PROP_COUNT)
    return kLaterPropertyNames[propertyId - STYLE_PROP_BORDER_COLLAPSE];
  return propertyId > 0 && propertyId < STYLE_PROP_BORDER_COLLAPSE ? kPropertyNames[propertyId] : nullptr;
}

int FindCSSPropertyId(std::u16string_view name) {
  // 0 doubles as "not found", so the later names are tried only when the sorted table has no
  // match.
  if (const int id = FindSorted(kPropertyNames, name)) return id;
  char16_t buffer[kMaxNameLength];
  std::u16string_view key;
  // Lower-cased again, since the key FindSorted built lives in its own local buffer.
  if (name.empty() || !ToLowerAscii(name, buffer, key)) return 0;
  // A plain scan, because the later names are in id order and need not be sorted.
  // "border-collapse" is at 0 and gives 79.
  for (int i = 0; i < STYLE_PROP_COUNT - STYLE_PROP_BORDER_COLLAPSE; ++i)
    if (key == kLaterPropertyNames[i]) return STYLE_PROP_BORDER_COLLAPSE + i;
  return 0;
}

LPCTSTR GetStyleValueKeyword(int keywordId) {
  return keywordId > 0 && keywordId < STYLE_KW_COUNT ? kKeywords[keywordId] : nullptr;
}

int FindStyleValueKeyword(std::u16string_view text) { return FindSorted(kKeywords, text); }

int FindStyleUnit(std::u16string_view name) {
  char16_t buffer[kMaxNameLength];
  std::u16string_view key;
  // Suffixes have two or three letters, so other lengths are turned away before any comparison.
  if ((name.size() != 2 && name.size() != 3) || !ToLowerAscii(name, buffer, key)) return STYLE_UNIT_NONE;
  // Handled ahead of the loop, which would stop at the first "px" and return 6, the horizontal
  // device pixel, in place of 8.
  if (key == u"px") return STYLE_UNIT_PX;
  for (int unit = STYLE_UNIT_PT; unit < static_cast<int>(kUnitSuffixes.size()); ++unit) {
    if (kUnitSuffixes[unit] == key) return unit;
  }
  return STYLE_UNIT_NONE;
}

// Units 6, 7 and 8 all give "px", so going back through FindStyleUnit turns 6 into 8.
std::u16string_view GetStyleUnitSuffix(int unit) {
  return unit > 0 && unit < static_cast<int>(kUnitSuffixes.size()) ? kUnitSuffixes[unit] : std::u16string_view();
}

bool ConvertStyleLength(double value, int fromUnit, int toUnit, double& out) {
  // Em, ex and rem depend on a font size and have no entry in the points table, which ends at 8.
  // On failure out is left untouched.
  if (fromUnit < STYLE_UNIT_PT || fromUnit > STYLE_UNIT_PX || toUnit < STYLE_UNIT_PT || toUnit > STYLE_UNIT_PX) {
    return false;
  }
  // Goes through points: 1 inch is 72 points, and at 72 / 96 = 0.75 points per pixel that makes 96
  // pixels. Equal units skip the arithmetic, so the value comes back without rounding.
  out = fromUnit == toUnit ? value : value * kPointsPerUnit[fromUnit] / kPointsPerUnit[toUnit];
  return true;
}
