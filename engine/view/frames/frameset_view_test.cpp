// The frameset view as the design pane of real frames on the offscreen
// platform: an ordinary page in one frame of a placeholder, the sample
// site's frameset page as two frame views, a missing frame source, the Alt
// keys that walk the frames, and undo of a frameset edit.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMimeData>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "engine/document/core/corvel_doc_test_support.h"
#include "engine/document/core/cz_corvel_doc.h"
#include "engine/edit/commands/doc_attribute_edits.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/view/commands/command_ids.h"
#include "engine/view/commands/editor_grid.h"
#include "engine/view/frame/corvel_frame.h"
#include "engine/view/frames/frameset_view.h"
#include "engine/view/frames/frameset_view_test_support.h"
#include "engine/view/services/view_services_double.h"
#include "engine/view/services/view_shell_services_double.h"
#include "engine/view/view/corvel_view.h"
#include "foundation/strings/string_tables.h"
#include "platform/afx/doc_template.h"
#include "platform/afx/win_app.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/res/resource_library.h"
#include "platform/win/clipboard/clipboard.h"
#include "platform/win/clipboard/data_object.h"
#include "platform/win/clipboard/drag_drop.h"
#include "platform/win/clipboard/drop_files.h"
#include "platform/win/clipboard/mime_formats.h"
#include "platform/win/input/activation.h"
#include "platform/win/input/cursor.h"
#include "platform/win/input/window_widget_qt.h"
#include "platform/win/system/message_box.h"
#include "platform/win/windows/window_automation.h"

// Drives the frameset view through real pages: a test opens a page with the fixture's Open, which
// hands back the view, then sends it messages, keys, drops or document edits and reads the result
// from window rectangles, the selected node, the active view or grabbed pictures. Work that the
// edits and messages leave queued is let through with PumpUntilIdle before the next check. The
// fixture shares the page, its frame window and a services double with the test body. The macro
// here stands outside the anonymous namespace and defines what the framework needs to create the
// test frame from its runtime class.
IMPLEMENT_DYNCREATE(FramesetPaneFrame, CorvelFrame)

namespace {

TEST_F(FramesetViewTest, AnOrdinaryPageFillsTheOneFrame) {
  CorvelFramesetView* pane = Open("about.html");
  ASSERT_NE(pane, nullptr);
  EXPECT_FALSE(pane->IsShowingFrameset());
  std::vector<CWnd*> views = pane->CollectFrameViews();
  ASSERT_EQ(views.size(), 1U);
  auto* editing = CorvelView::CastToCorvelView(views[0]);
  ASSERT_NE(editing, nullptr);
  EXPECT_EQ(editing->GetCorvelDocument(), page_);
  // A client rectangle starts at 0,0, so its right and bottom are the width and height that the
  // single view must reach. An ordinary page therefore gives up no pixel to a border or a
  // splitter.
  RECT client{0, 0, 0, 0};
  pane->GetClientRect(&client);
  const RECT placed = ChildRect(views[0]);
  EXPECT_EQ(placed.left, 0);
  EXPECT_EQ(placed.top, 0);
  EXPECT_EQ(placed.right, client.right);
  EXPECT_EQ(placed.bottom, client.bottom);
  // The placeholder holds the frame, and is not a changed document.
  CorvelDoc* placeholder = pane->GetListenedDocument();
  ASSERT_NE(placeholder, nullptr);
  EXPECT_NE(placeholder, page_);
  EXPECT_FALSE(placeholder->IsModified());
  EXPECT_FALSE(page_->IsModified());
  EXPECT_EQ(frame_->GetActiveView(), views[0]);
  // The lookup goes by the page inside the frame, so it has to find this view although the view
  // itself listens to the placeholder.
  EXPECT_EQ(FindFramesetViewShowing(page_), pane);
}

TEST_F(FramesetViewTest, ClosingThePageTellsTheApplicationItsViewsGo) {
  CorvelFramesetView* pane = Open("about.html");
  ASSERT_NE(pane, nullptr);
  const std::vector<CWnd*> views = pane->CollectFrameViews();
  ASSERT_EQ(views.size(), 1U);
  // Both addresses are taken before the close, since the windows can't be asked for anything after
  // it; later they are only compared, never followed. The conversion starts from the CorvelView
  // pointer because a void pointer keeps no type, and another base of the same object may lie at
  // another address.
  void* const editing = CorvelView::CastToCorvelView(views[0]);
  frame_->SendMessage(WM_CLOSE);
  PumpUntilIdle();
  const std::vector<void*>& closed = double_.closedViews;
  EXPECT_NE(std::find(closed.begin(), closed.end(), static_cast<void*>(pane)), closed.end());
  EXPECT_NE(std::find(closed.begin(), closed.end(), editing), closed.end());
}

// How many pixels of two pictures of one size differ by more than the
// tolerance in a colour channel.
int PixelsApart(const QImage& a, const QImage& b, int tolerance) {
  // Pictures of different sizes count as wholly different: 10x10 against 10x12 gives 100 + 120 =
  // 220. That also keeps the loop below from reading outside the smaller one.
  if (a.size() != b.size()) return a.width() * a.height() + b.width() * b.height();
  int apart = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y);
      const QRgb q = b.pixel(x, y);
      // The channel that differs most decides, so a pixel counts once however many channels are
      // off. With a tolerance of 2, red 10 against 12 passes and red 10 against 13 counts; alpha
      // is not compared.
      const int most =
          std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
      apart += most > tolerance ? 1 : 0;
    }
  }
  return apart;
}

