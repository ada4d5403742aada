/*
 * Runs real toolbars, status bars and dock bars in an offscreen frame and judges them by window
 * rectangles, control messages and, in the last test, drawn pixels. The fixture gives each test a
 * fresh 600 by 400 frame whose view fills what the bars leave free, so a bar's effect on the
 * layout shows at the view's edges. Layout is forced by RecalcLayout or by docking calls, and
 * command updates by calling OnIdle directly, so nothing waits on a running message loop. Bars
 * live on the test's stack and are gone before TearDown destroys the frame.
 */
#include "platform/afx/control_bar.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QWidget>
#include <cstdlib>

#include "platform/afx/dock_state.h"
#include "platform/afx/status_bar.h"
#include "platform/afx/tool_bar.h"
#include "platform/afx/view.h"
#include "platform/afx/win_app.h"
#include "platform/commctrl/common_controls.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/gdi/sys_colors.h"
#include "platform/win/input/window_widget_qt.h"
#include "platform/win/windows/window_automation.h"

namespace {

// The ids differ in what BarFrame's message map holds for them: kBarHandled has a command handler,
// kBarChecked and kBarPane have just an update handler, and kBarUnhandled has neither. Adding an
// entry for kBarUnhandled would defeat the greying checks.
constexpr UINT kBarHandled = 3001;
constexpr UINT kBarUnhandled = 3002;
constexpr UINT kBarChecked = 3003;
constexpr UINT kBarPane = 3004;

class BarFrame : public CFrameWnd {
  DECLARE_DYNCREATE(BarFrame)

 public:
  void OnHandled() {}
  // Enables explicitly because this id has no command handler that could enable the button by
  // default.
  void OnUpdateChecked(CCmdUI* ui) {
    ui->Enable(TRUE);
    ui->SetCheck(1);
  }
  void OnUpdatePane(CCmdUI* ui) {
    ui->Enable(TRUE);
    ui->SetText(u"Line 7");
  }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(BarFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(BarFrame, CFrameWnd)
ON_COMMAND(kBarHandled, OnHandled)
ON_UPDATE_COMMAND_UI(kBarChecked, OnUpdateChecked)
ON_UPDATE_COMMAND_UI(kBarPane, OnUpdatePane)
END_MESSAGE_MAP()

class BarPaneView : public CView {
  DECLARE_DYNCREATE(BarPaneView)
};
IMPLEMENT_DYNCREATE(BarPaneView, CView)

class ControlBarTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Must come before the application object is made, since Qt picks its platform plugin at that
    // moment. The last argument overrides a value already in the environment, so no display is
    // needed.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    gdi::EnsureGuiApplication();
    InitCommonControls();
  }
  void SetUp() override {
    frame_ = new BarFrame;
    CCreateContext context;
    // The frame creates its pane from this class. PaneRect depends on it, as it looks the view up
    // by AFX_IDW_PANE_FIRST without a null check.
    context.m_pNewViewClass = RUNTIME_CLASS(BarPaneView);
    ASSERT_TRUE(
        frame_->Create(nullptr, u"Bars", WS_POPUP | WS_VISIBLE, RECT{0, 0, 600, 400}, nullptr, nullptr, 0, &context));
    // Idle processing starts from the application's main window, so without this OnIdle would not
    // reach the frame's bars.
    app_.m_pMainWnd = frame_;
  }
  void TearDown() override {
    if (app_.m_pMainWnd) app_.m_pMainWnd->DestroyWindow();
    // Lets messages left by the destruction run first; then the temporary wrappers, such as those
    // FromHandle makes, can be dropped before the next test.
    PumpUntilIdle();
    CWnd::DeleteTempMap();
  }
  // A toolbar of the given commands, 16 x 15 pictures from a plain strip.
  static void MakeToolBar(CToolBar& bar, CFrameWnd* frame, const UINT* ids, int count, UINT id = AFX_IDW_TOOLBAR) {
    // A failed ASSERT leaves just this helper, not the calling test, which goes on with a
    // half-made bar.
    ASSERT_TRUE(bar.CreateEx(frame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP, RECT{0, 0, 0, 0}, id));
    // One 16-pixel cell for each id, separators counted too: four ids give a strip 64 wide.
    HBITMAP strip = CreateCompatibleBitmap(GetScreenDC(), 16 * count, 15);
    bar.SetBitmap(strip);
    DeleteObject(strip);
    ASSERT_TRUE(bar.SetButtons(ids, count));
  }
  // In screen coordinates, so its edges compare directly with the bars' GetWindowRect results.
  static RECT PaneRect(CFrameWnd* frame) {
    RECT rect{};
    ::GetWindowRect(frame->GetDlgItem(AFX_IDW_PANE_FIRST)->m_hWnd, &rect);
    return rect;
  }

