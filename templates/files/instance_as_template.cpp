/*
 * Edits one UTF-16 copy of the page in place, each pass finding its comments through FindMarker.
 * Repeat entries are thinned first, while the marks that bound them still have their instance
 * names; then marks are deleted or renamed. A page without such comments comes back unchanged.
 */
#include "templates/files/instance_as_template.h"

#include <string>
#include <string_view>

namespace {

// A comment whose text starts with the keyword followed by white space or
// the comment's end; npos when none is left from `from` on.
size_t FindMarker(std::u16string_view text, std::u16string_view keyword, size_t from, size_t& end) {
  for (size_t at = text.find(u"<!--", from); at != std::u16string_view::npos; at = text.find(u"<!--", at + 4)) {
    size_t word = at + 4;
    while (word < text.size() &&
           (text[word] == u' ' || text[word] == u'\t' || text[word] == u'\r' || text[word] == u'\n'))
      ++word;
    if (text.substr(word, keyword.size()) != keyword) continue;
    const size_t after = word + keyword.size();
    // The keyword must end here, or "InstanceBegin" would also match "InstanceBeginEditable" and
    // Remove would delete the region marks.
    if (after < text.size() && text[after] != u' ' && text[after] != u'\t' && text[after] != u'\r' &&
        text[after] != u'\n' && text.substr(after, 3) != u"-->")
      continue;
    const size_t close = text.find(u"-->", after);
    // Without a "-->" from here on, no later comment can be closed either.
    if (close == std::u16string_view::npos) return std::u16string_view::npos;
    end = close + 3;
    return at;
  }
  return std::u16string_view::npos;
}

void Rename(std::u16string& text, std::u16string_view from, std::u16string_view to) {
  size_t end = 0;
  // Searching again from the same place ends because the new keyword no longer matches the old
  // one.
  for (size_t at = FindMarker(text, from, 0, end); at != std::u16string::npos; at = FindMarker(text, from, at, end)) {
    const size_t word = text.find(from, at);
    text.replace(word, from.size(), to);
  }
}

void Remove(std::u16string& text, std::u16string_view keyword) {
  size_t end = 0;
  // After the erase the following text begins at `at`, so marks standing side by side are both
  // found.
  for (size_t at = FindMarker(text, keyword, 0, end); at != std::u16string::npos;
       at = FindMarker(text, keyword, at, end))
    text.erase(at, end - at);
}

// Each repeating region keeps its first entry as the template's one; the
// entries' marks go.
void KeepFirstRepeatEntries(std::u16string& text) {
  size_t entryEnd = 0;
  for (size_t entry = FindMarker(text, u"InstanceBeginRepeatEntry", 0, entryEnd); entry != std::u16string::npos;
       entry = FindMarker(text, u"InstanceBeginRepeatEntry", entry, entryEnd)) {
    size_t closeEnd = 0;
    const size_t close = FindMarker(text, u"InstanceEndRepeatEntry", entryEnd, closeEnd);
    if (close == std::u16string::npos) break;
    // The later entries of the region, up to its end.
    size_t repeatEnd = 0;
    const size_t repeatClose = FindMarker(text, u"InstanceEndRepeat", closeEnd, repeatEnd);
    // The later stretch is erased first, so `entry` and `entryEnd` still fit the text for the
    // second erase. Without an end of the region only the closing mark goes.
    text.erase(close, (repeatClose == std::u16string::npos ? closeEnd : repeatClose) - close);
    text.erase(entry, entryEnd - entry);
  }
}

}  // namespace

CString InstanceMarkupAsTemplate(const CString& page) {
  std::u16string text(page.View());
  KeepFirstRepeatEntries(text);
  Remove(text, u"InstanceBegin");
  Remove(text, u"InstanceEnd");
  Rename(text, u"InstanceBeginEditable", u"TemplateBeginEditable");
  Rename(text, u"InstanceEndEditable", u"TemplateEndEditable");
  Rename(text, u"InstanceBeginRepeat", u"TemplateBeginRepeat");
  Rename(text, u"InstanceEndRepeat", u"TemplateEndRepeat");
  Rename(text, u"InstanceParam", u"TemplateParam");
  return CString(text);
}
