/*
 * Starts from the element the range designates, climbs past elements whose tags are both omitted,
 * and falls back to the BODY when no usable element is left.
 */
#include "extensions-ui/behaviors/behavior_target.h"

#include "engine/document/core/corvel_doc.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/positions/range_utilities.h"
#include "engine/model/runs/run.h"

namespace {

// Both attributes must be exactly "1"; an element that omits only its end tag still counts as
// written.
bool TagsOmitted(const Run* element) {
  const char16_t* start = element->GetAttribute(ATTR_OMIT_START_TAG, nullptr, false);
  const char16_t* end = element->GetAttribute(ATTR_OMIT_END_TAG, nullptr, false);
  return start && end && CString(start) == u"1" && CString(end) == u"1";
}

}  // namespace

Run* BehaviorTargetForRange(CorvelDoc* document, const RunRange& range) {
  Run* element = GetSelectedElement(range);
  while (element && element->IsTagged() && TagsOmitted(element)) element = element->GetParent();
  if (!element || !element->IsTagged() || element == document->GetRootRun()) return document->GetBodyRun();
  return element;
}
