// The drawing tools on a real view, driven by injected mouse events: a
// layer drawn with the rubber band lands in the saved page, a press where
// drawing is refused cancels the tool's gesture, a drawn layout cell is
// handed to the layout tables' drawing with its rectangle, the layout-table
// tool starts only on a laid-out table's cell border, a Shift-press
// inside the selected layer tracks its item with the mouse, a point beyond
// the window scrolls it a line, and the empty cells a drop may not land in.
#include <QMouseEvent>
#include <functional>

#include "engine/layout/items/view_item.h"
#include "engine/layout/objects/view_item_layer.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/tables/items/table_geometry.h"
#include "engine/tables/items/view_item_table.h"
#include "engine/view/layers/layer_test_support.h"
#include "engine/view/selection/rubber_band_feedback.h"
#include "foundation/drawing/dc32.h"
#include "platform/afx/status_bar.h"

namespace {

// One call of the replaced finisher, cut down to what the tests check. The view, the point and the
// table geometry it was handed are dropped. Readers take absolute differences of the band's edges,
// so no order of left and right or top and bottom is assumed.
struct DrawnCell {
  RECT band;
  bool layoutTable;
};
// The recording lambda captures nothing, so it reaches the running test's vector through this
// pointer. It is set by the fixture's constructor and null again once the fixture is gone.
std::vector<DrawnCell>* drawnCells = nullptr;

class ViewDrawingTest : public LayerViewTest {
 protected:
  ViewDrawingTest() {
    drawnCells = &cells_;
    // From here on a drawn cell is only recorded and the page stays as it was. A test that wants
    // the real table edit passes nullptr first, as the layout-cell test further down does.
    SetDrawnCellFinisher([](CorvelView*, const RECT& band, POINT, TableGeometry*, bool layoutTable) {
      drawnCells->push_back({band, layoutTable});
    });
  }
  ~ViewDrawingTest() override {
    // The finisher goes before the pointer does, so the lambda can't be called while drawnCells is
    // null.
    SetDrawnCellFinisher(nullptr);
    drawnCells = nullptr;
  }
  // Sends one mouse event at a point given in the view's client coordinates. The Qt widget spans
  // the whole window, so the client area's offset inside the window is added: with a client area
  // starting 2 pixels in, (200, 150) is sent as (202, 152).
  static void Mouse(CorvelView* view, QEvent::Type type, POINT at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* widget = pl::WidgetOf(view->m_hWnd);
    RECT window;
    ::GetWindowRect(view->m_hWnd, &window);
    POINT origin{0, 0};
    ::ClientToScreen(view->m_hWnd, &origin);
    const QPointF point(at.x + origin.x - window.left, at.y + origin.y - window.top);
    const bool moving = type == QEvent::MouseMove;
    const bool release = type == QEvent::MouseButtonRelease;
    // Qt's two button arguments differ: the first is the button that caused the event, none for a
    // move, and the second is what is held afterwards, none for a release. A move is therefore
    // sent as a drag with the left button down.
    QMouseEvent event(type, point, widget->mapToGlobal(point), moving ? Qt::NoButton : Qt::LeftButton,
                      release ? Qt::NoButton : Qt::LeftButton, modifiers);
    QApplication::sendEvent(widget, &event);
    // sendEvent returns when the handlers have run; pumping afterwards gives work they posted its
    // turn before the caller checks anything.
    PumpUntilIdle();
  }
  void Drag(CorvelView* view, POINT from, POINT to) {
    Mouse(view, QEvent::MouseButtonPress, from);
    Mouse(view, QEvent::MouseMove, to);
    Mouse(view, QEvent::MouseButtonRelease, to);
  }
  // Saves the document over layers.html and returns the bytes written, so the tests judge the
  // markup and not the view's state. The check is an EXPECT because gtest's fatal assertions need
  // a function returning void; after a failed save the file is read all the same.
  std::string Saved() {
    EXPECT_TRUE(doc_->OnSaveDocument(CString(pl::FromUtf8(SitePath("layers.html")))));
    return pl::ReadFileBytes(SitePath("layers.html"));
  }
  std::vector<DrawnCell> cells_;
};

TEST_F(ViewDrawingTest, ALayerDrawnWithTheMouseLandsInThePageAndEndsTheTool) {
  CorvelView* view = OpenBody("<p>Text</p>");
  ASSERT_NE(view, nullptr);
  CStatusBar status;
  ASSERT_TRUE(status.Create(frame_));
  const UINT panes[] = {0};
  status.SetIndicators(panes, 1);
  // The chosen tool is kept in the test double, while GetTrackingMode on the view tells the mode
  // of the gesture under way. The two are checked separately: the view takes the 1 over at the
  // press, and the double falls back to 0 when the tool ends.
  double_.trackingMode = 1;
  Mouse(view, QEvent::MouseButtonPress, POINT{200, 150});
  EXPECT_EQ(::GetCapture(), view->m_hWnd);
  EXPECT_EQ(view->GetTrackingMode(), 1);
  // This move goes up from the press: 240 - 200 is 40 and 125 - 150 is -25, yet the pane must show
  // 25, so the size is given without its sign.
  Mouse(view, QEvent::MouseMove, POINT{240, 125});
  EXPECT_EQ(status.GetPaneText(0), CString(u"40 x 25"));
  // The drag turns downwards before the release, so the final band counts from the press point
  // again: 60 wide and 50 high, with its left edge at 200, as the saved style must say.
  Mouse(view, QEvent::MouseMove, POINT{260, 200});
  Mouse(view, QEvent::MouseButtonRelease, POINT{260, 200});
  EXPECT_NE(::GetCapture(), view->m_hWnd);
  EXPECT_EQ(double_.trackingMode, 0) << "the tool ends with Ctrl up";
  double_.RunIdleUntilDone();
  const std::string saved = Saved();
  EXPECT_NE(saved.find("left:200px"), std::string::npos) << saved;
  EXPECT_NE(saved.find("width:60px"), std::string::npos) << saved;
  EXPECT_NE(saved.find("height:50px"), std::string::npos) << saved;
  status.DestroyWindow();
}

TEST_F(ViewDrawingTest, APressOverALayerWhileLayersAreKeptApartDrawsNothing) {
  CorvelView* view = OpenBody(
      "<p>Text</p><div id=\"a\" style=\"position:absolute; left:200px; top:100px; width:120px; height:80px\">A</div>");
  ASSERT_NE(view, nullptr);
  view->SetPreventLayerOverlaps(true);
  double_.trackingMode = 1;
  // The page is saved once before the press, so that two saves are compared; differences between
  // the source markup and the way it is written out don't count.
  const std::string before = Saved();
  // The layer covers x from 200 to 320 and y from 100 to 180, so both the press and the later
  // release at (300, 170) fall on it. The refusal must come at the press: no capture is taken and
  // the view's mode is 0 at once.
  Mouse(view, QEvent::MouseButtonPress, POINT{250, 140});
  EXPECT_NE(::GetCapture(), view->m_hWnd);
  EXPECT_EQ(view->GetTrackingMode(), 0);
  Mouse(view, QEvent::MouseButtonRelease, POINT{300, 170});
  EXPECT_EQ(Saved(), before);
  view->SetPreventLayerOverlaps(false);
}

TEST_F(ViewDrawingTest, ADrawnCellGoesToTheLayoutTablesWithItsRectangle) {
  CorvelView* view = OpenBody("<p>Text</p>");
  ASSERT_NE(view, nullptr);
  struct Case {
    int mode;
    bool layoutTable;
    int x;  // presses apart, so that none makes a double click
  };
  // Modes 2 and 8 run through the same band and end in the same finisher; only the flag handed
  // over tells them apart.
  for (const Case& c : {Case{2, false, 150}, Case{8, true, 400}}) {
    cells_.clear();
    double_.trackingMode = c.mode;
    Mouse(view, QEvent::MouseButtonPress, POINT{c.x, 150});
    EXPECT_TRUE(view->IsRubberBandActive()) << c.mode;
    // The selection's display is frozen for as long as the band is up and must be back at 0 on
    // both ways out, the release here and the cancelling below.
    EXPECT_EQ(view->GetViewSelection()->displayFrozen, 1) << c.mode;
    Mouse(view, QEvent::MouseMove, POINT{c.x + 80, 210});
    Mouse(view, QEvent::MouseButtonRelease, POINT{c.x + 80, 210});
    EXPECT_FALSE(view->IsRubberBandActive()) << c.mode;
    EXPECT_EQ(view->GetViewSelection()->displayFrozen, 0) << c.mode;
    ASSERT_EQ(cells_.size(), 1u) << c.mode;
    EXPECT_EQ(cells_[0].layoutTable, c.layoutTable);
    if (c.mode == 2) {
      // The drag runs from (x, 150) to (x + 80, 210), hence 80 by 60 whatever x is.
      EXPECT_EQ(std::abs(cells_[0].band.right - cells_[0].band.left), 80);
      EXPECT_EQ(std::abs(cells_[0].band.bottom - cells_[0].band.top), 60);
    }
  }
  // A click without a drag draws nothing; cancelling ends the band.
  cells_.clear();
  double_.trackingMode = 2;
  Mouse(view, QEvent::MouseButtonPress, POINT{150, 400});
  ASSERT_TRUE(view->IsRubberBandActive());
  // Windows sends this message to make a window give up its mouse capture. Band, view mode and
  // capture must all be gone before the button comes up, and the late release must then find no
  // gesture to finish, so no cell is recorded.
  view->SendMessage(WM_CANCELMODE, 0, 0);
  EXPECT_FALSE(view->IsRubberBandActive());
  EXPECT_EQ(view->GetTrackingMode(), 0);
  EXPECT_NE(::GetCapture(), view->m_hWnd);
  Mouse(view, QEvent::MouseButtonRelease, POINT{150, 400});
  EXPECT_TRUE(cells_.empty());
  EXPECT_EQ(view->GetViewSelection()->displayFrozen, 0);
}

TEST_F(ViewDrawingTest, ACornerSnapsToTheGridWithinItsTolerance) {
  CorvelView* view = OpenBody("<p>Text</p>");
  ASSERT_NE(view, nullptr);
  GridSettings grid = view->GetGrid().settings;
  grid.snap = true;
  grid.resolution = 50;
  view->GetGrid().settings.Assign(grid);
  // The grid lines nearest to the test's points are asked from the grid itself, so the cases hold
  // wherever its lines fall.
  const int lineX = view->GetGrid().SnapX(400);
  const int lineY = view->GetGrid().SnapY(300);
  struct Case {
    POINT point;
    POINT snapped;
  };
  // The tolerance differs by axis, 8 across and 12 down. An offset of (9, 13) is outside both, and
  // (7, 11) inside both although 11 would be too far across. The last case comes from the other
  // side of the line and has its y on a line already.
  const Case cases[] = {
      {{lineX + 9, lineY + 13}, {lineX + 9, lineY + 13}},  // beyond 8 and 12: both stay
      {{lineX + 7, lineY + 11}, {lineX, lineY}},           // within: both snap
      {{lineX - 7, lineY}, {lineX, lineY}},
  };
  for (const Case& c : cases) {
    // The point is snapped in place, so each case works on a copy and keeps the original for the
    // failure message.
    POINT p = c.point;
    view->SnapRubberBandPoint(nullptr, &p, 1);
    EXPECT_EQ(p.x, c.snapped.x) << c.point.x;
    EXPECT_EQ(p.y, c.snapped.y) << c.point.y;
  }
}

}  // namespace

