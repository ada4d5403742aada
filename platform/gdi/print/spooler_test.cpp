// The printer table: opening printers, their level-2 settings and the forms.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/base/system/last_error.h"
#include "platform/base/system/winerror.h"
#include "platform/fs/program_folder.h"
#include "platform/fs/test_files.h"
#include "platform/gdi/ddi/testing/printer_fixture.h"

namespace {

using SpoolerTest = PrinterFixture;

// Gets the size from a call with no buffer, checks that a buffer one byte short is still refused,
// then fills one of the exact size. The strings and device mode that the structure points at lie
// in the returned vector, so it must outlive every PRINTER_INFO_2W copied out of it.
std::vector<BYTE> Level2(HANDLE printer) {
  DWORD needed = 0;
  EXPECT_FALSE(GetPrinterW(printer, 2, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  std::vector<BYTE> buffer(needed);
  EXPECT_FALSE(GetPrinterW(printer, 2, buffer.data(), needed - 1, &needed));
  EXPECT_TRUE(GetPrinterW(printer, 2, buffer.data(), needed, &needed));
  return buffer;
}

TEST_F(SpoolerTest, OpensOnlyPrintersOfTheTable) {
  HANDLE printer = nullptr;
  EXPECT_FALSE(OpenPrinterW(u"Nobody", &printer, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PRINTER_NAME);
  EXPECT_EQ(printer, nullptr);
  ASSERT_TRUE(OpenPrinterW(u"recorder", &printer, nullptr));  // names ignore case, as keys do
  pl::PrinterDriverFiles files;
  ASSERT_TRUE(pl::GetPrinterDriverFiles(printer, files));
  const std::string driver = pl::BuiltFile(QUILLORY_RECORDING_DRIVER);
  // The built path is widened byte by byte, which gives the same text only while the path is
  // ASCII.
  EXPECT_EQ(files.driver, std::u16string(driver.begin(), driver.end()));
  EXPECT_TRUE(ClosePrinter(printer));
  // The first close ends the handle, so closing the same value again must be refused.
  EXPECT_FALSE(ClosePrinter(printer));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(SpoolerTest, SettingsRoundTripAtLevelTwo) {
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterW(u"Plain", &printer, nullptr));
  std::vector<BYTE> buffer = Level2(printer);
  PRINTER_INFO_2W info{};
  // The copy is shallow: info's pointers still lead into buffer.
  std::memcpy(&info, buffer.data(), sizeof info);
  EXPECT_EQ(std::u16string(info.pPrinterName), u"Plain");
  EXPECT_EQ(std::u16string(info.pDriverName), u"Test Driver");
  EXPECT_EQ(info.Attributes, PRINTER_ATTRIBUTE_LOCAL);
  ASSERT_NE(info.pDevMode, nullptr);
  EXPECT_EQ(info.pDevMode->dmPaperSize, DMPAPER_LETTER);
  EXPECT_EQ(std::u16string(info.pDevMode->dmDeviceName), u"Plain");

  // This copies the fixed DEVMODEW and nothing behind it, so a driver's private part would not
  // come along.
  DEVMODEW landscape = *info.pDevMode;
  landscape.dmOrientation = DMORIENT_LANDSCAPE;
  landscape.dmPaperSize = DMPAPER_A4;
  // info now mixes pointers to this local and to a literal with pointers into buffer, so both must
  // stay alive until SetPrinterW returns.
  info.pDevMode = &landscape;
  info.pComment = const_cast<LPWSTR>(u"By the door");
  info.Attributes = PRINTER_ATTRIBUTE_LOCAL | PRINTER_ATTRIBUTE_DEFAULT;
  ASSERT_TRUE(SetPrinterW(printer, 2, reinterpret_cast<BYTE*>(&info), 0));
  // The same structure is offered at level 5, so the level is the reason for the refusal. The read
  // below shows that the level-2 settings still stand.
  EXPECT_FALSE(SetPrinterW(printer, 5, reinterpret_cast<BYTE*>(&info), 0));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_LEVEL);

  // Replacing buffer leaves info's older pointers dangling until the next line overwrites them.
  buffer = Level2(printer);
  std::memcpy(&info, buffer.data(), sizeof info);
  EXPECT_EQ(std::u16string(info.pComment), u"By the door");
  EXPECT_EQ(info.Attributes, PRINTER_ATTRIBUTE_LOCAL | PRINTER_ATTRIBUTE_DEFAULT);
  EXPECT_EQ(info.pDevMode->dmOrientation, DMORIENT_LANDSCAPE);
  EXPECT_EQ(info.pDevMode->dmPaperSize, DMPAPER_A4);
  ClosePrinter(printer);
}

TEST_F(SpoolerTest, EnumerationListsEveryPrinterAndNamesTheDefault) {
  // count starts at 9 so that the zero expected below can only come from the call having written
  // it.
  DWORD needed = 0, count = 9;
  EXPECT_FALSE(EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &count));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(count, 0u);
  std::vector<BYTE> buffer(needed);
  // The buffer is already big enough here, which leaves the level as the reason to fail.
  EXPECT_FALSE(EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 4, buffer.data(), needed, &needed, &count));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_LEVEL);
  ASSERT_TRUE(EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, buffer.data(), needed, &needed, &count));
  ASSERT_EQ(count, 3u);
  // The structures stand one after another at the front of buffer and their strings are in it too,
  // so buffer must stay unchanged while infos is in use, down to the check of the first default.
  const auto* infos = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
  std::vector<std::u16string> names;
  for (DWORD i = 0; i < count; ++i) {
    names.emplace_back(infos[i].pPrinterName);
    ASSERT_NE(infos[i].pDevMode, nullptr);
    EXPECT_EQ(std::u16string(infos[i].pDevMode->dmDeviceName), names.back());
  }
  // Only the copied names are sorted, so the test does not depend on the table's order, while
  // infos[0] remains the table's first printer.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::u16string>{u"Missing", u"Plain", u"Recorder"}));

  // Without a printer marked default the table's first is the default.
  char16_t name[64];
  // Two characters are too few for any of the three names: even "Plain" needs 6. The failed call
  // must therefore raise length.
  DWORD length = 2;
  EXPECT_FALSE(GetDefaultPrinterW(name, &length));
  EXPECT_GT(length, 2u);
  length = 64;
  ASSERT_TRUE(GetDefaultPrinterW(name, &length));
  EXPECT_EQ(std::u16string(infos[0].pPrinterName), name);
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterW(u"Plain", &printer, nullptr));
  std::vector<BYTE> plain = Level2(printer);
  PRINTER_INFO_2W info{};
  std::memcpy(&info, plain.data(), sizeof info);
  // The flag is added to the attributes just read, so the printer keeps those it had.
  info.Attributes |= PRINTER_ATTRIBUTE_DEFAULT;
  ASSERT_TRUE(SetPrinterW(printer, 2, reinterpret_cast<BYTE*>(&info), 0));
  ClosePrinter(printer);
  // length carries the capacity in and the count out, so it is set again before each call.
  length = 64;
  ASSERT_TRUE(GetDefaultPrinterW(name, &length));
  EXPECT_EQ(std::u16string(name), u"Plain");
  // "Plain" is 5 characters, and the terminator makes 6.
  EXPECT_EQ(length, 6u);
}

