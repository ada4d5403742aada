/*
 * Keeps two parallel stacks for the elements above a position: every pushed ancestor, and the
 * shorter list path of those that matter to lists, each entry with its role. Push sorts an element
 * by KindOf and raises the depth or, at a boundary, parks it; Pop undoes exactly that from the
 * stored role. Elements must be pushed from the outside in, because the role of an LI is read from
 * the entry already on top. IsItemStart works from the tree alone and needs no stack.
 */
#include "engine/edit/lists/list_nesting_tracker.h"

#include "engine/edit/lists/list_runs.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/tag_rules/html_tag_rules.h"

namespace {

constexpr int kNotListRelevant = -1;

}  // namespace

// Symmetric in its arguments. LIST_PLAIN fits LIST_NONE and every item kind, while two different
// item kinds, such as LIST_DT and LIST_DD, do not fit each other.
bool ListKindsCompatible(int a, int b) {
  if (a == b) return true;
  if (a == LIST_PLAIN) return b != LIST_CONTAINER;
  if (b == LIST_PLAIN) return a != LIST_CONTAINER;
  return false;
}

// Depends on the numeric order of ListKind: 2 to 7 are items, so LIST_BLOCKQUOTE (8) and
// LIST_CONTAINER (9) fall outside. A kind inserted into that span would count as an item.
bool IsListItemKind(int kind) { return kind >= LIST_UL_ITEM && kind <= LIST_DD; }

int ListItemKindOf(int listTag) {
  switch (listTag) {
    case TAG_OL: return LIST_OL_ITEM;
    case TAG_MENU: return LIST_MENU_ITEM;
    case TAG_DIR: return LIST_DIR_ITEM;
    case TAG_DL: return LIST_DT;
    default: return LIST_UL_ITEM;
  }
}

bool IsListElementTag(int tag) {
  return tag == TAG_UL || tag == TAG_OL || tag == TAG_MENU || tag == TAG_DIR || tag == TAG_DL;
}

bool IsListRelevantTag(int tag) {
  return IsListElementTag(tag) || tag == TAG_BLOCKQUOTE || tag == TAG_LI || tag == TAG_DT || tag == TAG_DD;
}

namespace {

// Template regions (editable regions, repeats and their entries) hold their
// content as a table cell does: no list edit may move a block out of one or
// split one.
bool IsTemplateRegionTag(int tag) {
  return tag == TAG_QV_EDITABLE || tag == TAG_QVTEMPLATE_EDITABLE || tag == TAG_QVTEMPLATE_REPEAT ||
         tag == TAG_QVTINSTANCE_EDITABLE || tag == TAG_QVTINSTANCE_REPEAT || tag == TAG_QVTINSTANCE_REPEATENTRY;
}

}  // namespace

// Must accept the same runs for which KindOf gives a role; a change to one needs the same change
// in the other. It reads no stack, so IsItemStart can use it on a tree that was never pushed.
bool ListNestingTracker::OnListPath(const Run* run) const {
  if (run->kind != RUN_ELEMENT && run->kind != RUN_OBJECT_ELEMENT) return false;
  const int tag = run->tag;
  if (IsListRelevantTag(tag) || tag == TAG_BODY || tag == TAG_TD || tag == TAG_TH || IsTemplateRegionTag(tag))
    return true;
  // A FORM is no boundary here even when positioned, so the depth of the lists around it carries
  // on inside.
  return tag != TAG_FORM && rules_.IsBoundaryOrPositioned(run, styles_);
}

int ListNestingTracker::KindOf(Run* run) const {
  if (run->kind != RUN_ELEMENT && run->kind != RUN_OBJECT_ELEMENT) return kNotListRelevant;
  const int tag = run->tag;
  if (tag == TAG_BODY || tag == TAG_TD || tag == TAG_TH || IsTemplateRegionTag(tag)) return LIST_NONE;
  // The tag rules count MENU and DIR among the boundaries:
  // the list roles come first, unless the element is positioned.
  const bool positioned = HTMLTagRules::IsPositioned(run, styles_);
  if (!positioned && IsListElementTag(tag)) return LIST_CONTAINER;
  if (!positioned && tag == TAG_BLOCKQUOTE) return LIST_BLOCKQUOTE;
  if (tag != TAG_FORM && rules_.IsBoundaryOrPositioned(run, styles_)) return LIST_NONE;
  if (tag == TAG_DD) return LIST_DD;
  if (tag == TAG_DT) return LIST_DT;
  if (tag != TAG_LI) return kNotListRelevant;
  // Push calls this before run joins the list path, so the innermost entry is the one around run.
  // An LI directly in an OL is LIST_OL_ITEM, but with a BLOCKQUOTE between them the innermost
  // entry is the BLOCKQUOTE and the result is LIST_UL_ITEM.
  const Run* list = InnermostEntry();
  if (list && list->tag == TAG_DIR) return LIST_DIR_ITEM;
  if (list && list->tag == TAG_MENU) return LIST_MENU_ITEM;
  if (list && list->tag == TAG_OL) return LIST_OL_ITEM;
  return LIST_UL_ITEM;
}