TEST_F(ViewDrawingTest, AShiftPressInsideTheOnlySelectedLayerMovesItWithTheMouse) {
  CorvelView* view = OpenBody(
      "<p>Text</p><div id=\"a\" style=\"position:absolute; left:200px; top:100px; width:120px; height:80px\">A</div>");
  ASSERT_NE(view, nullptr);
  ::Run* layer = RunOf(u"a");
  ASSERT_NE(layer, nullptr);
  RunRange whole;
  // A range that starts and ends with the same run holds the layer alone, which makes the layer's
  // item the selection's single object.
  whole.SetRunSpan(layer, layer);
  ASSERT_EQ(view->SelectRange(false, 0, whole, true, false), CorvelView::kSelected);
  ViewItem* object = view->GetViewSelection()->GetSelectedObjectItem();
  ASSERT_NE(object, nullptr);
  ASSERT_EQ(object->type, kItemLayer);
  // The layer is selected a second time with the layer code, since the range selection above was
  // made through the view.
  Layers()->SelectLayer(layer, 0, true);
  // Shift has to be held as a key and also be carried by each event, so both the modifier helper
  // and the events' own argument name it.
  WithModifier(view, Qt::Key_Shift, Qt::ShiftModifier, [&] {
    Mouse(view, QEvent::MouseButtonPress, POINT{250, 140}, Qt::ShiftModifier);
    EXPECT_EQ(view->GetTrackedItem(), object);
    EXPECT_EQ(::GetCapture(), view->m_hWnd);
    // What the press moves the selection's gestures decide: here, the layer.
    LayerDrag().moving = 1;
    // The mouse goes 30 right and 20 down from the press, so the layer at (200, 100) must be saved
    // at (230, 120).
    Mouse(view, QEvent::MouseMove, POINT{280, 160}, Qt::ShiftModifier);
    Mouse(view, QEvent::MouseButtonRelease, POINT{280, 160}, Qt::ShiftModifier);
  });
  EXPECT_EQ(view->GetTrackedItem(), nullptr);
  EXPECT_NE(::GetCapture(), view->m_hWnd);
  double_.RunIdleUntilDone();
  const std::string saved = Saved();
  EXPECT_NE(saved.find("left:230px"), std::string::npos) << saved;
  EXPECT_NE(saved.find("top:120px"), std::string::npos) << saved;
}

