// What the view offers around its page: the page background read from the
// BODY and painted, the layer manager's selection for the script form view,
// Ctrl with an arrow aligning selected layers, the layers following a text
// selection after layout, the frameset told of frame-changing edits, the
// ruler following a scroll, the selection touching a table, and the grid
// and table-width switches.
#include <string>

#include "engine/layout/paint/page_paint_test_support.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/view/frame/frame_ruler.h"
#include "engine/view/frames/frameset_view.h"
#include "engine/view/layers/layer_manager.h"
#include "engine/view/view/view_test_window.h"
#include "foundation/drawing/app_colors.h"
#include "platform/gdi/sys_colors.h"

namespace {

// Counts the initial-update messages it gets.
class CountingFramesetView : public CZCorvelFramesetView {
  // Gives the class MFC's runtime information, as for the other view and frame classes made for
  // these tests.
  DECLARE_DYNCREATE(CountingFramesetView)

 public:
  // Does not call the base class, so the message is counted and no frameset content is built for
  // it.
  void OnInitialUpdate() override { ++updates; }
  static inline int updates = 0;
};
IMPLEMENT_DYNCREATE(CountingFramesetView, CZCorvelFramesetView)

class ScrollRuler : public FrameRuler {
 public:
  // Records the last origin and redraw flag it was given and draws nothing. The tests read both
  // fields directly.
  void SetOrigin(int x, int y, CView*, bool redraw) override {
    origin = POINT{x, y};
    redrawn = redraw;
  }
  // The units and the cursor play no part in these tests, so the remaining overrides do nothing or
  // return 0.
  void SetUnits(int, bool) override {}
  POINT GetOrigin(CView*) const override { return origin; }
  int GetUnits() const override { return 0; }
  void TrackCursor() override {}
  POINT origin{0, 0};
  bool redrawn = false;
};

// Supplies the recording ruler to the view through the frame's GetRuler.
class ScrollRulerFrame : public CorvelFrame {
  DECLARE_DYNCREATE(ScrollRulerFrame)

