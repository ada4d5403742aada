// The caret and selection of an editing view. The selection is kept twice:
// as a run range in the page (what edits use; it survives re-layout) and, in
// the fields of the paint-side ViewSelection it grows from, as two view-item
// cursors with their caret rectangles (what is drawn; thrown away with the
// layout and mapped again from the range once the layout exists).
#pragma once

#include "engine/layout/paint/view_selection.h"
#include "engine/model/positions/run_pos.h"

class CDC32;
class CorvelView;
class ViewBlockList;

// A copy of a selection: the fixed end while it is extended.
struct SelectionSnapshot {
  RunRange range;
  ViewItemCursor startCursor;
  ViewItemCursor endCursor;
  RECT startRect{0, 0, 0, 0};
  RECT endRect{0, 0, 0, 0};

  void Clear();
  bool Equals(const SelectionSnapshot& other) const;
};

class ViewSelectionController final : public ViewSelection {
 public:
  // The id of the timer that swaps the buffered caret for the system caret.
  static constexpr UINT_PTR kBlinkTimerId = 999999;

  ViewSelectionController() { Reset(); }

  // ---- construction and reset ----
  void Reset();
  // Only the view side: the range stays, to be mapped into the next layout.
  void ResetViewSide();
  void Clear(CorvelView* view);

  // ---- state ----
  bool IsValid() const { return startSet && endSet; }
  bool IsCaret() const { return IsValid() && !isRange; }
  // Both ends are placed in the layout and the run range they stand for is
  // set: what scripts and the key handlers need before acting on it.
  bool IsComplete() const { return IsValid() && range.type != 0; }
  bool IsMarginSelection() const { return IsValid() && marginSelection; }
  ViewBlockList* GetBlockList() const;

  // ---- drawing ----
  int Show(CorvelView* view, bool force);
  int Hide(CorvelView* view, bool force);
  void DrawCaretIntoBuffer(CorvelView* view, CDC32* buffer);
  void EraseBufferedCaret(CorvelView* view);
  void RestoreCaretAfterPaint(CorvelView* view);
  void KillBlinkTimer(CorvelView* view);
  // The blink timer's period for the system's caret blink time: three
  // quarters of it, or 375 ms when that comes out 0.
  static UINT BlinkPeriod();
  static UINT BlinkPeriodFor(UINT blinkTime);

  // ---- setting from view items ----
  void SetCaret(const ViewItemCursor& cursor, const RECT& rect, Run* run, int offset);
  // A whole item: from the item that opens the object element around it to
  // the item that closes it; an item in no object element gives a caret
  // before it.
  void SelectObject(const ViewItemCursor& cursor, int selectUnit);
  // Maps the run range into the items of the range of one list; show: show
  // the result. False when the range does not lie inside the list.
  bool MapRunsToView(const ViewItemRange& items, bool show, CorvelView* view);
  bool MapIfUnmapped(const ViewItemRange& items, CorvelView* view);
  // A range whose start MapRunsToView placed in the list and whose end lies
  // in blocks not laid out yet: the end stands at the last laid-out item
  // (endPending) until its block is, so that selecting to the page's end
  // does not lay the whole page out first. False when no item is laid out
  // after the start.
  bool PlaceEndAtLaidOutEdge(ViewBlockList* list, bool show, CorvelView* view);
  // The next block of the list laid out: a pending end moves to its own
  // place when the block holds it, else to the block's last item. False
  // when the list is complete and the end maps nowhere in it.
  bool FollowPendingEnd(ViewBlockList* list);
  // A motion starts from the selection's real ends: a pending end is laid
  // out to first. False when the selection is not placed.
  bool BeginMotion(CorvelView* view);
  // The whole list (atStart and whole), a caret at its start (atStart), or
  // a caret at its end, as its first and last items place them; false for
  // a list without items (view_selection_block_list.cpp).
  bool SelectBlockList(ViewBlockList* list, bool atStart, bool whole);

  // ---- scrolling into view (view_selection_scroll.cpp) ----
  // Brings the active end into the visible part of the page. Without force
  // a selection that shows anywhere inside a 5-pixel inset stays; center
  // puts a target above or below the view in its middle. Never for a
  // selected layer or a block of table cells.
  void ScrollIntoView(CorvelView* view, bool force, bool center);

  // ---- the current table (view_selection_current_table.cpp) ----
  // The table whose header bar shows follows the selection; in layout mode
  // the whole view is redrawn instead, and with table widths or visual aids
  // hidden there is none.
  void UpdateCurrentTable(CorvelView* view);

