// Structural changes of a frameset tree made by dragging its borders: the
// sizes moved by a splitter, rows and columns inserted, wrapped and deleted.
// The callers bracket them as edits of the frameset document; the tree is
// rebuilt from the changed elements by the view's edit listening.
#include <cstdlib>

#include "engine/document/core/corvel_doc.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/positions/run_pos.h"
#include "engine/model/runs/run.h"
#include "engine/model/runs/run_factory.h"
#include "engine/view/frames/frameset_host.h"
#include "engine/view/frames/frameset_manager.h"
#include "platform/win/input/window_input.h"

namespace {

// Searches depth first in document order and tests a child before going into it. The run passed in
// is not tested itself, and a null run gives null.
Run* FirstNoframesIn(Run* run) {
  for (Run* child = run ? run->FirstChildRaw() : nullptr; child; child = child->NextRaw()) {
    if (child->IsTagged() && child->tag == TAG_NOFRAMES) return child;
    if (Run* found = FirstNoframesIn(child)) return found;
  }
  return nullptr;
}

// A pixel entry one pixel long, as a new row or column starts.
FrameSizeEntry NewPixelEntry() {
  FrameSizeEntry entry;
  entry.value = 1;
  entry.layoutSize = 1;
  entry.unit = kFramePixels;
  return entry;
}

// The high bit of GetKeyState tells that the key is down now; the low bit is the toggle state and
// must be masked off.
bool CtrlHeldWhileDragging() { return (::GetKeyState(VK_CONTROL) & 0x8000) != 0; }

}  // namespace

// Starts from the whole layout rectangle and narrows each axis on its own, so a crossing hit is
// bounded both ways. A row or column below zero means no splitter was hit on that axis. An outer
// edge then limits the drag to the cells along that edge, unless Ctrl is held, which leaves the
// full layout as the bounds.
bool CorvelFramesetManager::GetDragBounds(int row, int column, int flags, RECT& out) const {
  out = layoutRect_;
  if (!isFrameset_) return true;
  const bool ctrl = CtrlHeldWhileDragging();
  RECT first{0, 0, 0, 0};
  RECT second{0, 0, 0, 0};
  // The splitter after line r moves between the far edges of lines r and r + 1: for row 0 the
  // bounds run from the top of row 0 to the bottom of row 1, and no other line is touched.
  if (row >= 0) {
    GetCellRect(row, 0, layoutRect_, first, true);
    GetCellRect(row + 1, 0, layoutRect_, second, true);
    out.top = first.top;
    out.bottom = second.bottom;
  } else if (!ctrl && (flags & (kHitTopEdge | kHitBottomEdge))) {
    GetCellRect((flags & kHitTopEdge) ? 0 : rows_ - 1, 0, layoutRect_, first, true);
    out.top = first.top;
    out.bottom = first.bottom;
  }
  if (column >= 0) {
    GetCellRect(0, column, layoutRect_, first, true);
    GetCellRect(0, column + 1, layoutRect_, second, true);
    out.left = first.left;
    out.right = second.right;
  } else if (!ctrl && (flags & (kHitLeftEdge | kHitRightEdge))) {
    GetCellRect(0, (flags & kHitLeftEdge) ? 0 : columns_ - 1, layoutRect_, first, true);
    out.left = first.left;
    out.right = first.right;
  }
  return true;
}

