// The tracing image of a real page in a real view: pictures read by the
// program's URL object store from files in the site, blended by the table,
// drawn behind the page, its opacity and position written to the BODY.
#include <QColor>
#include <QImage>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/layout/lines/view_block_list.h"
#include "engine/layout/objects/store_image_source.h"
#include "engine/layout/styles/view_style_resolver.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/attr_list.h"
#include "engine/model/names/tag_ids.h"
#include "engine/view/commands/tracing_commands.h"
#include "engine/view/tracing/tracing_image.h"
#include "engine/view/view/view_test_window.h"
#include "foundation/drawing/app_colors.h"
#include "images/store/store_test_support.h"
#include "images/store/url_object_store.h"
#include "platform/gdi/sys_colors.h"
#include "platform/win/system/system_info.h"

namespace {

// The edits are counted by opcode, which lets a test tell one undoable edit from none or from one
// per attribute.
constexpr int kOpacityOpcode = 222;
constexpr int kPositionOpcode = 223;
constexpr UINT kSnapCommand = 32095;
constexpr UINT kAdjustCommand = 32096;
constexpr UINT kResetCommand = 32097;
constexpr UINT kLoadCommand = 32098;

class TracingImageTest : public ViewWindowTest {
 protected:
  // The members are complete when this body runs, so the address of source_ is already good to
  // use, and it is set before a test opens its page.
  TracingImageTest() { SetLayoutImageSource(&source_); }
  // The views hold pictures of the store: they go first.
  ~TracingImageTest() override {
    // The services are shared by the whole process, so the hooks a test installs are put back to
    // empty ones before the next test.
    GetTracingImageCommandServices() = TracingImageCommandServices();
    CloseAll();
    SetLayoutImageSource(nullptr);
  }

  // A page whose BODY names the picture, opened: the view sets the picture
  // up from the BODY.
  TracingImage* OpenTracing(const std::string& bodyAttributes, const std::string& body = "") {
    // The attributes are joined straight onto the tag name, so a caller has to begin them with a
    // space.
    WritePage("traced.html", "<html><head><title>Traced</title></head><body" + bodyAttributes + ">\r\n" + body +
                                 "\r\n</body></html>\r\n");
    view_ = Open("traced.html");
    if (!view_) return nullptr;
    // The idle work is run to its end before the pointer is fetched. The object belongs to the
    // view, and closing the page ends its use.
    double_.RunIdleUntilDone();
    return view_->GetTracingImage();
  }
  // A picture of one colour with a second one in its top-left quarter.
  void WritePicture(const std::string& name, int w, int h, QColor colour, QColor quarter) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    // The halves are integer divisions: in an 80 x 60 picture the second colour fills x 0 to 39
    // and y 0 to 29.
    for (int y = 0; y < h / 2; ++y)
      for (int x = 0; x < w / 2; ++x) image.setPixelColor(x, y, quarter);
    // PNG is lossless, so the tests can compare exact colours. A failed assertion here leaves only
    // this helper, not the test that called it.
    ASSERT_TRUE(image.save(QString::fromStdString(SitePath(name)), "PNG"));
  }
  QColor Drawn(int x, int y) {
    // Forces a fresh paint and lets it finish before the grab. The point is given in the view's
    // client area, not in the picture.
    view_->InvalidateAll();
    PumpUntilIdle();
    const QImage shot = Grab(view_, "traced");
    return QColor(shot.pixel(ClientArea(view_).topLeft() + QPoint(x, y)));
  }
  CString BodyAttribute(int attr) const {
    // A missing attribute and an empty one both come back as an empty string.
    const char16_t* value = doc_->GetBodyRun()->GetAttribute(attr, nullptr, false);
    return value ? CString(value) : CString();
  }

  TestStoreHost host_;
  CorvelURLObjectStore store_;
  StoreImageSource source_{store_};
  CorvelView* view_ = nullptr;
};

