// Every page of the sample site painted headless at 800 pixels, as the
// editing view would show it (its tables laid out, text without a font
// family in the program's own face), into PNG files (see OutputDir); two
// pages are compared with reference pictures, allowing for small
// differences.
// QUILLORY_UPDATE_PAINT_REFERENCES=1 writes the references anew.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine/layout/boxes/view_item_box.h"
#include "engine/layout/paint/page_paint_test_support.h"
#include "engine/layout/styles/view_cache_notify.h"
#include "engine/tables/items/view_item_table.h"
#include "platform/fs/test_files.h"
#include "platform/gdi/gdi_debug.h"

namespace {

constexpr int kWidth = 800;
constexpr int kMaxHeight = 4000;

std::string SiteRoot() { return pl::SourceDir() + "/samples/site"; }
std::string ReferenceDir() { return pl::SourceDir() + "/engine/tables/testdata"; }

bool IsPage(const std::filesystem::path& path) {
  const std::string e = path.extension().string();
  return e == ".html" || e == ".php" || e == ".asp";
}

std::string OutputName(const std::filesystem::path& page) {
  std::string name = std::filesystem::relative(page, SiteRoot()).string();
  for (char& c : name)
    if (c == '/' || c == '.') c = '-';
  return name + ".png";
}

// Paints the page and writes it to out; the picture's height.
int PaintToPng(const std::string& page, const std::string& out) {
  RegisterTableItemClass();
  SitePagePaint paint;
  paint.fonts = EncodingFonts{};
  EXPECT_TRUE(paint.Load(page, SiteRoot())) << page;
  const int height = std::clamp(paint.Layout(kWidth), 16, kMaxHeight);
  BitmapDC target(kWidth, height);
  paint.Paint(target, kWidth, height);
  EXPECT_TRUE(SaveDCAsPng(target.dc.m_hDC, out)) << out;
  return height;
}

// QUILLORY_PAINT_DIR names the folder for the pictures; by default a
// folder in the temporary directory.
std::string OutputDir() {
  const char* chosen = std::getenv("QUILLORY_PAINT_DIR");
  const std::string dir =
      chosen ? std::string(chosen) : (std::filesystem::temp_directory_path() / "quillory-sample-paint").string();
  std::filesystem::create_directories(dir);
  return dir;
}

TEST(SampleSitePaint, EveryPagePaintsWithTextAndColour) {
  int pages = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(SiteRoot())) {
    if (!IsPage(entry.path())) continue;
    ++pages;
    const std::string out = OutputDir() + "/" + OutputName(entry.path());
    const int height = PaintToPng(entry.path().string(), out);
    QImage image(QString::fromStdString(out));
    ASSERT_FALSE(image.isNull()) << out;
    EXPECT_EQ(image.width(), kWidth);
    EXPECT_EQ(image.height(), height);
    // Something other than the background was drawn: the page's text.
    const QRgb background = image.pixel(image.width() - 1, image.height() - 1);
    int differing = 0;
    for (int y = 0; y < image.height(); y += 2)
      for (int x = 0; x < image.width(); x += 2)
        if (image.pixel(x, y) != background) ++differing;
    EXPECT_GT(differing, 200) << out;
  }
  EXPECT_GE(pages, 15);
}

// With their style sheets (inline boxes, floats, CSS boxes) the pages lay
// out to their end at a narrow, a usual and a very wide width, and paint.
TEST(SampleSitePaint, EveryStyledPageLaysOutAndPaintsAtThreeWidths) {
  RegisterTableItemClass();
  for (const auto& entry : std::filesystem::recursive_directory_iterator(SiteRoot())) {
    if (!IsPage(entry.path())) continue;
    for (int width : {200, 800, 3000}) {
      SitePagePaint paint;
      ASSERT_TRUE(paint.Load(entry.path().string(), SiteRoot())) << entry.path();
      int height = 0;
      ASSERT_NO_THROW(height = paint.Layout(width)) << entry.path() << " at " << width;
      EXPECT_TRUE(paint.list->complete) << entry.path() << " at " << width;
      BitmapDC target(width, std::clamp(height, 16, 600));
      paint.Paint(target, width, std::clamp(height, 16, 600));
    }
  }
}

