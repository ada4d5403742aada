// Layout of a frameset tree: cell rectangles from the size lists, the
// splitters between them, and which splitters show in which colour.
#include <algorithm>

#include "engine/view/frames/frameset_host.h"
#include "engine/view/frames/frameset_manager.h"
#include "platform/afx/wnd.h"
#include "platform/gdi/sys_colors.h"

namespace {

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }
// Only the all-zero rectangle counts as empty. A cell of no width at another place, such as left
// 10 and right 10, does not.
bool IsEmptyRect(const RECT& r) { return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0; }

// Keeps the first answer of each priority; true once a priority-0 colour
// is in.
struct ColorCandidates {
  // One slot for each priority; the lower the number, the stronger the answer.
  RankedColor best[3];
  bool found[3] = {false, false, false};
  bool Add(const RankedColor& c) {
    // Clamped so that a priority outside 0 to 2 can't index past the slots.
    const int p = std::clamp(c.priority, 0, 2);
    if (!found[p]) {
      found[p] = true;
      best[p] = c;
    }
    // Callers stop on true, since no later answer can displace the first one of priority 0.
    return found[0];
  }
  bool Any() const { return found[0] || found[1] || found[2]; }
  RankedColor Best() const {
    for (int p = 0; p < 3; ++p) {
      if (found[p]) return best[p];
    }
    return RankedColor{};
  }
};

// Edge border answers: 1 as soon as one answers 1.
struct EdgeVotes {
  bool yes = false;
  bool inherit = false;
  // An answer of no leaves both flags alone, so both false means that no edge asked for or
  // inherited a border.
  void Add(int value) {
    yes = yes || value == kFrameBorderYes;
    inherit = inherit || value == kFrameBorderInherit;
  }
};

// Shared by all trees in the process and never reset, so a caller compares the count before and
// after.
int frameViewMoves = 0;

}  // namespace

int CorvelFramesetManager::FrameViewMoveCount() { return frameViewMoves; }

// A view already in place and showing is left alone, so a layout that
// changes nothing moves no window.
void CorvelFramesetManager::MoveFrameView(const RECT& rect) {
  RECT current{0, 0, 0, 0};
  frameView_->GetWindowRect(&current);
  // The window rectangle is in screen coordinates and the wanted one in the parent's client
  // coordinates, so the corners are converted before they are compared.
  if (CWnd* parent = frameView_->GetParent()) {
    POINT corners[2] = {{current.left, current.top}, {current.right, current.bottom}};
    parent->ScreenToClient(&corners[0]);
    parent->ScreenToClient(&corners[1]);
    current = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
  }
  const bool placed = current.left == rect.left && current.top == rect.top && current.right == rect.right &&
                      current.bottom == rect.bottom;
  // A hidden view in the right place still goes on, because SetWindowPos below is also what shows
  // it.
  if (placed && frameView_->IsWindowVisible()) return;
  ++frameViewMoves;
  frameView_->SetWindowPos(nullptr, rect.left, rect.top, Width(rect), Height(rect), SWP_NOZORDER | SWP_SHOWWINDOW);
}

// Runs in two modes over the same tree: the layout pass places windows and splitters, the hit pass
// only fills the rectangles for HitTestFrame. The layout pass has to come first, since the hit
// pass reads layoutRect_. Before the node is ready the call does nothing.
void CorvelFramesetManager::SetRect(const RECT& rect, bool layout) {
  if (!ready_) return;
  (layout ? layoutRect_ : hitRect_) = rect;
  if (!isFrameset_) {
    if (layout) {
      if (frameView_) MoveFrameView(rect);
    } else if (CorvelFramesetManager* nested = host_ ? host_->NestedRootOf(frameView_) : nullptr) {
      nested->SetRect(rect, false);
    }
    return;
  }
  const int border = GetBorderWidth();
  if (layout) {
    // The borders between cells are taken off before sharing out: height 600 with 3 rows and a
    // border of 6 leaves 600 - 12 = 588.
    DistributeFrameSizes(Height(rect) - border * (rows_ - 1), rowSizes_, true, 0);
    DistributeFrameSizes(Width(rect) - border * (columns_ - 1), columnSizes_, true, 0);
  } else {
    RECT inner = rect;
    inner.left += kFramesetHitBand;
    inner.top += kFramesetHitBand;
    inner.right -= kFramesetHitBand;
    inner.bottom -= kFramesetHitBand;
    // Hit cells lie inside the band and have no borders between them. The extent the layout pass
    // shared out goes along as the last argument.
    DistributeFrameSizes(Height(inner), rowSizes_, false, Height(layoutRect_) - border * (rows_ - 1));
    DistributeFrameSizes(Width(inner), columnSizes_, false, Width(layoutRect_) - border * (columns_ - 1));
  }
  const RECT base = layout ? layoutRect_
                           : RECT{hitRect_.left + kFramesetHitBand, hitRect_.top + kFramesetHitBand,
                                  hitRect_.right - kFramesetHitBand, hitRect_.bottom - kFramesetHitBand};
  for (int i = 0; i < rows_; ++i) {
    for (int j = 0; j < columns_; ++j) {
      RECT cell{0, 0, 0, 0};
      GetCellRect(i, j, base, cell, layout);
      // A cell rectangle left all zero is not passed on, so that child keeps the rectangle it had.
      if (!IsEmptyRect(cell)) grid_[i][j]->SetRect(cell, layout);
    }
  }
  if (layout) {
    // Needs the layout sizes just shared out, because the bars are placed from the cell
    // rectangles.
    ComputeSplitterRects();
    needsLayout_ = false;
  }
}