::Run* FindLayer(::Run* run) {
  // Walks depth first in document order. A layer is returned before its own content is searched,
  // so of nested layers the outer one wins.
  for (::Run* child = run->FirstChildRaw(); child; child = child->NextRaw()) {
    if (child->IsTagged() && child->tag == TAG_LAYER) return child;
    if (child->IsContainer())
      if (::Run* found = FindLayer(child)) return found;
  }
  return nullptr;
}

// The table's rounding: v * opacity / 256 + background * (255 - opacity) / 256.
int Channel(int v, int opacity, int background) { return v * opacity / 256 + background * (255 - opacity) / 256; }

TEST_F(TracingImageTest, FullOpacityOverWhiteKeepsThePictureUpToTheTablesRounding) {
  WritePicture("mock.png", 80, 60, QColor(200, 100, 50), QColor(255, 0, 128));
  TracingImage* tracing =
      OpenTracing(" tracingsrc=\"mock.png\" tracingopacity=\"100\" tracingx=\"20\" tracingy=\"30\"");
  ASSERT_TRUE(tracing && tracing->HasImage());
  EXPECT_EQ(tracing->Size().cx, 80);
  EXPECT_EQ(tracing->Opacity(), 255);
  POINT at;
  EXPECT_EQ(tracing->GetPosition(&at), 1);
  EXPECT_EQ(at.x, 20);
  EXPECT_EQ(at.y, 30);
  // The point is 60, 40 inside the picture, beyond the quarter that ends at 40, 30. Opacity 255
  // still divides by 256, so 200, 100, 50 come out as 199, 99, 49, and the background adds 255 * 0
  // / 256 = 0.
  EXPECT_EQ(Drawn(20 + 60, 30 + 40), QColor(Channel(200, 255, 255), Channel(100, 255, 255), Channel(50, 255, 255)));
  // Inside the quarter: 255 * 255 / 256 truncates to 254 and 128 * 255 / 256 to 127.
  EXPECT_EQ(Drawn(20 + 5, 30 + 5), QColor(254, 0, 127));
  EXPECT_EQ(Drawn(10, 10), QColor(255, 255, 255));  // outside the picture
  EXPECT_EQ(tracing->RenderCount(), 1);             // blended once for all the paints
}

TEST_F(TracingImageTest, NoOpacityShowsOnlyTheBackgroundAndRepeatsNeitherDrawNorWrite) {
  WritePicture("mock.png", 40, 40, QColor(10, 200, 30), QColor(90, 90, 90));
  TracingImage* tracing = OpenTracing(" tracingsrc=\"mock.png\" bgcolor=\"#0000FF\"");
  ASSERT_TRUE(tracing && tracing->HasImage());
  // The picture blends over the page's colour, which each paint gives it.
  Drawn(5, 5);
  // False because the paint just before has already handed over the page's blue.
  EXPECT_FALSE(tracing->SetBackgroundColor(RGB(0, 0, 255)));
  // This green does not last: the next paint sets the page's blue again, which is why the colours
  // expected below are blue.
  EXPECT_TRUE(tracing->SetBackgroundColor(RGB(0, 255, 0)));
  EXPECT_TRUE(tracing->SetOpacity(0, false));
  // The picture's share is zero at opacity 0, and the background's is 255 * 255 / 256 = 254, one
  // short of full blue.
  EXPECT_EQ(Drawn(5, 5), QColor(0, 0, Channel(0, 0, 255)));
  EXPECT_EQ(Drawn(30, 30), QColor(0, 0, 254));

  const int renders = tracing->RenderCount();
  // Written as the percent the BODY holds, which reads back as 127.
  EXPECT_TRUE(tracing->SetOpacity(127, true));
  EXPECT_EQ(counter.Count(kOpacityOpcode), 1);
  EXPECT_EQ(BodyAttribute(ATTR_TRACINGOPACITY), CString(u"50"));
  // Each product is truncated before the sum. Blue is 30 * 127 / 256 = 14 plus 255 * 128 / 256 =
  // 127, so 141, where adding first would give 142; red and green are 4 and 99.
  EXPECT_EQ(Drawn(30, 30), QColor(Channel(10, 127, 0), Channel(200, 127, 0), Channel(30, 127, 255)));
  EXPECT_EQ(tracing->RenderCount(), renders + 1);
  // The same opacity again: no edit, no repaint asked, no new blend.
  PumpUntilIdle();
  EXPECT_FALSE(tracing->SetOpacity(127, true));
  EXPECT_EQ(counter.Count(kOpacityOpcode), 1);
  RECT update;
  // GetUpdateRect answers false when no part of the window waits for a paint. The earlier paints
  // were pumped out above, so a rectangle here could only come from the repeated SetOpacity.
  EXPECT_FALSE(::GetUpdateRect(view_->m_hWnd, &update, FALSE));
  EXPECT_FALSE(tracing->IsDirty());
  Drawn(30, 30);
  EXPECT_EQ(tracing->RenderCount(), renders + 1);

  EXPECT_TRUE(tracing->SetPosition(POINT{5, 7}, true));
  EXPECT_EQ(BodyAttribute(ATTR_TRACINGX), CString(u"5"));
  EXPECT_EQ(BodyAttribute(ATTR_TRACINGY), CString(u"7"));
  EXPECT_FALSE(tracing->SetPosition(POINT{5, 7}, true));
}

