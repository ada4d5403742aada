/*
 * Writes an element's own CSS text declarations into the AppliedTextStyle that is carried down the
 * element tree. The settings calls come first, since every length and keyword size is computed
 * from the stored resolution, sizes and compatibility mode. ApplyFontSize must run before Apply
 * for the same element: Apply measures em lengths against style.size and never changes it.
 * Properties the element doesn't give itself, or whose value can't be read, leave their fields as
 * they were. The installed-face test is shared by all appliers, while the other settings belong to
 * one applier.
 */
#include "engine/css/text_style/style_applier.h"

#include <vector>

#include "engine/css/rules/style_property_mask.h"
#include "engine/css/rules/style_set.h"
#include "engine/css/text_style/style_color.h"
#include "engine/css/text_style/style_font_names.h"
#include "foundation/encodings/code_pages.h"

namespace {

// Looked up once: the text style of every element with its own value asks.
struct TextStyleKeywords {
  int larger = FindStyleValueKeyword(u"larger");
  int smaller = FindStyleValueKeyword(u"smaller");
  int normal = FindStyleValueKeyword(u"normal");
  int transparent = FindStyleValueKeyword(u"transparent");
  int oblique = FindStyleValueKeyword(u"oblique");
  int smallCaps = FindStyleValueKeyword(u"small-caps");
  int bolder = FindStyleValueKeyword(u"bolder");
  int lighter = FindStyleValueKeyword(u"lighter");
  int capitalize = FindStyleValueKeyword(u"capitalize");
  int uppercase = FindStyleValueKeyword(u"uppercase");
  int lowercase = FindStyleValueKeyword(u"lowercase");
};

// The static inside the function puts the lookups off until the first call and does them once.
const TextStyleKeywords& Keywords() {
  static const TextStyleKeywords keywords;
  return keywords;
}

// The element's own value of a property (inherited ones are skipped).
bool OwnValues(const StyleSet& set, int propertyId, StyleValueIterator& values) {
  return set.GetOwnPropertyValues(propertyId, values) != 0;
}

// Hands out only the first value of the property. When the element has none of its own, value is
// left untouched.
bool OwnValue(const StyleSet& set, int propertyId, StyleValueRef& value) {
  StyleValueIterator values;
  if (!OwnValues(set, propertyId, values)) return false;
  value = values.Current();
  return true;
}

// Process-wide and null until set; ChooseFamily then skips the installed check.
FaceInstalledTest g_faceInstalled = nullptr;

// The families of a font-family list in order: strings, or identifiers
// joined by blanks.
std::vector<CString> Families(StyleValueIterator& values) {
  // The list No Such Face, serif gives two entries, "No Such Face" and "serif", because the
  // identifiers between commas are gathered into one name.
  std::vector<CString> families;
  CString family;
  bool quoted = false;
  for (StyleValueRef value = values.Current(); value; value = values.Next()) {
    if (value.GetType() == STYLE_VALUE_COMMA) {
      // An empty stretch between two commas adds no family.
      if (!family.IsEmpty()) families.push_back(family);
      family.Empty();
      quoted = false;
      continue;
    }
    // Once a string has given the name, the rest up to the next comma is ignored.
    if (quoted) continue;
    CString part;
    if (value.GetType() == STYLE_VALUE_STRING) {
      value.GetRawString(part);
      // A string that follows identifiers is dropped, so it can't be glued onto an unquoted name.
      if (family.IsEmpty()) {
        family = part;
        quoted = true;
      }
      continue;
    }
    if (value.GetKeyword()) {
      part = GetStyleValueKeyword(value.GetKeyword());
    } else {
      value.GetString(part);
    }
    if (!family.IsEmpty()) family += u' ';
    family += part;
  }
  // The last family has no comma after it and is added here.
  if (!family.IsEmpty()) families.push_back(family);
  return families;
}

// The first family, generic names mapped, whose face is installed; the first
// family when none is (or when there is no test).
CString ChooseFamily(StyleValueIterator& values) {
  // Generic names are mapped before the test, so monospace is checked as the face it stands for.
  // An empty list gives an empty string, which Apply takes as no change of face.
  std::vector<CString> families = Families(values);
  for (CString& family : families) MapGenericFontFamily(family);
  if (g_faceInstalled)
    for (const CString& family : families)
      if (g_faceInstalled(family)) return family;
  return families.empty() ? CString() : families.front();
}

}  // namespace

