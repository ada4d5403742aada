/*
 * Turns the text of a media query list into parsed queries and answers them for a media type and a
 * view size. The text is cut at commas, each part is read word by word, and every parenthesised
 * test is taken apart into a feature, a comparison and a value. Tests on width, height or
 * orientation are stored with the query and answered at each match, since the view can change; the
 * remaining features are settled while parsing, and a no there rules the query out for good.
 * Matching leaves the parsed list as it is and writes only to the caller's log.
 */
#include "engine/css/rules/media_query.h"

#include <optional>
#include <string>

#include "platform/base/strings/ascii_case.h"

namespace {

using Compare = MediaSizeCondition::Compare;
using Side = MediaSizeCondition::Side;

// What a desktop screen answers for the features that are not the size.
constexpr double kColorBits = 8;
constexpr double kPixelRatio = 1;

bool IsMediaBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f'; }

// Gives a view into the same characters, so the text behind it must outlive the result. Text made
// of blanks alone comes back empty.
std::u16string_view TrimMediaText(std::u16string_view text) {
  while (!text.empty() && IsMediaBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsMediaBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::u16string LowerMediaText(std::u16string_view text) {
  std::u16string lower(text);
  for (char16_t& c : lower) c = FoldAscii(c);
  return lower;
}

bool CompareHolds(double actual, Compare compare, double wanted) {
  switch (compare) {
    case Compare::kAtLeast: return actual >= wanted;
    case Compare::kAtMost: return actual <= wanted;
    case Compare::kMore: return actual > wanted;
    case Compare::kLess: return actual < wanted;
    case Compare::kEqual: return actual == wanted;
  }
  return false;
}

// The comparison read the other way round: "600px < width" is "width > 600px".
Compare MirroredCompare(Compare compare) {
  switch (compare) {
    case Compare::kAtLeast: return Compare::kAtMost;
    case Compare::kAtMost: return Compare::kAtLeast;
    case Compare::kMore: return Compare::kLess;
    case Compare::kLess: return Compare::kMore;
    case Compare::kEqual: return Compare::kEqual;
  }
  return compare;
}

// A number and the unit after it, lower-case.
struct Quantity {
  double number = 0;
  std::u16string unit;
};

// Splits "37.5rem" into 37.5 and "rem". Blanks around the text are dropped first, but one between
// number and unit stays in the unit and fails the letter check below, so "600 px" is refused.
// ReadRange also uses a failed read as the sign that an operand is a feature name.
std::optional<Quantity> ReadQuantity(std::u16string_view text) {
  text = TrimMediaText(text);
  std::string digits;
  std::size_t i = 0;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) digits += static_cast<char>(text[i++]);
  bool any = false;
  while (i < text.size() && ((text[i] >= u'0' && text[i] <= u'9') || text[i] == u'.')) {
    any = any || text[i] != u'.';
    digits += static_cast<char>(text[i++]);
  }
  // A sign or a dot alone is no number; at least one digit must have been seen.
  if (!any) return std::nullopt;
  Quantity q;
  try {
    // A number too large for a double makes stod throw, which counts as unreadable text instead of
    // ending the parse.
    q.number = std::stod(digits);
  } catch (...) {
    return std::nullopt;
  }
  q.unit = LowerMediaText(text.substr(i));
  for (char16_t c : q.unit)
    if (!(c >= u'a' && c <= u'z')) return std::nullopt;
  return q;
}

// A length in CSS pixels; em and rem are the initial font size.
std::optional<double> ReadLength(std::u16string_view text) {
  const std::optional<Quantity> q = ReadQuantity(text);
  if (!q) return std::nullopt;
  static const struct {
    const char16_t* unit;
    double pixels;
  } kUnits[] = {{u"px", 1},         {u"em", 16}, {u"rem", 16}, {u"ex", 8},         {u"ch", 8},
                {u"pt", 96.0 / 72}, {u"pc", 16}, {u"in", 96},  {u"cm", 96 / 2.54}, {u"mm", 96 / 25.4}};
  // Only zero may go without a unit: "0" is a length, while "600" is refused and makes its query
  // match nothing.
  if (q->unit.empty()) return q->number == 0 ? std::optional<double>(0) : std::nullopt;
  // For example, 40em gives 40 * 16 = 640 pixels and 37.5rem gives 600.
  for (const auto& u : kUnits)
    if (q->unit == u.unit) return q->number * u.pixels;
  return std::nullopt;
}

// A resolution in device pixels per CSS pixel.
std::optional<double> ReadResolution(std::u16string_view text) {
  const std::optional<Quantity> q = ReadQuantity(text);
  if (!q) return std::nullopt;
  if (q->unit == u"dppx" || q->unit == u"x") return q->number;
  // An inch is 96 CSS pixels, so 192dpi is 2 device pixels per CSS pixel.
  if (q->unit == u"dpi") return q->number / 96;
  if (q->unit == u"dpcm") return q->number * 2.54 / 96;
  return std::nullopt;
}

std::optional<double> ReadNumber(std::u16string_view text) {
  const std::optional<Quantity> q = ReadQuantity(text);
  if (!q || !q->unit.empty()) return std::nullopt;
  return q->number;
}

// The feature's name without "min-" or "max-", and the comparison they ask.
std::u16string_view SplitPrefix(std::u16string_view name, Compare* compare) {
  *compare = Compare::kEqual;
  // The vendor prefix goes first because it stands before "min-": "-webkit-min-device-pixel-ratio"
  // becomes "device-pixel-ratio" with kAtLeast. The result points into name, which the caller has
  // to keep alive.
  if (name.starts_with(u"-webkit-")) name.remove_prefix(8);
  if (name.starts_with(u"min-")) {
    *compare = Compare::kAtLeast;
    name.remove_prefix(4);
  } else if (name.starts_with(u"max-")) {
    *compare = Compare::kAtMost;
    name.remove_prefix(4);
  }
  return name;
}

// One feature test; sizes are kept to be answered by the viewport, the
// others answered now. False when the test is not understood or asks what
// a desktop screen is not.
bool ReadFeature(std::u16string_view name, Compare compare, std::optional<std::u16string_view> value,
                 std::vector<MediaSizeCondition>* sizes) {
  // Any comparison but equality counts, so this is also set for "<" and ">" coming from ReadRange.
  // It keeps keyword features such as hover from being compared by order.
  const bool prefixed = compare != Compare::kEqual;
  // A min- or max- feature needs its value.
  if (prefixed && !value) return false;
  if (name == u"width" || name == u"device-width" || name == u"height" || name == u"device-height") {
    const Side side = name.ends_with(u"width") ? Side::kWidth : Side::kHeight;
    // A bare "(width)" asks only whether the feature exists; it succeeds and leaves no condition
    // to check later.
    if (!value) return true;
    const std::optional<double> pixels = ReadLength(*value);
    if (!pixels) return false;
    sizes->push_back({side, compare, *pixels});
    return true;
  }
  const std::u16string keyword = value ? LowerMediaText(TrimMediaText(*value)) : std::u16string();
  if (name == u"orientation") {
    if (prefixed || (keyword != u"portrait" && keyword != u"landscape")) return false;
    // The pixels field serves as a flag here: 1 asks for portrait, 0 for landscape. HoldsAt reads
    // it that way for this side.
    sizes->push_back({Side::kPortrait, Compare::kEqual, keyword == u"portrait" ? 1.0 : 0.0});
    return true;
  }
  if (name == u"resolution" || name == u"device-pixel-ratio") {
    if (!value) return true;
    const std::optional<double> ratio = name == u"resolution" ? ReadResolution(*value) : ReadNumber(*value);
    // With "(min-resolution: 192dpi)" the test is 1 >= 2 and fails; with "(max-resolution: 1dppx)"
    // it is 1 <= 1 and holds.
    return ratio && CompareHolds(kPixelRatio, compare, *ratio);
  }
  if (name == u"color" || name == u"monochrome" || name == u"grid") {
    // Without a value the feature holds when its number is not zero, so "(color)" passes with 8
    // and "(monochrome)" fails with 0.
    const double actual = name == u"color" ? kColorBits : 0;
    if (!value) return actual != 0;
    const std::optional<double> wanted = ReadNumber(*value);
    return wanted && CompareHolds(actual, compare, *wanted);
  }
  if (prefixed) return false;
  if (name == u"hover" || name == u"any-hover") return !value || keyword == u"hover";
  if (name == u"pointer" || name == u"any-pointer") return !value || keyword == u"fine";
  if (name == u"prefers-color-scheme") return value && keyword == u"light";
  if (name == u"prefers-reduced-motion") return value && keyword == u"no-preference";
  return false;
}

// A range form: "width >= 600px", "600px < width", "400px <= width < 800px".
bool ReadRange(std::u16string_view text, std::vector<MediaSizeCondition>* sizes) {
  // Cuts the text at its operators, leaving one more operand than comparisons. "400px <= width <
  // 800px" gives the operands 400px, width, 800px and the comparisons kAtMost, kLess. The left one
  // is mirrored, so the stored conditions are width at least 400 and width less than 800.
  std::vector<std::u16string_view> operands;
  std::vector<Compare> compares;
  std::size_t from = 0;
  for (std::size_t i = 0; i < text.size();) {
    const char16_t c = text[i];
    if (c != u'<' && c != u'>' && c != u'=') {
      ++i;
      continue;
    }
    operands.push_back(TrimMediaText(text.substr(from, i - from)));
    const bool orEqual = c != u'=' && i + 1 < text.size() && text[i + 1] == u'=';
    if (c == u'=') {
      compares.push_back(Compare::kEqual);
    } else if (c == u'<') {
      compares.push_back(orEqual ? Compare::kAtMost : Compare::kLess);
    } else {
      compares.push_back(orEqual ? Compare::kAtLeast : Compare::kMore);
    }
    // A two-character operator is stepped over whole; otherwise its "=" would be read as a second
    // comparison.
    i += orEqual ? 2 : 1;
    from = i;
  }
  operands.push_back(TrimMediaText(text.substr(from)));
  if (operands.size() < 2 || operands.size() > 3) return false;
  auto isName = [](std::u16string_view operand) { return !operand.empty() && !ReadQuantity(operand); };
  // The feature stands in the middle of a double range, else on one side.
  const std::size_t at = operands.size() == 3 ? 1 : (isName(operands[0]) ? 0 : 1);
  if (!isName(operands[at])) return false;
  const std::u16string name = LowerMediaText(operands[at]);
  if (name.starts_with(u"min-") || name.starts_with(u"max-")) return false;
  if (operands.size() == 3 && (compares[0] == Compare::kEqual || compares[1] == Compare::kEqual)) return false;
  // "value op feature" reads as "feature mirrored-op value".
  if (at == 1 && !ReadFeature(name, MirroredCompare(compares[0]), operands[0], sizes)) return false;
  // The left half may already have added its condition when this one fails. That does no harm, as
  // the failure marks the query as never matching and its sizes are not looked at.
  if (at + 1 < operands.size() && !ReadFeature(name, compares[at], operands[at + 1], sizes)) return false;
  return true;
}

// The inside of one "( ... )".
bool ReadCondition(std::u16string_view text, std::vector<MediaSizeCondition>* sizes) {
  text = TrimMediaText(text);
  if (text.empty()) return false;
  // Looked for before the colon, because a range has no "name: value" form to split.
  if (text.find_first_of(u"<>=") != std::u16string_view::npos) return ReadRange(text, sizes);
  const std::size_t colon = text.find(u':');
  const std::u16string name = LowerMediaText(TrimMediaText(text.substr(0, colon)));
  Compare compare;
  // The base name is a view into the local string name, which therefore has to stay in scope
  // through the ReadFeature calls.
  const std::u16string_view base = SplitPrefix(name, &compare);
  if (colon == std::u16string_view::npos) return ReadFeature(base, compare, std::nullopt, sizes);
  const std::u16string_view value = TrimMediaText(text.substr(colon + 1));
  return !value.empty() && ReadFeature(base, compare, value, sizes);
}

// The type in the query is already lower-case, so "all" can be compared directly; a query with
// conditions only has an empty type and fits any medium.
bool TypeMatches(const std::u16string& type, std::u16string_view wanted) {
  return type.empty() || type == u"all" || EqualsAsciiNoCase(type, wanted);
}

}  // namespace

bool MediaSizeCondition::HoldsAt(const MediaViewport& viewport) const {
  // One missing side is enough to make every condition hold, even one on the side that is known.
  if (viewport.width <= 0 || viewport.height <= 0) return true;
  switch (side) {
    case Side::kWidth: return CompareHolds(viewport.width, compare, pixels);
    case Side::kHeight: return CompareHolds(viewport.height, compare, pixels);
    // A square view counts as portrait. At 500 x 700 the left side is true, so a portrait
    // condition holds and a landscape one does not.
    case Side::kPortrait: return (viewport.height >= viewport.width) == (pixels != 0);
  }
  return false;
}

// Asks each recorded condition again at the new size and stops at the first that differs from its
// recorded answer. An empty log reports no change.
bool MediaSizeLog::ChangesAt(const MediaViewport& viewport) const {
  for (const Entry& entry : entries_)
    if (entry.condition.HoldsAt(viewport) != entry.held) return true;
  return false;
}

MediaQueryList::Query MediaQueryList::ParseQuery(std::u16string_view text) {
  Query query;
  // Words outside parentheses: [only|not] [type] and conditions between
  // "and"s.
  bool wantCondition = true;  // a type or a condition may come next
  bool typeAllowed = true;
  bool first = true;
  std::size_t i = 0;
  while (i < text.size()) {
    if (IsMediaBlank(text[i])) {
      ++i;
      continue;
    }
    if (text[i] == u'(') {
      const std::size_t close = text.find(u')', i);
      // A condition is refused when no "and" joins it to what came before, when its parenthesis is
      // not closed, or when another one opens inside it.
      if (!wantCondition || close == std::u16string_view::npos ||
          text.substr(i + 1, close - i - 1).find(u'(') != std::u16string_view::npos ||
          !ReadCondition(text.substr(i + 1, close - i - 1), &query.sizes)) {
        query.never = true;
        return query;
      }
      wantCondition = typeAllowed = first = false;
      i = close + 1;
      continue;
    }
    // A word also ends at "(", so "and(" gives the word "and" and leaves the parenthesis for the
    // next round.
    std::size_t end = i;
    while (end < text.size() && !IsMediaBlank(text[end]) && text[end] != u'(') ++end;
    const std::u16string word = LowerMediaText(text.substr(i, end - i));
    i = end;
    if (word == u"and" && !wantCondition && !first) {
      wantCondition = true;
      typeAllowed = false;
    } else if ((word == u"only" || word == u"not") && first) {
      // Both flags for what may follow stay set, so either a type or a condition can come after
      // "only" or "not".
      query.negated = word == u"not";
      first = false;
    } else if (wantCondition && typeAllowed && word != u"and" && word != u"or" && word != u"only" && word != u"not") {
      query.type = word;
      wantCondition = typeAllowed = first = false;
    } else {
      query.never = true;
      return query;
    }
  }
  // Nothing after "and", "only" or "not".
  if (wantCondition && !first) query.never = true;
  return query;
}

MediaQueryList MediaQueryList::Parse(std::u16string_view text) {
  MediaQueryList list;
  std::size_t from = 0;
  int depth = 0;
  // Runs one step past the end so that the last part, which no comma closes, is stored too.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] == u'(') ++depth;
    // A stray ")" must not push the depth below zero, or the next "(" would only bring it back to
    // zero and a comma inside it would split the query.
    if (i < text.size() && text[i] == u')' && depth > 0) --depth;
    if (i < text.size() && (text[i] != u',' || depth > 0)) continue;
    const std::u16string_view part = TrimMediaText(text.substr(from, i - from));
    from = i + 1;
    // An empty part between commas is no query; a list of nothing but
    // commas matches as an empty one.
    if (!part.empty()) list.queries_.push_back(ParseQuery(part));
  }
  return list;
}

bool MediaQueryList::Matches(const MediaContext& context) const {
  if (queries_.empty()) return true;
  for (const Query& query : queries_) {
    // Skipped before negation is looked at, so an unreadable query does not turn into a match
    // through "not".
    if (query.never) continue;
    bool matches = TypeMatches(query.type, context.type);
    for (const MediaSizeCondition& size : query.sizes) {
      // Conditions after the first failure are neither asked nor logged. The log still suffices:
      // as long as the logged answers stay the same, matching takes the same path to the same
      // result.
      if (!matches) break;
      matches = size.HoldsAt(context.viewport);
      if (context.log) context.log->Record(size, matches);
    }
    // Negation covers the type and the conditions together: "not screen and (max-width:600px)" on
    // an 800 pixel wide screen is false inside and so matches.
    if (matches != query.negated) return true;
  }
  return false;
}