TEST_F(FramesetViewTest, TheSampleFramesetShowsTwoFrameViews) {
  CorvelFramesetView* pane = Open("frames/index.html");
  ASSERT_NE(pane, nullptr);
  ASSERT_TRUE(pane->IsShowingFrameset());
  EXPECT_EQ(pane->GetListenedDocument(), page_);
  std::vector<CWnd*> views = pane->CollectFrameViews();
  ASSERT_EQ(views.size(), 2U);
  RECT layout{0, 0, 0, 0};
  pane->GetLayoutRect(layout);
  const RECT nav = ChildRect(views[0]);
  const RECT main = ChildRect(views[1]);
  // The sample page has COLS "180,*", which the undo test below reads back. The first column takes
  // its fixed 180 pixels and the star column gets what is left, up to the right edge of the
  // layout.
  EXPECT_EQ(nav.right - nav.left, 180);
  EXPECT_EQ(main.left, nav.right) << "BORDER 0: no splitter between the frames";
  EXPECT_EQ(main.right, layout.right);
  auto* navView = CorvelView::CastToCorvelView(views[0]);
  ASSERT_NE(navView, nullptr);
  EXPECT_NE(std::u16string(navView->GetCorvelDocument()->GetPathName().View()).find(u"nav.html"), std::u16string::npos);
  const CorvelFramesetManager* root = pane->GetRootNode();
  // The splitter object between the two columns exists even with no border; only its visible flag
  // is off.
  EXPECT_EQ(root->GetSplitter(0, true)->visible, 0);
  // Scripts find the frameset around a frame's page and the page of a FRAME.
  EXPECT_EQ(FindFramesetViewShowing(navView->GetCorvelDocument()), pane);
  EXPECT_EQ(FindFrameElementDocument(page_, root->GetChild(0, 0)->GetElement()), navView->GetCorvelDocument());
  // A FRAME element is looked up within the page that holds it. Asked of the navigation page, the
  // same element belongs to another document, so the answer is null.
  EXPECT_EQ(FindFrameElementDocument(navView->GetCorvelDocument(), root->GetChild(0, 0)->GetElement()), nullptr);
  EXPECT_EQ(root->GetChild(0, 0)->GetScrolling(), kScrollingNo);
  // SCROLLING chooses the frame view's bars.
  auto* mainView = CorvelView::CastToCorvelView(views[1]);
  ASSERT_NE(mainView, nullptr);
  EXPECT_EQ(navView->GetBarMode(), CScrollView32::kBarNever);
  EXPECT_EQ(mainView->GetBarMode(), CScrollView32::kBarWhenNeeded);
  // The leading blank shows that the value is trimmed before it is matched. The next line runs
  // without a pump between them, so the bars must change within this call.
  EXPECT_TRUE(root->GetChild(0, 1)->SetScrollingText(CString(u" yes")));
  EXPECT_EQ(mainView->GetBarMode(), CScrollView32::kBarAlways);
  const std::string png = Path("frameset.png");
  ASSERT_TRUE(GrabWindowToPng(frame_->m_hWnd, CString(pl::FromUtf8(png)).GetString()));
  const QImage grabbed = QImage(QString::fromStdString(png)).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(grabbed.isNull());
  // The frame's picture shows each frame view's own page, in its place.
  RECT frameWindow{0, 0, 0, 0};
  // Both rectangles are in screen coordinates, so their difference is the view's place inside the
  // frame's picture. With the frame at 100 and the view at 110, the copy starts at x = 10.
  frame_->GetWindowRect(&frameWindow);
  for (size_t i = 0; i < views.size(); ++i) {
    SCOPED_TRACE(i);
    const std::string own = Path("frame-" + std::to_string(i) + ".png");
    ASSERT_TRUE(GrabWindowToPng(views[i]->m_hWnd, CString(pl::FromUtf8(own)).GetString()));
    const QImage page = QImage(QString::fromStdString(own)).convertToFormat(QImage::Format_RGB32);
    RECT placed{0, 0, 0, 0};
    views[i]->GetWindowRect(&placed);
    // Translucent aids over the page blend a unit apart in one picture or
    // the other; anything more is a different picture.
    EXPECT_EQ(PixelsApart(grabbed.copy(placed.left - frameWindow.left, placed.top - frameWindow.top, page.width(),
                                       page.height()),
                          page, 2),
              0);
    // Two blank pictures would also match each other, so the comparison above isn't enough.
    // Sampling every second pixel both ways reads about a quarter of the page, and more than two
    // colours means that something besides plain text edges on a background was drawn.
    std::set<QRgb> colours;
    for (int y = 0; y < page.height(); y += 2) {
      for (int x = 0; x < page.width(); x += 2) colours.insert(page.pixel(x, y));
    }
    EXPECT_GT(colours.size(), 2U) << "the page's text shows";
  }
  // A layout with nothing changed moves no window.
  const int moves = CorvelFramesetManager::FrameViewMoveCount();
  pane->RecalcLayout();
  EXPECT_EQ(CorvelFramesetManager::FrameViewMoveCount(), moves);
}