// Moves the splitter between entries index and index + 1. start and end are the outer edges of
// that pair, while total and count give the length and the number of borders that percentages are
// reckoned against. Only values are written here; layoutSize keeps the sizes of the last layout.
void CorvelFramesetManager::MoveSplitter(std::vector<FrameSizeEntry>& list, int index, int count, int start, int end,
                                         int position, int total) const {
  const int previous = index;
  const int next = index + 1;
  // The last entry has no splitter after it, so the list stays as it is.
  if (next >= static_cast<int>(list.size())) return;
  const int g = GetBorderWidth();
  // Clamped first, so that a pointer outside the bounds lands on the nearest edge.
  position = position < start ? start : position > end ? end : position;
  int relatives = 0;
  int relativeAt = -1;
  for (int k = 0; k < static_cast<int>(list.size()); ++k) {
    if (list[k].unit != kFrameRelative) continue;
    ++relatives;
    relativeAt = k;
  }
  // A lone relative entry beside the splitter keeps taking what is left.
  const bool changePrevious = !(relatives == 1 && relativeAt == previous);
  // A relative entry that shares the list with other relative ones is rewritten; RebaseOtherSizes
  // then brings the others to the same scale.
  const bool changeNext = !(relatives == 1 && relativeAt == next);
  // The border is centred on the position, and the two halves plus the border fill the pair
  // exactly, for an odd border width too. With start 0, end 400, g 6 and position 150,
  // previousValue is 147 and nextValue 247, which with 6 makes 400.
  const int previousValue = position - g / 2 - start;
  const int nextValue = g / 2 + end - g - position;
  const int net = total - count * g;
  FrameSizeEntry& p = list[previous];
  FrameSizeEntry& s = list[next];
  const int pLayout = p.layoutSize;
  const int sLayout = s.layoutSize;
  // The previous entry must be written before the next one, whose percentage is worked out from
  // p.value.
  if (changePrevious) {
    p.value = p.unit == kFramePercent && net != 0 ? previousValue * 100 / net : previousValue;
  }
  if (changeNext) {
    if (s.unit != kFramePercent || net == 0) {
      s.value = nextValue;
    } else if (p.unit == kFramePercent) {
      // Takes the pair's old share less the new previous one, so rounding does not shrink the sum.
      // With net 400, layouts 300 and 100 and a previousValue of 150, p.value is 37 and this gives
      // 100 - 37 = 63, where 250 * 100 / 400 would give 62.
      s.value = (pLayout + sLayout) * 100 / net - p.value;
    } else {
      s.value = nextValue * 100 / net;
    }
  }
  // The pair now holds measured sizes, so entries sharing a unit with either one must be measured
  // the same way.
  RebaseOtherSizes(previous, next, list, net);
}

// Rewrites entries of the same unit as first or second from their laid-out size. Relative entries
// need this: if 1*, 2* and 1* were laid out as 100, 200 and 100 and the first two now hold pixel
// counts, the third must become 100 or it would shrink to almost nothing. first and second
// themselves are left to the caller.
void CorvelFramesetManager::RebaseOtherSizes(int first, int second, std::vector<FrameSizeEntry>& list, int total) {
  const int size = static_cast<int>(list.size());
  // An index outside the list gives -1, which stands for no unit.
  const int firstUnit = first >= 0 && first < size ? list[first].unit : -1;
  const int secondUnit = second >= 0 && second < size ? list[second].unit : -1;
  for (int k = 0; k < size; ++k) {
    FrameSizeEntry& entry = list[k];
    // Entries of another unit keep the author's value, since nothing they are measured against has
    // changed.
    if (k == first || k == second || (entry.unit != firstUnit && entry.unit != secondUnit)) continue;
    entry.value =
        entry.unit == kFramePercent ? (total != 0 ? entry.layoutSize * 100 / total : entry.value) : entry.layoutSize;
  }
}

// A hit on a crossing moves a splitter on both axes. A nonzero status stops after the size lists,
// so the drag can be followed without touching the document; status zero also writes the sizes to
// the element as one edit.
bool CorvelFramesetManager::ApplyBorderDrag(const FramesetHit& hit, const RECT& bounds, int x, int y, int status) {
  if (!isFrameset_) return false;
  const int width = layoutRect_.right - layoutRect_.left;
  const int height = layoutRect_.bottom - layoutRect_.top;
  if (hit.row >= 0) MoveSplitter(rowSizes_, hit.row, rows_, bounds.top, bounds.bottom, y, height);
  if (hit.column >= 0) MoveSplitter(columnSizes_, hit.column, columns_, bounds.left, bounds.right, x, width);
  if (status != 0) return true;
  CorvelDoc* doc = host_ ? host_->FramesetDocument() : nullptr;
  if (!doc || !element_) return false;
  RunRange range;
  range.SetRunSpan(element_, element_);
  // The edit is opened before the attributes are written, so a refused edit leaves the element as
  // it was.
  if (FAILED(doc->BeginEdit(range, EditDescriptor(kOpcodeResizeFrames)))) return false;
  doc->BeginRangeEdit(range);
  WriteRowsCols(element_);
  doc->MarkRangeChanged(range);
  doc->EndEdit();
  doc->SetModifiedFlag(TRUE);
  return true;
}

