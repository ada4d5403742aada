/*
 * Tests device modes from default build to merge, along with the paper table they rely on. The
 * fixture gives each device mode test its own registry and data folder, so stored preferences,
 * country and next-paper file are what the test put there. The table-driven tests build a fresh
 * block for each case, change a few fields and compare both parts afterwards. The paper table
 * tests need no fixture because they touch neither registry nor files.
 */
#include "printer/support/devmode/private_devmode.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/fs/scratch_folder.h"
#include "printer/support/devmode/paper_table.h"
#include "printer/support/devmode/printer_preferences.h"

namespace {

// A private registry and data folder per test.
class DevModeTest : public ::testing::Test {
 protected:
  // The registry supplies preferences and country, the data folder the next-paper file; both must
  // be redirected, or the user's own settings could change the expected sizes.
  void SetUp() override {
    setenv("QUILLORY_REGISTRY_DIR", (scratch_ / "registry").c_str(), 1);
    setenv("XDG_DATA_HOME", (scratch_ / "data").c_str(), 1);
  }
  void TearDown() override {
    unsetenv("QUILLORY_REGISTRY_DIR");
    unsetenv("XDG_DATA_HOME");
  }
  // A failed assertion here ends this helper but not the test that called it.
  static void SetCountry(const char16_t* code) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Control Panel\\International", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const std::u16string text(code);
    // The size is in bytes and includes the terminator: "49" takes 6.
    RegSetValueExW(key, u"iCountry", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>((text.size() + 1) * 2));
    RegCloseKey(key);
  }
  // The text holds orientation, paper id, width and height, one to a line.
  void WriteNextPaper(const std::string& text) {
    const std::filesystem::path spool =
        std::filesystem::path(scratch_ / "data") / "Orvanel" / "Orvanel Skellion" / "Spool";
    // An output stream creates the file but not its folders.
    std::filesystem::create_directories(spool);
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // block is built.
    std::ofstream(spool / "_nextpaper") << text;
  }

  pl::ScratchFolder scratch_{"devmode"};
};

// One set of stored values and the block expected from it. The private and public paper ids have
// separate fields because they can differ: a stored custom size gives 256 and 0.
struct DefaultCase {
  const char* name;
  const char16_t* country;
  // Value names and numbers written before the build; a name left out is a missing preference.
  std::vector<std::pair<const char16_t*, DWORD>> stored;
  std::uint32_t paperId;
  short dmPaperSize;
  std::uint32_t width;
  std::uint32_t height;
  short orientation;
};

// The ledger case stores a size of 1 by 1 to show that the table's size wins. With the height
// missing, the stored ledger gives way to the country's Letter. Id 48 isn't in the table and ends
// as a custom page of 1000 by 1000.
TEST_F(DevModeTest, DefaultBlocksFollowPreferencesAndCountry) {
  const DefaultCase cases[] = {
      {"letter country", u"1", {}, 1, 1, 215900, 279400, 1},
      {"metric country", u"49", {}, 9, 9, 210000, 297000, 1},
      {"stored ledger",
       u"49",
       {{u"DevPaperSize", 4}, {u"DevWidthMM1000", 1}, {u"DevHeightMM1000", 1}},
       4,
       4,
       431800,
       279400,
       2},
      {"height missing", u"1", {{u"DevPaperSize", 4}, {u"DevWidthMM1000", 1}}, 1, 1, 215900, 279400, 1},
      {"stored custom",
       u"1",
       {{u"DevPaperSize", 256}, {u"DevWidthMM1000", 300000}, {u"DevHeightMM1000", 100000}},
       256,
       0,
       300000,
       100000,
       2},
      {"reserved id",
       u"1",
       {{u"DevPaperSize", 48}, {u"DevWidthMM1000", 5}, {u"DevHeightMM1000", 5}},
       256,
       256,
       1000,
       1000,
       1},
  };
  for (const DefaultCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the previous case's preferences, which would otherwise fill in for the values this
    // case leaves out. The country lies outside this key and is overwritten by the next call.
    pl::RegDeleteKeyTree(HKEY_CURRENT_USER, u"SOFTWARE");
    SetCountry(c.country);
    for (const auto& [name, value] : c.stored) ASSERT_TRUE(WritePreferenceDword(value, name));
    SkellionDevMode block;
    BuildDefaultDevMode(nullptr, block);
    EXPECT_EQ(std::u16string(block.dm.dmDeviceName), u"Orvanel Skellion");
    EXPECT_EQ(block.dm.dmSize, 220);
    EXPECT_EQ(block.dm.dmDriverExtra, 40);
    // The four paper bits make 0x0F, source and colour 0xA00, the TrueType option 0x4000 and the
    // dither type 0x04000000. The two resolution bits are not set, although dmPrintQuality is
    // filled.
    EXPECT_EQ(block.dm.dmFields, 0x04004A0Fu);
    EXPECT_EQ(block.extra.signature, kPrivateDevModeSignature);
    EXPECT_EQ(block.extra.paperId, c.paperId);
    EXPECT_EQ(block.dm.dmPaperSize, c.dmPaperSize);
    EXPECT_EQ(block.extra.pageWidth, c.width);
    EXPECT_EQ(block.extra.pageHeight, c.height);
    EXPECT_EQ(block.dm.dmOrientation, c.orientation);
    // The public size lists the shorter side first even for landscape: the ledger's 431800 by
    // 279400 gives 2794 and 4318.
    EXPECT_EQ(block.dm.dmPaperWidth, static_cast<short>(std::min(c.width, c.height) / 100));
    EXPECT_EQ(block.dm.dmPaperLength, static_cast<short>(std::max(c.width, c.height) / 100));
    // No case stores a resolution or custom size, so the defaults hold throughout; 101600 by
    // 152400 is 4 by 6 inches.
    EXPECT_EQ(block.extra.resolution, 300u);
    EXPECT_EQ(block.dm.dmPrintQuality, 300);
    EXPECT_EQ(block.extra.customWidth, 101600u);
    EXPECT_EQ(block.extra.customHeight, 152400u);
    EXPECT_EQ(block.extra.customUnit, 0u);
    // Stays 0 even where dmOrientation is 2, since it reflects the stored preference and not the
    // page's shape.
    EXPECT_EQ(block.extra.orientation, 0u);
  }
}