TEST_F(ViewDrawingTest, ADropMayNotLandInAnEmptyCellThatIsNoLayoutCell) {
  CorvelView* view = OpenBody(
      "<p>Text</p><table border=\"1\" width=\"300\"><tr><td>Full</td><td height=\"60\"></td><td></td></tr></table>");
  ASSERT_NE(view, nullptr);
  std::vector<::Run*> cells;
  // A std::function because the lambda calls itself. It walks depth first, so the cells come in
  // document order, and in this table of one row the index in the vector is also the column passed
  // to GetCellRect.
  std::function<void(::Run*)> walk = [&](::Run* run) {
    for (::Run* child = run->FirstChildRaw(); child; child = child->NextRaw()) {
      if (child->IsTagged() && child->tag == TAG_TD) cells.push_back(child);
      if (child->IsContainer()) walk(child);
    }
  };
  walk(doc_->GetBodyRun());
  ASSERT_EQ(cells.size(), 3u);
  // The second and third cells are both empty; only this attribute sets them apart. The expected
  // answers are thus 0 for the cell with text, 1 for the plain empty cell and 0 for the layout
  // cell.
  cells[2]->SetAttribute(ATTR_LAYOUT_CELL, u"1", nullptr);
  ::Run* table = cells[0]->FindAncestorWithTag(TAG_TABLE);
  const TableGeometry* geometry = view->GetTableGeometry(table);
  ASSERT_NE(geometry, nullptr);
  struct Case {
    size_t cell;
    int locked;
  };
  for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{2, 0}}) {
    const RECT r = geometry->GetCellRect(0, static_cast<int>(c.cell));
    const POINT inside{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    EXPECT_EQ(view->IsOverLockedItem(inside), c.locked) << c.cell;
  }
}

