// The layout engine on real template dialogs with markers, resized the way
// the user does it: WM_SIZING offers a rectangle, WM_SIZE follows.
#include "shell/dialogs/layout/dialog_layout.h"

#include <gtest/gtest.h>

#include <QImage>
#include <map>
#include <string>

#include "platform/win/windows/window_automation.h"
#include "shell/dialogs/base/resizable_dlg.h"
#include "shell/dialogs/layout/layout_markers.h"
#include "shell/dialogs/testing/dialog_test_support.h"

namespace {

using dlgtest::Height;
using dlgtest::ItemRect;
using dlgtest::Width;

class LayoutDialog : public ResizableDlg {
 public:
  explicit LayoutDialog(UINT id) : ResizableDlg(id, nullptr, true), id_(id) {}
  bool Open() {
    if (!Create(id_, nullptr)) return false;
    ShowWindow(SW_SHOW);
    return true;
  }

 private:
  UINT id_;
};

class DialogLayoutTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(resources_.Loaded()); }

  static CSplitterCtrl& Bar(LayoutDialog& dialog) { return *dialog.DialogLayout().Splitters().at(0); }
  // Presses on the bar, drags to x (in the bar's client coordinates) and lets go.
  static void DragBarTo(CSplitterCtrl& bar, int x) {
    // MAKELPARAM keeps only the low word, so a negative x travels as a 16-bit value: -2000 becomes
    // 0xF830. The halfway move makes the bar handle more than one step of a drag.
    bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 5));
    bar.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x / 2, 5));
    bar.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, 5));
    bar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, 5));
  }

  // Constructed before the test body and destroyed after it, so the dialogs, which are locals of
  // the body, go first.
  dlgtest::TestResources resources_{"layout_dialogs.rc"};
};

// Without markers each edge hangs on the left or top border with ratio 0, so its place works out
// to its old coordinate at any size.
TEST_F(DialogLayoutTest, WithoutMarkersOnlyTheClampAndTheGripAct) {
  LayoutDialog dialog(3001);
  ASSERT_TRUE(dialog.Open());
  const RECT edit = ItemRect(dialog, 3011);
  const RECT ok = ItemRect(dialog, IDOK);
  const RECT outer = dlgtest::WindowRect(dialog);

  dlgtest::GrowBy(dialog, 120, 60);
  EXPECT_EQ(ItemRect(dialog, 3011), edit);
  EXPECT_EQ(ItemRect(dialog, IDOK), ok);
  const SIZE client = dlgtest::ClientSize(dialog);
  const CCornerHashes* grip = dialog.DialogLayout().SizeGrip();
  ASSERT_NE(grip, nullptr);
  EXPECT_EQ(dlgtest::ClientRectOf(grip->m_hWnd), (RECT{client.cx - 10, client.cy - 10, client.cx, client.cy}));
  CString gripText;
  grip->GetWindowText(gripText);
  EXPECT_EQ(gripText, CString(u"Hash"));

  // Shrinking below the designed size stops at it.
  RECT small = dlgtest::WindowRect(dialog);
  // 50 pixels narrower and 30 lower than the designed window, so both clamps have to act.
  small.right = small.left + Width(outer) - 50;
  small.bottom = small.top + Height(outer) - 30;
  const RECT applied = dlgtest::SizeBy(dialog, WMSZ_BOTTOMRIGHT, small);
  EXPECT_EQ(Width(applied), Width(outer));
  EXPECT_EQ(Height(applied), Height(outer));
  EXPECT_EQ(ItemRect(dialog, 3011), edit);
}

// The divide is a vertical line, so only left and right edges react even though the window also
// grows by 40 in height.
TEST_F(DialogLayoutTest, ADivideStretchesWhatItCrossesAndMovesWhatLiesBeyond) {
  LayoutDialog dialog(3002);  // its marker is written "DIVIDE"
  ASSERT_TRUE(dialog.Open());
  EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(dialog, 3090)));
  // Another test names its marker in lower case, so the two together show that case does not
  // matter.
  EXPECT_EQ(ClassifyLayoutChild(::GetDlgItem(dialog, 3090)), kMarkerDivide);
  const RECT edit = ItemRect(dialog, 3011);
  const RECT button = ItemRect(dialog, 3012);
  const RECT label = ItemRect(dialog, 3013);

  const int dx = 90;
  dlgtest::GrowBy(dialog, dx, 40);
  const RECT stretched = ItemRect(dialog, 3011);
  EXPECT_EQ(stretched.left, edit.left);
  // The right edge lies past the divide and holds to the far border, the left edge lies before it
  // and holds to the near one.
  EXPECT_EQ(stretched.right, edit.right + dx);
  EXPECT_EQ(stretched.top, edit.top);
  EXPECT_EQ(stretched.bottom, edit.bottom);
  const RECT moved = ItemRect(dialog, 3012);
  EXPECT_EQ(moved.left, button.left + dx);
  EXPECT_EQ(Width(moved), Width(button));
  EXPECT_EQ(moved.top, button.top);
  EXPECT_EQ(ItemRect(dialog, 3013), label);

  // A right click reveals the markers.
  dialog.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
  EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(dialog, 3090)));
}

