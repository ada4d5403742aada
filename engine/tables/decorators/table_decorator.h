// TableDecorator: where the tables of one editing view get their cursors,
// their clicks and drags, and the marks drawn over them (hover highlight,
// resize bands). The view holds exactly one; the table item forwards its
// pointer and key hooks to it, and the header bars reach it for the
// column highlight. Points and rectangles are the table item's.
#pragma once

#include <memory>

#include "platform/base/system/windef.h"

class CDC32;
struct Run;
class TableDecorationHost;
class TableGeometry;
class ViewBlockList;
class ViewItemTable;
class ViewItemTableCell;

class TableDecorator {
 public:
  virtual ~TableDecorator() = default;

  virtual int GetCursor(ViewItemTable& table, POINT p, TableDecorationHost& view) = 0;
  // The marks of a selected table over its rectangle; 1 when something of
  // the table's own selection was drawn.
  virtual int DrawHandles(ViewItemTable& table, CDC32* dc, const RECT& rect, TableDecorationHost& view) = 0;
  virtual void InvalidateHandles(ViewItemTable& table, const RECT& rect, TableDecorationHost& view) = 0;
  // 1 when the table takes the press as an object click, 0 when it goes
  // into the cell content.
  virtual int OnClick(ViewItemTable& table, POINT p, TableDecorationHost& view, ViewBlockList* list) = 0;
  virtual int IsOverHandle(ViewItemTable& table, POINT p, bool check, TableDecorationHost& view) = 0;
  virtual int OnMouseDown(ViewItemTable& table, POINT p, TableDecorationHost& view) = 0;
  virtual int BeginTrack(ViewItemTable& table, CDC32* dc, POINT p, TableDecorationHost& view) = 0;
  virtual void Track(ViewItemTable& table, CDC32* dc, POINT p, TableDecorationHost& view) = 0;
  // cancelled: Escape ended the drag.
  virtual int EndTrack(ViewItemTable& table, CDC32* dc, POINT p, TableDecorationHost& view, bool cancelled) = 0;
  virtual void CancelTrack(ViewItemTable& table, CDC32* dc, TableDecorationHost& view) = 0;
  // Whether the view may scroll from visible to scrolled while a drag goes
  // on; scrolled may be adjusted.
  virtual int OnDragOver(ViewItemTable& table, const RECT& visible, RECT& scrolled, TableDecorationHost& view) = 0;
  virtual int MovedToAnotherCell(ViewItemTable& table, POINT from, POINT to) = 0;
  virtual int ShouldDragSelection(ViewItemTable& table, POINT from, POINT to, TableDecorationHost& view) = 0;
  virtual int OnArrowKey(ViewItemTable& table, int key, int count, bool shifted, TableDecorationHost& view) = 0;
  virtual void ClearWidths(ViewItemTable& table, TableDecorationHost& view) = 0;

  virtual int IsLayoutMode() const { return 0; }
  virtual int IsNormalMode() const { return 0; }
  virtual int HitTestRollover(POINT /*p*/, TableDecorationHost& /*view*/, ViewItemTable& /*table*/) { return 0; }
  virtual void OnRollover(POINT /*p*/, TableDecorationHost& /*view*/, ViewItemTable& /*table*/, int /*flag*/) {}
  virtual void ReapplyRollover() {}
  virtual void OnTableDestroyed(ViewItemTable* /*table*/) {}
  // Erases the hover mark the table state holds.
  virtual void DrawHighlight(CDC32* dc, ViewItemTable& table, TableDecorationHost& view) = 0;

  // Drawn after the table's content: the layout outlines, or the table's
  // border. gridTopLeft: the table's border box corner below a top caption,
  // in view coordinates.
  virtual void DrawOverlay(ViewItemTable& /*table*/, CDC32* /*dc*/, POINT /*gridTopLeft*/, bool /*erase*/,
                           TableDecorationHost& /*view*/) {}
  // Before the table draws: the geometry's rectangles for the drawing.
  virtual void PrepareGeometry(ViewItemTable& /*table*/, TableDecorationHost& /*view*/) {}
  // A cell's box over its slot (view coordinates): its CSS borders and,
  // where the table shows none, its outline.
  virtual void DrawBox(ViewItemTableCell& /*cell*/, CDC32* /*dc*/, const RECT& /*slotRect*/, bool /*expandedTables*/,
                       bool /*erase*/, TableDecorationHost& /*view*/) {}
  // Drawn before the overlay: the free area of a layout table.
  virtual void DrawLayoutBackground(ViewItemTable& /*table*/, CDC32* /*dc*/, POINT /*gridTopLeft*/,
                                    TableDecorationHost& /*view*/) {}
  // The caret came to (shown) or left the cell run: its layout cell's
  // outline.
  virtual void OnSelectionShown(Run* /*caretRun*/, CDC32* /*dc*/, TableDecorationHost& /*view*/) {}
  virtual void OnSelectionHidden(Run* /*caretRun*/, CDC32* /*dc*/, TableDecorationHost& /*view*/) {}

  // The same in every decorator.
  // On a client DC of the view: DrawHighlight.
  void RedrawHighlight(TableDecorationHost& view, ViewItemTable& table);
  // The geometry the view keeps for the table; null when none.
  static TableGeometry* GetTableGeometry(ViewItemTable& table, TableDecorationHost& view);
  // False while the application tracks the mouse, and on a sizing handle of
  // a table selected as an object.
  static bool IsOverTableBody(POINT p, ViewItemTable& table, const TableGeometry* geometry, TableDecorationHost& view);
};

// The decorator a view in the mode makes; null when out of memory.
std::unique_ptr<TableDecorator> CreateTableDecorator(bool layoutMode);
