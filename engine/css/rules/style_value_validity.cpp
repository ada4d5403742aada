/*
 * Decides whether a declaration's value is one its property can take, using a table with one rule
 * per property id that is built on first use. DeclaresValidValue asks the colour check first, then
 * looks up the rule, and TakesValue holds the value against the rule's keywords and the kinds of
 * number it admits. Ids outside the table and properties without a rule pass, so beyond the colour
 * check only the properties listed in MakeRules can be refused.
 */
#include "engine/css/rules/style_value_validity.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstddef>
#include <initializer_list>
#include <string_view>

#include "engine/css/rules/style_color_validity.h"
#include "engine/css/rules/style_declaration.h"
#include "engine/css/rules/style_value.h"
#include "engine/model/history/style_tables.h"
#include "platform/base/strings/ascii_case.h"

namespace {

// What a judged property takes besides its keywords.
enum ValueKinds : unsigned {
  kKeywordsOnly = 0,
  kLengths = 1,       // numbers with a unit, and plain numbers
  kPercentages = 2,   // with lengths
  // Adds a sign test to the kinds set beside it; alone it admits no number.
  kNonNegative = 4,   // lengths, percentages and numbers
  // Tells where kLengths is absent, since a plain number passes with either flag: font-weight
  // takes 700 through this one and still refuses 12px.
  kPlainNumbers = 8,  // a plain number of its own (line-height, font-weight)
};

// A rule left at its defaults is unjudged, so the table slots MakeRules does not fill let their
// properties' values through.
struct ValueRule {
  bool judged = false;
  unsigned kinds = kKeywordsOnly;
  // A view, not a copy: the text must outlive the table, as the literals in MakeRules do. Names
  // are written in lower case, because ListHolds folds only the value's side.
  std::u16string_view names;  // the keywords, parted by blanks
  // The ids of those names that the style tables know, so that a value already read as a keyword
  // is settled by one bit.
  std::bitset<STYLE_KW_COUNT> keywordIds;
};

// Units a browser reads that the style tables do not convert: a length in
// one of them is valid, though it counts as no length here.
constexpr std::u16string_view kOtherUnits = u"vw vh vmin vmax ch q";
constexpr std::u16string_view kWideKeywords = u"inherit initial unset revert";

// Calls visit with each name of a blank-parted list until it answers true.
template <typename Visit>
bool AnyName(std::u16string_view names, Visit visit) {
  for (std::size_t at = 0; at < names.size();) {
    // After the last blank find gives npos, which min turns into the list's length, so the last
    // name is cut like the others. "pre nowrap" gives 0 to 3, then 4 to 10, and at = 11 ends the
    // loop.
    const std::size_t blank = std::min(names.find(u' ', at), names.size());
    if (visit(names.substr(at, blank - at))) return true;
    at = blank + 1;
  }
  return false;
}

bool ListHolds(std::u16string_view names, std::u16string_view text) {
  return AnyName(names, [text](std::u16string_view name) {
    // The sizes are compared first, so that "pre" does not match "pre-wrap" and std::equal stays
    // inside text.
    return name.size() == text.size() &&
           std::equal(name.begin(), name.end(), text.begin(), [](char16_t n, char16_t c) { return n == FoldAscii(c); });
  });
}

using RuleTable = std::array<ValueRule, STYLE_PROP_COUNT>;

// Builds one rule and copies it to each id given; a second call for the same id would replace the
// first rule.
void Judge(RuleTable& table, std::initializer_list<int> ids, unsigned kinds, std::u16string_view names = {}) {
  ValueRule rule;
  rule.judged = true;
  rule.kinds = kinds;
  rule.names = names;
  AnyName(rule.names, [&rule](std::u16string_view name) {
    // An id of 0 means the style tables have no such keyword; the name still counts through
    // rule.names, which TakesValue searches for identifiers.
    if (const int id = FindStyleValueKeyword(name)) rule.keywordIds.set(static_cast<std::size_t>(id));
    // False keeps AnyName going to the end of the list.
    return false;
  });
  for (const int id : ids) table[static_cast<std::size_t>(id)] = rule;
}

RuleTable MakeRules() {
  RuleTable table{};
  Judge(table,
        {STYLE_PROP_MARGIN_TOP, STYLE_PROP_MARGIN_RIGHT, STYLE_PROP_MARGIN_BOTTOM, STYLE_PROP_MARGIN_LEFT,
         STYLE_PROP_TOP, STYLE_PROP_RIGHT, STYLE_PROP_BOTTOM, STYLE_PROP_LEFT},
        kLengths | kPercentages, u"auto");
  // Unlike the margins these refuse negative values and have no keywords: -4px passes for
  // margin-top and fails for padding-top.
  Judge(table, {STYLE_PROP_PADDING_TOP, STYLE_PROP_PADDING_RIGHT, STYLE_PROP_PADDING_BOTTOM, STYLE_PROP_PADDING_LEFT},
        kLengths | kPercentages | kNonNegative);
  Judge(table, {STYLE_PROP_WIDTH, STYLE_PROP_HEIGHT}, kLengths | kPercentages | kNonNegative,
        u"auto min-content max-content fit-content");
  // No kPercentages here, so 10% is refused where 10px passes.
  Judge(table,
        {STYLE_PROP_BORDER_TOP_WIDTH, STYLE_PROP_BORDER_RIGHT_WIDTH, STYLE_PROP_BORDER_BOTTOM_WIDTH,
         STYLE_PROP_BORDER_LEFT_WIDTH},
        kLengths | kNonNegative, u"thin medium thick");
  Judge(table, {STYLE_PROP_FONT_SIZE}, kLengths | kPercentages | kNonNegative,
        u"xx-small x-small small medium large x-large xx-large xxx-large larger smaller");
  Judge(table, {STYLE_PROP_LINE_HEIGHT}, kLengths | kPercentages | kNonNegative | kPlainNumbers, u"normal");
  Judge(table, {STYLE_PROP_LETTER_SPACING, STYLE_PROP_WORD_SPACING}, kLengths | kPercentages, u"normal");
  Judge(table, {STYLE_PROP_TEXT_INDENT}, kLengths | kPercentages);
  Judge(table, {STYLE_PROP_DISPLAY}, kKeywordsOnly,
        u"none block inline inline-block -webkit-box -webkit-inline-box list-item table inline-table "
        u"table-row-group table-header-group table-footer-group table-row table-column-group table-column "
        u"table-cell table-caption flex inline-flex grid inline-grid flow-root contents run-in ruby ruby-text");
  Judge(table, {STYLE_PROP_FLOAT}, kKeywordsOnly, u"left right none inline-start inline-end");
  Judge(table, {STYLE_PROP_CLEAR}, kKeywordsOnly, u"left right both none inline-start inline-end");
  Judge(table, {STYLE_PROP_POSITION}, kKeywordsOnly, u"static relative absolute fixed sticky");
  Judge(table, {STYLE_PROP_TEXT_ALIGN}, kKeywordsOnly, u"left right center justify start end match-parent");
  Judge(table, {STYLE_PROP_FONT_STYLE}, kKeywordsOnly, u"normal italic oblique");
  Judge(table, {STYLE_PROP_FONT_WEIGHT}, kPlainNumbers | kNonNegative, u"normal bold bolder lighter");
  Judge(table, {STYLE_PROP_VISIBILITY}, kKeywordsOnly, u"visible hidden collapse");
  Judge(table, {STYLE_PROP_WHITE_SPACE}, kKeywordsOnly, u"normal pre nowrap pre-wrap pre-line break-spaces");
  Judge(table, {STYLE_PROP_TEXT_TRANSFORM}, kKeywordsOnly, u"none capitalize uppercase lowercase full-width");
  Judge(table,
        {STYLE_PROP_BORDER_TOP_STYLE, STYLE_PROP_BORDER_RIGHT_STYLE, STYLE_PROP_BORDER_BOTTOM_STYLE,
         STYLE_PROP_BORDER_LEFT_STYLE},
        kKeywordsOnly, u"none hidden dotted dashed solid double groove ridge inset outset");
  Judge(table, {STYLE_PROP_BORDER_COLLAPSE}, kKeywordsOnly, u"collapse separate");
  return table;
}

const RuleTable& Rules() {
  // Built at the first call and constant afterwards; the language makes the initialisation of a
  // local static thread-safe.
  static const RuleTable table = MakeRules();
  return table;
}

// A dimension whose unit the style tables do not know: valid when a
// browser knows it.
bool HasOtherUnit(const StyleValueRef& value) {
  CString text;
  value.Print(text);
  std::u16string_view view = text.View();
  // The unit is what follows the number's characters in the printed value: "10vw" gives 2 and
  // "vw". With no number in front (0) or nothing behind it (npos) there is no unit to look up.
  const std::size_t unit = view.find_first_not_of(u"+-.0123456789");
  return unit != std::u16string_view::npos && unit > 0 && ListHolds(kOtherUnits, view.substr(unit));
}

bool TakesValue(const ValueRule& rule, const StyleValueRef& value) {
  // A value with a keyword id is decided here by that id and does not reach the tests by type
  // below.
  if (const int keyword = value.GetKeyword())
    return keyword == STYLE_KW_INHERIT || rule.keywordIds.test(static_cast<std::size_t>(keyword));
  // Only the number, percentage and length cases use this.
  const bool signOk = !(rule.kinds & kNonNegative) || value.GetNumber() >= 0;
  switch (value.GetType()) {
    case STYLE_VALUE_IDENT: {
      CString text;
      value.GetString(text);
      // Reached by identifiers without a keyword id, which can be matched by their text alone.
      return ListHolds(rule.names, text.View()) || ListHolds(kWideKeywords, text.View());
    }
    // calc() and the like are read as well as the property can.
    case STYLE_VALUE_FUNCTION: return true;
    // A plain number counts as pixels, as old pages write lengths.
    case STYLE_VALUE_NUMBER: return (rule.kinds & (kLengths | kPlainNumbers)) && signOk;
    case STYLE_VALUE_PERCENTAGE: return (rule.kinds & kPercentages) && signOk;
    case STYLE_VALUE_LENGTH:
      // A length whose unit the tables did not convert gets a second chance by its text, so 5vw
      // passes and 5foo fails.
      return (rule.kinds & kLengths) && signOk && (value.GetUnit() != STYLE_UNIT_NONE || HasOtherUnit(value));
    default: return false;
  }
}

}  // namespace

bool DeclaresValidValue(int propertyId, const Declaration& declaration) {
  if (!DeclaresValidColor(propertyId, declaration)) return false;
  // Keeps the index below inside the table; ids out of range are not judged.
  if (propertyId <= 0 || propertyId >= STYLE_PROP_COUNT) return true;
  const ValueRule& rule = Rules()[static_cast<std::size_t>(propertyId)];
  if (!rule.judged) return true;
  // The count is tested first, so GetValue(0) is asked only when there is a value; "4px 5px" for
  // one margin side fails on the count.
  return declaration.GetValueCount() == 1 && TakesValue(rule, declaration.GetValue(0));
}
