// Hit testing and pointer shapes on a real view: the item nearest a point
// beside, between and below lines, the border under a point, and the cursor
// the view shows in the line margin, over a selection, over a table's header
// bar and for the drawing tools.
#include "engine/view/selection/point_location.h"

#include "engine/document/regions/doc_region_guard.h"
#include "engine/layout/boxes/view_item_box.h"
#include "engine/layout/items/view_item.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/locked_region_set.h"
#include "engine/tables/decorators/table_header_bar.h"
#include "engine/tables/outlines/outline_collection.h"
#include "engine/view/commands/display_resources.h"
#include "engine/view/layers/layer_test_support.h"
#include "engine/view/selection/box_rollover.h"
#include "engine/view/selection/pointer_shapes.h"
#include "engine/view/services/view_shell_services_double.h"
#include "engine/view/view/tables/view_table_decorations.h"
#include "platform/res/resource_library.h"
#include "platform/win/input/cursor.h"

namespace {

struct LocatedText {
  ViewItemCursor at;
  RECT rect;
};

// The text items of the view's own list, in order.
std::vector<LocatedText> TextItemsOf(CorvelView* view) {
  std::vector<LocatedText> found;
  ViewBlockList* list = view->GetBlockList();
  for (int b = 0; b < list->BlockCount(); ++b) {
    for (int i = 0; i < list->Block(b)->ItemCount(); ++i) {
      ViewItem* item = list->Block(b)->items[static_cast<size_t>(i)];
      // Text items without width are left out, so the rectangles collected can be aimed at with a
      // point.
      if (item->type != kItemText || item->rect.right <= item->rect.left) continue;
      RECT r;
      item->GetAbsoluteRect(&r);
      found.push_back({ViewItemCursor{list, b, i}, r});
    }
  }
  return found;
}

class PointLocationTest : public LayerViewTest {
 protected:
  PointLocationTest() {
    // The view keeps the focus it is given.
    shell_.mdiMode = true;
    // The resource handle is shared by the whole process, so the old one is kept for the
    // destructor to put back.
    before_ = AfxGetResourceHandle();
    AfxSetResourceHandle(pl::LoadResourceLibrary(pl::FromUtf8(std::string(pl::SourceDir()) + "/resources").c_str()));
  }
  ~PointLocationTest() override { AfxSetResourceHandle(before_); }

  // A page whose lines have a left margin to point into.
  CorvelView* OpenWithMargin(const std::string& body) {
    WritePage("margin.html",
              "<html><head><title>Margin</title></head><body style=\"margin-left:40px\">" + body + "</body></html>");
    view_ = Open("margin.html");
    if (view_) double_.RunIdleUntilDone();
    return view_;
  }

  // The shape the view chose for the page point.
  static HCURSOR ShapeAt(CorvelView* view, POINT page) {
    // The view is given the focus unless a test has set noFocus_, because the chosen shape depends
    // on it. The cursor is then cleared, so a null result means SetCursorForPoint left the cursor
    // alone.
    if (::GetFocus() != view->m_hWnd && !noFocus_) view->SetFocus();
    ::SetCursor(nullptr);
    SetCursorForPoint(view, page);
    return ::GetCursor();
  }
  static HCURSOR Resource(int id) {
    return ::LoadCursorW(AfxGetResourceHandle(), pl::MakeIntResource(static_cast<UINT>(id)));
  }
  // A null module asks for the system's stock cursors. Comparing handles works because LoadCursorW
  // returns the existing handle for a cursor that is already loaded.
  static HCURSOR System(int id) { return ::LoadCursorW(nullptr, pl::MakeIntResource(static_cast<UINT>(id))); }

