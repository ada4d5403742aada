/*
 * Works out list markers and border widths from values the caller has already looked up. For
 * lists, the tag and its TYPE give a first answer, which a recognised CSS keyword then replaces.
 * For borders, a width in pixels is computed first and the state of the border style decides
 * whether it is used, replaced or dropped.
 */
#include "engine/layout/styles/list_and_border_styles.h"

#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "platform/base/strings/ascii_case.h"

namespace {

// Whether value matches keyword over value's own length (an empty value
// matches anything).
bool MatchesOverValue(const char16_t* value, const char16_t* keyword, bool ignoreCase) {
  for (; *value; ++value, ++keyword) {
    // A value longer than the keyword fails: "discs" is not "disc", though "s" is enough for
    // "square".
    if (!*keyword) return false;
    if (ignoreCase ? FoldAscii(*value) != FoldAscii(*keyword) : *value != *keyword) return false;
  }
  return true;
}

struct Keyword {
  const char16_t* text;
  int style;
};

// Gives the default for the tag unless TYPE matches a keyword, and sets isExplicit only on such a
// match. DIR and MENU take the disc whatever their TYPE says.
int FromTag(Run* run, bool* isExplicit) {
  *isExplicit = false;
  if (!run->IsTagged()) return kListNone;
  const char16_t* type = run->GetAttribute(ATTR_TYPE, nullptr, false);
  switch (run->tag) {
    case TAG_DIR:
    case TAG_MENU: return kListDisc;
    case TAG_OL: {
      static const Keyword kOl[] = {{u"a", kListLowerAlpha},
                                    {u"A", kListUpperAlpha},
                                    {u"i", kListLowerRoman},
                                    {u"I", kListUpperRoman},
                                    {u"1", kListDecimal}};
      // Case matters here, since "a" and "A" name different styles; UL below ignores it.
      if (type)
        for (const Keyword& k : kOl)
          if (MatchesOverValue(type, k.text, false)) return *isExplicit = true, k.style;
      return kListDecimal;
    }
    case TAG_UL: {
      static const Keyword kUl[] = {{u"disc", kListDisc}, {u"circle", kListCircle}, {u"square", kListSquare}};
      if (type)
        for (const Keyword& k : kUl)
          if (MatchesOverValue(type, k.text, true)) return *isExplicit = true, k.style;
      return kListDisc;
    }
    default: return kListNone;
  }
}

}  // namespace

int GetListStyle(Run* run, const char16_t* cssListStyleType, bool* isExplicit) {
  bool fromType = false;
  int style = run ? FromTag(run, &fromType) : kListNone;
  if (cssListStyleType) {
    static const Keyword kCss[] = {{u"disc", kListDisc},
                                   {u"circle", kListCircle},
                                   {u"square", kListSquare},
                                   {u"decimal", kListDecimal},
                                   {u"lower-alpha", kListLowerAlpha},
                                   {u"upper-alpha", kListUpperAlpha},
                                   {u"lower-roman", kListLowerRoman},
                                   {u"upper-roman", kListUpperRoman},
                                   {u"none", kListNone}};
    // CSS keywords must match in full. "none" counts as explicit, while an unknown word leaves
    // both the tag's style and its explicitness as they were.
    for (const Keyword& k : kCss)
      if (EqualsAsciiNoCase(cssListStyleType, k.text)) {
        style = k.style;
        fromType = true;
        break;
      }
  }
  if (isExplicit) *isExplicit = fromType;
  return style;
}

int ResolveBorderWidth(const CssBorderWidth& width, BorderStyleState style, bool linkedImage) {
  static const int kKeywordWidths[] = {0, 2, 4, 6};
  // A given length goes before the keyword, and a keyword outside 0 to 3 counts as no width.
  int pixels = width.given ? (width.percent ? 0 : width.pixels)
                           : (width.keyword >= 0 && width.keyword <= 3 ? kKeywordWidths[width.keyword] : 0);
  switch (style) {
    case BorderStyleState::kShown:
      // Thin stays at 2 and a given 0 stays 0, but a missing or negative width becomes 4.
      if ((pixels == 0 && !width.given) || pixels < 0) pixels = 4;
      return pixels;
    case BorderStyleState::kNone: return 0;
    case BorderStyleState::kAbsent: return linkedImage ? pixels : 0;
  }
  return 0;
}
