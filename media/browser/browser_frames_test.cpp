// The page browser's frames on real frameset files: the listing (blank
// frames skipped, nested framesets entered or taken as leaves, positions
// per frameset), a frame loaded alone, and the highlight boxes drawn into
// and taken out of the frame pages' bodies.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <filesystem>

#include "media/browser/browse_page_view.h"
#include "media/browser/browsed_frames.h"
#include "media/browser/browser_test_support.h"
#include "media/browser/frame_content.h"
#include "media/browser/tl_browser_ie_win.h"
#include "media/browser/tl_browser_view_ie_win.h"
#include "platform/fs/file_url.h"
#include "platform/fs/scratch_folder.h"
#include "platform/fs/test_files.h"
#include "platform/win/input/window_widget_qt.h"

namespace {

std::string FrameText(const CString& text) { return pl::ToUtf8(text.View()); }
// The writer lays out markup it did not read with line breaks of its own.
std::string TrimmedFrameText(CString text) { return FrameText(text.Trim()); }

// The attributes are put directly after "<body", so a non-empty value must begin with a space.
std::string FrameFileMarkup(const std::string& title, const std::string& bodyAttributes, const std::string& body) {
  return "<html><head><title>" + title + "</title></head><body" + bodyAttributes + ">" + body + "</body></html>";
}

class BrowserFramesTest : public BrowserWindowTest {
 protected:
  void SetUp() override {
    ASSERT_NE(Make(kPageBrowser), nullptr);
    scratch_.Write("plain.htm", FrameFileMarkup("Plain", "", "<p>no frames</p>"));
    // The two kinds of blank frame: one that names about:blank and one with no address at all.
    scratch_.Write("blank.htm", "<html><frameset cols=\"50%,*\"><frame src=\"about:blank\"><frame></frameset></html>");
    // Four columns, one for each case of the listing: a plain page, a frameset of two that is
    // entered, a frameset of one that is taken whole, and a page with an empty body. Together they
    // give five entries.
    scratch_.Write("top.htm",
                   "<html><head><title>Top</title></head><frameset cols=\"100,200,100,*\">"
                   "<frame src=\"a.htm\" name=\"a\"><frame src=\"nest2.htm\"><frame src=\"nest1.htm\">"
                   "<frame src=\"e.htm\"></frameset></html>");
    // The only page here with margins of its own; the highlight tests follow the 5 and the 7 into
    // the box and back.
    scratch_.Write("a.htm", FrameFileMarkup("Alpha", " topmargin=\"5\" leftmargin=\"7\"", "<p>alpha</p>"));
    scratch_.Write("nest2.htm",
                   "<html><frameset rows=\"*,*\"><frame src=\"b.htm\"><frame src=\"c.htm\"></frameset></html>");
    scratch_.Write("nest1.htm",
                   "<html><head><title>One</title></head><frameset rows=\"*\"><frame src=\"d.htm\">"
                   "</frameset></html>");
    scratch_.Write("b.htm", FrameFileMarkup("Beta", "", "<p>beta</p>"));
    // Without a title, so the listing has to fall back on the file name.
    scratch_.Write("c.htm", FrameFileMarkup("", "", "<p>gamma</p>"));
    scratch_.Write("d.htm", FrameFileMarkup("Delta", "", "<p>delta</p>"));
    scratch_.Write("e.htm", FrameFileMarkup("Empty", "", ""));
    scratch_.Write("f.htm", FrameFileMarkup("Foxtrot", "", "<p>foxtrot</p>"));
  }
  void TearDown() override {
    // CPtrList holds bare pointers and does not free what they point to, so the entries are
    // deleted explicitly, and before the base class takes the browser down.
    DeleteFrameContents(list_);
    BrowserWindowTest::TearDown();
  }
  CString FileURL(const std::string& name) { return CString(pl::PathToFileURL(pl::FromUtf8(scratch_ / name))); }
  // The unchecked cast relies on SetUp() having made the browser with kPageBrowser.
  TLBrowserIEWin& Browser() { return *static_cast<TLBrowserIEWin*>(browser_.get()); }
  // The position must be within the current list, as the result is dereferenced unchecked. The
  // reference is valid only until the next List(), which deletes the entries.
  FrameContent& Entry(int position) { return *FrameContentAt(list_, position); }
  // Use it only for entries that have a page: the document pointer is dereferenced unchecked. An
  // entry of another type would make the cast throw std::bad_cast.
  BrowsedFramePage& Page(int position) { return *dynamic_cast<FrameContentWin&>(Entry(position)).document; }
  // Frees the previous entries before listing again, so a test may call it repeatedly, but must
  // not keep an Entry() reference across calls.
  void List() {
    DeleteFrameContents(list_);
    ASSERT_TRUE(Browser().GetFrames(&list_, CString(u"ignored")));
  }