int ListNestingTracker::Push(Run* run) {
  if (!run || (run->kind != RUN_ELEMENT && run->kind != RUN_OBJECT_ELEMENT)) return 0;
  ancestors_.push_back(run);
  const int kind = KindOf(run);
  if (kind == kNotListRelevant) return 0;
  listPath_.push_back(run);
  kinds_.push_back(static_cast<unsigned char>(kind));
  if (kind == LIST_CONTAINER || kind == LIST_BLOCKQUOTE) ++depth_;
  // Levels count from the nearest boundary: a list in a table cell starts
  // at the first level whatever lists hold the table.
  if (kind == LIST_NONE) {
    // With UL, LI, TABLE, TD, UL pushed in turn, the depth is 1 at the TD, which stores 1 and
    // resets to 0; the inner UL makes it 1 again. Popping the TD brings back the stored 1.
    outerDepths_.push_back(depth_);
    depth_ = 0;
  }
  return 1;
}

int ListNestingTracker::Pop(Run** out) {
  if (out) *out = nullptr;
  if (ancestors_.empty()) return 0;
  Run* run = ancestors_.back();
  ancestors_.pop_back();
  if (out) *out = run;
  // The list path is a subsequence of the ancestors, so comparing the two tops is enough to tell
  // whether this run had an entry.
  if (listPath_.empty() || listPath_.back() != run) return 0;
  listPath_.pop_back();
  const int kind = kinds_.back();
  kinds_.pop_back();
  if (kind == LIST_CONTAINER || kind == LIST_BLOCKQUOTE) --depth_;
  if (kind == LIST_NONE && !outerDepths_.empty()) {
    depth_ = outerDepths_.back();
    outerDepths_.pop_back();
  }
  return 1;
}

void ListNestingTracker::Rebuild(Run* run, bool keep) {
  if (!keep) {
    listPath_.clear();
    ancestors_.clear();
    kinds_.clear();
    outerDepths_.clear();
    depth_ = 0;
  }
  // With keep, the present innermost ancestor has to lie above run. Otherwise the climb passes it
  // by and stacks the whole chain of run on top of the old entries.
  Run* stop = keep && !ancestors_.empty() ? ancestors_.back() : nullptr;
  scratch_.clear();
  for (Run* up = run ? run->parent : nullptr; up && up != stop; up = up->parent) scratch_.push_back(up);
  // The climb collected the innermost ancestor first, so the list is pushed in reverse to give
  // KindOf the enclosing list before its items.
  for (auto it = scratch_.rbegin(); it != scratch_.rend(); ++it) Push(*it);
}

bool ListNestingTracker::IsItemStart(const RunPos& position) const {
  RunPos pos = position;
  pos.NormalizeForward();
  Run* run = pos.run;
  const bool before = run && (pos.offset == kOffsetBefore || (run->IsText() && pos.offset == 0));
  if (!before) return false;
  // The innermost entry the path would have: the nearest list-relevant
  // ancestor.
  Run* item = run->parent;
  while (item && !OnListPath(item)) item = item->parent;
  if (!item || (item->tag != TAG_LI && item->tag != TAG_DT && item->tag != TAG_DD)) return false;
  // Climbs from the run to the item. At each level nothing but blank text may precede, and each
  // element passed on the way must be an inline wrapper; the run itself is exempt from that. In an
  // LI holding a B with text, the start of the text qualifies, but not if other text stands before
  // the B.
  for (Run* step = run; step && step != item; step = step->parent) {
    for (Run* previous = step->PrevRaw(); previous; previous = previous->PrevRaw())
      if (!list_runs::IsBlankText(previous)) return false;
    if (step != run && !rules_.IsInlineWrapper(step, styles_)) return false;
    if (step->parent == item) return true;
  }
  return false;
}
