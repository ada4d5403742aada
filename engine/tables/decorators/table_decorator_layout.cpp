/*
 * Draws and edits tables in layout mode, where cells are free boxes that can be dragged, resized
 * and nudged with the arrow keys. Positions come from the geometry the view keeps for each table,
 * and the selection and hover mark from the table's state. A drag runs from OnMouseDown through
 * BeginTrack and Track to EndTrack, sharing the tracker, the start rectangle and the tracked slot.
 * Track only moves feedback; the document changes in EndTrack, through a TableCellRectManager
 * built from the geometry. Drawing works on all the view's tables at once, because nested tables
 * overlap the cells that hold them.
 */
#include "engine/tables/decorators/table_decorator_layout.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/edit/tables/table_grid_model.h"
#include "engine/layout/items/view_item_interaction.h"
#include "engine/layout/lines/view_block.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/model/selection/rect_transformer.h"
#include "engine/model/selection/resize_rect.h"
#include "engine/tables/cells/table_state.h"
#include "engine/tables/decorators/table_decoration_host.h"
#include "engine/tables/decorators/table_resize_commit.h"
#include "engine/tables/items/table_attributes.h"
#include "engine/tables/items/table_geometry.h"
#include "engine/tables/items/view_item_table.h"
#include "engine/tables/layout_mode/layout_boxes.h"
#include "engine/tables/layout_mode/layout_grid_queries.h"
#include "engine/tables/layout_mode/layout_table_marks.h"
#include "engine/tables/layout_mode/layout_table_move.h"
#include "engine/tables/layout_mode/layout_table_resize.h"
#include "engine/tables/layout_mode/table_cell_rect_manager.h"
#include "foundation/drawing/dc32.h"
#include "foundation/drawing/normalize_rect.h"
#include "platform/gdi/afxgdi.h"
#include "platform/win/paint/rect.h"

namespace {

constexpr int kLayoutCtrlKey = 0x11;
// The width handed to CellBorderAt: without Ctrl, a cell is picked by its border and not by its
// inside.
constexpr int kLayoutEdgeBand = 5;
constexpr int kSpringBackSteps = 20;
constexpr int kLayoutCursorLocked = 32600;
constexpr DWORD kDestinationAndPattern = 0x00A000C9;
constexpr DWORD kDestinationOrPattern = 0x00FA0089;
constexpr COLORREF kLayoutTableBackground = RGB(0xDD, 0xDD, 0xDD);

enum ArrowKey : int { kArrowLeft = 0x25, kArrowUp = 0x26, kArrowRight = 0x27, kArrowDown = 0x28 };

// Frames, handles, drags and scroll limits all use this one rectangle, so what is drawn is also
// what is hit.
RECT LayoutTableRect(const TableGeometry& geometry) { return geometry.GetGridRect(true); }

// A null run gives false, so it is treated like a nested table.
bool IsTopLevel(const Run* tableRun) { return tableRun && !tableRun->FindAncestorWithTag(TAG_TABLE); }

// The top of the block after the table's own in its list, in view
// coordinates; false when the table's block is the list's last.
bool NextBlockTop(const ViewItemTable& table, int& top) {
  if (!table.ownerList) return false;
  const std::vector<ViewBlock*>& blocks = table.ownerList->blocks;
  // Stopping one short keeps blocks[i + 1] in range, and adding to i instead of subtracting from
  // the size keeps an empty list from wrapping around.
  for (size_t i = 0; i + 1 < blocks.size(); ++i)
    if (blocks[i] == table.parent) {
      // Block bounds are relative to their list: a list at y 50 with the next block at 120 gives
      // 170.
      top = table.ownerList->AbsolutePos().y + blocks[i + 1]->bounds.top;
      return true;
    }
  return false;
}

// The geometry of the table the table's run is nested in; null for a
// top-level table.
const TableGeometry* EnclosingGeometry(const ViewItemTable& table, TableDecorationHost& view) {
  const Run* outer = table.run ? table.run->FindAncestorWithTag(TAG_TABLE) : nullptr;
  return outer ? view.FindTableGeometry(outer) : nullptr;
}

// A frame of the colour with a white line inside it; with handles, 4 x 4
// squares of the colour at the box's handles.
void DrawHandleFrame(CDC32* dc, const RECT& box, COLORREF colour, bool withHandles) {
  CBrush frame(colour);
  CBrush white(RGB(255, 255, 255));
  RECT inner = box;
  InflateRect(&inner, -1, -1);
  // A box too thin for an inner line gets none: one 2 pixels wide shrinks to width 0.
  if (inner.right > inner.left && inner.bottom > inner.top) dc->FrameRectLogical(inner, &white);
  // At 8 pixels or less, the 4 pixel squares of opposite sides would leave no gap between them, so
  // a small box gets the frame alone.
  if (withHandles && box.right - box.left > 8 && box.bottom - box.top > 8) {
    const ResizeRectKQ handles;
    for (int handle = 0; handle < 8; ++handle) dc->FillSolidRectLogical(handles.HandleRect(handle, box), colour);
  }
  dc->FrameRectLogical(box, &frame);
}

// Visits the selected slots row by row, left to right; callers that keep the first match rely on
// that order. A null state visits nothing, so callers need not check it. The walk cannot be
// stopped early, which is why some callbacks test whether they already have a result.
template <class Fn>
void ForEachSelectedCell(TableState* state, Fn fn) {
  if (!state) return;
  for (int r = 0; r < state->SlotRows(); ++r)
    for (int c = 0; c < state->SlotColumns(r); ++c)
      if (state->IsCellSelected(r, c)) fn(r, c);
}

// Refreshes a stale state before its slots are compared with the geometry's; null stays null.
TableState* LayoutStateOf(ViewItemTable& table) {
  TableState* state = table.GetTableState();
  if (state && state->stale) state->Refresh(&table);
  return state;
}

bool HasSelectedCell(TableState* state) {
  bool any = false;
  ForEachSelectedCell(state, [&](int, int) { any = true; });
  return any;
}

// Spaces, tabs, line breaks and no-break spaces are blank, and so is empty text. A run that is not
// text is never blank, so an image beside a table counts as content.
bool IsBlankText(const Run* run) {
  if (!run->IsText()) return false;
  CString text;
  run->GetText(text);
  for (int i = 0; i < text.GetLength(); ++i)
    if (text[i] != u' ' && text[i] != u'\t' && text[i] != u'\r' && text[i] != u'\n' && text[i] != 0xA0) return false;
  return true;
}

// The TD or TH whose whole content (blank text aside) is the TABLE run.
Run* FilledCellOf(const Run* tableRun) {
  // The table must be a direct child of the cell; with another element in between the answer is
  // null.
  Run* cell = tableRun ? tableRun->parent : nullptr;
  if (!cell || !cell->IsTagged() || (cell->tag != TAG_TD && cell->tag != TAG_TH)) return nullptr;
  for (const Run* child = cell->GetFirstChild(); child; child = child->GetNextSibling())
    if (child != tableRun && !IsBlankText(child)) return nullptr;
  return cell;
}

// The slot of the cell run in the geometry.
bool FindGeometryCell(const TableGeometry& geometry, const Run* cellRun, int& row, int& column) {
  // The first slot that holds the run wins, row by row. When none does, row and column keep the
  // caller's values.
  for (int r = 0; r < geometry.RowCount(); ++r)
    for (int c = 0; c < geometry.SlotCount(r); ++c)
      if (geometry.rows[static_cast<size_t>(r)][static_cast<size_t>(c)].run == cellRun) {
        row = r;
        column = c;
        return true;
      }
  return false;
}

}  // namespace