// Chooses between a new row in this grid and a new frameset around it. A single frame has no grid
// and is wrapped in either case; a frameset is wrapped when its top or bottom edge was hit, unless
// plain is set, which asks for a row inside it.
bool CorvelFramesetManager::SplitRows(int hitFlags, const RECT& bounds, int y, int row, bool before, RunRange& range,
                                      bool plain) {
  const bool wrap = plain ? !isFrameset_ : (hitFlags & (kHitTopEdge | kHitBottomEdge)) != 0;
  if (wrap || !isFrameset_) return WrapInside(false, bounds, y, before, range);
  return InsertLine(false, y, row, before, range);
}

// The same choice as SplitRows, with the left and right edges deciding.
bool CorvelFramesetManager::SplitColumns(int hitFlags, const RECT& bounds, int x, int column, bool before,
                                         RunRange& range, bool plain) {
  const bool wrap = plain ? !isFrameset_ : (hitFlags & (kHitLeftEdge | kHitRightEdge)) != 0;
  if (wrap || !isFrameset_) return WrapInside(true, bounds, x, before, range);
  return InsertLine(true, x, column, before, range);
}

bool CorvelFramesetManager::InsertRow(int y, int row, bool before, RunRange& range) {
  return InsertLine(false, y, row, before, range);
}

bool CorvelFramesetManager::InsertColumn(int x, int column, bool before, RunRange& range) {
  return InsertLine(true, x, column, before, range);
}

bool CorvelFramesetManager::WrapInRows(const RECT& bounds, int y, bool before, RunRange& range) {
  return WrapInside(false, bounds, y, before, range);
}

bool CorvelFramesetManager::WrapInColumns(const RECT& bounds, int x, bool before, RunRange& range) {
  return WrapInside(true, bounds, x, before, range);
}

// Divides line index in two: the size list gets a new entry, the attributes are written, and one
// FRAME is created for each cell of the new line. grid_ is not extended here; the rebuild that
// follows the edit makes the nodes for the new elements.
bool CorvelFramesetManager::InsertLine(bool isColumn, int position, int index, bool before, RunRange& range) {
  CorvelDoc* doc = host_ ? host_->FramesetDocument() : nullptr;
  if (!isFrameset_ || !doc || !element_) return false;
  int& count = isColumn ? columns_ : rows_;
  std::vector<FrameSizeEntry>& list = isColumn ? columnSizes_ : rowSizes_;
  // An index outside the grid means the last line.
  if (index < 0 || index >= count) index = count - 1;
  RECT cell{0, 0, 0, 0};
  // Measured before the list grows, because the cell's place comes from the sizes as they were
  // laid out.
  GetCellRect(isColumn ? 0 : index, isColumn ? index : 0, layoutRect_, cell, true);
  const int start = isColumn ? cell.left : cell.top;
  const int end = isColumn ? cell.right : cell.bottom;
  // With before, the new entry lands at index and the old one moves to index + 1; otherwise the
  // old one stays and the new one follows. Either way the pair to divide starts at index.
  list.insert(list.begin() + (before ? index : index + 1), NewPixelEntry());
  // The new entry and the old line are the pair either side of the split.
  MoveSplitter(list, index, count + 1, start, end, position, end - start);
  WriteRowsCols(element_);
  RunFactory& factory = doc->GetRunFactory();
  // Puts a new FRAME after the given run, or before beforeRun when there is none, or first in the
  // frameset when both are null.
  const auto place = [&](Run* after, Run* beforeRun) -> Run* {
    Run* frame = factory.CreateElement(TAG_FRAME, nullptr, nullptr);
    if (!frame) return nullptr;
    if (after) {
      frame->InsertAfterSibling(after);
    } else if (beforeRun) {
      frame->InsertBeforeSibling(beforeRun);
    } else {
      element_->InsertFirstChild(frame);
    }
    return frame;
  };
  if (isColumn) {
    // Cells lie in the document row by row, so a new column needs one FRAME in each row. Before
    // column 0 there is no left neighbour, CellElement gives null, and the frame goes in front of
    // the row's first cell.
    for (int row = 0; row < rows_; ++row) {
      Run* after = before ? CellElement(row, index - 1) : CellElement(row, index);
      if (!place(after, CellElement(row, 0))) return false;
    }
  } else {
    // A new row is one unbroken run of frames after the last cell of the row above it. For a row
    // before row 0 that cell is null, so the first frame goes in front of cell (0, 0) and the rest
    // follow it through after.
    Run* after = before ? CellElement(index - 1, columns_ - 1) : CellElement(index, columns_ - 1);
    for (int column = 0; column < columns_; ++column) {
      after = place(after, CellElement(0, 0));
      if (!after) return false;
    }
  }
  // Raised last, because the loops above and CellElement still work on the old grid.
  ++count;
  range.SetRunSpan(element_, element_);
  return true;
}

