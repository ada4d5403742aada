// The Layout page's rules as the page applies them: the minimum side, the
// questions of large pages, the unit switch and the working block written.
#include "printer/support/ui/layout_rules.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/fs/scratch_folder.h"
#include "printer/support/devmode/paper_table.h"
#include "printer/support/devmode/printer_preferences.h"

namespace {

// Sizes in the block are thousandths of a millimetre, so this is 75 mm.
constexpr std::uint32_t kMinimum = 75000;

// The prompts a test answers, and what they were shown.
struct RecordedPrompts {
  // Flat pairs of text id and title id: {3, 6} is one prompt, and an empty list means that no
  // prompt came up.
  std::vector<unsigned> shown;
  bool yes = true;

  // Both callbacks hold `this`, so the record must outlive the prompts made from it. The second
  // one also answers, with `yes`.
  LayoutPrompts Prompts() {
    return {[this](unsigned text, unsigned title) {
              shown.insert(shown.end(), {text, title});
            },
            [this](unsigned text, unsigned title) {
              shown.insert(shown.end(), {text, title});
              return yes;
            }};
  }
};

// A4 upright. The custom sides stay zero, so a zero found there later shows that the rules wrote
// nothing.
PrivateDevMode Working(std::uint32_t resolution) {
  PrivateDevMode working{};
  working.resolution = resolution;
  working.paperId = 9;
  working.pageWidth = 210000;
  working.pageHeight = 297000;
  return working;
}

LayoutPageValues Custom(const char16_t* width, const char16_t* height) {
  LayoutPageValues values;
  values.standard = false;
  values.unit = kLayoutMillimetres;
  values.widthText = width;
  values.heightText = height;
  return values;
}

// The cases sit on both sides of a limit: 300 by 420 mm asks at 300 dpi and 297 by 420 does not,
// while a 440 mm side asks at 300 dpi and not at 299.
TEST(LayoutRules, LargePagesAskBeforeTheyAreTaken) {
  const struct {
    const char16_t* width;
    const char16_t* height;
    std::uint32_t resolution;
    std::vector<unsigned> shown;
  } cases[] = {
      {u"300", u"420", 300, {3, 6}},
      {u"297", u"420", 300, {}},
      {u"200", u"440", 300, {7, 6}},
      {u"200", u"440", 299, {}},
  };
  for (const auto& c : cases) {
    RecordedPrompts prompts;
    PrivateDevMode working = Working(c.resolution);
    EXPECT_TRUE(ApplyLayoutValues(Custom(c.width, c.height), kMinimum, working, prompts.Prompts()));
    // Three characters are read from the width, so a width in the table needs at least three.
    EXPECT_EQ(prompts.shown, c.shown) << std::string(c.width, c.width + 3) << " at " << c.resolution;
  }
  // Any answer but Yes keeps the block as it was.
  RecordedPrompts no;
  no.yes = false;
  PrivateDevMode working = Working(300);
  EXPECT_FALSE(ApplyLayoutValues(Custom(u"300", u"420"), kMinimum, working, no.Prompts()));
  EXPECT_EQ(working.paperId, 9u);
  EXPECT_EQ(working.customWidth, 0u);
}

TEST(LayoutRules, SidesBelowTheMinimumAreRefusedOrRaised) {
  RecordedPrompts prompts;
  PrivateDevMode working = Working(300);
  // 70 mm is 70000, under the minimum of 75000: one notice, and the block stays as it was.
  EXPECT_FALSE(ApplyLayoutValues(Custom(u"70", u"100"), kMinimum, working, prompts.Prompts()));
  EXPECT_EQ(prompts.shown, (std::vector<unsigned>{1, 2}));
  EXPECT_EQ(working.customWidth, 0u);

  // With a standard paper the custom size is only remembered, raised.
  RecordedPrompts silent;
  LayoutPageValues standard = Custom(u"70", u"100");
  standard.standard = true;
  standard.paperIndex = 1;
  ASSERT_TRUE(ApplyLayoutValues(standard, kMinimum, working, silent.Prompts()));
  EXPECT_TRUE(silent.shown.empty());
  // 70000 is raised to 75000, while 100000 already passes and stays.
  EXPECT_EQ(working.customWidth, 75000u);
  EXPECT_EQ(working.customHeight, 100000u);
  std::uint32_t width = 0, height = 0;
  // The 1 is a place in the standard paper list, counted from zero, not a paper id.
  const std::int32_t id = GetStandardPaper(1, &width, &height);
  EXPECT_EQ(working.paperId, static_cast<std::uint32_t>(id));
  EXPECT_EQ(working.pageWidth, width);
  EXPECT_EQ(working.pageHeight, height);
}

TEST(LayoutRules, ACustomLandscapePageTakesItsSidesTheLongWayFirst) {
  RecordedPrompts prompts;
  PrivateDevMode working = Working(300);
  LayoutPageValues values = Custom(u"4", u"6");
  values.unit = kLayoutInches;
  values.portrait = false;
  ASSERT_TRUE(ApplyLayoutValues(values, kMinimum, working, prompts.Prompts()));
  EXPECT_EQ(working.paperId, static_cast<std::uint32_t>(kCustomPaperId));
  // An inch is 25400 units, so 4 by 6 becomes 101600 by 152400, and landscape puts the longer side
  // into the width.
  EXPECT_EQ(working.customWidth, 152400u);
  EXPECT_EQ(working.customHeight, 101600u);
  EXPECT_EQ(working.pageWidth, 152400u);
  EXPECT_EQ(working.pageHeight, 101600u);
  EXPECT_EQ(working.customUnit, static_cast<std::uint32_t>(kLayoutInches));
}

TEST(LayoutRules, SwitchingTheUnitRewritesTheSides) {
  std::u16string width = u"4", height = u"6";
  ConvertCustomSizeFields(width, height, kLayoutInches, kLayoutMillimetres);
  EXPECT_EQ(width, u"101.6");
  EXPECT_EQ(height, u"152.4");
  // The way back must give a plain 4 and 6 again, with no digits left over from the conversion.
  ConvertCustomSizeFields(width, height, kLayoutMillimetres, kLayoutInches);
  EXPECT_EQ(width, u"4");
  EXPECT_EQ(height, u"6");

  // Started at 1 so that a zero below proves a write. Text that is no number clears both sides,
  // even the good 6.
  std::uint32_t w = 1, h = 1;
  ReadCustomSizeFields(u"none", u"6", kLayoutInches, w, h);
  EXPECT_EQ(w, 0u);
  EXPECT_EQ(h, 0u);
  // A negative side becomes zero alone; the other side is still read.
  ReadCustomSizeFields(u"-3", u"6", kLayoutMillimetres, w, h);
  EXPECT_EQ(w, 0u);
  EXPECT_EQ(h, 6000u);
}

TEST(LayoutRules, TheMinimumSideIsWrittenWithItsDefaultWhenMissing) {
  pl::ScratchFolder scratch("layout-rules");
  // Set before the first read, so the value is missing and the default gets written.
  setenv("QUILLORY_REGISTRY_DIR", (scratch / "registry").c_str(), 1);
  EXPECT_EQ(ReadMinimumPageSize(), 75000u);
  DWORD stored = 0;
  EXPECT_TRUE(ReadPreferenceDword(u"MinPageSizeMM1000", stored));
  EXPECT_EQ(stored, 75000u);
  ASSERT_TRUE(WritePreferenceDword(50000, u"MinPageSizeMM1000"));
  EXPECT_EQ(ReadMinimumPageSize(), 50000u);
  unsetenv("QUILLORY_REGISTRY_DIR");
}

}  // namespace