void DrawCellOutline(CDC32* dc, const RECT& rect, COLORREF colour) {
  CPen pen(PS_SOLID, 1, colour);
  CPen* oldPen = dc->SelectObject(&pen);
  // The null brush leaves the inside of the cell untouched.
  const HGDIOBJ oldBrush = dc->SelectObject(GetStockObject(NULL_BRUSH));
  dc->DrawRectangle(rect);
  // The old objects go back before the pen is destroyed at the end of the scope, since GDI does
  // not delete a pen that is still selected into a DC.
  dc->SelectObject(oldBrush);
  dc->SelectObject(oldPen);
}

// Recognises a cell filled by a nested table by its rectangle alone: all four edges must match
// another geometry's, and one pixel of difference makes it an ordinary cell. Such a cell gets no
// hover mark, no caret outline and no drag of its own.
bool IsTableFilledCell(const RECT& rect, const TableGeometry& geometry, TableDecorationHost& view) {
  for (TableGeometry* other : view.AllTableGeometries()) {
    if (other == &geometry) continue;
    const RECT inner = LayoutTableRect(*other);
    if (EqualRect(&inner, &rect)) return true;
  }
  return false;
}

// Three passes over all tables: cell frames, table frames, then the selected boxes. Later passes
// cover earlier ones, so a table's frame wins over its cells' frames on a shared edge, and handles
// lie on top of both.
void DrawLayoutOutlines(CDC32* dc, TableDecorationHost& view, bool withCellHandles) {
  // Saved here and put back at the end, so the caller's colours survive whatever the frame drawing
  // sets.
  const COLORREF oldText = dc->GetTextColor();
  const COLORREF oldBk = dc->GetBkColor();
  const COLORREF cellColour = view.LayoutCellColour();
  const COLORREF tableColour = view.LayoutTableColour();
  const std::vector<TableGeometry*> geometries = view.AllTableGeometries();
  for (TableGeometry* geometry : geometries) {
    RECT rect;
    Run* run = nullptr;
    GeometryCellIterator cells(geometry, true, false, true);
    while (cells.Next(rect, run)) DrawHandleFrame(dc, rect, cellColour, false);
  }
  for (TableGeometry* geometry : geometries) DrawHandleFrame(dc, LayoutTableRect(*geometry), tableColour, false);
  for (TableGeometry* geometry : geometries) {
    TableState* state = geometry->table ? geometry->table->GetTableState() : nullptr;
    if (withCellHandles)
      ForEachSelectedCell(state,
                          [&](int r, int c) { DrawHandleFrame(dc, geometry->GetCellRect(r, c), cellColour, true); });
    // A table shows its own handles only while none of its cells is selected; GetCursor,
    // IsOverHandle and BeginTrack apply the same rule, so visible handles and active ones agree.
    if (!HasSelectedCell(state) && view.IsRunSelectedAsObject(geometry->tableRun))
      DrawHandleFrame(dc, LayoutTableRect(*geometry), tableColour, true);
  }
  dc->SetTextColor(oldText);
  dc->SetBkColor(oldBk);
}

TableDecoratorLayout::TableDecoratorLayout() = default;
TableDecoratorLayout::~TableDecoratorLayout() = default;

// With Ctrl the whole cell counts, otherwise only the band along its border. The result can be
// true with row and column still -1, which OnRollover takes as the table's own border, so callers
// that need a cell must check both.
bool TableDecoratorLayout::CellUnder(const TableGeometry& geometry, POINT p, bool ctrl, int& row, int& column) const {
  row = column = -1;
  if (ctrl) return geometry.CellAtPoint(p, row, column, false);
  return geometry.CellBorderAt(p, row, column, kLayoutEdgeBand, false);
}

// The first selected slot in row order; both outputs are -1 when the result is false.
bool TableDecoratorLayout::FirstSelectedCell(TableState* state, int& row, int& column) const {
  row = column = -1;
  ForEachSelectedCell(state, [&](int r, int c) {
    if (row < 0) {
      row = r;
      column = c;
    }
  });
  return row >= 0;
}

// Handles of selected cells are asked first, then those of the selected table. A cursor of 0 means
// that no handle is under the point, and the arrow is returned.
int TableDecoratorLayout::GetCursor(ViewItemTable& table, POINT p, TableDecorationHost& view) {
  const TableGeometry* geometry = GetTableGeometry(table, view);
  if (!geometry) return kCursorArrow;
  TableState* state = LayoutStateOf(table);
  int cursor = 0;
  ForEachSelectedCell(state, [&](int r, int c) {
    // Keeps the first cursor found, so where handles of neighbouring cells overlap, the earlier
    // cell in row order decides.
    if (!cursor) cursor = RectScaler(geometry->GetCellRect(r, c)).CursorAt(p);
  });
  if (cursor) return cursor;
  if (!HasSelectedCell(state) && view.IsRunSelectedAsObject(table.run))
    cursor = RectScaler(LayoutTableRect(*geometry), IsTopLevel(table.run)).CursorAt(p);
  return cursor ? cursor : kCursorArrow;
}

