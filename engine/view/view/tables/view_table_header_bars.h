// The editing view's table header bars, one per table, kept in the document
// order of their TABLE elements so that a bar drawn later is never covered
// by one of a table before it; and the geometry of the table under a point.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "engine/view/view/tables/header_bar_spans.h"
#include "platform/base/system/windef.h"

struct Run;
struct RunCursor;
class TableDecorationHost;
class TableGeometry;
class TableHeaderBar;
class ViewItemTable;

// The left and top inset of the page that layout-table headers take.
inline constexpr int kLayoutTableHeaderInset = 15;
int LayoutTableHeaderInset(bool layoutMode, bool headersShown, bool visualAidsHidden);

class ViewTableHeaderBars {
 public:
  TableHeaderBar* Find(const Run* tableRun) const;
  // A bar for a table that has one replaces it (the old one erased);
  // otherwise the bars are ordered as the TABLE elements under root.
  void Add(std::unique_ptr<TableHeaderBar> bar, Run* root, TableDecorationHost& view);
  // The bar is erased from the view and goes.
  void Remove(const Run* tableRun, TableDecorationHost& view);
  void Invalidate(const Run* tableRun, TableDecorationHost& view);
  // The table item goes: its bar goes unseen (the table's area is drawn
  // again anyway).
  void ForgetTable(const ViewItemTable* table);
  void SetShowBars(bool show);
  // The geometry of the table whose bar holds the point, else of the
  // innermost table whose rectangle holds it; null without one.
  TableGeometry* GeometryAtPoint(POINT p, const std::vector<TableGeometry*>& geometries,
                                 TableDecorationHost& view) const;
  std::vector<TableHeaderBar*> Bars() const;
  // The bars whose full rectangles meet the area, in document order.
  std::vector<TableHeaderBar*> BarsMeeting(const RECT& area);
  // The bar's rectangle changed in place (its own drawing measures it).
  void NoteRectChanged(TableHeaderBar* bar);

 private:
  // Where a new bar for the table goes among bars_.
  size_t PlaceInDocumentOrder(Run* table, Run* root) const;
  std::optional<size_t> PlaceNear(size_t place, Run* table, Run* root, RunCursor& cursor) const;
  // Just after the bar that stood before the table's forgotten one, or
  // before that one's, and so on back to a bar still held; the start for
  // a bar that stood first and still comes first; none otherwise.
  std::optional<size_t> ForgottenPlace(Run* table, RunCursor& cursor) const;
  std::vector<std::unique_ptr<TableHeaderBar>> bars_;
  // The tables whose items went last and the table whose bar stood before
  // each (null for the first): a block laid out again makes its tables'
  // items anew. A neighbour, unlike an index, stays true while the bars
  // before it go and come back.
  struct ForgottenBar {
    const Run* tableRun;
    const Run* before;
  };
  static constexpr size_t kForgottenKept = 64;
  std::vector<ForgottenBar> forgotten_;
  // Where the bars stand; made anew when all of them change.
  HeaderBarSpans spans_;
  bool spansCurrent_ = false;
  void Placed(TableHeaderBar* bar);
  void Unplaced(const TableHeaderBar* bar);
};