TEST_F(TracingImageTest, AligningWithASelectedLayerTakesItsPageXAndResetGoesToTheMargins) {
  WritePicture("mock.png", 20, 20, QColor(0, 0, 0), QColor(0, 0, 0));
  // The BODY has margins but no TRACINGX or TRACINGY, so the picture starts at the page's origin
  // and can follow it later.
  TracingImage* tracing = OpenTracing(
      " tracingsrc=\"mock.png\" leftmargin=\"12\" topmargin=\"9\"",
      "<p>Text <layer id=\"box\" pagex=\"40\" left=\"10\" top=\"25\" width=\"30\" height=\"30\">b</layer></p>");
  ASSERT_TRUE(tracing);
  // A caret aligns nothing.
  EXPECT_FALSE(tracing->AlignWithSelection(false));
  ::Run* layer = FindLayer(doc_->GetBodyRun());
  ASSERT_NE(layer, nullptr);
  int block = -1, item = -1;
  RunPos before;
  // The position just before the layer addresses its marker in the block list. Both indexes start
  // at -1, so a lookup that finds nothing is caught by the assertion.
  before.Set(layer, kOffsetBefore);
  view_->GetBlockList()->FindItemForPos(before, &block, &item);
  ASSERT_GE(item, 0);
  ViewItemCursor cursor;
  cursor.Set(view_->GetBlockList(), block, item);
  // The layer's marker selected on its own, as a click on it leaves it.
  ViewSelectionController* selection = view_->GetViewSelection();
  // The selection is built by hand, so its parts must agree: both ends on the marker's item, the
  // range from before the layer to after it, and the caret rectangles equal. GetSelectedObjectItem
  // then has to recognise it as one object.
  selection->start = selection->end = cursor;
  selection->startSet = selection->endSet = 1;
  selection->isRange = 1;
  selection->range.Set(layer, kOffsetBefore, layer, kOffsetAfter, 2);
  cursor.GetItem()->GetAbsoluteRect(&selection->startCaret);
  selection->endCaret = selection->startCaret;
  ASSERT_NE(view_->GetViewSelection()->GetSelectedObjectItem(), nullptr);
  EXPECT_TRUE(tracing->AlignWithSelection(false));
  POINT at;
  tracing->GetPosition(&at);
  // PAGEX 40 wins over LEFT 10. There is no PAGEY, so y comes from TOP, 25.
  EXPECT_EQ(at.x, 40);
  EXPECT_EQ(at.y, 25);
  // New margins lay the page out again: the picture, placed by no
  // attribute, follows them, and a reset from elsewhere goes back there.
  view_->SetMarginOverrides(3, 4);
  // The pointer is asked for again, so that nothing here depends on the same object outliving the
  // new layout.
  tracing = view_->GetTracingImage();
  ASSERT_NE(tracing, nullptr);
  tracing->GetPosition(&at);
  // The aligned 40, 25 was never written to the BODY, so it gives way to the new margins 3, 4.
  EXPECT_EQ(at.x, 3);
  EXPECT_EQ(at.y, 4);
  EXPECT_TRUE(tracing->SetPosition(POINT{40, 25}, false));
  EXPECT_TRUE(tracing->ResetPosition(false));
  tracing->GetPosition(&at);
  EXPECT_EQ(at.x, 3);
  EXPECT_EQ(at.y, 4);
}