// Works from the geometry and ignores the rectangle passed in. Selected cells replace the table's
// own frame; the two are never drawn together here.
int TableDecoratorLayout::DrawHandles(ViewItemTable& table, CDC32* dc, const RECT&, TableDecorationHost& view) {
  const TableGeometry* geometry = GetTableGeometry(table, view);
  if (!geometry) return 0;
  TableState* state = LayoutStateOf(table);
  ForEachSelectedCell(
      state, [&](int r, int c) { DrawHandleFrame(dc, geometry->GetCellRect(r, c), view.LayoutCellColour(), true); });
  if (HasSelectedCell(state)) return 1;
  RECT rect = LayoutTableRect(*geometry);
  // The table's frame reaches one pixel further right and down than the one DrawLayoutOutlines
  // draws.
  ++rect.right;
  ++rect.bottom;
  DrawHandleFrame(dc, rect, view.LayoutTableColour(), true);
  return 1;
}

void TableDecoratorLayout::InvalidateHandles(ViewItemTable&, const RECT& rect, TableDecorationHost& view) {
  // Three pixels more on each side: {10, 10, 50, 50} becomes {7, 7, 53, 53}. BeginTrack repaints
  // with the same margin.
  RECT grown = rect;
  InflateRect(&grown, 3, 3);
  view.InvalidateViewRect(grown);
}

// Tests go from the most specific to the least: a selected cell's handle, then a cell's border
// band, or its whole area with Ctrl, then the cell's inside. Without a geometry the press goes
// into the content.
int TableDecoratorLayout::OnClick(ViewItemTable& table, POINT p, TableDecorationHost& view, ViewBlockList*) {
  const TableGeometry* geometry = GetTableGeometry(table, view);
  if (!geometry) return 0;
  TableState* state = LayoutStateOf(table);
  bool onHandle = false;
  ForEachSelectedCell(state, [&](int r, int c) {
    const RECT cell = geometry->GetCellRect(r, c);
    onHandle = onHandle || RectScaler(cell).HitTest(cell, p) != kNoHandle;
  });
  if (onHandle) return 1;
  int row = -1, column = -1;
  // While the mouse is tracked, borders do not matter: a counted cell takes the press into its
  // content, and any other place is an object click.
  if (view.IsMouseTracking())
    return geometry->CellAtPoint(p, row, column, false) && geometry->IsCellCounted(row, column) ? 0 : 1;
  if (CellUnder(*geometry, p, view.IsKeyDown(kLayoutCtrlKey), row, column) && row >= 0 && column >= 0) {
    const RECT cell = geometry->GetCellRect(row, column);
    const bool selected = state && state->IsCellSelected(row, column);
    // A press in the band selects an unselected cell as an object. On a cell already selected, the
    // same press goes into the content, provided it is inside the cell and missed the handles.
    return selected && geometry->IsCellCounted(row, column) && PtInRect(&cell, p) ? 0 : 1;
  }
  // Away from the borders, a counted cell lets the press through to its text; cell spacing and
  // uncounted slots belong to the table.
  return geometry->CellAtPoint(p, row, column, false) && geometry->IsCellCounted(row, column) ? 0 : 1;
}

int TableDecoratorLayout::IsOverHandle(ViewItemTable& table, POINT p, bool, TableDecorationHost& view) {
  const TableGeometry* geometry = GetTableGeometry(table, view);
  // Covers the table's own handles only; a selected cell switches them off.
  if (!geometry || HasSelectedCell(table.GetTableState()) || !view.IsRunSelectedAsObject(table.run)) return 0;
  const RECT rect = LayoutTableRect(*geometry);
  return RectScaler(rect, IsTopLevel(table.run)).HitTest(rect, p) != kNoHandle ? 1 : 0;
}

// Must run before BeginTrack, which reads the flag: the press that first selects a table must not
// also start resizing it.
int TableDecoratorLayout::OnMouseDown(ViewItemTable& table, POINT, TableDecorationHost& view) {
  const TableState* state = table.GetTableState();
  const bool selected = view.IsRunSelectedAsObject(table.run) || (state && state->HasSelection());
  notSelectedAtMouseDown = selected ? 0 : 1;
  return notSelectedAtMouseDown;
}

