// Layout mode on real pages: where the selection goes when the view enters
// it, that the current mode again changes nothing, the table geometry
// records the view owns, the caret's layout cell outlined when the
// selection shows, and the table decorations' tool tips through a real
// tooltip control.
#include <QToolTip>

#include "engine/model/names/tag_ids.h"
#include "engine/tables/decorators/table_decorator_layout.h"
#include "engine/tables/items/table_geometry.h"
#include "engine/view/selection/view_selection_controller.h"
#include "engine/view/view/tables/view_table_decorations.h"
#include "engine/view/view/tables/view_table_header_bars.h"
#include "engine/view/view/view_test_window.h"
#include "foundation/strings/string_tables.h"
#include "platform/commctrl/common_controls.h"
#include "platform/commctrl/tooltip.h"
#include "platform/win/paint/rect.h"

namespace {

// The two tables stand side by side with no text between them, so NextRaw() on the first gives the
// second, which the selection test relies on.
constexpr const char* kTablePage =
    "<html><body><p>Before the tables.</p>"
    "<table><tr><td>North cell</td><td>East cell</td></tr></table>"
    "<table><tr><td>Second table</td></tr></table></body></html>";

::Run* FirstTableOf(::Run* run) {
  // Searches in the same order as the view, so a test's expected table is the one layout mode
  // picks.
  for (::Run* child = run->FirstChildRaw(); child; child = child->NextRaw()) {
    if (child->IsTagged() && child->tag == TAG_TABLE) return child;
    if (child->IsContainer())
      if (::Run* found = FirstTableOf(child)) return found;
  }
  return nullptr;
}

// Passing FALSE only asks about the update region: nothing is erased or painted, and a pending
// repaint stays pending.
bool WindowHasUpdate(CorvelView* view) {
  RECT update;
  return ::GetUpdateRect(view->m_hWnd, &update, FALSE) != FALSE;
}

class ViewLayoutModeTest : public ViewWindowTest {};

// A frame whose layout mode hides the layout tables' header tabs.
class NoHeaderTabsFrame : public CorvelFrame {
  DECLARE_DYNCREATE(NoHeaderTabsFrame)

 public:
  // SetLayoutMode reads this from the parent frame when it enters layout mode.
  bool GetShowLayoutTableTabs() const override { return false; }
};
// The dynamic creation macros let Open build the window from RUNTIME_CLASS of this frame.
IMPLEMENT_DYNCREATE(NoHeaderTabsFrame, CorvelFrame)

TEST_F(ViewLayoutModeTest, EnteringLayoutModeMovesACaretOutsideTheTablesOntoTheFirstTable) {
  WritePage("tables.html", kTablePage);
  WritePage("plain.html", "<html><body><p>No tables here.</p></body></html>");
  struct Case {
    const char* page;
    const char16_t* caretText;
    bool selectsFirstTable;
  };
  // One case for each outcome: a caret already in a cell stays, a caret outside moves to the first
  // table, and a page without tables leaves the caret alone.
  const Case cases[] = {
      {"tables.html", u"East cell", false},
      {"tables.html", u"Before the tables.", true},
      {"plain.html", u"No tables here.", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.page) + " " + pl::ToUtf8(c.caretText));
    CorvelView* view = Open(c.page);
    ASSERT_NE(view, nullptr);
    // Offset 2 puts the caret within the text, away from its ends, so the check for an unmoved
    // caret compares an exact place.
    const RunPos caret{FindText(doc_->GetBodyRun(), c.caretText), 2};
    ASSERT_TRUE(view->PlaceCaret(caret));
    view->SetLayoutMode(true);
    EXPECT_TRUE(view->InLayoutMode());
    EXPECT_NE(dynamic_cast<TableDecoratorLayout*>(view->GetTableDecorator()), nullptr);
    // A reference to the live selection, so the checks further down see it after each later change
    // of mode.
    const RunRange& range = view->GetViewSelection()->range;
    if (c.selectsFirstTable) {
      ::Run* table = FirstTableOf(doc_->GetBodyRun());
      EXPECT_TRUE(RunPos::SameNormalized(range.start, RunPos{table, kOffsetBefore}));
      EXPECT_TRUE(RunPos::SameNormalized(range.end, RunPos{table, kOffsetAfter}));
      EXPECT_EQ(range.type, 2);
      // A whole table selected in standard mode stays selected.
      view->SetLayoutMode(false);
      ::Run* second = table->NextRaw();
      ASSERT_TRUE(second && second->tag == TAG_TABLE);
      RunRange whole;
      whole.SetRunSpan(second, second);
      // The second table is chosen so that a selection wrongly sent to the first table would show.
      ASSERT_EQ(view->SelectRange(false, 0, whole, true, false), CorvelView::kSelected);
      view->SetLayoutMode(true);
      EXPECT_TRUE(RunPos::SameNormalized(range.start, RunPos{second, kOffsetBefore}));
      EXPECT_TRUE(RunPos::SameNormalized(range.end, RunPos{second, kOffsetAfter}));
    } else {
      // The caret must come back as the same collapsed position, even though SetLayoutMode selects
      // the current range once more.
      EXPECT_EQ(range.start, caret);
      EXPECT_TRUE(range.IsCollapsed());
    }
    // Each case opens its page afresh, so no mode or selection carries over to the next.
    CloseAll();
  }
}

