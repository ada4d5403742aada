// Copy, cut, paste and delete on the selection, for the editing view, the
// frameset's head view and the script layer. Three kinds of selection are
// told apart: a plain range; an object whose selection offers its own
// clipboard fragment and deletion (marked table cells, areas of an image
// map); and, for paste, a fragment that is a block of copied table cells.
// Each command is one undoable step.
#pragma once

#include "engine/model/positions/run_pos.h"
#include "platform/base/cstring.h"

class CorvelDoc;
class DataObject;
class SelectionState;

// What an object selection offers the clipboard commands (marked table
// cells, selected map areas); a selection state that has parts implements
// it beside SelectionState.
class IObjectClipboard {
 public:
  virtual ~IObjectClipboard() = default;
  // A free-standing run holding the selected parts, or null with the reason
  // in errorText (empty when the object has nothing of its own to copy).
  virtual Run* GetClipboardFragment(CString& errorText) = 0;
  virtual void ReleaseClipboardFragment(Run* fragment) = 0;
  virtual bool CopiesThroughDocument() const = 0;
  virtual bool DeletesOwnParts() const = 0;
  // Deletes the selected parts inside the caller's step; 1 when it did.
  virtual int DeleteSelectedParts(const RunRange& range) = 0;
  // Several selected objects, each with a range of its own.
  virtual bool UsesOwnRange() const { return false; }
  // A selected image whose map areas are all selected: the MAP element.
  virtual Run* FullySelectedImageMap() const { return nullptr; }
};

// The table side of a paste of copied cells (the table state's planner):
// places the fragment's cells from the target cell on, inside the caller's
// step; false when it refuses.
class ITableCellPaster {
 public:
  virtual ~ITableCellPaster() = default;
  virtual bool Accepts(Run* fragment, Run* table, Run* targetCell) = 0;
  virtual bool Paste(Run* fragment, Run* table, Run* targetCell) = 0;
};
void SetTableCellPaster(ITableCellPaster* paster);

// The object selection's clipboard side, null for a plain range.
IObjectClipboard* ObjectClipboardOf(const RunRange& range);

// True when a TD, TH or TR of the tree (outside nested tables) lies inside
// template or template-instance markup.
bool RunTreeHasTemplateMarkup(Run* run);

class SelectionClipboard {
 public:
  explicit SelectionClipboard(CorvelDoc& doc) : doc_(doc) {}

  // copyKind 0 copy, 1 copy as text, 2 copy of the markup source. 1 when
  // something was copied.
  int Copy(const RunRange& range, bool wholeElements, int copyKind);
  int Cut(const RunRange& range, bool wholeElements);
  int DeleteSelection(const RunRange& range, bool wholeElements, bool cut);
  // mode 0 paste, 1 paste as text, 2 paste of the given data object; 1
  // when something was pasted.
  int Paste(const RunRange& range, bool wholeElements, int mode, bool fromClipboard, const DataObject* data,
            bool modeFlag);
  int PasteTableCells(const RunRange& range, Run* fragment);

 private:
  int OpenStep(const RunRange& range, int opcode, bool snapshotAtOpen);
  void CloseStep(const RunRange& range);

  CorvelDoc& doc_;
  bool open_ = false;
  bool snapshot_ = false;
};