TEST_F(DevModeTest, EachDefaultBlockTakesTheNextSequence) {
  SkellionDevMode first, second;
  BuildDefaultDevMode(u"Printer", first);
  BuildDefaultDevMode(nullptr, second);
  // Compared with the first block, not with a fixed number, because the counter runs on through
  // the tests of one process.
  EXPECT_EQ(second.extra.sequence, first.extra.sequence + 1);
  EXPECT_EQ(std::u16string(first.dm.dmDeviceName), u"Printer");
}

// Public fields put into a default Letter block, followed by the private values expected after the
// merge.
struct MergeCase {
  const char* name;
  DWORD fields;
  short paperSize;
  short orientation;
  short paperWidth;
  short paperLength;
  short quality;
  std::uint32_t paperId;
  std::uint32_t width;
  std::uint32_t height;
  std::uint32_t resolution;
};

// The expected values start from Letter at 300 dots per inch, so a case that changes nothing shows
// 215900 by 279400 and 300. Quality 2400 is capped at 1200, while 0 and -5 are ignored. The custom
// case gives 1000 by 500 tenths, which portrait turns into 50000 by 100000. Id 49 is unknown and
// leaves Letter in place.
TEST_F(DevModeTest, PublicFieldsMergeIntoThePrivatePart) {
  const MergeCase cases[] = {
      {"quality capped", kDmPrintQuality, 1, 1, 0, 0, 2400, 1, 215900, 279400, 1200},
      {"quality zero", kDmPrintQuality, 1, 1, 0, 0, 0, 1, 215900, 279400, 300},
      {"quality negative", kDmPrintQuality, 1, 1, 0, 0, -5, 1, 215900, 279400, 300},
      {"a4 landscape", DM_PAPERSIZE | DM_ORIENTATION, 9, 2, 0, 0, 0, 9, 297000, 210000, 300},
      {"custom portrait", DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH | DM_ORIENTATION, 0, 1, 1000, 500, 0, 256,
       50000, 100000, 300},
      {"unknown id", DM_PAPERSIZE, 49, 1, 0, 0, 0, 1, 215900, 279400, 300},
  };
  SetCountry(u"1");
  for (const MergeCase& c : cases) {
    SCOPED_TRACE(c.name);
    SkellionDevMode block;
    BuildDefaultDevMode(nullptr, block);
    // Replaces the default's bits instead of adding to them, so that fields a case doesn't flag
    // are ignored by the merge.
    block.dm.dmFields = c.fields;
    block.dm.dmPaperSize = c.paperSize;
    block.dm.dmOrientation = c.orientation;
    block.dm.dmPaperWidth = c.paperWidth;
    block.dm.dmPaperLength = c.paperLength;
    block.dm.dmPrintQuality = c.quality;
    ASSERT_TRUE(MergePublicIntoPrivate(block));
    EXPECT_EQ(block.extra.paperId, c.paperId);
    EXPECT_EQ(block.extra.pageWidth, c.width);
    EXPECT_EQ(block.extra.pageHeight, c.height);
    EXPECT_EQ(block.extra.resolution, c.resolution);
  }
}