TEST_F(SpoolerTest, FormsListThePaperSizes) {
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterW(u"Plain", &printer, nullptr));
  DWORD needed = 0, count = 7;
  EXPECT_FALSE(EnumFormsW(printer, 1, nullptr, 0, &needed, &count));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(count, 0u);
  std::vector<BYTE> buffer(needed);
  ASSERT_TRUE(EnumFormsW(printer, 1, buffer.data(), needed, &needed, &count));
  ASSERT_GE(count, 2u);
  const auto* forms = reinterpret_cast<const FORM_INFO_1W*>(buffer.data());
  struct Expected {
    const char16_t* name;
    LONG width, height;
  };
  // Sizes are in thousandths of a millimetre: Letter is 8.5 by 11 inches, and 8.5 * 25400 =
  // 215900; A4 is 210 by 297 mm.
  for (const Expected& e : {Expected{u"Letter", 215900, 279400}, Expected{u"A4", 210000, 297000}}) {
    bool found = false;
    for (DWORD i = 0; i < count; ++i)
      if (std::u16string(forms[i].pName) == e.name) {
        found = true;
        EXPECT_EQ(forms[i].Size.cx, e.width);
        EXPECT_EQ(forms[i].Size.cy, e.height);
        EXPECT_EQ(forms[i].Flags, FORM_BUILTIN);
      }
    // Without this flag a form missing from the list would pass, since the size checks above would
    // not run at all.
    EXPECT_TRUE(found);
  }
  // The form at position n is paper n.
  ASSERT_GE(count, 13u);
  // The highest paper here is 13, read at index 12, which is why at least 13 forms are asserted
  // first.
  const struct {
    short paper;
    const char16_t* name;
  } byPaper[] = {{DMPAPER_LETTER, u"Letter"}, {3, u"Tabloid"}, {4, u"Ledger"},
                 {DMPAPER_A4, u"A4"},         {11, u"A5"},     {13, u"B5 (JIS)"}};
  // Paper ids count from 1 and the array from 0: Letter, paper 1, is forms[0] and A4, paper 9, is
  // forms[8].
  for (const auto& p : byPaper) EXPECT_EQ(std::u16string(forms[p.paper - 1].pName), p.name);
  ClosePrinter(printer);
}

}  // namespace