// The body's content lays out no more than 5 % taller than its styles ask.
// The navigation frame, by hand: the logo link (padding 3 + picture 48 + 3),
// a rule (1 pixel and half an 11-pixel line above and below, 12), six
// links of one 16-pixel line (11 px at line-height 1.45) with padding 3
// above and below (6 x 22), another rule (12) and a last link (22). The
// server-included footer, a fragment without style sheet or BODY: the
// paragraph's default top margin (19; no BODY takes it) and two lines of
// the program's 12-point face (17 each); its bottom margin stays outside.
TEST(SampleSitePaint, PagesAreNoTallerThanTheirStylesAsk) {
  RegisterTableItemClass();
  const struct Case {
    const char* page;
    int expected;
  } cases[] = {{"frames/nav.html", 54 + 12 + 6 * 22 + 12 + 22}, {"includes/footer.html", 19 + 2 * 17}};
  for (const Case& c : cases) {
    SitePagePaint paint;
    paint.fonts = EncodingFonts{};
    ASSERT_TRUE(paint.Load(SiteRoot() + "/" + c.page, SiteRoot())) << c.page;
    paint.Layout(kWidth);
    const ViewItemBox* body = paint.list->RootBox();
    ASSERT_NE(body, nullptr);
    const RECT content = body->GetContentRect();
    const int height = content.bottom - content.top;
    EXPECT_LE(height * 100, c.expected * 105) << c.page << ": " << height;
    EXPECT_GE(height, c.expected) << c.page;
  }
}

// Pixels whose channels all lie within the tolerance count as equal; a
// few may differ (anti-aliased glyph edges).
TEST(SampleSitePaint, TwoPagesMatchTheirReferencePictures) {
  const bool update = std::getenv("QUILLORY_UPDATE_PAINT_REFERENCES") != nullptr;
  for (const char* name : {"about.html", "menu/breads.html"}) {
    const std::filesystem::path page = std::filesystem::path(SiteRoot()) / name;
    const std::string reference = ReferenceDir() + "/paint-" + OutputName(page);
    const std::string out = OutputDir() + "/" + OutputName(page);
    PaintToPng(page.string(), out);
    if (update) {
      std::filesystem::create_directories(ReferenceDir());
      std::filesystem::copy_file(out, reference, std::filesystem::copy_options::overwrite_existing);
    }
    const QImage expected(QString::fromStdString(reference));
    const QImage actual(QString::fromStdString(out));
    ASSERT_FALSE(expected.isNull()) << reference;
    ASSERT_EQ(actual.size(), expected.size()) << name;
    int differing = 0;
    for (int y = 0; y < actual.height(); ++y) {
      for (int x = 0; x < actual.width(); ++x) {
        const QRgb a = actual.pixel(x, y);
        const QRgb b = expected.pixel(x, y);
        if (std::abs(qRed(a) - qRed(b)) > 48 || std::abs(qGreen(a) - qGreen(b)) > 48 ||
            std::abs(qBlue(a) - qBlue(b)) > 48)
          ++differing;
      }
    }
    EXPECT_LE(differing, actual.width() * actual.height() / 200) << name << ": " << differing << " pixels differ";
  }
}

// Pictures stand where the pages put them, in their own colours: the
// header's gradient (a CSS background of the header box, repeated across),
// the floated logo in the header, the floated photo or loaf, the
// list-style bullets and the page's paper background.
TEST(SampleSitePaint, PicturesShowAtKnownPoints) {
  auto picture = [](const char* name) { return QImage(QString::fromStdString(SiteRoot() + "/images/" + name)); };
  const QImage gradient = picture("header-bg.png");
  const QImage logo = picture("logo.gif");
  const QImage bullet = picture("bullet.gif");
  const QImage paper = picture("paper.png");
  ASSERT_FALSE(gradient.isNull() || logo.isNull() || bullet.isNull() || paper.isNull());
  EXPECT_NE(gradient.pixel(0, 2), gradient.pixel(0, 70));
  struct Point {
    int x, y;  // in the painted page
    const QImage* from;
    int fx, fy;  // in the picture
  };
  const struct Case {
    const char* page;
    std::vector<Point> points;
  } cases[] = {
      {"index.html",
       {{700, 2, &gradient, 0, 2},
        {700, 40, &gradient, 0, 40},
        {760, 70, &gradient, 0, 70},
        {36 + 20, 10 + 20, &logo, 20, 20},
        {36 + 80, 10 + 12, &logo, 80, 12},
        {36 + 5, 10 + 45, &logo, 5, 45},
        {52, 625, &bullet, 3, 3},
        {5, 300, &paper, 5, 300 % 32}}},
      {"about.html", {{700, 2, &gradient, 0, 2}, {600, 60, &gradient, 0, 60}, {36 + 20, 10 + 20, &logo, 20, 20}}},
  };
  for (const Case& c : cases) {
    const std::string out = OutputDir() + "/points-" + OutputName(std::filesystem::path(SiteRoot()) / c.page);
    PaintToPng(SiteRoot() + "/" + c.page, out);
    const QImage painted(QString::fromStdString(out));
    for (const Point& p : c.points)
      EXPECT_EQ(painted.pixel(p.x, p.y) & 0xFFFFFF, p.from->pixel(p.fx, p.fy) & 0xFFFFFF)
          << c.page << " at " << p.x << ", " << p.y;
  }
}

}  // namespace
