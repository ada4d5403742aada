#include "foundation/drawing/view_text_style.h"

#include <cstdint>

void ViewTextStyle::Reset() {
  baselineOffset = -1;
  lineHeight = verticalShift = letterSpacing = LengthSpec{-1, -1, -1};
  layoutValue = verticalAlign = -1;
  faceName = reinterpret_cast<const char16_t*>(static_cast<intptr_t>(-1));
  charset = static_cast<BYTE>(-1);
  pointSize = -1.0;
  scriptShift = bold = italic = overhang = spaceWidth = underline = textTransform = smallCaps = strikeOut = -1;
  textColor = backColor = static_cast<COLORREF>(-1);
  opaqueBackground = layoutValue2 = highlightDepth = highlightable = highlightExempt = hasBackground = -1;
}

BOOL ViewTextStyle::Equals(const ViewTextStyle& o) const {
  auto same = [](const LengthSpec& a, const LengthSpec& b) {
    return a.value == b.value && a.number == b.number && a.kind == b.kind;
  };
  return baselineOffset == o.baselineOffset && same(lineHeight, o.lineHeight) && same(verticalShift, o.verticalShift) &&
         same(letterSpacing, o.letterSpacing) && layoutValue == o.layoutValue && verticalAlign == o.verticalAlign &&
         faceName == o.faceName && charset == o.charset && pointSize == o.pointSize && scriptShift == o.scriptShift &&
         bold == o.bold && italic == o.italic && overhang == o.overhang && spaceWidth == o.spaceWidth &&
         underline == o.underline && textTransform == o.textTransform && smallCaps == o.smallCaps &&
         strikeOut == o.strikeOut && textColor == o.textColor && backColor == o.backColor &&
         opaqueBackground == o.opaqueBackground && layoutValue2 == o.layoutValue2 &&
         highlightDepth == o.highlightDepth && highlightable == o.highlightable &&
         highlightExempt == o.highlightExempt && hasBackground == o.hasBackground;
}

void ViewTextStyle::ResolveLength(LengthSpec& length, int base, int normal) {
  if (length.kind == 1 || length.kind == 3)
    length.value = static_cast<int>(static_cast<long long>(base) * length.number / 100);
  else if (length.kind != 4)
    length.value = normal;
}
