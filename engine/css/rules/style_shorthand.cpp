/*
 * Finds which values of a shorthand declaration belong to one longhand and answers with a
 * half-open range, first to end, into the declaration's value list. FindShorthandPart picks a
 * splitter by property id. Most splitters sort the values by type into a local Parts table, from
 * which Take reads the entry asked for; FourSides goes by count and position instead. The values
 * are sorted anew on each call, and only the keyword sets are kept between calls.
 */
#include "engine/css/rules/style_shorthand.h"

#include <initializer_list>

#include "engine/css/rules/style_declaration.h"
#include "engine/css/rules/style_property_info.h"
#include "engine/model/history/style_tables.h"

namespace {

// A set of keyword ids, looked up by text once.
class KeywordSet {
 public:
  // A name without a keyword id is skipped silently. Id 70, for example, sets bit 6 of the second
  // word, since 70 / 64 is 1 and 70 % 64 is 6.
  KeywordSet(std::initializer_list<std::u16string_view> names) {
    for (std::u16string_view name : names) {
      const int id = FindStyleValueKeyword(name);
      if (id > 0 && id < STYLE_KW_COUNT) bits_[id / 64] |= 1ull << (id % 64);
    }
  }
  // Callers pass the raw type of a value, which may be a keyword id or a STYLE_VALUE_ code, so the
  // range check has to come before the array is read.
  bool Has(int keyword) const {
    return keyword > 0 && keyword < STYLE_KW_COUNT && (bits_[keyword / 64] >> (keyword % 64)) & 1;
  }