  ViewShellServicesDouble shell_;
  HINSTANCE before_;
  // Static because ShapeAt is static, so the value outlives a test. A test that sets it must clear
  // it again.
  static inline bool noFocus_ = false;
};

TEST_F(PointLocationTest, ThePointPicksTheLinesEdgeItemsAndBetweenLinesTheNearest) {
  CorvelView* view = OpenBody("<p>First paragraph</p>\r\n<p>Second paragraph</p>");
  ASSERT_NE(view, nullptr);
  const std::vector<LocatedText> items = TextItemsOf(view);
  ASSERT_GE(items.size(), 2u);
  const LocatedText& first = items.front();
  const LocatedText& second = items[1];
  ASSERT_GT(second.rect.top, first.rect.bottom) << "the paragraphs' margins part the lines";
  const int middle1 = (first.rect.top + first.rect.bottom) / 2;
  struct Case {
    const char* where;
    POINT point;
    const LocatedText* expected;
  };
  // Two points lie beside the first line at its middle height, two in the gap close to one line
  // each, and one on the text. The gap points must go to the nearer line.
  const Case cases[] = {
      {"left of the first line", {first.rect.left - 5, middle1}, &first},
      {"right of the first line", {first.rect.right + 200, middle1}, &first},
      {"just below the first line", {first.rect.left + 10, first.rect.bottom + 1}, &first},
      {"just above the second line", {second.rect.left + 10, second.rect.top - 1}, &second},
      {"on the second line", {second.rect.left + 3, second.rect.top + 2}, &second},
  };
  for (const Case& c : cases) {
    int block = -1;
    int item = -1;
    FindNearestItem(view, c.point, view->GetBlockList(), &block, &item);
    EXPECT_EQ(block, c.expected->at.block) << c.where;
    EXPECT_EQ(item, c.expected->at.item) << c.where;
  }
  // Below the page's end the last block's last item answers.
  const std::vector<LocatedText> all = TextItemsOf(view);
  int block = -1;
  int item = -1;
  FindNearestItem(view, POINT{20, all.back().rect.bottom + 400}, view->GetBlockList(), &block, &item);
  EXPECT_EQ(block, view->GetBlockList()->BlockCount() - 1);
  EXPECT_EQ(item, view->GetBlockList()->Block(block)->ItemCount() - 1);
  // An empty list answers its first place.
  ViewBlockList empty(POINT{0, 0});
  // The variables still hold the previous answer, so the zeros expected below have to come from
  // this call.
  FindNearestItem(view, POINT{5, 5}, &empty, &block, &item);
  EXPECT_EQ(block, 0);
  EXPECT_EQ(item, 0);
}

TEST_F(PointLocationTest, UnderRenderFlag20AnEdgeItemIsTestedWhereItsRunGoesOn) {
  CorvelView* view =
      OpenWithMargin("<div style=\"width:90px\">alpha beta gamma delta epsilon zeta eta theta</div><p>after</p>");
  ASSERT_NE(view, nullptr);
  const std::vector<LocatedText> items = TextItemsOf(view);
  // The long text's first line and the next, showing the same run.
  size_t k = 0;
  while (k + 1 < items.size() && items[k].at.GetItem()->run != items[k + 1].at.GetItem()->run) ++k;
  // k stops at the first pair of neighbouring items that share a run. Reaching the end would mean
  // that no run is split over two lines.
  ASSERT_LT(k + 1, items.size()) << "the text wraps";
  const LocatedText& line1 = items[k];
  const LocatedText& line2 = items[k + 1];
  ASSERT_GT(line2.rect.top, line1.rect.top);
  ViewItem* first = line1.at.GetItem();
  EXPECT_EQ(first->GetContinuation(line1.at), line2.at.GetItem());
  EXPECT_EQ(items.back().at.GetItem()->GetContinuation(items.back().at), nullptr) << "the last item goes on nowhere";

  // Left of the first line: that line's item, unless the flag follows it
  // onto the next line.
  const POINT leftOfLine1{line1.rect.left - 5, (line1.rect.top + line1.rect.bottom) / 2};
  int block = -1;
  int item = -1;
  FindNearestItem(view, leftOfLine1, view->GetBlockList(), &block, &item);
  EXPECT_EQ(item, line1.at.item);
  ViewServices& services = GetViewServices();
  // The services object is shared, so the old callback is kept and put back straight after the
  // lookup, before the checks run.
  const auto mask = services.invisiblesMask;
  services.invisiblesMask = [](bool) { return static_cast<DWORD>(0x20); };
  FindNearestItem(view, leftOfLine1, view->GetBlockList(), &block, &item);
  services.invisiblesMask = mask;
  EXPECT_EQ(block, line2.at.block);
  EXPECT_NE(item, line1.at.item);
}

TEST_F(PointLocationTest, InsideATableTheCellsItemAnswersAndTheMarginRuleDoesNotApply) {
  CorvelView* view = OpenWithMargin("<p>Above</p>\r\n<table border=\"1\"><tr><td>Cell text</td></tr></table>");
  ASSERT_NE(view, nullptr);
  ViewItemCursor table;
  ViewBlockList* list = view->GetBlockList();
  for (int b = 0; b < list->BlockCount() && !table.IsValid(); ++b)
    for (int i = 0; i < list->Block(b)->ItemCount(); ++i)
      if (list->Block(b)->items[static_cast<size_t>(i)]->type == kItemTable) table.Set(list, b, i);
  ASSERT_TRUE(table.IsValid());
  RECT r;
  table.GetItem()->GetAbsoluteRect(&r);
  const POINT inCell{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  ViewItemCursor at;
  ::Run* layer = nullptr;
  LocateAtPoint(view, inCell, &at, &layer, true);
  EXPECT_EQ(layer, nullptr);
  ASSERT_NE(at.list, list) << "the cell's own list";
  ASSERT_NE(at.GetItem(), nullptr);
  EXPECT_EQ(at.GetItem()->type, kItemText);
  // Without tables the pointer's lookup stops at the table.
  LocateAtPoint(view, inCell, &at, &layer, false);
  // The table is not selected here. DescendIntoSelectedTable still answers with it because its
  // rectangle holds the point, and the text in the cell is no deeper table.
  EXPECT_TRUE(at.Equals(table));
  EXPECT_NE(ShapeAt(view, inCell), Resource(kCursorLineMargin));
  // Ten pixels above the table at x = 0 the margin shape appears, which shows that this page has a
  // line margin and that the check before is about the table.
  EXPECT_EQ(ShapeAt(view, POINT{0, r.top - 10}), Resource(kCursorLineMargin));
}

TEST_F(PointLocationTest, AFloatingPanelOverThePointKeepsTheCursorItHas) {
  CorvelView* view = OpenWithMargin("<p>Beside the margin</p>");
  ASSERT_NE(view, nullptr);
  const POINT margin{0, 20};
  ASSERT_EQ(ShapeAt(view, margin), Resource(kCursorLineMargin));
  const POINT scroll = view->GetScrollPosition();
  POINT screen{margin.x - scroll.x, margin.y - scroll.y};
  ::ClientToScreen(view->m_hWnd, &screen);
  CWnd panel;
  ASSERT_TRUE(panel.CreateEx(0, nullptr, u"panel", WS_POPUP | WS_VISIBLE, screen.x - 5, screen.y - 5, 60, 40, nullptr,
                             nullptr));
  CWnd inside;
  // The child fills the panel, so it is the window directly under the point. The view has to trace
  // it to the panel before it can leave the cursor alone.
  ASSERT_TRUE(inside.CreateEx(0, nullptr, nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 60, 40, panel.m_hWnd, nullptr));
  EXPECT_EQ(ShapeAt(view, margin), Resource(kCursorLineMargin)) << "a window that is no panel changes nothing";
  shell_.panelFrames.insert(&panel);
  // Null is the value ShapeAt set before asking, so it proves that no shape was chosen.
  EXPECT_EQ(ShapeAt(view, margin), nullptr) << "the panel's child under the point leaves the cursor";
  panel.ShowWindow(SW_HIDE);
  EXPECT_EQ(ShapeAt(view, margin), Resource(kCursorLineMargin));
  // The set holds the address of a local window, so the entry goes before the window does.
  shell_.panelFrames.erase(&panel);
  inside.DestroyWindow();
  panel.DestroyWindow();
}

TEST_F(PointLocationTest, TheArrowShowsOverSelectedTextAndTheIBeamJustOutside) {
  CorvelView* view = OpenBody("<p>Select some words here</p>");
  ASSERT_NE(view, nullptr);
  ::Run* text = FindText(doc_->GetBodyRun(), u"Select");
  ASSERT_NE(text, nullptr);
  RunRange words;
  // Offsets 0 to 11 cover the 11 characters of "Select some" and leave the rest of the same line
  // unselected for the I-beam check.
  words.Set(text, 0, text, 11, 2);
  ASSERT_TRUE(view->SelectRunRange(words));
  const ViewSelectionController* selection = view->GetViewSelection();
  ASSERT_TRUE(selection->IsValid() && !selection->IsCaret());
  const RECT start = selection->startCaret;
  const RECT end = selection->endCaret;
  const int y = (start.top + start.bottom) / 2;
  // The midpoint between the carets is inside the selection, and 12 pixels past the end caret is
  // on the unselected rest of the line.
  EXPECT_EQ(ShapeAt(view, POINT{(start.left + end.right) / 2, y}), System(kCursorArrow));
  EXPECT_EQ(ShapeAt(view, POINT{end.right + 12, y}), System(kCursorIBeam));
  // Without the focus the arrow shows everywhere.
  noFocus_ = true;
  ::SetFocus(nullptr);
  EXPECT_EQ(ShapeAt(view, POINT{end.right + 12, y}), System(kCursorArrow));
  // Cleared before the next check so that ShapeAt gives the view its focus again; the flag would
  // otherwise carry over into later tests too.
  noFocus_ = false;
  // With an edit open the view is busy.
  doc_->BeginEdit(words, EditDescriptor(1));
  EXPECT_EQ(ShapeAt(view, POINT{end.right + 12, y}), Resource(kCursorBusy));
  doc_->EndEdit();
}

// The text item asks its view for the selection: over selected characters
// it answers the arrow, beside them the I-beam, and with only a caret the
// I-beam everywhere.
TEST_F(PointLocationTest, TheTextItemReadsTheViewsSelectionForItsCursor) {
  CorvelView* view = OpenBody("<p>Select some words here</p>");
  ASSERT_NE(view, nullptr);
  ::Run* text = FindText(doc_->GetBodyRun(), u"Select");
  ASSERT_NE(text, nullptr);
  RunRange words;
  words.Set(text, 0, text, 11, 2);
  ASSERT_TRUE(view->SelectRunRange(words));
  const LayoutViewHost* host = view;
  ASSERT_EQ(host->GetSelectionRange(), view->GetSelectionRange()) << "the layout sees the view's own selection";
  const ViewSelectionController* selection = view->GetViewSelection();
  const int y = (selection->startCaret.top + selection->startCaret.bottom) / 2;
  const POINT inside{(selection->startCaret.left + selection->endCaret.right) / 2, y};
  const POINT beside{selection->endCaret.right + 12, y};
  const std::vector<LocatedText> items = TextItemsOf(view);
  ASSERT_FALSE(items.empty());
  ViewItem* item = items.front().at.GetItem();
  const RECT& line = items.front().rect;
  // The two points must belong to the same item, or the different answers below could come from
  // different items.
  ASSERT_TRUE(beside.x < line.right && beside.y >= line.top && beside.y < line.bottom) << "one item holds the line";
  EXPECT_EQ(item->GetCursor(inside), kCursorArrow);
  EXPECT_EQ(item->GetCursor(beside), kCursorIBeam);
  RunRange caret;
  // Both ends sit at offset 3, so nothing is selected although the point asked about was selected
  // a moment ago. The item must read the current selection each time.
  caret.Set(text, 3, text, 3, 1);
  ASSERT_TRUE(view->SelectRunRange(caret));
  EXPECT_EQ(item->GetCursor(inside), kCursorIBeam);
}

TEST_F(PointLocationTest, DrawingLayersWhereTheyAreKeptApartRefusesOverALayer) {
  CorvelView* view = OpenWithMargin(
      "<p>Text</p><div id=\"a\" style=\"position:absolute; left:200px; top:100px; width:120px; height:80px\">A</div>");
  ASSERT_NE(view, nullptr);
  double_.trackingMode = 1;
  // The layer spans x 200 to 320 and y 100 to 180, so the first point is its centre and the second
  // is clear of it.
  const POINT overLayer{260, 140};
  const POINT elsewhere{500, 300};
  EXPECT_EQ(ShapeAt(view, overLayer), Resource(kCursorDraw));
  view->SetPreventLayerOverlaps(true);
  EXPECT_EQ(ShapeAt(view, overLayer), Resource(kCursorRefused));
  EXPECT_EQ(ShapeAt(view, elsewhere), Resource(kCursorDraw));
  // The line margin takes the drawing shapes too.
  EXPECT_EQ(ShapeAt(view, POINT{0, 400}), Resource(kCursorDraw));
  double_.trackingMode = 0;
  // With tracking off, the margin answers with its own shape again, so the drawing shape above
  // came from the mode.
  EXPECT_EQ(ShapeAt(view, POINT{0, 20}), Resource(kCursorLineMargin));
  view->SetPreventLayerOverlaps(false);
}

}  // namespace

TEST_F(PointLocationTest, AHeaderBarUnderThePointerShowsItsRolloverUntilThePointerMovesOn) {
  CorvelView* view = OpenWithMargin(
      "<p>Far above the table</p><p>Nearer</p><p>Nearest</p><table border=\"1\"><tr><td>Cell</td></tr></table>");
  ASSERT_NE(view, nullptr);
  std::vector<TableHeaderBar*> bars = view->GetTableDecorations()->HeaderBars();
  ASSERT_EQ(bars.size(), 1u);
  const RECT bar = bars[0]->barRect;
  ASSERT_LT(bar.left, bar.right);
  const POINT onBar{(bar.left + bar.right) / 2, (bar.top + bar.bottom) / 2};
  EXPECT_EQ(ShapeAt(view, onBar), System(kCursorArrow));
  EXPECT_EQ(view->GetRolloverTarget(), &view->GetTableDecorations()->Rollover());
  // Over the text far above, the bar's feedback ends.
  const std::vector<LocatedText> items = TextItemsOf(view);
  ASSERT_FALSE(items.empty());
  const RECT text = items.front().rect;
  // Called for its effect on the rollover target; the returned shape is not looked at.
  ShapeAt(view, POINT{text.left + 3, (text.top + text.bottom) / 2});
  EXPECT_EQ(view->GetRolloverTarget(), nullptr);
}

TEST_F(PointLocationTest, TheBorderUnderThePointIsTheInnermostOutlinedBoxesOrALayers) {
  CorvelView* view = OpenWithMargin(
      "<div id=\"outer\" style=\"border:2px solid black; padding:20px\"><div id=\"inner\" style=\"border:2px solid "
      "black\">Inner text</div></div><div id=\"wrap\" style=\"border:1px solid black\"><div id=\"snug\" "
      "style=\"border:1px solid black\">Snug text</div></div><div id=\"layer\" style=\"position:absolute; left:300px; "
      "top:300px; "
      "width:100px; height:60px\">L</div>");
  ASSERT_NE(view, nullptr);
  RECT innerPadding{0, 0, 0, 0};
  RECT innerBorder{0, 0, 0, 0};
  RECT outerPadding{0, 0, 0, 0};
  RECT outerBorder{0, 0, 0, 0};
  ViewBlockList* list = view->GetBlockList();
  ASSERT_TRUE(list->GetRunBounds(RunOf(u"inner"), &innerPadding, &innerBorder));
  ASSERT_TRUE(list->GetRunBounds(RunOf(u"outer"), &outerPadding, &outerBorder));
  bool isLayer = true;
  // The 20 pixels of padding keep the two left borders farther apart than the 3-pixel band, so
  // each point meets just one box.
  ViewItemBox* box =
      FindBorderBlockAt(view, list, innerBorder.left, (innerBorder.top + innerBorder.bottom) / 2, &isLayer);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->run, RunOf(u"inner"));
  EXPECT_FALSE(isLayer);
  box = FindBorderBlockAt(view, list, outerBorder.left, (outerBorder.top + outerBorder.bottom) / 2, &isLayer);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->run, RunOf(u"outer"));
  EXPECT_EQ(FindBorderBlockAt(view, list, (innerPadding.left + innerPadding.right) / 2,
                              (innerPadding.top + innerPadding.bottom) / 2, &isLayer),
            nullptr);
  // Where two borders meet, the inner box answers.
  RECT snugPadding{0, 0, 0, 0};
  RECT snugBorder{0, 0, 0, 0};
  ASSERT_TRUE(list->GetRunBounds(RunOf(u"snug"), &snugPadding, &snugBorder));
  // The 1-pixel border of wrap puts snug's edge one pixel further in, so the point lies in both
  // bands. The outer box answers first, and the descent through its children must go on to snug.
  box = FindBorderBlockAt(view, list, snugBorder.left, (snugBorder.top + snugBorder.bottom) / 2, &isLayer);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->run, RunOf(u"snug"));
  // A layer's band answers with the first box of its content.
  box = FindBorderBlockAt(view, list, 300 + 50, 300 - 2, &isLayer);
  // The layer starts at (300, 300) and is 100 wide, so (350, 298) is over its middle and 2 pixels
  // above its top, outside the layer but inside the 3-pixel band.
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(isLayer);
}

