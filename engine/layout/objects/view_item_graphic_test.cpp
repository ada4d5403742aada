/*
 * Lays out pages of images with faked pictures, editing service and host, and checks sizes,
 * labels, cropping, resizing and drawing. ImagePage builds the IMG runs and finds the item of
 * each; Layout must run before Graphic, which searches the items it made. The crop and resize
 * tests drive an item by keys or by BeginTrack, Track and EndTrack, then read the crop rectangle
 * or the calls TestEditing recorded. The drawing tests read the rectangles kept by TestPicture and
 * the log of the test device context.
 */
#include "engine/layout/objects/view_item_graphic.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/layout/lines/line_layout_test_support.h"
#include "engine/layout/objects/layout_image_test_support.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"

namespace {

// Registers itself as the editing service while it lives and takes itself out again, so that no
// later test calls a destroyed object. Each request is recorded and reported as done.
class TestEditing : public ImageEditingService {
 public:
  TestEditing() { SetImageEditingService(this); }
  ~TestEditing() override { SetImageEditingService(nullptr); }
  bool Crop(Run* img, const RECT& r) override {
    crops.push_back({img, r});
    return true;
  }
  bool Resample(Run* img, const CString& w, const CString& h) override {
    resamples.push_back({img, w + u"x" + h});
    return true;
  }
  std::vector<std::pair<Run*, RECT>> crops;
  std::vector<std::pair<Run*, CString>> resamples;
};

class Host : public ItemEditHost {
 public:
  CorvelDoc* GetDocument() override { return reinterpret_cast<CorvelDoc*>(this); }  // only tested for presence
  bool IsKeyDown(int key) override { return key == kKeyShift && shift; }
  void InvalidateRect(const RECT&, bool) override {}
  bool shift = false;
};

// Outlives the page's items, which hold references to its pictures.
struct PictureHolder {
  TestPictureSource pictures;
};

// PictureHolder comes first among the bases because bases are destroyed in reverse order: LinePage
// and its items go before the pictures.
struct ImagePage : PictureHolder, LinePage {
  ::Run* Img(::Run* parent, const std::vector<std::pair<int, const char16_t*>>& attrs) {
    ::Run* img = tree.EmptyTag(parent, TAG_IMG);
    for (auto& a : attrs) img->SetAttribute(a.first, a.second, nullptr);
    return img;
  }
  ViewItemGraphic* Graphic(::Run* img) {
    for (ViewItem* i : Items())
      if (i->run == img && i->type == kItemGraphic) return static_cast<ViewItemGraphic*>(i);
    return nullptr;
  }
};

TEST(ImageItems, SizesSpacingAndPlaceholder) {
  struct Case {
    std::vector<std::pair<int, const char16_t*>> attrs;
    int width, height, hspace, vspace, border;
    const char16_t* label;
  };
  // Missing sizes give 32 x 32. Out-of-range values are brought to the limit: -5, 900 and 40000
  // become 0, 750 and 32767. A known picture lends its own size, and one given side scales the
  // other: width 100 for a 200 x 100 picture makes the height 50.
  const Case cases[] = {
      {{}, 32, 32, 0, 0, 0, u" ( x )"},
      {{{ATTR_NAME, u"logo"}, {ATTR_WIDTH, u"100"}, {ATTR_HEIGHT, u"40"}}, 100, 40, 0, 0, 0, u"logo (100 x 40)"},
      {{{ATTR_HSPACE, u"-5"}, {ATTR_VSPACE, u"900"}}, 32, 32, 0, 750, 0, nullptr},
      {{{ATTR_WIDTH, u"40000"}, {ATTR_HEIGHT, u"10"}, {ATTR_BORDER, u"3"}}, 32767, 10, 0, 0, 3, nullptr},
      {{{ATTR_SRC, u"pic.gif"}}, 200, 100, 0, 0, 0, nullptr},
      {{{ATTR_SRC, u"pic.gif"}, {ATTR_WIDTH, u"100"}}, 100, 50, 0, 0, 0, nullptr},
  };
  for (const Case& c : cases) {
    ImagePage page;
    page.pictures.AddPage(u"pic.gif", SIZE{200, 100});
    ::Run* img = page.Img(page.body, c.attrs);
    // Wide enough for the widest case, 32767 plus a border of 3 on both sides.
    page.Layout(40000);
    ViewItemGraphic* g = page.Graphic(img);
    const int at = static_cast<int>(&c - cases);
    ASSERT_NE(g, nullptr) << at;
    EXPECT_EQ(g->contentWidth, c.width) << at;
    EXPECT_EQ(g->contentHeight, c.height) << at;
    EXPECT_EQ(g->hspace, c.hspace) << at;
    EXPECT_EQ(g->vspace, c.vspace) << at;
    EXPECT_EQ(g->borders.left, c.border) << at;
    EXPECT_EQ(g->rect.right - g->rect.left, c.width + 2 * c.hspace + 2 * c.border) << at;
    if (c.label) {
      EXPECT_EQ(g->placeholderLabel, CString(c.label)) << at;
    }
  }
}

TEST(ImageItems, LinkedImageGetsABorderInTheLinkColour) {
  ImagePage page;
  ::Run* a = page.Element(page.body, TAG_A);
  a->SetAttribute(ATTR_HREF, u"x.html", nullptr);
  ::Run* img = page.Img(a, {});
  page.Layout(400);
  ViewItemGraphic* g = page.Graphic(img);
  ASSERT_NE(g, nullptr);
  // No BORDER attribute is set, so the width of 2 and the colour come from the link alone.
  EXPECT_EQ(g->borders.top, 2);
  EXPECT_EQ(g->hasFrame, 1);
  EXPECT_EQ(g->borderColor, page.resolver.linkColor);
}

TEST(ImageItems, PlaceholderLabelIsCutWithDots) {
  TestFontDC dc;  // 8 pixels a character
  EXPECT_EQ(ViewItemGraphic::FitLabel(&dc.dc, u"abcdef", 48), CString(u"abcdef"));
  EXPECT_EQ(ViewItemGraphic::FitLabel(&dc.dc, u"abcdef", 47), CString(u"abcdef")) << "one pixel of slack";
  // The dots need 24 pixels, which leaves room for two letters in 40; in 20 not even the dots fit
  // and the label is empty.
  EXPECT_EQ(ViewItemGraphic::FitLabel(&dc.dc, u"abcdef", 40), CString(u"ab..."));
  EXPECT_EQ(ViewItemGraphic::FitLabel(&dc.dc, u"abcdef", 20), CString());
}

TEST(ImageItems, CropStartsInsetCommitsItsOwnImageAndEndsWithIt) {
  ImagePage page;
  TestEditing editing;
  page.pictures.AddPage(u"pic.gif", SIZE{200, 100});
  ::Run* first = page.Img(page.body, {{ATTR_SRC, u"pic.gif"}});
  ::Run* second = page.Img(page.body, {{ATTR_SRC, u"pic.gif"}});
  page.Layout(800);
  ViewItemGraphic* a = page.Graphic(first);
  ViewItemGraphic* b = page.Graphic(second);
  ASSERT_TRUE(a && b);
  // The Enter key; with no crop running it is not taken, which the 0 reports.
  EXPECT_EQ(a->OnEditKey(13), 0) << "no crop in progress";
  a->StartCropping();
  EXPECT_EQ(ViewItemGraphic::CurrentCropImage(), a);
  // The crop starts 10 in from the sides and 5 from top and bottom, here a twentieth of the 200 x
  // 100 picture.
  EXPECT_EQ(a->cropRect.left, 10);
  EXPECT_EQ(a->cropRect.top, 5);
  EXPECT_EQ(a->cropRect.right, 190);
  EXPECT_EQ(a->cropRect.bottom, 95);
  // Starting another crop commits this one on its own image and starts none.
  b->StartCropping();
  EXPECT_EQ(ViewItemGraphic::CurrentCropImage(), nullptr);
  EXPECT_EQ(b->cropping, 0);
  ASSERT_EQ(editing.crops.size(), 1u);
  EXPECT_EQ(editing.crops[0].first, first);
  // Escape cancels without cutting; Enter commits through any image.
  b->StartCropping();
  EXPECT_EQ(a->OnEditKey(27), 1);
  EXPECT_EQ(editing.crops.size(), 1u);
  b->StartCropping();
  EXPECT_EQ(a->OnEditKey(13), 1);
  ASSERT_EQ(editing.crops.size(), 2u);
  EXPECT_EQ(editing.crops[1].first, second) << "the image the crop was started on";
  // A layout of the image ends its crop.
  a->StartCropping();
  page.Layout(800);
  EXPECT_EQ(ViewItemGraphic::CurrentCropImage(), nullptr);
}

TEST(ImageItems, CropHandlesStopShortAndStayInside) {
  ImagePage page;
  page.pictures.AddPage(u"pic.gif", SIZE{200, 100});
  ::Run* img = page.Img(page.body, {{ATTR_SRC, u"pic.gif"}});
  page.Layout(800);
  ViewItemGraphic* g = page.Graphic(img);
  ASSERT_NE(g, nullptr);
  Host host;
  g->StartCropping();
  RECT content;
  g->GetContentRect(&content);
  // One whole drag: a press at the first point, a single move, and the release at the second. A
  // failed ASSERT in here leaves only the lambda, not the test.
  auto drag = [&](POINT from, POINT to) {
    ASSERT_EQ(g->BeginTrack(&page.dc.dc, &from, &host), 1);
    g->Track(&page.dc.dc, &to, &host);
    g->EndTrack(&page.dc.dc, &to, &host, 1);
  };
  // The top-left handle dragged past the bottom-right corner.
  drag(POINT{content.left + 10, content.top + 5}, POINT{content.left + 300, content.top + 300});
  // The dragged corner stops 10 short of the opposite one: 190 - 10 is 180 and 95 - 10 is 85.
  EXPECT_EQ(g->cropRect.left, 180);
  EXPECT_EQ(g->cropRect.top, 85);
  // The whole rectangle dragged past the picture's edge stops there.
  g->cropRect = RECT{50, 20, 100, 60};
  drag(POINT{content.left + 75, content.top + 40}, POINT{content.left + 400, content.top + 400});
  // A move keeps the size, so the width of 50 ends up at 150 to 200 and the height of 40 at 60 to
  // 100.
  EXPECT_EQ(g->cropRect.right, 200);
  EXPECT_EQ(g->cropRect.bottom, 100);
  EXPECT_EQ(g->cropRect.right - g->cropRect.left, 50);
  // Shift with the bottom-right handle moves both edges by the vertical distance.
  g->cropRect = RECT{50, 20, 100, 60};
  host.shift = true;
  drag(POINT{content.left + 100, content.top + 60}, POINT{content.left + 105, content.top + 80});
  // The pointer goes 5 across and 20 down; both edges follow the 20, the bottom from 60 to 80 and
  // the right from 100 to 120.
  EXPECT_EQ(g->cropRect.bottom, 80);
  EXPECT_EQ(g->cropRect.right, 120);
  g->CancelCropping();
}

TEST(ImageItems, ResizeModeResamplesTheImage) {
  ImagePage page;
  TestEditing editing;
  page.pictures.AddPage(u"pic.gif", SIZE{200, 100});
  ::Run* img = page.Img(page.body, {{ATTR_SRC, u"pic.gif"}});
  page.Layout(800);
  ViewItemGraphic* g = page.Graphic(img);
  ASSERT_NE(g, nullptr);
  Host host;
  g->HighlightAll(&page.dc.dc, nullptr, 1);
  EXPECT_EQ(g->CanResize(), 0);
  RECT b;
  g->GetBoundsRect(&b);
  // Two pixels inside the bottom-right corner of the bounds; the same press is tried without and
  // with resize mode.
  POINT p{b.right - 2, b.bottom - 2};
  EXPECT_EQ(g->BeginTrack(&page.dc.dc, &p, &host), 0) << "outside resize mode drags do not resize";
  g->SetResizeMode(1);
  ASSERT_EQ(g->BeginTrack(&page.dc.dc, &p, &host), 1);
  // Only the width is dragged, from 200 to 300; the height follows as 100 x 300 / 200 = 150.
  POINT to{p.x + 100, p.y};
  g->Track(&page.dc.dc, &to, &host);
  g->EndTrack(&page.dc.dc, &to, &host, 1);
  ASSERT_EQ(editing.resamples.size(), 1u);
  EXPECT_EQ(editing.resamples[0].second, CString(u"300x150")) << "the corner keeps the proportions";
}

}  // namespace

