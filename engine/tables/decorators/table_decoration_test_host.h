// For the decoration tests: a view that draws into the test page's DC,
// keeps one geometry and header bar per laid-out table and records what it
// is asked to repaint, select and show.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/layout/lines/layout_test_support.h"
#include "engine/tables/cells/table_state.h"
#include "engine/tables/decorators/table_decoration_host.h"
#include "engine/tables/decorators/table_header_bar.h"
#include "engine/tables/decorators/table_outline_drawing.h"
#include "engine/tables/items/table_geometry.h"
#include "engine/tables/items/view_item_table.h"
#include "foundation/drawing/dc32.h"
#include "platform/gdi/afxgdi.h"
#include "platform/win/paint/rect.h"

// Answers the decorators' questions from public fields that a test sets beforehand, and records
// their requests in others that the test reads afterwards. It owns the geometries and the
// registered header bars, both keyed by table run; the other pointers are borrowed, so whatever
// they point to must outlive their use here. Keep has to run before a decorator can find a table's
// geometry, unless the decorator asks for one to be created.
class DecorationTestHost : public TableDecorationHost {
 public:
  // The outline brush is made once and lent out by PatternBrush, so it lives as long as the host.
  explicit DecorationTestHost(CDC32* dc = nullptr) : dc_(dc) {
    MakeTableOutlineBrush(false, &patternBitmap_, &pattern_);
  }
  void SetDC(CDC32* dc) { dc_ = dc; }

  // Reads the table into a geometry the view keeps.
  TableGeometry& Keep(ViewItemTable* table) {
    // Keeping the same run again replaces its geometry, so references and pointers from an earlier
    // Keep of that run are dead afterwards.
    auto& geometry = geometries_[table->run];
    geometry = std::make_unique<TableGeometry>();
    FillTableGeometry(table, geometry.get());
    return *geometry;
  }
  // Destroys the geometries that GetTableGeometry has handed out; the registered header bars stay.
  void ForgetGeometries() { geometries_.clear(); }

  // With create false a missing run gives null and leaves the map as it was. With create true an
  // empty geometry is stored, and later calls return that same one.
  TableGeometry* GetTableGeometry(const Run* tableRun, bool create) override {
    auto it = geometries_.find(tableRun);
    if (it != geometries_.end()) return it->second.get();
    return create ? (geometries_[tableRun] = std::make_unique<TableGeometry>()).get() : nullptr;
  }
  // The bars the test set, then those the tables registered.
  std::vector<TableHeaderBar*> HeaderBars() override {
    // Works on a copy, so the test's own list does not grow with the registered bars.
    std::vector<TableHeaderBar*> all = bars;
    for (auto& [run, bar] : registeredBars_) all.push_back(bar.get());
    return all;
  }
  void RegisterHeaderBar(std::unique_ptr<TableHeaderBar> bar) override {
    ++barsRegistered;
    // Taken before the move below, after which bar is null.
    lastBar = bar.get();
    // A second bar for the same run destroys the first, while barsRegistered still counts both.
    registeredBars_[bar->tableRun] = std::move(bar);
  }
  void SetDeferredFocus(ViewItemTableCell* cell) override { focused = cell; }
  void MoveChildWindows(ViewItemTableCell*) override { ++windowMoves; }
  CWnd* GetToolTipOwner() override { return toolTipOwner; }
  const LockedRegionQueries* Locks() override { return locks; }
  // The order follows the run addresses that are the map's keys, not the order of the tables in
  // the document.
  std::vector<TableGeometry*> AllTableGeometries() override {
    std::vector<TableGeometry*> all;
    for (auto& [run, geometry] : geometries_) all.push_back(geometry.get());
    return all;
  }
  void Beep() override { ++beeps; }
  void SetLastMousePoint(POINT p) override { lastMouse = p; }
  // The result is the running count: 1 on the first call, 2 on the second.
  int RunPendingSelectionUpdate() override { return ++selectionUpdates; }
  void AnimateRect(const RECT& from, const RECT& to, int steps) override {
    // The rectangles of each call pile up, but only the last call's step count is kept.
    animated.push_back({from, to});
    animationSteps = steps;
  }
  TableDecorator* GetTableDecorator() override { return decorator; }
  CDC32* GetClientDC() override {
    // Goes up here and down in ReleaseClientDC, so matched calls leave it unchanged. It counts a
    // null DC too.
    ++dcsOut;
    return dc_;
  }
  void ReleaseClientDC(CDC32* dc) override {
    --dcsOut;
    // The view's DCs come fresh each time: no clip is left behind.
    dc->SelectClipRgn(nullptr);
  }
  void InvalidateViewRect(const RECT& r) override { invalidated.push_back(r); }
  void UpdateNow() override { ++updates; }
  CBrush* PatternBrush() override { return &pattern_; }
  RECT ClientRectInView() override { return {0, 0, 400, 400}; }
  RECT PageRect() override { return page; }
  RECT PageMargins() override { return pageMargins; }
  bool IsMouseTracking() override { return tracking; }
  bool IsKeyDown(int virtualKey) override { return keys.count(virtualKey) != 0; }
  void SetCursor(int cursorId) override { cursor = cursorId; }
  // A fixed shift tells the two systems apart: view point (5, 7) becomes screen point (1005,
  // 2007).
  POINT ViewToScreen(POINT p) override { return {p.x + 1000, p.y + 2000}; }
  POINT CursorPosInView() override { return cursorAt; }
  COLORREF HoverColour() override { return RGB(204, 0, 0); }
  bool ShowsTableOutlines() override { return outlines; }
  bool SnappingOn() override { return snapping; }
  CorvelDoc* GetDocument() override { return document; }
  // A null run is never selected, though it would equal selectedObject while nothing is selected.
  bool IsRunSelectedAsObject(const Run* run) override { return run && run == selectedObject; }
  void SelectRunAsObject(Run* run) override {
    // The field holds the current selection, the list every request in order, so a repeated
    // selection of one run can be seen.
    selectedObject = run;
    selectedRuns.push_back(run);
  }
  TableState* SelectedTableState() override { return selectedState; }
  void DrawTableSelection(TableState* state) override { drawnSelections.push_back(state); }
  void SetCurrentHeaderItem(int item) override { headerItem = item; }
  int GetCurrentHeaderItem() override { return headerItem; }
  HMENU FindScriptMenu(const CString& name) override {
    // The name is recorded as UTF-8, and the same menu comes back whatever the name.
    lookedUpMenus.push_back(pl::ToUtf8(std::u16string_view(name.View())));
    return menu;
  }
  HWND MainWindow() override { return owner; }