TEST_F(ViewLayoutModeTest, TheCurrentModeAgainChangesNothing) {
  WritePage("tables.html", kTablePage);
  CorvelView* view = Open("tables.html");
  ASSERT_NE(view, nullptr);
  TableDecorator* standard = view->GetTableDecorator();
  ASSERT_NE(standard, nullptr);
  // Painting has to finish first; otherwise an update left from opening the page would look like
  // one caused by the mode call.
  PumpUntilIdle();
  ASSERT_FALSE(WindowHasUpdate(view));
  view->SetLayoutMode(false);
  EXPECT_FALSE(WindowHasUpdate(view));
  // The early return comes before CreateTableDecorator, so the decorator must be the very same
  // object.
  EXPECT_EQ(view->GetTableDecorator(), standard);
  view->SetLayoutMode(true);
  // A real change ends by invalidating the whole window, which shows that the check can detect an
  // update.
  EXPECT_TRUE(WindowHasUpdate(view));
  PumpUntilIdle();
  TableDecorator* layout = view->GetTableDecorator();
  // The first paint in layout mode places the header bars, which repaint
  // their strip once.
  PumpUntilIdle();
  ASSERT_FALSE(WindowHasUpdate(view));
  view->SetLayoutMode(true);
  EXPECT_FALSE(WindowHasUpdate(view));
  EXPECT_EQ(view->GetTableDecorator(), layout);
}

TEST_F(ViewLayoutModeTest, ATableWaitingForItsRelayoutIsLaidOutBeforeTheModeChanges) {
  WritePage("tables.html", kTablePage);
  CorvelView* view = Open("tables.html");
  ASSERT_NE(view, nullptr);
  // A collapsed range after the five letters of "North"; inserting "ern" there makes the text
  // "Northern cell".
  RunRange caret(RunPos{FindText(doc_->GetBodyRun(), u"North cell"), 5},
                 RunPos{FindText(doc_->GetBodyRun(), u"North cell"), 5}, 2);
  ASSERT_TRUE(view->SelectRunRange(caret));
  ASSERT_EQ(doc_->InsertText(caret, u"ern", 3), S_OK);
  // No messages are pumped after the edit, so the table is still waiting when the mode changes.
  ASSERT_NE(view->GetPendingTableRun(), nullptr) << Body();
  ASSERT_EQ(view->TableRelayoutCount(), 0);
  view->SetLayoutMode(true);
  // The count goes from 0 to 1 because SetLayoutMode flushes the waiting table itself, and the
  // pending run is cleared with it.
  EXPECT_EQ(view->TableRelayoutCount(), 1);
  EXPECT_EQ(view->GetPendingTableRun(), nullptr);
  // Nothing waits: the way back lays no table out.
  view->SetLayoutMode(false);
  EXPECT_EQ(view->TableRelayoutCount(), 1);
}

TEST_F(ViewLayoutModeTest, TheModeReachesTheDocumentAndTheFramesHeaderSetting) {
  WritePage("tables.html", kTablePage);
  CorvelView* view = Open("tables.html", RUNTIME_CLASS(NoHeaderTabsFrame));
  ASSERT_NE(view, nullptr);
  // The headers start out shown, so finding them off afterwards shows that the frame's setting was
  // taken over.
  ASSERT_TRUE(view->ShowsLayoutTableHeaders());
  view->SetLayoutMode(true);
  EXPECT_TRUE(doc_->GetLayoutMode());
  EXPECT_FALSE(view->ShowsLayoutTableHeaders());
  // Layout mode alone gives no inset; with the header tabs off it stays 0.
  EXPECT_EQ(view->GetLayoutInset(), 0);
  view->SetLayoutMode(false);
  EXPECT_FALSE(doc_->GetLayoutMode());
}

