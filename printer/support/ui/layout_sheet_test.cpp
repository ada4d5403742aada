// A Layout sheet's state from the application's block to OK: the working
// block made, a foreign block refused, and OK writing the output block and
// the user's preferences that the next default block is built from.
#include "printer/support/ui/layout_sheet.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/fs/scratch_folder.h"
#include "printer/support/devmode/paper_table.h"
#include "printer/support/devmode/printer_preferences.h"

namespace {

class LayoutSheetTest : public ::testing::Test {
 protected:
  void SetUp() override { setenv("QUILLORY_REGISTRY_DIR", (scratch_ / "registry").c_str(), 1); }
  void TearDown() override { unsetenv("QUILLORY_REGISTRY_DIR"); }

  pl::ScratchFolder scratch_{"layout-sheet"};
};

TEST_F(LayoutSheetTest, TheWorkingBlockIsTheApplicationsOrTheDefault) {
  SkellionDevMode input;
  BuildDefaultDevMode(nullptr, input);
  input.dm.dmPaperSize = 8;  // A3, which the private part learns
  input.dm.dmFields |= DM_PAPERSIZE;
  const std::unique_ptr<LayoutSheetState> state = NewLayoutSheetState(&input.dm, nullptr);
  ASSERT_TRUE(state);
  EXPECT_EQ(state->working.extra.paperId, 8u);
  EXPECT_EQ(state->working.extra.pageHeight, FindPaper(8)->height);

  SkellionDevMode defaults;
  BuildDefaultDevMode(nullptr, defaults);
  const std::unique_ptr<LayoutSheetState> fresh = NewLayoutSheetState(nullptr, nullptr);
  ASSERT_TRUE(fresh);
  EXPECT_EQ(fresh->working.extra.paperId, defaults.extra.paperId);

  // Another driver's block opens no sheet.
  input.dm.dmDriverExtra = 16;
  EXPECT_FALSE(NewLayoutSheetState(&input.dm, nullptr));
}

TEST_F(LayoutSheetTest, OkWritesTheOutputAndTheNextDefaultBlock) {
  const std::unique_ptr<LayoutSheetState> state = NewLayoutSheetState(nullptr, nullptr);
  ASSERT_TRUE(state);
  LayoutPageValues values;
  values.standard = false;
  values.unit = kLayoutMillimetres;
  values.widthText = u"120";
  values.heightText = u"180";
  LayoutPrompts none{[](unsigned, unsigned) {}, [](unsigned, unsigned) { return true; }};
  ASSERT_TRUE(ApplyLayoutValues(values, 75000, state->working.extra, none));

  SkellionDevMode output{};
  ApplyLayoutSheet(*state, &output.dm);
  EXPECT_EQ(output.extra.paperId, static_cast<std::uint32_t>(kCustomPaperId));
  EXPECT_EQ(output.dm.dmPaperWidth, 1200);
  EXPECT_EQ(output.dm.dmPaperLength, 1800);

  SkellionDevMode next;
  BuildDefaultDevMode(nullptr, next);
  EXPECT_EQ(next.extra.paperId, static_cast<std::uint32_t>(kCustomPaperId));
  EXPECT_EQ(next.extra.pageWidth, 120000u);
  EXPECT_EQ(next.extra.pageHeight, 180000u);
  EXPECT_EQ(next.extra.customUnit, 1u);
}

}  // namespace
