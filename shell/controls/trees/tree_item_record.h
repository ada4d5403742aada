// What a tree-list view reads of the record each of its items carries: the
// record type belongs to the view's subclass (the site views' file records
// derive from it); records are deleted through this base.
#pragma once

#include <vector>

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

// A cell's own look: text colour and style (bit 2: underlined).
struct TreeCellLook {
  int column = 0;
  COLORREF colour = 0;
  int style = 0;
};
inline constexpr int kTreeCellUnderlined = 4;

struct TreeItemRecord {
  virtual ~TreeItemRecord() = default;

  CString name;
  bool folder = false;
  ULONGLONG size = 0;  // summed for the status text
  int imageId = -1;    // -1: none
  int itemIndex = -1;  // stored by the view when the item is inserted
  bool skip = false;   // not entered by ExpandSubtree when asked
  // The cells drawn other than plain.
  std::vector<TreeCellLook> cellLooks;
};
