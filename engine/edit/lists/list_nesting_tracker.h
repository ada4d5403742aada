// The list structure above a position: the list elements, BLOCKQUOTEs and
// items on the path from the top, with the list role of each, and the
// boundaries (BODY, table cells, positioned or boundary elements) that no
// list reaches across.
#pragma once

#include <vector>

#include "engine/model/positions/run_pos.h"

class HTMLTagRules;
class StyleLookupTable;

// The list role of a block or of an entry of the list path.
enum ListKind : unsigned char {
  LIST_NONE = 0,     // a boundary
  LIST_PLAIN = 1,    // outside any item; fits every kind but LIST_CONTAINER
  LIST_UL_ITEM = 2,  // an LI of a UL, or of no recognised list
  LIST_OL_ITEM = 3,
  LIST_MENU_ITEM = 4,
  LIST_DIR_ITEM = 5,
  LIST_DT = 6,
  LIST_DD = 7,
  LIST_BLOCKQUOTE = 8,  // an indent without a list
  LIST_CONTAINER = 9,   // UL, OL, MENU, DIR or DL itself
};

bool ListKindsCompatible(int a, int b);
bool IsListItemKind(int kind);
// The item kind a list tag gives its items (DL: LIST_DT).
int ListItemKindOf(int listTag);
// UL, OL, MENU, DIR and DL.
bool IsListElementTag(int tag);
// List elements, BLOCKQUOTE, LI, DT and DD.
bool IsListRelevantTag(int tag);

class ListNestingTracker {
 public:
  ListNestingTracker(const HTMLTagRules& rules, StyleLookupTable* styles) : rules_(rules), styles_(styles) {}

  // 1 when the run joined the list path, 0 when it only joined the
  // ancestors (or is no element).
  int Push(Run* run);
  // Pops the innermost ancestor into out (may be null); 1 when it was on
  // the list path.
  int Pop(Run** out);
  // The ancestors of run, outermost first; with keep, only those below the
  // present innermost ancestor are added.
  void Rebuild(Run* run, bool keep);
  // The position stands before a run that begins the content of the
  // innermost item (LI, DT or DD), past nothing but blank text and inline
  // wrappers.
  bool IsItemStart(const RunPos& position) const;

  // List elements and BLOCKQUOTEs on the list path inside its innermost
  // boundary.
  int Depth() const { return depth_; }
  // The innermost kind, LIST_NONE when the path is empty.
  int InnermostKind() const { return kinds_.empty() ? static_cast<int>(LIST_NONE) : kinds_.back(); }
  Run* InnermostEntry() const { return listPath_.empty() ? nullptr : listPath_.back(); }
  bool Empty() const { return ancestors_.empty(); }
  // The entries of the list path, outermost first, with their kinds.
  int EntryCount() const { return static_cast<int>(listPath_.size()); }
  Run* Entry(int index) const { return listPath_[static_cast<size_t>(index)]; }
  int KindAt(int index) const { return kinds_[static_cast<size_t>(index)]; }

 private:
  int KindOf(Run* run) const;
  // The run would stand on the list path (its kind needs no path).
  bool OnListPath(const Run* run) const;

  const HTMLTagRules& rules_;
  StyleLookupTable* styles_;
  std::vector<Run*> listPath_;
  std::vector<Run*> ancestors_;
  std::vector<unsigned char> kinds_;
  std::vector<Run*> scratch_;
  std::vector<int> outerDepths_;  // the depth outside each boundary entry
  int depth_ = 0;
};