TEST_F(DialogLayoutTest, AnAnchorInTheMiddleMovesWhatLiesBeyondByHalf) {
  LayoutDialog dialog(3003);
  ASSERT_TRUE(dialog.Open());
  const RECT button = ItemRect(dialog, 3012);
  const RECT label = ItemRect(dialog, 3013);
  // Two steps, 100 and then 160, make 260 in all. Places are computed from the whole client size,
  // not from the step, so no rounding error adds up.
  for (const int dx : {100, 160}) {
    const SIZE before = dlgtest::ClientSize(dialog);
    dlgtest::GrowBy(dialog, dx, 0);
    const int grown = dlgtest::ClientSize(dialog).cx - before.cx;
    ASSERT_EQ(grown, dx);
  }
  const RECT moved = ItemRect(dialog, 3012);
  // The anchor sits near the middle, so the button moves by half of 260. One pixel is allowed
  // because the ratio may not be exactly a half and OnSize truncates.
  EXPECT_NEAR(moved.left - button.left, 130, 1);
  // Both edges hang on the same anchor and truncate alike, which keeps the width.
  EXPECT_EQ(Width(moved), Width(button));
  EXPECT_EQ(ItemRect(dialog, 3013), label);
}

// The bar has a neighbour before it but none after it, so one drag is bounded by a control and the
// other by the client border.
TEST_F(DialogLayoutTest, ASplitterStopsAtItsNeighbourElseAtTheClientBorder) {
  LayoutDialog dialog(3004);
  ASSERT_TRUE(dialog.Open());
  CSplitterCtrl& bar = Bar(dialog);
  EXPECT_TRUE(bar.IsVertical());
  EXPECT_EQ(bar.PrevNeighbour(), ::GetDlgItem(dialog, 3091));
  EXPECT_EQ(bar.NextNeighbour(), nullptr);
  const RECT right = ItemRect(dialog, 3012);
  // Measured before dragging; the page's left edge hangs on the splitter marker, so this distance
  // has to survive the drag.
  const int gap = right.left - dlgtest::ClientRectOf(bar).right;

  DragBarTo(bar, -2000);
  const RECT atLeft = dlgtest::ClientRectOf(bar);
  EXPECT_EQ(atLeft.left, ItemRect(dialog, 3091).right);
  EXPECT_EQ(ItemRect(dialog, 3090).left, atLeft.left);  // the marker goes along
  // The page beyond the bar follows it while it is dragged.
  EXPECT_EQ(ItemRect(dialog, 3012).left - atLeft.right, gap);

  DragBarTo(bar, 5000);
  const RECT atRight = dlgtest::ClientRectOf(bar);
  const int client = dlgtest::ClientSize(dialog).cx;
  // The ratio is a float and places are cut to whole pixels, so the bar may stop one short of the
  // border.
  EXPECT_LE(atRight.right, client);
  EXPECT_GE(atRight.right, client - 1);

  // The bar keeps its place relative to the client as the window grows.
  DragBarTo(bar, -2000);
  const RECT before = dlgtest::ClientRectOf(bar);
  dlgtest::GrowBy(dialog, 80, 0);
  const RECT after = dlgtest::ClientRectOf(bar);
  EXPECT_EQ(Width(after), Width(before));
  EXPECT_GE(after.left, before.left);
}

// The window as drawn, read back.
QImage Picture(HWND window, const char* name) {
  ::PumpUntilIdle();
  const std::string path = testing::TempDir() + name;
  // A failed grab gives a null image, which the caller can assert on instead of reading pixels
  // from it.
  if (!GrabWindowToPng(window, pl::FromUtf8(path).c_str())) return QImage();
  return QImage(QString::fromStdString(path));
}