// Tries a selected cell's handle, then the selected table's handle, and last a move of what lies
// under the point. A result of 1 does not promise a drag: pressing outside the cells of a
// top-level table only clears the selection and leaves no tracker, so the later steps check for
// one.
int TableDecoratorLayout::BeginTrack(ViewItemTable& table, CDC32* dc, POINT p, TableDecorationHost& view) {
  const TableGeometry* geometry = GetTableGeometry(table, view);
  if (!geometry) return 0;
  // Drops what an earlier drag left behind; a cancelled one still has its tracker at this point.
  tracker.reset();
  trackingTable = 0;
  moveAllowed = 1;
  TableState* state = LayoutStateOf(table);
  const HDC hdc = dc ? dc->GetSafeHdc() : nullptr;
  ForEachSelectedCell(state, [&](int r, int c) {
    // The first cell whose handle takes the point keeps the drag; the remaining cells are skipped.
    if (tracker) return;
    const RECT cell = geometry->GetCellRect(r, c);
    auto scaler = std::make_unique<RectScaler>(cell);
    if (!scaler->BeginDrag(hdc, p)) return;
    tracker = std::move(scaler);
    startRect_ = cell;
    trackedRow_ = r;
    trackedColumn_ = c;
  });
  if (tracker) return 1;
  const RECT tableRect = LayoutTableRect(*geometry);
  // Resizing the table needs it to have been selected before this press, with no cell selected.
  if (!HasSelectedCell(state) && view.IsRunSelectedAsObject(table.run) && !notSelectedAtMouseDown) {
    auto scaler = std::make_unique<RectScaler>(tableRect, IsTopLevel(table.run));
    if (scaler->BeginDrag(hdc, p)) {
      tracker = std::move(scaler);
      startRect_ = tableRect;
      trackingTable = 1;
      return 1;
    }
  }
  int row = -1, column = -1;
  // Only a counted cell can be moved. A missed cell drags the whole table if it is nested, and a
  // cell filled by another table leaves selection and tracker alone.
  const bool found = CellUnder(*geometry, p, view.IsKeyDown(kLayoutCtrlKey), row, column) && row >= 0 && column >= 0 &&
                     geometry->IsCellCounted(row, column);
  if (!found) {
    if (state) {
      state->ClearSelection();
      state->UpdateAllCells(0, 0);
    }
    // The hover mark is erased before the mover starts on the same DC.
    DrawHighlight(dc, table, view);
    if (!IsTopLevel(table.run)) {
      tracker = std::make_unique<RectMover>(tableRect);
      tracker->BeginDrag(hdc, p);
      startRect_ = tableRect;
      // Tells the later steps that startRect_ is the table's rectangle and that the tracked slot
      // has no meaning for this drag.
      trackingTable = 1;
    }
  } else if (const RECT cell = geometry->GetCellRect(row, column); !IsTableFilledCell(cell, *geometry, view)) {
    if (state) {
      state->ClearSelection();
      // The range is one slot wide and high, so the dragged cell becomes the whole selection.
      state->SelectRange(row, column, row, column, 1, 1, 0);
    }
    DrawHighlight(dc, table, view);
    tracker = std::make_unique<RectMover>(cell);
    tracker->BeginDrag(hdc, p);
    startRect_ = cell;
    trackedRow_ = row;
    trackedColumn_ = column;
  }
  // Selection and handles may have changed, so the table is repainted with a margin at once,
  // before the first move arrives.
  RECT grown = tableRect;
  InflateRect(&grown, 3, 3);
  view.InvalidateViewRect(grown);
  view.UpdateNow();
  return 1;
}

void TableDecoratorLayout::Track(ViewItemTable& table, CDC32* dc, POINT p, TableDecorationHost& view) {
  if (!tracker || !PointChanged(*tracker, p.x, p.y)) return;
  const TableGeometry* geometry = GetTableGeometry(table, view);
  const HDC hdc = dc ? dc->GetSafeHdc() : nullptr;
  // Pulling a corner past the opposite one gives a raw rectangle with left beyond right. The
  // checks use the normalised one, but NestedResizeFits needs the raw one to know which corner
  // moves.
  const RECT raw = tracker->ResultRect(p.x, p.y);
  const RECT proposed = NormalizeRect(raw);
  if (tracker->CanResize()) {
    // A refused size leaves the feedback at the last accepted one, and EndTrack commits that.
    if (!ResizeAllowed(table, geometry, proposed)) return;
    if (trackingTable && !NestedResizeFits(table, view, raw)) return;
    tracker->DragTo(hdc, p);
    return;
  }
  // A whole nested table is placed among the cells of the table it is in.
  if (trackingTable) geometry = EnclosingGeometry(table, view);
  RECT placed = proposed;
  // With no geometry to place into, nothing is adjusted, but the free test below fails, so the
  // move is refused on release.
  const bool placeable = !geometry || PlaceMovedRect(*geometry, view, placed);
  // The tracker takes a mouse point, not a rectangle, so the placement's shift is added to it: if
  // the left edge snaps from 103 to 100, mouse x 250 is passed as 247.
  tracker->DragTo(hdc, POINT{p.x + placed.left - proposed.left, p.y + placed.top - proposed.top});
  // The dragged thing's old place does not count as an obstacle, or a short move would always
  // collide with itself.
  const RECT own = trackingTable || !geometry ? startRect_ : geometry->GetCellRect(trackedRow_, trackedColumn_);
  const bool free = geometry && geometry->CanPlaceRect(placed) && !geometry->OverlapsCells(placed, own);
  moveAllowed = placeable && free ? 1 : 0;
  // The cursor shows the verdict during the drag; EndTrack reads the same flag to commit or spring
  // back.
  view.SetCursor(moveAllowed ? kCursorArrow : kLayoutCursorLocked);
}

// Shifts the rectangle without changing its size, first by snapping, then to keep it out of the
// cell spacing. False means that no valid place was found near it.
bool TableDecoratorLayout::PlaceMovedRect(const TableGeometry& geometry, TableDecorationHost& view, RECT& rect) const {
  if (view.SnappingOn()) {
    POINT topLeft{rect.left, rect.top};
    POINT bottomRight{rect.right, rect.bottom};
    // Both corners are snapped separately and compared with their old places, which gives two
    // candidate shifts for each axis.
    const POINT topLeftBefore = topLeft;
    const POINT bottomRightBefore = bottomRight;
    const bool trailing = geometry.EffectiveSpacing() == 0;
    int snappedX = 0, snappedY = 0;
    geometry.SnapPointToCells(topLeft, false, snappedX, snappedY, true, trailing);
    geometry.SnapPointToCells(bottomRight, false, snappedX, snappedY, true, trailing);
    // Grid and guides apply after the cell edges, and only while general snapping is on as well.
    if (view.GridSnappingOn()) {
      view.SnapToGridAndGuides(topLeft);
      view.SnapToGridAndGuides(bottomRight);
    }
    // The top-left corner's snap wins unless the other corner's is the only
    // one or the smaller one.
    const auto pick = [](int leading, int trailingMove) {
      // Leading 3 and trailing -2 give -2; leading 3 and trailing 0 give 3; with equal distances
      // the leading one stays.
      return trailingMove != 0 && (leading == 0 || std::abs(trailingMove) < std::abs(leading)) ? trailingMove : leading;
    };
    OffsetRect(&rect, pick(topLeft.x - topLeftBefore.x, bottomRight.x - bottomRightBefore.x),
               pick(topLeft.y - topLeftBefore.y, bottomRight.y - bottomRightBefore.y));
  }
  // Without spacing there is no gap to avoid, so every position passes.
  if (geometry.EffectiveSpacing() <= 0) return true;
  POINT corner{rect.left, rect.top};
  geometry.ConstrainPoint(corner, true, true);
  OffsetRect(&rect, corner.x - rect.left, corner.y - rect.top);
  // Constraining the corner again must leave it where it is; if it moves, the first result was not
  // a stable place.
  POINT again = corner;
  geometry.ConstrainPoint(again, true, true);
  POINT farCorner{rect.right, rect.bottom};
  // The far corner must be acceptable exactly where it lies, because moving it would change the
  // size.
  const bool farKept = geometry.ConstrainSecondCorner(rect.left, rect.top, farCorner) && farCorner.x == rect.right &&
                       farCorner.y == rect.bottom;
  return again.x == corner.x && again.y == corner.y && farKept;
}