TEST_F(ViewLayoutModeTest, TheTablesGeometriesAreReadAgainWhenTheModeChanges) {
  WritePage("tables.html", kTablePage);
  CorvelView* view = Open("tables.html");
  ASSERT_NE(view, nullptr);
  // With the aids hidden the headers take no inset: nothing lays the page
  // out again, and the records are read from the tables as they stand.
  view->SetHideAllVisualAids(true);
  PumpUntilIdle();
  ::Run* table = FirstTableOf(doc_->GetBodyRun());
  TableGeometry* geometry = view->GetTableGeometry(table);
  ASSERT_NE(geometry, nullptr);
  // A copy, because the record itself is overwritten below.
  const RECT laidOut = geometry->outerRect;
  ASSERT_FALSE(::IsRectEmpty(&laidOut));
  // A deliberately wrong rectangle: only reading the table again can bring the laid-out one back.
  geometry->outerRect = RECT{0, 0, 1, 1};
  const int rebuilds = view->RebuildCount();
  view->SetLayoutMode(true);
  // An unchanged rebuild count rules out a new layout as the source of the restored rectangle.
  EXPECT_EQ(view->RebuildCount(), rebuilds);
  // The refresh fills the existing record in place, so pointers to it stay good across the change
  // of mode.
  ASSERT_EQ(view->GetTableGeometry(table), geometry);
  EXPECT_TRUE(::EqualRect(&geometry->outerRect, &laidOut));
}

TEST_F(ViewLayoutModeTest, TheHeadersInsetFollowsTheModeAndTheVisualAids) {
  WritePage("tables.html", kTablePage);
  CorvelView* view = Open("tables.html");
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->ShowsLayoutTableHeaders());
  // The steps build on each other: each is applied to the state the one before it left, so their
  // order is part of the test.
  struct Step {
    const char* name;
    void (*apply)(CorvelView*);
    int inset;
  };
  // The inset appears only when layout mode is on, the headers are shown and the aids are not
  // hidden. Hiding the aids in layout mode therefore gives 0, and showing them again brings the
  // inset back.
  const Step steps[] = {
      {"aids hidden in standard mode", [](CorvelView* v) { v->SetHideAllVisualAids(true); }, 0},
      {"layout mode with aids hidden", [](CorvelView* v) { v->SetLayoutMode(true); }, 0},
      {"aids shown again", [](CorvelView* v) { v->SetHideAllVisualAids(false); }, kLayoutTableHeaderInset},
      {"aids hidden in layout mode", [](CorvelView* v) { v->SetHideAllVisualAids(true); }, 0},
      {"aids shown in layout mode", [](CorvelView* v) { v->SetHideAllVisualAids(false); }, kLayoutTableHeaderInset},
      {"standard mode", [](CorvelView* v) { v->SetLayoutMode(false); }, 0},
      {"layout mode with the frame's headers", [](CorvelView* v) { v->SetLayoutMode(true); }, kLayoutTableHeaderInset},
  };
  for (const Step& step : steps) {
    step.apply(view);
    EXPECT_EQ(view->GetLayoutInset(), step.inset) << step.name;
  }
  EXPECT_TRUE(view->ShowsLayoutTableHeaders());
}