// The character set is only stored here; it reaches a style when Apply sets a face.
void StyleApplier::SetDocumentSettings(int codePage, int compatibilityMode) {
  charset_ = CodePageToCharSet(codePage);
  compatibilityMode_ = compatibilityMode;
}

// Zero or negative settings are ignored and the former value stays. This keeps pixelsPerInch_
// above zero, which ToPoints divides by.
void StyleApplier::SetDeviceSettings(double pixelsPerInch, double proportionalSize) {
  if (pixelsPerInch > 0) pixelsPerInch_ = pixelsPerInch;
  if (proportionalSize > 0) proportionalSize_ = proportionalSize;
}

// Gives device pixels and writes pixels only when it returns true. For 2em at 12 points, one em is
// 12 * 96 / 72 = 16 CSS pixels, so the result is 32 at 96 pixels per inch and 40 at 120.
bool StyleApplier::LengthToPixels(const StyleValueRef& value, double fontSizePoints, double& pixels) const {
  switch (value.GetType()) {
    case STYLE_VALUE_NUMBER:
      // Only the compatible mode reads a bare number as pixels; 0 is 0 in both.
      if (value.GetNumber() != 0 && compatibilityMode_ != 1) return false;
      pixels = value.GetNumber();
      return true;
    case STYLE_VALUE_LENGTH:
      // A px value is taken unscaled, whatever the resolution of the device.
      if (value.GetUnit() == STYLE_UNIT_PX) {
        pixels = value.GetNumber();
      } else {
        // em and ex count against the font size, rem against the root's;
        // other units convert at 96 per inch, scaled to the device.
        pixels = value.GetLength(STYLE_UNIT_PX, fontSizePoints * 96.0 / 72.0, RootSize() * 96.0 / 72.0) *
                 pixelsPerInch_ / 96.0;
      }
      return true;
    default: return false;
  }
}

// A cheap test before the real lookup. The givers mask also covers shorthands, so a font
// declaration passes too.
bool StyleApplier::MayApplyFontSize(const StyleSet& set) {
  static const StylePropertyMask kGivers = FindStylePropertyFacts(STYLE_PROP_FONT_SIZE)->givers;
  return set.NamesAnyOf(kGivers);
}