// The frame-borders aid puts a border of its own around the frames; the
// document frame keeps it, and while the frame hides every aid it is off.
TEST_F(FramesetViewTest, FrameBordersModeGoesToTheFrameAndOffWhileItHidesTheAids) {
  CorvelFramesetView* pane = Open("frames/index.html");
  ASSERT_NE(pane, nullptr);
  auto* frame = dynamic_cast<FramesetPaneFrame*>(frame_);
  ASSERT_NE(frame, nullptr);
  // The views are collected anew at each call, so the reading follows the latest layout and never
  // uses a view pointer from before a mode change.
  const auto navLeft = [&] { return ChildRect(pane->CollectFrameViews()[0]).left; };
  pane->SetFrameBordersMode(true);
  EXPECT_TRUE(frame->GetFrameBordersMode());
  EXPECT_TRUE(pane->IsFrameBordersMode());
  EXPECT_EQ(navLeft(), kOuterBorderWidth);
  // Setting the field tells nobody, so ApplyFrameBordersMode must be called after each change for
  // the view to take it up. What the view then uses is the frame's stored mode, unless the aids
  // are hidden.
  frame->aidsHidden = true;
  pane->ApplyFrameBordersMode();
  EXPECT_FALSE(pane->IsFrameBordersMode());
  EXPECT_TRUE(frame->GetFrameBordersMode()) << "the aid itself stays set";
  EXPECT_EQ(navLeft(), 1) << "only the frameset's own line";
  frame->aidsHidden = false;
  pane->ApplyFrameBordersMode();
  EXPECT_EQ(navLeft(), kOuterBorderWidth);
  pane->SetFrameBordersMode(false);
  EXPECT_FALSE(frame->GetFrameBordersMode());
  EXPECT_EQ(navLeft(), 1);
}

TEST_F(FramesetViewTest, NoFramesContentShowsInAViewOfItsOwn) {
  CorvelFramesetView* pane = Open("frames/index.html");
  ASSERT_NE(pane, nullptr);
  // The second argument asks for activation: here the no-frames view becomes the active one, and
  // on the way back the first frame view does.
  pane->SetNoFramesMode(true, true);
  ASSERT_TRUE(pane->GetNoFramesState());
  EXPECT_TRUE(frame_->ShowsNoFramesContent());
  CWnd* noFrames = pane->GetNoFramesView();
  ASSERT_NE(noFrames, nullptr);
  EXPECT_EQ(ChildRect(noFrames).top, kNoFramesBarHeight);
  EXPECT_EQ(frame_->GetActiveView(), noFrames);
  for (CWnd* view : pane->CollectFrameViews()) EXPECT_FALSE(view->IsWindowVisible());
  EXPECT_EQ(pane->SendMessage(WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(frame_->m_hWnd), 0), MA_NOACTIVATE)
      << "a click on the bar takes no activation";
  pane->SetNoFramesMode(false, true);
  // Leaving the mode undoes all that entering it did: the frame's flag is cleared, the extra view
  // is gone and GetNoFramesView is null, so the pointer taken above must not be used from here on.
  EXPECT_FALSE(frame_->ShowsNoFramesContent());
  EXPECT_EQ(pane->GetNoFramesView(), nullptr);
  for (CWnd* view : pane->CollectFrameViews()) EXPECT_TRUE(view->IsWindowVisible());
  EXPECT_EQ(frame_->GetActiveView(), pane->CollectFrameViews()[0]);
  // Left without activating a frame, the frameset page is the frame's page.
  pane->SetNoFramesMode(true, true);
  // Clearing the frame's page first gives the last check its meaning: the page found there can
  // only have been set by leaving the mode, not left over from earlier. Without activation the
  // frameset view itself, not a frame, becomes active.
  frame_->SetViewDocument(nullptr);
  pane->SetNoFramesMode(false, false);
  EXPECT_EQ(frame_->GetActiveView(), pane);
  EXPECT_EQ(frame_->GetViewDocument(), pane->GetDocument());
}

::Run* FirstTextUnder(::Run* run) {
  // Goes depth first in document order: text nested in the first child is found before text that
  // follows that child. The run passed in is not tested itself and must not be null; with no text
  // below it the result is null.
  for (::Run* child = run->FirstChildRaw(); child; child = child->NextRaw()) {
    if (child->IsText()) return child;
    if (::Run* text = FirstTextUnder(child)) return text;
  }
  return nullptr;
}