// Showing the selection outlines the layout cell the caret is in, one pixel
// past the cell's frame on the right; hiding it leaves nothing there.
TEST_F(ViewLayoutModeTest, TheSelectionShownOutlinesTheCaretsLayoutCell) {
  // No border, spacing or padding, so the table draws no lines of its own beside the cell that
  // could be taken for the outline.
  WritePage("box.html",
            "<html><body><table border=\"0\" cellspacing=\"0\" cellpadding=\"0\"><tr><td width=\"50\" "
            "height=\"30\"></td><td width=\"150\"></td></tr><tr><td height=\"60\"></td><td valign=\"top\">box</td>"
            "</tr></table></body></html>");
  CorvelView* view = Open("box.html");
  ASSERT_NE(view, nullptr);
  view->SetLayoutMode(true);
  ASSERT_TRUE(view->PlaceCaret(RunPos{FindText(doc_->GetBodyRun(), u"box"), 1}));
  PumpUntilIdle();
  const TableGeometry* geometry = view->GetTableGeometry(FirstTableOf(doc_->GetBodyRun()));
  ASSERT_NE(geometry, nullptr);
  // Rows and columns count from zero, so 1, 1 is the cell holding "box".
  const RECT box = geometry->GetCellRect(1, 1);
  // A RECT's right edge is exclusive, so box.right is already the first pixel past the cell. Half
  // way down keeps the point clear of the corners.
  POINT beyond{box.right, (box.top + box.bottom) / 2};
  // The cell rectangle is in document coordinates, while GetPixel on the window's DC needs client
  // ones.
  view->DocToClientPoints(&beyond, 1);
  // What the window shows there, read without painting it again.
  const auto shown = [&] {
    HDC dc = ::GetDC(view->m_hWnd);
    // The mask keeps the three colour bytes, the part compared with the cell colour.
    const COLORREF pixel = ::GetPixel(dc, beyond.x, beyond.y) & 0xFFFFFF;
    ::ReleaseDC(view->m_hWnd, dc);
    return pixel;
  };
  const COLORREF cellColour = view->GetTableDecorations()->LayoutCellColour();
  ViewSelectionController* selection = view->GetViewSelection();
  // Hiding first gives the colour of the bare page at that point, which the last check must find
  // again.
  selection->Hide(view, true);
  const COLORREF plain = shown();
  EXPECT_NE(plain, cellColour);
  EXPECT_EQ(selection->Show(view, true), 1);
  // Read without pumping messages, so Show itself must have drawn the outline.
  EXPECT_EQ(shown(), cellColour);
  EXPECT_EQ(selection->Hide(view, true), 1);
  // The repaint after hiding comes through the message loop, so it has to run before the pixel is
  // read.
  PumpUntilIdle();
  EXPECT_EQ(shown(), plain) << "no line is left past the frame";
}

TEST_F(ViewLayoutModeTest, TheViewOwnsOneGeometryPerTableUntilItsMakerRemovesIt) {
  // Before any table the view makes no map.
  WritePage("plain.html", "<html><body><p>No tables here.</p></body></html>");
  CorvelView* view = Open("plain.html");
  ASSERT_NE(view, nullptr);
  EXPECT_FALSE(view->HasTableGeometryMap());
  // A null geometry is turned away before the map is created.
  view->SetTableGeometry(nullptr, doc_->GetBodyRun());
  EXPECT_FALSE(view->HasTableGeometryMap());
  CloseAll();

  // A laid-out table keeps its geometry in the view.
  WritePage("tables.html", kTablePage);
  view = Open("tables.html");
  ASSERT_NE(view, nullptr);
  ::Run* table = FirstTableOf(doc_->GetBodyRun());
  ASSERT_NE(view->GetTableGeometry(table), nullptr);
  EXPECT_EQ(view->GetTableGeometry(table)->tableRun, table);

  // Only compared, never followed.
  const auto maker = reinterpret_cast<ViewItemTable*>(0x10);
  // Allocated here but not deleted here: SetTableGeometry hands the record to the view.
  auto* first = new TableGeometry;
  first->table = maker;
  view->SetTableGeometry(first, table);
  EXPECT_EQ(view->GetTableGeometry(table), first);
  // A newer record replaces (and frees) the older.
  auto* second = new TableGeometry;
  second->table = maker;
  // Tracking the record about to be freed shows that replacing it also clears the tracked pointer.
  view->SetTrackedTableGeometry(first);
  view->SetTableGeometry(second, table);
  EXPECT_EQ(view->GetTableGeometry(table), second);
  EXPECT_EQ(view->GetTrackedTableGeometry(), nullptr);
  // Another table item cannot remove it; its maker can.
  view->SetTrackedTableGeometry(second);
  // This address differs from the one stored in the record, so the call must leave both the record
  // and the tracking alone.
  view->RemoveTableGeometry(table, reinterpret_cast<ViewItemTable*>(0x20));
  EXPECT_EQ(view->GetTableGeometry(table), second);
  view->RemoveTableGeometry(table, maker);
  EXPECT_EQ(view->GetTableGeometry(table), nullptr);
  EXPECT_EQ(view->GetTrackedTableGeometry(), nullptr);

  view->SetHoverTable(maker, 2, 3);
  // Forgetting a table that is not hovered leaves the hover at row 2, column 3; only the matching
  // one resets it.
  view->ForgetHoverTable(reinterpret_cast<ViewItemTable*>(0x20));
  EXPECT_EQ(view->GetHoverRow(), 2);
  view->ForgetHoverTable(maker);
  EXPECT_EQ(view->GetHoverTable(), nullptr);
  EXPECT_EQ(view->GetHoverRow(), -1);
  EXPECT_EQ(view->GetHoverColumn(), -1);
}