// Puts a new FRAMESET where element_ stood and moves element_ into it beside a new FRAME. The
// element needs a parent, as the wrapper is placed among its siblings.
bool CorvelFramesetManager::WrapInside(bool isColumn, const RECT& bounds, int position, bool before, RunRange& range) {
  CorvelDoc* doc = host_ ? host_->FramesetDocument() : nullptr;
  if (!doc || !element_ || !element_->parent) return false;
  RunFactory& factory = doc->GetRunFactory();
  Run* wrapper = factory.CreateElement(TAG_FRAMESET, nullptr, nullptr);
  if (!wrapper) return false;
  // Both elements exist before the tree is touched, so a failure here leaves the document
  // unchanged and has just the unused wrapper to free.
  Run* frame = factory.CreateElement(TAG_FRAME, nullptr, nullptr);
  if (!frame) {
    factory.Free(wrapper);
    return false;
  }
  // The wrapper goes in while element_ still marks the place; after Unlink that place would be
  // lost.
  wrapper->InsertBeforeSibling(element_);
  element_->Unlink();
  wrapper->AppendChild(element_);
  if (before) {
    wrapper->InsertFirstChild(frame);
  } else {
    wrapper->AppendChild(frame);
  }
  // The two parts are pixel sizes measured from the bounds: with bounds from 0 to 600 and a
  // position of 200 the list reads "200,400".
  const int first = isColumn ? position - bounds.left : position - bounds.top;
  const int second = isColumn ? bounds.right - position : bounds.bottom - position;
  CString sizes;
  sizes.Format(u"%d,%d", first, second);
  wrapper->SetAttribute(isColumn ? ATTR_COLS : ATTR_ROWS, sizes, nullptr);
  // The node now stands for the wrapper, which is also what the caller gets as the changed range.
  element_ = wrapper;
  range.SetRunSpan(wrapper, wrapper);
  return true;
}

// Gives null for a cell outside the grid. InsertLine relies on that when it asks for the neighbour
// of the first row or column.
Run* CorvelFramesetManager::CellElement(int row, int column) const {
  if (!isFrameset_ || row < 0 || column < 0 || row >= rows_ || column >= columns_) return nullptr;
  return grid_[row][column]->element_;
}

bool CorvelFramesetManager::DeleteRow(int index, bool towardsPrevious, RunRange& range) {
  return DeleteLine(false, index, towardsPrevious, range);
}

bool CorvelFramesetManager::DeleteColumn(int index, bool towardsPrevious, RunRange& range) {
  return DeleteLine(true, index, towardsPrevious, range);
}