// The private orientation is still 0 here, so the landscape answer can come only from 300000 being
// wider than 120000. The public size then lists 1200 before 3000.
TEST_F(DevModeTest, PrivatePartGoesBackToThePublicFields) {
  SkellionDevMode block;
  BuildDefaultDevMode(nullptr, block);
  block.extra.paperId = 256;
  block.extra.pageWidth = 300000;
  block.extra.pageHeight = 120000;
  block.extra.resolution = 600;
  ASSERT_TRUE(MergePrivateIntoPublic(block));
  EXPECT_EQ(block.dm.dmOrientation, 2);
  EXPECT_EQ(block.dm.dmPaperSize, 256);
  EXPECT_EQ(block.dm.dmPaperWidth, 1200);
  EXPECT_EQ(block.dm.dmPaperLength, 3000);
  EXPECT_EQ(block.dm.dmPrintQuality, 600);
  EXPECT_EQ(block.dm.dmYResolution, 600);
}

// Each case spoils one of the three marks of a block of ours: extra size, public size or
// signature.
TEST_F(DevModeTest, ForeignBlocksAreLeftAlone) {
  const struct {
    const char* name;
    WORD size;
    WORD extra;
    std::uint32_t signature;
  } cases[] = {{"extra 44", 220, 44, kPrivateDevModeSignature},
               {"public part 216", 216, 40, kPrivateDevModeSignature},
               {"signature", 220, 40, 0x12345678}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SkellionDevMode block;
    BuildDefaultDevMode(nullptr, block);
    block.dm.dmSize = c.size;
    block.dm.dmDriverExtra = c.extra;
    block.extra.signature = c.signature;
    // A flagged quality of 600 would change the resolution from 300 if the merge went ahead, so
    // the byte comparison below has something to catch.
    block.dm.dmFields = kDmPrintQuality;
    block.dm.dmPrintQuality = 600;
    const SkellionDevMode before = block;
    EXPECT_FALSE(MergePublicIntoPrivate(block));
    EXPECT_FALSE(MergePrivateIntoPublic(block));
    EXPECT_EQ(std::memcmp(&block, &before, sizeof block), 0);
  }
}

// Follows the ways an input is taken: public part only, whole block, refusal, and no input at all.
TEST_F(DevModeTest, ApplicationBlocksAreTakenOver) {
  SetCountry(u"1");
  // 220 public bytes and 20 of extra, too few for our private part, so that part must come from
  // the defaults.
  std::vector<BYTE> input(240, 0);
  auto* dm = reinterpret_cast<DEVMODEW*>(input.data());
  dm->dmSize = 220;
  dm->dmDriverExtra = 20;
  dm->dmFields = DM_PAPERSIZE;
  dm->dmPaperSize = 9;
  SkellionDevMode out;
  ASSERT_TRUE(MergeInputDevMode(dm, input.size(), &out));
  EXPECT_EQ(out.dm.dmSize, 220);
  EXPECT_EQ(out.dm.dmDriverExtra, 40);
  EXPECT_EQ(out.extra.signature, kPrivateDevModeSignature);
  // The defaults gave Letter; the flagged A4 of the public part has been merged over it.
  EXPECT_EQ(out.extra.paperId, 9u);
  EXPECT_EQ(out.extra.pageWidth, 210000u);

  // A full block of ours comes across whole.
  SkellionDevMode ours;
  BuildDefaultDevMode(nullptr, ours);
  // Differs from the default 0, so it shows whether the private part was copied or rebuilt.
  ours.extra.customUnit = 1;
  ASSERT_TRUE(MergeInputDevMode(&ours.dm, sizeof ours, &out));
  EXPECT_EQ(out.extra.customUnit, 1u);
  // A block that claims 260 bytes but is shorter: only its public part.
  ASSERT_TRUE(MergeInputDevMode(&ours.dm, 230, &out));
  EXPECT_EQ(out.extra.customUnit, 0u);

  dm->dmDriverExtra = 0;
  // The declared total is now 200, below the 220 of a public part, and is refused although the
  // buffer holds 240 bytes.
  dm->dmSize = 200;
  EXPECT_FALSE(MergeInputDevMode(dm, input.size(), &out));
  EXPECT_FALSE(MergeInputDevMode(dm, 100, &out));
  // A missing output is refused before the missing input is looked at; with an output, the same
  // null input yields a default block.
  EXPECT_FALSE(MergeInputDevMode(nullptr, 0, nullptr));
  ASSERT_TRUE(MergeInputDevMode(nullptr, 0, &out));
  EXPECT_EQ(out.extra.paperId, 1u);
}