TEST_F(TracingImageTest, AnUnreadableFileLeavesNoPictureAndDrawsNothing) {
  // This file exists but cannot be decoded; missing.png below covers a path with no file. Both
  // have to end without a picture.
  std::ofstream(SitePath("broken.png"), std::ios::binary) << "not a picture";
  TracingImage* tracing = OpenTracing(" tracingsrc=\"broken.png\"");
  ASSERT_TRUE(tracing);
  EXPECT_FALSE(tracing->HasImage());
  EXPECT_FALSE(tracing->Load(CString(u"missing.png")));
  EXPECT_FALSE(tracing->Render());
  EXPECT_EQ(Drawn(5, 5), QColor(255, 255, 255));
  EXPECT_EQ(tracing->RenderCount(), 0);
  EXPECT_FALSE(tracing->Release());
  // The view keeps the object for a later refresh to load into.
  view_->RefreshTracingImage();
  EXPECT_EQ(view_->GetTracingImage(), tracing);
  // The command depends on the view having a tracing object, not on that object holding a picture.
  EXPECT_TRUE(State(kResetCommand).m_bEnabled);
}

TEST_F(TracingImageTest, TheBodysPercentAndCoordinatesPlaceThePicture) {
  WritePicture("mock.png", 20, 20, QColor(0, 0, 0), QColor(0, 0, 0));
  struct Case {
    std::string attributes;
    int opacity;
    // A flag set here means that the coordinate is expected at the page's origin, and the matching
    // number in at is ignored.
    bool originX, originY;
    POINT at;
  };
  // 50 percent gives 50 * 255 / 100 = 127, and an absent opacity gives 80. A coordinate may be
  // negative, and each one falls back to the origin by itself when the other is given.
  for (const Case& c : {Case{" tracingopacity=\"50\" tracingx=\"15\" tracingy=\"25\"", 127, false, false, {15, 25}},
                        Case{" tracingx=\"-10\"", 80, false, true, {-10, 0}},
                        Case{" tracingopacity=\"100\" tracingy=\"7\"", 255, true, false, {0, 7}},
                        Case{" tracingopacity=\"0\" leftmargin=\"12\" topmargin=\"9\"", 0, true, true, {0, 0}}}) {
    TracingImage* tracing = OpenTracing(" tracingsrc=\"mock.png\"" + c.attributes);
    ASSERT_TRUE(tracing && tracing->HasImage()) << c.attributes;
    EXPECT_EQ(tracing->Opacity(), c.opacity) << c.attributes;
    const POINT origin = view_->GetPageOrigin();
    POINT at;
    tracing->GetPosition(&at);
    EXPECT_EQ(at.x, c.originX ? origin.x : c.at.x) << c.attributes;
    EXPECT_EQ(at.y, c.originY ? origin.y : c.at.y) << c.attributes;
    // Closed in every round, because the next one writes and opens the same page name; the tracing
    // pointer must not be used after this.
    CloseAll();
  }
  // 150 percent would be 382, so the result is held to the top of the scale.
  EXPECT_EQ(TracingImage::OpacityOfAttribute(u"150"), 255);
  for (int opacity = 0; opacity <= 255; opacity += 5) {
    const CString percent(std::to_string(TracingImage::PercentOfOpacity(opacity)).c_str());
    // A percent step is 2.55 opacities wide, so not every value survives the round trip: 70 lies
    // between 27 percent, read as 68, and 28 percent, read as 71.
    EXPECT_LE(std::abs(TracingImage::OpacityOfAttribute(percent.GetString()) - opacity), 2) << opacity;
  }
}

