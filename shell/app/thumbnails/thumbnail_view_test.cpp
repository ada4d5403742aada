/*
 * Hosts thumbnail views in a popup parent and checks what they draw, what their preview document
 * holds and how they answer input. Each test makes a view, fills it through SetContent, then reads
 * back either the painted pixels or the document's source, and destroys the view itself. The
 * picture test also opens the page in an editing view and shrinks that, so the two images can be
 * compared at one size. Messages are pumped between steps where painting or input has to settle
 * first.
 */
#include "shell/app/thumbnails/thumbnail_view.h"

#include <QImage>
#include <cmath>
#include <string>

#include "engine/view/view/view_test_window.h"
#include "platform/gdi/sys_colors.h"

namespace {

// The rectangle starts at the origin, so right and bottom double as width and height in the code
// below.
constexpr RECT kThumbnailTestPreview{0, 0, 200, 150};

class ThumbnailViewTest : public ViewWindowTest {
 protected:
  ThumbnailViewTest() {
    parent_.CreateEx(0, nullptr, u"Thumbnail parent", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr);
  }
  ~ThumbnailViewTest() override { parent_.DestroyWindow(); }

  ThumbnailView* MakeThumbnail() {
    ThumbnailView* view = ThumbnailView::Create(kThumbnailTestPreview, 102, 20590, &parent_);
    PumpUntilIdle();
    return view;
  }
  // The preview rectangle as the window shows it.
  QImage Picture(ThumbnailView* view, const std::string& name) {
    // Invalidating and then updating forces a paint now, so the grab shows the content just set
    // and not an earlier frame.
    view->InvalidateRect(nullptr, TRUE);
    view->UpdateWindow();
    return Grab(view, name).copy(0, 0, kThumbnailTestPreview.right, kThumbnailTestPreview.bottom);
  }
  // The page as the editing view draws it at three times the size, shrunk.
  QImage Reference(const std::string& page) {
    CorvelView* editing = Open(page);
    // A null image tells the caller that the page did not open; the test's isNull check then names
    // the page.
    if (!editing) return QImage();
    // As the thumbnail shows tables.
    editing->SetShowTableBorders(false);
    // The frame is enlarged first, to leave room for the 600 by 450 view that the next line asks
    // for.
    frame_->MoveWindow(0, 0, 1000, 1000);
    editing->MoveWindow(0, 0, 3 * kThumbnailTestPreview.right, 3 * kThumbnailTestPreview.bottom);
    PumpUntilIdle();
    const QImage whole = Grab(editing, "reference").copy(ClientArea(editing));
    // The crop to 600 by 450 comes before the scaling, so the shrink is exactly three to one on
    // both axes.
    return whole.copy(0, 0, 3 * kThumbnailTestPreview.right, 3 * kThumbnailTestPreview.bottom)
        .scaled(kThumbnailTestPreview.right, kThumbnailTestPreview.bottom, Qt::IgnoreAspectRatio,
                Qt::SmoothTransformation);
  }
  // Smooth scaling averages neighbouring pixels, which evens out small shifts in text. A 200 by
  // 150 picture becomes 50 by 37, as the division drops the remainder.
  static QImage Coarse(const QImage& image) {
    return image.scaled(image.width() / 4, image.height() / 4, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  // Averages the absolute difference over the three colour channels, from 0 for equal images to
  // 255. If red alone differs by 30 at each pixel, the result is 10. The loops follow the size of
  // a, so b must be at least as large, and a must not be empty.
  static double MeanDifference(const QImage& a, const QImage& b) {
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
      for (int x = 0; x < a.width(); ++x) {
        const QRgb p = a.pixel(x, y);
        const QRgb q = b.pixel(x, y);
        sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
      }
    return sum / (3.0 * a.width() * a.height());
  }

  CWnd parent_;
};

TEST_F(ThumbnailViewTest, ShowsEachSamplePageAsTheEditingViewDrawsIt) {
  // Every sample page tiles the paper picture over its background.
  for (const std::string page :
       {"menu/index.html", "index.html", "about.html", "contact.html", "wholesale.html", "menu/breads.html",
        "news/index.html", "news/stollen.html", "news/semaine-francaise.html", "ja/index.html", "frames/main.html",
        "frames/nav.html", "includes/footer.html"}) {
    ThumbnailView* view = MakeThumbnail();
    ASSERT_NE(view, nullptr);
    // Three times the preview's width of 200, the same factor Reference uses.
    EXPECT_EQ(view->EnlargedRect().right, 600);
    view->SetContent(CString(pl::FromUtf8(SitePath(page))), 0);
    PumpUntilIdle();
    double_.RunIdleUntilDone();
    const QImage picture = Picture(view, "thumbnail");
    view->DestroyWindow();
    const QImage reference = Reference(page);
    ASSERT_FALSE(reference.isNull()) << page;
    // Compared in blocks of four pixels: the thumbnail hides the page's form
    // controls, and the two shrink their text differently.
    EXPECT_LT(MeanDifference(Coarse(picture), Coarse(reference)), 18.0) << page;
    // Reference leaves its page open, so it is closed before the next page is loaded.
    CloseAll();
  }
}

TEST_F(ThumbnailViewTest, BodyMarkupReplacesTheBodyAndLinksTheInterfaceSheet) {
  ThumbnailView* view = MakeThumbnail();
  ASSERT_NE(view, nullptr);
  // The reference is taken once and read after each SetContent, so the test also relies on the
  // view keeping the same document.
  CorvelDoc& doc = *view->PreviewDocument();
  view->SetContent(u"<p>Fresh loaves</p>", 1);
  EXPECT_NE(SourceOf(doc).find("Fresh loaves"), std::string::npos);
  // Empty markup still counts as a replacement: the old paragraph has to go while the sheet link
  // stays.
  view->SetContent(u"", 1);
  const std::string source = SourceOf(doc);
  EXPECT_EQ(source.find("Fresh loaves"), std::string::npos);
  EXPECT_NE(source.find("qvres://user_interface.css"), std::string::npos);
  // With 2 as the second argument the markup is not taken, and the whole source must stay
  // identical.
  view->SetContent(u"<p>Ignored</p>", 2);
  EXPECT_EQ(SourceOf(doc), source);
  view->DestroyWindow();
}

TEST_F(ThumbnailViewTest, ClearsToAnEmptyPageAndPlacesThePictureOnTheScreen) {
  ThumbnailView* view = MakeThumbnail();
  ASSERT_NE(view, nullptr);
  CorvelDoc& doc = *view->PreviewDocument();
  view->SetContent(CString(pl::FromUtf8(SitePath("about.html"))), 0);
  // Without this check the later searches for missing text would also succeed if the page had
  // never loaded.
  ASSERT_NE(SourceOf(doc).find("About us"), std::string::npos);
  view->ClearPreview();
  EXPECT_EQ(SourceOf(doc).find("About us"), std::string::npos);
  // Loaded again so that the unreadable file has real content to clear away.
  view->SetContent(CString(pl::FromUtf8(SitePath("about.html"))), 0);
  view->SetContent(CString(pl::FromUtf8(SitePath("gone.html"))), 0);
  EXPECT_EQ(SourceOf(doc).find("About us"), std::string::npos) << "a file that cannot be read leaves an empty page";
  RECT screen;
  view->GetPreviewScreenRect(&screen);
  // The preview begins at the client area's corner, so both must map to the same screen point.
  POINT origin{0, 0};
  view->ClientToScreen(&origin);
  EXPECT_EQ(screen.left, origin.x);
  EXPECT_EQ(screen.top, origin.y);
  EXPECT_EQ(screen.right - screen.left, kThumbnailTestPreview.right);
  EXPECT_EQ(screen.bottom - screen.top, kThumbnailTestPreview.bottom);
  view->DestroyWindow();
}

TEST_F(ThumbnailViewTest, ClicksAndKeysChangeNothing) {
  ThumbnailView* view = MakeThumbnail();
  ASSERT_NE(view, nullptr);
  view->SetContent(CString(pl::FromUtf8(SitePath("about.html"))), 0);
  PumpUntilIdle();
  const std::string before = SourceOf(*view->PreviewDocument());
  for (UINT message : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN, WM_MBUTTONDOWN})
    view->SendMessage(message, 0, MAKELPARAM(40, 40));
  Type(view, "xyz");
  Key(view, Qt::Key_Delete);
  PumpUntilIdle();
  EXPECT_EQ(SourceOf(*view->PreviewDocument()), before);
  EXPECT_TRUE(view->IsThumbnailView());
  view->DestroyWindow();
}

// Calls CWnd::Create directly instead of ThumbnailView::Create, and builds the document and
// creation context by hand, to reach a view that has a window but no initial update yet.
TEST_F(ThumbnailViewTest, PaintsOnlyTheButtonFaceBeforeItsInitialUpdate) {
  auto* doc = new CorvelDocForLibPreview;
  ASSERT_TRUE(doc->OnNewDocument());
  CCreateContext context;
  context.m_pCurrentDoc = doc;
  auto* view = new ThumbnailView;
  ASSERT_TRUE(
      view->CWnd::Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, kThumbnailTestPreview, &parent_, 102, &context));
  const QImage shot = Picture(view, "unready");
  const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
  // Samples the middle of the 200 by 150 preview. The mask drops alpha, and the colour is rebuilt
  // by channel because COLORREF and QRgb order red and blue differently.
  EXPECT_EQ(shot.pixel(100, 75) & 0xFFFFFF, qRgb(GetRValue(face), GetGValue(face), GetBValue(face)) & 0xFFFFFF);
  view->DestroyWindow();
}

}  // namespace