 public:
  FrameRuler* GetRuler() override { return &ruler; }
  // Shared by every frame of this class, so values from an earlier test remain. Tests assign a
  // fresh ScrollRuler before they measure.
  static inline ScrollRuler ruler;
};
IMPLEMENT_DYNCREATE(ScrollRulerFrame, CorvelFrame)

class ViewPageServicesTest : public ViewWindowTest {
 protected:
  // The caller passes the complete opening BODY tag, which lets a case put attributes on it; the
  // closing tags are added here. Every call writes the same file, p.html.
  CorvelView* OpenBody(const std::string& bodyTag, const std::string& content,
                       CRuntimeClass* frameClass = RUNTIME_CLASS(CorvelFrame)) {
    WritePage("p.html", "<html><head><title>p</title></head>" + bodyTag + content + "</body></html>");
    return Open("p.html", frameClass);
  }
  // Spaces are removed so that "left: 120px" and "left:120px" compare alike. The run must have a
  // style attribute: the fallback is null, and a string cannot be built from that.
  static std::string StyleOf(::Run* run) {
    std::u16string style(run->GetAttribute(ATTR_STYLE, nullptr, false));
    std::erase(style, u' ');
    return pl::ToUtf8(style);
  }
};

// Layer a covers x 10 to 90 and y 10 to 50, layer b x 120 to 180 and y 70 to 100. The alignment
// results below are worked out from these edges.
constexpr const char* kTwoLayersAboveText =
    "<div id=\"a\" style=\"position:absolute; left:10px; top:10px; width:80px; height:40px\">A</div>"
    "<div id=\"b\" style=\"position:absolute; left:120px; top:70px; width:60px; height:30px\">B</div>"
    "<p>Text below the layers.</p>";

// In the last case the settings count as present because of the image alone, while the colour
// stays at the white default. Without any repeat style both directions repeat.
TEST_F(ViewPageServicesTest, ThePageBackgroundIsTheBodys) {
  struct Case {
    const char* body;
    bool has;
    COLORREF colour;
    bool image;
    bool repeatX;
    bool repeatY;
  };
  const Case cases[] = {
      {"<body>", false, RGB(255, 255, 255), false, true, true},
      {"<body bgcolor=\"#336699\">", true, RGB(0x33, 0x66, 0x99), false, true, true},
      {"<body style=\"background-image:url(images/bullet.gif); background-repeat:repeat-x\">", true, RGB(255, 255, 255),
       true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    StorePictures pictures;
    CorvelView* view = OpenBody(c.body, "<p>Page</p>");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->HasBackgroundImageSettings(), c.has);
    EXPECT_EQ(view->GetBackgroundColor(), c.colour);
    EXPECT_EQ(view->GetBackgroundImage() != nullptr, c.image);
    EXPECT_EQ(view->GetBackgroundRepeatX(), c.repeatX);
    EXPECT_EQ(view->GetBackgroundRepeatY(), c.repeatY);
    // What paints is what the accessors say.
    const QImage grab = Grab(view, "background");
    // A point 30 pixels in from the bottom right corner, well away from the paragraph at the top,
    // so that it shows bare background.
    const QPoint corner = ClientArea(view).bottomRight() - QPoint(30, 30);
    // A page with a picture has no single expected colour, so that case is checked through the
    // accessors only.
    if (!c.image) {
      const QRgb expected = qRgb(GetRValue(c.colour), GetGValue(c.colour), GetBValue(c.colour));
      EXPECT_EQ(grab.pixelColor(corner).rgb() & 0xFFFFFF, expected & 0xFFFFFF);
    }
    // The next case writes p.html again and opens it anew, so this view goes first.
    CloseAll();
  }
}

// Paints the whole page, then only a part of it, and expects the same pixels both times. The
// pattern must start at the page's corner and not at the corner of the area being repainted.
TEST_F(ViewPageServicesTest, ARepaintOfPartOfThePageTilesItsPictureFromThePagesCorner) {
  StorePictures pictures;
  QImage tile(10, 10, QImage::Format_RGB32);
  // The 10 by 10 tile is blue except for its upper left quarter, which is yellow, so a shifted
  // pattern shows in both directions.
  tile.fill(Qt::blue);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x) tile.setPixelColor(x, y, Qt::yellow);
  ASSERT_TRUE(tile.save(QString::fromStdString(SitePath("tile.png")), "PNG"));
  CorvelView* view = OpenBody("<body style=\"background-image:url(tile.png)\">", "");
  ASSERT_NE(view, nullptr);
  const QImage whole = Grab(view, "whole");
  // Neither 13 nor 17 is a multiple of 10. The page's pattern has tile pixel (3, 7) here, which is
  // blue; tiling restarted at this corner would put yellow pixel (0, 0) in its place.
  const RECT part{13, 17, 61, 52};
  ::InvalidateRect(view->m_hWnd, &part, FALSE);
  PumpUntilIdle();
  const QImage repainted = Grab(view, "part");
  const QPoint origin = ClientArea(view).topLeft();
  // Steps of 3 give 16 columns and 12 rows of samples, enough to meet every column and row of the
  // 10-pixel tile.
  for (int y = part.top; y < part.bottom; y += 3)
    for (int x = part.left; x < part.right; x += 3)
      ASSERT_EQ(repainted.pixel(origin + QPoint(x, y)), whole.pixel(origin + QPoint(x, y))) << x << "," << y;
  // Guards against both grabs being wrong in the same way: (12, 12) is tile pixel (2, 2), which is
  // yellow, and (17, 17) is (7, 7), which is blue.
  EXPECT_EQ(QColor(whole.pixel(origin + QPoint(12, 12))), QColor(Qt::yellow)) << "tiles from the corner";
  EXPECT_EQ(QColor(whole.pixel(origin + QPoint(17, 17))), QColor(Qt::blue));
}