TEST_F(PointLocationTest, AStyledBoxsEdgeShowsItsOutlineUntilThePointerMovesOn) {
  CorvelView* view = OpenWithMargin(
      "<div id=\"first\" style=\"border:2px solid black; padding:10px\">First box</div><div id=\"second\" "
      "style=\"border:2px solid black; padding:10px\">Second box</div><p>Plain text</p>");
  ASSERT_NE(view, nullptr);
  ViewBlockList* list = view->GetBlockList();
  RECT padding[2];
  RECT border[2];
  ASSERT_TRUE(list->GetRunBounds(RunOf(u"first"), &padding[0], &border[0]));
  ASSERT_TRUE(list->GetRunBounds(RunOf(u"second"), &padding[1], &border[1]));
  // The preference lives in shared display resources, so it is changed through this pointer and
  // the old value is written back at the end.
  bool* enabled = &GetDisplayResources().highlightEnabled[0];
  const bool before = *enabled;
  const auto onEdge = [&](int i) { return POINT{border[i].left + 1, (border[i].top + border[i].bottom) / 2}; };
  const POINT text{(padding[1].left + padding[1].right) / 2, border[1].bottom + 20};
  struct Case {
    bool preference;
    bool outlined;
  };
  // The arrow and the rollover target must be the same under both settings; only the outline
  // depends on the preference.
  for (const Case c : {Case{true, true}, Case{false, false}}) {
    *enabled = c.preference;
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(ShapeAt(view, onEdge(i)), System(kCursorArrow));
      EXPECT_EQ(view->GetRolloverTarget(), &BoxRollover());
      ViewItemBox* owner = ViewItemBox::OutlineOwner();
      // Going from box 0 to box 1 also checks that the outline moves, since there is one owner at
      // a time.
      EXPECT_EQ(owner ? owner->run : nullptr, c.outlined ? RunOf(i ? u"second" : u"first") : nullptr) << i;
    }
    ShapeAt(view, text);
    EXPECT_EQ(view->GetRolloverTarget(), nullptr);
    EXPECT_EQ(ViewItemBox::OutlineOwner(), nullptr);
  }
  // A box laid out again takes its outline along.
  *enabled = true;
  ShapeAt(view, onEdge(0));
  ASSERT_NE(ViewItemBox::OutlineOwner(), nullptr);
  // Rebuilding the view lays the boxes out anew, so the owner must be null afterwards and not
  // still point to a box from the old layout.
  view->RebuildView(false);
  EXPECT_EQ(ViewItemBox::OutlineOwner(), nullptr);
  *enabled = before;
}

