#include "engine/layout/styles/display_class.h"

#include <new>

#include "engine/css/rules/style_set.h"
#include "engine/layout/styles/view_cache.h"
#include "engine/model/history/style_tables.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"

namespace {

int ComputeDisplayClass(const Run* run, const StyleSet* style) {
  if (!run->IsTagged() || run->tag == TAG_BODY || run->tag == TAG_HTML || !style) return kDisplayNormal;
  if (style->HasKeyword(STYLE_PROP_DISPLAY, STYLE_KW_NONE)) return kDisplayNone;
  if (run->tag == TAG_TABLE || run->tag == TAG_BR) return kDisplayNormal;
  if (style->HasKeyword(STYLE_PROP_FLOAT, FindStyleValueKeyword(u"left")) ||
      style->HasKeyword(STYLE_PROP_FLOAT, FindStyleValueKeyword(u"right")))
    return kDisplayNormal;
  if (style->HasKeyword(STYLE_PROP_DISPLAY, FindStyleValueKeyword(u"block"))) return kDisplayBlock;
  if (style->HasKeyword(STYLE_PROP_DISPLAY, FindStyleValueKeyword(u"inline")))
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
  if (cache) cache->displayClass.reset(new (std::nothrow) int(result));
  return result;
}