TEST_F(TracingImageTest, ASystemColourChangeReadsThePictureAgainAndSetsTheProgramsColours) {
  WritePicture("mock.png", 20, 20, QColor(0, 0, 0), QColor(0, 0, 0));
  TracingImage* tracing = OpenTracing(" tracingsrc=\"mock.png\" tracingopacity=\"50\"");
  ASSERT_TRUE(tracing && tracing->HasImage());
  // Changes only the BODY; the tracing image keeps 127 from the load. The 255 at the end thus
  // shows that the colour change read the attributes again.
  doc_->GetBodyRun()->SetAttributeString(ATTR_TRACINGOPACITY, CString(u"100"), nullptr);
  const int element = COLOR_BTNFACE;
  // Kept so that it can be put back after the loop, since the system colours outlast this test.
  const COLORREF face = ::GetSysColor(element);
  for (const COLORREF shown : {RGB(192, 192, 192), RGB(236, 233, 216)}) {
    ::SetSysColors(1, &element, &shown);
    // The layout's render flags are taken from the view's switches again.
    view_->GetStyleResolver()->displayFlags = 0x7;
    // SendMessage returns after the handler has run, so its effects can be checked at once.
    view_->SendMessage(WM_SYSCOLORCHANGE, 0, 0);
    // The button face decides the mode: the grey 192, 192, 192 gives 1 and the other colour 0.
    EXPECT_EQ(GetAppColorMode(), shown == RGB(192, 192, 192) ? 1 : 0);
    // The 0x7 planted above must be gone, replaced by the flags computed from the view.
    EXPECT_EQ(view_->GetStyleResolver()->displayFlags, view_->GetRenderFlags());
  }
  ::SetSysColors(1, &element, &face);
  ASSERT_NE(view_->GetTracingImage(), nullptr);
  EXPECT_EQ(view_->GetTracingImage()->Opacity(), 255);
}

TEST_F(TracingImageTest, AnEmptySourceDropsThePictureAndDisablesItsCommands) {
  WritePicture("mock.png", 20, 20, QColor(0, 0, 0), QColor(0, 0, 0));
  ASSERT_NE(OpenTracing(" tracingsrc=\"mock.png\""), nullptr);
  for (UINT id : {kSnapCommand, kAdjustCommand, kResetCommand}) EXPECT_TRUE(State(id).m_bEnabled) << id;
  // Hiding is enough to disable the command, although the BODY still names the picture.
  view_->SetTracingImageShown(false);
  EXPECT_FALSE(State(kResetCommand).m_bEnabled);
  view_->SetTracingImageShown(true);
  doc_->GetBodyRun()->SetAttributeString(ATTR_TRACINGSRC, CString(), nullptr);
  view_->RefreshTracingImage();
  // An emptied source drops the object itself, unlike an unreadable file, which leaves an object
  // without a picture.
  EXPECT_EQ(view_->GetTracingImage(), nullptr);
  for (UINT id : {kSnapCommand, kAdjustCommand, kResetCommand}) EXPECT_FALSE(State(id).m_bEnabled) << id;
  // Choosing a new picture stays possible.
  EXPECT_TRUE(State(kLoadCommand).m_bEnabled);
  // Sent although the command is disabled, to show that it then makes no edit.
  Command(kResetCommand);
  EXPECT_EQ(counter.Count(kPositionOpcode), 0);
}

