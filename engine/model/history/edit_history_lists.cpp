/*
 * Brings two arrays of history rows in line with the undo and redo lists, rewriting just the rows
 * that differ. Undo rows run from the oldest step and are compared from the front; redo rows start
 * with the step redone next and are compared from the back. Those ends stay put while steps move
 * between the lists.
 */
#include "engine/model/history/edit_history.h"

bool EditHistory::SyncHistoryLists(EditDescriptorArray& undoRows, EditDescriptorArray& redoRows,
                                   int* droppedCount) const {
  bool changed = false;
  size_t listed = undoRows.size();
  size_t i = 0;
  for (const EditStep* step = undo_.tail; step; step = step->prev, ++i) {
    if (i < undoRows.size()) {
      if (!undoRows[i].Equals(step->descriptor)) {
        undoRows[i] = step->descriptor;
        changed = true;
      }
    } else {
      undoRows.push_back(step->descriptor);
      changed = true;
    }
    // Rows whose position as the newest changed are redrawn.
    bool newest = step->prev == nullptr;
    if (i + 1 == listed && !newest) undoRows[i].SetDisplayState(2);
    if (i + 1 < listed && newest) undoRows[i].SetDisplayState(2);
  }
  if (undoRows.size() > i) {
    undoRows.resize(i);
    changed = true;
  }
  // The redo list from the step that would be redone last, into the rows
  // from the back.
  size_t row = redoRows.size();
  size_t count = 0;
  for (const EditStep* step = redo_.tail; step; step = step->prev, ++count) {
    // The rows have run out. With c listed and b undone next, c matches row 0 and b goes in before
    // it, giving b, c.
    if (row == 0) {
      redoRows.insert(redoRows.begin(), step->descriptor);
      changed = true;
      continue;
    }
    --row;
    if (!redoRows[row].Equals(step->descriptor)) {
      redoRows[row] = step->descriptor;
      changed = true;
    }
  }
  if (redoRows.size() > count) {
    redoRows.erase(redoRows.begin(), redoRows.begin() + static_cast<long>(redoRows.size() - count));
    changed = true;
  }
  if (droppedCount) *droppedCount = droppedCount_;
  return changed;
}
