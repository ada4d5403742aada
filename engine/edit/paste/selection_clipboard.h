// Copy, cut, paste and delete on the selection, for the editing view, the
// frameset's head view and the script layer. Three kinds of selection are
// told apart: a plain range; an object whose selection offers its own
// clipboard fragment and deletion (marked table cells, areas of an image
// map); and, for paste, a fragment that is a block of copied table cells.
// Each command is one undoable step.
#pragma once

#include "engine/model/positions/run_pos.h"
#include "platform/base/strings/cstring.h"
#include "platform/win/clipboard/drop_files.h"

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

// The table side of a paste of table cells (the table library's planner).
// Prepare plans the paste of the fragment (under its root) into the marked
// cells of a cell selection, or, without one, from targetCell of table on;
// true when the paste goes on and Finish is to follow inside the caller's
// step. handled is set once the paste was dealt with, refusals included.
class ITableCellPaster {
 public:
  virtual ~ITableCellPaster() = default;
  virtual bool Prepare(Run* fragmentRoot, SelectionState* cells, Run* table, Run* targetCell, bool* handled) = 0;
  virtual bool Finish() = 0;
  // A planned paste that will not be finished.
  virtual void Abandon() = 0;
};
void SetTableCellPaster(ITableCellPaster* paster);

// The editing view's file drop: inserts the files a dropped-files handle
// names, and frees the handle (DragFinish) as it does a WM_DROPFILES one.
class IDroppedFilesView {
 public:
  virtual ~IDroppedFilesView() = default;
  virtual void DropFiles(HDROP files) = 0;
};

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
  // when something was pasted. Files the source offers where no content
  // was pasted go to the view (when given).
  int Paste(const RunRange& range, bool wholeElements, int mode, bool fromClipboard, const DataObject* data,
            IDroppedFilesView* view, bool modeFlag);
  int PasteTableCells(const RunRange& range, Run* fragment);
  // The text paste as one recorded step: paste kind 1 turns the text into
  // markup, any other kind takes it as markup (and prepares "HTML Format"
  // data first). 1 when something was pasted.
  int PasteText(const RunRange& range, int pasteKind, bool fromClipboard, const DataObject* data);

 private:
  int OpenStep(const RunRange& range, int opcode, bool snapshotAtOpen);
  void CloseStep(const RunRange& range);

  CorvelDoc& doc_;
  bool open_ = false;
  bool snapshot_ = false;
};
