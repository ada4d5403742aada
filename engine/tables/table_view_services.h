// What a laid-out table asks of the editing view beyond LayoutViewHost: the
// view keeps one TableGeometry per TABLE run and the header bars laid along
// tables, knows which object is selected, shows or hides table outlines and
// holds the table decorator that draws over tables. The view implements
// this next to LayoutViewHost; a view without it gets plain tables.
#pragma once

#include <memory>

#include "platform/base/windef.h"

class CBrush;
class CDC32;
class CWnd;
class LockedRegionSet;
class Run;
class TableGeometry;
class TableHeaderBar;
class ViewItemTable;
class ViewItemTableCell;

// The decorator's drawing side as a table's painting calls it.
class TableDrawingDecorator {
 public:
  virtual ~TableDrawingDecorator() = default;
  // Before the table paints: the decorator may refresh what it keeps.
  virtual void PrepareGeometry(ViewItemTable* table) = 0;
  // Under and over the cells; gridTopLeft is the table's border box corner
  // below a top caption, in view coordinates.
  virtual void DrawLayoutBackground(ViewItemTable* table, CDC32* dc, POINT gridTopLeft) = 0;
  virtual void DrawOverlay(ViewItemTable* table, CDC32* dc, POINT gridTopLeft, int erase) = 0;
};

class TableViewServices {
 public:
  virtual ~TableViewServices() = default;
  // The geometry of the table run; with create a new empty one when missing.
  virtual TableGeometry* GetTableGeometry(Run* table, bool create) = 0;
  // The view takes the bar; it replaces the bar it had for the same table.
  virtual void RegisterHeaderBar(std::unique_ptr<TableHeaderBar> bar) = 0;
  // Whether the run is selected as one object (handles shown round it).
  virtual bool IsSelectedObject(const Run* run) const = 0;
  // The table-outline visual aid is on and visual aids are not hidden.
  virtual bool ShowsTableOutlines() const = 0;
  // The dotted brush of outlines for the current mode; null when none.
  virtual CBrush* GetTableOutlineBrush() = 0;
  // The page's background colour, which erases outlines.
  virtual COLORREF GetDocBackground() const = 0;
  virtual TableDrawingDecorator* GetDrawingDecorator() = 0;
  // The cell takes the focus once the view is done with the current event.
  virtual void SetDeferredFocus(ViewItemTableCell* cell) = 0;
  // The child windows (form controls, plug-ins) in the list move to where
  // the list now lies.
  virtual void MoveChildWindows(ViewItemTableCell* cell) = 0;
  // The window the tables' tool tips sit over and ask their texts of; null
  // when the view has none.
  virtual CWnd* GetToolTipOwner() { return nullptr; }
  // The locked regions of the page shown; null when it has none.
  virtual const LockedRegionSet* GetLockedRegions() const { return nullptr; }
};
