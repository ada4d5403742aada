/*
 * Turns mouse, key and paint calls on a table into border resizing, cell selection and hover
 * frames. A press goes through OnMouseDown and BeginTrack, which starts either a border drag or a
 * track of the cell selector; Track feeds it moves and EndTrack commits it and resets the shared
 * drag fields. Hovering runs in two steps: HitTestRollover stores the row, column and border flag,
 * and OnRollover draws them and records a mark in the table's state, by which a later call finds
 * the frame to erase. Border hits and drag lines are in the item's coordinates, while painting,
 * invalidation and the cell selector use the view's, so points and rectangles are converted on the
 * way.
 */
#include "engine/tables/decorators/table_decorator_normal.h"

#include <algorithm>
#include <cstdlib>

#include "engine/layout/boxes/view_item_box.h"
#include "engine/layout/items/view_item_interaction.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/layout/paint/view_item_box_paint.h"
#include "engine/layout/styles/view_style_resolver.h"
#include "engine/model/runs/run.h"
#include "engine/model/selection/resize_rect.h"
#include "engine/tables/cells/table_cell_selector.h"
#include "engine/tables/cells/table_state.h"
#include "engine/tables/decorators/table_border_hits.h"
#include "engine/tables/decorators/table_border_resize.h"
#include "engine/tables/decorators/table_cursor_choice.h"
#include "engine/tables/decorators/table_decoration_host.h"
#include "engine/tables/decorators/table_header_bar.h"
#include "engine/tables/decorators/table_outline_drawing.h"
#include "engine/tables/decorators/table_resize_commit.h"
#include "engine/tables/items/table_geometry.h"
#include "engine/tables/items/view_item_table.h"
#include "foundation/drawing/dc32.h"
#include "platform/gdi/afxgdi.h"
#include "platform/win/paint/non_client.h"
#include "platform/win/paint/rect.h"