// Removes a line and gives its room to the neighbour on the chosen side. An index or neighbour
// outside the grid is refused before anything changes, so the last remaining line cannot be
// deleted.
bool CorvelFramesetManager::DeleteLine(bool isColumn, int index, bool towardsPrevious, RunRange& range) {
  CorvelDoc* doc = host_ ? host_->FramesetDocument() : nullptr;
  if (!isFrameset_ || !doc || !element_) return false;
  int& count = isColumn ? columns_ : rows_;
  std::vector<FrameSizeEntry>& list = isColumn ? columnSizes_ : rowSizes_;
  const int neighbour = towardsPrevious ? index - 1 : index + 1;
  if (index < 0 || index >= count || neighbour < 0 || neighbour >= count) return false;
  const int length = isColumn ? layoutRect_.right - layoutRect_.left : layoutRect_.bottom - layoutRect_.top;
  // Done while both lines are still in the list, since the two indexes are positions in it.
  RebaseOtherSizes(index, neighbour, list, length);
  FrameSizeEntry& taker = list[neighbour];
  // The border between the two lines falls to the taker as well: a border of 6 and lines of 100
  // and 200 give 306, which is 50 percent of a length of 612.
  const int pixels = GetBorderWidth() + list[index].layoutSize + taker.layoutSize;
  taker.value = taker.unit == kFramePercent && length != 0 ? pixels * 100 / length : pixels;
  taker.layoutSize = pixels;
  // The entries behind index move up, so taker must not be used after this.
  list.erase(list.begin() + index);
  WriteRowsCols(element_);
  RunFactory& factory = doc->GetRunFactory();
  const int cells = isColumn ? rows_ : columns_;
  for (int k = 0; k < cells; ++k) {
    std::unique_ptr<CorvelFramesetManager>& cell = isColumn ? grid_[k][index] : grid_[index][k];
    // Read before Clear, because the element is still needed to unlink and free it.
    Run* gone = cell->element_;
    cell->Clear(false);
    if (!gone) continue;
    // A nested frameset may hold the page's NOFRAMES content, which would be freed with it.
    if (gone->tag == TAG_FRAMESET) MoveNoframesOut(gone);
    gone->Unlink();
    factory.Free(gone);
  }
  if (isColumn) {
    for (auto& row : grid_) row.erase(row.begin() + index);
    if (!columnSplitters_.empty()) columnSplitters_.pop_back();
  } else {
    grid_.erase(grid_.begin() + index);
    if (!rowSplitters_.empty()) rowSplitters_.pop_back();
  }
  // Lowered before the collapse, which looks for a grid of exactly one row and one column.
  --count;
  CollapseSingleChild();
  // Taken after the collapse, which may have replaced element_ and freed the old one.
  range.SetRunSpan(element_, element_);
  return true;
}

// Moves the first NOFRAMES found at any depth to just before the element. Without a parent there
// is nowhere to put it, and it stays inside.
void CorvelFramesetManager::MoveNoframesOut(Run* element) {
  if (Run* noFrames = FirstNoframesIn(element); noFrames && element->parent) {
    noFrames->Unlink();
    noFrames->InsertBeforeSibling(element);
  }
}

// A frameset left with one cell is replaced by that cell's element. The NOFRAMES content and the
// child are moved out first, with the frameset marking their place, because it is freed with
// whatever is still in it.
void CorvelFramesetManager::CollapseSingleChild() {
  CorvelDoc* doc = host_ ? host_->FramesetDocument() : nullptr;
  if (!isFrameset_ || rows_ != 1 || columns_ != 1 || !doc || !element_ || !element_->parent) return;
  Run* child = CellElement(0, 0);
  if (!child) return;
  Run* frameset = element_;
  MoveNoframesOut(frameset);
  child->Unlink();
  child->InsertBeforeSibling(frameset);
  frameset->Unlink();
  doc->GetRunFactory().Free(frameset);
  element_ = child;
}

// Answers for a grid of exactly two cells, side by side or stacked: in one row of two columns,
// column 0 gives column 1 and the reverse. Other grids, and a partner that is itself a frameset,
// give null.
CorvelFramesetManager* CorvelFramesetManager::GetOtherCellOfPair(int row, int column) const {
  if (!isFrameset_) return nullptr;
  int otherRow = -1;
  int otherColumn = -1;
  if (rows_ == 1 && columns_ == 2) {
    otherRow = 0;
    otherColumn = column == 0 ? 1 : 0;
  } else if (rows_ == 2 && columns_ == 1) {
    otherRow = row == 0 ? 1 : 0;
    otherColumn = 0;
  } else {
    return nullptr;
  }
  CorvelFramesetManager* other = grid_[otherRow][otherColumn].get();
  return other->isFrameset_ ? nullptr : other;
}