bool TableDecoratorLayout::ResizeAllowed(ViewItemTable& table, const TableGeometry* geometry,
                                         const RECT& proposed) const {
  const int width = proposed.right - proposed.left;
  const int height = proposed.bottom - proposed.top;
  // With no geometry there are no cells to protect, so any size of at least 1 by 1 passes.
  if (trackingTable) {
    // A table never becomes smaller than the cells it holds.
    if (width < 1 || height < 1 || !geometry) return width >= 1 && height >= 1;
    // UnionRect ignores empty rectangles, so starting from zeros does not pull the point (0, 0)
    // into the result.
    RECT cells{0, 0, 0, 0};
    for (int r = 0; r < geometry->RowCount(); ++r)
      for (int c = 0; c < geometry->SlotCount(r); ++c) {
        const RECT cell = geometry->GetCellRect(r, c);
        if (geometry->IsCellCounted(r, c) && cell.right > cell.left) UnionRect(&cells, &cells, &cell);
      }
    RECT joined;
    UnionRect(&joined, &cells, &proposed);
    // The union equals the proposal only if the proposal contains all the cells. Cells {0, 0, 200,
    // 100} against a proposed {0, 0, 180, 100} join to a width of 200, so the size is refused. A
    // table with no counted cell of any width accepts the proposal.
    return IsRectEmpty(&cells) || EqualRect(&joined, &proposed);
  }
  // A cell keeps at least its content's minimum width, and its corners
  // out of the cell spacing.
  const ViewItemTableCell* cell = table.GetCell(trackedRow_, trackedColumn_);
  // The content's minimum less the horizontal spacing: 60 with a spacing of 2 allows 58. Without a
  // known minimum, and whenever the difference falls below 1, the limit is 1.
  const int minimumWidth = cell && cell->minimumWidth > 0 ? cell->minimumWidth - table.GetCellSpacingX() : 1;
  if (width < std::max(1, minimumWidth) || height < 1) return false;
  return !geometry || geometry->CanPlaceRect(proposed);
}

bool TableDecoratorLayout::NestedResizeFits(ViewItemTable& table, TableDecorationHost& view, const RECT& raw) const {
  const TableGeometry* enclosing = EnclosingGeometry(table, view);
  if (!enclosing) return true;
  // The cell of the enclosing table under the moving corner's pixel bounds
  // the table: it never spills into a neighbour or out of the enclosing table.
  const RECT proposed = NormalizeRect(raw);
  // Right and bottom lie just outside a rectangle, so the corner's own pixel is one less: raw {10,
  // 10, 110, 60} gives (109, 59). If the drag crossed over to the left, the moving edge is
  // proposed.left itself.
  const POINT corner{raw.right > raw.left ? proposed.right - 1 : proposed.left,
                     raw.bottom > raw.top ? proposed.bottom - 1 : proposed.top};
  int row = -1, column = -1;
  if (!enclosing->CellAtPoint(corner, row, column, false)) return false;
  const RECT bound = enclosing->GetCellRect(row, column);
  RECT joined;
  UnionRect(&joined, &bound, &proposed);
  // As above, an unchanged union means containment, here of the proposal in the enclosing cell.
  return EqualRect(&joined, &bound) && enclosing->CanPlaceRect(proposed);
}

// Returns 1 only for a cancelled drag; every other way out gives 0, whether or not the document
// changed.
int TableDecoratorLayout::EndTrack(ViewItemTable& table, CDC32* dc, POINT p, TableDecorationHost& view,
                                   bool cancelled) {
  // Leaves before anything is committed; the tracker stays until the next BeginTrack.
  if (cancelled) return 1;
  if (!tracker) return 0;
  // The drag ends where its feedback was last placed (constrained and
  // snapped), after the last point.
  Track(table, dc, p, view);
  // Read now, because the tracker is gone before the kind of edit is chosen.
  const bool resize = tracker->CanResize();
  // If no feedback was ever shown, the start rectangle stands in for the end, and the comparison
  // below finds nothing to do.
  const RECT end = tracker->FeedbackShown() ? NormalizeRect(tracker->Feedback()) : startRect_;
  tracker->EndDrag(dc ? dc->GetSafeHdc() : nullptr);
  tracker.reset();
  // Copied before the member is cleared, since the rest still has to know which kind of drag it
  // was.
  const bool wholeTable = trackingTable != 0;
  trackingTable = 0;
  if (EqualRect(&end, &startRect_)) return 0;
  TableState* state = table.GetTableState();
  // The slot recorded in BeginTrack is turned into a run, which is what the edit works on. A drag
  // of the whole table has none.
  Run* cellRun = wholeTable || !state ? nullptr : state->GetCellRun(trackedRow_, trackedColumn_);
  const TableGeometry* geometry = GetTableGeometry(table, view);
  CorvelDoc* doc = view.GetDocument();
  if (!geometry || !doc || (!wholeTable && !cellRun)) return 0;
  // A refused move runs the outline back to its start and leaves the document alone. Resizes skip
  // this test, because Track never showed a refused size.
  if (!resize && !moveAllowed) {
    view.AnimateRect(end, startRect_, kSpringBackSteps);
    view.SetCursor(kCursorArrow);
    return 0;
  }
  // The edits work on rectangles read from the current geometry; if they cannot be built, the drag
  // is dropped without a change.
  TableCellRectManager manager(*doc, 0);
  if (!manager.Build(table.run, *geometry)) return 0;
  if (wholeTable && resize) {
    ResizeLayoutTable(manager, end);
    return 0;
  }
  if (wholeTable) {
    // A whole nested table moves through the table it is nested in.
    const TableGeometry* enclosing = EnclosingGeometry(table, view);
    // Two managers take part: the outer one describes the table whose cells receive the move, the
    // inner one the table being moved.
    TableCellRectManager outer(*doc, 0);
    if (enclosing && outer.Build(table.run->FindAncestorWithTag(TAG_TABLE), *enclosing))
      MoveLayoutTable(outer, manager, end);
    return 0;
  }
  MoveResizeLayoutCell(manager, cellRun, end, resize ? kOpcodeResizeLayoutCell : kOpcodeMoveLayoutCell);
  return 0;
}

