/*
 * Puts shorthand values together from the text of their parts. The functions work on strings alone
 * and don't check whether a part is valid CSS. JoinNonEmpty does the joining and drops empty
 * parts, so no stray blanks appear.
 */
#include "engine/css/text_style/style_compose.h"

#include <initializer_list>

namespace {

CString JoinNonEmpty(std::initializer_list<const CString*> parts) {
  CString out;
  for (const CString* part : parts) {
    if (part->IsEmpty()) continue;
    if (!out.IsEmpty()) out += u' ';
    out += *part;
  }
  return out;
}

}  // namespace

bool ComposeFourSideValue(const CString& top, const CString& right, const CString& bottom, const CString& left,
                          CString& out) {
  // All four sides are needed, and out is left untouched when one is missing.
  if (top.IsEmpty() || right.IsEmpty() || bottom.IsEmpty() || left.IsEmpty()) return false;
  // A left side can be dropped only when it equals the right, and a bottom only when it equals the
  // top as well: 1px 2px 1px 2px becomes "1px 2px", but 1px 2px 3px 2px keeps three parts.
  if (right == left) {
    if (top == bottom) {
      out = top == right ? top : JoinNonEmpty({&top, &right});
    } else {
      out = JoinNonEmpty({&top, &right, &bottom});
    }
  } else {
    out = JoinNonEmpty({&top, &right, &bottom, &left});
  }
  return true;
}

bool ComposeThreePartValue(const CString& first, const CString& second, const CString& third, CString& out) {
  if (first.IsEmpty() && second.IsEmpty() && third.IsEmpty()) return false;
  out = JoinNonEmpty({&first, &second, &third});
  return true;
}

CString ComposeFontShorthand(const CString& style, const CString& weight, const CString& variant, const CString& size,
                             const CString& lineHeight, const CString& family) {
  CString sized = size;
  // A line height without a size is dropped, as it has nothing to follow.
  if (!size.IsEmpty() && !lineHeight.IsEmpty()) sized += u'/' + lineHeight;
  return JoinNonEmpty({&style, &weight, &variant, &sized, &family});
}

CString ComposeBackgroundShorthand(const CString& color, const CString& image, const CString& repeat,
                                   const CString& attachment, const CString& position) {
  return JoinNonEmpty({&color, &image, &repeat, &attachment, &position});
}

CString ComposeListStyleShorthand(const CString& type, const CString& image, const CString& position) {
  const bool typeNone = type.CompareNoCase(u"none") == 0;
  const bool imageNone = image.CompareNoCase(u"none") == 0;
  // With disc, none and inside the result is "disc none inside"; with none for both type and image
  // the word still appears once.
  const CString none = typeNone || imageNone ? CString(u"none") : CString();
  const CString shownType = typeNone ? CString() : type;
  const CString shownImage = imageNone ? CString() : image;
  return JoinNonEmpty({&shownType, &shownImage, &none, &position});
}
