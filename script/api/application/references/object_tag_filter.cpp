/*
 * Decides whether a run is taken by the tag names a script gave. Names are added one at a time and
 * turned into tag ids, the INPUT types are collected in one string, and Finish must run before the
 * first match. A run then has to pass the tag test and, if it is an INPUT, the type test.
 */
#include "script/api/application/references/object_tag_filter.h"

#include <algorithm>

#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/names/tag_registry.h"
#include "engine/model/runs/run.h"

namespace {

bool IsLayerTag(const Run* run) {
  switch (run->tag) {
    case TAG_LAYER:
    case TAG_ILAYER:
    case TAG_PSEUDO_XLAYERDIV:
    case TAG_PSEUDO_XLAYERDIVREL:
    case TAG_PSEUDO_XLAYERSPAN:
    case TAG_PSEUDO_XLAYERSPANREL: return true;
    // A positioned picture keeps its IMG tag; an internal attribute marks it.
    case TAG_IMG: return run->internalAttrs.GetValue(ATTR_ABSOLUTELY_POSITIONED, nullptr) != nullptr;
    default: return false;
  }
}

bool TagTaken(int wanted, const Run* run) {
  if (run->tag == wanted) return true;
  switch (wanted) {
    case TAG_LAYER: return IsLayerTag(run);
    case TAG_DIV: return run->tag == TAG_PSEUDO_XLAYERDIV || run->tag == TAG_PSEUDO_XLAYERDIVREL;
    case TAG_SPAN: return run->tag == TAG_PSEUDO_XLAYERSPAN || run->tag == TAG_PSEUDO_XLAYERSPANREL;
    default: return false;
  }
}

}  // namespace

void ObjectTagFilter::AddTagName(CString name) {
  name.Trim(u" \t");
  if (name.Left(5).CompareNoCase(u"INPUT") == 0) {
    // Mid(6) skips "INPUT" and the slash, so "INPUT/radio" adds "radio".
    inputTypes += name.CompareNoCase(u"INPUT") == 0 ? CString(u"*") : name.Mid(6);
    name = u"INPUT";
  }
  tags.push_back(TagNameToId(name, false));
  count = static_cast<int>(tags.size());
}

bool TagMatchesObjectFilter(const ObjectTagFilter& filter, const Run* run) {
  if (filter.count != -1 &&
      std::none_of(filter.tags.begin(), filter.tags.end(), [run](int wanted) { return TagTaken(wanted, run); })) {
    return false;
  }
  if (run->tag != TAG_INPUT || filter.inputTypes.Find(u'*') >= 0) return true;
  CString type(run->GetAttribute(ATTR_TYPE, u"", false));
  type.MakeUpper();
  // A substring search: RADIO is found in "RADIOTEXT" at 0, CHECKBOX is not.
  return filter.inputTypes.Find(type.GetString()) >= 0;
}
