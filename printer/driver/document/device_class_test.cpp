/*
 * Runs a device against a scratch job folder and compares what it leaves there with literal text:
 * the page description, the font files and the status file. Most cases open a job, make the
 * drawing or page calls, and read the files back through the helper. Expected ids such as mask1
 * rely on a fresh device whose counter starts at zero, so each case builds its own. The literals
 * include tabs and line breaks, so a change to the writer's layout breaks them too. Page setup and
 * font entries are tested on a bare device, as they need no folder.
 */
#include "printer/driver/document/device_class.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "printer/driver/document/device_test_support.h"
#include "printer/driver/document/drawing_test_support.h"
#include "printer/driver/document/job_status.h"

namespace {

using document_test::CountOf;
using document_test::ScratchDevice;
using document_test::TestBitmap;
using document_test::TestClip;
using document_test::TestPath;
using GrendakBase::SharedString;

// Names take their number from the shared counter, which gives font1, mask2 and font3. The
// returned font ids are a separate series, 2 and 3, and they name the font files f2 and f3.
TEST(DeviceClass, FontsAndMasksShareOneIdCounter) {
  ScratchDevice job("device-ids");
  job.Open();
  DeviceClass& device = job.device;
  ASSERT_TRUE(device.BeginPage());
  EXPECT_EQ(device.GetFontId(0, SharedString(u"Sans"), 0), 2u);
  // Another key and another letter case still mean the same face and style, so the id is the same
  // and no second font element is written.
  EXPECT_EQ(device.GetFontId(5, SharedString(u"SANS"), 0), 2u);
  ASSERT_TRUE(device.BeginMask(TestClip(kClipRectangle, {0, 10, 0, 10}), false, 0));
  device.EndMask();
  // The changed style makes this a new font.
  EXPECT_EQ(device.GetFontId(0, SharedString(u"Sans"), 1), 3u);
  const std::string xml = job.Xml();
  EXPECT_NE(xml.find("<font name=\"font1\"  src=\"f2.oskf\" />"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<shape id=\"mask2\""), std::string::npos);
  EXPECT_NE(xml.find("<font name=\"font3\"  src=\"f3.oskf\" />"), std::string::npos);
  EXPECT_EQ(CountOf(xml, "<font "), 2u);
  EXPECT_EQ(device.IdCounter(), 3u);
}

// The status number holds the page count times 65536 plus a state: 65538 = 1 * 65536 + 2 during
// the first page, 131075 = 2 * 65536 + 3 after two pages. A page counts as soon as it begins.
TEST(DeviceClass, StatusCountsThePages) {
  ScratchDevice job("device-status");
  job.Open();
  ASSERT_TRUE(job.device.BeginPage());
  EXPECT_EQ(job.File("_status"), "65538");
  ASSERT_TRUE(job.device.EndPage());
  ASSERT_TRUE(job.device.BeginPage());
  ASSERT_TRUE(job.device.EndPage());
  job.device.FinishDocument(kJobEnded);
  EXPECT_EQ(job.File("_status"), "131075");
  EXPECT_EQ(job.device.JobFolder().Length(), 0u);
  // A finished job takes no more pages.
  EXPECT_FALSE(job.device.BeginPage());

  ScratchDevice aborted("device-aborted");
  aborted.Open();
  ASSERT_TRUE(aborted.device.BeginPage());
  aborted.device.FinishDocument(kJobAborted);
  // An aborted job reports the bare state, without the page that had begun.
  EXPECT_EQ(aborted.File("_status"), "4");
}

// Rectangles are given as left, right, top, bottom but written as x, y, width, height: {10, 20, 5,
// 8} becomes 10 5 and 10 3, from 20 - 10 and 8 - 5.
TEST(DeviceClass, FillRectWritesOneRect) {
  ScratchDevice job("device-rect");
  job.Open();
  job.device.FillRect({10, 20, 5, 8}, 0xFFFF0000);
  const std::string xml = job.Xml();
  EXPECT_NE(xml.find("<shape>\n\t\t<solidfill color=\"FFFF0000\" />\n\t\t<rect> 10 5  10 3 </rect>\n\t</shape>"),
            std::string::npos)
      << xml;
  EXPECT_EQ(CountOf(xml, "<rect>"), 1u);
}

// The same clip id with the same bounds reuses its shape, even on a later page. Other bounds under
// that id need a new shape.
TEST(DeviceClass, ClipMasksAreWrittenOncePerIdAndBounds) {
  ScratchDevice job("device-masks");
  job.Open();
  DeviceClass& device = job.device;
  const std::string header = job.File("media.oskl");
  // A trivial clip restricts nothing, so no mask is started and EndMask is not called.
  EXPECT_FALSE(device.BeginMask(TestClip(kClipTrivial, {}), false, 0));
  ASSERT_TRUE(device.BeginPage());
  ASSERT_TRUE(device.BeginMask(TestClip(kClipRectangle, {0, 10, 0, 20}, 9), false, 0));
  device.EndMask();
  ASSERT_TRUE(device.EndPage());
  ASSERT_TRUE(device.BeginPage());
  ASSERT_TRUE(device.BeginMask(TestClip(kClipRectangle, {0, 10, 0, 20}, 9), false, 0));
  device.EndMask();
  // Clip id 9 returns with a bottom edge of 30 instead of 20, so the record for mask1 does not fit
  // and mask2 is written.
  ASSERT_TRUE(device.BeginMask(TestClip(kClipRectangle, {0, 10, 0, 30}, 9), false, 0));
  device.EndMask();
  const std::string xml = job.Xml();
  EXPECT_NE(xml.find("<shape id=\"mask1\"  flags=\"noplace\" >\n\t\t\t<solidfill color=\"FF0000FF\" />\n"
                     "\t\t\t<rect> 0 0  10 20 </rect>\n\t\t</shape>\n\t\t<mask id=\"mask1\" >"),
            std::string::npos)
      << xml;
  EXPECT_EQ(CountOf(xml, "<shape id=\"mask1\""), 1u);
  // Two mask elements refer to the one shape, one on each page.
  EXPECT_EQ(CountOf(xml, "<mask id=\"mask1\""), 2u);
  EXPECT_EQ(CountOf(xml, "<shape id=\"mask2\""), 1u);
  EXPECT_EQ(device.MaskRecords().size(), 2u);
}

// The outline replaces the bounding rectangle as the mask's shape, painted in the mask colour.
TEST(DeviceClass, AComplexClipMaskIsItsOutline) {
  ScratchDevice job("device-outline");
  job.Open();
  ASSERT_TRUE(job.device.BeginMask(TestClip(kClipComplex, {0, 10, 0, 20}), false, 0));
  job.device.EndMask();
  EXPECT_NE(job.Xml().find("<shape id=\"mask1\"  flags=\"noplace\" >\n\t\t<solidfill color=\"FF0000FF\" />\n"
                           "\t\t<moveto> 0 0 </moveto>\n\t\t<lineto> 10 20 </lineto>\n\t\t<lineto> 0 20 </lineto>\n"
                           "\t\t<lineto> 0 0 </lineto>\n\t</shape>\n\t<mask id=\"mask1\" >\n\t</mask>"),
            std::string::npos);
  // The clip was given no id by which it could be recognised later, so no record is kept.
  EXPECT_TRUE(job.device.MaskRecords().empty());
}

// A single clip equal to the destination cuts nothing off, so rectangle mode needs no mask. In
// matrix mode the same clip does need one, as the matrix can place the image elsewhere.
TEST(DeviceClass, ImageClipsNeedAMaskUnlessTheyAreTheRectangle) {
  struct Case {
    std::int32_t mode;
    bool mask;
  };
  for (const Case c : {Case{kImageRectangleMode, false}, Case{kImageMatrixMode, true}}) {
    ScratchDevice job("device-image");
    job.Open();
    const EdgeRect place{10, 30, 40, 60};
    // The same rectangle serves as the destination and as the only clip.
    job.device.DrawImage(c.mode, SharedString(u"i1.jpg"), place, {1, 0, 0, 1, 0, 0}, &place, 1, 0);
    EXPECT_EQ(job.Xml().find("<mask") != std::string::npos, c.mask) << c.mode;
  }
}

// An exclusive-or fill, a brush-and shape and a second exclusive-or fill together stand for one
// fill seen through a shape. The middle path becomes the mask and the closing path is drawn inside
// it.
TEST(DeviceClass, ExclusiveOrFillsBecomeAGradientMask) {
  ScratchDevice job("device-gradient");
  job.Open();
  DeviceClass& device = job.device;
  TestPath opening(kRopXorBrush, {1, 2, 1, 2}, 0xFF111111);
  TestPath shape(kRopBrushAnd, {3, 4, 3, 4}, 0xFF000000);
  TestPath closing(kRopXorBrush, {5, 6, 5, 6}, 0xFF333333);
  ASSERT_TRUE(device.AddMaskedFillPath(opening));
  ASSERT_TRUE(device.AddMaskedFillPath(shape));
  ASSERT_TRUE(device.AddMaskedFillPath(closing));
  // The closing fill completes the sequence, so nothing is held back any longer.
  EXPECT_EQ(device.MaskedFills().OpeningCount(), 0u);
  const std::string xml = job.Xml();
  EXPECT_NE(xml.find("<shape id=\"gradientMask1\"  flags=\"noplace\" >\n\t\t<solidfill color=\"FF000000\" />\n"
                     "\t\t<rect> 3 3  1 1 </rect>\n\t</shape>\n\t<mask id=\"gradientMask1\" >\n\t\t<shape>\n"
                     "\t\t\t<solidfill color=\"FF333333\" />\n\t\t\t<rect> 5 5  1 1 </rect>\n\t\t</shape>\n"
                     "\t</mask>"),
            std::string::npos)
      << xml;
  // The opening fill is dropped; its colour must not reach the page.
  EXPECT_EQ(xml.find("FF111111"), std::string::npos);
}

// A brush-and path makes sense only after an opening fill, so a stray one is refused.
TEST(DeviceClass, OpenFillSequencesRefuseWhatDoesNotFollow) {
  ScratchDevice job("device-open-fill");
  job.Open();
  DeviceClass& device = job.device;
  TestPath stray(kRopBrushAnd, {0, 1, 0, 1}, 0);
  EXPECT_FALSE(device.AddMaskedFillPath(stray));
  // Two openings, a shape and one closing: the second closing is still due, so the sequence stays
  // open with the counts 2 and 1.
  for (const std::uint8_t rop : {kRopXorBrush, kRopXorBrush, kRopBrushCopy, kRopXorBrush}) {
    TestPath path(rop, {0, 1, 0, 1}, 0);
    ASSERT_TRUE(device.AddMaskedFillPath(path));
  }
  EXPECT_EQ(device.MaskedFills().OpeningCount(), 2u);
  EXPECT_EQ(device.MaskedFills().ClosingCount(), 1u);
  // Brush-and counts as a fill here because openings are held.
  EXPECT_TRUE(device.IsFillRop(kRopBrushAnd));

  ScratchDevice opening("device-open-mask");
  opening.Open();
  TestPath first(kRopXorBrush, {0, 1, 0, 1}, 0);
  ASSERT_TRUE(opening.device.AddMaskedFillPath(first));
  // With the sequence check on, the mask is refused while an opening fill waits for its shape, and
  // nothing is written.
  EXPECT_FALSE(opening.device.BeginMask(TestClip(kClipRectangle, {0, 10, 0, 10}), true, kRopBrushAnd));
  EXPECT_EQ(opening.Xml().find("<mask"), std::string::npos);
}

// 0 and 101 fall back to 75, while 100 is still in range. Doubling the default resolution of 300
// to 600 also doubles the page from 2550 by 3300 to 5100 by 6600.
TEST(DeviceClass, JpegQualityOutOfRangeIsTheDefault) {
  DeviceClass device;
  for (const auto& [given, kept] : {std::pair{0, 75}, std::pair{101, 75}, std::pair{100, 100}}) {
    device.SetPageSetup(215900, 279400, 600, given);
    EXPECT_EQ(device.Media().JpegQuality(), kept) << given;
  }
  EXPECT_EQ(device.PageWidth(), 5100u);
  EXPECT_EQ(device.PageHeight(), 6600u);
}

// The default page is 3300 dots high, so bands of 1650 split it in two. The second NextBand finds
// no further band and ends the page.
TEST(DeviceClass, TheLastBandEndsThePageWithItsImages) {
  ScratchDevice job("device-bands");
  job.Open();
  DeviceClass& device = job.device;
  device.SetBanded(true);
  device.SetBandHeight(1650);
  ASSERT_TRUE(device.BeginBandedPage());
  TestBitmap bitmap(kBitmap24Bits, 10, 10);
  IntEdgeRect place{0, 10, 0, 10};
  ASSERT_TRUE(device.Bitmaps().AddBitmap(place, bitmap, nullptr, bitmap.Whole(), SharedString()));
  // Starting values other than 0 show that NextBand sets both coordinates.
  std::int32_t x = 5;
  std::int32_t y = 5;
  ASSERT_TRUE(device.NextBand(x, y));
  EXPECT_EQ(std::pair(x, y), std::pair(0, 1650));
  ASSERT_TRUE(device.NextBand(x, y));
  EXPECT_EQ(std::pair(x, y), std::pair(-1, -1));
  EXPECT_EQ(device.PageCount(), 1u);
  EXPECT_EQ(device.BandTop(), 0);
  const std::string xml = job.Xml();
  // The collected bitmap has to be written before the page closes. A missing image fails as well,
  // because find then returns npos, the largest value.
  EXPECT_LT(xml.find("<image"), xml.find("</page>")) << xml;
}

// No font has been made in this job, so neither id names one. The refusal must also leave the
// store at depth 0.
TEST(DeviceClass, TextWithAnUnknownOrWrongFontIsRefused) {
  ScratchDevice job("device-text");
  job.Open();
  DeviceClass& device = job.device;
  const CharOffset offsets[] = {{0, 0}};
  for (const std::uint32_t id : {1u, 7u}) {
    EXPECT_FALSE(device.OutputText(id, {1, 0, 0, 1, 0, 0}, 12, SharedString(u"I"), offsets, 1, 0, nullptr, 0)) << id;
    EXPECT_EQ(device.Store().Depth(), 0) << id;
  }
  EXPECT_EQ(job.Xml().find("<text"), std::string::npos);
}

// Font ids, the begun page and the save path must all survive the move to another device.
TEST(DeviceClass, ATakenOverJobEndsOnTheNewDevice) {
  ScratchDevice job("device-takeover");
  job.Open();
  ASSERT_TRUE(job.device.BeginPage());
  const std::uint32_t font = job.device.GetFontId(3, SharedString(u"Sans"), 0);
  job.device.SaveTo(SharedString(u"/out"));
  {
    // The inner scope destroys this device before the final files are read.
    DeviceClass next([] { return static_cast<SystemFont*>(document_test::NewSansFont()); });
    DeviceClass::TakeOverDocument(job.device, next);
    EXPECT_TRUE(job.device.Finished());
    EXPECT_EQ(next.GetFontId(3, SharedString(u"Sans"), 0), font);
    ASSERT_TRUE(next.EndPage());
    // Resetting the old device must not touch the job it gave away, so the status still shows one
    // running page.
    job.device.ResetDocumentAndSettings();
    EXPECT_EQ(job.File("_status"), "65538");
    next.FinishDocument(kJobEnded);
  }
  // 65539 = 1 * 65536 + 3: the page begun on the old device is counted when the new one finishes.
  EXPECT_EQ(job.File("_status"), "65539");
  EXPECT_FALSE(job.File("f2.oskf").empty());
  EXPECT_NE(job.File("media.oskl").find("saveto=\"/out\""), std::string::npos);
}

// Runs each operation in a fresh job and looks for its exact elements.
TEST(DeviceClass, EachShapeOperationWritesItsElements) {
  struct Case {
    const char* name;
    std::function<void(DeviceClass&)> draw;
    const char* expected;
  };
  const EdgeRect rects[] = {{1, 3, 2, 6}, {10, 11, 10, 12}};
  VectorPath triangle;
  // The path carries a green fill of its own. FillPath replaces it with the colour passed in,
  // while FillVectorPath keeps it.
  triangle.solidfill(0xFF00FF00);
  triangle.moveto(0, 0);
  triangle.lineto(10, 0);
  triangle.lineto(0, 10);
  const Case cases[] = {
      {"rects", [&](DeviceClass& d) { d.FillRects(rects, 2, 0xFF010203); },
       "<shape>\n\t<solidfill color=\"FF010203\" />\n\t<rect> 1 2  2 4 </rect>\n\t<rect> 10 10  1 2 </rect>\n"
       "</shape>\n"},
      {"path with a colour", [&](DeviceClass& d) { d.FillPath(triangle, 0xFF0000FF); },
       "<shape>\n\t<solidfill color=\"FF0000FF\" />\n\t<moveto> 0 0 </moveto>\n\t<lineto> 10 0 </lineto>\n"
       "\t<lineto> 0 10 </lineto>\n</shape>\n"},
      {"path with its own paint", [&](DeviceClass& d) { d.FillVectorPath(triangle, false, 0); },
       "<shape>\n\t<solidfill color=\"FF00FF00\" />\n\t<moveto> 0 0 </moveto>\n\t<lineto> 10 0 </lineto>\n"
       "\t<lineto> 0 10 </lineto>\n</shape>\n"},
      {"path source",
       [](DeviceClass& d) {
         TestPath path(0xF0, {1, 2, 3, 4}, 0xFF445566);
         d.DrawPath(path);
       },
       "<shape>\n\t<solidfill color=\"FF445566\" />\n\t<rect> 1 3  1 1 </rect>\n</shape>\n"},
      {"line continuing a subpath",
       [](DeviceClass& d) {
         // Fractions are cut off, not rounded: 1.9 becomes 1 and 5.9 becomes 5. With false, the
         // start point is a lineto instead of a moveto.
         d.DrawLine({0xFF000000, 1.9f, 1.7, 2.2, 5.9, 6.1}, false);
       },
       "<shape>\n\t<solidstroke width=\"1\"  color=\"FF000000\" />\n\t<lineto> 1 2 </lineto>\n"
       "\t<lineto> 5 6 </lineto>\n</shape>\n"},
      {"ghost anchor",
       [](DeviceClass& d) {
         // The empty vertical extent is written as the word "extent".
         d.BeginGhostAnchor(SharedString(u"top"), SharedString(u"10"), SharedString());
         d.EndGhostAnchor();
       },
       "<ghostanchor name=\"top\"  xextent=\"10\"  yextent=\"extent\" >\n</ghostanchor>\n"},
  };
  for (const Case& c : cases) {
    ScratchDevice job("device-shapes");
    job.Open();
    c.draw(job.device);
    const std::string xml = job.Xml();
    std::string expected;
    for (const char* at = c.expected; *at; ++at) {
      // Elements stand one level deep in the file, so each expected line gets a leading tab. The
      // first test keeps at[-1] from reading before the string.
      if (at == c.expected || at[-1] == '\n') expected += '\t';
      expected += *at;
    }
    EXPECT_NE(xml.find(expected), std::string::npos) << c.name << "\n" << xml;
  }
}

// The first run has its own glyph numbers, the second has none and uses the character codes.
TEST(DeviceClass, FontEntriesFindCharactersAndGlyphs) {
  DeviceClass device;
  const FontKey key{4, SharedString(u"Mono"), 0};
  EXPECT_EQ(device.FindFontEntry(key), nullptr);
  FontEntry& entry = device.AddFontEntry(key, SharedString(u"Mono"));
  const std::uint32_t glyphs[] = {70, 71, 72};
  device.AddGlyphRun(entry, u'a', 3, glyphs);
  device.AddGlyphRun(entry, u'x', 2, nullptr);
  // Id 0 is unknown, so the match comes from face and style, without regard to letter case.
  EXPECT_EQ(device.FindFontEntry({0, SharedString(u"MONO"), 0}), &entry);
  EXPECT_EQ(device.FindFontEntry({0, SharedString(u"Mono"), 1}), nullptr);
  EXPECT_TRUE(device.IsCharInFont(entry, u'c'));
  EXPECT_FALSE(device.IsCharInFont(entry, u'd'));
  EXPECT_TRUE(device.IsCharInFont(entry, u'y'));
  EXPECT_EQ(device.CharFromGlyph(entry, 71), u'b');
  EXPECT_EQ(device.CharFromGlyph(entry, u'y'), u'y');
  // Glyph 5 is in neither run, which gives 0.
  EXPECT_EQ(device.CharFromGlyph(entry, 5), 0);
}

}  // namespace
