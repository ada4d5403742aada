/*
 * Holds one media type for the whole process, together with a counter that goes up on each real
 * change, so anything computed under an older type can be told apart by its number.
 */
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

}  // namespace

const CString& GetProgramMediaType() { return MediaType(); }

void SetProgramMediaType(const CString& mediaType) {
  // Works on a trimmed copy, so a blank value counts as empty and leaves the type as it was.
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

bool MediaTextMatches(std::u16string_view mediaText, const MediaContext& context) {
  return MediaQueryList::Parse(mediaText).Matches(context);
}