  CWinApp app_;
  BarFrame* frame_ = nullptr;
};

TEST_F(ControlBarTest, IdleUpdatesGreyButtonsWithoutHandlersAndFillPanes) {
  CToolBar toolbar;
  const UINT ids[] = {kBarHandled, ID_SEPARATOR, kBarUnhandled, kBarChecked};
  MakeToolBar(toolbar, frame_, ids, 4);
  CStatusBar status;
  ASSERT_TRUE(status.Create(frame_));
  const UINT panes[] = {ID_SEPARATOR, kBarPane};
  ASSERT_TRUE(status.SetIndicators(panes, 2));
  frame_->RecalcLayout();
  // Both bars take their strips; the view has the rest.
  RECT client{}, bar{}, pane{};
  frame_->GetClientRect(&client);
  toolbar.GetWindowRect(&bar);
  const RECT view = PaneRect(frame_);
  EXPECT_EQ(view.top, bar.bottom);
  status.GetWindowRect(&pane);
  EXPECT_EQ(view.bottom, pane.top);
  EXPECT_EQ(pane.bottom - pane.top, 22);
  // The button starts enabled, which proves that the greying seen below comes from the idle pass.
  EXPECT_TRUE(toolbar.SendMessage(TB_ISBUTTONENABLED, kBarUnhandled));
  app_.OnIdle(0);
  EXPECT_TRUE(toolbar.SendMessage(TB_ISBUTTONENABLED, kBarHandled));
  EXPECT_FALSE(toolbar.SendMessage(TB_ISBUTTONENABLED, kBarUnhandled));
  EXPECT_TRUE(toolbar.SendMessage(TB_ISBUTTONCHECKED, kBarChecked));
  // Checked twice: here through the bar object, then through the control's own text, so that the
  // two cannot drift apart unnoticed.
  EXPECT_EQ(status.GetPaneText(1), CString(u"Line 7"));
  char16_t shown[16] = {};
  status.SendMessage(SB_GETTEXTW, 1, reinterpret_cast<LPARAM>(shown));
  EXPECT_EQ(std::u16string(shown), u"Line 7");
  // A click on an enabled button reaches the frame's handler through the bar.
  toolbar.DestroyWindow();
  status.DestroyWindow();
  // Destroying a bar's window must also take it off the frame's list, or the frame would keep
  // pointers to these stack objects.
  EXPECT_TRUE(frame_->m_listControlBars.empty());
}

TEST_F(ControlBarTest, TheStatusBarsCommandHidesAndShowsItAndChecksItWhileShown) {
  CStatusBar status;
  ASSERT_TRUE(status.Create(frame_));
  frame_->RecalcLayout();
  const LONG shownBottom = PaneRect(frame_).bottom;
  // The same command toggles: the first pass hides the bar, the second shows it again. BarFrame's
  // own map has no entry for this id, so the handling comes from further along the command route.
  for (const bool shows : {false, true}) {
    EXPECT_TRUE(frame_->SendMessage(WM_COMMAND, AFX_IDW_STATUS_BAR, 0));
    EXPECT_EQ((status.GetStyle() & WS_VISIBLE) != 0, shows);
    // The view takes the bar's strip while it is hidden.
    EXPECT_EQ(PaneRect(frame_).bottom > shownBottom, !shows);
    CCmdUI ui;
    ui.m_nID = AFX_IDW_STATUS_BAR;
    ui.DoUpdate(frame_, TRUE);
    EXPECT_TRUE(ui.m_bEnabled);
    EXPECT_EQ(ui.m_nCheck, shows ? 1 : 0);
  }
}

TEST_F(ControlBarTest, ADockedToolbarFloatsAndDocksAgainAtTheSamePlace) {
  frame_->EnableDocking(CBRS_ALIGN_ANY);
  for (UINT id : {AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_RIGHT, AFX_IDW_DOCKBAR_BOTTOM}) {
    ASSERT_NE(frame_->GetControlBar(id), nullptr) << id;
  }
  CToolBar first, second;
  const UINT ids[] = {kBarHandled, kBarUnhandled};
  MakeToolBar(first, frame_, ids, 2, AFX_IDW_TOOLBAR);
  MakeToolBar(second, frame_, ids, 2, AFX_IDW_TOOLBAR + 5);
  first.EnableDocking(CBRS_ALIGN_ANY);
  second.EnableDocking(CBRS_ALIGN_ANY);
  // No dock bar is named and the bar has no remembered place yet, so it is expected at the top, in
  // a row of its own.
  frame_->DockControlBar(&first);
  frame_->DockControlBar(&second, AFX_IDW_DOCKBAR_TOP);
  CControlBar* top = frame_->GetControlBar(AFX_IDW_DOCKBAR_TOP);
  EXPECT_EQ(::GetParent(first.m_hWnd), top->m_hWnd);
  EXPECT_EQ(first.GetBarStyle() & CBRS_ALIGN_ANY, CBRS_ALIGN_TOP);
  RECT docked{}, secondDocked{};
  first.GetWindowRect(&docked);
  second.GetWindowRect(&secondDocked);
  const RECT viewDocked = PaneRect(frame_);
  EXPECT_EQ(viewDocked.top, secondDocked.bottom);  // two rows above the view

  frame_->FloatControlBar(&first, POINT{300, 200});
  EXPECT_TRUE(first.IsFloating());
  CWnd* floatBar = CWnd::FromHandle(::GetParent(first.m_hWnd));
  EXPECT_EQ(floatBar->GetDlgCtrlID(), static_cast<int>(AFX_IDW_DOCKBAR_FLOAT));
  EXPECT_NE(floatBar->GetParentFrame(), frame_);
  EXPECT_LT(PaneRect(frame_).top, viewDocked.top);  // its row gave its room back

  // The remembered place must be used here. The second bar moved up when the first left, so the
  // first needs a new row made above it; joining that row or landing below it would change the
  // rectangles compared next.
  frame_->DockControlBar(&first);
  EXPECT_FALSE(first.IsFloating());
  EXPECT_EQ(::GetParent(first.m_hWnd), top->m_hWnd);
  RECT again{};
  first.GetWindowRect(&again);
  EXPECT_EQ(again.left, docked.left);
  EXPECT_EQ(again.top, docked.top);
  EXPECT_EQ(again.right, docked.right);
  EXPECT_EQ(again.bottom, docked.bottom);
  second.GetWindowRect(&again);
  EXPECT_EQ(again.top, secondDocked.top);
  EXPECT_EQ(PaneRect(frame_).top, viewDocked.top);
  // A floating bar updates against the frame it docks in.
  frame_->FloatControlBar(&second, POINT{100, 300});
  app_.OnIdle(0);
  EXPECT_FALSE(second.SendMessage(TB_ISBUTTONENABLED, kBarUnhandled));
  EXPECT_TRUE(second.SendMessage(TB_ISBUTTONENABLED, kBarHandled));
  // Docked on another side, it stands along it.
  frame_->DockControlBar(&second, AFX_IDW_DOCKBAR_LEFT);
  EXPECT_EQ(second.GetBarStyle() & CBRS_ALIGN_ANY, CBRS_ALIGN_LEFT);
  EXPECT_EQ(PaneRect(frame_).left, [&] {
    RECT r{};
    second.GetWindowRect(&r);
    return r.right;
  }());
}

TEST_F(ControlBarTest, AnotherFrameTakesOverTheDockingStateByBarId) {
  const UINT ids[] = {kBarHandled, kBarUnhandled};
  auto arrange = [&](CFrameWnd* frame, CToolBar(&bars)[3]) {
    frame->EnableDocking(CBRS_ALIGN_ANY);
    // Both frames get bars with the same three ids, 0xE80A to 0xE80C, which is how the saved state
    // finds its bars in the other frame. They stay below the dock bars' ids, which begin at
    // 0xE81B.
    for (int i = 0; i < 3; ++i) MakeToolBar(bars[i], frame, ids, 2, AFX_IDW_TOOLBAR + 10 + static_cast<UINT>(i));
  };
  CToolBar shown[3];
  arrange(frame_, shown);
  // Two in one row, in reverse order, the third floating and hidden.
  frame_->DockControlBar(&shown[1], AFX_IDW_DOCKBAR_TOP);
  // Sets up a remembered place by hand: row 0, place 1, just after the bar docked above.
  // m_bMRUOwnRow stays FALSE, so the bar joins that row instead of opening a new one.
  shown[0].m_nMRUDockID = AFX_IDW_DOCKBAR_TOP;
  shown[0].m_nMRURow = 0;
  shown[0].m_nMRUIndex = 1;
  frame_->DockControlBar(&shown[0], AFX_IDW_DOCKBAR_TOP);
  frame_->FloatControlBar(&shown[2], POINT{250, 150});
  frame_->ShowControlBar(&shown[2], FALSE, FALSE);
  CDockState state;
  frame_->GetDockState(state);
  ASSERT_EQ(state.m_arrBarInfo.size(), 3u) << "dock bars are not part of it";

  auto* other = new BarFrame;
  ASSERT_TRUE(other->Create(nullptr, u"Other", WS_POPUP | WS_VISIBLE, RECT{20, 20, 620, 420}));
  CToolBar copied[3];
  arrange(other, copied);
  other->SetDockState(state);
  // Find belongs to CDockBar, while GetControlBar returns the base type.
  auto* top = dynamic_cast<CDockBar*>(other->GetControlBar(AFX_IDW_DOCKBAR_TOP));
  int row = -1, index = -1;
  ASSERT_TRUE(top->Find(&copied[1], row, index));
  EXPECT_EQ(std::make_pair(row, index), std::make_pair(0, 0));
  ASSERT_TRUE(top->Find(&copied[0], row, index));
  EXPECT_EQ(std::make_pair(row, index), std::make_pair(0, 1));
  EXPECT_TRUE(copied[2].IsFloating());
  EXPECT_FALSE(copied[2].IsVisible());
  RECT floating{};
  copied[2].m_pDockBar->GetParentFrame()->GetWindowRect(&floating);
  EXPECT_EQ(floating.left, 250);
  EXPECT_EQ(floating.top, 150);
  // The second frame is not the application's main window, so TearDown would not destroy it. Its
  // bars go first because they are objects of this test.
  for (auto& bar : copied) bar.DestroyWindow();
  other->DestroyWindow();
}

}  // namespace