// A found range brings the no-frames content in or takes it away.
TEST_F(FramesetViewTest, ARangeInTheNoFramesContentShowsItAndOneElsewhereLeavesIt) {
  CorvelFramesetView* pane = Open("frames/index.html");
  ASSERT_NE(pane, nullptr);
  ::Run* frameset = pane->GetRootNode()->GetElement();
  ASSERT_NE(frameset, nullptr);
  ::Run* noFrames = frameset->LastChildRaw();
  while (noFrames && !(noFrames->IsTagged() && noFrames->tag == TAG_NOFRAMES)) noFrames = noFrames->PrevRaw();
  // The search runs backwards from the frameset's last child and tests IsTagged before it reads
  // the tag. It looks only at direct children and ends with null if none of them is a NOFRAMES
  // element.
  ASSERT_NE(noFrames, nullptr);
  ::Run* words = FirstTextUnder(noFrames);
  ASSERT_NE(words, nullptr);
  // The three ranges differ in where their ends lie: both in the no-frames text, both on the
  // frameset, or the start on the frameset and the end in the text. The third must count as
  // inside.
  const RunRange inside(RunPos{words, 0}, RunPos{words, 4}, 2);
  const RunRange outside(RunPos{frameset, 0}, RunPos{frameset, 1}, 2);
  const RunRange endingInside(RunPos{frameset, 0}, RunPos{words, 4}, 2);
  // The steps share one view and run in this order, each from the state the last one left. The
  // repeated ranges show that the call sets a state and doesn't toggle it, and the last step has
  // to bring the content in again. The table holds pointers, so the ranges must outlive the loop.
  const struct {
    const char* what;
    const RunRange* range;
    bool noFramesAfter;
    bool answered;
  } steps[] = {
      {"into the no-frames content", &inside, true, true},
      {"again inside", &inside, true, true},
      {"elsewhere", &outside, false, false},
      {"elsewhere again", &outside, false, false},
      {"ending inside", &endingInside, true, true},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    CWnd* shown = pane->ShowNoFramesContentFor(*step.range);
    EXPECT_EQ(pane->GetNoFramesState(), step.noFramesAfter);
    EXPECT_EQ(shown != nullptr, step.answered);
    if (shown) {
      EXPECT_EQ(shown, pane->GetNoFramesView());
      EXPECT_EQ(frame_->GetActiveView(), shown);
    }
  }

  // An ordinary page has no frames to leave.
  CorvelFramesetView* single = Open("about.html");
  ASSERT_NE(single, nullptr);
  // The range still points at runs of the frameset page. A view that shows no frameset has to
  // answer null and leave its state alone, whatever range it is given.
  EXPECT_EQ(single->ShowNoFramesContentFor(inside), nullptr);
  EXPECT_FALSE(single->GetNoFramesState());
}

TEST_F(FramesetViewTest, MissingSourcesAndRewrittenFramesetsAreToldAtIdle) {
  // ROWS gives one size for two FRAMEs, so a second row has to be added when the frameset is read;
  // that accounts for the first message below. The source gone.html is never written, which
  // accounts for the second.
  Write("frames/broken.html",
        "<html><head><title>B</title></head><frameset rows=\"50%\"><frame src=\"gone.html\"><frame src=main.html>"
        "</frameset></html>");
  CorvelFramesetView* pane = Open("frames/broken.html");
  ASSERT_NE(pane, nullptr);
  ASSERT_TRUE(pane->IsShowingFrameset());
  EXPECT_EQ(pane->GetRootNode()->GetRowCount(), 2);
  auto* empty = CorvelView::CastToCorvelView(pane->CollectFrameViews()[0]);
  ASSERT_NE(empty, nullptr);
  // A frame whose source can't be found still gets an editing view, on a document without a path,
  // so code that walks the frame views needn't expect a gap.
  EXPECT_TRUE(empty->GetCorvelDocument()->GetPathName().IsEmpty());
  // The scripted boxes must be in place before OnIdle runs, as they take the messages and record
  // their text in order. Opening the page only stores the messages; the first idle call shows
  // them, and the second finds nothing left to tell.
  pl::ScriptedMessageBoxes boxes;
  pane->OnIdle(0);
  ASSERT_EQ(boxes.Shown().size(), 2U);
  EXPECT_EQ(boxes.Shown()[0].text, std::u16string(LookupNumberedString(kChangedWhileLoadingText)));
  EXPECT_NE(boxes.Shown()[1].text.find(u"gone.html"), std::u16string::npos);
  pane->OnIdle(0);
  EXPECT_EQ(boxes.Shown().size(), 2U) << "told once";
}

