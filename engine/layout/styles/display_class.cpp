#include "engine/layout/styles/display_class.h"

#include <cstddef>

#include "engine/css/rules/style_set.h"
#include "engine/css/rules/style_value.h"
#include "engine/layout/styles/view_cache.h"
#include "engine/model/history/style_tables.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"

namespace {

// Looked up once: every element of a page asks for them.
struct DisplayClassKeywords {
  int displays[3] = {STYLE_KW_NONE, FindStyleValueKeyword(u"block"), FindStyleValueKeyword(u"inline")};
  int floats[2] = {FindStyleValueKeyword(u"left"), FindStyleValueKeyword(u"right")};
};

// Bit i is set when the property's values hold keywords[i]: one cascade
// lookup for all of them.
template <size_t N>
unsigned HeldKeywords(const StyleSet& style, int propertyId, const int (&keywords)[N]) {
  StyleValueIterator values;
  unsigned held = 0;
  if (!style.GetPropertyValues(propertyId, values)) return held;
  for (StyleValueRef value = values.Current(); value; value = values.Next())
    for (size_t i = 0; i < N; ++i)
      if (value.GetKeyword() == keywords[i]) held |= 1u << i;
  return held;
}

int ComputeDisplayClass(const Run* run, const StyleSet* style) {
  if (!run->IsTagged() || run->tag == TAG_BODY || run->tag == TAG_HTML || !style || style->GivesNothing())
    return kDisplayNormal;
  static const DisplayClassKeywords keywords;
  const unsigned display = HeldKeywords(*style, STYLE_PROP_DISPLAY, keywords.displays);
  // Most styles give no display: a float could only leave the class normal.
  if (!display) return kDisplayNormal;
  if (display & 1) return kDisplayNone;
  if (run->tag == TAG_TABLE || run->tag == TAG_BR) return kDisplayNormal;
  if (HeldKeywords(*style, STYLE_PROP_FLOAT, keywords.floats)) return kDisplayNormal;
  if (display & 2) return kDisplayBlock;
  if (display & 4) return IsAbsoluteLayer(run) ? kDisplayBlock : kDisplayInline;
  return kDisplayNormal;
}

}  // namespace

int GetDisplayClass(Run* run, const StyleSet* style) {
  if (!run) return kDisplayNormal;
  // The answer is one look-up in the style the caller already holds: it
  // rides along in a cache the element has, but makes none of its own (most
  // elements would have no other use for one).
  LayoutViewCache* cache = FindViewCache(run);
  if (cache && cache->displayClass) return *cache->displayClass;
  const int result = ComputeDisplayClass(run, style);
  if (cache) cache->displayClass = result;
  return result;
}