namespace {

// The instance has no editable region: all of it is locked. With
// wholeLocks, every range asked about is exactly one translator lock.
class WholePageLocked final : public LockedRegionQueries {
 public:
  explicit WholePageLocked(bool wholeLocks) : wholeLocks_(wholeLocks) {}
  int ClipRangeToEditable(RunRange*, int, int, int, int) override { return 0; }
  bool ExtendRangeOverLockedObjects(RunRange*) override { return false; }
  // Reports an intersection but leaves the output list as it was, so a caller that reads the list
  // finds no new runs.
  bool CollectIntersecting(const RunRange&, std::vector<::Run*>*) const override { return true; }
  // This is the one answer that differs between the two tests using the class: false for plain
  // locked content, true for a range that is exactly one lock.
  bool FindLockedObjectAtRange(RunRange*, bool) const override { return wholeLocks_; }

 private:
  bool wholeLocks_;
};

class WholePageLockedGuard final : public DocRegionGuard {
 public:
  explicit WholePageLockedGuard(bool wholeLocks = false) : regions_(wholeLocks) {}
  void Rebuild(::Run*) override {}
  bool HasLockedRegions() const override { return true; }
  void NoteRangeChange(const RunRange&, int, int) override {}
  void CheckChanges(const RunRange&, LockedChangeFlags*) override {}
  // The pointer is to a member, so it is good only as long as the guard lives, and callers must
  // not delete it.
  LockedRegionQueries* Regions() override { return &regions_; }