TEST_F(ViewDrawingTest, APointBelowTheWindowScrollsTheViewALineAndMovesWithIt) {
  WriteLongPage("long.html", 200);
  CorvelView* view = Open("long.html");
  ASSERT_NE(view, nullptr);
  double_.RunIdleUntilDone();
  RECT visible;
  view->GetVisibleRect(&visible);
  POINT inside{40, (visible.top + visible.bottom) / 2};
  EXPECT_EQ(view->ScrollToPointWithItem(nullptr, &inside), 0);
  const int before = view->GetScrollPosition().y;
  POINT below{40, visible.bottom + 10};
  // The call rewrites the point it is given, so the original is kept to measure by how much.
  const POINT asked = below;
  ASSERT_EQ(view->ScrollToPointWithItem(nullptr, &below), 1);
  const int step = view->GetScrollPosition().y - before;
  EXPECT_GT(step, 0);
  // The point is in page coordinates. After a scroll it must move by the same step, or it would no
  // longer lie under the same spot of the window.
  EXPECT_EQ(below.y - asked.y, step);
  // Above the page's top nothing scrolls past 0.
  view->ScrollToPosition(POINT{0, 0});
  POINT above{40, -30};
  EXPECT_EQ(view->ScrollToPointWithItem(nullptr, &above), 0);
  EXPECT_EQ(view->GetScrollPosition().y, 0);
}