  // ---- keyboard motions (view_selection_keys.cpp) ----
  // Each call is one step of the key; record puts the motion into the
  // page's history as a selection step named by its script call.
  void ArrowKey(CorvelView* view, int key, int count, bool shift, bool ctrl, bool record);
  void HomeKey(CorvelView* view, int key, int count, bool shift, bool wholeDocument);
  void EndKey(CorvelView* view, int key, int count, bool shift, bool wholeDocument);
  // A page up or down: the caret goes to the same column a page away (to
  // the page's left or right edge at the top or bottom of the view with
  // Ctrl), pressed there as the mouse would.
  void PageUp(CorvelView* view, int key, int count, bool shift, bool ctrl);
  void PageDown(CorvelView* view, int key, int count, bool shift, bool ctrl);
  // Moves into the neighbouring cell of the table (datagrid) in the key's
  // direction; false when there is none or the move would leave the table.
  bool MoveToAdjacentTableCell(CorvelView* view, int key, int count, bool shift, bool ctrl, bool record);
  bool MoveToAdjacentDatagridCell(CorvelView* view, int key, int count, bool shift, bool ctrl, bool record);
  // Tab (reverse: Shift+Tab) selects the next (previous) cell's content,
  // adds a row after the last cell, or indents (outdents) a list item;
  // false when the Tab is to be typed.
  bool HandleTabKey(CorvelView* view, int key, int count, bool reverse);
  // Arrow keys move (Ctrl: resize) a flagged selected layer, 10 pixels
  // with Shift; false when no such layer is selected.
  bool NudgeLayers(CorvelView* view, int key, int count, bool shift, bool ctrl, bool record);
  // The common end of a move: a caret at the place, or the selection
  // extended to it.
  void MoveTo(CorvelView* view, bool extend, int code, const ViewItemCursor& cursor, const RECT& rect,
              const RunPos& position);
  // Extends to a selection holding the new point; the anchor stays.
  void ExtendTo(CorvelView* view, ViewSelectionController& target);
  // Draws what changed since the previous state of the selection.
  void RedrawChange(CorvelView* view, ViewSelectionController& previous);
  static void Beep();
  // Keeps a moved selection out of places the user may not put it; the
  // view's validation installs itself, and until it does a move keeps
  // its place (0: unchanged, 1 moved, 2 cannot be placed).
  int Validate(CorvelView* view, int code, bool redraw);
  using Validator = int (*)(ViewSelectionController& selection, CorvelView* view, int code, bool redraw);
  static void SetValidator(Validator validator);

  // ---- queries and comparisons ----
  ViewItem* GetSelectedObjectItem() const override;
  // Hands the file behind the selected image, plug-in or object (path as
  // its element names it; empty for a file yet to be made) to an outside
  // editor, checking out of the site what that editor may rewrite. 0 when
  // nothing was done, 1 when the editor started or a message told why not
  // (view_selection_launch_edit.cpp).
  int LaunchAndEdit(CorvelView* view, const CString& path) const;
  // The link element the selection lies in, when it has an HREF.
  Run* GetSelectedLinkRun(CorvelView* view) const;
  // Opens the selected link's target: an anchor of the page is selected, a
  // local file opened (and its anchor selected); anything else is refused
  // with a message. 1 when an anchor was selected or a file opened
  // (view_selection_follow_link.cpp).
  int FollowSelectedLink(CorvelView* view) const;
  // The selected table, also when it is selected as a layer: the table laid
  // out first in the layer. Null otherwise (view_selection_queries.cpp).
  ViewItem* GetSelectedTableItem(CorvelView* view) const;
  // The first item of the layer the view's layer manager keeps for the run;
  // false when the run has no laid-out layer.
  static bool GetLayerCursor(Run* run, CorvelView* view, ViewItemCursor* out);
  // The range is the whole of a run that hosts a nested run tree.
  bool SelectsNestedTreeHost() const;
  bool IsBefore(const ViewSelectionController& other) const;
  bool IsAfter(const ViewSelectionController& other) const;
  bool Contains(const ViewSelectionController& other) const;
  void CompareEnds(const ViewSelectionController& other, int* startOrder, int* endOrder) const;
  bool Equals(const ViewSelectionController& other) const;
  bool IsPointNearerStart(POINT point) const;
  // Half-open rectangle.
  static int DistanceToRect(POINT point, const RECT& rect);
  void Capture(SelectionSnapshot& into) const;
  void CaptureAnchor();
  // Every field of the other selection, its anchor included.
  void CopyFrom(const ViewSelectionController& other) { *this = other; }

  // ---- fields beyond the paint side's ----
  int goalX = -1;
  SelectionSnapshot anchorState;
  int settled = 1;
  RunRange range;
  int shown = 0;
  int unit = 0;
  int isRange = 0;
  int noDragExtend = 0;
  int displayFrozen = 0;
  int noAutoScroll = 0;
  int bufferedCaret = 0;
  RECT bufferedCaretRect{0, 0, 0, 0};
  UINT_PTR blinkTimer = 0;
  int marginSelection = 0;
  // `end` stands in for a range end past the laid-out blocks.
  int endPending = 0;
  Run* currentTable = nullptr;
  // What the last Tab selected: the next Tab goes on from it.
  RunRange lastTabRange;
  // The last press of the left button, and whether Ctrl was held then.
  POINT pressPoint{0, 0};
  int pressWithCtrl = 0;
  // Set while the context menu is built: items offer no tracking then.
  int inContextMenu = 0;

 private:
  void TellTableDecorator(CorvelView* view, bool shown);
  // A selected table or image takes the arrow key itself; Down enters a
  // selected table's first cell.
  bool ObjectTakesArrowKey(CorvelView* view, int key, int count, bool shift, bool ctrl);
  // The item of the list's range whose run span holds the position; a
  // position between two items belongs to the later. -1 when none does.
  static bool FindItemFor(const ViewItemRange& items, const RunPos& pos, ViewItemCursor* out);
  static void CaretRectFor(const ViewItemCursor& at, const RunPos& pos, RECT* out);
  // Marks the end mapped (pending while it waits for the idle layout), takes
  // the anchor from it and shows the selection where it may be seen.
  void SettleMappedEnd(bool pending, bool show, CorvelView* view);
};