TEST_F(FramesetViewTest, AltKeysWalkFromAFrameToItsFramesetAndBack) {
  CorvelFramesetView* pane = Open("frames/index.html");
  ASSERT_NE(pane, nullptr);
  CWnd* nav = pane->CollectFrameViews()[0];
  // Focus and active view are set separately, as both matter here: the keys act on the focused
  // window, while the active view decides which page the frame reports as current.
  nav->SetFocus();
  frame_->SetActiveView(dynamic_cast<CView*>(nav));
  CDocument* navPage = dynamic_cast<CView*>(nav)->GetDocument();
  EXPECT_EQ(frame_->GetViewDocument(), navPage);
  // The events go straight to the target's widget, so the test doesn't depend on which window the
  // desktop thinks is active. The pump at the end lets focus and activation settle before the
  // caller looks at the selection.
  const auto altKey = [](CWnd* target, int key) {
    QWidget* widget = pl::WidgetOf(target->m_hWnd);
    QKeyEvent press(QEvent::KeyPress, key, Qt::AltModifier);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::AltModifier);
    QApplication::sendEvent(widget, &release);
    PumpUntilIdle();
  };
  altKey(nav, Qt::Key_Up);
  EXPECT_EQ(pane->GetSelectedNode(), pane->GetRootNode()) << "Alt+Up selects the frameset";
  // The view answers the selection manager with the selected element.
  ASSERT_TRUE(pane->IsRegisteredProvider());
  DWORD kind = 0;
  RunRange selected;
  HWND window = nullptr;
  EXPECT_EQ(pane->QuerySelection(&kind, &selected, &window), S_OK);
  EXPECT_EQ(selected.start.run, pane->GetRootNode()->GetElement());
  EXPECT_EQ(window, pane->m_hWnd);
  // Focused, the view is the active provider and the panels take input.
  EXPECT_GT(double_.floatingPanelsEnabled, 0);
  // The manager is updated before it is asked, so that it has taken in the focus change. The
  // window reported by the current selection then shows which view supplies it.
  double_.Manager().Update();
  ICorvelSelection* current = nullptr;
  ASSERT_TRUE(SUCCEEDED(double_.Manager().GetSelection(&current)));
  HWND provider = nullptr;
  current->Get(&kind, &selected, &provider);
  EXPECT_EQ(provider, pane->m_hWnd);
  EXPECT_EQ(frame_->GetViewDocument(), pane->GetDocument()) << "the focused frameset view's page is current";
  altKey(pane, Qt::Key_Down);
  // Down goes from a frameset to its first child, and Right and Left go between siblings. There
  // are two of them here, so Right from index 1 comes round to index 0.
  EXPECT_EQ(pane->GetSelectedNode(), pane->GetRootNode()->GetChild(0, 0));
  altKey(pane, Qt::Key_Right);
  EXPECT_EQ(pane->GetSelectedNode(), pane->GetRootNode()->GetChild(0, 1));
  altKey(pane, Qt::Key_Right);
  EXPECT_EQ(pane->GetSelectedNode(), pane->GetRootNode()->GetChild(0, 0)) << "wraps";
  altKey(pane, Qt::Key_Down);
  EXPECT_EQ(frame_->GetActiveView(), nav) << "Alt+Down on a frame activates its view";
  EXPECT_EQ(frame_->GetViewDocument(), navPage);
  // While editing, the product's frame hands Alt+Right and Alt+Left on as
  // the keypad's 6 and 4.
  nav->SendMessage(WM_SYSKEYDOWN, 0x66, 0);
  // The first message goes to the frame view, where editing takes place, and the second to the
  // frameset view, which holds the selection by then. Both have to lead to the same walk.
  EXPECT_EQ(pane->GetSelectedNode(), pane->GetRootNode()->GetChild(0, 1));
  pane->SendMessage(WM_SYSKEYDOWN, 0x64, 0);
  EXPECT_EQ(pane->GetSelectedNode(), pane->GetRootNode()->GetChild(0, 0));
}

TEST_F(FramesetViewTest, SelectingARangeSelectsItsFirstFrameOrFrameset) {
  CorvelFramesetView* pane = Open("frames/index.html");
  ASSERT_NE(pane, nullptr);
  CorvelFramesetManager* root = pane->GetRootNode();
  ::Run* frameset = root->GetElement();
  ::Run* nav = root->GetChild(0, 0)->GetElement();
  ::Run* main = root->GetChild(0, 1)->GetElement();
  ::Run* head = static_cast<CorvelDoc*>(pane->GetDocument())->GetHeadRun();
  ASSERT_NE(head, nullptr);
  // What counts is the first frame or frameset whose start the range takes in. Starting in the
  // head, the range meets the frameset before its first frame, so the root is selected; starting
  // inside the frameset, it meets the first frame. A range from after one frame to before the next
  // takes in neither, so it selects nothing.
  const struct {
    const char* what;
    RunRange range;
    CorvelFramesetManager* selected;
  } cases[] = {
      {"the second frame", RunRange({main, kOffsetBefore}, {main, kOffsetAfter}, 2), root->GetChild(0, 1)},
      {"the whole frameset", RunRange({frameset, kOffsetBefore}, {frameset, kOffsetAfter}, 2), root},
      {"inside the frameset", RunRange({frameset, kOffsetInsideStart}, {frameset, kOffsetInsideEnd}, 2),
       root->GetChild(0, 0)},
      {"from the head to the first frame", RunRange({head, kOffsetBefore}, {nav, kOffsetAfter}, 2), root},
      {"the head", RunRange({head, kOffsetBefore}, {head, kOffsetAfter}, 2), nullptr},
      {"up to the second frame", RunRange({nav, kOffsetAfter}, {main, kOffsetBefore}, 2), nullptr},
  };
  for (const auto& c : cases) {
    // Each case starts from the first frame, so a range that matches nothing must be seen to keep
    // it and return S_FALSE. Where the first frame is also the expected answer, only the S_OK
    // tells the two outcomes apart.
    pane->SelectNode(root->GetChild(0, 0));
    EXPECT_EQ(pane->SelectRange(c.range), c.selected ? S_OK : S_FALSE) << c.what;
    EXPECT_EQ(pane->GetSelectedNode(), c.selected ? c.selected : root->GetChild(0, 0)) << c.what;
  }
}

