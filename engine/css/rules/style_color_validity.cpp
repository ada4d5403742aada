/*
 * Decides whether a colour property's declaration holds exactly one value and that value is a
 * colour. The value is judged by its kind: a known keyword through a set of bits, a function by
 * parsing it, and an identifier by its hex digits or by comparing names. One list of names feeds
 * both the bits and the name comparison, so a colour added there is known to both.
 */
#include "engine/css/rules/style_color_validity.h"

#include <algorithm>
#include <bitset>
#include <cstddef>
#include <string_view>

#include "engine/css/rules/style_declaration.h"
#include "engine/css/rules/style_value.h"
#include "engine/css/text_style/style_color.h"
#include "engine/model/history/style_tables.h"
#include "platform/base/strings/ascii_case.h"

namespace {

// A property not listed here is not judged, and DeclaresValidColor lets its declaration pass.
bool IsColorProperty(int propertyId) {
  switch (propertyId) {
    case STYLE_PROP_COLOR:
    case STYLE_PROP_BACKGROUND_COLOR:
    case STYLE_PROP_BORDER_TOP_COLOR:
    case STYLE_PROP_BORDER_RIGHT_COLOR:
    case STYLE_PROP_BORDER_BOTTOM_COLOR:
    case STYLE_PROP_BORDER_LEFT_COLOR: return true;
    default: return false;
  }
}

// The colour names and system colours a browser knows, in lower case and
// parted by blanks.
constexpr std::u16string_view kColorNames =
    u"activeborder activecaption aliceblue antiquewhite appworkspace aqua aquamarine azure background "
    u"beige bisque black blanchedalmond blue blueviolet brown burlywood buttondkshadow buttonface "
    u"buttonhighlight buttonlight buttonshadow buttontext cadetblue captiontext chartreuse chocolate "
    u"coral cornflowerblue cornsilk crimson currentcolor cyan darkblue darkcyan darkgoldenrod darkgray "
    u"darkgreen darkgrey darkkhaki darkmagenta darkolivegreen darkorange darkorchid darkred darksalmon "
    u"darkseagreen darkslateblue darkslategray darkslategrey darkturquoise darkviolet deeppink "
    u"deepskyblue dimgray dimgrey dodgerblue firebrick floralwhite forestgreen fuchsia gainsboro "
    u"ghostwhite gold goldenrod gray graytext green greenyellow grey highlight highlighttext honeydew "
    u"hotpink inactiveborder inactivecaption inactivecaptiontext indianred indigo infobackground infotext "
    u"inherit ivory khaki lavender lavenderblush lawngreen lemonchiffon lightblue lightcoral lightcyan "
    u"lightgoldenrodyellow lightgray lightgreen lightgrey lightpink lightsalmon lightseagreen "
    u"lightskyblue lightslategray lightslategrey lightsteelblue lightyellow lime limegreen linen magenta "
    u"maroon mediumaquamarine mediumblue mediumorchid mediumpurple mediumseagreen mediumslateblue "
    u"mediumspringgreen mediumturquoise mediumvioletred menu menutext midnightblue mintcream mistyrose "
    u"moccasin navajowhite navy oldlace olive olivedrab orange orangered orchid palegoldenrod palegreen "
    u"paleturquoise palevioletred papayawhip peachpuff peru pink plum powderblue purple rebeccapurple red "
    u"rosybrown royalblue saddlebrown salmon sandybrown scrollbar seagreen seashell sienna silver skyblue "
    u"slateblue slategray slategrey snow springgreen steelblue tan teal thistle threeddarkshadow "
    u"threedface threedhighlight threedlightshadow threedshadow tomato transparent turquoise violet wheat "
    u"white whitesmoke window windowframe windowtext yellow yellowgreen";

// Calls visit with each colour name.
template <typename Visit>
void ForEachColorName(Visit visit) {
  // Steps from blank to blank: the first name ends at 12 and the next starts at 13. After the last
  // name find gives npos, which min cuts to the length, so the loop ends. Names must be parted by
  // exactly one blank, since a second would yield an empty name that an empty text then matches.
  for (std::size_t at = 0; at < kColorNames.size();) {
    const std::size_t blank = std::min(kColorNames.find(u' ', at), kColorNames.size());
    visit(kColorNames.substr(at, blank - at));
    at = blank + 1;
  }
}

// Only the given name is folded, so the list itself must stay in lower case. The lengths are
// compared first, which keeps std::equal from reading past the end of name.
bool IsColorName(std::u16string_view name) {
  bool found = false;
  ForEachColorName([&](std::u16string_view known) {
    found =
        found || (known.size() == name.size() && std::equal(known.begin(), known.end(), name.begin(),
                                                            [](char16_t k, char16_t c) { return k == FoldAscii(c); }));
  });
  return found;
}

// Keywords of the style tables that name colours, found once.
bool IsColorKeyword(int keyword) {
  // Filled on the first call and only read afterwards; the language guarantees that a static local
  // is initialised once even when threads race for it.
  static const std::bitset<STYLE_KW_COUNT> colors = [] {
    std::bitset<STYLE_KW_COUNT> set;
    ForEachColorName([&](std::u16string_view name) {
      const int id = FindStyleValueKeyword(name);
      // Names without an id in the table's range set no bit; bitset::set would throw for a
      // position outside it.
      if (id > 0 && id < STYLE_KW_COUNT) set.set(static_cast<std::size_t>(id));
    });
    return set;
  }();
  // The keyword must lie below STYLE_KW_COUNT, as test throws for a position beyond the set.
  return colors.test(static_cast<std::size_t>(keyword));
}

bool IsHexDigit(char16_t c) { return (c >= u'0' && c <= u'9') || (FoldAscii(c) >= u'a' && FoldAscii(c) <= u'f'); }

}  // namespace

bool DeclaresValidColor(int propertyId, const Declaration& declaration) {
  if (!IsColorProperty(propertyId)) return true;
  // Refuses a declaration without values as well as one like "red blue". Counting builds the
  // values if nobody has read them yet.
  if (declaration.GetValueCount() != 1) return false;
  // Style lookups ask this for every colour they find: keywords and hex
  // digits are judged without parsing the colour.
  const StyleValueRef value = declaration.GetValue(0);
  // A nonzero keyword is settled here, whether or not it names a colour; only values without one
  // go on to the checks below.
  if (const int keyword = value.GetKeyword()) return IsColorKeyword(keyword);
  if (value.GetType() == STYLE_VALUE_FUNCTION) {
    COLORREF color = 0;
    // A function's arguments decide whether it is a colour, so it has to be parsed; the colour
    // itself is dropped.
    return ParseStyleColor(value, color);
  }
  if (value.GetType() != STYLE_VALUE_IDENT) return false;
  CString text;
  value.GetString(text);
  const std::u16string_view view = text.View();
  // An empty text is caught here as well, before front() is called, and matches no name.
  if (view.empty() || view.front() != u'#') return IsColorName(view);
  const std::u16string_view digits = view.substr(1);
  // "#abc" and "#aabbcc" pass, while "#" alone or "#ff00" fails on its length.
  return (digits.size() == 3 || digits.size() == 6) && std::all_of(digits.begin(), digits.end(), IsHexDigit);
}