 private:
  // Two words hold ids up to 127, so STYLE_KW_COUNT must not exceed 128.
  unsigned long long bits_[2] = {};
};

// Like the sets below, this one is built on the first call rather than at program start, so the
// keyword lookup is not needed before then.
const KeywordSet& ColorKeywords() {
  static const KeywordSet set{u"aqua",   u"black",   u"blue",   u"cyan",   u"fuchsia",    u"gray",   u"green",
                              u"lime",   u"magenta", u"maroon", u"navy",   u"olive",      u"purple", u"red",
                              u"silver", u"teal",    u"white",  u"yellow", u"transparent"};
  return set;
}
const KeywordSet& BorderStyles() {
  static const KeywordSet set{u"none",   u"hidden", u"dotted", u"dashed", u"solid",
                              u"double", u"groove", u"ridge",  u"inset",  u"outset"};
  return set;
}
const KeywordSet& BorderWidths() {
  static const KeywordSet set{u"thin", u"medium", u"thick"};
  return set;
}
const KeywordSet& BackgroundRepeats() {
  static const KeywordSet set{u"repeat", u"repeat-x", u"repeat-y", u"no-repeat"};
  return set;
}
const KeywordSet& BackgroundAttachments() {
  static const KeywordSet set{u"scroll", u"fixed"};
  return set;
}
const KeywordSet& PositionKeywords() {
  static const KeywordSet set{u"left", u"center", u"right", u"top", u"bottom"};
  return set;
}
// "none" is left out because ListStyle must see all the values before it can tell whether the word
// means the type or the image.
const KeywordSet& ListStyleTypes() {
  static const KeywordSet set{u"disc",        u"circle",      u"square",      u"decimal",
                              u"lower-roman", u"upper-roman", u"lower-alpha", u"upper-alpha"};
  return set;
}
const KeywordSet& ListStylePositions() {
  static const KeywordSet set{u"inside", u"outside"};
  return set;
}
// "normal" is missing here and in the weights because Font skips it before it asks either set.
const KeywordSet& FontStyles() {
  static const KeywordSet set{u"italic", u"oblique"};
  return set;
}
const KeywordSet& FontWeights() {
  static const KeywordSet set{u"bold", u"bolder", u"lighter"};
  return set;
}
const KeywordSet& FontSizes() {
  static const KeywordSet set{u"xx-small", u"x-small",  u"small",  u"medium", u"large",
                              u"x-large",  u"xx-large", u"larger", u"smaller"};
  return set;
}
int Keyword(std::u16string_view name) { return FindStyleValueKeyword(name); }

// An identifier or function passes whatever its name is, so this test alone does not prove that
// the value names a colour.
bool IsColor(const StyleValue& value) {
  const int type = value.GetType();
  return type == STYLE_VALUE_IDENT || type == STYLE_VALUE_FUNCTION || ColorKeywords().Has(type);
}
bool IsLengthLike(const StyleValue& value) {
  const int type = value.GetType();
  return type == STYLE_VALUE_LENGTH || type == STYLE_VALUE_NUMBER || type == STYLE_VALUE_PERCENTAGE;
}

// The values of one declaration with the component each was given to.
struct Parts {
  // Has to cover the largest part enum, which is FontPart with six entries, as the enum values
  // index both arrays.
  static constexpr int kCount = 6;
  // The index of the part's first value, or -1 when the part was not given; end is one past its
  // last value.
  int first[kCount];
  int end[kCount];
  Parts() {
    for (int i = 0; i < kCount; ++i) first[i] = end[i] = -1;
  }
  bool Has(int part) const { return first[part] >= 0; }
  void Set(int part, int index) {
    first[part] = index;
    end[part] = index + 1;
  }
};

// On kReset first and end stay untouched, so a caller may read them only after kGiven.
ShorthandPart Take(const Parts& parts, int part, int& first, int& end) {
  if (!parts.Has(part)) return ShorthandPart::kReset;
  first = parts.first[part];
  end = parts.end[part];
  return ShorthandPart::kGiven;
}

// margin, padding, border-width, -style and -color: one to four values.
ShorthandPart FourSides(const StyleValueVector& values, int side, int& first, int& end) {
  // The count is checked before it selects a row of the table. Side must be 0 to 3, and a negative
  // one, for a longhand without a side, answers kInvalid.
  const int count = static_cast<int>(values.size());
  if (count < 1 || count > 4 || side < 0) return ShorthandPart::kInvalid;
  for (const auto& value : values) {
    if (value->GetType() == STYLE_VALUE_COMMA || value->GetType() == STYLE_VALUE_SLASH) return ShorthandPart::kInvalid;
  }
  // The row is the number of values less one, the column is the side in the order top, right,
  // bottom, left. For "1px 2px 3px" the row is {0, 1, 2, 1}, so left takes index 1, the 2px given
  // for right.
  static constexpr int kIndex[4][4] = {{0, 0, 0, 0}, {0, 1, 0, 1}, {0, 1, 2, 1}, {0, 1, 2, 3}};
  first = kIndex[count - 1][side];
  end = first + 1;
  return ShorthandPart::kGiven;
}

enum BorderPart { kBorderWidth, kBorderStyle, kBorderColor };

// Accepts width, style and colour in any order, each at most once. "solid 1px red" gives style 0,
// width 1 and colour 2. A second width finds its part taken, fits no other and makes the whole
// shorthand kInvalid.
ShorthandPart Border(const StyleValueVector& values, int longhandId, int& first, int& end) {
  Parts parts;
  for (int i = 0; i < static_cast<int>(values.size()); ++i) {
    const StyleValue& value = *values[static_cast<std::size_t>(i)];
    if (!parts.Has(kBorderWidth) && (value.GetType() == STYLE_VALUE_LENGTH || value.GetType() == STYLE_VALUE_NUMBER ||
                                     BorderWidths().Has(value.GetType()))) {
      parts.Set(kBorderWidth, i);
    } else if (!parts.Has(kBorderStyle) && BorderStyles().Has(value.GetType())) {
      parts.Set(kBorderStyle, i);
    } else if (!parts.Has(kBorderColor) && IsColor(value)) {
      parts.Set(kBorderColor, i);
    } else {
      return ShorthandPart::kInvalid;
    }
  }
  switch (longhandId) {
    case STYLE_PROP_BORDER_TOP:
    case STYLE_PROP_BORDER_RIGHT:
    case STYLE_PROP_BORDER_BOTTOM:
    case STYLE_PROP_BORDER_LEFT:
      // A whole side, as when "border" is asked for border-top, takes the full list, but only
      // after the loop above has accepted each value.
      first = 0;
      end = static_cast<int>(values.size());
      return ShorthandPart::kGiven;
    case STYLE_PROP_BORDER_TOP_WIDTH:
    case STYLE_PROP_BORDER_RIGHT_WIDTH:
    case STYLE_PROP_BORDER_BOTTOM_WIDTH:
    case STYLE_PROP_BORDER_LEFT_WIDTH: return Take(parts, kBorderWidth, first, end);
    case STYLE_PROP_BORDER_TOP_STYLE:
    case STYLE_PROP_BORDER_RIGHT_STYLE:
    case STYLE_PROP_BORDER_BOTTOM_STYLE:
    case STYLE_PROP_BORDER_LEFT_STYLE: return Take(parts, kBorderStyle, first, end);
    default: return Take(parts, kBorderColor, first, end);
  }
}

enum BackgroundPart { kBackColor, kBackImage, kBackRepeat, kBackAttachment, kBackPosition };

// Each value goes to the first free part that accepts its type, so the order in the text does not
// matter. One value that fits no free part makes the answer kInvalid for whichever longhand is
// asked.
ShorthandPart Background(const StyleValueVector& values, int longhandId, int& first, int& end) {
  Parts parts;
  const int none = Keyword(u"none");
  const int count = static_cast<int>(values.size());
  for (int i = 0; i < count; ++i) {
    const StyleValue& value = *values[static_cast<std::size_t>(i)];
    const int type = value.GetType();
    if (!parts.Has(kBackImage) && (type == STYLE_VALUE_URL || type == none)) {
      parts.Set(kBackImage, i);
    } else if (!parts.Has(kBackRepeat) && BackgroundRepeats().Has(type)) {
      parts.Set(kBackRepeat, i);
    } else if (!parts.Has(kBackAttachment) && BackgroundAttachments().Has(type)) {
      parts.Set(kBackAttachment, i);
    } else if (!parts.Has(kBackPosition) && (IsLengthLike(value) || PositionKeywords().Has(type))) {
      // One or two values side by side.
      parts.Set(kBackPosition, i);
      if (i + 1 < count) {
        const StyleValue& next = *values[static_cast<std::size_t>(i + 1)];
        // Moves i onto the second value so that the loop does not visit it again, then sets end
        // one past it. In "red 0 50%" the position starts at 1, i becomes 2 and end 3. In "left
        // url(a.gif) top" the two words are not neighbours, so top finds the position taken and
        // the answer is kInvalid.
        if (IsLengthLike(next) || PositionKeywords().Has(next.GetType())) parts.end[kBackPosition] = ++i + 1;
      }
    } else if (!parts.Has(kBackColor) && IsColor(value)) {
      parts.Set(kBackColor, i);
    } else {
      return ShorthandPart::kInvalid;
    }
  }
  switch (longhandId) {
    case STYLE_PROP_BACKGROUND_COLOR: return Take(parts, kBackColor, first, end);
    case STYLE_PROP_BACKGROUND_IMAGE: return Take(parts, kBackImage, first, end);
    case STYLE_PROP_BACKGROUND_REPEAT: return Take(parts, kBackRepeat, first, end);
    case STYLE_PROP_BACKGROUND_ATTACHMENT: return Take(parts, kBackAttachment, first, end);
    default: return Take(parts, kBackPosition, first, end);
  }
}

enum ListStylePart { kListType, kListPosition, kListImage };

// Handles "none" last because its meaning depends on the other values, wherever it stands among
// them.
ShorthandPart ListStyle(const StyleValueVector& values, int longhandId, int& first, int& end) {
  Parts parts;
  const int none = Keyword(u"none");
  int noneIndex = -1;
  for (int i = 0; i < static_cast<int>(values.size()); ++i) {
    const int type = values[static_cast<std::size_t>(i)]->GetType();
    if (type == none && noneIndex < 0) {
      noneIndex = i;
    } else if (!parts.Has(kListType) && ListStyleTypes().Has(type)) {
      parts.Set(kListType, i);
    } else if (!parts.Has(kListPosition) && ListStylePositions().Has(type)) {
      parts.Set(kListPosition, i);
    } else if (!parts.Has(kListImage) && type == STYLE_VALUE_URL) {
      parts.Set(kListImage, i);
    } else {
      return ShorthandPart::kInvalid;
    }
  }
  // "none" goes to the type unless a type was given, then to the image.
  if (noneIndex >= 0) {
    if (!parts.Has(kListType)) {
      parts.Set(kListType, noneIndex);
      // A lone "none" serves both parts with the same index. In "none url(a.gif)" it is only the
      // type, and in "none disc" only the image. In "disc none url(a.gif)" both parts are taken,
      // so nothing is left for it and the answer is kInvalid.
      if (!parts.Has(kListImage)) parts.Set(kListImage, noneIndex);
    } else if (!parts.Has(kListImage)) {
      parts.Set(kListImage, noneIndex);
    } else {
      return ShorthandPart::kInvalid;
    }
  }
  switch (longhandId) {
    case STYLE_PROP_LIST_STYLE_TYPE: return Take(parts, kListType, first, end);
    case STYLE_PROP_LIST_STYLE_POSITION: return Take(parts, kListPosition, first, end);
    default: return Take(parts, kListImage, first, end);
  }
}

enum FontPart { kFontStyle, kFontVariant, kFontWeight, kFontSize, kFontLineHeight, kFontFamily };

bool IsFontWeightNumber(const StyleValue& value) {
  const double n = value.GetNumber();
  // The range is tested before the casts, which keeps the conversion to int in bounds. 450 fails
  // on the remainder 50; 400.5 passes the remainder test as 400 and fails the final comparison.
  return value.GetType() == STYLE_VALUE_NUMBER && n >= 100 && n <= 900 && static_cast<int>(n) % 100 == 0 &&
         n == static_cast<int>(n);
}

// Unlike the other splitters this one depends on order: up to three leading values, the size, an
// optional slash with a line height, then the family. In "bold 12px/1.5 Arial, serif" weight is 0,
// size 1, line height 3 after the slash at 2, and the family runs from 4 to the end, comma
// included.
ShorthandPart Font(const StyleValueVector& values, int longhandId, int& first, int& end) {
  Parts parts;
  const int normal = Keyword(u"normal");
  const int smallCaps = Keyword(u"small-caps");
  const int count = static_cast<int>(values.size());
  int i = 0;
  // Style, variant and weight in any order before the size; "normal" leaves
  // its part at the initial value.
  for (int leading = 0; i < count && leading < 3; ++i, ++leading) {
    const StyleValue& value = *values[static_cast<std::size_t>(i)];
    const int type = value.GetType();
    // Still counts as one of the three leading values, but sets no part, so the longhand is
    // answered with kReset.
    if (type == normal) continue;
    if (!parts.Has(kFontStyle) && FontStyles().Has(type)) {
      parts.Set(kFontStyle, i);
    } else if (!parts.Has(kFontVariant) && type == smallCaps) {
      parts.Set(kFontVariant, i);
    } else if (!parts.Has(kFontWeight) && (FontWeights().Has(type) || IsFontWeightNumber(value))) {
      parts.Set(kFontWeight, i);
    } else {
      // Leaves i on the value that did not fit, which must then be the size.
      break;
    }
  }
  if (i >= count) return ShorthandPart::kInvalid;
  const StyleValue& size = *values[static_cast<std::size_t>(i)];
  if (!(IsLengthLike(size) || FontSizes().Has(size.GetType()))) return ShorthandPart::kInvalid;
  parts.Set(kFontSize, i++);
  if (i < count && values[static_cast<std::size_t>(i)]->GetType() == STYLE_VALUE_SLASH) {
    if (++i >= count) return ShorthandPart::kInvalid;
    const StyleValue& lineHeight = *values[static_cast<std::size_t>(i)];
    if (!(IsLengthLike(lineHeight) || lineHeight.GetType() == normal)) return ShorthandPart::kInvalid;
    parts.Set(kFontLineHeight, i++);
  }
  // The family is required, so "12px" alone is refused. The values from here to the end are taken
  // without a look at their types.
  if (i >= count) return ShorthandPart::kInvalid;
  parts.first[kFontFamily] = i;
  parts.end[kFontFamily] = count;
  switch (longhandId) {
    case STYLE_PROP_FONT_STYLE: return Take(parts, kFontStyle, first, end);
    case STYLE_PROP_FONT_VARIANT: return Take(parts, kFontVariant, first, end);
    case STYLE_PROP_FONT_WEIGHT: return Take(parts, kFontWeight, first, end);
    case STYLE_PROP_FONT_SIZE: return Take(parts, kFontSize, first, end);
    case STYLE_PROP_LINE_HEIGHT: return Take(parts, kFontLineHeight, first, end);
    default: return Take(parts, kFontFamily, first, end);
  }
}

}  // namespace

