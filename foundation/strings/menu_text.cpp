/*
 * Builds and shortens the texts of menus and labels. Shortcut texts come from string resources,
 * mnemonic marks are removed according to the interface language, and texts too wide for their
 * place are cut by measuring ever closer lengths.
 */
#include "foundation/strings/menu_text.h"

#include "foundation/neighbours/app_neighbours.h"
#include "platform/base/strings/utf.h"

namespace {

constexpr std::u16string_view kEllipsis = u"...";

// Moves a cut off the middle of a surrogate pair, towards the shorter text.
size_t KeepPairsWhole(std::u16string_view text, size_t cut, bool fromEnd) {
  if (cut == 0 || cut >= text.size() || !pl::IsLowSurrogate(text[cut]) || !pl::IsHighSurrogate(text[cut - 1])) {
    return cut;
  }
  // A kept end starts one unit later and a kept beginning stops one unit earlier, so the whole
  // pair is dropped and the text cannot grow wider than measured.
  return fromEnd ? cut + 1 : cut - 1;
}

}  // namespace

void AppendMenuShortcutText(CString& text, UINT firstTextId, UINT secondTextId) {
  CString first;
  CString second;
  first.LoadString(firstTextId);
  second.LoadString(secondTextId);
  text += u'\t';
  text += first;
  text += second;
}

void StripMnemonic(CString& text) {
  const int bracket = text.Find(u"(&");
  if (bracket >= 0 && NeighbourInterfaceLanguage() == u"jpn") {
    text = text.Left(bracket);
  } else {
    std::u16string stripped;
    const std::u16string_view view = text.View();
    for (size_t i = 0; i < view.size(); ++i) {
      // Stepping past the mark keeps the next character unexamined, so "&&" leaves one "&"; a mark
      // at the very end is dropped.
      if (view[i] == u'&' && ++i == view.size()) break;
      stripped += view[i];
    }
    text = std::move(stripped);
  }
  text.Trim();
}

void EllipsizeTextToWidth(const ITextMeasure& measure, CString& text, int width, bool keepEnd) {
  const std::u16string_view view = text.View();
  if (measure.TextWidth(view) <= width) return;
  const int room = width - measure.TextWidth(kEllipsis);
  if (width <= 0 || room < 0) {
    text.Empty();
    return;
  }
  // The longest part that fits, by bisection: widths grow with the length.
  auto part = [&](size_t length) { return keepEnd ? view.substr(view.size() - length) : view.substr(0, length); };
  // A part of length fits has room and one of length tooLong has not, until they are neighbours.
  // With "abcdef" at 10 per letter and a room of 50, the middles 3, 4 and 5 all fit, giving 5.
  size_t fits = 0;
  size_t tooLong = view.size();
  while (tooLong - fits > 1) {
    const size_t middle = fits + (tooLong - fits) / 2;
    if (measure.TextWidth(part(middle)) <= room) {
      fits = middle;
    } else {
      tooLong = middle;
    }
  }
  if (keepEnd) {
    const size_t start = KeepPairsWhole(view, view.size() - fits, true);
    text = CString(kEllipsis) + CString(view.substr(start));
  } else {
    const size_t end = KeepPairsWhole(view, fits, false);
    text = CString(view.substr(0, end)) + CString(kEllipsis);
  }
}
