// The display resources filled from the program's real resource scripts and
// a scratch registry, the highlight colours by the view-aids mask, and the
// layout grid: steps, snapping, drawn dots and its preference group.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/view/commands/display_resources.h"
#include "engine/view/commands/editor_grid.h"
#include "engine/view/services/view_services.h"
#include "foundation/drawing/dc32.h"
#include "platform/fs/scratch_folder.h"
#include "platform/fs/test_files.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/reg/profile.h"
#include "platform/res/resource_library.h"
#include "platform/win/paint/window_paint.h"

namespace {

// The mask the fixture's service reports. It is shared by the whole process, so a test that sets
// it puts it back to 0.
DWORD resourcesTestMask = 0;
DWORD ResourcesTestMask() { return resourcesTestMask; }
CString ResourcesTestProfileString(LPCTSTR group, LPCTSTR key, LPCTSTR fallback) {
  return pl::AppProfile().GetProfileString(group, key, fallback);
}
int ResourcesTestProfileInt(LPCTSTR group, LPCTSTR key, int fallback) {
  return static_cast<int>(pl::AppProfile().GetProfileInt(group, key, fallback));
}

// Gives each test the real resource scripts, a profile in its own scratch folder and an empty
// display record.
class DisplayResourcesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { gdi::EnsureGuiApplication(); }
  void SetUp() override {
    setenv("QUILLORY_REGISTRY_DIR", (scratch_ / "registry").c_str(), 1);
    pl::AppProfile().SetRegistryKey(u"Orvn", u"Quillory 3");
    GetViewServices().getProfileString = ResourcesTestProfileString;
    GetViewServices().getProfileInt = ResourcesTestProfileInt;
    GetDisplayResourceServices().viewAidsMask = ResourcesTestMask;
    before_ = AfxGetResourceHandle();
    const std::string resources = std::string(pl::SourceDir()) + "/resources";
    AfxSetResourceHandle(pl::LoadResourceLibrary(pl::FromUtf8(resources).c_str()));
    // The record lives as long as the process. Without this, one filled earlier would make the
    // "once" functions return false in the test.
    ReleaseDisplayResources();
  }
  // Releases the record first, while the resources and services it was filled from are still in
  // place, then undoes SetUp so that later tests find no hooks pointing at this fixture.
  void TearDown() override {
    ReleaseDisplayResources();
    AfxSetResourceHandle(before_);
    GetDisplayResourceServices().viewAidsMask = nullptr;
    GetViewServices().getProfileString = nullptr;
    GetViewServices().getProfileInt = nullptr;
    pl::AppProfile().SetRegistryKey(u"", u"");
    unsetenv("QUILLORY_REGISTRY_DIR");
  }
  pl::ScratchFolder scratch_;
  HINSTANCE before_ = nullptr;
};

// Covers the whole start-up fill and then the refusal of a second one, for the resources and the
// palette separately.
TEST_F(DisplayResourcesTest, FilledOnceWithMessagesMarkerAndBrushes) {
  ASSERT_TRUE(RegisterClipboardFormatsAndMessages());
  const DisplayResources& r = GetDisplayResources();
  EXPECT_TRUE(r.resourcesReady);
  EXPECT_GT(r.markerWidth, 0);
  EXPECT_GT(r.markerHeight, 0);
  EXPECT_NE(r.internalLaunchMessage, 0U);
  EXPECT_NE(r.paletteChangedMessage, 0U);
  // Registering the same string again returns the same id, so the id can be checked without
  // knowing its number.
  EXPECT_EQ(r.internalLaunchMessage, ::RegisterWindowMessage(u"_orvn_internal_launch_tessaline_document_please_"));
  EXPECT_NE(r.diagonalBrush.m_hObject, nullptr);
  EXPECT_NE(r.checkerBrush.m_hObject, nullptr);
  EXPECT_EQ(r.fixRelativePathsInLibrary, 1);
  EXPECT_GT(r.screenWidth, 0);
  EXPECT_FALSE(RegisterClipboardFormatsAndMessages()) << "a second call";
  EXPECT_TRUE(CreateAppPalette());
  EXPECT_EQ(GetDisplayResources().palette.GetEntryCount(), 256);
  EXPECT_FALSE(CreateAppPalette()) << "built once";
}

// Walks the palette through release, make, release, release, make: releasing an empty record does
// no harm, and clearing paletteReady is what allows the second build.
TEST_F(DisplayResourcesTest, ReleasingLetsThePaletteGoOnceAndItCanBeMadeAgain) {
  // This reference stays good through all the releases, since the record is emptied in place and
  // never replaced.
  const DisplayResources& r = GetDisplayResources();
  ReleaseDisplayResources();
  EXPECT_FALSE(r.paletteReady) << "released with no palette made";
  EXPECT_EQ(r.palette.m_hObject, nullptr);
  ASSERT_TRUE(CreateAppPalette());
  EXPECT_NE(r.palette.m_hObject, nullptr);
  ReleaseDisplayResources();
  EXPECT_EQ(r.palette.m_hObject, nullptr);
  EXPECT_FALSE(r.paletteReady);
  ReleaseDisplayResources();
  EXPECT_TRUE(CreateAppPalette()) << "made again after a release";
}