// A tracked item that decides whether the view scrolls under it.
class ScrollAskingItem : public ViewItem {
 public:
  ScrollAskingItem() : ViewItem(kItemGraphic, nullptr, POINT{0, 0}, nullptr, 0) {}
  void Layout(BlockLayoutContext*) override {}
  void Draw(CDC32*, ViewBlockList*, ViewStyleResolver*) override {}
  int BeginTrack(CDC32*, POINT*, ItemEditHost*) override { return 1; }
  // Counts the question and may shift the proposed origin before answering. The shift is made
  // whatever the answer is, so a test that refuses the scroll leaves it at 0.
  bool MayScrollView(POINT, POINT* newOrigin, ItemEditHost*) override {
    ++asked;
    if (ownOriginShift) newOrigin->y += ownOriginShift;
    return allow;
  }
  void OnViewGrown(ItemEditHost*) override { ++grown; }
  bool allow = true;
  int ownOriginShift = 0;
  int asked = 0;
  int grown = 0;
};

TEST_F(ViewDrawingTest, ATrackedItemMayRefuseTheScrollOrGiveItsOwnOriginAndHearsTheViewGrow) {
  WriteLongPage("long.html", 200);
  CorvelView* view = Open("long.html");
  ASSERT_NE(view, nullptr);
  double_.RunIdleUntilDone();
  ScrollAskingItem item;
  ASSERT_TRUE(view->BeginTrackingItem(nullptr, &item, POINT{40, 40}, true));
  RECT visible;
  view->GetVisibleRect(&visible);
  const int top = view->GetScrollPosition().y;
  POINT below{40, visible.bottom + 10};
  item.allow = false;
  // A refusal leaves the page where it was and returns 0, as when no scroll was needed; the count
  // shows that the item was asked just once.
  EXPECT_EQ(view->ScrollToPointWithItem(nullptr, &below), 0);
  EXPECT_EQ(view->GetScrollPosition().y, top);
  EXPECT_EQ(item.asked, 1);
  item.allow = true;
  // The item's shift comes on top of the line step. With a line of 20, say, the page would scroll
  // by 27, and the point must follow by the whole 27.
  item.ownOriginShift = 7;
  const POINT asked = below;
  ASSERT_EQ(view->ScrollToPointWithItem(nullptr, &below), 1);
  const int step = view->GetScrollPosition().y - top;
  EXPECT_GT(step, 7) << "the line step and the item's own shift";
  EXPECT_EQ(below.y - asked.y, step);
  EXPECT_EQ(item.grown, 0) << "inside the page nothing grows";
  // Right of the page the extent grows and the item hears it.
  item.ownOriginShift = 0;
  // The view has scrolled since the rectangle was read, so it is read again before a point to its
  // right is chosen.
  view->GetVisibleRect(&visible);
  POINT right{visible.right + 10, (visible.top + visible.bottom) / 2};
  ASSERT_EQ(view->ScrollToPointWithItem(nullptr, &right), 1);
  EXPECT_EQ(item.grown, 1);
  // The item lives on this test's stack, so the view has to let go of it before the test returns.
  view->ForgetTrackedItem();
  ::ReleaseCapture();
}