// The doctype chooses the default colour: the two Layout-Engine endings lead to different ones, a
// bgcolor on the BODY wins over it, and an ordinary HTML doctype keeps white.
TEST_F(ViewPageServicesTest, ALayoutEnginePageWithoutAColourShowsTheProgramsFace) {
  struct Case {
    const char* doctype;
    const char* body;
    COLORREF colour;
  };
  const Case cases[] = {
      {"<!DOCTYPE html PUBLIC \"-//Orvanel//TLExtension Layout-Engine 5.0//EN\">", "<body>",
       ::GetSysColor(COLOR_BTNFACE)},
      {"<!DOCTYPE html PUBLIC \"-//Orvanel//TLExtension Layout-Engine 5.0//pi\">", "<body>", GetAppColor(0)},
      {"<!DOCTYPE html PUBLIC \"-//Orvanel//TLExtension Layout-Engine 5.0//pi\">", "<body bgcolor=\"#336699\">",
       RGB(0x33, 0x66, 0x99)},
      {"<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">", "<body>", RGB(255, 255, 255)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.doctype) + c.body);
    WritePage("d.html",
              std::string(c.doctype) + "<html><head><title>d</title></head>" + c.body + "<p>x</p></body></html>");
    CorvelView* view = Open("d.html");
    ASSERT_NE(view, nullptr);
    const QImage grab = Grab(view, "face");
    const QColor corner(grab.pixel(ClientArea(view).bottomRight() - QPoint(30, 30)));
    EXPECT_EQ(corner, QColor(GetRValue(c.colour), GetGValue(c.colour), GetBValue(c.colour)));
    CloseAll();
  }
}

TEST_F(ViewPageServicesTest, InLayoutModeAHeightOnlyResizeLaysOutAgainAndTheRulerFollows) {
  CorvelView* view = OpenBody("<body>", "<p>x</p>", RUNTIME_CLASS(ScrollRulerFrame));
  ASSERT_NE(view, nullptr);
  ScrollRuler& ruler = ScrollRulerFrame::ruler;
  view->SetLayoutMode(true);
  PumpUntilIdle();
  // Discards what switching to layout mode and the first layout told the ruler.
  ruler = ScrollRuler();
  // An origin the view is not expected to report, so the later match shows that the resize really
  // set it.
  ruler.origin = POINT{-1, -1};
  const int updates = view->UpdateCount();
  frame_->MoveWindow(0, 0, 820, 500);
  PumpUntilIdle();
  EXPECT_GT(view->UpdateCount(), updates);
  EXPECT_EQ(ruler.origin.x, view->GetRulerOrigin().x) << "the ruler follows the resized view";
  // A resize moves the ruler without asking it to redraw, unlike the scroll tested at the end.
  EXPECT_FALSE(ruler.redrawn);
}

// The table's range is compared with selections inside it, across either of its edges and wholly
// outside it on both sides.
TEST_F(ViewPageServicesTest, TheSelectionTouchesATableWhenItLiesInOrPartlyInIt) {
  CorvelView* view = OpenBody("<body>", "<p>Before it.</p><table><tr><td>Cell text</td></tr></table><p>After it.</p>");
  ASSERT_NE(view, nullptr);
  ::Run* cell = FindText(doc_->GetBodyRun(), u"Cell");
  ::Run* before = FindText(doc_->GetBodyRun(), u"Before");
  ::Run* after = FindText(doc_->GetBodyRun(), u"After");
  ::Run* table = cell->FindAncestorWithTag(TAG_TABLE);
  ASSERT_NE(table, nullptr);
  RunRange tableRange;
  // A span from the table's run to the same run stands for the table as a whole.
  tableRange.SetRunSpan(table, table);
  struct Case {
    RunPos start;
    RunPos end;
    bool touches;
  };
  const Case cases[] = {
      {{cell, 1}, {cell, 1}, true},    // a caret inside
      {{cell, 0}, {cell, 4}, true},    // a word inside
      {{before, 2}, {cell, 2}, true},  // from before into it
      {{cell, 2}, {after, 2}, true},   // from it to after
      {{before, 0}, {before, 3}, false}, {{after, 0}, {after, 3}, false},
  };
  for (const Case& c : cases) {
    // The range is written straight into the selection, so only the overlap test is exercised and
    // not the way a selection is normally made.
    view->GetViewSelection()->range = RunRange(c.start, c.end, 2);
    EXPECT_EQ(view->SelectionTouchesTable(tableRange), c.touches)
        << "starting in the cell " << (c.start.run == cell) << " at " << c.start.offset;
  }
}

// The view's switches and the grid's own settings must be one state: a value written through
// either is read through the other.
TEST_F(ViewPageServicesTest, TheGridSwitchesReadAndWriteTheViewsGrid) {
  CorvelView* view = OpenBody("<body>", "<p>x</p>");
  ASSERT_NE(view, nullptr);
  view->SetGridVisible(true);
  EXPECT_TRUE(view->GetGridVisible());
  EXPECT_TRUE(view->GetGrid().settings.visible);
  view->SetGridVisible(false);
  EXPECT_FALSE(view->GetGridVisible());
  view->GetGrid().settings.snap = true;
  EXPECT_TRUE(view->IsSnapToGrid());
  view->SetShowTableWidths(true);
  EXPECT_TRUE(view->IsTableWidthsShown());
  // The table widths option was switched on just before, so the getter has to take the hidden aids
  // into account as well as the option.
  view->SetHideAllVisualAids(true);
  EXPECT_FALSE(view->IsTableWidthsShown()) << "hidden with the visual aids";
}

TEST_F(ViewPageServicesTest, TheScriptFormViewSelectsLayersThroughTheView) {
  CorvelView* view = OpenBody("<body>", kTwoLayersAboveText);
  ASSERT_NE(view, nullptr);
  CorvelViewLayerManager* layers = view->GetLayerManager();
  ASSERT_EQ(layers->Nodes().size(), 2u);
  ::Run* second = layers->GetLayerRun(1);
  // Naming a layer's run selects that layer and makes it the primary one.
  view->ForwardToLayerManager(second, 1, true);
  EXPECT_EQ(layers->GetPrimarySelectedRun(), second);
  EXPECT_EQ(view->SelectedLayerCount(), 1);
  // A null run clears the selection.
  view->ForwardToLayerManager(nullptr, 0, true);
  EXPECT_EQ(view->SelectedLayerCount(), 0);
}

// Layer a is moved to b's edges. For the left and top sides that is b's 120 and 70. For the right
// side it is 180 less a's width of 80, giving 100; for the bottom it is 100 less a's height of 40,
// giving 60.
TEST_F(ViewPageServicesTest, CtrlWithAnArrowAlignsTwoSelectedLayersOnThatSide) {
  // The layer selected first goes onto the edge of the primary one.
  struct Case {
    int key;
    const char* expected;
  };
  const Case cases[] = {
      {Qt::Key_Left, "left:120px"},
      {Qt::Key_Up, "top:70px"},
      {Qt::Key_Right, "left:100px"},
      {Qt::Key_Down, "top:60px"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    CorvelView* view = OpenBody("<body>", kTwoLayersAboveText);
    ASSERT_NE(view, nullptr);
    CorvelViewLayerManager* layers = view->GetLayerManager();
    ASSERT_EQ(layers->Nodes().size(), 2u);
    ::Run* first = layers->GetLayerRun(0);
    // The order matters: the layer added last becomes the primary one, so b stays put and a moves.
    layers->SelectLayer(first, 1, false);
    layers->AddLayerToSelection(layers->GetLayerRun(1));
    ASSERT_TRUE(layers->HasMultipleSelection());
    WithModifier(view, Qt::Key_Control, Qt::ControlModifier, [&] { Key(view, c.key, QString(), Qt::ControlModifier); });
    // Looks at a's style alone, since the layer selected first is the one the command rewrites.
    EXPECT_NE(StyleOf(first).find(c.expected), std::string::npos) << StyleOf(first);
    CloseAll();
  }
}

// With a single layer there is no other edge to align to, so the key must neither make an edit nor
// change the position.
TEST_F(ViewPageServicesTest, CtrlWithAnArrowAndOneLayerSelectedAlignsNothing) {
  CorvelView* view = OpenBody("<body>", kTwoLayersAboveText);
  ASSERT_NE(view, nullptr);
  CorvelViewLayerManager* layers = view->GetLayerManager();
  ASSERT_EQ(layers->Nodes().size(), 2u);
  layers->SelectLayer(layers->GetLayerRun(0), 0, false);
  // The counter keeps a record for each edit, so an unchanged length shows that none was made, not
  // even one that leaves the style as it was.
  const size_t edits = counter.opcodes.size();
  WithModifier(view, Qt::Key_Control, Qt::ControlModifier,
               [&] { Key(view, Qt::Key_Left, QString(), Qt::ControlModifier); });
  EXPECT_EQ(counter.opcodes.size(), edits);
  EXPECT_NE(StyleOf(layers->GetLayerRun(0)).find("left:10px"), std::string::npos);
}

// The same block is laid out twice, first with a caret in it and then with a word range selected.
// Only the range may end the layer selection.
TEST_F(ViewPageServicesTest, ATextRangeLaidOutEndsTheLayerSelection) {
  CorvelView* view = OpenBody("<body>", kTwoLayersAboveText);
  ASSERT_NE(view, nullptr);
  CorvelViewLayerManager* layers = view->GetLayerManager();
  ASSERT_EQ(layers->Nodes().size(), 2u);
  ::Run* text = FindText(doc_->GetBodyRun(), u"Text below");
  ASSERT_NE(text, nullptr);
  // A caret leaves the selected layer alone.
  layers->SelectLayer(layers->GetLayerRun(0), 1, true);
  const RunRange words(RunPos{text, 0}, RunPos{text, 4}, 2);
  // The text's block laid out again, as after an edit.
  const auto relayOut = [&] {
    // Marking the words dirty makes the update lay out their block without changing the text.
    view->MarkRangeDirty(words);
    view->OnUpdate(nullptr, 0, nullptr);
  };
  ASSERT_TRUE(view->PlaceCaret(RunPos{text, 2}));
  relayOut();
  EXPECT_EQ(view->SelectedLayerCount(), 1);
  // Selecting is followed by a new layout because the layer selection is expected to follow the
  // text selection once layout has run.
  ASSERT_TRUE(view->SelectRunRange(words));
  relayOut();
  EXPECT_EQ(view->SelectedLayerCount(), 0);
}

// The frameset window is told only when both conditions hold: the page has a frameset, and the
// edit is of a frame-changing kind. Each of the other two cases drops one of them.
TEST_F(ViewPageServicesTest, AFrameChangingEditOfAFramesetPageTellsTheFramesetWindow) {
  struct Case {
    const char* page;
    int opcode;
    int told;
  };
  const Case cases[] = {
      {"<html><head><title>f</title></head><frameset cols=\"50%,50%\"><frame src=\"a.html\">"
       "<frame src=\"b.html\"></frameset><body><p>x</p></body></html>",
       178, 1},
      {"<html><head><title>f</title></head><frameset cols=\"50%,50%\"><frame src=\"a.html\">"
       "<frame src=\"b.html\"></frameset><body><p>x</p></body></html>",
       kInsertTextOpcode, 0},
      {"<html><head><title>f</title></head><body><p>x</p></body></html>", 178, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.opcode) + " " + c.page);
    WritePage("f.html", c.page);
    CorvelView* view = Open("f.html");
    ASSERT_NE(view, nullptr);
    auto* frame = dynamic_cast<CorvelFrame*>(frame_);
    ASSERT_NE(frame, nullptr);
    auto* frameset = new CountingFramesetView;
    ASSERT_TRUE(frameset->Create(nullptr, nullptr, WS_CHILD, RECT{0, 0, 10, 10}, frame, 0x7F00, nullptr));
    frame->SetFramesetView(frameset);
    // Zeroed after the window is created and attached, so that only messages caused by the edit
    // count.
    CountingFramesetView::updates = 0;
    EditDescriptor descriptor(c.opcode);
    RunRange none;
    // Only the notifications around an edit are sent and the page is not changed, so the opcode
    // alone decides the outcome.
    view->OnEditBegin(none, &descriptor);
    view->OnEditEnd();
    // Reads the count after the queue has drained, so that a posted message is counted too.
    PumpUntilIdle();
    EXPECT_EQ(CountingFramesetView::updates, c.told);
    // Detached before its window is destroyed, so that the frame does not keep a pointer to it.
    frame->SetFramesetView(nullptr);
    frameset->DestroyWindow();
    CloseAll();
  }
}

// The ruler belongs to the frame, and a view without the focus must leave it alone when it
// scrolls.
TEST_F(ViewPageServicesTest, AScrollMovesTheRulerOnlyWhileTheViewHasTheFocus) {
  WriteLongPage("long.html", 200);
  CorvelView* view = Open("long.html", RUNTIME_CLASS(ScrollRulerFrame));
  ASSERT_NE(view, nullptr);
  ScrollRuler& ruler = ScrollRulerFrame::ruler;
  // The first half depends on this: without the focus no scroll would reach the ruler.
  ASSERT_TRUE(view->HasFocus());
  ruler = ScrollRuler();
  view->ScrollToPosition(POINT{0, 100});
  EXPECT_EQ(ruler.origin.y, 100);
  EXPECT_TRUE(ruler.redrawn);
  view->ScrollToPosition(POINT{0, 100});
  EXPECT_EQ(ruler.origin.y, 100) << "no scroll, no move";
  view->ScrollToPosition(POINT{0, 40});
  EXPECT_EQ(ruler.origin.y, 40);
  ::SetFocus(nullptr);
  PumpUntilIdle();
  ASSERT_FALSE(view->HasFocus());
  view->ScrollToPosition(POINT{0, 0});
  // The view was sent to 0, but the ruler keeps the 40 from the last scroll made with the focus.
  EXPECT_EQ(ruler.origin.y, 40);
}

}  // namespace
