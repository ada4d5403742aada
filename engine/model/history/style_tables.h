// The fixed tables of the style model: property ids, keyword ids, value type
// codes and length units. The numbers are stored in documents' style data and
// compared by callers, so they never change.
#pragma once

#include <string_view>

#include "platform/base/system/windef.h"

// Property ids, in alphabetical order of the names up to 78, later ones in
// the order they were added. 0 is an unknown property; 42 and 43 name the
// layer background properties; 56 and 67 have no name.
enum STYLE_PROPERTY_ID : int {
  STYLE_PROP_UNKNOWN = 0,
  STYLE_PROP_BACKGROUND = 1,
  STYLE_PROP_BACKGROUND_ATTACHMENT = 2,
  STYLE_PROP_BACKGROUND_COLOR = 3,
  STYLE_PROP_BACKGROUND_IMAGE = 4,
  STYLE_PROP_BACKGROUND_POSITION = 5,
  STYLE_PROP_BACKGROUND_REPEAT = 6,
  STYLE_PROP_BORDER = 7,
  STYLE_PROP_BORDER_BOTTOM = 8,
  STYLE_PROP_BORDER_BOTTOM_COLOR = 9,
  STYLE_PROP_BORDER_BOTTOM_STYLE = 10,
  STYLE_PROP_BORDER_BOTTOM_WIDTH = 11,
  STYLE_PROP_BORDER_COLOR = 12,
  STYLE_PROP_BORDER_LEFT = 13,
  STYLE_PROP_BORDER_LEFT_COLOR = 14,
  STYLE_PROP_BORDER_LEFT_STYLE = 15,
  STYLE_PROP_BORDER_LEFT_WIDTH = 16,
  STYLE_PROP_BORDER_RIGHT = 17,
  STYLE_PROP_BORDER_RIGHT_COLOR = 18,
  STYLE_PROP_BORDER_RIGHT_STYLE = 19,
  STYLE_PROP_BORDER_RIGHT_WIDTH = 20,
  STYLE_PROP_BORDER_STYLE = 21,
  STYLE_PROP_BORDER_TOP = 22,
  STYLE_PROP_BORDER_TOP_COLOR = 23,
  STYLE_PROP_BORDER_TOP_STYLE = 24,
  STYLE_PROP_BORDER_TOP_WIDTH = 25,
  STYLE_PROP_BORDER_WIDTH = 26,
  STYLE_PROP_BOTTOM = 27,
  STYLE_PROP_CLEAR = 28,
  STYLE_PROP_CLIP = 29,
  STYLE_PROP_COLOR = 30,
  STYLE_PROP_CURSOR = 31,
  STYLE_PROP_DISPLAY = 32,
  STYLE_PROP_FILTER = 33,
  STYLE_PROP_FLOAT = 34,
  STYLE_PROP_FONT = 35,
  STYLE_PROP_FONT_FAMILY = 36,
  STYLE_PROP_FONT_SIZE = 37,
  STYLE_PROP_FONT_STYLE = 38,
  STYLE_PROP_FONT_VARIANT = 39,
  STYLE_PROP_FONT_WEIGHT = 40,
  STYLE_PROP_HEIGHT = 41,
  STYLE_PROP_LAYER_BACKGROUND_COLOR = 42,
  STYLE_PROP_LAYER_BACKGROUND_IMAGE = 43,
  STYLE_PROP_LEFT = 44,
  STYLE_PROP_LETTER_SPACING = 45,
  STYLE_PROP_LINE_HEIGHT = 46,
  STYLE_PROP_LIST_STYLE = 47,
  STYLE_PROP_LIST_STYLE_IMAGE = 48,
  STYLE_PROP_LIST_STYLE_POSITION = 49,
  STYLE_PROP_LIST_STYLE_TYPE = 50,
  STYLE_PROP_MARGIN = 51,
  STYLE_PROP_MARGIN_BOTTOM = 52,
  STYLE_PROP_MARGIN_LEFT = 53,
  STYLE_PROP_MARGIN_RIGHT = 54,
  STYLE_PROP_MARGIN_TOP = 55,
  STYLE_PROP_OVERFLOW = 57,
  STYLE_PROP_PADDING = 58,
  STYLE_PROP_PADDING_BOTTOM = 59,
  STYLE_PROP_PADDING_LEFT = 60,
  STYLE_PROP_PADDING_RIGHT = 61,
  STYLE_PROP_PADDING_TOP = 62,
  STYLE_PROP_PAGE_BREAK_AFTER = 63,
  STYLE_PROP_PAGE_BREAK_BEFORE = 64,
  STYLE_PROP_POSITION = 65,
  STYLE_PROP_RIGHT = 66,
  STYLE_PROP_TEXT_ALIGN = 68,
  STYLE_PROP_TEXT_DECORATION = 69,
  STYLE_PROP_TEXT_INDENT = 70,
  STYLE_PROP_TEXT_TRANSFORM = 71,
  STYLE_PROP_TOP = 72,
  STYLE_PROP_VERTICAL_ALIGN = 73,
  STYLE_PROP_VISIBILITY = 74,
  STYLE_PROP_WHITE_SPACE = 75,
  STYLE_PROP_WIDTH = 76,
  STYLE_PROP_WORD_SPACING = 77,
  STYLE_PROP_Z_INDEX = 78,
  STYLE_PROP_BORDER_COLLAPSE = 79,
  STYLE_PROP_COUNT = 80,  // ids from here on are invalid
};
using StylePropertyId = STYLE_PROPERTY_ID;

