#include "styles-ui/fields/css_helpers.h"

#include "engine/model/names/tag_ids.h"
#include "engine/model/positions/run_pos.h"
#include "platform/reg/profile.h"

namespace {

// The run itself when it is a STYLE element with content, else its nearest
// STYLE ancestor.
const Run* EnclosingStyleElement(const Run* run) {
  for (; run; run = run->GetParent())
    if (run->kind == RUN_ELEMENT && run->tag == TAG_STYLE) return run;
  return nullptr;
}

}  // namespace

bool IsRangeInOneStyleElement(const RunRange& range) {
  if (range.type == 0 || !range.start.run || !range.end.run) return false;
  const Run* style = EnclosingStyleElement(range.start.run);
  return style && style == EnclosingStyleElement(range.end.run);
}

bool OnlyAutoUseAutoCreatedStyles() {
  static const bool only =
      pl::AppProfile().GetProfileInt(u"Style Sheet Preferences", u"Only AutoUse AutoCreated Styles", 0) != 0;
  return only;
}