TEST_F(FramesetViewTest, ALaunchThatOnlyAdministersRegistersNoFramesetViews) {
  // The shell double must exist before Open, because the views decide whether to register while
  // they are being opened.
  ViewShellServicesDouble shell;
  shell.administerOnly = true;
  CorvelFramesetView* pane = Open("frames/index.html");
  ASSERT_NE(pane, nullptr);
  EXPECT_TRUE(frame_->IsNoEditing());
  EXPECT_FALSE(pane->IsRegisteredProvider());
  EXPECT_EQ(pane->CollectFrameViews().size(), 2U) << "the frames still show";
}

TEST_F(FramesetViewTest, UndoRevertsTheLastFramesetEditWithoutAFrameFocused) {
  CorvelFramesetView* pane = Open("frames/index.html");
  ASSERT_NE(pane, nullptr);
  ::Run* frameset = pane->GetRootNode()->GetElement();
  RunRange range;
  range.SetRunSpan(frameset, frameset);
  // The edit goes to the document, past the view. The view takes it up from the document's change,
  // so the new width can be measured only after the pump.
  ASSERT_EQ(SetAttribute(*page_, range, frameset, ATTR_COLS, CString(u"300,*")), S_OK);
  PumpUntilIdle();
  std::vector<CWnd*> views = pane->CollectFrameViews();
  ASSERT_EQ(views.size(), 2U);
  EXPECT_EQ(ChildRect(views[0]).right - ChildRect(views[0]).left, 300);
  // With the frameset view active, no frame's editing view is there to answer the command, so undo
  // has to reach the frameset page by way of the frameset view.
  frame_->SetActiveView(pane);
  pane->SetFocus();
  PumpUntilIdle();
  ASSERT_EQ(frame_->GetActiveView(), pane);
  EXPECT_TRUE(page_->CanUndo(1));
  CCmdUI ui;
  ui.m_nID = kUndoCommand;
  // TRUE disables the item if nothing handles the command, so an enabled item proves that a
  // handler was found. The item's text names the edit that would be undone.
  ui.DoUpdate(frame_, TRUE);
  EXPECT_TRUE(ui.m_bEnabled);
  EXPECT_NE(std::u16string(ui.m_strText.View()).find(u"Frameset"), std::u16string::npos);
  frame_->SendMessage(WM_COMMAND, kUndoCommand, 0);
  PumpUntilIdle();
  // Views and root node are fetched again after the undo, as a change to the frameset may have
  // replaced those collected before.
  views = pane->CollectFrameViews();
  ASSERT_EQ(views.size(), 2U);
  EXPECT_EQ(ChildRect(views[0]).right - ChildRect(views[0]).left, 180);
  CString cols;
  pane->GetRootNode()->GetElement()->GetAttributeInto(ATTR_COLS, u"", cols, false);
  EXPECT_EQ(cols, CString(u"180,*"));
}

// New sizes are read into the frames in place: the selected frame stays
// selected and keeps its view; a new column rebuilds the frameset.
TEST_F(FramesetViewTest, SizeEditsKeepTheFramesAndANewColumnRebuildsThem) {
  CorvelFramesetView* pane = Open("frames/index.html");
  ASSERT_NE(pane, nullptr);
  // This node pointer is used across the size edit only because such an edit keeps the nodes.
  // After the column edit below the tree is built anew, so the checks there go through the root
  // again and leave this pointer alone.
  CorvelFramesetManager* main = pane->GetRootNode()->GetChild(0, 1);
  CWnd* mainView = main->GetFrameView();
  pane->SelectNode(main);
  ::Run* frameset = pane->GetRootNode()->GetElement();
  RunRange range;
  range.SetRunSpan(frameset, frameset);
  ASSERT_EQ(SetAttribute(*page_, range, frameset, ATTR_COLS, CString(u"250,*")), S_OK);
  PumpUntilIdle();
  EXPECT_EQ(pane->GetSelectedNode(), main);
  EXPECT_EQ(pane->GetRootNode()->GetChild(0, 1), main);
  EXPECT_EQ(main->GetFrameView(), mainView);
  const RECT nav = ChildRect(pane->CollectFrameViews().at(0));
  EXPECT_EQ(nav.right - nav.left, 250);

  ASSERT_EQ(SetAttribute(*page_, range, frameset, ATTR_COLS, CString(u"250,*,*")), S_OK);
  PumpUntilIdle();
  // The page has just two FRAMEs, so the third column has no element in the source to fill it; it
  // still gets a node and a view.
  EXPECT_EQ(pane->GetRootNode()->GetColumnCount(), 3);
  EXPECT_EQ(pane->GetSelectedNode(), pane->GetRootNode()) << "the rebuilt frameset is selected";
  EXPECT_EQ(pane->CollectFrameViews().size(), 3U);
}