TEST_F(TracingImageTest, ResettingWritesTheOriginAsOneUndoableEdit) {
  WritePicture("mock.png", 20, 20, QColor(0, 0, 0), QColor(0, 0, 0));
  ASSERT_NE(OpenTracing(" tracingsrc=\"mock.png\" tracingx=\"40\" tracingy=\"50\" leftmargin=\"12\" topmargin=\"9\""),
            nullptr);
  const POINT origin = view_->GetPageOrigin();
  Command(kResetCommand);
  EXPECT_EQ(counter.Count(kPositionOpcode), 1);
  EXPECT_EQ(BodyAttribute(ATTR_TRACINGX), CString(std::to_string(origin.x).c_str()));
  EXPECT_EQ(BodyAttribute(ATTR_TRACINGY), CString(std::to_string(origin.y).c_str()));
  // A single undo must bring back both coordinates, which shows that they were written together.
  ASSERT_TRUE(SUCCEEDED(doc_->Undo(RunRange(), 0)));
  EXPECT_EQ(BodyAttribute(ATTR_TRACINGX), CString(u"40"));
  EXPECT_EQ(BodyAttribute(ATTR_TRACINGY), CString(u"50"));
}

TEST_F(TracingImageTest, AligningWithASelectedWordWritesItsStartAsOneUndoableEdit) {
  WritePicture("mock.png", 20, 20, QColor(0, 0, 0), QColor(0, 0, 0));
  ASSERT_NE(OpenTracing(" tracingsrc=\"mock.png\" tracingx=\"400\" tracingy=\"300\"", "<p>Some words here</p>"),
            nullptr);
  ::Run* text = FindText(doc_->GetBodyRun(), u"Some words here");
  ASSERT_NE(text, nullptr);
  // Offsets 5 to 10 cover "words", as "Some " takes the first five characters.
  ASSERT_TRUE(view_->SelectRunRange(RunRange(RunPos{text, 5}, RunPos{text, 10}, 2)));
  // Copied before the command runs, so the expected numbers do not depend on what the edit does to
  // the layout or selection.
  const RECT start = view_->GetViewSelection()->startCaret;
  Command(kSnapCommand);
  EXPECT_EQ(counter.Count(kPositionOpcode), 1);
  EXPECT_EQ(BodyAttribute(ATTR_TRACINGX), CString(std::to_string(start.left).c_str()));
  EXPECT_EQ(BodyAttribute(ATTR_TRACINGY), CString(std::to_string(start.top).c_str()));
  ASSERT_TRUE(SUCCEEDED(doc_->Undo(RunRange(), 0)));
  EXPECT_EQ(BodyAttribute(ATTR_TRACINGX), CString(u"400"));
}

struct TracingDialogsLog {
  int adjusted = 0;
  // The chooser's answer: 2 gives up, 1 accepts. It starts at 2, so the first load command must
  // stop at the chooser.
  int chooserAnswer = 2;
  std::vector<int> pages;
  CString pathSeen;
} tracingDialogs;

TEST_F(TracingImageTest, LoadingAsksTheChooserThenThePagePropertiesAndForgetsThePath) {
  TracingImageCommandServices& services = GetTracingImageCommandServices();
  services.adjustDialog = [](CorvelView&) { ++tracingDialogs.adjusted; };
  services.choosePicture = [](CorvelView&, CString& path) {
    // Filled in even when the answer is 2, so the first run shows that the answer decides and not
    // the path.
    path = u"pictures/mock.png";
    return tracingDialogs.chooserAnswer;
  };
  services.pageProperties = [](CorvelFrame& frame, int page) {
    tracingDialogs.pages.push_back(page);
    // Recorded while the page properties hook runs, because the view's path is empty again once
    // the command has ended.
    tracingDialogs.pathSeen = dynamic_cast<CorvelView*>(frame.GetActiveView())->GetTracingImagePath();
  };
  WritePicture("mock.png", 20, 20, QColor(0, 0, 0), QColor(0, 0, 0));
  ASSERT_NE(OpenTracing(" tracingsrc=\"mock.png\""), nullptr);
  Command(kLoadCommand);
  EXPECT_TRUE(tracingDialogs.pages.empty()) << "given up";
  tracingDialogs.chooserAnswer = 1;
  Command(kLoadCommand);
  EXPECT_EQ(tracingDialogs.pages, std::vector<int>{kTracingImagePropertiesPage});
  EXPECT_EQ(tracingDialogs.pathSeen, CString(u"pictures/mock.png"));
  EXPECT_TRUE(view_->GetTracingImagePath().IsEmpty());
  Command(kAdjustCommand);
  EXPECT_EQ(tracingDialogs.adjusted, 1);
}

