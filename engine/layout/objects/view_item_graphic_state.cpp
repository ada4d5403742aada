/*
 * Finds the children of an image map that may be rearranged and moves the selected ones to either
 * end of its child list, collecting them before any is unlinked because the walk follows sibling
 * links.
 */
#include "engine/layout/objects/view_item_graphic_state.h"

#include "engine/layout/objects/image_map_hotspots.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"

std::vector<Run*> UnlockedMapChildren(Run* map) {
  std::vector<Run*> children;
  int locked = 0;
  for (Run* c = map->GetFirstChild(); c; c = c->GetNextSibling()) {
    if (c->kind == RUN_EMPTY_TAG && c->tag == TAG_QV_BEGINLOCK) {
      ++locked;
      continue;
    }
    if (c->kind == RUN_EMPTY_TAG && c->tag == TAG_QV_ENDLOCK) {
      // A stray end marker must not take the count below zero, since any nonzero count skips the
      // children after it.
      if (locked > 0) --locked;
      continue;
    }
    if (locked || c->IsTemplateMarkup()) continue;
    children.push_back(c);
  }
  return children;
}

ViewItemGraphicState::~ViewItemGraphicState() {
  if (display) display->ForgetState(this);
}

bool ViewItemGraphicState::CanArrange(const CString& how) const {
  return mapRun && (how.CompareNoCase(u"back") == 0 || how.CompareNoCase(u"front") == 0) && HasSelection();
}

void ViewItemGraphicState::Arrange(const CString& how) {
  if (!mapRun) return;
  const bool back = how.CompareNoCase(u"back") == 0;
  if (!back && how.CompareNoCase(u"front") != 0) return;
  std::vector<Run*> picked;
  for (Run* c : UnlockedMapChildren(mapRun))
    if (IsSelected(c)) picked.push_back(c);
  if (back) {
    for (Run* c : picked) {
      c->Unlink();
      mapRun->AppendChild(c);
    }
  } else {
    // Each insertion goes in first, so walking backwards keeps the order: with 2 and 4 picked from
    // 1 to 5, inserting 4 and then 2 gives 2, 4, 1, 3, 5.
    for (auto it = picked.rbegin(); it != picked.rend(); ++it) {
      (*it)->Unlink();
      mapRun->InsertFirstChild(*it);
    }
  }
}