TEST_F(ViewLayoutModeTest, TableToolTipsTakeTheirTextsByKindAndAColumnBorderTipWraps) {
  CorvelView* view = Open("about.html");
  ASSERT_NE(view, nullptr);
  // Registers the tooltip window class, which must exist before CreateWindowExW can use it.
  InitCommonControls();
  HWND tips =
      ::CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP, 0, 0, 0, 0, view->m_hWnd, nullptr, nullptr, nullptr);
  ASSERT_NE(tips, nullptr);
  // Adds a tool of the given kind and asks the control for its text. The control turns to the view
  // for it, so the whole path through OnToolTipText is exercised.
  const auto textOf = [&](UINT kind) {
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.uFlags = TTF_TRACK | TTF_ABSOLUTE;
    tool.hwnd = view->m_hWnd;
    // The kind goes above bit 20 and the 5 below it, as in (2 << 20) | 5 = 2097157. The handler's
    // shift drops the 5, so it must not affect the text.
    tool.uId = (kind << 20) | 5;
    // This value makes the control request the text from the owner window by TTN_NEEDTEXTW instead
    // of storing a string.
    tool.lpszText = LPSTR_TEXTCALLBACKW;
    ::SendMessageW(tips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    char16_t buffer[600] = {};
    // The same structure now points to the buffer that receives the text; the 600 sent with the
    // message is the buffer's size in characters.
    tool.lpszText = buffer;
    ::SendMessageW(tips, TTM_GETTEXTW, 600, reinterpret_cast<LPARAM>(&tool));
    return std::u16string(buffer);
  };
  CString cell;
  GetLocalizedString(cell, u"tables/cellTooltip");
  CString row;
  GetLocalizedString(row, u"tables/rowBorderTooltip");
  ASSERT_FALSE(cell.IsEmpty());
  EXPECT_EQ(textOf(2), std::u16string(cell.View()));
  EXPECT_EQ(textOf(3), std::u16string(row.View()));
  // -1 means that no maximum width is set: cell and row border tips leave the control unwrapped.
  EXPECT_EQ(::SendMessageW(tips, TTM_GETMAXTIPWIDTH, 0, 0), -1);
  EXPECT_TRUE(view->IsTooltipShown());
  // The view's buffer holds the last text asked for, here the row border's.
  EXPECT_EQ(std::u16string(view->GetTooltipText()), std::u16string(row.View()));
  // The highlight kind is answered, but with empty text.
  EXPECT_EQ(textOf(1), u"");

  // A column border's long text wraps at 300 pixels.
  CString column;
  GetLocalizedString(column, u"tables/colBorderTooltip");
  EXPECT_EQ(textOf(4), std::u16string(column.View()));
  // Asking for the column border text is enough to set the width, since the handler does so while
  // it answers.
  EXPECT_EQ(::SendMessageW(tips, TTM_GETMAXTIPWIDTH, 0, 0), 300);
  TTTOOLINFOW border{};
  border.cbSize = sizeof(border);
  border.hwnd = view->m_hWnd;
  // Window and id must match the tool that textOf(4) added, because the control finds a tool by
  // this pair.
  border.uId = (4u << 20) | 5;
  ::SendMessageW(tips, TTM_TRACKPOSITION, 0, MAKELPARAM(40, 50));
  ::SendMessageW(tips, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&border));
  // The shown tip goes through Qt here, and a line break in its text shows that the width limit
  // split it into lines.
  EXPECT_TRUE(QToolTip::text().contains(QLatin1Char('\n')));
  ::SendMessageW(tips, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&border));

  // Another kind is not answered: the tip stays without text.
  NMTTDISPINFOW other{};
  other.hdr.hwndFrom = tips;
  // Kind 9 has no text key, so the handler returns 0 before it touches the structure, and lpszText
  // keeps the null it started with.
  other.hdr.idFrom = (9u << 20) | 5;
  other.hdr.code = TTN_NEEDTEXTW;
  EXPECT_EQ(view->SendMessage(WM_NOTIFY, other.hdr.idFrom, reinterpret_cast<LPARAM>(&other)), 0);
  EXPECT_EQ(other.lpszText, nullptr);
  ::DestroyWindow(tips);
}

}  // namespace