TEST_F(FramesetViewTest, BordersShowTheSizingCursors) {
  Write("frames/grid.html",
        "<html><frameset rows=\"*,*\" cols=\"200,*\" border=6><frame src=nav.html><frame src=main.html>"
        "<frame src=nav.html><frame src=main.html></frameset></html>");
  CorvelFramesetView* pane = Open("frames/grid.html");
  ASSERT_NE(pane, nullptr);
  ASSERT_TRUE(pane->IsShowingFrameset());
  // The flag picks the direction: true is the splitter between columns, false the one between
  // rows. The two size checks come first because a midpoint is on a splitter only if the splitter
  // has some width.
  const RECT column = pane->GetRootNode()->GetSplitter(0, true)->rect;
  const RECT row = pane->GetRootNode()->GetSplitter(0, false)->rect;
  ASSERT_GT(column.right, column.left);
  ASSERT_GT(row.bottom, row.top);
  // The midpoints keep the probes off the edges: a splitter from 200 to 206 gives x = 203. Halving
  // a midpoint moves well into the first column or row, which gives points on one splitter only or
  // on none.
  const int columnX = (column.left + column.right) / 2;
  const int rowY = (row.top + row.bottom) / 2;
  struct Case {
    const char* where;
    POINT point;
    LPCWSTR shape;
  };
  const Case cases[] = {
      {"column splitter", POINT{columnX, rowY / 2}, IDC_SIZEWE},
      {"row splitter", POINT{columnX / 2, rowY}, IDC_SIZENS},
      {"crossing", POINT{columnX, rowY}, IDC_SIZEALL},
      {"inside a frame", POINT{columnX / 2, rowY / 2}, nullptr},
  };
  // The IDC_ values are resource numbers in pointer form, so comparing the pointers is enough.
  // Null inside a frame means that the frameset view has no cursor of its own to offer there.
  for (const Case& c : cases) EXPECT_EQ(pane->CursorAt(c.point), c.shape) << c.where;

  // The cursor message over the view sets the shape where the mouse is; the
  // mouse goes back afterwards, as later tests press where they find it.
  POINT before{0, 0};
  ::GetCursorPos(&before);
  // A destructor puts the mouse back because a failing ASSERT returns from the test at once and
  // would skip a plain call at the end.
  struct CursorBack {
    POINT at;
    ~CursorBack() { ::SetCursorPos(at.x, at.y); }
  } cursorBack{before};
  POINT screen{columnX, rowY / 2};
  pane->ClientToScreen(&screen);
  ::SetCursorPos(screen.x, screen.y);
  // WM_SETCURSOR carries no position, so the view has to ask where the mouse is. If the move had
  // not taken effect, the shapes below would be those of some other place.
  POINT back{0, 0};
  ::GetCursorPos(&back);
  ASSERT_EQ(back.x, screen.x);
  ASSERT_EQ(back.y, screen.y);
  // The arrow is set before every message, so an arrow afterwards means that the view left the
  // cursor alone, and a sizing shape can't be left over from the call before.
  const auto shapeAfterCursorMessage = [&] {
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    pane->SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(pane->m_hWnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    return StandardCursorShape(::GetCursor());
  };
  EXPECT_EQ(shapeAfterCursorMessage(), OCR_SIZEWE);
  double_.trackingMode = 1;
  EXPECT_EQ(shapeAfterCursorMessage(), OCR_ARROW) << "a mouse tracking mode keeps its own cursor";
  double_.trackingMode = 0;
  pane->SetNoFramesMode(true, false);
  EXPECT_EQ(pane->CursorAt(POINT{columnX, rowY}), IDC_ARROW) << "no borders while the no-frames content shows";
  pane->SetNoFramesMode(false, false);
}

// A drop target that refuses everything: each method that is given an effect sets it to 0 and
// then, after the comma, returns S_OK. It serves only as a second target to register on a window
// that already has one.
class TakingNothing : public IDropTarget {
 public:
  HRESULT DragEnter(const DataObject*, DWORD, POINTL, DWORD* effect) override { return *effect = 0, S_OK; }
  HRESULT DragOver(DWORD, POINTL, DWORD* effect) override { return *effect = 0, S_OK; }
  HRESULT DragLeave() override { return S_OK; }
  HRESULT Drop(const DataObject*, DWORD, POINTL, DWORD* effect) override { return *effect = 0, S_OK; }
};

// A drag of the data onto the view's window, as the toolkit delivers it:
// whether the drop was taken.
bool DragOnto(CWnd* target, const DataObject& data) {
  QMimeData mime;
  // Each format is copied with its byte count, so zeros inside the data, such as those that part
  // the names in a file list, are kept.
  for (UINT format : data.Formats()) {
    const std::string bytes = data.GetBytes(format);
    pl::PutFormatBytes(mime, format, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
  }
  QWidget* widget = pl::WidgetOf(target->m_hWnd);
  const QPoint at(3, 3);
  // The toolkit announces a drag before it drops, so the enter event goes first. Both events hold
  // a pointer to the same mime data, which must live until the drop is handled. Sent directly to
  // the widget, they reach this window even where a child covers the point.
  QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &enter);
  QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &drop);
  PumpUntilIdle();
  return drop.isAccepted();
}

