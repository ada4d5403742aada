#include "engine/css/matching/style_media.h"

#include "engine/css/matching/style_selector_match.h"
#include "platform/reg/profile.h"

namespace {

CString& MediaType() {
  static CString type(u"screen");
  return type;
}

unsigned& MediaGeneration() {
  static unsigned generation = 0;
  return generation;
}

bool IsMediaBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f'; }

}  // namespace

const CString& GetProgramMediaType() { return MediaType(); }

void SetProgramMediaType(const CString& mediaType) {
  CString type = mediaType;
  type.Trim();
  if (type.IsEmpty() || EqualsAsciiNoCase(type.View(), MediaType().View())) return;
  MediaType() = type;
  ++MediaGeneration();
}

unsigned GetProgramMediaGeneration() { return MediaGeneration(); }

void StyleSheetMediaTypePreference() {
  SetProgramMediaType(pl::AppProfile().GetProfileString(u"Style Sheet Preferences", u"Media Type", u"screen"));
}

bool MediaTextMatches(std::u16string_view mediaText, std::u16string_view mediaType) {
  bool anyEntry = false;
  std::size_t i = 0;
  while (i <= mediaText.size()) {
    std::size_t end = mediaText.find(u',', i);
    if (end == std::u16string_view::npos) end = mediaText.size();
    std::size_t start = i;
    while (start < end && IsMediaBlank(mediaText[start])) ++start;
    std::size_t wordEnd = start;
    while (wordEnd < end && !IsMediaBlank(mediaText[wordEnd]) && mediaText[wordEnd] != u'(') ++wordEnd;
    const std::u16string_view word = mediaText.substr(start, wordEnd - start);
    if (!word.empty()) {
      anyEntry = true;
      if (EqualsAsciiNoCase(word, u"all") || EqualsAsciiNoCase(word, mediaType)) return true;
    }
    i = end + 1;
  }
  return !anyEntry;
}
