// Frame borders dragged by injected mouse input on a real frameset view:
// resizing, the click that is no drag, a new row made with Alt, rows
// deleted by dragging onto a neighbour's edge, and the split command; each
// change one edit that undo takes back byte for byte. A frame view an edit
// leaves over goes, unless its page is untitled or its own drag still runs.
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <string>
#include <vector>

#include "engine/model/history/edit_descriptor.h"
#include "engine/model/names/attr_ids.h"
#include "engine/view/frames/frameset_services.h"
#include "engine/view/frames/frameset_view_test_support.h"
#include "engine/view/selection/view_selection_controller.h"
#include "platform/base/strings/utf.h"
#include "platform/win/clipboard/data_object.h"
#include "platform/win/input/window_widget_qt.h"

namespace {

// Drives the pane through Qt events sent to its widget and judges the result by the page's source,
// its ROWS attribute and the frame rectangles. OpenFrameset must succeed before the other helpers
// are used, as they go through pane_ without checking it.
class FramesetDragTest : public FramesetViewTest {
 protected:
  // Opens a frameset page of the frames folder written from the markup.
  CorvelFramesetView* OpenFrameset(const std::string& markup) {
    Write("frames/drag.html", markup);
    CorvelFramesetView* pane = Open("frames/drag.html");
    if (pane) pane_ = pane;
    return pane;
  }
  // The whole markup as the page would write it; the tests compare it before an edit and after its
  // undo.
  std::u16string Source() const {
    CString text;
    page_->WriteSource(text);
    return std::u16string(text.View());
  }
  // Reads the attribute of the root node's element, so it makes sense only while the root is still
  // a frameset.
  CString Rows() const {
    CString rows;
    pane_->GetRootNode()->GetElement()->GetAttributeInto(ATTR_ROWS, u"", rows, false);
    return rows;
  }
  // Index 0 is the splitter between rows 0 and 1. With a first row of 100 and a border of 6 its
  // middle lies 103 pixels below the top of the layout.
  POINT RowSplitterMiddle(int index) const {
    const RECT r = pane_->GetRootNode()->GetSplitter(index, false)->rect;
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  RECT Layout() const {
    RECT layout{0, 0, 0, 0};
    pane_->GetLayoutRect(layout);
    return layout;
  }
  void Mouse(QEvent::Type type, POINT at, Qt::MouseButtons held, Qt::KeyboardModifiers modifiers) {
    QWidget* widget = pl::WidgetOf(pane_->m_hWnd);
    const QPointF point(at.x, at.y);
    // Qt names no button of its own for a move; the pressed one appears only among the held
    // buttons.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, point, widget->mapToGlobal(point), button, held, modifiers);
    QApplication::sendEvent(widget, &event);
    PumpUntilIdle();
  }
  // Alt is sent as a key event of its own, besides the modifier carried by the mouse events.
  void HoldAlt(bool down) {
    QWidget* widget = pl::WidgetOf(pane_->m_hWnd);
    QKeyEvent key(down ? QEvent::KeyPress : QEvent::KeyRelease, Qt::Key_Alt, down ? Qt::AltModifier : Qt::NoModifier);
    QApplication::sendEvent(widget, &key);
    PumpUntilIdle();
  }
  // Presses at from, moves to to and releases there.
  void Drag(POINT from, POINT to, bool alt = false) {
    const Qt::KeyboardModifiers modifiers = alt ? Qt::AltModifier : Qt::NoModifier;
    if (alt) HoldAlt(true);
    Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, modifiers);
    // One move does both jobs: it passes the slop and draws the track line. So a drag paints
    // twice, once here and once to erase at the release.
    Mouse(QEvent::MouseMove, to, Qt::LeftButton, modifiers);
    Mouse(QEvent::MouseButtonRelease, to, Qt::NoButton, modifiers);
    if (alt) HoldAlt(false);
  }
  // The page's own undo: once its frameset is gone the pane no longer
  // follows the page.
  void Undo() {
    RunRange whole;
    whole.SetRunSpan(page_->GetRootRun()->FirstChildRaw(), page_->GetRootRun()->FirstChildRaw());
    EXPECT_EQ(page_->Undo(whole, 0), S_OK);
    PumpUntilIdle();
  }
  static int Count(const std::u16string& text, const std::u16string& what) {
    int n = 0;
    // The search goes on one character after each match, and "<frame" also matches the start of
    // "<frameset".
    for (size_t at = text.find(what); at != std::u16string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }

  CorvelFramesetView* pane_ = nullptr;
};

// The SRC values are unquoted on purpose for the comparisons: a frame an edit leaves alone must
// keep its text, and one test searches for it literally.
constexpr char kTwoRows[] =
    "<html><head><title>Rows</title></head><frameset rows=\"100,*\" border=6><frame src=nav.html>"
    "<frame src=main.html><noframes><body>No frames</body></noframes></frameset></html>";

TEST_F(FramesetDragTest, DraggingASplitterResizesTheRowsAsOneEdit) {
  ASSERT_NE(OpenFrameset(kTwoRows), nullptr);
  ASSERT_TRUE(pane_->IsShowingFrameset());
  const std::u16string before = Source();
  const POINT start = RowSplitterMiddle(0);

  // Three pixels are a click.
  Drag(start, POINT{start.x, start.y + 3});
  // The slop must be exceeded, so a move of exactly 3 pixels leaves both the attribute and the
  // modified flag alone.
  EXPECT_EQ(Rows(), CString(u"100,*"));
  EXPECT_FALSE(page_->IsModified());

  // Away from the first press, so that the second is no double click.
  const POINT other{start.x + 60, start.y};
  // The counter is not reset between drags, so only the difference is compared.
  const int drawn = pane_->TrackLinesDrawn();
  Drag(other, POINT{other.x, Layout().top + 150});
  // The release point is the middle of the border: 150 less half of the 6 pixel border leaves 147
  // for the first row.
  EXPECT_EQ(Rows(), CString(u"147,*"));
  EXPECT_TRUE(page_->IsModified());
  EXPECT_EQ(pane_->TrackLinesDrawn() - drawn, 2) << "the track line shown while dragging, erased at release";
  ASSERT_EQ(pane_->CollectFrameViews().size(), 2U);
  EXPECT_EQ(ChildRect(pane_->CollectFrameViews()[0]).bottom - Layout().top, 147);

  Undo();
  EXPECT_EQ(Source(), before);
}

// Both ways of giving the page a frameset doctype are run: a page without a doctype gets the HTML
// one, an XHTML page goes through the XHTML conversion. The undo must bring back the old doctype
// along with the rows.
TEST_F(FramesetDragTest, AltDraggingARowSplitterMakesANewPixelRow) {
  struct Case {
    const char* name;
    const char* doctype;
    const char16_t* framesetType;
  };
  const Case cases[] = {
      {"html", "", u"HTML 4.01 Frameset//EN"},
      {"xhtml",
       "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
       "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">",
       u"XHTML 1.0 Frameset//EN"},
  };
  for (const Case& c : cases) {
    ASSERT_NE(OpenFrameset(std::string(c.doctype) + kTwoRows), nullptr) << c.name;
    const std::u16string before = Source();
    const POINT start = RowSplitterMiddle(0);
    Drag(start, POINT{start.x, start.y + 40}, true);
    // The press is at 103 and the release at 143. The lower row starts at 106, and the new border
    // is centred on the release and begins at 140, which leaves 34 pixels. The first row keeps its
    // 100.
    EXPECT_EQ(Rows(), CString(u"100,34,*"))
        << c.name << ": a pixel row at the top of the lower row, to the release point";
    const std::u16string after = Source();
    EXPECT_EQ(Count(after, u"<frame"), 3 + 1) << c.name << ": three frames and the frameset";
    EXPECT_NE(after.find(c.framesetType), std::u16string::npos) << c.name << ": " << pl::ToUtf8(after);
    EXPECT_EQ(pane_->GetRootNode()->GetRowCount(), 3) << c.name;
    EXPECT_EQ(pane_->CollectFrameViews().size(), 3U) << c.name;
    Undo();
    EXPECT_EQ(Source(), before) << c.name;
    // Each case writes the same file again, so the page of the last one must be closed before the
    // next is opened.
    app_.CloseAllDocuments(FALSE);
    PumpUntilIdle();
  }
}

// What the workspace was asked while frames were about to go.
struct WorkspaceChecks {
  std::vector<std::string> pages;
  // Runs parallel to pages: one entry for each page asked about.
  std::vector<bool> highlighted;
  CorvelFramesetView* pane = nullptr;
};
// The service below is a lambda without captures and finds the record through this pointer, which
// is set only while the test's services are installed.
WorkspaceChecks* workspaceChecks = nullptr;

TEST_F(FramesetDragTest, DraggingOntoANeighboursEdgeDeletesTheRow) {
  WorkspaceChecks checks;
  workspaceChecks = &checks;
  const FramesetServices servicesBefore = GetFramesetServices();
  GetFramesetServices().workspaceChecksPage = [](CWnd*, const CString& page, bool) {
    workspaceChecks->pages.push_back(pl::ToUtf8(page.View()));
    workspaceChecks->highlighted.push_back(workspaceChecks->pane->GetHighlightedNode() != nullptr);
    // With false, PrepareToCloseFrames does not go on to ask the workspace to save the frameset.
    return false;
  };
  ASSERT_NE(OpenFrameset("<html><head><title>Rows</title></head><frameset rows=\"100,150,*\" border=6>"
                         "<frame src=nav.html><frame src=main.html><frame src=nav.html></frameset></html>"),
            nullptr);
  const std::u16string before = Source();
  // Must be set before the drag, because the service reads the highlight through it.
  checks.pane = pane_;
  const POINT start = RowSplitterMiddle(0);
  // Released above the layout, the point is clamped to the upper limit of the drag, which
  // GetDeleteTarget reads as deleting row 0.
  Drag(start, POINT{start.x, Layout().top - 20});
  // The services are put back before the assertions below, since a failing one leaves the test at
  // once and the record is a local variable.
  GetFramesetServices() = servicesBefore;
  workspaceChecks = nullptr;
  // The third row shows nav.html as well; a count of one proves that only the row going away was
  // asked about.
  ASSERT_EQ(checks.pages.size(), 1U) << "the workspace checks the page of the frame that goes";
  EXPECT_TRUE(checks.pages[0].ends_with("frames/nav.html")) << checks.pages[0];
  EXPECT_TRUE(checks.highlighted[0]) << "highlighted while it is checked";
  EXPECT_EQ(pane_->GetHighlightedNode(), nullptr);
  // 100 for the deleted row, 6 for the border and 150 for the row below make 256.
  EXPECT_EQ(Rows(), CString(u"256,*")) << "the row below takes the row above and the border";
  // The space after the name keeps the frameset's own tag out of the count.
  EXPECT_EQ(Count(Source(), u"<frame "), 2);
  EXPECT_EQ(pane_->GetRootNode()->GetRowCount(), 2);
  Undo();
  EXPECT_EQ(Source(), before);
}

TEST_F(FramesetDragTest, DeletingARowOfTwoLeavesTheOtherFrameInPlace) {
  ASSERT_NE(OpenFrameset(kTwoRows), nullptr);
  const std::u16string before = Source();
  const POINT start = RowSplitterMiddle(0);
  // Released below the layout, the point is clamped to the lower limit and the row under the
  // splitter goes, here main.html.
  Drag(start, POINT{start.x, Layout().bottom + 20});
  const std::u16string after = Source();
  // A single frame needs no frameset around it, so the tag disappears and the frame takes its
  // place.
  EXPECT_EQ(after.find(u"<frameset"), std::u16string::npos);
  const size_t noFrames = after.find(u"<noframes");
  const size_t frame = after.find(u"<frame src=nav.html>");
  ASSERT_NE(noFrames, std::u16string::npos);
  ASSERT_NE(frame, std::u16string::npos) << "the upper frame stays:\n" << pl::ToUtf8(after);
  EXPECT_LT(noFrames, frame);
  EXPECT_EQ(after.find(u"main.html"), std::u16string::npos);
  Undo();
  EXPECT_EQ(Source(), before);
}

TEST_F(FramesetDragTest, TheSplitCommandWrapsTheActiveFrame) {
  ASSERT_NE(OpenFrameset(kTwoRows), nullptr);
  const std::u16string before = Source();
  CWnd* nav = pane_->CollectFrameViews().at(0);
  // With the frame's own view active, SplitFrame looks up the node from that view instead of using
  // the frameset's selected node.
  frame_->SetActiveView(dynamic_cast<CView*>(nav));
  // Taken before the split, while child 0, 0 is still the undivided frame.
  const RECT cell = pane_->GetRootNode()->GetChild(0, 0)->GetRect();
  pane_->SplitFrame(0);
  PumpUntilIdle();
  EXPECT_TRUE(pane_->IsFrameBordersMode());
  const std::u16string after = Source();
  EXPECT_EQ(Count(after, u"<frameset"), 2);
  // The second frameset tag is the inner one; the search starts one character after the first.
  const size_t inner = after.find(u"<frameset", after.find(u"<frameset") + 1);
  const size_t wrapped = after.find(u"nav.html");
  EXPECT_LT(inner, wrapped) << "the nav frame is inside the new frameset";
  EXPECT_LT(wrapped, after.find(u"main.html"));
  // The second height is what the first leaves, so an odd cell loses no pixel: 101 would give 50
  // and 51.
  const int half = (cell.bottom - cell.top) / 2;
  CString rows;
  rows.Format(u"rows=\"%d,%d\"", half, cell.bottom - cell.top - half);
  EXPECT_NE(after.find(std::u16string(rows.View())), std::u16string::npos) << "split at the middle";
  EXPECT_EQ(pane_->CollectFrameViews().size(), 3U);
  Undo();
  EXPECT_EQ(Source(), before);
}

TEST_F(FramesetDragTest, AnUntitledFrameKeepsItsPageWhenTheFramesetChanges) {
  ASSERT_NE(OpenFrameset("<html><head><title>Rows</title></head><frameset rows=\"100,*\" border=6><frame>"
                         "<frame src=main.html></frameset></html>"),
            nullptr);
  // The first FRAME has no SRC, so its view shows a document without a path.
  auto* view = CorvelView::CastToCorvelView(pane_->GetRootNode()->GetChild(0, 0)->GetFrameView());
  ASSERT_NE(view, nullptr);
  CorvelDoc* untitled = view->GetCorvelDocument();
  ASSERT_TRUE(untitled->GetPathName().IsEmpty());
  untitled->SetModifiedFlag(TRUE);
  const POINT start = RowSplitterMiddle(0);
  Drag(start, POINT{start.x, Layout().top + 150});
  EXPECT_EQ(Rows(), CString(u"147,*"));
  // The view is fetched again after the drag rather than assumed to be the same; what must not
  // change is the document behind it.
  auto* after = CorvelView::CastToCorvelView(pane_->GetRootNode()->GetChild(0, 0)->GetFrameView());
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(after->GetCorvelDocument(), untitled) << "the unsaved page of the frame is still there";

  // A new row rebuilds the frameset: the page stays all the same.
  const POINT splitter = RowSplitterMiddle(0);
  Drag(splitter, POINT{splitter.x, splitter.y + 40}, true);
  // The new row goes in at index 1, so the untitled frame is still found at row 0.
  ASSERT_EQ(pane_->GetRootNode()->GetRowCount(), 3);
  after = CorvelView::CastToCorvelView(pane_->GetRootNode()->GetChild(0, 0)->GetFrameView());
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(after->GetCorvelDocument(), untitled);
  EXPECT_TRUE(untitled->IsModified());
}

// Frames whose views the frameset's edits leave over: a drag's loop may
// change the source of the frame it started in.
class ParkedViewsTest : public FramesetDragTest {
 protected:
  // Runs also when an assertion ended the test early, so no later test meets this drag loop or a
  // pointer to a dead fixture.
  ~ParkedViewsTest() override {
    SetDragLoop(nullptr);
    running_ = nullptr;
  }
  // One ordinary edit of the frameset page giving the row's frame a source.
  void ChangeSource(int row, const char16_t* source) {
    ::Run* element = pane_->GetRootNode()->GetChild(row, 0)->GetElement();
    // The edit covers the FRAME element alone, unlike a border drag, whose range is the whole
    // frameset.
    RunRange range;
    range.SetRunSpan(element, element);
    ASSERT_EQ(page_->BeginEdit(range, EditDescriptor(1)), S_OK);
    page_->BeginRangeEdit(range);
    element->SetAttribute(ATTR_SRC, CString(source), nullptr);
    page_->MarkRangeChanged(range);
    page_->EndEdit();
    PumpUntilIdle();
  }
  // Takes the place of the drag's own loop: it changes the source of the frame being dragged from,
  // notes whether that frame's window exists before and after, and reports that nothing was
  // dropped.
  static DWORD ChangeSourceDuringDrag(const DataObject&, DWORD) {
    ParkedViewsTest* test = running_;
    test->draggerAlive_ = ::IsWindow(test->dragger_);
    test->ChangeSource(0, u"nav.html");
    test->draggerAliveAfterEdit_ = ::IsWindow(test->dragger_);
    return DROPEFFECT_NONE;
  }
  // The point is in the view's client coordinates while Qt wants the widget's, which start at the
  // window's corner. If the client area began 2 pixels inside the window, x 10 would become 12.
  void MouseInView(CorvelView* view, QEvent::Type type, POINT at) {
    QWidget* widget = pl::WidgetOf(view->m_hWnd);
    RECT window;
    ::GetWindowRect(view->m_hWnd, &window);
    POINT origin{0, 0};
    ::ClientToScreen(view->m_hWnd, &origin);
    const QPointF point(at.x + origin.x - window.left, at.y + origin.y - window.top);
    // The real cursor is moved too, so that code asking for the cursor position agrees with the
    // event.
    QCursor::setPos(widget->mapToGlobal(point).toPoint());
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, point, widget->mapToGlobal(point), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
    PumpUntilIdle();
  }