TEST_F(FramesetViewTest, DroppedPagesOpenAndPicturesDoNot) {
  CorvelFramesetView* pane = Open("about.html");
  ASSERT_NE(pane, nullptr);
  TakingNothing second;
  // A window can have one drop target at a time, so the refusal of a second shows that the view
  // registered its own.
  EXPECT_EQ(::RegisterDragDrop(pane->m_hWnd, &second), DRAGDROP_E_ALREADYREGISTERED) << "the view has a drop target";
  // Looks for the name anywhere in the paths of the open documents, so a file name is enough and
  // the test's folder needn't be known.
  const auto opened = [this](const char16_t* name) {
    for (CDocument* doc : pages_->GetDocuments())
      if (std::u16string(doc->GetPathName().View()).find(name) != std::u16string::npos) return true;
    return false;
  };
  const std::u16string text = u"contact.html";
  DataObject words;
  // The extra character is the closing zero, which the text format requires and size() doesn't
  // count.
  words.SetBytes(CF_UNICODETEXT, text.c_str(), (text.size() + 1) * sizeof(char16_t));
  EXPECT_FALSE(DragOnto(pane, words)) << "only files are taken";
  EXPECT_FALSE(opened(u"contact.html"));

  // Every path ends in a zero and one more zero ends the list. The zeros are added as single
  // characters because a string literal would stop at the first of them, and names.size() counts
  // them all.
  const std::u16string names =
      pl::FromUtf8(Path("contact.html")) + u'\0' + pl::FromUtf8(Path("images/logo.gif")) + u'\0' + u'\0';
  // The first field is the offset of the names, which here follow the header directly. The last
  // one says that they are wide characters and has to agree with the two-byte text appended below.
  const DROPFILES header{sizeof(DROPFILES), {10, 10}, FALSE, TRUE};
  std::string block(sizeof header, '\0');
  std::memcpy(block.data(), &header, sizeof header);
  block.append(reinterpret_cast<const char*>(names.data()), names.size() * sizeof(char16_t));
  DataObject files;
  files.SetBytes(CF_HDROP, block.data(), block.size());
  // The drop counts as taken although only one of its two files is opened: the picture is passed
  // over without refusing the rest.
  EXPECT_TRUE(DragOnto(pane, files));
  EXPECT_TRUE(opened(u"contact.html")) << "the page opens in a window of its own";
  EXPECT_FALSE(opened(u"logo.gif")) << "a picture is no page to open";
}

TEST_F(FramesetViewTest, AVisibleGridIsDrawnFromThePageMargins) {
  Write("plain.html", "<html><body style=\"margin-left:30px; margin-top:20px\"><p>Plain</p></body></html>");
  CorvelFramesetView* pane = Open("plain.html");
  ASSERT_NE(pane, nullptr);
  auto* view = CorvelView::CastToCorvelView(pane->CollectFrameViews().at(0));
  ASSERT_NE(view, nullptr);
  const POINT origin = view->GetPageOrigin();
  EXPECT_EQ(view->GetGrid().originX, origin.x) << "the layout moved the grid to the page's margins";
  EXPECT_EQ(view->GetGrid().originY, origin.y);
  GridSettings grid;
  grid.visible = true;
  grid.resolution = 40;
  grid.SetColourText(CString(u"#FF0000"));
  // Assigning the settings doesn't repaint by itself here, so the view is invalidated and the pump
  // lets it paint before the picture is grabbed.
  view->GetGrid().settings.Assign(grid);
  view->Invalidate(FALSE);
  PumpUntilIdle();
  const std::string png = Path("grid.png");
  ASSERT_TRUE(GrabWindowToPng(view->m_hWnd, CString(pl::FromUtf8(png)).GetString()));
  const QImage grabbed(QString::fromStdString(png));
  ASSERT_FALSE(grabbed.isNull());
  // Low on the view, below the page's text: a red line every 40 pixels
  // from the left margin, white between and left of it.
  const int y = grabbed.height() - 4;
  const auto red = [&](int x) { return grabbed.pixelColor(x, y) == QColor(255, 0, 0); };
  // With the origin at 30 and a step of 40, lines fall at 110 (30 + 2 * 40) and 150 (30 + 3 * 40),
  // while 130 lies midway and 10 is left of the margin. A grid counted from the view's edge would
  // have lines at 80, 120 and 160 instead and fail at 110.
  EXPECT_EQ(origin.x, 30);
  EXPECT_FALSE(red(origin.x - 20));
  EXPECT_TRUE(red(origin.x + 80));
  EXPECT_TRUE(red(origin.x + 120));
  EXPECT_FALSE(red(origin.x + 100));
}

}  // namespace