bool StyleApplier::ApplyFontSize(const StyleSet& set, AppliedTextStyle& style) {
  // Stored before the early return, so GetParentFontSize is also right for an element without a
  // font-size.
  parentSize_ = style.size;
  StyleValueRef value;
  if (!OwnValue(set, STYLE_PROP_FONT_SIZE, value)) return false;
  // The factors multiply the proportional size, not the parent's: with 12 points, x-small is 9 and
  // xx-large 24, however deep the element is.
  static const struct {
    int keyword;
    double factor;
  } kKeywords[] = {{FindStyleValueKeyword(u"xx-small"), 3.0 / 5}, {FindStyleValueKeyword(u"x-small"), 3.0 / 4},
                   {FindStyleValueKeyword(u"small"), 8.0 / 9},    {FindStyleValueKeyword(u"medium"), 1.0},
                   {FindStyleValueKeyword(u"large"), 6.0 / 5},    {FindStyleValueKeyword(u"x-large"), 3.0 / 2},
                   {FindStyleValueKeyword(u"xx-large"), 2.0}};
  const int keyword = value.GetKeyword();
  double size = 0;
  if (keyword == Keywords().larger) {
    size = parentSize_ * 1.2;
  } else if (keyword == Keywords().smaller) {
    size = parentSize_ / 1.2;
  } else if (keyword) {
    // A keyword missing from the table leaves size at 0, and the check at the end then rejects it.
    for (const auto& entry : kKeywords) {
      if (entry.keyword == keyword) size = proportionalSize_ * entry.factor;
    }
  } else if (value.GetType() == STYLE_VALUE_PERCENTAGE) {
    size = parentSize_ * value.GetNumber() / 100;
  } else if (value.GetType() == STYLE_VALUE_LENGTH &&
             (value.GetUnit() == STYLE_UNIT_EM || value.GetUnit() == STYLE_UNIT_EX)) {
    // em and ex stay in points and need no resolution. An ex counts as half an em, so 2ex at 10
    // points is 10.
    size = parentSize_ * value.GetNumber() / (value.GetUnit() == STYLE_UNIT_EX ? 2 : 1);
  } else if (value.GetType() == STYLE_VALUE_LENGTH && value.GetUnit() == STYLE_UNIT_REM) {
    size = RootSize() * value.GetNumber();
  } else {
    // What is left goes through device pixels and back to points: 16px at 96 pixels per inch is 12
    // points.
    double pixels = 0;
    if (LengthToPixels(value, parentSize_, pixels)) size = ToPoints(pixels);
  }
  // Catches both values that could not be resolved and sizes of zero or less; the size in force
  // then stays.
  if (size <= 0) return false;
  style.size = size;
  return true;
}

// Turns one property into a ViewLength and leaves out untouched when it returns false. Percentages
// are kept as such for the layout, while other lengths become pixels here.
bool StyleApplier::ApplyLength(const StyleSet& set, int propertyId, double fontSizePoints, ViewLength& out,
                               bool percentOfLine) {
  StyleValueRef value;
  if (!OwnValue(set, propertyId, value)) return false;
  if (value.GetKeyword() == Keywords().normal) {
    // For line-height, normal is 100 percent of the font height; for the other properties it is an
    // absolute 0.
    out = propertyId == STYLE_PROP_LINE_HEIGHT ? ViewLength{0, 100, 1} : ViewLength{0, 0, 4};
    return true;
  }
  if (value.GetType() == STYLE_VALUE_PERCENTAGE) {
    // Kind 2 counts against the line's width and is used for text-indent; kind 3 counts against
    // the font height.
    out = ViewLength{0, value.GetNumber(), percentOfLine ? 2 : 3};
    return true;
  }
  // A bare line-height number is a factor, so 1.5 becomes 150 percent. This must come before
  // LengthToPixels, which would read it as 1.5 pixels in compatibility mode 1 and refuse it
  // otherwise.
  if (propertyId == STYLE_PROP_LINE_HEIGHT && value.GetType() == STYLE_VALUE_NUMBER) {
    out = ViewLength{0, value.GetNumber() * 100, 1};
    return true;
  }
  double pixels = 0;
  if (!LengthToPixels(value, fontSizePoints, pixels)) return false;
  out = ViewLength{pixels, 0, 4};
  return true;
}

void SetFaceInstalledTest(FaceInstalledTest test) { g_faceInstalled = test; }

// This list must match what Apply handles. A property handled there but missing here would be lost
// on elements that declare nothing else from the list. font-size is absent because ApplyFontSize
// deals with it.
bool StyleApplier::MayApply(const StyleSet& set) {
  static const StylePropertyMask kApplied = [] {
    StylePropertyMask ids;
    for (int id : {STYLE_PROP_BACKGROUND_COLOR, STYLE_PROP_COLOR, STYLE_PROP_FONT_FAMILY, STYLE_PROP_FONT_STYLE,
                   STYLE_PROP_FONT_VARIANT, STYLE_PROP_FONT_WEIGHT, STYLE_PROP_LETTER_SPACING, STYLE_PROP_LINE_HEIGHT,
                   STYLE_PROP_TEXT_INDENT, STYLE_PROP_TEXT_DECORATION, STYLE_PROP_TEXT_TRANSFORM}) {
      ids.Add(FindStylePropertyFacts(id)->givers);
    }
    return ids;
  }();
  return set.NamesAnyOf(kApplied);
}