TEST_F(DialogLayoutTest, TheBarAndTheGripPaintTheirBevelsAndHashes) {
  LayoutDialog dialog(3004);
  ASSERT_TRUE(dialog.Open());
  CSplitterCtrl& bar = Bar(dialog);
  const QImage barPicture = Picture(bar.m_hWnd, "splitter-bar.png");
  ASSERT_FALSE(barPicture.isNull());
  const int middle = barPicture.height() / 2;
  EXPECT_EQ(barPicture.pixel(0, middle), qRgb(255, 255, 255));
  EXPECT_EQ(barPicture.pixel(barPicture.width() / 2, middle), qRgb(192, 192, 192));
  EXPECT_EQ(barPicture.pixel(barPicture.width() - 1, middle), qRgb(128, 128, 128));
  EXPECT_EQ(barPicture.pixel(barPicture.width() / 2, 0), qRgb(255, 255, 255));
  EXPECT_EQ(barPicture.pixel(barPicture.width() / 2, barPicture.height() - 1), qRgb(128, 128, 128));

  const QImage grip = Picture(dialog.DialogLayout().SizeGrip()->m_hWnd, "size-grip.png");
  ASSERT_EQ(grip.width(), 10);
  // In the 10 pixel square a line of reach n covers the pixels with x + y = 20 - n: 14 is the
  // light line of reach 6, 15 the dark one of 5 and 11 the dark one of 9.
  EXPECT_EQ(grip.pixel(7, 7), qRgb(224, 224, 224));
  EXPECT_EQ(grip.pixel(7, 8), qRgb(80, 80, 80));
  EXPECT_EQ(grip.pixel(5, 6), qRgb(80, 80, 80));
}

// A neighbour far beyond the first thousand pixels still bounds the drag.
TEST_F(DialogLayoutTest, ASplitterFindsANeighbourFarAway) {
  LayoutDialog dialog(3005);
  ASSERT_TRUE(dialog.Open());
  CSplitterCtrl& bar = Bar(dialog);
  const HWND block = ::GetDlgItem(dialog, 3092);
  // Guards the template: with a nearer block the case would prove nothing.
  ASSERT_GE(ItemRect(dialog, 3092).left, 1500);
  EXPECT_EQ(bar.NextNeighbour(), block);
  DragBarTo(bar, 10000);
  EXPECT_EQ(dlgtest::ClientRectOf(bar).right, ItemRect(dialog, 3092).left);
}

TEST_F(DialogLayoutTest, TheDesignedSizeHoldsFromEitherSide) {
  LayoutDialog dialog(3001);
  ASSERT_TRUE(dialog.Open());
  const RECT outer = dlgtest::WindowRect(dialog);
  const int minWidth = Width(outer);
  EXPECT_EQ(dialog.DialogLayout().MinWidth(), minWidth);
  // keepsLeft tells which side must stay put: dragging a right edge or corner moves the right side
  // back, dragging a left one the left side.
  const struct {
    WPARAM edge;
    bool keepsLeft;
  } cases[] = {{WMSZ_RIGHT, true}, {WMSZ_TOPRIGHT, true}, {WMSZ_BOTTOMRIGHT, true},
               {WMSZ_LEFT, false}, {WMSZ_TOPLEFT, false}, {WMSZ_BOTTOMLEFT, false}};
  for (const auto& c : cases) {
    RECT proposed = outer;
    if (c.keepsLeft) {
      proposed.right = proposed.left + minWidth - 100;
    } else {
      proposed.left = proposed.right - minWidth + 100;
    }
    GADialogLayout& layout = dialog.DialogLayout();
    layout.OnSizing(static_cast<int>(c.edge), &proposed);
    if (c.keepsLeft) {
      EXPECT_EQ(proposed.left, outer.left);
      EXPECT_EQ(proposed.right, outer.left + minWidth);
    } else {
      EXPECT_EQ(proposed.right, outer.right);
      EXPECT_EQ(proposed.left, outer.right - minWidth);
    }
  }
  // Dragging the top leaves 10 pixels of height, so the top is pushed back up while the bottom
  // stays.
  RECT low = outer;
  low.top = low.bottom - 10;
  dialog.DialogLayout().OnSizing(WMSZ_TOP, &low);
  EXPECT_EQ(low.top, outer.bottom - Height(outer));
  // A scale on the minimum lets the window go below its design.
  dialog.DialogLayout().SetMinScale(0.5f, 1.0f);
  RECT half = outer;
  // Just above the scaled limit: with a designed width of 400 the limit is 200, and the 204 asked
  // for stands.
  half.right = half.left + minWidth / 2 + 4;
  dialog.DialogLayout().OnSizing(WMSZ_RIGHT, &half);
  EXPECT_EQ(Width(half), minWidth / 2 + 4);
}

