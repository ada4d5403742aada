/*
 * Tests how frames, views, documents and the application work together, on real windows under Qt's
 * offscreen platform. The Routed classes add a word to the shared list routed whenever one of
 * their handlers runs, so a test can compare both who answered and in which order. Most tests open
 * documents through a template, clear the list, send a message and compare. The last two tests
 * leave templates aside and check the hit testing, sizes and active look of mini frames.
 */
#include <gtest/gtest.h>

#include <QWidget>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/afx/doc_template.h"
#include "platform/afx/document.h"
#include "platform/afx/mdi.h"
#include "platform/afx/mini_frame.h"
#include "platform/afx/view.h"
#include "platform/afx/win_app.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/win/input/activation.h"
#include "platform/win/input/window_widget_qt.h"
#include "platform/win/paint/non_client.h"
#include "platform/win/windows/window_automation.h"

namespace {

// Shared by the classes below because the framework creates their objects itself and the tests
// have no other way in. SetUp empties it before each test.
std::vector<std::string> routed;

constexpr UINT kViewOnly = 1000;
constexpr UINT kDocOnly = 1001;
constexpr UINT kFrameOnly = 1002;
constexpr UINT kAppOnly = 1003;
// Handled by the view, the document and the application, to show that the first one in the route
// wins.
constexpr UINT kEverywhere = 1004;
// Has no handler in any of the classes here.
constexpr UINT kNobody = 1005;
// Has update handlers in the view and the document but no command handler.
constexpr UINT kPassedOn = 1006;

class RoutedDoc : public CDocument {
  DECLARE_DYNCREATE(RoutedDoc)
 public:
  // Records the moment of deletion, which lets tests check it against the activation messages
  // around it.
  ~RoutedDoc() override { routed.push_back("doc deleted"); }
  void OnDocOnly() { routed.push_back("doc"); }
  void OnEverywhere() { routed.push_back("doc everywhere"); }
  void OnUpdatePassedOn(CCmdUI* ui) {
    routed.push_back("doc update");
    // Disables the item, so a test can see that the document's answer was the one that counted.
    ui->Enable(FALSE);
  }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(RoutedDoc, CDocument)
BEGIN_MESSAGE_MAP(RoutedDoc, CDocument)
ON_COMMAND(kDocOnly, OnDocOnly)
ON_COMMAND(kEverywhere, OnEverywhere)
ON_UPDATE_COMMAND_UI(kPassedOn, OnUpdatePassedOn)
END_MESSAGE_MAP()

class RoutedView : public CView {
  DECLARE_DYNCREATE(RoutedView)
 public:
  void OnInitialUpdate() override {
    routed.push_back("initial update");
    CView::OnInitialUpdate();
  }
  void OnViewOnly() { routed.push_back("view"); }
  void OnEverywhere() { routed.push_back("view everywhere"); }
  void OnUpdatePassedOn(CCmdUI* ui) {
    routed.push_back("view update passes");
    // Without this call the view's handler would settle the matter and the document would not be
    // asked.
    ui->ContinueRouting();
  }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(RoutedView, CView)
BEGIN_MESSAGE_MAP(RoutedView, CView)
ON_COMMAND(kViewOnly, OnViewOnly)
ON_COMMAND(kEverywhere, OnEverywhere)
ON_UPDATE_COMMAND_UI(kPassedOn, OnUpdatePassedOn)
END_MESSAGE_MAP()

class RoutedFrame : public CFrameWnd {
  DECLARE_DYNCREATE(RoutedFrame)
 public:
  void OnFrameOnly() { routed.push_back("frame"); }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(RoutedFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(RoutedFrame, CFrameWnd)
ON_COMMAND(kFrameOnly, OnFrameOnly)
END_MESSAGE_MAP()

class RoutedChild : public CMDIChildWnd {
  DECLARE_DYNCREATE(RoutedChild)
 public:
  void OnMDIActivate(BOOL bActivate, CWnd* a, CWnd* d) override {
    // Written before the base class acts, so the list shows the order in which the children were
    // told. The title names the child, which needs its document to be still alive.
    routed.push_back(std::string(bActivate ? "activate " : "deactivate ") + CStringA(GetDocTitle()).GetString());
    CMDIChildWnd::OnMDIActivate(bActivate, a, d);
  }
  CString GetDocTitle() {
    CDocument* doc = GetActiveDocument();
    // A child without an active document yields an empty title.
    return doc ? doc->GetTitle() : CString();
  }
};
IMPLEMENT_DYNCREATE(RoutedChild, CMDIChildWnd)

class RoutedApp : public CWinApp {
 public:
  void OnAppOnly() { routed.push_back("app"); }
  void OnEverywhere() { routed.push_back("app everywhere"); }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(RoutedApp, CWinApp)
ON_COMMAND(kAppOnly, OnAppOnly)
ON_COMMAND(kEverywhere, OnEverywhere)
END_MESSAGE_MAP()

class FrameTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Qt chooses its platform when the application object is created, so this must come first; the
    // tests then need no display.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    gdi::EnsureGuiApplication();
  }
  void SetUp() override { routed.clear(); }
  void TearDown() override {
    // Documents go first because closing them destroys their frames and views. A main window that
    // belongs to no document, such as the MDI frame, is destroyed next, and then the messages left
    // over are handled.
    app_.CloseAllDocuments(FALSE);
    if (app_.m_pMainWnd) app_.m_pMainWnd->DestroyWindow();
    PumpUntilIdle();
    CWnd::DeleteTempMap();
  }
  // What a menu command does: WM_COMMAND to the frame.
  static bool Command(CWnd* frame, UINT id) { return frame->SendMessage(WM_COMMAND, id, 0) != 0; }

  RoutedApp app_;
};

TEST_F(FrameTest, ACommandReachesTheFirstHandlerOfViewDocumentFrameAndApplication) {
  auto* docTemplate =
      new CSingleDocTemplate(1, RUNTIME_CLASS(RoutedDoc), RUNTIME_CLASS(RoutedFrame), RUNTIME_CLASS(RoutedView));
  app_.AddDocTemplate(docTemplate);
  CDocument* doc = app_.OpenDocumentFile(nullptr);
  ASSERT_NE(doc, nullptr);
  // The single-document template gives the bare name; the multiple-document template adds a
  // number, as in Untitled1.
  EXPECT_EQ(doc->GetTitle(), u"Untitled");
  ASSERT_EQ(doc->GetViews().size(), 1u);
  CView* view = doc->GetViews().front();
  CFrameWnd* frame = view->GetParentFrame();
  ASSERT_NE(frame, nullptr);
  app_.m_pMainWnd = frame;
  EXPECT_EQ(frame->GetActiveView(), view);
  EXPECT_EQ(frame->GetActiveDocument(), doc);
  // Opening the document updates its view exactly once.
  EXPECT_EQ(routed, std::vector<std::string>{"initial update"});
  // The view fills the frame's client area.
  RECT client, pane;
  frame->GetClientRect(&client);
  view->GetWindowRect(&pane);
  // A client rectangle starts at 0,0, so its right and bottom are the width and height the view
  // must have.
  EXPECT_EQ(pane.right - pane.left, client.right);
  EXPECT_EQ(pane.bottom - pane.top, client.bottom);

  routed.clear();
  // Five commands give five entries: kEverywhere adds just the view's, though the document and the
  // application handle it too.
  for (UINT id : {kViewOnly, kDocOnly, kFrameOnly, kAppOnly, kEverywhere}) EXPECT_TRUE(Command(frame, id)) << id;
  // Command reports whether anyone handled the id, so an unknown one gives FALSE.
  EXPECT_FALSE(Command(frame, kNobody));
  EXPECT_EQ(routed, (std::vector<std::string>{"view", "doc", "frame", "app", "view everywhere"}));
}

TEST_F(FrameTest, UpdateHandlersMayPassTheDecisionOn) {
  app_.AddDocTemplate(
      new CSingleDocTemplate(1, RUNTIME_CLASS(RoutedDoc), RUNTIME_CLASS(RoutedFrame), RUNTIME_CLASS(RoutedView)));
  CDocument* doc = app_.OpenDocumentFile(nullptr);
  ASSERT_NE(doc, nullptr);
  CFrameWnd* frame = doc->GetViews().front()->GetParentFrame();
  routed.clear();

  CCmdUI passed;
  passed.m_nID = kPassedOn;
  // TRUE asks for the item to be disabled when no handler exists. The result tells whether an
  // update handler answered.
  EXPECT_TRUE(passed.DoUpdate(frame, TRUE));
  EXPECT_EQ(routed, (std::vector<std::string>{"view update passes", "doc update"}));
  // The view changed nothing before passing on, so the disabled state comes from the document.
  EXPECT_FALSE(passed.m_bEnabled);

  // No update handler: enabled exactly when someone handles the command.
  struct Case {
    UINT id;
    BOOL enabled;
  };
  for (const Case& c : {Case{kAppOnly, TRUE}, Case{kNobody, FALSE}}) {
    CCmdUI ui;
    ui.m_nID = c.id;
    // FALSE because no update handler exists for either id; m_bEnabled is still set, from the
    // search for a command handler.
    EXPECT_FALSE(ui.DoUpdate(frame, TRUE));
    EXPECT_EQ(ui.m_bEnabled, c.enabled) << c.id;
  }
  // The two entries are those of the first half of the test; kAppOnly was found without running
  // OnAppOnly.
  EXPECT_EQ(routed.size(), 2u) << "asking for a handler runs none";
}

TEST_F(FrameTest, ClosingTheFrameClosesItsDocument) {
  app_.AddDocTemplate(
      new CMultiDocTemplate(1, RUNTIME_CLASS(RoutedDoc), RUNTIME_CLASS(RoutedFrame), RUNTIME_CLASS(RoutedView)));
  CDocument* first = app_.OpenDocumentFile(nullptr);
  CDocument* second = app_.OpenDocumentFile(nullptr);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->GetTitle(), u"Untitled1");
  EXPECT_EQ(second->GetTitle(), u"Untitled2");
  // The handle is fetched beforehand, since the document is deleted by the close and can no longer
  // lead to its frame.
  HWND firstFrame = first->GetViews().front()->GetParentFrame()->m_hWnd;
  routed.clear();
  SendMessageW(firstFrame, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(firstFrame));
  // A single entry: the frame's only view was the document's last, so the document went with it,
  // and the second one stayed.
  EXPECT_EQ(routed, std::vector<std::string>{"doc deleted"});
  // The template has dropped the closed document and still lists the second.
  EXPECT_EQ(app_.GetDocTemplates().front()->GetDocuments().size(), 1u);
}

TEST_F(FrameTest, MdiCommandsGoToTheActiveChildFirst) {
  auto* mdi = new CMDIFrameWnd;
  // The MDI frame must exist before documents are opened, because their child frames are placed
  // inside it.
  ASSERT_TRUE(mdi->LoadFrame(1));
  app_.m_pMainWnd = mdi;
  app_.AddDocTemplate(
      new CMultiDocTemplate(1, RUNTIME_CLASS(RoutedDoc), RUNTIME_CLASS(RoutedChild), RUNTIME_CLASS(RoutedView)));
  CDocument* a = app_.OpenDocumentFile(nullptr);
  CDocument* b = app_.OpenDocumentFile(nullptr);
  ASSERT_TRUE(a && b);
  auto* childB = dynamic_cast<RoutedChild*>(b->GetViews().front()->GetParentFrame());
  auto* childA = dynamic_cast<RoutedChild*>(a->GetViews().front()->GetParentFrame());
  ASSERT_TRUE(childA && childB);
  // The child opened last is the active one.
  EXPECT_EQ(mdi->MDIGetActive(), childB);
  EXPECT_EQ(mdi->GetActiveFrame(), childB);

  routed.clear();
  mdi->MDIActivate(childA);
  // The old child hears of the change before the new one does.
  EXPECT_EQ(routed, (std::vector<std::string>{"deactivate Untitled2", "activate Untitled1"}));
  EXPECT_EQ(mdi->MDIGetActive(), childA);
  // GW_HWNDFIRST gives the topmost of the sibling windows.
  EXPECT_EQ(::GetWindow(childA->m_hWnd, GW_HWNDFIRST), childA->m_hWnd) << "the active child is on top";

  routed.clear();
  // Sent to the MDI frame, yet answered by the document and then the view of the active child.
  EXPECT_TRUE(Command(mdi, kDocOnly));
  EXPECT_TRUE(Command(mdi, kViewOnly));
  EXPECT_FALSE(Command(mdi, kFrameOnly)) << "an MDI frame of the plain class has no handler";
  EXPECT_EQ(routed, (std::vector<std::string>{"doc", "view"}));

  // Closing the active child activates the other.
  routed.clear();
  childA->SendMessage(WM_CLOSE);
  EXPECT_EQ(mdi->MDIGetActive(), childB);
  // The other child is active before the document is deleted, so the closing child could still
  // name its document when it was deactivated.
  EXPECT_EQ(routed, (std::vector<std::string>{"deactivate Untitled1", "activate Untitled2", "doc deleted"}));
}

// What the window manager shows: the frame's text with the active child's.
std::string ShownCaption(CWnd* frame) { return pl::WidgetOf(frame->m_hWnd)->windowTitle().toStdString(); }

TEST_F(FrameTest, TheMdiFramesCaptionNamesTheActiveChild) {
  auto* mdi = new CMDIFrameWnd;
  ASSERT_TRUE(mdi->LoadFrame(1));
  app_.m_pMainWnd = mdi;
  mdi->SetWindowText(u"Product");
  EXPECT_EQ(ShownCaption(mdi), "Product");
  app_.AddDocTemplate(
      new CMultiDocTemplate(1, RUNTIME_CLASS(RoutedDoc), RUNTIME_CLASS(RoutedChild), RUNTIME_CLASS(RoutedView)));
  CDocument* a = app_.OpenDocumentFile(nullptr);
  CDocument* b = app_.OpenDocumentFile(nullptr);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(ShownCaption(mdi), "Product - [Untitled2]");
  auto* childA = dynamic_cast<RoutedChild*>(a->GetViews().front()->GetParentFrame());
  mdi->MDIActivate(childA);
  EXPECT_EQ(ShownCaption(mdi), "Product - [Untitled1]");
  // No activation takes place here, so the caption has to follow the change of the child's text by
  // itself.
  childA->SetWindowText(u"page.html");
  EXPECT_EQ(ShownCaption(mdi), "Product - [page.html]") << "a renamed child";
  mdi->SetWindowText(u"Renamed");
  EXPECT_EQ(ShownCaption(mdi), "Renamed - [page.html]");
  CString own;
  mdi->GetWindowText(own);
  // The child's name is added for display; it must not end up in the text GetWindowText returns,
  // or it would be added again at the next change.
  EXPECT_EQ(own, u"Renamed") << "the frame's own text stays its own";
}

}  // namespace

namespace {

TEST_F(FrameTest, MiniFramesHaveASmallCaptionAndMayMoveByTheirFrame) {
  struct Case {
    DWORD style;
    int edgeHit;  // what a press on the left edge means
  };
  // A thick frame is sized by its edge; with MFS_MOVEFRAME the same edge counts as caption, so a
  // press there moves the window; without a thick frame the edge does nothing.
  const Case cases[] = {
      {WS_CAPTION | MFS_THICKFRAME, HTLEFT},
      {WS_CAPTION | MFS_THICKFRAME | MFS_MOVEFRAME, HTCAPTION},
      {WS_CAPTION, HTBORDER},
  };
  for (const Case& c : cases) {
    auto* mini = new CMiniFrameWnd;  // deletes itself with its window
    ASSERT_TRUE(mini->Create(nullptr, u"panel", c.style, RECT{0, 0, 120, 90}));
    EXPECT_TRUE(mini->GetStyle() & WS_POPUP);
    EXPECT_TRUE(mini->GetExStyle() & WS_EX_TOOLWINDOW);
    RECT window, client;
    mini->GetWindowRect(&window);
    mini->GetClientRect(&client);
    // The edge is as wide as a sizing frame or a dialog frame, depending on the style.
    const int edge = (c.style & MFS_THICKFRAME) ? GetSystemMetrics(SM_CXFRAME) : GetSystemMetrics(SM_CXDLGFRAME);
    // The window is 90 high, so the difference is what the top edge, bottom edge and small caption
    // take. With an edge of 4 and a caption of 20 that would be 28, leaving a client height of 62.
    EXPECT_EQ(90 - client.bottom, 2 * edge + GetSystemMetrics(SM_CYSMCAPTION)) << c.style;
    // The point is on the left edge, 50 below the top and 40 above the bottom, which keeps it away
    // from the corners and their diagonal hits.
    EXPECT_EQ(mini->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(window.left, window.top + 50)), c.edgeHit) << c.style;
    mini->DestroyWindow();
  }
}

// A synchronised palette and its owner look active together while either is
// active, and both look inactive once another window is.
TEST_F(FrameTest, SyncActiveMiniFramesShareTheLookOfTheirOwner) {
  auto* owner = new CFrameWnd;
  ASSERT_TRUE(owner->Create(nullptr, u"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 300, 200}));
  auto* palette = new CMiniFrameWnd;
  // MFS_SYNCACTIVE is what sets this one apart from the plain mini frame below, which has the same
  // owner.
  ASSERT_TRUE(
      palette->Create(nullptr, u"palette", WS_CAPTION | WS_VISIBLE | MFS_SYNCACTIVE, RECT{10, 10, 110, 90}, owner));
  auto* plain = new CMiniFrameWnd;
  ASSERT_TRUE(plain->Create(nullptr, u"plain", WS_CAPTION | WS_VISIBLE, RECT{20, 20, 120, 100}, owner));
  auto* otherFrame = new CFrameWnd;
  ASSERT_TRUE(otherFrame->Create(nullptr, u"other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{400, 0, 500, 100}));
  HWND other = otherFrame->m_hWnd;
  // The order in the results is owner, palette, plain.
  const auto looks = [&] {
    return std::vector<bool>{pl::ShowsActive(owner->m_hWnd), pl::ShowsActive(palette->m_hWnd),
                             pl::ShowsActive(plain->m_hWnd)};
  };
  ::SetActiveWindow(owner->m_hWnd);
  // Activating the owner lights the palette as well, but not the plain mini frame.
  EXPECT_EQ(looks(), (std::vector<bool>{true, true, false}));
  ::SetActiveWindow(palette->m_hWnd);
  // The same holds the other way round: the owner keeps its active look while the palette is
  // active.
  EXPECT_EQ(looks(), (std::vector<bool>{true, true, false}));
  ::SetActiveWindow(other);
  // The other frame has no tie to these three, so they all turn inactive.
  EXPECT_EQ(looks(), (std::vector<bool>{false, false, false}));
  ::SetActiveWindow(palette->m_hWnd);
  ::SetActiveWindow(plain->m_hWnd);
  // The palette was activated just before, so the owner and palette were lit and had to be turned
  // off by the move to the plain one.
  EXPECT_EQ(looks(), (std::vector<bool>{false, false, true})) << "a plain mini frame is a window of its own";
  otherFrame->DestroyWindow();
  // Owned windows are destroyed with their owner, so the two mini frames need no call of their
  // own.
  owner->DestroyWindow();
}

}  // namespace