  // The drag loop is a static function and reaches the running test through this pointer.
  static inline ParkedViewsTest* running_ = nullptr;
  HWND dragger_ = nullptr;
  bool draggerAlive_ = false;
  bool draggerAliveAfterEdit_ = false;
};

// Three fates of a view without a frame are followed in one session. The untitled page's window is
// made first and looked at again at the very end, so the steps must keep their order.
TEST_F(ParkedViewsTest, AnUntitledPageStaysParkedATitledOneGoesAndADraggingOneClosesAfterItsDrag) {
  Write("frames/words.html", "<html><head><title>Words</title></head><body><p>Some words to drag</p></body></html>");
  ASSERT_NE(OpenFrameset("<html><head><title>Rows</title></head><frameset rows=\"100,*\" border=6>"
                         "<frame src=words.html><frame src=main.html></frameset></html>"),
            nullptr);

  // A new row's untitled page outlives the undo that takes its frame away,
  // hidden.
  const POINT splitter = RowSplitterMiddle(0);
  Drag(splitter, POINT{splitter.x, splitter.y + 40}, true);
  ASSERT_EQ(pane_->GetRootNode()->GetRowCount(), 3);
  auto* added = CorvelView::CastToCorvelView(pane_->GetRootNode()->GetChild(1, 0)->GetFrameView());
  ASSERT_NE(added, nullptr);
  ASSERT_TRUE(added->GetCorvelDocument()->GetPathName().IsEmpty());
  // The handle is kept, not the view pointer, because IsWindow can be asked about a window that
  // may be gone.
  const HWND addedWindow = added->m_hWnd;
  Undo();
  ASSERT_EQ(pane_->GetRootNode()->GetRowCount(), 2);
  EXPECT_TRUE(::IsWindow(addedWindow)) << "an untitled page is not thrown away with its frame";
  EXPECT_FALSE(::IsWindowVisible(addedWindow));

  // A titled page's view left over goes.
  const HWND mainWindow = pane_->GetRootNode()->GetChild(1, 0)->GetFrameView()->m_hWnd;
  // The undo has brought back two rows, so row 1 is the main.html frame again.
  ChangeSource(1, u"nav.html");
  EXPECT_FALSE(::IsWindow(mainWindow));

  // The words frame gets another source while a drag of its own selection
  // runs: the view is kept, under the document frame, until the drag ends.
  auto* words = CorvelView::CastToCorvelView(pane_->GetRootNode()->GetChild(0, 0)->GetFrameView());
  ASSERT_NE(words, nullptr);
  ::Run* paragraph = words->GetCorvelDocument()->GetBodyRun()->FirstChildRaw();
  ASSERT_NE(paragraph, nullptr);
  ::Run* text = paragraph->FirstChildRaw();
  ASSERT_TRUE(text && text->IsText());
  // The caret is put at offset 2 only to learn where that character is drawn. The selection made
  // next covers offsets 0 to 9, so a press there falls inside it and starts a drag instead of a
  // new selection.
  ASSERT_TRUE(words->PlaceCaret(RunPos{text, 2}));
  const RECT caret = words->GetViewSelection()->startCaret;
  ASSERT_TRUE(words->SelectRunRange(RunRange(RunPos{text, 0}, RunPos{text, 9}, 2)));
  const POINT scroll = words->GetScrollPosition();
  // The caret rectangle is in document coordinates; taking off the scroll position gives the
  // client point to press.
  const POINT inside{caret.left - scroll.x, (caret.top + caret.bottom) / 2 - scroll.y};
  dragger_ = words->m_hWnd;
  running_ = this;
  SetDragLoop(&ParkedViewsTest::ChangeSourceDuringDrag);
  // The press runs the drag; the close it leaves is handled as the
  // messages are pumped after it.
  MouseInView(words, QEvent::MouseButtonPress, inside);
  SetDragLoop(nullptr);
  EXPECT_TRUE(draggerAlive_) << "the drag ran";
  EXPECT_TRUE(draggerAliveAfterEdit_) << "not destroyed while its drag runs";
  EXPECT_FALSE(::IsWindow(dragger_)) << "closed once the drag ended";

  // The frameset view going takes the untitled page's view with it.
  frame_->DestroyWindow();
  // The frame window is destroyed, so the fixture must not keep its pointer.
  frame_ = nullptr;
  PumpUntilIdle();
  EXPECT_FALSE(::IsWindow(addedWindow));
}

// Paths are recorded rather than documents, since a document may be gone once its last view
// closes. Being a function with static storage, it can be reached from a lambda without captures.
std::vector<CString>& ReleasedScriptPages() {
  static std::vector<CString> paths;
  return paths;
}

TEST_F(ParkedViewsTest, ALeftOverPageReleasesItsScriptsOnlyWhenNoOtherViewShowsIt) {
  // Installs the recording service for the length of the test and puts the old one back on any way
  // out, a failed assertion included.
  struct ReleaseRecorder {
    ReleaseRecorder() : before(GetFramesetServices().releaseDocumentScript) {
      ReleasedScriptPages().clear();
      GetFramesetServices().releaseDocumentScript = [](CorvelDoc* doc) {
        ReleasedScriptPages().push_back(doc->GetPathName());
      };
    }
    ~ReleaseRecorder() { GetFramesetServices().releaseDocumentScript = before; }
    void (*before)(CorvelDoc*);
  } recorder;
  Write("frames/words.html", "<html><head><title>Words</title></head><body><p>Words</p></body></html>");
  ASSERT_NE(OpenFrameset("<html><head><title>Rows</title></head><frameset rows=\"100,*\" border=6>"
                         "<frame src=words.html><frame src=main.html></frameset></html>"),
            nullptr);

  // Another view still shows the main page: its frame's view goes, its
  // scripts stay.
  CWnd* mainView = pane_->GetRootNode()->GetChild(1, 0)->GetFrameView();
  auto* mainPage = CorvelView::CastToCorvelView(mainView)->GetCorvelDocument();
  auto* other = new CZCorvelView;
  CCreateContext context;
  // The create context ties the new view to the main page, which then has two views: this one and
  // the frame's.
  context.m_pCurrentDoc = mainPage;
  ASSERT_TRUE(other->Create(nullptr, nullptr, WS_CHILD, RECT{0, 0, 50, 50}, frame_, 0x7F00, &context));
  const HWND mainWindow = mainView->m_hWnd;
  ChangeSource(1, u"nav.html");
  EXPECT_FALSE(::IsWindow(mainWindow));
  // The second view still shows the page, so no release may be recorded although the frame's
  // window is gone.
  EXPECT_TRUE(ReleasedScriptPages().empty());

  // The words page's frame was its only view.
  const CString wordsPath = CorvelView::CastToCorvelView(pane_->GetRootNode()->GetChild(0, 0)->GetFrameView())
                                ->GetCorvelDocument()
                                ->GetPathName();
  ChangeSource(0, u"main.html");
  // Exactly one release, for the words page; an entry for main.html here would mean that its
  // scripts went while the other view was open.
  EXPECT_EQ(ReleasedScriptPages(), std::vector<CString>{wordsPath});
  // The extra view is no part of the frameset, so the test closes it itself.
  other->DestroyWindow();
}

}  // namespace