TEST_F(DialogLayoutTest, ALayoutAtZeroWidthWaitsForTheNextSize) {
  LayoutDialog dialog(3002);
  ASSERT_TRUE(dialog.Open());
  CWnd pane;
  ASSERT_TRUE(pane.Create(nullptr, u"pane", WS_CHILD | WS_VISIBLE, RECT{0, 0, 0, 80}, &dialog, 4000));
  CWnd inner;
  ASSERT_TRUE(inner.Create(nullptr, u"inner", WS_CHILD | WS_VISIBLE, RECT{0, 0, 30, 20}, &pane, 4001));
  CWnd divide;
  // Spans the pane's full height, so the centres of both other children, at 10 and 20, lie within
  // its length.
  ASSERT_TRUE(divide.Create(nullptr, u"divide", WS_CHILD, RECT{50, 0, 51, 80}, &pane, 4002));
  CWnd beyond;
  ASSERT_TRUE(beyond.Create(nullptr, u"beyond", WS_CHILD | WS_VISIBLE, RECT{60, 10, 90, 30}, &pane, 4003));

  // Without a grip, the pane's children are exactly the three made here.
  GADialogLayout layout(false);
  layout.Layout(&pane);
  EXPECT_TRUE(layout.LayoutPending());
  EXPECT_TRUE(layout.Anchors().empty());
  layout.OnSize(0, 0, 0);  // still zero wide: still waiting
  EXPECT_TRUE(layout.LayoutPending());

  pane.MoveWindow(0, 0, 100, 80);
  layout.OnSize(100, 80, 0);  // lays out at 100 first
  EXPECT_FALSE(layout.LayoutPending());
  EXPECT_EQ(layout.Anchors().size(), 3u);
  pane.MoveWindow(0, 0, 140, 80);
  layout.OnSize(140, 80, 0);
  // At 100 wide the edges 60 and 90 lay beyond the divide, 40 and 10 short of the border; 140 wide
  // puts them at 100 and 130.
  EXPECT_EQ(dlgtest::ClientRectOf(beyond.m_hWnd), (RECT{100, 10, 130, 30}));
  // Both edges lie before the divide at 50, so they hold to the left border.
  EXPECT_EQ(dlgtest::ClientRectOf(inner.m_hWnd), (RECT{0, 0, 30, 20}));
}

TEST_F(DialogLayoutTest, CollapsingThenExpandingRestoresEverything) {
  LayoutDialog dialog(3006);
  ASSERT_TRUE(dialog.Open());
  // Visibility is kept with each rectangle, so a control hidden before folding must still be
  // hidden after expanding.
  std::map<int, std::pair<RECT, bool>> before;
  for (const int id : {3011, 3016, 3012, 3014, IDOK}) {
    before[id] = {ItemRect(dialog, id), ::IsWindowVisible(::GetDlgItem(dialog, id)) != FALSE};
  }
  const RECT outer = dlgtest::WindowRect(dialog);
  const int minHeight = dialog.DialogLayout().MinHeight();
  const RECT section = ItemRect(dialog, 3095);
  const int size = Height(section);

  EXPECT_FALSE(dialog.DialogLayout().CollapseSection(9999));
  ASSERT_TRUE(dialog.DialogLayout().CollapseSection(3095));
  EXPECT_EQ(Height(dlgtest::WindowRect(dialog)), Height(outer) - size);
  EXPECT_EQ(dialog.DialogLayout().MinHeight(), minHeight - size);
  EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(dialog, 3012)));
  // OK lies past the section and shifts whole; 3016 starts before it and only loses height.
  EXPECT_EQ(ItemRect(dialog, IDOK).top, before[IDOK].first.top - size);
  EXPECT_EQ(ItemRect(dialog, 3016).bottom, before[3016].first.bottom - size);
  EXPECT_EQ(ItemRect(dialog, 3011), before[3011].first);

  EXPECT_FALSE(dialog.DialogLayout().ExpandSection(9999));
  ASSERT_TRUE(dialog.DialogLayout().ExpandSection(3095));
  EXPECT_EQ(Height(dlgtest::WindowRect(dialog)), Height(outer));
  EXPECT_EQ(dialog.DialogLayout().MinHeight(), minHeight);
  for (const auto& [id, state] : before) {
    EXPECT_EQ(ItemRect(dialog, id), state.first) << id;
    EXPECT_EQ(::IsWindowVisible(::GetDlgItem(dialog, id)) != FALSE, state.second) << id;
  }
  // Expanding removed the section's record, so a second call finds nothing.
  EXPECT_FALSE(dialog.DialogLayout().ExpandSection(3095));
  EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(dialog, 3090)));  // markers hidden again
}

// A window collapses a section as it starts, before it shows: the
// section's controls stay hidden once it shows.
TEST_F(DialogLayoutTest, ASectionCollapsedBeforeTheWindowShowsStaysHidden) {
  LayoutDialog dialog(3006);
  ASSERT_TRUE(dialog.Open());
  ::ShowWindow(dialog, SW_HIDE);
  // IsWindowVisible is false for every child of a hidden window, so the collapse has to go by each
  // control's own style to know which to bring back.
  ASSERT_TRUE(dialog.DialogLayout().CollapseSection(3095));
  ::ShowWindow(dialog, SW_SHOW);
  EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(dialog, 3012)));
  ASSERT_TRUE(dialog.DialogLayout().ExpandSection(3095));
  EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(dialog, 3012)));
}

}  // namespace