void StyleApplier::Apply(const StyleSet& set, AppliedTextStyle& style, bool isBlock) {
  // Most elements' own rules give no text property: they are done at once.
  if (!MayApply(set)) return;
  StyleValueRef value;
  StyleValueIterator values;
  // Blocks are skipped, so their background never becomes the background of the text.
  if (!isBlock && OwnValue(set, STYLE_PROP_BACKGROUND_COLOR, value)) {
    COLORREF color = 0;
    if (ParseStyleColor(value, color)) {
      style.background = color;
      style.opaque = 1;
    } else if (value.GetKeyword() == Keywords().transparent) {
      // Only the flag is cleared; the former background colour stays in the style.
      style.opaque = 0;
    }
  }
  if (OwnValue(set, STYLE_PROP_COLOR, value)) {
    COLORREF color = 0;
    if (ParseStyleColor(value, color)) style.color = color;
  }
  if (OwnValues(set, STYLE_PROP_FONT_FAMILY, values)) {
    CString face = ChooseFamily(values);
    // Face and character set change together or not at all.
    if (!face.IsEmpty()) {
      style.face = face;
      style.charset = static_cast<BYTE>(charset_);
    }
  }
  if (OwnValue(set, STYLE_PROP_FONT_STYLE, value)) {
    // Any other value the element gives, such as normal, switches italic off again.
    style.italic = value.GetKeyword() == STYLE_KW_ITALIC || value.GetKeyword() == Keywords().oblique ? 1 : 0;
  }
  if (OwnValue(set, STYLE_PROP_FONT_VARIANT, value)) {
    style.smallCaps = value.GetKeyword() == Keywords().smallCaps ? 1 : 0;
  }
  if (OwnValue(set, STYLE_PROP_FONT_WEIGHT, value)) {
    const int keyword = value.GetKeyword();
    // bolder and lighter don't look at the inherited weight: they simply mean bold and not bold.
    if (keyword == STYLE_KW_BOLD || keyword == Keywords().bolder) {
      style.bold = 1;
    } else if (keyword == Keywords().normal || keyword == Keywords().lighter) {
      style.bold = 0;
    } else if (value.GetType() == STYLE_VALUE_NUMBER) {
      // Weights from 600 up count as bold, so 700 is bold and 500 is not.
      style.bold = value.GetNumber() >= 600 ? 1 : 0;
    }
  }
  // style.size must already be the element's own size here, or em values would be measured against
  // the parent's.
  ApplyLength(set, STYLE_PROP_LETTER_SPACING, style.size, style.letterSpacing, false);
  ApplyLength(set, STYLE_PROP_LINE_HEIGHT, style.size, style.lineHeight, false);
  ApplyLength(set, STYLE_PROP_TEXT_INDENT, style.size, style.textIndent, true);
  if (OwnValues(set, STYLE_PROP_TEXT_DECORATION, values)) {
    // Both flags start at 0 and are written together, so a declaration replaces the inherited
    // decoration: none clears both, and underline alone removes a strike.
    int underline = 0;
    int strike = 0;
    for (StyleValueRef decoration = values.Current(); decoration; decoration = values.Next()) {
      if (decoration.GetKeyword() == STYLE_KW_UNDERLINE) underline = 1;
      if (decoration.GetKeyword() == STYLE_KW_LINE_THROUGH) strike = 1;
    }
    style.underline = underline;
    style.strike = strike;
  }
  if (OwnValue(set, STYLE_PROP_TEXT_TRANSFORM, value)) {
    const int keyword = value.GetKeyword();
    // A keyword that is none of the three, such as none, resets the transform to 0.
    style.transform = keyword == Keywords().capitalize  ? 1
                      : keyword == Keywords().uppercase ? 2
                      : keyword == Keywords().lowercase ? 3
                                                        : 0;
  }
}