TEST(TracingBlend, TheTableBlendsEveryPixelLayout) {
  // Holds only while no TracingImage is alive in the process, so this check has to stay ahead of
  // tableOwner.
  EXPECT_EQ(TracingImage::Blend(RGB(200, 100, 50), 255, RGB(255, 255, 255)), 0u);  // no table yet
  // The table lives while an instance does; this one has no view to ask.
  TracingImage tableOwner(nullptr);
  struct Case {
    int opacity;
    COLORREF image, background;
  };
  // The last case mixes both sides: red 255 * 100 / 256 = 99, green 255 * 155 / 256 = 154, blue
  // 128 * 100 / 256 = 50 plus 64 * 155 / 256 = 38, so 88.
  for (const Case& c : {Case{255, RGB(200, 100, 50), RGB(255, 255, 255)}, Case{0, RGB(1, 2, 3), RGB(9, 99, 199)},
                        Case{100, RGB(255, 0, 128), RGB(0, 255, 64)}}) {
    const COLORREF b = TracingImage::Blend(c.image, c.opacity, c.background);
    EXPECT_EQ(GetRValue(b), Channel(GetRValue(c.image), c.opacity, GetRValue(c.background)));
    EXPECT_EQ(GetGValue(b), Channel(GetGValue(c.image), c.opacity, GetGValue(c.background)));
    EXPECT_EQ(GetBValue(b), Channel(GetBValue(c.image), c.opacity, GetBValue(c.background)));
  }
  // 16-bit pixels unpack, blend and pack back in their own layout.
  const WORD white565 = 0xFFFF;
  // Two pixels, low byte first: white as FF FF and 0x001F as 1F 00. One row of them makes the
  // stride of 4.
  BYTE pixels16[4] = {static_cast<BYTE>(white565 & 0xFF), static_cast<BYTE>(white565 >> 8), 0x1F, 0x00};
  TracingImage::BlendPixels(pixels16, 2, 1, 4, 16, true, 0, RGB(0, 0, 0));
  EXPECT_EQ(pixels16[0] | (pixels16[1] << 8), 0);
  BYTE blue555[2] = {0x1F, 0x00};  // pure blue in both layouts
  TracingImage::BlendPixels(blue555, 1, 1, 2, 16, false, 255, RGB(0, 0, 0));
  // Five-bit blue 31 unpacks to 31 * 8 = 248, blends to 247 and packs to 247 >> 3 = 30, so full
  // opacity still costs one step.
  EXPECT_EQ(blue555[0] | (blue555[1] << 8), (248 * 255 / 256) >> 3);
  // 32-bit pixels keep their fourth byte; 24-bit ones are three bytes each.
  BYTE pixels32[8] = {10, 20, 30, 77, 200, 210, 220, 88};
  TracingImage::BlendPixels(pixels32, 2, 1, 8, 32, false, 0, RGB(1, 2, 3));
  // Byte 0 is blue and byte 2 red, so they take the background's 3 and 1 in that order: 3 * 255 /
  // 256 = 2 and 1 * 255 / 256 = 0.
  EXPECT_EQ(pixels32[0], Channel(0, 0, 3));
  EXPECT_EQ(pixels32[2], Channel(0, 0, 1));
  EXPECT_EQ(pixels32[3], 77);
  EXPECT_EQ(pixels32[7], 88);
  BYTE pixels24[6] = {0, 0, 0, 255, 255, 255};
  TracingImage::BlendPixels(pixels24, 2, 1, 6, 24, false, 255, RGB(0, 0, 0));
  // Index 3 is the second pixel's first byte. A step of four bytes would miss it and leave 255 in
  // place of 254.
  EXPECT_EQ(pixels24[3], 254);
  EXPECT_EQ(pixels24[0], 0);
}

}  // namespace