TEST_F(ViewDrawingTest, WithCtrlHeldTheToolStaysForAnotherRectangleAndAMapToolEndsOnRelease) {
  CorvelView* view = OpenBody("<p>Text</p>");
  ASSERT_NE(view, nullptr);
  double_.trackingMode = 1;
  WithModifier(view, Qt::Key_Control, Qt::ControlModifier, [&] {
    Mouse(view, QEvent::MouseButtonPress, POINT{200, 150}, Qt::ControlModifier);
    Mouse(view, QEvent::MouseMove, POINT{260, 200}, Qt::ControlModifier);
    Mouse(view, QEvent::MouseButtonRelease, POINT{260, 200}, Qt::ControlModifier);
  });
  // Ctrl was down at the release, so the tool is still chosen, unlike in the first test, where the
  // same drag without Ctrl sets it back to 0. The layer is drawn all the same, 260 - 200 = 60
  // wide.
  EXPECT_EQ(double_.trackingMode, 1);
  EXPECT_NE(Saved().find("width:60px"), std::string::npos);
  // An image-map tool's gesture is the selection's; its release ends the tool.
  double_.trackingMode = 5;
  Mouse(view, QEvent::MouseButtonPress, POINT{400, 300});
  Mouse(view, QEvent::MouseButtonRelease, POINT{400, 300});
  EXPECT_EQ(double_.trackingMode, 0);
}

TEST_F(ViewDrawingTest, ALayoutTableToolPressOnATablesCellBorderTracksThatTable) {
  CorvelView* view =
      OpenBody("<p>Text</p><table border=\"1\" width=\"400\"><tr><td height=\"80\">One</td><td>Two</td></tr></table>");
  ASSERT_NE(view, nullptr);
  ::Run* table = nullptr;
  for (::Run* child = doc_->GetBodyRun()->FirstChildRaw(); child; child = child->NextRaw())
    if (child->IsTagged() && child->tag == TAG_TABLE) table = child;
  ASSERT_NE(table, nullptr);
  TableGeometry* geometry = view->GetTableGeometry(table);
  ASSERT_NE(geometry, nullptr);
  const RECT first = geometry->GetCellRect(0, 0);
  const POINT scroll = view->GetScrollPosition();
  // Cell rectangles are in page coordinates and the injected mouse takes client ones, so the
  // scroll position comes off. The point lies at half height on the right edge of the first cell,
  // the border it shares with the second.
  const POINT onBorder{first.right - scroll.x, (first.top + first.bottom) / 2 - scroll.y};
  double_.trackingMode = 8;
  Mouse(view, QEvent::MouseButtonPress, onBorder);
  EXPECT_TRUE(view->IsRubberBandActive());
  EXPECT_EQ(view->GetTrackedTableGeometry(), geometry);
  view->SendMessage(WM_CANCELMODE, 0, 0);
  Mouse(view, QEvent::MouseButtonRelease, onBorder);
  EXPECT_EQ(view->GetTrackedTableGeometry(), nullptr);
  // Inside a cell, away from its borders, the tool cannot start.
  double_.trackingMode = 8;
  // The middle of the same cell, as far from its borders as can be. The press must leave both the
  // band and the capture alone.
  const POINT inCell{(first.left + first.right) / 2 - scroll.x, (first.top + first.bottom) / 2 - scroll.y};
  Mouse(view, QEvent::MouseButtonPress, inCell);
  EXPECT_FALSE(view->IsRubberBandActive());
  EXPECT_NE(::GetCapture(), view->m_hWnd);
  Mouse(view, QEvent::MouseButtonRelease, inCell);
}

