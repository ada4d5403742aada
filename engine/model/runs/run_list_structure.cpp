/*
 * Finds the list item a run belongs to inside a DL, OL or UL.
 */
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"

namespace {

bool IsElementWithTag(const Run* run, int tag) { return run->kind == RUN_ELEMENT && run->tag == tag; }

}  // namespace

Run* Run::GetListItemParent() const {
  Run* parent = GetParent();
  if (!parent) return nullptr;
  bool (*isItem)(const Run*) = nullptr;
  if (IsElementWithTag(parent, TAG_DL))
    isItem = [](const Run* r) { return IsElementWithTag(r, TAG_DT) || IsElementWithTag(r, TAG_DD); };
  else if (IsElementWithTag(parent, TAG_OL) || IsElementWithTag(parent, TAG_UL))
    isItem = [](const Run* r) { return IsElementWithTag(r, TAG_LI); };
  else
    return parent;
  // Loose content belongs to the nearest item before it, while an item itself answers with its
  // list. Content ahead of the first item gets null.
  for (const Run* r = this; r; r = r->GetPrevSibling()) {
    if (!isItem(r)) continue;
    return r == this ? parent : const_cast<Run*>(r);
  }
  return nullptr;
}