// Expects a longhand that belongs to the shorthand. The splitters with a Parts table do not check
// this: an id they do not list falls to their default case and gets that part's values. kReset
// means the shorthand is well formed but leaves this longhand out.
ShorthandPart FindShorthandPart(const Declaration& shorthand, int longhandId, int& first, int& end) {
  const StyleValueVector& values = shorthand.GetValues();
  if (values.empty()) return ShorthandPart::kInvalid;
  // "inherit" as the whole value passes to every longhand.
  if (values.size() == 1 && values[0]->GetType() == STYLE_KW_INHERIT) {
    first = 0;
    end = 1;
    return ShorthandPart::kGiven;
  }
  switch (shorthand.GetPropertyId()) {
    case STYLE_PROP_BACKGROUND: return Background(values, longhandId, first, end);
    case STYLE_PROP_BORDER:
    case STYLE_PROP_BORDER_TOP:
    case STYLE_PROP_BORDER_RIGHT:
    case STYLE_PROP_BORDER_BOTTOM:
    case STYLE_PROP_BORDER_LEFT: return Border(values, longhandId, first, end);
    case STYLE_PROP_BORDER_COLOR:
    case STYLE_PROP_BORDER_STYLE:
    case STYLE_PROP_BORDER_WIDTH:
    case STYLE_PROP_MARGIN:
    // These five differ only in the longhands they cover, so the side of the longhand is enough to
    // pick the value.
    case STYLE_PROP_PADDING: return FourSides(values, GetStylePropertySide(longhandId), first, end);
    case STYLE_PROP_FONT: return Font(values, longhandId, first, end);
    case STYLE_PROP_LIST_STYLE: return ListStyle(values, longhandId, first, end);
    default: return ShorthandPart::kInvalid;
  }
}
