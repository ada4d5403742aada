// The view container in real frames on the offscreen platform: which of
// frame, container and view draws the sunken edge, a hosted splitter, size
// messages that must leave the view alone, and commands passed on to the
// frame.
#include "shell/controls/views/view_container.h"

#include <gtest/gtest.h>

#include "platform/afx/splitter_wnd.h"
#include "platform/afx/view.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/win/paint/window_styles.h"
#include "platform/win/windows/top_level.h"
#include "platform/win/windows/window_automation.h"

namespace {

constexpr UINT kViewCommand = 4711;

// Derives from CView because UpdateBorders changes the border styles of a hosted window only when
// it is of that class.
class HostedTestView : public CView {
  DECLARE_DYNCREATE(HostedTestView)
};
IMPLEMENT_DYNCREATE(HostedTestView, CView)

class CommandCountingFrame : public CFrameWnd {
 public:
  void OnViewCommand() { ++commands; }
  int commands = 0;
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CommandCountingFrame, CFrameWnd)
ON_COMMAND(kViewCommand, OnViewCommand)
END_MESSAGE_MAP()

// A container that binds the non-client creation step, as the ruler does.
class EdgeTakingContainer : public CViewContainer {
 public:
  // The lParam of WM_NCCREATE points to the CREATESTRUCT. CViewContainer does not bind this
  // message in its own map, so without the entry below the frame would keep its edge.
  LRESULT OnNcCreateMessage(WPARAM, LPARAM lParam) { return OnNcCreate(reinterpret_cast<CREATESTRUCT*>(lParam)); }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(EdgeTakingContainer, CViewContainer)
ON_MESSAGE(WM_NCCREATE, OnNcCreateMessage)
END_MESSAGE_MAP()

// A view deletes itself when its window goes.
CWnd* MakeContainerTestView(CViewContainer* container, CCreateContext*, void*, BOOL* owns) {
  *owns = FALSE;
  auto* view = new HostedTestView;
  // The view starts with WS_BORDER so that the tests can see the container take it away.
  if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, RECT{0, 0, 10, 10}, container, 1))
    return nullptr;
  return view;
}

// Leaves the ownership flag at the TRUE that CreateHostedView set, so the container deletes the
// splitter. After a failed creation the container never learns of the object, and it must be
// deleted here.
CWnd* MakeContainerTestSplitter(CViewContainer* container, CCreateContext*, void*, BOOL*) {
  auto* splitter = new CSplitterWnd;
  if (!splitter->CreateStatic(container, 1, 1)) {
    delete splitter;
    return nullptr;
  }
  return splitter;
}

CWnd* FailToMakeContainerView(CViewContainer*, CCreateContext*, void*, BOOL*) { return nullptr; }

bool ContainerTestHasClientEdge(CWnd* w) { return (w->GetExStyle() & WS_EX_CLIENTEDGE) != 0; }
bool ContainerTestHasBorder(CWnd* w) { return (w->GetStyle() & WS_BORDER) != 0; }

class ViewContainerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { gdi::EnsureGuiApplication(); }
  ViewContainerTest() {
    frame_ = new CommandCountingFrame;
    frame_->Create(nullptr, u"page", WS_OVERLAPPEDWINDOW, RECT{0, 0, 400, 300});
  }
  // The containers are locals of the test bodies and are gone before this runs. The frame object
  // is not deleted here because a CFrameWnd deletes itself once its window is destroyed.
  ~ViewContainerTest() override {
    frame_->DestroyWindow();
    PumpUntilIdle();
  }
  CommandCountingFrame* frame_;
};

TEST_F(ViewContainerTest, DirectlyInAFrameTheContainerDrawsTheEdgeAndTheViewNone) {
  CViewContainer container;
  ASSERT_TRUE(container.Create(frame_));
  EXPECT_EQ(container.GetDlgCtrlID(), static_cast<int>(AFX_IDW_PANE_FIRST));
  ASSERT_TRUE(container.CreateHostedView(nullptr, nullptr, &MakeContainerTestView, nullptr));
  CWnd* view = container.GetHostedView();
  // Nothing between container and frame has an edge, so UpdateBorders gives the container one, and
  // the view loses the WS_BORDER it was made with.
  EXPECT_TRUE(ContainerTestHasClientEdge(&container));
  EXPECT_FALSE(ContainerTestHasClientEdge(view));
  EXPECT_FALSE(ContainerTestHasBorder(view));
  // The search begins at the container itself, so it finds the container's own edge although no
  // window above it has one.
  EXPECT_EQ(container.GetAncestorBorderKind(), CViewContainer::kClientEdge);
  EXPECT_EQ(container.GetViewBorderKind(), CViewContainer::kNoBorder);
}