 private:
  WholePageLocked regions_;
};

TEST_F(PointLocationTest, ARepeatingRegionsTabOverLockedContentKeepsItsArrow) {
  WritePage("repeat.html",
            "<html><!-- InstanceBegin template=\"/Templates/t.dwt\" --><head><title>t</title></head><body>"
            "<p>locked words</p><!-- InstanceBeginRepeat name=\"rows\" --><!-- InstanceBeginRepeatEntry -->"
            "<p>entry words</p><!-- InstanceEndRepeatEntry --><!-- InstanceEndRepeat -->"
            "</body><!-- InstanceEnd --></html>");
  CorvelView* view = Open("repeat.html");
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(doc_->IsTemplateInstance());
  // Installed after the page is open, so it takes the place of whatever guard the document had,
  // and before the idle run and painting, so those already see the page as locked.
  doc_->SetRegionGuard(std::make_unique<WholePageLockedGuard>());
  double_.RunIdleUntilDone();
  // The window is shown and painted for real, because the tab search below depends on the outline
  // having been drawn.
  view->ShowWindow(SW_SHOW);
  view->Invalidate();
  view->UpdateWindow();
  PumpUntilIdle();
  // The repeating region's name tab, wherever the outline put it.
  POINT tab{-1, -1};
  // Tries the pixels of a 400 by 200 area row by row and stops at the first hit on a repeating
  // region's tab; tab.x stays -1 if there is none.
  for (int y = 0; y < 200 && tab.x < 0; ++y)
    for (int x = 0; x < 400 && tab.x < 0; ++x) {
      int key = 0;
      ::Run* region = nullptr;
      if (HitTestOutlineTab(view->GetBlockList(), POINT{x, y}, &key, &region) && region && region->IsTagged() &&
          region->tag == TAG_QVTINSTANCE_REPEAT)
        tab = POINT{x, y};
    }
  ASSERT_GE(tab.x, 0) << "no tab drawn for the repeating region";
  EXPECT_EQ(ShapeAt(view, tab), System(kCursorArrow));
  const std::vector<LocatedText> items = TextItemsOf(view);
  ASSERT_FALSE(items.empty());
  const RECT locked = items.front().rect;
  // The locked words are refused on the same page, so the arrow on the tab is an exception and not
  // a sign that the lock is missing.
  EXPECT_EQ(ShapeAt(view, POINT{(locked.left + locked.right) / 2, (locked.top + locked.bottom) / 2}),
            Resource(kCursorRefused));
}

TEST_F(PointLocationTest, AWholeTranslatorLockUnderThePointIsNotRefused) {
  WritePage("lock.html",
            "<html><!-- InstanceBegin template=\"/Templates/t.dwt\" --><head><title>t</title></head><body>"
            "<p>locked words</p></body><!-- InstanceEnd --></html>");
  CorvelView* view = Open("lock.html");
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(doc_->IsTemplateInstance());
  doc_->SetRegionGuard(std::make_unique<WholePageLockedGuard>(true));
  double_.RunIdleUntilDone();
  view->ShowWindow(SW_SHOW);
  view->Invalidate();
  view->UpdateWindow();
  PumpUntilIdle();
  const std::vector<LocatedText> items = TextItemsOf(view);
  ASSERT_FALSE(items.empty());
  const RECT words = items.front().rect;
  // Only the refused shape is ruled out; which other shape appears is left open.
  EXPECT_NE(ShapeAt(view, POINT{(words.left + words.right) / 2, (words.top + words.bottom) / 2}),
            Resource(kCursorRefused));
}

}  // namespace
