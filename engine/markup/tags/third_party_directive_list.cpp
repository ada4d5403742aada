/*
 * Keeps the declared directives in a vector beside a table of ASCII scan characters that is
 * rebuilt whole on each Add and Clear. MatchAt asks the table first and compares start strings
 * only at characters it marks. The pointers that MatchAt and FindByTag return lead into the
 * vector, so they hold only until the next Add or Clear.
 */
#include "engine/markup/tags/third_party_directive_list.h"

#include "foundation/markup_lexing/server_markup_delimiters.h"
#include "foundation/markup_lexing/stop_characters.h"

void ThirdPartyDirectiveList::Add(const ThirdPartyDirective& directive) {
  directives_.push_back(directive);
  RefreshScanTable();
}

void ThirdPartyDirectiveList::Clear() {
  directives_.clear();
  RefreshScanTable();
}

// The stop marks may have grown since the last directive was added.
void ThirdPartyDirectiveList::RefreshScanTable() {
  for (int code = 0; code < 128; ++code) scan_[code] = IsStopCharacterMarked(code);
  for (const ThirdPartyDirective& directive : directives_) {
    const char16_t first = directive.startString.GetAt(0);
    if (first < 128) scan_[first] = true;
  }
}

const ThirdPartyDirective* ThirdPartyDirectiveList::MatchAt(std::u16string_view text, size_t pos) const {
  if (pos >= text.size() || !IsScanChar(text[pos])) return nullptr;
  const ThirdPartyDirective* best = nullptr;
  for (const ThirdPartyDirective& directive : directives_) {
    // Passing over strings no longer than the best so far leaves the longest match, and the
    // earlier added on a tie: where "<%" and "<%@" both match, "<%@" wins in either order.
    if (best && directive.startString.GetLength() <= best->startString.GetLength()) continue;
    if (DelimiterMatchesAt(text, pos, directive.startString.View())) best = &directive;
  }
  return best;
}

const ThirdPartyDirective* ThirdPartyDirectiveList::FindByTag(CORVEL_TAG_ID tagId) const {
  for (const ThirdPartyDirective& directive : directives_)
    if (directive.tagId == tagId) return &directive;
  return nullptr;
}

ThirdPartyDirectiveList& GetThirdPartyDirectiveList() {
  static ThirdPartyDirectiveList list;
  return list;
}
