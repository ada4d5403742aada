// Drawing, hit testing and walking of a frameset tree.
#include <cstdlib>

#include "engine/model/names/attr_ids.h"
#include "engine/model/runs/run.h"
#include "engine/view/frames/frameset_host.h"
#include "engine/view/frames/frameset_manager.h"
#include "platform/afx/wnd.h"
#include "platform/gdi/afxgdi.h"
#include "platform/gdi/sys_colors.h"

namespace {

// The right and bottom edges are excluded, so two rectangles that share an edge never both claim a
// point: with one ending and the next starting at x 10, a point at 10 is in the second only. An
// empty rectangle holds no point.
bool Inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// A splitter that is not shown, or has no colour of its own, takes the button face. The sentinel
// is tested first because it must not be cast to a COLORREF and painted.
COLORREF SplitterFill(const FrameSplitter& splitter) {
  if (splitter.colour == kNoFrameColor || splitter.visible == 0) return GetSysColor(COLOR_BTNFACE);
  return static_cast<COLORREF>(splitter.colour);
}

}  // namespace

// ---- drawing ----

void CorvelFramesetManager::DrawSplitter(CDC* dc, const FrameSplitter& splitter) const {
  RECT r = splitter.rect;
  dc->FillSolidRect(&r, SplitterFill(splitter));
  // The relief is two rings of one pixel each, which take four pixels of the bar's width. At 5 one
  // pixel of flat fill is left between them; a thinner bar stays flat.
  if (splitter.visible != 1 || GetBorderWidth() < 5) return;
  dc->Draw3dRect(&r, static_cast<COLORREF>(splitter.colour), RGB(0, 0, 0));
  // Shrunk by one pixel on each side, so the highlight and shadow ring lies just inside the first
  // ring and does not overwrite it.
  r.left += 1;
  r.top += 1;
  r.right -= 1;
  r.bottom -= 1;
  dc->Draw3dRect(&r, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
}

// Where a shown row splitter crosses a shown column splitter the bar is
// finished in three dimensions.
void CorvelFramesetManager::DrawCrossing(CDC* dc, const FrameSplitter& row, const FrameSplitter& column) const {
  // The crossing takes its horizontal span from the column bar and its vertical span from the row
  // bar.
  const int left = column.rect.left;
  const int right = column.rect.right;
  const int top = row.rect.top;
  const int bottom = row.rect.bottom;
  const COLORREF colour = SplitterFill(row);
  // Positive only because DrawBorders comes here for bars wider than 4: a 5 pixel bar gives 1. The
  // two strips below are two pixels wide, the width of the column bar's relief, and cover it with
  // the row's fill so that the row bar seems to run through.
  const int height = bottom - top - 4;
  dc->FillSolidRect(left, top + 2, 2, height, colour);
  dc->FillSolidRect(right - 2, top + 2, 2, height, colour);
  const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
  dc->SetPixel(left, top + 1, light);
  dc->SetPixel(left, bottom - 2, shadow);
  dc->SetPixel(right - 1, bottom - 2, shadow);
  dc->SetPixel(right - 1, top + 1, light);
  dc->SetPixel(right - 2, top + 1, light);
  dc->SetPixel(right - 1, top, colour);
}

// Paints from the rectangles, visibility and colours stored in the splitters, so those have to be
// computed before painting. A plain frame has no bars and returns before touching the device
// context.
void CorvelFramesetManager::DrawBorders(CDC* dc) {
  if (!isFrameset_) return;
  const int saved = dc->SaveDC();
  // Each nested frameset narrows the clip further, so a child can't paint over the bars of its
  // parent.
  dc->IntersectClipRect(&layoutRect_);
  // The first pass paints the splitters that are not shown and the second those that are, so a
  // shown bar is not cut through where a hidden one crosses it. Within a pass columns come after
  // rows and lie on top.
  for (int pass = 0; pass <= 1; ++pass) {
    for (const FrameSplitter& s : rowSplitters_) {
      if ((s.visible == 1) == (pass == 1)) DrawSplitter(dc, s);
    }
    for (const FrameSplitter& s : columnSplitters_) {
      if ((s.visible == 1) == (pass == 1)) DrawSplitter(dc, s);
    }
  }
  // Crossings wait until all bars of this frameset are painted, since they patch the pixels where
  // two bars overlap. The limit is the same as the one for relief in DrawSplitter.
  if (GetBorderWidth() > 4) {
    for (const FrameSplitter& row : rowSplitters_) {
      for (const FrameSplitter& column : columnSplitters_) {
        if (row.visible == 1 && column.visible == 1) DrawCrossing(dc, row, column);
      }
    }
  }
  for (auto& r : grid_) {
    for (auto& child : r) child->DrawBorders(dc);
  }
  // Undoes the clip set above. Without it the next sibling would be painted inside this frameset's
  // clip, where hardly anything of it could show.
  dc->RestoreDC(saved);
  bordersDirty_ = false;
}

// ---- hit testing ----

CorvelFramesetManager* CorvelFramesetManager::HitTestFrame(POINT point) {
  if (!isFrameset_) {
    // When the frame's view is itself a frameset, the nested root's answer is final, even when it
    // is null; this frame is then not offered in its place.
    if (CorvelFramesetManager* nested = host_ ? host_->NestedRootOf(frameView_) : nullptr) {
      return nested->HitTestFrame(point);
    }
    return Inside(hitRect_, point) ? this : nullptr;
  }
  if (Inside(hitRect_, point)) {
    // The band along the inner edge answers for the frameset itself. SetRect insets the children
    // by the same band in its hit pass; if the two differed, points would fall between a frameset
    // and its children.
    const RECT inner{hitRect_.left + kFramesetHitBand, hitRect_.top + kFramesetHitBand,
                     hitRect_.right - kFramesetHitBand, hitRect_.bottom - kFramesetHitBand};
    if (!Inside(inner, point)) return this;
  }
  for (auto& row : grid_) {
    for (auto& child : row) {
      if (CorvelFramesetManager* hit = child->HitTestFrame(point)) return hit;
    }
  }
  return nullptr;
}

// Clears the result first, so flags of 0 mean that nothing was hit. It uses the splitter
// rectangles of the layout pass, and a frame that holds a nested frameset view is not entered.
void CorvelFramesetManager::HitTestBorder(FramesetHit& out, POINT point) {
  out = FramesetHit{};
  if (!isFrameset_) return;
  int row = -1;
  int column = -1;
  for (int i = 0; i < static_cast<int>(rowSplitters_.size()) && row < 0; ++i) {
    if (Inside(rowSplitters_[i].rect, point)) row = i;
  }
  for (int j = 0; j < static_cast<int>(columnSplitters_.size()) && column < 0; ++j) {
    if (Inside(columnSplitters_[j].rect, point)) column = j;
  }
  const int width = GetBorderWidth();
  if (row >= 0 || column >= 0) {
    out.borderWidth = width == 0 ? 3 : width;
    CorvelFramesetManager* selected = host_ ? host_->GetSelectedNode() : nullptr;
    // While a drag may make a new frame, the edges of the selected node take precedence over the
    // splitter under the point. The frameset itself being selected does not count.
    if (selected && selected != this && host_->CanDragNewFrame()) {
      const RECT r = selected->GetRect();
      // The selected rectangle widened by one border width on each side. With width 6 and a left
      // edge at 100, the box starts at x 94.
      const bool nearBox = point.x >= r.left - width && point.x < r.right + width && point.y >= r.top - width &&
                           point.y < r.bottom + width;
      if (nearBox) {
        // The left edge wins over the right and the top over the bottom, so a frame narrower than
        // the border still gives one edge per axis.
        const bool left = std::abs(point.x - r.left) < width;
        const bool right = !left && std::abs(point.x - r.right) < width;
        const bool top = std::abs(point.y - r.top) < width;
        const bool bottom = !top && std::abs(point.y - r.bottom) < width;
        int flags = 0;
        if (left) flags |= kHitLeftEdge | kHitColumnSplitter;
        if (right) flags |= kHitRightEdge | kHitColumnSplitter;
        if (top) flags |= kHitTopEdge | kHitRowSplitter;
        if (bottom) flags |= kHitBottomEdge | kHitRowSplitter;
        if ((left || right) && (top || bottom)) flags |= kHitCrossing;
        // A point can be in the widened box and yet on no edge: at x 94 with the left edge at 100
        // and width 6, the distance is 6, which is not below 6. It still gets a flag, since 0
        // would read as a miss.
        out.flags = flags == 0 ? kHitFixedBorder : flags;
        out.node = selected;
        return;
      }
    }
    out.node = this;
    // An axis whose splitter was not hit keeps -1; when both are set the point is on a crossing.
    out.row = row;
    out.column = column;
    out.flags = row >= 0 && column >= 0 ? kHitCrossing : row >= 0 ? kHitRowSplitter : kHitColumnSplitter;
    return;
  }
  for (auto& r : grid_) {
    for (auto& child : r) {
      child->HitTestBorder(out, point);
      // Must stop at the first hit, because the next child's call would begin by clearing the
      // result.
      if (out.flags != 0) return;
    }
  }
}

// ---- navigation ----

CorvelFramesetManager* CorvelFramesetManager::GetChild(int row, int column) const {
  // Nothing is handed out until the node is ready, so callers have to expect null even for a cell
  // within range.
  if (!isFrameset_ || !ready_ || row < 0 || column < 0 || row >= rows_ || column >= columns_) return nullptr;
  return grid_[row][column].get();
}

// Cells are numbered row by row: in a grid of 2 rows and 3 columns, row 1 and column 2 give 1 * 3
// + 2 = 5. A node without a parent, or whose parent is not a frameset, gives -1.
int CorvelFramesetManager::CellIndexInParent() const {
  if (!parent_ || !parent_->isFrameset_) return -1;
  for (int i = 0; i < parent_->rows_; ++i) {
    for (int j = 0; j < parent_->columns_; ++j) {
      if (parent_->grid_[i][j].get() == this) return i * parent_->columns_ + j;
    }
  }
  return -1;
}

// Wraps from the last cell to the first: in a 2 by 3 grid index 5 leads to 0. A lone cell is its
// own sibling, so a loop over siblings should stop on coming back to its start, not on null.
CorvelFramesetManager* CorvelFramesetManager::GetNextSibling() const {
  const int index = CellIndexInParent();
  if (index < 0) return nullptr;
  const int next = (index + 1) % (parent_->rows_ * parent_->columns_);
  return parent_->grid_[next / parent_->columns_][next % parent_->columns_].get();
}

CorvelFramesetManager* CorvelFramesetManager::GetPreviousSibling() const {
  const int index = CellIndexInParent();
  if (index < 0) return nullptr;
  const int count = parent_->rows_ * parent_->columns_;
  // Adding the count before subtracting keeps the remainder from going negative: index 0 of 6
  // gives 5.
  const int previous = (index + count - 1) % count;
  return parent_->grid_[previous / parent_->columns_][previous % parent_->columns_].get();
}

// From a plain frame the walk goes on into the frameset its view holds, if there is one.
CorvelFramesetManager* CorvelFramesetManager::GetFirstChild() const {
  if (isFrameset_) return GetChild(0, 0);
  return host_ ? host_->NestedRootOf(frameView_) : nullptr;
}

// Searches this node and then its cells in depth, but not the trees of nested frameset views.
CorvelFramesetManager* CorvelFramesetManager::FindNodeForElement(Run* element) {
  if (element_ == element) return this;
  for (auto& row : grid_) {
    for (auto& child : row) {
      if (CorvelFramesetManager* found = child->FindNodeForElement(element)) return found;
    }
  }
  return nullptr;
}

CorvelFramesetManager* CorvelFramesetManager::FindNodeForView(CWnd* view, bool descend) {
  if (!isFrameset_) {
    // Tested before descending, so a view that holds a nested frameset is found as the frame that
    // shows it.
    if (frameView_ == view) return this;
    CorvelFramesetManager* nested = descend && host_ ? host_->NestedRootOf(frameView_) : nullptr;
    return nested ? nested->FindNodeForView(view, true) : nullptr;
  }
  for (auto& row : grid_) {
    for (auto& child : row) {
      if (CorvelFramesetManager* found = child->FindNodeForView(view, descend)) return found;
    }
  }
  return nullptr;
}

// A node contains itself. With descend set, the trees of nested frameset views count as well.
bool CorvelFramesetManager::Contains(const CorvelFramesetManager* node, bool descend) const {
  if (!node) return false;
  if (node == this) return true;
  if (!isFrameset_) {
    CorvelFramesetManager* nested = descend && host_ ? host_->NestedRootOf(frameView_) : nullptr;
    return nested && nested->Contains(node, true);
  }
  for (const auto& row : grid_) {
    for (const auto& child : row) {
      if (child->Contains(node, descend)) return true;
    }
  }
  return false;
}

CWnd* CorvelFramesetManager::GetFirstFrameView() const {
  if (!isFrameset_) {
    if (CorvelFramesetManager* nested = host_ ? host_->NestedRootOf(frameView_) : nullptr) {
      return nested->GetFirstFrameView();
    }
    return frameView_;
  }
  for (const auto& row : grid_) {
    for (const auto& child : row) {
      // A frame without a view answers null and the search goes on to the next cell.
      if (CWnd* view = child->GetFirstFrameView()) return view;
    }
  }
  return nullptr;
}

void CorvelFramesetManager::CollectViews(std::vector<CWnd*>& out) const {
  if (!isFrameset_) {
    // A view that holds a frameset is replaced by the views of its frames and is not listed
    // itself. The list is added to, not cleared.
    if (CorvelFramesetManager* nested = host_ ? host_->NestedRootOf(frameView_) : nullptr) {
      nested->CollectViews(out);
    } else if (frameView_) {
      out.push_back(frameView_);
    }
    return;
  }
  for (const auto& row : grid_) {
    for (const auto& child : row) child->CollectViews(out);
  }
}

void CorvelFramesetManager::CollectFrames(std::vector<CorvelFramesetManager*>& out, bool descend, bool unique) {
  if (!isFrameset_) {
    CorvelFramesetManager* nested = descend && host_ ? host_->NestedRootOf(frameView_) : nullptr;
    if (nested) {
      nested->CollectFrames(out, true, unique);
      return;
    }
    // Frames with no recorded path can't be compared and are added each time. The check covers
    // whatever the caller already had in the list.
    if (unique && !recordedPath.IsEmpty()) {
      for (CorvelFramesetManager* known : out) {
        if (known->recordedPath == recordedPath) return;
      }
    }
    out.push_back(this);
    return;
  }
  for (auto& row : grid_) {
    for (auto& child : row) child->CollectFrames(out, true, unique);
  }
}

void CorvelFramesetManager::CollectFrameNames(std::vector<CString>& out) const {
  if (!isFrameset_) {
    if (CorvelFramesetManager* nested = host_ ? host_->NestedRootOf(frameView_) : nullptr) {
      nested->CollectFrameNames(out);
      return;
    }
    CString name;
    if (element_) element_->GetAttributeInto(ATTR_NAME, u"", name, false);
    // Unnamed frames are left out, but a name used twice is listed twice.
    if (!name.IsEmpty()) out.push_back(name);
    return;
  }
  for (const auto& row : grid_) {
    for (const auto& child : row) child->CollectFrameNames(out);
  }
}

void CorvelFramesetManager::ShowFrameViews(int showCommand) const {
  std::vector<CWnd*> views;
  // The whole list is gathered before the first window is shown or hidden, so the tree is not
  // being walked while windows change.
  CollectViews(views);
  for (CWnd* view : views) view->ShowWindow(showCommand);
}

// On false, value and unit are left as the caller had them.
bool CorvelFramesetManager::GetSizeEntry(int index, bool isColumn, int& value, int& unit) const {
  const FrameSizeEntry* entry = SizeEntry(index, isColumn);
  if (!entry) return false;
  value = entry->value;
  unit = entry->unit;
  return true;
}

// The pointer leads into the size list itself and holds only until that list is resized; null for
// an index out of range.
const FrameSizeEntry* CorvelFramesetManager::SizeEntry(int index, bool isColumn) const {
  const auto& list = isColumn ? columnSizes_ : rowSizes_;
  return index >= 0 && index < static_cast<int>(list.size()) ? &list[index] : nullptr;
}

const FrameSplitter* CorvelFramesetManager::GetSplitter(int index, bool isColumn) const {
  const auto& list = isColumn ? columnSplitters_ : rowSplitters_;
  return index >= 0 && index < static_cast<int>(list.size()) ? &list[index] : nullptr;
}
