/*
 * Translates font names and sizes through fixed tables and passes on whatever the tables do not
 * hold.
 */
#include "engine/css/text_style/style_font_names.h"

#include "engine/css/matching/style_selector_match.h"

void MapGenericFontFamily(CString& face) {
  static constexpr struct {
    std::u16string_view generic;
    const char16_t* face;
  } kGenerics[] = {
      {u"serif", u"Times New Roman"}, {u"cursive", u"Times New Roman"}, {u"fantasy", u"Times New Roman"},
      {u"sans-serif", u"Arial"},      {u"monospace", u"Courier New"},
  };
  for (const auto& generic : kGenerics) {
    // The whole name has to match, so a list such as "serif, Arial" is left as it is.
    if (EqualsAsciiNoCase(face.View(), generic.generic)) {
      face = generic.face;
      return;
    }
  }
}

void HTMLFontSizeToPoints(CString& out, const CString& size) {
  static constexpr const char16_t* kPoints[] = {u"8pt", u"10pt", u"12pt", u"14pt", u"18pt", u"24pt", u"36pt"};
  CString trimmed = size;
  trimmed.Trim();
  // The length check comes first, so an empty size never reaches trimmed[0]; "3" gives index 2,
  // which is 12pt.
  if (trimmed.GetLength() == 1 && trimmed[0] >= u'1' && trimmed[0] <= u'7') {
    out = kPoints[trimmed[0] - u'1'];
  } else {
    out = size;
  }
}