// Only wipes the feedback from the screen; EndTrack or the next BeginTrack ends the drag's state.
void TableDecoratorLayout::CancelTrack(ViewItemTable&, CDC32* dc, TableDecorationHost&) {
  if (tracker && dc) tracker->EraseFeedback(dc->GetSafeHdc());
}

// Allows scrolling once the cursor is more than about 10 pixels outside the window, and towards a
// side where the limit still reaches beyond the visible part. The scrolled rectangle is not
// adjusted.
int TableDecoratorLayout::OnDragOver(ViewItemTable& table, const RECT& visible, RECT&, TableDecorationHost& view) {
  if (!tracker) return 0;
  // The limit: the rectangle of the table the dragged thing lies in (the
  // enclosing one for a whole table, none for a top-level table).
  const TableGeometry* limitGeometry = nullptr;
  if (!trackingTable) {
    limitGeometry = GetTableGeometry(table, view);
  } else if (Run* outer = table.run ? table.run->FindAncestorWithTag(TAG_TABLE) : nullptr) {
    limitGeometry = view.FindTableGeometry(outer);
  }
  RECT window = view.ClientRectInView();
  InflateRect(&window, 10, 10);
  const POINT at = view.CursorPosInView();
  // A top-level table has no limit, so leaving the window is enough.
  if (!limitGeometry) return PtInRect(&window, at) ? 0 : 1;
  const RECT limit = LayoutTableRect(*limitGeometry);
  // With a window edge at 410 and the cursor at x 415, a visible right of 400 and a limit of 650
  // allow scrolling; once visible.right reaches 650 it stops.
  return (at.x >= window.right && visible.right < limit.right) || (at.x < window.left && limit.left < visible.left) ||
                 (at.y < window.top && limit.top < visible.top) ||
                 (at.y >= window.bottom && visible.bottom < limit.bottom)
             ? 1
             : 0;
}

int TableDecoratorLayout::OnArrowKey(ViewItemTable& table, int key, int count, bool shifted,
                                     TableDecorationHost& view) {
  const TableGeometry* geometry = GetTableGeometry(table, view);
  TableState* state = LayoutStateOf(table);
  if (!geometry || !state) return 0;
  // Cells are nudged only in tables without spacing; otherwise the key is used up with a beep.
  if (geometry->EffectiveSpacing() != 0) {
    view.Beep();
    return 1;
  }
  // Three repeats move by 3, or by 30 with Shift.
  const int step = count * (shifted ? 10 : 1);
  const int dx = key == kArrowLeft ? -step : key == kArrowRight ? step : 0;
  const int dy = key == kArrowUp ? -step : key == kArrowDown ? step : 0;
  int row = -1, column = -1;
  if (dx == 0 && dy == 0) return 1;
  if (!FirstSelectedCell(state, row, column)) {
    // With no cell selected, a table selected as an object moves by moving the cell it fills.
    if (view.IsRunSelectedAsObject(table.run)) MoveEnclosingCell(table, dx, dy, view);
    return 1;
  }
  Run* cellRun = state->GetCellRun(row, column);
  CorvelDoc* doc = view.GetDocument();
  if (!cellRun || !doc) return 0;
  const RECT own = geometry->GetCellRect(row, column);
  RECT moved = own;
  OffsetRect(&moved, dx, dy);
  // The cell's own rectangle is left out, since a one pixel step always overlaps it.
  if (geometry->OverlapsCells(moved, own)) {
    view.Beep();
    return 1;
  }
  TableCellRectManager manager(*doc, 0);
  if (manager.Build(table.run, *geometry)) MoveResizeLayoutCell(manager, cellRun, moved, kOpcodeMoveLayoutCell);
  return 1;
}

void TableDecoratorLayout::ClearWidths(ViewItemTable& table, TableDecorationHost& view) {
  // An empty table, or one without a first cell, is left as it is.
  if (table.RowCount() < 1 || table.columnCount < 1 || !table.GetCell(0, 0)) return;
  if (CorvelDoc* doc = view.GetDocument()) RemoveAllTableWidths(*doc, table);
}

// Follows the same band and Ctrl rule as CellUnder, but also demands a real slot in the band, so
// the table's own border does not count here.
int TableDecoratorLayout::HitTestRollover(POINT p, TableDecorationHost& view, ViewItemTable& table) {
  const TableGeometry* geometry = GetTableGeometry(table, view);
  if (!geometry || !IsOverTableBody(p, table, geometry, view)) return 0;
  int row = -1, column = -1;
  if (view.IsKeyDown(kLayoutCtrlKey)) return geometry->CellAtPoint(p, row, column, false) ? 1 : 0;
  return geometry->CellBorderAt(p, row, column, kLayoutEdgeBand, false) && row >= 0 && column >= 0 ? 1 : 0;
}