  pl::ScratchFolder scratch_{"quillory-browser-frames"};
  CPtrList list_;
};

// A page of one colour with one large link.
std::string ColouredPage(const std::string& colour, const std::string& link) {
  // The zero margins and the plain background let a single pixel identify the page. The link text
  // is large so that a coarse scan finds it.
  return FrameFileMarkup("", " style=\"margin:0; background-color:" + colour + "\"",
                         "<p style=\"font-size:60px; margin:0\"><a href=\"" + link + "\">Go</a></p>");
}

TEST_F(BrowserFramesTest, AFramesetShowsItsFramesAndALinkInOneLoadsIntoIt) {
  scratch_.Write("sides.htm",
                 "<html><head><title>Sides</title></head><frameset cols=\"50%,50%\">"
                 "<frame src=\"left.htm\" name=\"left\"><frame src=\"right.htm\" name=\"right\">"
                 "<noframes><body>This part of the site uses frames</body></noframes></frameset></html>");
  scratch_.Write("left.htm", ColouredPage("#00AA00", "next.htm"));
  // The link argument closes the href quote itself and adds a second attribute, giving
  // href="left.htm" target="left".
  scratch_.Write("right.htm", ColouredPage("#0000CC", "left.htm\" target=\"left"));
  scratch_.Write("next.htm", ColouredPage("#CC00CC", "left.htm"));
  ASSERT_TRUE(Load(FileURL("sides.htm")));
  TLBrowserViewIEWin& view = *Browser().PageView();
  ASSERT_EQ(view.Frames().size(), 2u);
  // Renders the whole view into an image and reads one pixel in the view's coordinates, so the
  // test sees what is painted and not only what is recorded.
  const auto shown = [&](int x, int y) { return pl::WidgetOf(view.m_hWnd)->grab().toImage().pixelColor(x, y); };
  RECT client;
  view.GetClientRect(&client);
  // Near the bottom edge, well away from the link text at the top, so only the background colour
  // is sampled.
  const int middle = client.bottom - 20;
  ASSERT_TRUE(WaitFor([&] { return shown(10, middle) == QColor(0x00, 0xAA, 0x00); })) << "the left frame";
  EXPECT_EQ(shown(client.right - 30, middle), QColor(0x00, 0x00, 0xCC)) << "the right frame";

  // A click on the first link of a frame's page, as the user gives it.
  const auto clickLink = [&](const BrowsedFrame& frame) {
    BrowsePageView* page = view.FrameView(frame);
    if (!page) return false;
    // A negative x means that no link has been found yet. Both loops test it, so the scan stops at
    // the first hit.
    CPoint at(-1, -1);
    // Tries every second pixel of the top left corner, row by row, up to 150 by 80. LinkAt()
    // returns an empty string where there is no link.
    for (int y = 2; y < 80 && at.x < 0; y += 2) {
      for (int x = 2; x < 150 && at.x < 0; x += 2) {
        if (!page->LinkAt(POINT{x, y}).IsEmpty()) at = CPoint(x, y);
      }
    }
    if (at.x < 0) return false;
    // The point is relative to the frame's page, so the events go to that page's own widget and
    // not to the surrounding view.
    QWidget* widget = pl::WidgetOf(page->m_hWnd);
    const QPointF point(at.x, at.y);
    QMouseEvent press(QEvent::MouseButtonPress, point, point, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    // On release the left button is the one that changed but is no longer held, hence NoButton as
    // the button state; the press reports it in both places.
    QMouseEvent release(QEvent::MouseButtonRelease, point, point, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
    return true;
  };

  // The left frame's link loads into the left frame; the frameset stays.
  ASSERT_TRUE(clickLink(*view.Frames()[0])) << "no link in the left frame";
  ASSERT_TRUE(WaitFor([&] { return shown(10, middle) == QColor(0xCC, 0x00, 0xCC); })) << "the next page, framed";
  // The new address is recorded on the frame, while the browser's own URL remains that of the
  // frameset.
  EXPECT_EQ(FrameText(view.Frames()[0]->location), FrameText(FileURL("next.htm")));
  EXPECT_EQ(FrameText(URL()), FrameText(FileURL("sides.htm")));
  EXPECT_EQ(shown(client.right - 30, middle), QColor(0x00, 0x00, 0xCC));

  // The right frame's link names the left frame as its target.
  ASSERT_TRUE(clickLink(*view.Frames()[1])) << "no link in the right frame";
  ASSERT_TRUE(WaitFor([&] { return shown(10, middle) == QColor(0x00, 0xAA, 0x00); })) << "the left page again";
  // The right frame keeps its address: the click happened there, but the target sent the page to
  // the left.
  EXPECT_EQ(FrameText(view.Frames()[1]->location), FrameText(FileURL("right.htm")));

  // The pane made narrower: each frame keeps its half.
  view.MoveWindow(0, 0, 400, client.bottom);
  PumpUntilIdle();
  // At a width of 400 the halves meet at x = 200, so 190 and 210 fall 10 pixels to either side.
  // Had the frames kept their old widths, the two samples would not show different halves.
  EXPECT_TRUE(WaitFor([&] { return shown(190, middle) == QColor(0x00, 0xAA, 0x00); })) << "the left half";
  EXPECT_TRUE(WaitFor([&] { return shown(210, middle) == QColor(0x00, 0x00, 0xCC); })) << "the right half";
}

TEST_F(BrowserFramesTest, APageWithoutFramesListsNothing) {
  ASSERT_TRUE(Load(FileURL("plain.htm")));
  EXPECT_FALSE(Browser().IsFrameset());
  EXPECT_FALSE(Browser().HasFrameWithURL(FileURL("plain.htm")));
  // List() asserts that GetFrames() succeeds, so a page without frames is a success with an empty
  // list. Only the null list below is a failure.
  List();
  EXPECT_EQ(list_.GetCount(), 0);
  EXPECT_FALSE(Browser().GetFrames(nullptr, CString()));
}

TEST_F(BrowserFramesTest, BlankFramesAreSkipped) {
  ASSERT_TRUE(Load(FileURL("blank.htm")));
  // The page counts as a frameset because of its markup, even though neither of its frames is
  // worth listing.
  EXPECT_TRUE(Browser().IsFrameset());
  List();
  EXPECT_EQ(list_.GetCount(), 0);
}

TEST_F(BrowserFramesTest, NestedFramesetsAreEnteredOrTakenWholeAndPositionsRestartInside) {
  ASSERT_TRUE(Load(FileURL("top.htm")));
  ASSERT_TRUE(Browser().IsFrameset());
  List();
  struct Expected {
    const char* file;
    int index;
    const char* parent;
    const char16_t* title;
  };
  // The index counts listed entries within their own frameset. In top.htm, a.htm is 0; nest2.htm
  // is entered and uses up no number, while b.htm and c.htm restart at 0 and 1 inside it. Next,
  // nest1.htm, taken whole, is 1 and e.htm is 2.
  const Expected expected[] = {{"a.htm", 0, "top.htm", u"Alpha"},
                               {"b.htm", 0, "nest2.htm", u"Beta"},
                               {"c.htm", 1, "nest2.htm", u"c.htm"},
                               {"nest1.htm", 1, "top.htm", u"One"},
                               {"e.htm", 2, "top.htm", u"Empty"}};
  ASSERT_EQ(list_.GetCount(), static_cast<INT_PTR>(std::size(expected)));
  for (int i = 0; i < static_cast<int>(std::size(expected)); ++i) {
    const FrameContent& entry = Entry(i);
    EXPECT_EQ(FrameText(entry.url), FrameText(FileURL(expected[i].file))) << i;
    EXPECT_EQ(entry.index, expected[i].index) << i;
    EXPECT_EQ(FrameText(entry.parentURL), FrameText(FileURL(expected[i].parent))) << i;
    EXPECT_EQ(FrameText(entry.title), FrameText(CString(expected[i].title))) << i;
    EXPECT_TRUE(entry.extra.IsEmpty());
  }
  EXPECT_EQ(FrameText(Entry(0).name), FrameText(CString(u"Alpha")));
  // The sizes follow the frameset's division: a.htm has the 100 pixel column at the full height of
  // 480. The next column is 200 wide, and its two equal rows give b.htm 480 / 2 = 240.
  EXPECT_EQ(Entry(0).width, 100);
  EXPECT_EQ(Entry(0).height, 480);
  EXPECT_EQ(Entry(1).width, 200);
  EXPECT_EQ(Entry(1).height, 240);
  // The whole address is put in capitals, so the match has to ignore case. It also has to look
  // inside nest2.htm, where c.htm lives.
  EXPECT_TRUE(Browser().HasFrameWithURL(FileURL("C.HTM").MakeUpper()));
  // The page d.htm is within nest1.htm, which is taken as a leaf, so its inner frame is not found.
  EXPECT_FALSE(Browser().HasFrameWithURL(FileURL("d.htm")));
}

TEST_F(BrowserFramesTest, TheSampleSiteFramesetListsItsTwoFrames) {
  const std::string folder = pl::SourceDir() + "/samples/site/frames/";
  ASSERT_TRUE(Load(CString(pl::PathToFileURL(pl::FromUtf8(folder + "index.html")))));
  List();
  ASSERT_EQ(list_.GetCount(), 2);
  EXPECT_EQ(FrameText(Entry(0).title), FrameText(CString(u"Navigation")));
  EXPECT_EQ(Entry(0).width, 180);
  EXPECT_EQ(FrameText(Entry(1).title), FrameText(CString(u"Site map")));
  EXPECT_EQ(Entry(1).width, 460);
}

TEST_F(BrowserFramesTest, NavigatingAFrameLoadsItAloneAndLeavesTheOthers) {
  ASSERT_TRUE(Load(FileURL("top.htm")));
  List();
  // This is the page and not the list entry, so the pointer can still be compared after List() has
  // deleted the entries.
  BrowsedFramePage* first = &Page(0);
  // Position 4 is e.htm, the last of five entries. Position 5 is just past the end and is refused,
  // as is a null list.
  ASSERT_TRUE(Browser().NavigateFrame(&list_, 4, FileURL("f.htm")));
  EXPECT_FALSE(Browser().NavigateFrame(&list_, 5, FileURL("f.htm")));
  EXPECT_FALSE(Browser().NavigateFrame(nullptr, 0, FileURL("f.htm")));
  // The frame loads asynchronously; listing sooner could still show the old page.
  ASSERT_TRUE(WaitFor([&] { return !browser_->IsBusy(); }));
  List();
  ASSERT_EQ(list_.GetCount(), 5);
  EXPECT_EQ(FrameText(Entry(4).url), FrameText(FileURL("f.htm")));
  EXPECT_EQ(FrameText(Entry(4).title), FrameText(CString(u"Foxtrot")));
  // The same page object is still in the first frame, so the navigation did not rebuild its
  // neighbours.
  EXPECT_EQ(&Page(0), first);
  EXPECT_EQ(FrameText(Entry(3).url), FrameText(FileURL("nest1.htm")));
  EXPECT_EQ(FrameText(URL()), FrameText(FileURL("top.htm")));
}

TEST_F(BrowserFramesTest, MovingTheHighlightBoxesOnlyTheEntriesNamed) {
  ASSERT_TRUE(Load(FileURL("top.htm")));
  List();
  std::vector<CString> before;
  for (int i = 0; i < 5; ++i) before.push_back(Page(i).BodyInnerHTML());
  // With the same position given twice there is nothing to move: the call succeeds and every body
  // stays as it was.
  EXPECT_TRUE(Browser().MoveFrameHighlight(&list_, 2, 2, u"red", u"gray"));
  for (int i = 0; i < 5; ++i) EXPECT_EQ(FrameText(Page(i).BodyInnerHTML()), FrameText(before[i])) << i;

  // Here -1 means that there is no second frame to redraw. Entry 1 gets the red box of 6 pixels,
  // and no other body changes.
  EXPECT_TRUE(Browser().MoveFrameHighlight(&list_, 1, -1, u"red", u"gray"));
  const CString boxed = Page(1).BodyInnerHTML();
  EXPECT_NE(boxed.Find(u"border-color: red"), -1) << pl::ToUtf8(boxed.View());
  EXPECT_NE(boxed.Find(u"border-width: 6px"), -1) << pl::ToUtf8(boxed.View());
  EXPECT_NE(boxed.Find(u"beta"), -1);
  for (int i : {0, 2, 3, 4}) EXPECT_EQ(FrameText(Page(i).BodyInnerHTML()), FrameText(before[i])) << i;
  // Position 7 is outside the five entries, so the call fails.
  EXPECT_FALSE(Browser().MoveFrameHighlight(&list_, 7, -1, u"red", u"gray"));
}

TEST_F(BrowserFramesTest, HighlightThenRestoreGivesBackTheBodiesAndTheLastSavedMargins) {
  ASSERT_TRUE(Load(FileURL("top.htm")));
  List();
  BrowsedFramePage& alpha = Page(0);
  const CString alphaBefore = alpha.BodyInnerHTML();
  ASSERT_TRUE(Browser().HighlightFrames(&list_, TRUE));
  const CString boxed = alpha.BodyInnerHTML();
  // The body's margins of 7 and 5 reappear as the box's padding, and the attributes themselves are
  // set to 0. The text thus keeps its distance while the box can sit at the frame's edge.
  EXPECT_NE(boxed.Find(u"padding-left: 7px"), -1) << pl::ToUtf8(boxed.View());
  EXPECT_NE(boxed.Find(u"padding-top: 5px"), -1);
  EXPECT_NE(boxed.Find(u"border-color: gray"), -1);
  EXPECT_NE(boxed.Find(u"border-width: 2px"), -1);
  EXPECT_EQ(FrameText(alpha.BodyAttribute(u"TOPMARGIN")), FrameText(CString(u"0")));
  EXPECT_EQ(FrameText(alpha.BodyAttribute(u"LEFTMARGIN")), FrameText(CString(u"0")));
  // An empty body has nothing to put a box around, so a non-breaking space is inserted.
  EXPECT_NE(Page(4).BodyInnerHTML().Find(u"&nbsp"), -1) << pl::ToUtf8(Page(4).BodyInnerHTML().View());

  ASSERT_TRUE(Browser().HighlightFrames(&list_, FALSE));
  EXPECT_EQ(TrimmedFrameText(alpha.BodyInnerHTML()), TrimmedFrameText(alphaBefore));
  // An empty body keeps the space it was boxed around.
  EXPECT_EQ(Page(4).BodyInnerHTML().Find(u"Highlight"), -1);
  // The margins saved last are those of the last frame boxed, which had none.
  EXPECT_TRUE(alpha.BodyAttribute(u"TOPMARGIN").IsEmpty());

  // With the first frame boxed last, both frames take its margins back.
  CPtrList pair;
  // The second list borrows entries that list_ owns. It must not be passed to
  // DeleteFrameContents(), or TearDown() would delete them again.
  pair.AddTail(&Entry(4));
  pair.AddTail(&Entry(0));
  // The restore above left these attributes empty, so they are set again before the next boxing
  // can save them.
  alpha.SetBodyAttribute(u"TOPMARGIN", u"5");
  alpha.SetBodyAttribute(u"LEFTMARGIN", u"7");
  ASSERT_TRUE(Browser().HighlightFrames(&pair, TRUE));
  ASSERT_TRUE(Browser().HighlightFrames(&pair, FALSE));
  EXPECT_EQ(TrimmedFrameText(alpha.BodyInnerHTML()), TrimmedFrameText(alphaBefore));
  // One set of margins is kept for all frames. Entry 4 had none, but entry 0 was boxed after it,
  // so both come back with 5 and 7.
  for (int i : {0, 4}) {
    EXPECT_EQ(FrameText(Page(i).BodyAttribute(u"TOPMARGIN")), FrameText(CString(u"5"))) << i;
    EXPECT_EQ(FrameText(Page(i).BodyAttribute(u"LEFTMARGIN")), FrameText(CString(u"7"))) << i;
    EXPECT_TRUE(Page(i).BodyAttribute(u"RIGHTMARGIN").IsEmpty()) << i;
  }
}

TEST_F(BrowserFramesTest, APageThatFramesItselfStopsLoading) {
  scratch_.Write("self.htm",
                 "<html><frameset cols=\"*,*\"><frame src=\"self.htm\"><frame src=\"a.htm\"></frameset></html>");
  // That the load completes at all shows that the nesting is cut off; self.htm would otherwise
  // keep opening itself.
  ASSERT_TRUE(Load(FileURL("self.htm")));
  List();
  // Each nested page lists its plain frame; the two frames of the innermost
  // one are listed without a page.
  EXPECT_EQ(list_.GetCount(), kMaxFrameNesting + 2);
  // The nested frame comes first in its frameset and is entered before a.htm is listed, so the
  // innermost self.htm heads the list.
  EXPECT_EQ(FrameText(Entry(0).url), FrameText(FileURL("self.htm")));
  // Two equal columns halve the width at each level, and by the innermost one it is down to a
  // single pixel.
  EXPECT_EQ(Entry(0).width, 1);
}

TEST_F(BrowserFramesTest, AListOfOneFrameDrawsNothing) {
  // Loaded directly, the frameset of one is the top page, so its inner frame is listed and not the
  // frameset as a whole.
  ASSERT_TRUE(Load(FileURL("nest1.htm")));
  List();
  ASSERT_EQ(list_.GetCount(), 1);
  const CString before = Page(0).BodyInnerHTML();
  // The call still reports success; with a single frame there is no choice to mark, and the body
  // is left alone.
  EXPECT_TRUE(Browser().HighlightFrames(&list_, TRUE));
  EXPECT_EQ(FrameText(Page(0).BodyInnerHTML()), FrameText(before));
}

}  // namespace
