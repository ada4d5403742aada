// The list-properties command of a list marker: the list properties dialog
// is shown for the item's list, and on OK the list's tag and attributes and
// the item's attributes change in one recorded edit.
#pragma once

#include "engine/model/names/attr_list.h"
#include "engine/model/positions/run_pos.h"

class CorvelDoc;
class ViewItemList;

// The list properties dialog as the command uses it.
class ListPropertiesDialog {
 public:
  virtual ~ListPropertiesDialog() = default;
  // Shown modally for the list with the item's tag and attributes; 1 on OK.
  virtual int DoModal(Run* list, int itemTag, const AttrList& itemAttrs) = 0;
  virtual int ChosenListTag() const = 0;
  virtual const AttrList& ListAttributes() const = 0;
  virtual const AttrList& ItemAttributes() const = 0;
};

// Runs the command for the marker's LI; selection (may be null) replaces
// the item's span as the edit's range. 1 when an edit was recorded.
int EditListProperties(ViewItemList* marker, CorvelDoc& doc, ListPropertiesDialog& dialog, const RunRange* selection);

// Every LI of the list loses its TYPE and VALUE (when the list's kind
// changes, their own kinds no longer fit).
void ClearListItemTypes(Run* list);
