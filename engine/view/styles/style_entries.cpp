/*
 * Maps an entry's display text to a heading level and a selector, and limits preview sizes.
 */
#include "engine/view/styles/style_entries.h"

#include <algorithm>
#include <string>

#include "foundation/strings/string_tables.h"

int HeadingLevelOf(const CString& entryText) {
  if (entryText.IsEmpty()) return 0;
  static const char16_t* const kHeadingKeys[] = {u"heading/h1", u"heading/h2", u"heading/h3",
                                                 u"heading/h4", u"heading/h5", u"heading/h6"};
  for (int level = 1; level <= 6; ++level) {
    const char16_t* text = LookupLocalizedString(kHeadingKeys[level - 1]);
    // Compares with the localized heading names, so the match is exact and follows the loaded
    // language; a missing or empty string is passed over.
    if (text && *text && entryText == text) return level;
  }
  return 0;
}

CString PreviewSelector(const CString& entryText) {
  // The text of heading 2 gives "h2"; other text is taken as a class name, so "note" gives
  // ".note".
  if (const int level = HeadingLevelOf(entryText))
    return CString(u"h" + std::u16string(1, static_cast<char16_t>(u'0' + level)));
  return CString(u".") + entryText;
}

int LimitPreviewFontSize(int size, bool selectionField) {
  return std::min(size, selectionField ? kSelectionFieldMaxFontSize : kListEntryMaxFontSize);
}