TEST_F(ViewDrawingTest, ACellDrawnInsideALayoutTableBecomesOneOfItsLayoutCells) {
  // Puts the real drawing back in place of the recorder, for this test looks at the table it
  // changes.
  SetDrawnCellFinisher(nullptr);
  CorvelView* view = OpenBody(
      "<table border=\"0\" cellspacing=\"0\" cellpadding=\"0\"><!--TLLayoutTable--><tr><td width=\"300\" "
      "height=\"200\"></td>"
      "<td width=\"100\"></td></tr><tr><td height=\"100\"></td><td valign=\"top\">box</td></tr></table>");
  ASSERT_NE(view, nullptr);
  view->SetLayoutMode(true);
  ::Run* table = doc_->GetBodyRun()->FirstChildRaw();
  while (table && !(table->IsTagged() && table->tag == TAG_TABLE)) table = table->NextRaw();
  ASSERT_NE(table, nullptr);
  TableGeometry* geometry = view->GetTableGeometry(table);
  ASSERT_NE(geometry, nullptr);
  // The top left cell is empty, 300 wide and 200 high. A band from 20 inside its corner to (120,
  // 80) fits well within it, so the cut stays in this one cell.
  const RECT free = geometry->GetCellRect(0, 0);
  const POINT scroll = view->GetScrollPosition();
  const POINT from{free.left + 20 - scroll.x, free.top + 20 - scroll.y};
  double_.trackingMode = 2;
  Mouse(view, QEvent::MouseButtonPress, from);
  ASSERT_TRUE(view->IsRubberBandActive());
  EXPECT_EQ(view->GetTrackedTableGeometry(), geometry);
  Mouse(view, QEvent::MouseMove, POINT{from.x + 100, from.y + 60});
  Mouse(view, QEvent::MouseButtonRelease, POINT{from.x + 100, from.y + 60});
  const std::string saved = Saved();
  // 20 from the table's corner, 100 wide and 60 high: a column and a row
  // of those sizes cut out of the free cell around a flagged layout cell.
  for (const char* part : {"<td width=\"20\" height=\"20\"></td>", "<td width=\"100\"></td>", "<td height=\"60\"></td>",
                           "<td valign=\"top\"><!--TLLayoutEmptyCell--></td>"})
    EXPECT_NE(saved.find(part), std::string::npos) << part << "\n" << saved;
  // The filled cell in the opposite corner must come through the new column and row with its text.
  EXPECT_NE(saved.find(">box</td>"), std::string::npos) << saved;
}

TEST_F(ViewDrawingTest, ATrackedTableWhoseDragEndedHandsTheGestureBackToTheSelection) {
  // Escape reaches the table by the view's keys as well as told directly.
  const struct {
    const char* name;
    bool byKey;
  } cases[] = {{"told directly", false}, {"Escape pressed in the view", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CorvelView* view = OpenBody(
        "<p>Text</p><table border=\"1\" width=\"400\"><tr><td height=\"80\">One</td><td>Two</td></tr></table>");
    ASSERT_NE(view, nullptr);
    ::Run* tableRun = doc_->GetBodyRun()->FirstChildRaw();
    while (tableRun && !(tableRun->IsTagged() && tableRun->tag == TAG_TABLE)) tableRun = tableRun->NextRaw();
    ASSERT_NE(tableRun, nullptr);
    TableGeometry* geometry = view->GetTableGeometry(tableRun);
    ASSERT_TRUE(geometry && geometry->table);
    ViewItemTable* table = geometry->table;
    const RECT cell = geometry->GetCellRect(0, 0);
    const POINT scroll = view->GetScrollPosition();
    const POINT inCell{(cell.left + cell.right) / 2 - scroll.x, (cell.top + cell.bottom) / 2 - scroll.y};
    // A cell drag still under way keeps the table tracked.
    CClientDC32 dc(view);
    POINT page{inCell.x + scroll.x, inCell.y + scroll.y};
    // The drag is started by hand and not by a press: the table begins its own tracking, then the
    // view adopts it as the tracked item. Both take the page point, whereas the mouse helper takes
    // the client point.
    table->Track(&dc, &page, nullptr);
    view->AdoptTrackedItem(table, page);
    Mouse(view, QEvent::MouseMove, POINT{inCell.x + 30, inCell.y});
    EXPECT_EQ(view->GetTrackedItem(), table);
    // Ended by the table itself (Escape): the next move gives the gesture
    // back to the selection, the mouse still held.
    if (c.byKey) {
      Key(view, Qt::Key_Escape);
      PumpUntilIdle();
    } else {
      // 27 is the key code of Escape, handed straight to the table with no key event going through
      // the view.
      table->OnTrackKey(&dc, page, 27, true);
    }
    Mouse(view, QEvent::MouseMove, POINT{inCell.x + 40, inCell.y});
    EXPECT_EQ(view->GetTrackedItem(), nullptr);
    // Only the table's part in the gesture has ended. The view keeps the capture until the button
    // comes up, which the release below checks.
    EXPECT_EQ(::GetCapture(), view->m_hWnd);
    Mouse(view, QEvent::MouseButtonRelease, POINT{inCell.x + 40, inCell.y});
    EXPECT_NE(::GetCapture(), view->m_hWnd);
    // Each round opens its own page, and the view, table and geometry pointers above are fetched
    // anew, so nothing is carried over from the closed one.
    CloseAll();
  }
}