// Country 1 makes Letter the fallback, so A4 landscape can come only from the file. A fifth line
// does no harm, but a leading space or a missing fourth line makes the whole file count as absent.
TEST_F(DevModeTest, NextPaperFileOverridesDefaults) {
  SetCountry(u"1");
  const struct {
    const char* name;
    std::string text;
    bool applies;
  } cases[] = {{"a4 landscape", "2\n9\n297000\n210000\n", true},
               {"fifth line", "2\n9\n297000\n210000\n7\n", true},
               {"space", "2\n 9\n297000\n210000\n", false},
               {"three lines", "2\n9\n297000\n", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Opening the stream truncates, so each case replaces the text of the one before.
    WriteNextPaper(c.text);
    SkellionDevMode block;
    BuildDefaultDevMode(nullptr, block);
    if (c.applies) {
      EXPECT_EQ(block.dm.dmPaperSize, 9);
      EXPECT_EQ(block.dm.dmOrientation, 2);
      EXPECT_EQ(block.extra.paperId, 9u);
      EXPECT_EQ(block.extra.pageWidth, 297000u);
      EXPECT_EQ(block.extra.pageHeight, 210000u);
    } else {
      EXPECT_EQ(block.dm.dmPaperSize, 1);
      EXPECT_EQ(block.extra.pageWidth, 215900u);
    }
  }
}

// The sizes are kept as the table lists them, some wider than tall, such as 431800 by 279400 for
// id 4. Id 0x10009 has the same size as id 9.
TEST(PaperTable, HoldsTheSystemsSizes) {
  const struct {
    std::int32_t id;
    std::uint32_t width;
    std::uint32_t height;
  } cases[] = {{1, 215900, 279400},  {4, 431800, 279400},  {9, 210000, 297000},   {12, 250000, 354000},
               {35, 176000, 125000}, {47, 220000, 220000}, {52, 296926, 457200},  {53, 235458, 322326},
               {75, 279400, 215900}, {79, 354000, 250000}, {118, 458000, 324000}, {0x10009, 210000, 297000}};
  for (const auto& c : cases) {
    const PaperEntry* paper = FindPaper(c.id);
    ASSERT_NE(paper, nullptr) << c.id;
    EXPECT_EQ(paper->width, c.width) << c.id;
    EXPECT_EQ(paper->height, c.height) << c.id;
  }
  // 0 and 256 stand for custom paper and must not be found; 48 and 49 fall between listed ids, and
  // 119 is one past 118.
  for (std::int32_t id : {0, 48, 49, 119, 256}) EXPECT_EQ(FindPaper(id), nullptr) << id;
}

// The argument is a position, not a paper id: 5 answers id 4, with the table's 431800 by 279400
// turned upright. Positions 10 and -1 answer the custom id and leave the outputs alone, and either
// output may be null.
TEST(PaperTable, StandardPapersArePortrait) {
  std::uint32_t width = 0, height = 0;
  EXPECT_EQ(GetStandardPaper(5, &width, &height), 4);
  EXPECT_EQ(width, 279400u);
  EXPECT_EQ(height, 431800u);
  EXPECT_EQ(GetStandardPaper(0, nullptr, nullptr), 8);
  width = 7;
  EXPECT_EQ(GetStandardPaper(10, &width, nullptr), 256);
  EXPECT_EQ(width, 7u);
  EXPECT_EQ(GetStandardPaper(-1, nullptr, nullptr), 256);
}

// With true the smaller value goes first, with false the larger. The answer tells of an exchange:
// 9 and 3 become 3 and 9 with true, and repeating the call answers false. Equal values answer true
// only for the false flag.
TEST(PaperTable, OrdersPairs) {
  std::uint32_t a = 5, b = 5;
  EXPECT_FALSE(OrderPair(a, b, true));
  EXPECT_TRUE(OrderPair(a, b, false));
  a = 9;
  b = 3;
  EXPECT_TRUE(OrderPair(a, b, true));
  EXPECT_EQ(a, 3u);
  EXPECT_FALSE(OrderPair(a, b, true));
  EXPECT_TRUE(OrderPair(a, b, false));
  EXPECT_EQ(a, 9u);
}

}  // namespace
