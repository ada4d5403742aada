/*
 * Derives a text run's character set from the nearest enclosing FONT element that names a face.
 * UpdateCharSet stores what FontFaceCharSet finds, for text runs alone.
 */
#include "engine/model/documents/model_neighbours.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "platform/base/strings/blank_chars.h"

namespace {

// The character set of the first face of the comma list the font table
// knows, -1 when it knows none.
int FirstKnownFaceCharSet(const CString& faces) {
  const char16_t* text = faces;
  const int length = faces.GetLength();
  CString face;
  for (int at = 0; at <= length;) {
    int stop = at;
    while (stop < length && text[stop] != u',') ++stop;
    int from = at;
    int to = stop;
    while (from < to && IsBlank(text[from])) ++from;
    while (to > from && IsBlank(text[to - 1])) --to;
    // Empty entries, as in "Arial,,Times", are skipped instead of being looked up.
    if (to > from) {
      face.SetString(text + from, to - from);
      const int charSet = NeighbourFontFaceCharSet(face);
      if (charSet != -1) return charSet;
    }
    at = stop + 1;
  }
  return -1;
}

}  // namespace

int Run::FontFaceCharSet(int defaultCharSet) const {
  // A default of -1 means none was given, and a text run then falls back on its present character
  // set.
  const int fallback = defaultCharSet != -1 || kind != RUN_TEXT ? defaultCharSet : AsText()->charSet;
  if (kind != RUN_TEXT) return fallback;
  CString faces;
  for (const Run* up = GetParent(); up; up = up->GetParent()) {
    if (up->kind != RUN_ELEMENT || up->tag != TAG_FONT) continue;
    up->GetAttributeInto(ATTR_FACE, u"", faces, false);
    if (faces.IsEmpty()) continue;
    const int charSet = FirstKnownFaceCharSet(faces);
    // The nearest non-empty face list decides. Even if none of its faces is known, outer FONT
    // elements are not asked.
    return charSet != -1 ? charSet : fallback;
  }
  return fallback;
}

int Run::UpdateCharSet(int defaultCharSet) {
  if (kind != RUN_TEXT) return defaultCharSet;
  const int charSet = FontFaceCharSet(defaultCharSet);
  AsText()->charSet = charSet;
  return charSet;
}