  std::vector<TableHeaderBar*> bars;
  RECT page{0, 0, 0, 0};
  RECT pageMargins{0, 0, 0, 0};
  int barsRegistered = 0;
  TableHeaderBar* lastBar = nullptr;
  ViewItemTableCell* focused = nullptr;
  int windowMoves = 0;
  CWnd* toolTipOwner = nullptr;
  const LockedRegionQueries* locks = nullptr;
  int beeps = 0;
  POINT lastMouse{-1, -1};
  int selectionUpdates = 0;
  bool outlines = true;
  bool snapping = false;
  std::vector<std::pair<RECT, RECT>> animated;
  int animationSteps = 0;
  TableDecorator* decorator = nullptr;
  std::vector<RECT> invalidated;
  int updates = 0;
  int dcsOut = 0;
  bool tracking = false;
  std::set<int> keys;
  int cursor = 0;
  POINT cursorAt{0, 0};
  CorvelDoc* document = nullptr;
  const Run* selectedObject = nullptr;
  std::vector<Run*> selectedRuns;
  TableState* selectedState = nullptr;
  std::vector<TableState*> drawnSelections;
  int headerItem = kHeaderItemNone;
  std::vector<std::string> lookedUpMenus;
  HMENU menu = nullptr;
  HWND owner = nullptr;

 private:
  CDC32* dc_;
  CBitmap patternBitmap_;
  CBrush pattern_;
  // The decorators get plain pointers into this map; they hold until Keep replaces the entry or
  // ForgetGeometries empties the map.
  std::map<const Run*, std::unique_ptr<TableGeometry>> geometries_;
  std::map<const Run*, std::unique_ptr<TableHeaderBar>> registeredBars_;
};

// A page's view that is also its tables' decoration host, so that the
// tables laid out for it reach the decorator. The page's repaints are
// RecordingView::invalidated, the decorations' DecorationTestHost's.
class DecoratedTestView : public RecordingView, public DecorationTestHost {
 public:
  using DecorationTestHost::invalidated;
  // Read at each call, so a test can change the mode after the view is made.
  bool InLayoutMode() const override { return layoutMode; }
  bool layoutMode = false;
};