// Adds up the sizes and borders before the cell. With row sizes 100 and 200, border 5 and the
// frame at 0, row 1 runs from 105 to 305. The hit mode uses hit sizes and no border. Out of range
// it returns false and leaves the result untouched.
bool CorvelFramesetManager::GetCellRect(int row, int column, const RECT& frameRect, RECT& out, bool layout) const {
  if (row < 0 || column < 0 || row >= rows_ || column >= columns_) return false;
  const int border = layout ? GetBorderWidth() : 0;
  const auto size = [layout](const FrameSizeEntry& e) { return layout ? e.layoutSize : e.hitSize; };
  int top = frameRect.top + border * row;
  for (int i = 0; i < row; ++i) top += size(rowSizes_[i]);
  int left = frameRect.left + border * column;
  for (int j = 0; j < column; ++j) left += size(columnSizes_[j]);
  out = RECT{left, top, left + size(columnSizes_[column]), top + size(rowSizes_[row])};
  return true;
}

void CorvelFramesetManager::ComputeSplitterRects() {
  const int border = GetBorderWidth();
  RECT cell{0, 0, 0, 0};
  for (int i = 0; i < static_cast<int>(rowSplitters_.size()); ++i) {
    GetCellRect(i, 0, layoutRect_, cell, true);
    // Splitter i fills the gap after row i: with a row ending at 100 and a border of 5, it runs
    // from 100 to 105. It spans the full width of the frameset, so row and column bars overlap
    // where they cross.
    rowSplitters_[i].rect = RECT{layoutRect_.left, cell.bottom, layoutRect_.right, cell.bottom + border};
  }
  for (int j = 0; j < static_cast<int>(columnSplitters_.size()); ++j) {
    GetCellRect(0, j, layoutRect_, cell, true);
    columnSplitters_[j].rect = RECT{cell.right, layoutRect_.top, cell.right + border, layoutRect_.bottom};
  }
}

int CorvelFramesetManager::GetBorderWidth() const {
  // The root's width holds for the whole tree of a view; a width set on an inner frameset has no
  // effect here.
  if (!IsRootOfView()) return parent_->GetBorderWidth();
  // In this mode a border of 0 becomes 3, while one of 8 stays 8.
  if (host_ && host_->IsFrameBordersMode()) return std::max(borderWidth_, 3);
  return borderWidth_;
}

// Climbs while the setting is inherited and the parent is a frameset; if nobody decides, borders
// are on.
int CorvelFramesetManager::GetEffectiveFrameBorder() const {
  if (frameBorder_ != kFrameBorderInherit) return frameBorder_;
  if (parent_ && parent_->isFrameset_) return parent_->GetEffectiveFrameBorder();
  return kFrameBorderYes;
}

std::vector<CorvelFramesetManager*> CorvelFramesetManager::ChildrenAlong(int side) const {
  std::vector<CorvelFramesetManager*> out;
  if (!isFrameset_) return out;
  if (side == kSideLeft || side == kSideRight) {
    // Left and right give a column from top to bottom, top and bottom a row from left to right.
    // That order matters for colours, where the first answer of a priority wins.
    const int j = side == kSideLeft ? 0 : columns_ - 1;
    for (int i = 0; i < rows_; ++i) out.push_back(grid_[i][j].get());
  } else {
    const int i = side == kSideTop ? 0 : rows_ - 1;
    for (int j = 0; j < columns_; ++j) out.push_back(grid_[i][j].get());
  }
  return out;
}