void TableDecoratorLayout::OnRollover(POINT p, TableDecorationHost& view, ViewItemTable& table, int) {
  const TableGeometry* geometry = GetTableGeometry(table, view);
  TableState* state = table.GetTableState();
  if (!geometry || !state) return;
  int row = -1, column = -1;
  // While the mouse is tracked nothing counts as found, so an existing mark is erased and no new
  // one is set.
  const bool found = !view.IsMouseTracking() && CellUnder(*geometry, p, view.IsKeyDown(kLayoutCtrlKey), row, column);
  CDC32* dc = view.GetClientDC();
  if (!dc) return;
  if (!found) {
    DrawHighlight(dc, table, view);
    view.ReleaseClientDC(dc);
    return;
  }
  // Starts at -2 because -1, -1 is a valid mark, the one for the whole table.
  int markRow = -2, markColumn = -2, value = 0;
  // A mark on another slot is erased first, so a table shows one mark at a time.
  if (state->GetMark(markRow, markColumn, value) && (markRow != row || markColumn != column))
    DrawHighlight(dc, table, view);
  const bool whole = row == -1 && column == -1;
  // The whole table counts as selected only while it is the selected object and none of its cells
  // is selected.
  const bool notSelected =
      whole ? !(view.IsRunSelectedAsObject(table.run) && !state->HasSelection()) : !state->IsCellSelected(row, column);
  const RECT target = whole ? geometry->GetGridRect(false) : geometry->GetCellRect(row, column);
  if (notSelected && (whole || geometry->IsCellCounted(row, column)) && !IsTableFilledCell(target, *geometry, view)) {
    // One pixel more to the right and bottom than the cell's rectangle, as in OutlineCaretCell.
    DrawCellOutline(dc, RECT{target.left, target.top, target.right + 1, target.bottom + 1}, view.HoverColour());
    // Without this record DrawHighlight would find no mark and leave the outline on the screen.
    state->SetMark(row, column, 0);
  }
  view.ReleaseClientDC(dc);
}

// Erases by drawing the ordinary frames of all tables over the mark, handles included. With no DC,
// geometry or mark it does nothing, and a mark that is set stays set.
void TableDecoratorLayout::DrawHighlight(CDC32* dc, ViewItemTable& table, TableDecorationHost& view) {
  TableState* state = table.GetTableState();
  int row = -2, column = -2, value = 0;
  if (!dc || !state || !GetTableGeometry(table, view) || !state->GetMark(row, column, value)) return;
  DrawLayoutOutlines(dc, view, true);
  state->ClearMark();
}

void TableDecoratorLayout::DrawOverlay(ViewItemTable& table, CDC32* dc, POINT, bool, TableDecorationHost& view) {
  // Nested tables are outlined with their top-level table.
  if (IsTopLevel(table.run)) DrawLayoutOutlines(dc, view, false);
}

void TableDecoratorLayout::DrawLayoutBackground(ViewItemTable& table, CDC32* dc, POINT, TableDecorationHost& view) {
  const TableGeometry* geometry = GetTableGeometry(table, view);
  CBrush halftone;
  // The brush is needed for the whole pattern, so nothing at all is drawn if it cannot be made.
  if (!geometry || !halftone.Attach(CreateHalftoneBrush())) return;
  const RECT tableRect = LayoutTableRect(*geometry);
  const HDC hdc = dc->GetSafeHdc();
  // The saved state covers clip, brush and colours. Restoring it lifts the clip for the white
  // bands and takes the halftone brush out of the DC before it is destroyed.
  const int saved = ::SaveDC(hdc);
  const auto excludeLayoutCells = [&] {
    for (int r = 0; r < geometry->RowCount(); ++r)
      for (int c = 0; c < geometry->SlotCount(r); ++c)
        if (geometry->IsCellCounted(r, c)) dc->ExcludeClipRectLogical(geometry->GetCellRect(r, c));
  };
  const auto fill = [&](DWORD rop) {
    dc->PatBlt(tableRect.left, tableRect.top, tableRect.right - tableRect.left, tableRect.bottom - tableRect.top, rop);
  };
  // The free area: every other pixel in the background colour, laid over
  // what is there (a masking pass, then a merging one).
  dc->IntersectClipRectLogical(tableRect);
  // Counted cells are cut out of the clip, so both passes leave their content alone.
  excludeLayoutCells();
  dc->SelectObject(&halftone);
  dc->SetTextColor(RGB(0, 0, 0));
  dc->SetBkColor(RGB(255, 255, 255));
  // Zero bits of a monochrome pattern take the text colour and one bits the background colour.
  // This pass turns the zero-bit pixels black and keeps the others.
  fill(kDestinationAndPattern);
  dc->SetTextColor(kLayoutTableBackground);
  dc->SetBkColor(RGB(0, 0, 0));
  // The black pixels now take the grey, while the others are merged with black and stay as they
  // were. The order matters: merging grey into pixels not yet cleared would mix the two colours.
  fill(kDestinationOrPattern);
  ::RestoreDC(hdc, saved);
  // Between the column and row bands and beyond the grid: white.
  const auto white = [&](RECT r) {
    // IntersectRect fails on an empty result, so a gap of no width or one outside the table draws
    // nothing.
    if (IntersectRect(&r, &r, &tableRect)) dc->FillSolidRectLogical(r, RGB(255, 255, 255));
  };
  const auto& columns = geometry->columnBounds;
  const auto& rows = geometry->rowBounds;
  // A column ending at 100 and the next starting at 104 give a white strip from 100 to 104 over
  // the table's full height; touching columns give none.
  for (size_t c = 0; c + 1 < columns.size(); ++c)
    white(RECT{columns[c].last, tableRect.top, columns[c + 1].first, tableRect.bottom});
  for (size_t r = 0; r + 1 < rows.size(); ++r)
    white(RECT{tableRect.left, rows[r].last, tableRect.right, rows[r + 1].first});
  // What lies beyond the last column and row, up to the table's edge, is white too.
  if (!columns.empty()) white(RECT{columns.back().last, tableRect.top, tableRect.right, tableRect.bottom});
  if (!rows.empty()) white(RECT{tableRect.left, rows.back().last, tableRect.right, tableRect.bottom});
}

