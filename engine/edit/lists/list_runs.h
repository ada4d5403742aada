// Tests and steps over runs that the list edits share.
#pragma once

#include "engine/edit/lists/list_nesting_tracker.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"

bool IsListItemTag(int tag);
// The list elements a paste splices into (a definition list is not one).
inline bool IsHtmlListTag(int tag) { return tag == TAG_UL || tag == TAG_OL || tag == TAG_MENU || tag == TAG_DIR; }

namespace list_runs {

// An entity is never blank, so it counts as content wherever blanks are skipped. Null is not blank
// either, which gives false rather than a crash.
inline bool IsBlankText(const Run* run) {
  return run && run->IsText() && run->tag != TEXT_ENTITY && run->CountNonBlankChars() == 0;
}

inline bool IsElement(const Run* run, int tag) { return run && run->kind == RUN_ELEMENT && run->tag == tag; }

inline bool IsItemRun(const Run* run) { return run && run->kind == RUN_ELEMENT && IsListItemTag(run->tag); }

// Accepts RUN_ELEMENT alone, whereas ListNestingTracker also puts runs of kind RUN_OBJECT_ELEMENT
// on its path.
inline bool IsListRun(const Run* run) { return run && run->kind == RUN_ELEMENT && IsListElementTag(run->tag); }

// A list element or BLOCKQUOTE: an element that makes a level.
inline bool IsLevelRun(const Run* run) { return IsListRun(run) || IsElement(run, TAG_BLOCKQUOTE); }

inline bool IsListRelevantRun(const Run* run) { return run && run->kind == RUN_ELEMENT && IsListRelevantTag(run->tag); }

// The run must not be null. The result is null when nothing but blank text precedes.
inline Run* PreviousNonBlank(Run* run) {
  Run* previous = run->PrevRaw();
  while (previous && IsBlankText(previous)) previous = previous->PrevRaw();
  return previous;
}

inline Run* NextNonBlank(Run* run) {
  Run* next = run->NextRaw();
  while (next && IsBlankText(next)) next = next->NextRaw();
  return next;
}

// Gives null for a run that is no container as well as for one holding nothing but blank text.
inline Run* LastNonBlankChild(Run* run) {
  Run* last = run->IsContainer() ? run->LastChildRaw() : nullptr;
  while (last && IsBlankText(last)) last = last->PrevRaw();
  return last;
}

// A null run gives false, whatever the ancestor.
inline bool IsAncestorOrSelf(const Run* ancestor, const Run* run) {
  for (; run; run = run->parent)
    if (run == ancestor) return true;
  return false;
}

// Treats LIST_DT and LIST_DD as one, which ListKindsCompatible does not, and gives LIST_PLAIN no
// special fit: LIST_PLAIN against LIST_UL_ITEM is false here.
inline bool KindsMatchForMarkup(int kind, int target) {
  const auto definition = [](int k) { return k == LIST_DT || k == LIST_DD; };
  return kind == target || (definition(kind) && definition(target));
}

}  // namespace list_runs