int CorvelFramesetManager::GetEdgeFrameBorder(int side) const {
  if (!isFrameset_) return frameBorder_;
  EdgeVotes votes;
  for (CorvelFramesetManager* child : ChildrenAlong(side)) votes.Add(child->GetEdgeFrameBorder(side));
  if (votes.yes) return kFrameBorderYes;
  // When no edge says yes but one inherits, this frameset's own setting answers. That may again be
  // inherit, which leaves the decision to the caller.
  if (votes.inherit) return frameBorder_;
  return kFrameBorderNo;
}

void CorvelFramesetManager::ComputeSplitterVisibility() {
  // One yes on either side shows the splitter, an inherited answer takes this frameset's effective
  // setting, and only when all say no is it hidden.
  const auto decide = [this](const EdgeVotes& votes) {
    if (votes.yes) return 1;
    return votes.inherit ? GetEffectiveFrameBorder() : 0;
  };
  for (int i = 0; i < static_cast<int>(rowSplitters_.size()); ++i) {
    EdgeVotes votes;
    for (int j = 0; j < columns_ && !votes.yes; ++j) votes.Add(grid_[i][j]->GetEdgeFrameBorder(kSideBottom));
    // Reads row i + 1, so there must be at most one splitter fewer than rows; the columns below
    // follow the same rule.
    for (int j = 0; j < columns_ && !votes.yes; ++j) votes.Add(grid_[i + 1][j]->GetEdgeFrameBorder(kSideTop));
    rowSplitters_[i].visible = decide(votes);
  }
  for (int j = 0; j < static_cast<int>(columnSplitters_.size()); ++j) {
    EdgeVotes votes;
    for (int i = 0; i < rows_ && !votes.yes; ++i) {
      votes.Add(grid_[i][j]->GetEdgeFrameBorder(kSideRight));
      votes.Add(grid_[i][j + 1]->GetEdgeFrameBorder(kSideLeft));
    }
    columnSplitters_[j].visible = decide(votes);
  }
  for (auto& row : grid_) {
    for (auto& child : row) child->ComputeSplitterVisibility();
  }
}

RankedColor CorvelFramesetManager::GetOwnBorderColor() const {
  const int priority = ParentSharesHost() ? 1 : 2;
  if (borderColour_ != kNoFrameColor) return RankedColor{borderColour_, priority};
  // Takes the parent's colour but keeps its own priority, so an inherited colour never ranks as
  // one set on a frame.
  if (ParentSharesHost()) return RankedColor{parent_->GetOwnBorderColor().colour, priority};
  if (!parent_) return RankedColor{kNoFrameColor, 2};
  return RankedColor{static_cast<int>(GetSysColor(COLOR_BTNFACE)), priority};
}

// A colour set on the frame itself has priority 0 and beats all inherited ones. A frameset passes
// on the best answer among the children touching that side.
RankedColor CorvelFramesetManager::GetEdgeBorderColor(int side) const {
  if (!isFrameset_) {
    if (borderColour_ != kNoFrameColor) return RankedColor{borderColour_, 0};
    return GetOwnBorderColor();
  }
  ColorCandidates candidates;
  for (CorvelFramesetManager* child : ChildrenAlong(side)) {
    if (candidates.Add(child->GetEdgeBorderColor(side))) break;
  }
  if (candidates.Any()) return candidates.Best();
  return RankedColor{borderColour_, 2};
}

void CorvelFramesetManager::ComputeSplitterColors() {
  for (int i = 0; i < static_cast<int>(rowSplitters_.size()); ++i) {
    ColorCandidates candidates;
    bool own = false;
    // Cells above the bar are asked before those below, so they win a tie. If the upper cell gives
    // red at priority 1 and the lower one blue at priority 0, the bar is blue.
    for (int j = 0; j < columns_ && !own; ++j) own = candidates.Add(grid_[i][j]->GetEdgeBorderColor(kSideBottom));
    for (int j = 0; j < columns_ && !own; ++j) own = candidates.Add(grid_[i + 1][j]->GetEdgeBorderColor(kSideTop));
    rowSplitters_[i].colour = candidates.Any() ? candidates.Best().colour : borderColour_;
  }
  for (int j = 0; j < static_cast<int>(columnSplitters_.size()); ++j) {
    ColorCandidates candidates;
    bool own = false;
    for (int i = 0; i < rows_ && !own; ++i) {
      own = candidates.Add(grid_[i][j]->GetEdgeBorderColor(kSideRight));
      if (!own) own = candidates.Add(grid_[i][j + 1]->GetEdgeBorderColor(kSideLeft));
    }
    columnSplitters_[j].colour = candidates.Any() ? candidates.Best().colour : borderColour_;
  }
  for (auto& row : grid_) {
    for (auto& child : row) child->ComputeSplitterColors();
  }
}
