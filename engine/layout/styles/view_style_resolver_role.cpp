#include "engine/layout/styles/display_class.h"
#include "engine/layout/styles/view_style_resolver.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/model/tag_rules/third_party_tag_lookup.h"

int ViewStyleResolver::GetLayoutRole(Run* run, int entering, Run* listStart, int atItemStart) {
  int inputsRead = 0;
  return LayoutRoleReading(run, entering, listStart, atItemStart, &inputsRead);
}

int ViewStyleResolver::LayoutRoleReading(Run* run, int entering, Run* listStart, int atItemStart, int* inputsRead) {
  const int display = GetDisplayClass(run);
  const bool absolute = IsAbsoluteLayer(run);
  // Hidden elements and positioned layers answer first; a float comes next,
  // CSS floats as well as the attribute ones.
  bool layerFirst = false;
  if (HasDocument() && (absolute || IsRelativeLayer(run))) {
    *inputsRead |= kRoleReadListStart;
    layerFirst = run != listStart;
  }
  if (display != kDisplayNone && !layerFirst && run->IsTagged() && MapThirdPartyTag(run->tag) != TAG_TABLE &&
      !absolute && GetFloat(run, nullptr))
    return kRoleInlineObject;
  return LayoutRoleOf(run, display, absolute, entering, listStart, atItemStart, displayFlags, HasDocument(),
                      inputsRead);
}
