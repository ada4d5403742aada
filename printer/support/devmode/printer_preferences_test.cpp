/*
 * Exercises the preference reads and writes and the choice of default paper against a registry in
 * a scratch folder. The fixture points the registry there before each test, so a test starts with
 * nothing stored and finds just what it wrote. One test covers missing values, one a device mode's
 * trip through the registry, one the country code.
 */
#include "printer/support/devmode/printer_preferences.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/fs/scratch_folder.h"
#include "printer/support/devmode/private_devmode.h"

namespace {

class PreferencesTest : public ::testing::Test {
 protected:
  void SetUp() override { setenv("QUILLORY_REGISTRY_DIR", (scratch_ / "registry").c_str(), 1); }
  void TearDown() override { unsetenv("QUILLORY_REGISTRY_DIR"); }
  pl::ScratchFolder scratch_{"printer-preferences"};
};

TEST_F(PreferencesTest, MissingValuesGetTheirDefaults) {
  DWORD dpi = 1, width = 1, unit = 9;
  // The false answer says something was missing; the outputs are still filled, so the 9 in unit
  // becomes 0.
  EXPECT_FALSE(ReadPrinterPreferences(&dpi, &width, nullptr, nullptr, nullptr, nullptr, &unit, nullptr));
  EXPECT_EQ(dpi, 300u);
  EXPECT_EQ(width, 215900u);
  EXPECT_EQ(unit, 0u);
  ASSERT_TRUE(WritePreferenceDword(600, u"DevDPI"));
  // The width is still not stored, but a value that isn't requested doesn't count against the
  // answer.
  EXPECT_TRUE(ReadPrinterPreferences(&dpi, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(dpi, 600u);
  DWORD value = 5;
  EXPECT_EQ(ReadRegistryDword(value, HKEY_CURRENT_USER, kPreferencesKey, u"Missing"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(value, 0u);
}

TEST_F(PreferencesTest, DevModeIsSavedAndReadBack) {
  SkellionDevMode block;
  BuildDefaultDevMode(nullptr, block);
  block.extra.resolution = 150;
  block.extra.customUnit = 1;
  block.extra.orientation = 2;
  ASSERT_TRUE(SavePreferencesFromDevMode(block));
  // Slots follow the argument order, so 6 is the custom unit and 7 the orientation.
  DWORD values[8] = {};
  EXPECT_TRUE(ReadPrinterPreferences(&values[0], &values[1], &values[2], &values[3], &values[4], &values[5], &values[6],
                                     &values[7]));
  EXPECT_EQ(values[0], 150u);
  EXPECT_EQ(values[1], block.extra.pageWidth);
  EXPECT_EQ(values[6], 1u);
  EXPECT_EQ(values[7], 2u);
}

TEST_F(PreferencesTest, CountryChoosesThePaper) {
  // With no country stored the answer is Letter.
  EXPECT_FALSE(DefaultPaperIsA4());
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Control Panel\\International", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                            &key, nullptr),
            ERROR_SUCCESS);
  const struct {
    const char16_t* code;
    bool a4;
  } cases[] = {{u"1", false}, {u"2", false}, {u"55", false}, {u"502", false},
               {u"49", true}, {u"44", true}, {u"600", true}};
  for (const auto& c : cases) {
    const std::u16string text(c.code);
    // The byte count includes the terminator: "502" takes 8 bytes.
    RegSetValueExW(key, u"iCountry", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>((text.size() + 1) * 2));
    EXPECT_EQ(DefaultPaperIsA4(), c.a4) << static_cast<int>(c.code[0]);
  }
  RegCloseKey(key);
}

}  // namespace