// Separates the two conditions for a highlight: row 1 has its mask bit but a bad text, while row 2
// has its default text but no mask bit.
TEST_F(DisplayResourcesTest, HighlightsFollowTheMaskAndTheirTexts) {
  // G is no hexadecimal digit, so this text doesn't parse.
  pl::AppProfile().WriteProfileString(u"Library", u"Library Lock Color", u"#FFFG00");
  pl::AppProfile().WriteProfileString(u"Library", u"Template Lock Color", u"#102030");
  // The bits of rows 1, 4 and 0, in that order.
  resourcesTestMask = 0x800 | 0x10000 | 0x1000000;
  ReadHighlightColors();
  const DisplayResources& r = GetDisplayResources();
  EXPECT_TRUE(r.highlightEnabled[0]);  // the default text
  EXPECT_EQ(r.highlightColour[0], 0x02000000U | RGB(0xFF, 0x70, 0x70));
  EXPECT_FALSE(r.highlightEnabled[1]) << "not a colour, whatever the mask says";
  EXPECT_FALSE(r.highlightEnabled[2]) << "mask bit off";
  EXPECT_TRUE(r.highlightEnabled[4]);

  COLORREF colour = 0;
  // The highlight is on, but without the flag its name doesn't resolve.
  EXPECT_FALSE(LookupHighlightColor(CString(u"Template Lock Color"), colour, 0));
  // Also shows that case is ignored in names.
  EXPECT_TRUE(LookupHighlightColor(CString(u"template lock color"), colour, kResolveHighlightNames));
  EXPECT_EQ(colour, 0x02000000U | RGB(0x10, 0x20, 0x30));
  // A known name whose highlight is off fails even with the flag.
  EXPECT_FALSE(LookupHighlightColor(CString(u"Library Lock Color"), colour, kResolveHighlightNames));
  EXPECT_TRUE(LookupHighlightColor(CString(u"#00FF00"), colour, 0));
  EXPECT_EQ(colour, 0x02000000U | RGB(0, 255, 0));
  // Not a highlight name, so it goes to the colour parser, which knows colour words as well as
  // hexadecimal texts.
  EXPECT_TRUE(LookupHighlightColor(CString(u"red"), colour, 0));
  EXPECT_FALSE(LookupHighlightColor(CString(u"no such colour"), colour, kResolveHighlightNames));
  resourcesTestMask = 0;
}

// First pins the defaults, then checks that Assign sets the changed flag for a different colour
// text and leaves it off when the values are equal.
TEST(EditorGridSettings, AssigningMarksOnlyRealChanges) {
  GridSettings defaults;
  EXPECT_FALSE(defaults.visible);
  EXPECT_EQ(defaults.resolution, 50.0);
  EXPECT_EQ(defaults.units, 0);
  EXPECT_EQ(defaults.drawType, 0);
  EXPECT_EQ(defaults.colourText, CString(u"#CCCC99"));

  GridSettings changed = defaults;
  changed.SetColourText(CString(u"#336699"));
  GridSettings target = defaults;
  target.Assign(changed);
  EXPECT_TRUE(target.changed);
  EXPECT_EQ(target.blue, 0x99) << "the colour bytes follow the text";
  GridSettings same = target;
  // Cleared first, so that a flag set by the second Assign would show.
  same.changed = false;
  same.Assign(target);
  EXPECT_FALSE(same.changed);
}

// The values from the reader differ from the defaults (hidden, 50), so they can only have come
// through it; taking them over doesn't count as a change.
TEST(EditorGridSettings, ViewsStartFromTheProgramSettings) {
  GetProgramGridAccess().read = [](GridSettings& out) {
    out.visible = true;
    out.resolution = 12.5;
  };
  EditorGrid grid;
  // Removed as soon as the grid exists. The grid keeps its values, and the one built in the last
  // line gets the defaults.
  GetProgramGridAccess().read = nullptr;
  EXPECT_TRUE(grid.settings.visible);
  EXPECT_EQ(grid.settings.resolution, 12.5);
  EXPECT_FALSE(grid.settings.changed);
  EXPECT_FALSE(EditorGrid().settings.visible) << "without the preferences, the defaults";
}