void TableDecoratorLayout::OutlineCaretCell(Run* caretRun, CDC32* dc, TableDecorationHost& view, bool shown) {
  // The climb starts at the caret's run itself, so a cell run may be passed directly, and the
  // innermost cell wins.
  Run* cellRun = caretRun;
  while (cellRun && !(cellRun->IsTagged() && (cellRun->tag == TAG_TD || cellRun->tag == TAG_TH)))
    cellRun = cellRun->parent;
  Run* tableRun = cellRun ? cellRun->FindAncestorWithTag(TAG_TABLE) : nullptr;
  const TableGeometry* geometry = tableRun ? view.FindTableGeometry(tableRun) : nullptr;
  TableState* state = geometry && geometry->table ? geometry->table->GetTableState() : nullptr;
  int row = -1, column = -1;
  // A caret outside a table, or in one the view has no geometry or state for, draws nothing.
  if (!state || !state->FindCellOfRun(cellRun, row, column)) return;
  RECT rect = geometry->GetCellRect(row, column);
  if (IsTableFilledCell(rect, *geometry, view)) return;
  ++rect.right;
  ++rect.bottom;
  // A client DC is borrowed only when the caller has none, and only a borrowed one is released at
  // the end.
  CDC32* drawOn = dc ? dc : view.GetClientDC();
  if (!drawOn) return;
  if (shown) {
    DrawCellOutline(drawOn, rect, view.LayoutCellColour());
  } else {
    // Hiding draws the normal frame over the outline instead of repainting the whole cell.
    const RECT frame = geometry->GetCellRect(row, column);
    DrawHandleFrame(drawOn, frame, view.LayoutCellColour(), false);
    // The outline reached a pixel past the frame: the page shows there again.
    view.InvalidateViewRect(RECT{frame.right, frame.top, rect.right, rect.bottom});
    // For a frame {10, 10, 60, 40} the two strips are {60, 10, 61, 41} and {10, 40, 61, 41}, each
    // one pixel thick.
    view.InvalidateViewRect(RECT{frame.left, frame.bottom, rect.right, rect.bottom});
  }
  if (!dc) view.ReleaseClientDC(drawOn);
}

void TableDecoratorLayout::OnSelectionShown(Run* caretRun, CDC32* dc, TableDecorationHost& view) {
  OutlineCaretCell(caretRun, dc, view, true);
}

void TableDecoratorLayout::OnSelectionHidden(Run* caretRun, CDC32* dc, TableDecorationHost& view) {
  OutlineCaretCell(caretRun, dc, view, false);
}

void TableDecoratorLayout::MoveEnclosingCell(ViewItemTable& table, int dx, int dy, TableDecorationHost& view) {
  Run* cellRun = table.run ? table.run->parent : nullptr;
  // Starts at the table's parent and climbs to the nearest cell around it; a table outside any
  // cell ends with null and is not moved.
  while (cellRun && !(cellRun->IsTagged() && (cellRun->tag == TAG_TD || cellRun->tag == TAG_TH)))
    cellRun = cellRun->parent;
  Run* outerRun = cellRun ? cellRun->FindAncestorWithTag(TAG_TABLE) : nullptr;
  const TableGeometry* outer = outerRun ? view.FindTableGeometry(outerRun) : nullptr;
  const TableGeometry* inner = GetTableGeometry(table, view);
  CorvelDoc* doc = view.GetDocument();
  int row = -1, column = -1;
  if (!outer || !inner || !doc || !FindGeometryCell(*outer, cellRun, row, column)) return;
  const RECT own = outer->GetCellRect(row, column);
  const RECT filled = LayoutTableRect(*inner);
  // Only a table that fills its cell exactly moves this way; in a larger cell the key has no
  // effect.
  if (!EqualRect(&own, &filled)) return;
  RECT moved = own;
  OffsetRect(&moved, dx, dy);
  if (outer->OverlapsCells(moved, own)) {
    view.Beep();
    return;
  }
  TableCellRectManager manager(*doc, 0);
  if (!manager.Build(outerRun, *outer)) return;
  MoveResizeLayoutCell(manager, cellRun, moved, kOpcodeMoveLayoutCell);
  view.UpdateNow();
  // Selected again after the edit and repaint, since the next arrow key moves the table only if it
  // is still the selected object.
  view.SelectRunAsObject(table.run);
}

// Must run before the table's marks are drawn or hit, and after the enclosing table's geometry is
// filled, because a nested table takes its size from the cell around it.
void TableDecoratorLayout::PrepareGeometry(ViewItemTable& table, TableDecorationHost& view) {
  TableGeometry* geometry = GetTableGeometry(table, view);
  if (!geometry || !table.run) return;
  TableGridModel model;
  model.Init(nullptr, true);
  if (model.BuildFromTable(table.run) && model.rowCount > 0 && model.columnCount > 0) {
    const LayoutGridQueries queries(model);
    // Only the last row and the last column are examined; -1 means there is no spacer. If the grid
    // model cannot be built, both fields keep their values.
    geometry->spacerRow = queries.IsSpacerRow(model.rowCount - 1) ? static_cast<int>(model.rowCount - 1) : -1;
    geometry->spacerColumn =
        queries.IsSpacerColumn(model.columnCount - 1) ? static_cast<int>(model.columnCount - 1) : -1;
  }
  RECT grid = geometry->GetGridRect(false);
  if (IsLayoutGroupTable(table.run)) {
    // The default layout table reaches the page's margins, but not into
    // the block after it.
    const RECT page = view.PageRect();
    const RECT margins = view.PageMargins();
    // Grows but never shrinks: a page right of 800 with a margin of 50 gives 749 unless the grid
    // already reaches further.
    grid.right = std::max<LONG>(grid.right, page.right - margins.right - 1);
    grid.bottom = std::max<LONG>(grid.bottom, page.bottom - margins.bottom);
    int nextTop = 0;
    // Applied after the growth so that it has the last word: a bottom grown to 960 comes back to
    // 300 if the next block starts there.
    if (NextBlockTop(table, nextTop)) grid.bottom = std::min<LONG>(grid.bottom, nextTop);
  } else if (Run* cellRun = FilledCellOf(table.run)) {
    Run* outerRun = cellRun->FindAncestorWithTag(TAG_TABLE);
    const TableGeometry* outer = outerRun ? view.FindTableGeometry(outerRun) : nullptr;
    int row = -1, column = -1;
    // Without the enclosing slot there is no size to take over, so the stored rectangle stays
    // unchanged.
    if (!outer || !FindGeometryCell(*outer, cellRun, row, column)) return;
    const RECT cell = outer->GetCellRect(row, column);
    const int padding = ParseCellPadding(outerRun);
    // Right and bottom follow the cell while left and top stay: a cell ending at 300 with a
    // padding of 2 gives 298, and the result never falls below 0.
    grid.right = std::max(0, static_cast<int>(cell.right) - padding);
    grid.bottom = std::max(0, static_cast<int>(cell.bottom) - padding);
  }
  geometry->gridRect = grid;
}