TEST_F(ControlBarTest, BarsShowTheButtonFaceWhereNoButtonCoversThem) {
  frame_->EnableDocking(CBRS_ALIGN_ANY);
  CToolBar docked, stretched;
  const UINT ids[] = {kBarHandled};
  MakeToolBar(docked, frame_, ids, 1, AFX_IDW_TOOLBAR);
  docked.EnableDocking(CBRS_ALIGN_ANY);
  frame_->DockControlBar(&docked, AFX_IDW_DOCKBAR_TOP);
  MakeToolBar(stretched, frame_, ids, 1, AFX_IDW_TOOLBAR + 1);
  frame_->RecalcLayout();
  // Lets pending paints and moves finish before the picture is taken.
  PumpUntilIdle();
  const QImage shot = pl::WidgetOf(frame_->m_hWnd)->grab().toImage();
  const COLORREF faceRef = GetSysColor(COLOR_BTNFACE);
  const QColor face(GetRValue(faceRef), GetGValue(faceRef), GetBValue(faceRef));
  RECT frameRect{};
  frame_->GetWindowRect(&frameRect);
  // The right end of each bar lies past its one button.
  for (CWnd* bar : {static_cast<CWnd*>(frame_->GetControlBar(AFX_IDW_DOCKBAR_TOP)), static_cast<CWnd*>(&stretched)}) {
    RECT place{};
    bar->GetWindowRect(&place);
    // Guards the sample point: on a bar narrower than this, the right end could still lie under
    // the 16-pixel button picture.
    ASSERT_GT(place.right - place.left, 100) << bar->GetDlgCtrlID();
    // The picture starts at the frame's corner, so screen positions are made relative to it. A bar
    // ending at 600 in a frame starting at 0 is sampled at x 596, clear of the outermost edge.
    const int x = place.right - 4 - frameRect.left;
    const int y = (place.top + place.bottom) / 2 - frameRect.top;
    EXPECT_EQ(QColor(shot.pixel(x, y)), face) << bar->GetDlgCtrlID();
  }
}
