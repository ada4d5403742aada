// The editing view as its tables see it: the geometry it keeps per
// laid-out table, its header bars, the table decorator the tables forward
// their pointer, key and drawing hooks to, drawing on its window outside a
// paint, its preferences, the selection it shows and the script-defined
// menus. The view is built above the tables library and implements this
// beside LayoutViewHost; a view without it gets plain tables.
#pragma once

#include <memory>
#include <vector>

#include "engine/layout/lines/layout_view_host.h"
#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

class CBrush;
class CDC32;
class CorvelDoc;
class CWnd;
class LockedRegionQueries;
struct Run;
class TableDecorator;
class TableGeometry;
class TableHeaderBar;
class TableState;
class TableToolTipSpares;
class ViewBlockList;
class ViewItemTable;
class ViewItemTableCell;

class TableDecorationHost {
 public:
  virtual ~TableDecorationHost() = default;

  // ---- what the view keeps ----
  // The geometry of the TABLE run as last laid out; with create a new
  // empty one when missing, else null.
  virtual TableGeometry* GetTableGeometry(const Run* tableRun, bool create) = 0;
  TableGeometry* FindTableGeometry(const Run* tableRun) { return GetTableGeometry(tableRun, false); }
  // The header bars in document order of their TABLE runs.
  virtual std::vector<TableHeaderBar*> HeaderBars() = 0;
  // The view takes the bar; it replaces the bar it had for the same table.
  virtual void RegisterHeaderBar(std::unique_ptr<TableHeaderBar> bar) = 0;
  // The one decorator of the view's mode; null while it has none.
  virtual TableDecorator* GetTableDecorator() = 0;
  // Every geometry the view keeps, in document order of their tables.
  virtual std::vector<TableGeometry*> AllTableGeometries() = 0;

  // ---- drawing outside a paint ----
  // A DC on the view's window prepared as for painting (origin and clip);
  // every one obtained is given back.
  virtual CDC32* GetClientDC() = 0;
  virtual void ReleaseClientDC(CDC32* dc) = 0;
  // A rectangle in view coordinates to repaint, with erase.
  virtual void InvalidateViewRect(const RECT& r) = 0;
  // Paints what is invalid now.
  virtual void UpdateNow() = 0;
  virtual bool HasWindow() { return true; }
  // The view's dotted pattern brush of outlines for the current mode; null
  // when none.
  virtual CBrush* PatternBrush() = 0;
  // The page's background colour, which erases outlines.
  virtual COLORREF GetDocBackground() { return RGB(255, 255, 255); }
  // The page's rectangle and its margins as laid out (left, top, right,
  // bottom widths); empty and none by default.
  virtual RECT PageRect() { return {0, 0, 0, 0}; }
  virtual RECT PageMargins() { return {0, 0, 0, 0}; }
  // The view's visible client rectangle, in view coordinates.
  virtual RECT ClientRectInView() = 0;

  // ---- state of the application and the input ----
  // The application tracks the mouse (a drag is under way).
  virtual bool IsMouseTracking() = 0;
  virtual bool IsKeyDown(int virtualKey) = 0;
  virtual void SetCursor(int cursorId) = 0;
  virtual POINT ViewToScreen(POINT p) = 0;
  // Where the mouse cursor is now, in view coordinates.
  virtual POINT CursorPosInView() = 0;
  virtual void Beep() {}
  // The point a border drag last reached, as the view's last mouse point.
  virtual void SetLastMousePoint(POINT /*p*/) {}
  // Runs the document's pending selection update, if any; its answer.
  virtual int RunPendingSelectionUpdate() { return 0; }
  // A dropped rectangle springs back: the program's rectangle animation
  // from one rectangle to the other (view coordinates).
  virtual void AnimateRect(const RECT& /*from*/, const RECT& /*to*/, int /*steps*/) {}