TEST(EditorGridSnapping, SnapsToTheNearestLine) {
  EditorGrid grid;
  grid.settings.resolution = 50;
  grid.settings.units = kGridPixels;
  // With a step of 50 the halfway point goes up: 24 falls back to 0 and 25 moves on to 50.
  // Negative positions snap to the nearest line too, so -26 gives -50 and not 0.
  const struct { int in, out; } cases[] = {{24, 0}, {25, 50}, {74, 50}, {76, 100}, {0, 0}, {-24, 0}, {-26, -50}};
  for (const auto& c : cases) EXPECT_EQ(grid.SnapX(c.in), c.out) << c.in;
  // Snapping is measured from the origin: 34 is 24 past 10 and returns to 10, while 36 is 26 past
  // it and goes on to 10 + 50 = 60. The vertical cases do the same from 7.
  grid.UpdateGridOrigin(10, 7);
  EXPECT_EQ(grid.SnapX(34), 10);
  EXPECT_EQ(grid.SnapX(36), 60);
  EXPECT_EQ(grid.SnapY(31), 7);
  EXPECT_EQ(grid.SnapY(33), 57);
}

// One inch at 96 pixels per inch is a step of 96, and 2.54 centimetres are the same inch. For
// pixels the resolution is itself the step.
TEST(EditorGridSnapping, StepsInUnits) {
  EditorGrid grid;
  grid.pixelsPerInchX = grid.pixelsPerInchY = 96;
  double sx = 0, sy = 0;
  grid.settings.units = kGridInches;
  grid.settings.resolution = 1;
  grid.GetGridStep(sx, sy);
  EXPECT_DOUBLE_EQ(sx, 96);
  EXPECT_DOUBLE_EQ(sy, 96);
  grid.settings.units = kGridCentimeters;
  grid.settings.resolution = 2.54;
  grid.GetGridStep(sx, sy);
  EXPECT_DOUBLE_EQ(sx, 96);
  grid.settings.units = 7;  // anything else is pixels
  grid.settings.resolution = 30;
  grid.GetGridStep(sx, sy);
  EXPECT_DOUBLE_EQ(sy, 30);
}

// The grid drawn on a white bitmap, read back by pixel.
class GridPicture {
 public:
  GridPicture() {
    gdi::EnsureGuiApplication();
    HDC screen = ::GetDC(nullptr);
    // Made to match the screen, because a fresh memory DC holds a monochrome bitmap and one
    // matched to that would lose the colours.
    bitmap_ = CreateCompatibleBitmap(screen, kSide, kSide);
    ::ReleaseDC(nullptr, screen);
    dc.Attach(CreateCompatibleDC(nullptr));
    old_ = ::SelectObject(dc.m_hDC, bitmap_);
    dc.FillSolidRect(0, 0, kSide, kSide, RGB(255, 255, 255));
  }
  // Selects the old bitmap back first, since a bitmap can't be deleted while a DC has it selected.
  ~GridPicture() {
    ::SelectObject(dc.m_hDC, old_);
    dc.DeleteDC();
    DeleteObject(bitmap_);
  }
  // Compares the three colour bytes only. A failed read, CLR_INVALID, also masks to white and so
  // counts as unmarked.
  bool Marked(int x, int y) const { return (dc.GetPixel(x, y) & 0xFFFFFF) != RGB(255, 255, 255); }
  static constexpr int kSide = 120;
  CDC32 dc;

 private:
  HBITMAP bitmap_;
  HGDIOBJ old_;
};

// Reads back the whole first vertical line to the right of the edge, for two step sizes.
TEST(EditorGridDrawing, DottedLinesPlaceDotsEveryTenPixels) {
  for (const double step : {30.0, 50.0}) {
    GridPicture picture;
    EditorGrid grid;
    grid.settings.visible = true;
    grid.settings.drawType = kGridDots;
    grid.settings.units = kGridPixels;
    grid.settings.resolution = step;
    grid.settings.SetColourText(CString(u"#000000"));
    grid.DrawGrid(&picture.dc, RECT{0, 0, GridPicture::kSide, GridPicture::kSide});
    const int line = static_cast<int>(step);
    for (int y = 0; y < GridPicture::kSide; ++y) {
      // At steps of 30 and 50 each crossing already falls on a tenth pixel; the second term
      // matters only for a step that is no multiple of ten.
      EXPECT_EQ(picture.Marked(line, y), y % 10 == 0 || y % line == 0) << "step " << step << " y " << y;
    }
    // Five pixels off the lines in both directions, so nothing may be drawn here.
    EXPECT_FALSE(picture.Marked(line + 5, 5));
  }
  GridPicture hidden;
  EditorGrid off;
  off.settings.visible = false;
  off.DrawGrid(&hidden.dc, RECT{0, 0, GridPicture::kSide, GridPicture::kSide});
  EXPECT_FALSE(hidden.Marked(0, 0));
}

}  // namespace