namespace {

constexpr int kKeyMenu = 0x12;
// Combines the brush with the pixels by XOR, so inverting the same band twice restores what was
// there. DrawResizeLines relies on this to erase.
constexpr DWORD kPatternInvert = 0x005A0049;

// The table item's own coordinates (those of its layout) differ from the
// view's by the offset of its block. Its borders lie in its own; its
// state's cells, which the selection draws on the view, in the view's.
POINT DecoratorItemOffset(ViewItemTable& table) {
  // Worked example: with AbsolutePos (100, 50) and rect starting at (20, 10) the offset is (80,
  // 40), so the view point (90, 45) becomes (10, 5) in the item.
  const POINT abs = table.AbsolutePos();
  return {abs.x - table.rect.left, abs.y - table.rect.top};
}

POINT DecoratorToItem(ViewItemTable& table, POINT p) {
  const POINT o = DecoratorItemOffset(table);
  return {p.x - o.x, p.y - o.y};
}

RECT DecoratorToView(ViewItemTable& table, RECT r) {
  const POINT o = DecoratorItemOffset(table);
  OffsetRect(&r, o.x, o.y);
  return r;
}

RECT DecoratorItemRect(ViewItemTable& table) {
  RECT r;
  table.GetAbsoluteRect(&r);
  return r;
}

bool IsEmptyArea(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// A negative row or column stands for no restriction on that axis, so -1, -1 visits the whole grid
// and 2, -1 visits row 2. Rows may differ in slot count: a column beyond a row's last slot is just
// not visited there. Slots with an empty rectangle are skipped, so fn can count on a positive
// width and height.
template <class Fn>
void ForEachGeometryCell(const TableGeometry& geometry, int row, int column, Fn fn) {
  for (int r = 0; r < geometry.RowCount(); ++r) {
    if (row >= 0 && r != row) continue;
    for (int c = 0; c < geometry.SlotCount(r); ++c) {
      if (column >= 0 && c != column) continue;
      const RECT cell = geometry.GetCellRect(r, c);
      if (!IsEmptyArea(cell)) fn(cell);
    }
  }
}

}  // namespace

// Cuts the caption's band off the content rectangle, and answers in view coordinates. With content
// from 0 to 200, a caption at 0 and the grid at 20 leave 20 to 200; a caption at 180 below a grid
// at 0 leaves 0 to 180. Equal origins mean there is no band to cut.
RECT TableBodyRect(ViewItemTable& table) {
  RECT content;
  POINT grid, caption;
  table.GetGridOrigin(&content, &grid, &caption, nullptr);
  if (table.caption && (caption.x != grid.x || caption.y != grid.y)) {
    if (caption.y < grid.y)
      content.top = grid.y;
    else
      content.bottom = caption.y;
  }
  return DecoratorToView(table, content);
}

void HighlightRect(CDC32* dc, const RECT& rect, COLORREF colour, int width) {
  CPen pen(PS_INSIDEFRAME, width, colour);
  CPen* oldPen = dc->SelectObject(&pen);
  const HGDIOBJ oldBrush = dc->SelectObject(GetStockObject(NULL_BRUSH));
  dc->DrawRectangle(rect);
  // The pen is a local object whose GDI handle goes with it, so the old pen must be back in the DC
  // before this function returns.
  dc->SelectObject(oldBrush);
  dc->SelectObject(oldPen);
}

void HighlightRow(CDC32* dc, const TableGeometry& geometry, int row, COLORREF colour) {
  ForEachGeometryCell(geometry, row, -1, [&](const RECT& r) { HighlightRect(dc, r, colour, 1); });
}

void HighlightColumn(CDC32* dc, const TableGeometry& geometry, int column, COLORREF colour) {
  ForEachGeometryCell(geometry, -1, column, [&](const RECT& r) { HighlightRect(dc, r, colour, 1); });
}

void HighlightTable(CDC32* dc, ViewItemTable& table, const TableGeometry& geometry, COLORREF colour, bool perCell) {
  HighlightRect(dc, TableBodyRect(table), colour, 1);
  if (perCell) ForEachGeometryCell(geometry, -1, -1, [&](const RECT& r) { HighlightRect(dc, r, colour, 1); });
}

// Brings a stale state up to date before its cells are used. The answer may be null, which callers
// must check.
TableState* TableDecoratorNormal::StateOf(ViewItemTable& table) const {
  TableState* state = table.GetTableState();
  if (state && state->stale) state->Refresh(&table);
  return state;
}

// True only when the table's run is selected and no cells are. The second test is needed because
// EndTrack also selects the run as an object after cells were chosen, and such a table must not
// show or answer to sizing handles.
bool TableDecoratorNormal::SelectedAsObject(ViewItemTable& table, TableDecorationHost& view) const {
  TableState* state = table.GetTableState();
  return table.run && view.IsRunSelectedAsObject(table.run) && !(state && state->HasSelection());
}

void TableDecoratorNormal::InvalidateTable(ViewItemTable& table, TableDecorationHost& view, bool now) const {
  view.InvalidateViewRect(DecoratorItemRect(table));
  if (now) view.UpdateNow();
}

int TableDecoratorNormal::GetCursor(ViewItemTable& table, POINT p, TableDecorationHost& view) {
  if (SelectedAsObject(table, view)) {
    // Only the three handles that DrawHandles paints give a sizing cursor. Any other result falls
    // through to the choice by borders and cells.
    switch (ResizeRect().HitTest(DecoratorItemRect(table), p)) {
      case 5: return kCursorSizeNWSE;
      case 4: return kCursorSizeNS;
      case 7: return kCursorSizeWE;
      default: break;
    }
  }
  TableState* state = StateOf(table);
  if (!state) return kCursorArrow;
  // The point goes in twice, since the borders are tested in the item's coordinates and the
  // state's cells in the view's.
  return ChooseTableCursor(table, *state, view.Locks(), DecoratorToItem(table, p), p, view.IsKeyDown(kKeyControl),
                           view.IsKeyDown(kKeyShift))
      .cursor;
}

// Answers 1 when no handles are wanted: the state has drawn its cell selection instead, or this
// table is the one OnMouseDown has just noted. Answers 0 after drawing the frame, with or without
// handles.
int TableDecoratorNormal::DrawHandles(ViewItemTable& table, CDC32* dc, const RECT& rect, TableDecorationHost&) {
  TableState* state = StateOf(table);
  if (state && state->DrawSelection(dc)) return 1;
  if (pressedWhileUnselected == &table) return 1;
  // The sizing handles are placed as the item's own and drawn here, on the
  // view's DC.
  RECT inner = rect;
  InflateRect(&inner, -1, -1);
  // Both inner sides must exceed 8, or the handles are left out. A rect 10 wide has an inner width
  // of 8 and gets only the frame; one 11 wide can have handles.
  if (inner.right - inner.left > 8 && inner.bottom - inner.top > 8) {
    const ResizeRect handles;
    for (int handle : {5, 4, 7}) dc->FillSolidRectLogical(handles.HandleRect(handle, inner), RGB(0, 0, 0));
  }
  const HGDIOBJ oldPen = dc->SelectObject(GetStockObject(BLACK_PEN));
  const HGDIOBJ oldBrush = dc->SelectObject(GetStockObject(NULL_BRUSH));
  dc->DrawRectangle(rect);
  dc->SelectObject(oldBrush);
  dc->SelectObject(oldPen);
  return 0;
}

void TableDecoratorNormal::InvalidateHandles(ViewItemTable&, const RECT& rect, TableDecorationHost& view) {
  view.InvalidateViewRect(RECT{rect.left - 1, rect.top - 1, rect.right, rect.bottom});
}

int TableDecoratorNormal::OnClick(ViewItemTable& table, POINT p, TableDecorationHost& view, ViewBlockList* list) {
  if (view.IsKeyDown(kKeyControl)) return 1;
  if (view.IsKeyDown(kKeyShift)) {
    const RECT r = DecoratorItemRect(table);
    // The condition groups as (inside the table or selection in a cell list) ? 1 : 0, so a Shift
    // click outside the table can still answer 1.
    return PtInRect(&r, p) || view.SelectionInCellList() ? 1 : 0;
  }
  // Passing false for check limits the test to the object's sizing handles; a click on a border of
  // an unselected table is not claimed here.
  if (const int handle = IsOverHandle(table, p, false, view)) return handle;
  return list && view.HitsRegionOutlineTab(list, p) ? 1 : 0;
}

// For a table selected as an object only its sizing handles count, whatever check says. Otherwise
// the borders count, and only if check is set.
int TableDecoratorNormal::IsOverHandle(ViewItemTable& table, POINT p, bool check, TableDecorationHost& view) {
  if (SelectedAsObject(table, view)) return ResizeRect().HitTest(DecoratorItemRect(table), p) >= 0 ? 1 : 0;
  if (!check) return 0;
  const int type = DragTypeOfHit(HitTestBorders(table, DecoratorToItem(table, p)).code);
  // The range test depends on the order of the drag type values: a type added between these two
  // would count as a handle.
  return type >= kDragRowBorder && type <= kDragBottomEdge ? 1 : 0;
}

// Answers 1 for a press the table takes: cells are already selected, or the table is not selected
// at all. In the second case the table is remembered, which makes DrawHandles hold back the
// handles until BeginTrack or EndTrack clears the pointer.
int TableDecoratorNormal::OnMouseDown(ViewItemTable& table, POINT p, TableDecorationHost& view) {
  const RECT r = DecoratorItemRect(table);
  if (!PtInRect(&r, p)) return 0;
  TableState* state = table.GetTableState();
  if (state && state->HasSelection()) return 1;
  if (table.run && view.IsRunSelectedAsObject(table.run)) return 0;
  pressedWhileUnselected = &table;
  return 1;
}

// Tries a border resize first and falls back to cell selection, also when drag.Begin refuses the
// hit. Answers 1 only if a drag or a cell selection is under way, so that Track and EndTrack have
// something to work on.
int TableDecoratorNormal::BeginTrack(ViewItemTable& table, CDC32* dc, POINT p, TableDecorationHost& view) {
  const bool ctrl = view.IsKeyDown(kKeyControl);
  const bool shift = view.IsKeyDown(kKeyShift);
  dragThresholdPending = 1;
  press_ = p;
  int answer = 0;
  const POINT at = DecoratorToItem(table, p);
  const BorderHit hit = HitTestBorders(table, at);
  // Ctrl gives the inner row and column borders over to cell selection, while the bottom, right
  // and corner hits resize with or without it.
  const bool resizes = hit.code == kBorderHitBottom || hit.code == kBorderHitRight ||
                       hit.code == kBorderHitBottomRight ||
                       (!ctrl && (hit.code == kBorderHitRowBorder || hit.code == kBorderHitColumnBorder));
  TableState* state = StateOf(table);
  TableCellSelector* selector = table.GetCellSelector();
  if (resizes && drag.Begin(table, hit, at)) {
    headerBar = nullptr;
    for (TableHeaderBar* bar : view.HeaderBars())
      if (bar->tableRun == table.run) headerBar = bar;
    if (headerBar && (drag.type == kDragColumnBorder || drag.type == kDragRightEdge))
      headerBar->DrawResizeFeedback(dc, view, 0, drag.column, false, true);
    // One empty rectangle per line: inverting an empty band does nothing, so the array is valid
    // before the first drawing.
    drawnLines.assign(drag.lines.size(), RECT{0, 0, 0, 0});
    DrawResizeLines(dc, view, kDrawBands);
    view.SetLastMousePoint(p);
    answer = 1;
  } else if (state && selector) {
    // A press on the top border selects by columns and one on the left border by rows; anything
    // else selects cells.
    const int type = hit.code == kBorderHitTop ? kTrackColumns : hit.code == kBorderHitLeft ? kTrackRows : kTrackCells;
    // Half the cell spacing, rounded up: a spacing of 3 gives 2, and 0 gives 0.
    const int inflate = ctrl ? (table.GetCellSpacingX() + 1) / 2 : 0;
    // Read before the selector starts, because once cells are selected SelectedAsObject answers
    // false and the old handles would not be repainted.
    const bool selectedAsObject = SelectedAsObject(table, view);
    if (selector->BeginTrack(p, type, ctrl, shift, inflate)) {
      if (selectedAsObject) InvalidateHandles(table, DecoratorItemRect(table), view);
      InvalidateTable(table, view, true);
      if (state->HasSelection())
        answer = 1;
      else
        selector->EndTrack();
    } else {
      // The selector declined the press, so any earlier cell selection is dropped and the table
      // painted without it.
      state->ClearSelection();
      state->UpdateAllCells(false, true);
      InvalidateTable(table, view, true);
      InvalidateHandles(table, DecoratorItemRect(table), view);
    }
  }
  pressedWhileUnselected = nullptr;
  return answer;
}

void TableDecoratorNormal::Track(ViewItemTable& table, CDC32* dc, POINT p, TableDecorationHost& view) {
  // Moves are ignored until one axis reaches the system's drag distance. With 4 on both axes, a
  // move of (3, 3) does nothing and (4, 0) starts the drag. Once passed, the test stays off until
  // the next BeginTrack, so moving back to the press point is still tracked.
  if (dragThresholdPending) {
    if (std::abs(p.x - press_.x) < GetSystemMetrics(SM_CXDRAG) &&
        std::abs(p.y - press_.y) < GetSystemMetrics(SM_CYDRAG))
      return;
    dragThresholdPending = 0;
  }
  if (drag.type != kDragNone) {
    const bool shift = view.IsKeyDown(kKeyShift);
    view.SetLastMousePoint(p);
    // When Update reports no change, the bands on screen are already right and redrawing them
    // would only flicker.
    if (!drag.Update(DecoratorToItem(table, p), shift)) return;
    DrawResizeLines(dc, view, kMoveBands);
    if (headerBar && (drag.type == kDragColumnBorder || drag.type == kDragRightEdge))
      headerBar->DrawResizeFeedback(dc, view, drag.Distance(), drag.column, drag.type == kDragColumnBorder && !shift,
                                    false);
    return;
  }
  TableCellSelector* selector = table.GetCellSelector();
  if (selector && selector->Track(p, false)) InvalidateTable(table, view, true);
}

// Finishes either kind of track, then resets the drag fields so that the next press starts clean.
// The cancelled flag matters only to a resize; it is handed to drag.End.
int TableDecoratorNormal::EndTrack(ViewItemTable& table, CDC32* dc, POINT p, TableDecorationHost& view,
                                   bool cancelled) {
  if (drag.type != kDragNone) {
    view.SetLastMousePoint(p);
    // The bands must go before Update and End: erasing inverts the rectangles last drawn, and that
    // restores the pixels only while the picture beneath is unchanged.
    DrawResizeLines(dc, view, kEraseBands);
    drag.Update(DecoratorToItem(table, p), view.IsKeyDown(kKeyShift));
    CorvelDoc* doc = view.GetDocument();
    // Without a document nothing is committed. The negated pending flag tells End whether the
    // pointer ever moved past the drag distance, so a mere click on a border can be told from a
    // drag.
    const bool committed = doc && drag.End(*doc, table, view.IsKeyDown(kKeyShift), !dragThresholdPending, cancelled);
    if (!committed) {
      // With no new sizes written, the table and the header bar are repainted to clear what the
      // resize feedback left on them.
      RECT r = DecoratorItemRect(table);
      if (headerBar) UnionRect(&r, &r, &headerBar->barRect);
      view.InvalidateViewRect(r);
    }
  } else if (TableCellSelector* selector = table.GetCellSelector(); selector && selector->EndTrack()) {
    // The cells chosen become the page's selection, as the table selected
    // whole, so that the table's commands and menu work on them.
    const TableState* state = table.GetTableState();
    if (table.run && state && state->HasSelection() && !view.IsRunSelectedAsObject(table.run))
      view.SelectRunAsObject(table.run);
    // Painted once the button's handling is over: the DC it holds keeps the
    // window's surface from any other, so neither a paint now nor the
    // selection's own look would show.
    InvalidateTable(table, view, false);
  }
  drag = TableBorderDrag();
  drawnLines.clear();
  headerBar = nullptr;
  pressedWhileUnselected = nullptr;
  return view.RunPendingSelectionUpdate();
}

// Takes only the bands off the screen; the drag itself stays set until EndTrack resets it. An
// EndTrack that follows can erase again without harm, as the drawn rectangles are empty by then.
void TableDecoratorNormal::CancelTrack(ViewItemTable&, CDC32* dc, TableDecorationHost& view) {
  if (drag.type != kDragNone) DrawResizeLines(dc, view, kEraseBands);
}

// Draws, moves or erases the inverted bands. drawnLines holds what is on screen for each line of
// the drag, and must be updated with every inversion, or a later erase would leave marks behind.
void TableDecoratorNormal::DrawResizeLines(CDC32* dc, TableDecorationHost& view, int kind) {
  if (!dc || drag.lines.empty()) return;
  CBrush halftone;
  if (!halftone.Attach(CreateHalftoneBrush())) return;
  const RECT client = view.ClientRectInView();
  CBrush* oldBrush = dc->SelectObject(&halftone);
  const auto invert = [&](const RECT& band) {
    RECT r;
    // Clipped to the client area. Empty bands are skipped, so a move whose old rectangle is still
    // empty draws only the new one.
    if (IsEmptyArea(band) || !IntersectRect(&r, &band, &client)) return;
    dc->PatBlt(r.left, r.top, r.right - r.left, r.bottom - r.top, kPatternInvert);
  };
  drawnLines.resize(drag.lines.size(), RECT{0, 0, 0, 0});
  const int extend = drag.extend;
  for (size_t i = 0; i < drag.lines.size(); ++i) {
    RECT& drawn = drawnLines[i];
    const RECT band = drag.lines[i];
    if (kind == kDrawBands) {
      invert(band);
      drawn = band;
    } else if (kind == kEraseBands) {
      invert(drawn);
      // On a move the first band follows the pointer, and the others do so only while extend is
      // set.
      drawn = RECT{0, 0, 0, 0};
    } else if (i == 0 || extend) {
      invert(drawn);
      invert(band);
      drawn = band;
    } else if (drawnExtend_) {
      // The following bands went with the last drawing; they go now.
      invert(drawn);
      drawn = RECT{0, 0, 0, 0};
    }
  }
  // Recorded as 1 after kDrawBands whatever extend says, because that kind draws every band.
  drawnExtend_ = kind == kEraseBands ? 0 : (kind == kDrawBands ? 1 : extend);
  dc->SelectObject(oldBrush);
}

// Decides whether the view may scroll from visible to scrolled during a drag: 1 lets it, and
// scrolled's left and top may first be trimmed. While a border is dragged, scrolling is held to
// the axis on which that border moves.
int TableDecoratorNormal::OnDragOver(ViewItemTable& table, const RECT& visible, RECT& scrolled, TableDecorationHost&) {
  const RECT r = DecoratorItemRect(table);
  const RECT limit = DecoratorToView(table, drag.limit);
  switch (drag.type) {
    case kDragNone:
      // With no border drag, scrolling is allowed only toward a side where the table reaches
      // beyond the visible part.
      if ((scrolled.left < visible.left && r.left < visible.left) ||
          (visible.left < scrolled.left && visible.right < r.right) ||
          (scrolled.top < visible.top && r.top < visible.top))
        return 1;
      if (visible.top >= scrolled.top) return 0;
      return visible.bottom < r.bottom ? 1 : 0;
    case kDragColumnBorder: {
      const RECT next = DecoratorToView(table, drag.nextLine);
      if (visible.left < scrolled.left) {
        if (visible.right >= next.right) return 0;
        scrolled.top = visible.top;
        // Scrolling right stops where the next line comes into view. With visible.right at 500 and
        // next.right at 520 the room is 20, so a proposed step of 50 is cut to 20.
        const int room = next.right - visible.right;
        if (scrolled.left - visible.left > room) scrolled.left = visible.left + room;
        return 1;
      }
      // Leftward there is something to show only while the drag's limit lies left of the visible
      // part, and the step does not go past it.
      if (limit.left >= visible.left) return 0;
      scrolled.top = visible.top;
      scrolled.left = std::max(scrolled.left, limit.left);
      return 1;
    }
    case kDragRightEdge:
      scrolled.top = visible.top;
      // The right edge may be followed rightward without bound; leftward only while the limit is
      // out of view.
      if (scrolled.left >= visible.left) return 1;
      return limit.left < visible.left ? 1 : 0;
    default:
      // The remaining drag types scroll vertically only, by the same rule: free downward, upward
      // while the limit is hidden.
      scrolled.left = visible.left;
      if (scrolled.top >= visible.top) return 1;
      return limit.top < visible.top ? 1 : 0;
  }
}

int TableDecoratorNormal::MovedToAnotherCell(ViewItemTable& table, POINT from, POINT to) {
  TableCellSelector* selector = table.GetCellSelector();
  RECT content;
  table.GetContentRect(&content);
  // The selector gets the content rectangle in view coordinates, to match the two points. A table
  // without a selector answers 0.
  return selector && selector->MovedToAnotherCell(DecoratorToView(table, content), from, to) ? 1 : 0;
}

// Answers 0 if the point is outside the table, a border is being dragged, the table is selected as
// an object, Ctrl, Alt or Shift is down, or the move reaches another cell, which is left to cell
// selection.
int TableDecoratorNormal::ShouldDragSelection(ViewItemTable& table, POINT from, POINT to, TableDecorationHost& view) {
  const RECT r = DecoratorItemRect(table);
  if (!PtInRect(&r, to) || drag.type != kDragNone) return 0;
  TableState* state = table.GetTableState();
  if (table.run && view.IsRunSelectedAsObject(table.run) && !(state && state->HasSelection())) return 0;
  if (view.IsKeyDown(kKeyControl) || view.IsKeyDown(kKeyMenu) || view.IsKeyDown(kKeyShift)) return 0;
  return MovedToAnotherCell(table, from, to) ? 0 : 1;
}

int TableDecoratorNormal::OnArrowKey(ViewItemTable& table, int key, int count, bool shifted,
                                     TableDecorationHost& view) {
  TableCellSelector* selector = table.GetCellSelector();
  POINT point{0, 0};
  if (!selector || !selector->ExtendByKey(key, count, shifted, point)) return 0;
  // The repaint is only queued, unlike during a mouse track, where it is forced at once.
  InvalidateTable(table, view, false);
  return 1;
}

void TableDecoratorNormal::ClearWidths(ViewItemTable& table, TableDecorationHost& view) {
  if (CorvelDoc* doc = view.GetDocument()) RemoveAllTableWidths(*doc, table);
}

// Stores what the pointer is over for OnRollover to draw, and the view and table for
// ReapplyRollover. In hoverRow and hoverColumn, -2 means nothing, -1 means the whole of that axis,
// and -1 in both means the whole table; 3 and -1 thus stand for row 3.
int TableDecoratorNormal::HitTestRollover(POINT p, TableDecorationHost& view, ViewItemTable& table) {
  hoverView = &view;
  hoverTable = &table;
  TableState* state = StateOf(table);
  if (!state) return 0;
  const TableCursorChoice choice = ChooseTableCursor(table, *state, view.Locks(), DecoratorToItem(table, p), p,
                                                     view.IsKeyDown(kKeyControl), view.IsKeyDown(kKeyShift));
  // Cells and rows need the geometry and a point off the object handles.
  const bool needsBody = choice.hoverRow >= 0;
  if (needsBody && !IsOverTableBody(p, table, GetTableGeometry(table, view), view)) {
    hoverRow = hoverColumn = -2;
    onInnerBorder = 0;
    return 0;
  }
  hoverRow = choice.hoverRow;
  hoverColumn = choice.hoverColumn;
  onInnerBorder = choice.onInnerBorder ? 1 : 0;
  if (hoverRow >= 0 && hoverColumn >= 0) rolloverReapplied = 0;
  return choice.answer;
}

// Replaces the frame recorded in the state's mark by one for the current hover fields. If the mark
// already matches, the same frame is drawn over itself.
void TableDecoratorNormal::OnRollover(POINT, TableDecorationHost& view, ViewItemTable& table, int flag) {
  const TableGeometry* geometry = GetTableGeometry(table, view);
  TableState* state = table.GetTableState();
  if (!geometry || !state || !view.HoverHighlightOn()) return;
  const bool ctrl = view.IsKeyDown(kKeyControl);
  CDC32* dc = view.GetClientDC();
  if (!dc) return;
  int row = -2, column = -2, whole = 0;
  if (state->GetMark(row, column, whole)) {
    if (row == hoverRow && column == hoverColumn) {
      // The table was framed cell by cell and Ctrl is now up, so those cell frames must go before
      // the outer one is drawn again.
      if (row == -1 && column == -1 && whole && !ctrl) EraseHighlight(dc, table, view, *geometry, row, column, true);
    } else {
      EraseHighlight(dc, table, view, *geometry, row, column, whole != 0);
      // The erased areas are painted at once; left pending, that paint would wipe out the frame
      // drawn next.
      view.UpdateNow();
      // The erase kept the insides out of the clip: a fresh DC draws.
      view.ReleaseClientDC(dc);
      dc = view.GetClientDC();
      if (!dc) return;
    }
  }
  if (hoverRow != -2 || hoverColumn != -2) {
    // The third value records whether Ctrl was down, so that a later erase knows to cover the
    // cells' frames too.
    state->SetMark(hoverRow, hoverColumn, ctrl ? 1 : 0);
    const COLORREF colour = view.HoverColour();
    if (hoverRow == -1 && hoverColumn == -1) {
      // With flag 0 the table gets no frame while the pointer is on an inner border, and no cell
      // frames until ReapplyRollover has run. With flag 1, Ctrl alone decides on the cell frames.
      if (!(flag == 0 && onInnerBorder))
        HighlightTable(dc, table, *geometry, colour, flag == 0 && !rolloverReapplied ? false : ctrl);
    } else if (hoverRow == -1) {
      HighlightColumn(dc, *geometry, hoverColumn, colour);
    } else if (hoverColumn == -1) {
      HighlightRow(dc, *geometry, hoverRow, colour);
    } else if (const RECT cell = geometry->GetCellRect(hoverRow, hoverColumn); !IsEmptyArea(cell)) {
      HighlightRect(dc, cell, colour, 1);
    }
  }
  view.ReleaseClientDC(dc);
}

void TableDecoratorNormal::ReapplyRollover() {
  // Only a hover over the whole table is redone, since its look is the one that changes with Ctrl.
  // The point passed on is a dummy, as OnRollover does not read it.
  if (!hoverView || !hoverTable || hoverRow != -1 || hoverColumn != -1) return;
  rolloverReapplied = 1;
  OnRollover(POINT{0, 0}, *hoverView, *hoverTable, 1);
}

// These pointers do not own the table, so they are dropped here before ReapplyRollover or
// DrawHandles could use them. Clearing hoverTable is enough to stop ReapplyRollover.
void TableDecoratorNormal::OnTableDestroyed(ViewItemTable* table) {
  if (hoverTable == table) hoverTable = nullptr;
  if (pressedWhileUnselected == table) pressedWhileUnselected = nullptr;
}

// Invalidates the marked rectangles and clears the mark. It leaves dc with a reduced clip, so a
// caller that wants to draw inside those rectangles needs a fresh DC. The whole flag counts only
// for a mark on the entire table, where it adds the cells' frames.
void TableDecoratorNormal::EraseHighlight(CDC32* dc, ViewItemTable& table, TableDecorationHost& view,
                                          const TableGeometry& geometry, int row, int column, bool whole) {
  // Only the frames repaint: the inside of every marked rectangle is kept
  // out of the clip.
  const auto erase = [&](const RECT& r) {
    view.InvalidateViewRect(r);
    RECT inside = r;
    InflateRect(&inside, -1, -1);
    // A rectangle 2 or less wide or high is all frame and has no inside to exclude.
    if (!IsEmptyArea(inside)) dc->ExcludeClipRectLogical(inside);
  };
  if (row == -1 && column == -1) {
    erase(TableBodyRect(table));
    if (whole) ForEachGeometryCell(geometry, -1, -1, erase);
  } else if (row == -1 || column == -1) {
    ForEachGeometryCell(geometry, row, column, erase);
  } else if (row >= 0 && column >= 0) {
    const RECT cell = geometry.GetCellRect(row, column);
    if (!IsEmptyArea(cell)) erase(cell);
  }
  if (TableState* state = table.GetTableState()) state->ClearMark();
}

// Takes the marked frame away rather than drawing one: its rectangles are invalidated, their
// insides excluded from dc's clip, and the mark cleared. Without a mark nothing happens.
void TableDecoratorNormal::DrawHighlight(CDC32* dc, ViewItemTable& table, TableDecorationHost& view) {
  TableState* state = table.GetTableState();
  const TableGeometry* geometry = GetTableGeometry(table, view);
  int row = -2, column = -2, whole = 0;
  if (!state || !geometry || !state->GetMark(row, column, whole)) return;
  EraseHighlight(dc, table, view, *geometry, row, column, whole != 0);
}

void TableDecoratorNormal::DrawOverlay(ViewItemTable& table, CDC32* dc, POINT gridTopLeft, bool erase,
                                       TableDecorationHost&) {
  table.DrawTableBorder(dc, gridTopLeft, erase);
}

void TableDecoratorNormal::DrawBox(ViewItemTableCell& cell, CDC32* dc, const RECT& slotRect, bool expandedTables,
                                   bool erase, TableDecorationHost& view) {
  ViewItemTable* table = cell.Table();
  cell.DrawBorders(dc, slotRect, expandedTables);
  // The outline is skipped when outlines are off, or when the table has a border and the cell is
  // not empty. An empty cell in a bordered table therefore still gets one, and erase overrides
  // both conditions.
  if (!erase && ((table && table->hasBorder && !cell.empty) || !view.ShowsTableOutlines())) return;
  // GDI paints a monochrome pattern brush in the DC's text and background colours, so both are set
  // for the outline and put back afterwards.
  const COLORREF oldText = dc->SetTextColor(RGB(0, 0, 0));
  const COLORREF oldBk = dc->SetBkColor(RGB(255, 255, 255));
  DrawTableOutline(dc, view.PatternBrush(), RGB(255, 255, 255), slotRect, erase);
  dc->SetBkColor(oldBk);
  dc->SetTextColor(oldText);
}