  // ---- preferences ----
  virtual COLORREF LayoutGroupColour() { return RGB(0, 0x99, 0); }
  // The layout-mode cell and table colours.
  virtual COLORREF LayoutCellColour() { return RGB(0, 0x99, 0xFF); }
  virtual COLORREF LayoutTableColour() { return RGB(0, 0x99, 0); }
  virtual bool HoverHighlightOn() { return true; }
  virtual COLORREF HoverColour() { return RGB(0xCC, 0, 0); }
  // Moves snap to table and cell edges; with grid snapping also to the
  // view's grid and guides.
  virtual bool SnappingOn() { return false; }
  virtual bool GridSnappingOn() { return false; }
  virtual void SnapToGridAndGuides(POINT& /*p*/) {}
  // Table outlines are shown (and visual aids are not all hidden).
  virtual bool ShowsTableOutlines() { return true; }

  // ---- the document ----
  virtual CorvelDoc* GetDocument() = 0;
  // The document's locked regions; null when it has none.
  virtual const LockedRegionQueries* Locks() { return nullptr; }

  // ---- the cells' content ----
  // The cell takes the focus once the view is done with the current event.
  virtual void SetDeferredFocus(ViewItemTableCell* cell) = 0;
  // The child windows (form controls, plug-ins) in the cell's list move to
  // where the list now lies.
  virtual void MoveChildWindows(ViewItemTableCell* cell) = 0;
  // The window the tables' tool tips sit over and ask their texts of; null
  // when the view has none.
  virtual CWnd* GetToolTipOwner() { return nullptr; }
  // Where the tool-tip controls of tables that go wait for the tables laid
  // out in their place; null: each table makes its own.
  virtual TableToolTipSpares* ToolTipSpares() { return nullptr; }
  // Where the client area's top-left lies in view coordinates.
  virtual POINT ScrollPosition() { return POINT{0, 0}; }
  // True when the view holds tool-tip rebuilds back for now: it takes the
  // table (once) and rebuilds its tips later, at the scroll position of
  // then. False: the table rebuilds them itself at once.
  virtual bool DeferToolTipUpdate(ViewItemTable* /*table*/) { return false; }
  // A page preview, which takes no pointer and shows no tips.
  virtual bool IsThumbnailView() { return false; }

  // ---- the selection ----
  // The view's selection is the run as an object.
  virtual bool IsRunSelectedAsObject(const Run* run) = 0;
  // The view's selection is valid and lies in a table cell's list.
  virtual bool SelectionInCellList() { return false; }
  // Selects the whole run as an object (offset 0 to the end, type 2).
  virtual void SelectRunAsObject(Run* run) = 0;
  // The view's selection when it is a table state; else null.
  virtual TableState* SelectedTableState() = 0;
  // Draws the table's cell selection as the table does after a change.
  virtual void DrawTableSelection(TableState* state) = 0;
  // The header item whose menu the view is about to show.
  virtual void SetCurrentHeaderItem(int item) = 0;
  virtual int GetCurrentHeaderItem() = 0;

  // ---- menus and outlines ----
  // The script-defined menu of the name; null when there is none.
  virtual HMENU FindScriptMenu(const CString& name) = 0;
  virtual HWND MainWindow() = 0;
  // Whether the point is on the name tab of a template-region outline
  // drawn over the list.
  virtual bool HitsRegionOutlineTab(ViewBlockList* /*list*/, POINT /*p*/) { return false; }
  // Draws the template-region outlines over the list again.
  virtual void RedrawRegionOutlines(ViewBlockList* /*list*/) {}

  // ---- the tables' lives ----
  // A table item goes: what the view keeps of it (its geometry, its header
  // bar) goes with it.
  virtual void OnTableItemDestroyed(ViewItemTable* /*table*/) {}
};

// The decoration side of a list's view; null when the view has none.
inline TableDecorationHost* AsDecorationHost(LayoutViewHost* view) {
  if (!view) return nullptr;
  if (TableDecorationHost* kept = view->TableDecorations()) return kept;
  return dynamic_cast<TableDecorationHost*>(view);
}