TEST_F(ViewContainerTest, BelowAWindowWithAnEdgeNeitherContainerNorViewTakesOne) {
  // Declared before the container, so it is destroyed after it and the parent window outlives its
  // child.
  CWnd edged;
  ASSERT_TRUE(edged.CreateEx(WS_EX_CLIENTEDGE, nullptr, nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 300, 200, frame_->m_hWnd,
                             nullptr));
  CViewContainer container;
  ASSERT_TRUE(container.Create(&edged));
  ASSERT_TRUE(container.CreateHostedView(nullptr, nullptr, &MakeContainerTestView, nullptr));
  EXPECT_FALSE(ContainerTestHasClientEdge(&container));
  EXPECT_FALSE(ContainerTestHasClientEdge(container.GetHostedView()));
  EXPECT_FALSE(ContainerTestHasBorder(container.GetHostedView()));
  // The container has no edge now, so the search goes one step further up and finds the one of the
  // window around it.
  EXPECT_EQ(container.GetAncestorBorderKind(), CViewContainer::kClientEdge);
}

TEST_F(ViewContainerTest, AHostedSplitterNeverGivesTheContainerAnEdge) {
  CViewContainer container;
  ASSERT_TRUE(container.Create(frame_));
  ASSERT_TRUE(container.CreateHostedView(nullptr, nullptr, &MakeContainerTestSplitter, nullptr));
  EXPECT_FALSE(ContainerTestHasClientEdge(&container));
  // This kind comes from the hosted window being a splitter, not from its styles.
  EXPECT_EQ(container.GetViewBorderKind(), CViewContainer::kClientEdge) << "a splitter draws its own edges";
}

TEST_F(ViewContainerTest, AFailedFactoryLeavesTheContainerEmpty) {
  CViewContainer container;
  ASSERT_TRUE(container.Create(frame_));
  EXPECT_FALSE(container.CreateHostedView(nullptr, nullptr, &FailToMakeContainerView, nullptr));
  // A null factory is refused before any call is made through it.
  EXPECT_FALSE(container.CreateHostedView(nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(container.GetHostedView(), nullptr);
  // Without a hosted window the layout has to return early; the check is that the call does no
  // harm.
  container.RecalcLayout();
}

TEST_F(ViewContainerTest, EmptyOrMinimisedSizesLeaveTheViewWhereItIs) {
  CViewContainer container;
  ASSERT_TRUE(container.Create(frame_));
  ASSERT_TRUE(container.CreateHostedView(nullptr, nullptr, &MakeContainerTestView, nullptr));
  container.MoveWindow(0, 0, 200, 150);
  CWnd* view = container.GetHostedView();
  // Moves the view away from where the layout would put it, so that an unwanted layout shows up as
  // a changed width.
  view->MoveWindow(5, 5, 20, 20);
  struct Case {
    const char* name;
    UINT type;
    int cx, cy;
  };
  const Case leftAlone[] = {{"no width", SIZE_RESTORED, 0, 150},
                            {"no height", SIZE_RESTORED, 200, 0},
                            {"minimised", SIZE_MINIMIZED, 200, 150}};
  for (const Case& c : leftAlone) {
    SCOPED_TRACE(c.name);
    container.SendMessage(WM_SIZE, c.type, MAKELPARAM(c.cx, c.cy));
    RECT r{};
    view->GetClientRect(&r);
    // The view has no border left, so its client width equals its window width of 20. A layout
    // would have stretched it to the client width of the container.
    EXPECT_EQ(r.right, 20);
  }
  // Both extents are positive and the type is not minimised, so this message does run the layout.
  // The view is compared with the real client area, since RecalcLayout reads that and not the 200
  // by 150 in the message; the container's own edge makes it smaller.
  container.SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(200, 150));
  RECT client{};
  container.GetClientRect(&client);
  RECT placed{};
  view->GetWindowRect(&placed);
  EXPECT_EQ(placed.right - placed.left, client.right);
  EXPECT_EQ(placed.bottom - placed.top, client.bottom);
}

TEST_F(ViewContainerTest, ACommandTheViewLeavesReachesTheFrame) {
  CViewContainer container;
  ASSERT_TRUE(container.Create(frame_));
  ASSERT_TRUE(container.CreateHostedView(nullptr, nullptr, &MakeContainerTestView, nullptr));
  CWnd* view = container.GetHostedView();
  // Goes to the container, as a command from a child would. Its base class finds no handler, so
  // OnCommand sends it on to the frame; a count of exactly 1 also rules out a second delivery.
  container.SendMessage(WM_COMMAND, MAKEWPARAM(kViewCommand, 0), reinterpret_cast<LPARAM>(view->m_hWnd));
  EXPECT_EQ(frame_->commands, 1);
}

TEST_F(ViewContainerTest, TheOutermostContainerTakesTheFramesEdgeAtCreation) {
  // The frame needs an edge to lose. Create then sends WM_NCCREATE, and the container, with no
  // other container above it, removes that edge before any view is hosted.
  frame_->ModifyStyleEx(0, WS_EX_CLIENTEDGE, SWP_FRAMECHANGED);
  EdgeTakingContainer container;
  ASSERT_TRUE(container.Create(frame_));
  EXPECT_FALSE(ContainerTestHasClientEdge(frame_));
}

}  // namespace