namespace {

TEST(ImageItems, DrawsPictureBrokenPictureOrPlaceholder) {
  ImagePage page;
  TestPicture* picture = page.pictures.AddPage(u"pic.gif", SIZE{200, 100});
  // A failed load still has a picture, 32 x 32 here, which is drawn in place of the image.
  TestPicture* broken = page.pictures.AddPage(u"gone.gif", SIZE{32, 32}, kUrlObjectLoadFailed);
  ::Run* good = page.Img(page.body, {{ATTR_SRC, u"pic.gif"}, {ATTR_WIDTH, u"100"}});
  ::Run* bad = page.Img(page.body, {{ATTR_SRC, u"gone.gif"}, {ATTR_WIDTH, u"80"}, {ATTR_HEIGHT, u"60"}});
  ::Run* none = page.Img(page.body, {{ATTR_NAME, u"logo"}, {ATTR_WIDTH, u"200"}, {ATTR_HEIGHT, u"40"}});
  page.Layout(800);
  ViewItemGraphic* g = page.Graphic(good);
  ViewItemGraphic* b = page.Graphic(bad);
  ViewItemGraphic* n = page.Graphic(none);
  ASSERT_TRUE(g && b && n);
  for (ViewItemGraphic* item : {g, b, n}) item->Draw(&page.dc.dc, &page.list, &page.resolver);
  ASSERT_EQ(picture->draws.size(), 1u);
  // In a recorded draw the first rectangle is the part of the source and the second the target.
  const RECT& stretched = picture->draws[0].second;
  EXPECT_EQ(stretched.right - stretched.left, 100) << "stretched into the content";
  EXPECT_EQ(stretched.bottom - stretched.top, 50);
  ASSERT_EQ(broken->draws.size(), 1u);
  const RECT& centred = broken->draws[0].second;
  EXPECT_EQ(centred.right - centred.left, 32) << "the broken picture unscaled";
  RECT content;
  b->GetContentRect(&content);
  // The content is 80 wide, so 48 are left over and 24 of them lie on the left.
  EXPECT_EQ(centred.left - content.left, (80 - 32) / 2);
  bool label = false;
  for (const std::string& call : page.dc.log)
    if (call.find("DrawText") != std::string::npos && call.find("logo (200 x 40)") != std::string::npos) label = true;
  EXPECT_TRUE(label) << "the placeholder shows its label";
}

TEST(ImageItems, FittedAndCroppedPictures) {
  ImagePage page;
  TestPicture* picture = page.pictures.AddPage(u"pic.gif", SIZE{200, 100});
  ::Run* img = page.Img(page.body, {{ATTR_SRC, u"pic.gif"}});
  page.Layout(800);
  ViewItemGraphic* g = page.Graphic(img);
  ASSERT_NE(g, nullptr);
  const RECT box{0, 0, 100, 100};
  // Put into a 100 square, the whole 200 x 100 picture shrinks to 100 x 50 and leaves 25 above and
  // below.
  g->DrawImageFitted(&page.dc.dc, picture, box, 0, 0, 0, 1);
  EXPECT_EQ(picture->draws.back().second.top, 25) << "the whole picture in the middle";
  EXPECT_EQ(picture->draws.back().second.bottom, 75);
  // The square is filled instead, so only 100 of the 200 source pixels across are used, here those
  // from 100 to 200.
  g->DrawImageFitted(&page.dc.dc, picture, box, 1, 0, 2, 0);
  EXPECT_EQ(picture->draws.back().first.left, 100) << "cut from the right";
  EXPECT_EQ(picture->draws.back().first.right, 200);
  EXPECT_EQ(picture->draws.back().second.right, 100);
}

}  // namespace
