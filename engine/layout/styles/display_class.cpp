#include "engine/layout/styles/display_class.h"

#include "engine/css/rules/style_set.h"
#include "engine/layout/styles/view_cache.h"
#include "engine/model/history/style_tables.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"

namespace {

// Looked up once: every element of a page asks for them.
struct DisplayClassKeywords {
  int left = FindStyleValueKeyword(u"left");
  int right = FindStyleValueKeyword(u"right");
  int block = FindStyleValueKeyword(u"block");
  int inlineKeyword = FindStyleValueKeyword(u"inline");
};

int ComputeDisplayClass(const Run* run, const StyleSet* style) {
  if (!run->IsTagged() || run->tag == TAG_BODY || run->tag == TAG_HTML || !style) return kDisplayNormal;
  if (style->HasKeyword(STYLE_PROP_DISPLAY, STYLE_KW_NONE)) return kDisplayNone;
  if (run->tag == TAG_TABLE || run->tag == TAG_BR) return kDisplayNormal;
  static const DisplayClassKeywords keywords;
  if (style->HasKeyword(STYLE_PROP_FLOAT, keywords.left) || style->HasKeyword(STYLE_PROP_FLOAT, keywords.right))
    return kDisplayNormal;
  if (style->HasKeyword(STYLE_PROP_DISPLAY, keywords.block)) return kDisplayBlock;
  if (style->HasKeyword(STYLE_PROP_DISPLAY, keywords.inlineKeyword))
    return IsAbsoluteLayer(run) ? kDisplayBlock : kDisplayInline;
  return kDisplayNormal;
}

}  // namespace

bool IsAbsoluteLayer(const Run* run) {
  return run->IsTagged() && (run->tag == TAG_PSEUDO_XLAYERDIV || run->tag == TAG_PSEUDO_XLAYERSPAN ||
                             run->internalAttrs.GetValue(ATTR_ABSOLUTELY_POSITIONED, nullptr));
}

bool IsRelativeLayer(const Run* run) {
  return run->IsTagged() && (run->tag == TAG_PSEUDO_XLAYERDIVREL || run->tag == TAG_PSEUDO_XLAYERSPANREL ||
                             run->internalAttrs.GetValue(ATTR_RELATIVELY_POSITIONED, nullptr));
}

int GetDisplayClass(Run* run, const StyleSet* style) {
  if (!run) return kDisplayNormal;
  LayoutViewCache* cache = GetOrCreateViewCache(run, true);
  if (cache && cache->displayClass) return *cache->displayClass;
  const int result = ComputeDisplayClass(run, style);
  // Without a cache the answer is simply computed again next time.
  if (cache) cache->displayClass = result;
  return result;
}