// Keyword ids (0 to 99) in alphabetical order of the keywords; 0 is no keyword.
enum STYLE_KEYWORD_ID : int {
  STYLE_KW_INVALID = 0,
  STYLE_KW_AUTO = 4,
  STYLE_KW_BLINK = 7,
  STYLE_KW_BOLD = 10,
  STYLE_KW_BOTTOM = 13,
  STYLE_KW_CENTER = 15,
  STYLE_KW_COLLAPSE = 17,
  STYLE_KW_HIDDEN = 30,
  STYLE_KW_INHERIT = 31,
  STYLE_KW_ITALIC = 35,
  STYLE_KW_JUSTIFY = 36,
  STYLE_KW_LEFT = 40,
  STYLE_KW_LINE_THROUGH = 43,
  STYLE_KW_MIDDLE = 51,
  STYLE_KW_NONE = 54,
  STYLE_KW_OVERLINE = 61,
  STYLE_KW_RIGHT = 71,
  STYLE_KW_TOP = 87,
  STYLE_KW_UNDERLINE = 89,
  STYLE_KW_VISIBLE = 93,
  STYLE_KW_COUNT = 100,
};

// Value type codes above the keyword ids.
enum STYLE_VALUE_TYPE : int {
  STYLE_VALUE_IDENT = 100,  // identifier that is no keyword, or "#hex" (colour text kept)
  STYLE_VALUE_LENGTH = 101,
  STYLE_VALUE_NUMBER = 102,
  STYLE_VALUE_PERCENTAGE = 103,
  STYLE_VALUE_FUNCTION = 104,  // rgb() and the like (colour text kept)
  STYLE_VALUE_STRING = 105,
  STYLE_VALUE_URL = 106,
  STYLE_VALUE_SLASH = 107,
  STYLE_VALUE_COMMA = 108,
  STYLE_VALUE_OTHER = 109,  // rect()
};

// Length units. 6 and 7 are horizontal and vertical device pixels, the forms
// conversions ask for; 8 is the px a sheet writes.
enum STYLE_UNIT : int {
  STYLE_UNIT_NONE = 0,
  STYLE_UNIT_PT = 1,
  STYLE_UNIT_MM = 2,
  STYLE_UNIT_CM = 3,
  STYLE_UNIT_PC = 4,
  STYLE_UNIT_IN = 5,
  STYLE_UNIT_HORZ_PIXELS = 6,
  STYLE_UNIT_VERT_PIXELS = 7,
  STYLE_UNIT_PX = 8,
  STYLE_UNIT_EM = 9,
  STYLE_UNIT_EX = 10,
  STYLE_UNIT_REM = 11,
};

// The font size rem lengths count against: the initial font size, which
// the root element of a page keeps unless its style sets another.
inline constexpr double kStyleRootFontPixels = 16.0;

inline constexpr double kStylePixelsPerInch = 96.0;

// The name of a property id, or null for 0, the unnamed and invalid ids.
LPCTSTR GetCSSPropertyName(int propertyId);
// The id of a property name (any letter case), 0 when unknown.
int FindCSSPropertyId(std::u16string_view name);

// The text of a keyword id, or null.
LPCTSTR GetStyleValueKeyword(int keywordId);
// The id of a keyword (any letter case), 0 when it is none.
int FindStyleValueKeyword(std::u16string_view text);

// The unit code of a unit name (any letter case), 0 when unknown.
int FindStyleUnit(std::u16string_view name);
// The suffix of units 1 to 10 ("pt" ... "ex"); empty for the others.
std::u16string_view GetStyleUnitSuffix(int unit);
// Converts a length between units 1 to 8; false for other units.
bool ConvertStyleLength(double value, int fromUnit, int toUnit, double& out);