namespace {

TEST(ShippedPrinterTable, NamesTheDocumentPrinterAndItsDrivers) {
  const std::filesystem::path scratch = std::filesystem::path(testing::TempDir()) / "shipped-registry";
  std::filesystem::create_directories(scratch);
  // overwrite_existing lets the copy succeed when a run that stopped at a failed assertion left
  // its folder behind.
  std::filesystem::copy_file(std::filesystem::path(pl::SourceDir()) / "resources/registry/machine.reg",
                             scratch / "machine.reg", std::filesystem::copy_options::overwrite_existing);
  // Set before the first printer call, so that the printer is looked up in the copied table.
  setenv("QUILLORY_REGISTRY_DIR", scratch.c_str(), 1);
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterW(u"Orvanel Skellion", &printer, nullptr));
  pl::PrinterDriverFiles files;
  ASSERT_TRUE(pl::GetPrinterDriverFiles(printer, files));
  const std::u16string folder = QString::fromStdString(pl::GetProgramLocation().folder).toStdU16String();
  EXPECT_EQ(files.driver, folder + u"/drivers/skellionprinterdrv2.so");
  EXPECT_EQ(files.interface, folder + u"/drivers/skellionprinterui2.so");
  // Its default device mode is the driver's whole block: a Letter page at
  // 300 dots per inch, with the driver's signed private part.
  DWORD needed = 0;
  // This call is expected to fail and its result is ignored; it is made for the size alone.
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  std::vector<BYTE> buffer(needed);
  ASSERT_TRUE(GetPrinterW(printer, 2, buffer.data(), needed, &needed));
  PRINTER_INFO_2W info{};
  std::memcpy(&info, buffer.data(), sizeof info);
  ASSERT_NE(info.pDevMode, nullptr);
  EXPECT_EQ(std::u16string(info.pDevMode->dmDeviceName), u"Orvanel Skellion");
  EXPECT_EQ(info.pDevMode->dmSize, 220);
  // An assertion, because the signature read below needs at least 4 private bytes behind the
  // public part.
  ASSERT_EQ(info.pDevMode->dmDriverExtra, 40);
  EXPECT_EQ(info.pDevMode->dmPaperSize, DMPAPER_LETTER);
  EXPECT_EQ(info.pDevMode->dmOrientation, DMORIENT_PORTRAIT);
  EXPECT_EQ(info.pDevMode->dmPrintQuality, 300);
  std::uint32_t signature = 0;
  // The private part starts where dmSize ends, at byte 220, and the whole block is 220 + 40 = 260
  // bytes. memcpy reads the value without relying on its alignment.
  std::memcpy(&signature, reinterpret_cast<const BYTE*>(info.pDevMode) + 220, sizeof signature);
  EXPECT_EQ(signature, 0x12873465u);
  ClosePrinter(printer);
  // No converter is installed: its application path is empty and its
  // base folder unset.
  HKEY key = nullptr;
  ASSERT_EQ(
      RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Orvanel\\Skellion Printer\\2\\Installation", 0, KEY_READ, &key),
      ERROR_SUCCESS);
  // The "x" shows that the query really wrote the empty string and did not leave the array
  // untouched.
  char16_t appPath[8] = u"x";
  DWORD size = sizeof(appPath);
  EXPECT_EQ(RegQueryValueExW(key, u"AppPath", nullptr, nullptr, reinterpret_cast<BYTE*>(appPath), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(appPath), u"");
  EXPECT_NE(RegQueryValueExW(key, u"BasePath", nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  RegCloseKey(key);
  // Unset before the folder is removed, so the variable does not go on naming a folder that is
  // gone.
  unsetenv("QUILLORY_REGISTRY_DIR");
  std::filesystem::remove_all(scratch);
}

}  // namespace
