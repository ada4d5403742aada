// The interface driver loaded by the spooler from the printer table, as a
// printing program reaches it: capabilities, conversion and device modes.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/base/system/last_error.h"
#include "platform/base/system/winerror.h"
#include "platform/dlg/printer_properties.h"
#include "platform/fs/scratch_folder.h"
#include "platform/fs/test_files.h"
#include "platform/gdi/print/winddiui.h"
#include "platform/reg/registry.h"
#include "printer/support/devmode/printer_preferences.h"
#include "printer/support/devmode/private_devmode.h"

namespace {

constexpr char16_t kPrinter[] = u"Orvanel Skellion";

// Gives each test a registry of its own in a scratch folder, with one printer whose Configuration
// File names the built interface driver. Tests then go through the public printing calls, or load
// the library themselves when they need an entry point directly.
class InterfaceDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must come before the first registry call, so that the key below is created in the scratch
    // folder.
    setenv("QUILLORY_REGISTRY_DIR", (scratch_ / "registry").c_str(), 1);
    HKEY key = nullptr;
    // An ASSERT here stops the set-up, so no value is written through a null key.
    ASSERT_EQ(
        RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SYSTEM\\CurrentControlSet\\Control\\Print\\Printers\\Orvanel Skellion", 0,
                        nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
        ERROR_SUCCESS);
    SetText(key, u"Driver File", u"drivers/skellionprinterdrv2.so");
    // The built library's own path is registered, so the spooler loads the same file that the
    // dlopen tests open.
    const std::string ui = pl::BuiltFile(QUILLORY_SKELLION_UI);
    SetText(key, u"Configuration File", std::u16string(ui.begin(), ui.end()));
    RegCloseKey(key);
  }
  // The variable belongs to the whole process and would otherwise outlast the fixture's folder.
  void TearDown() override { unsetenv("QUILLORY_REGISTRY_DIR"); }

  static void SetText(HKEY key, const char16_t* name, const std::u16string& text) {
    // The registry takes the length in bytes with the terminator: three characters are stored as
    // (3 + 1) * 2 = 8 bytes.
    RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>((text.size() + 1) * 2));
  }

  // Reads the preferences as they stand, so a test that changes one has to write it before calling
  // this.
  static SkellionDevMode DefaultBlock() {
    SkellionDevMode block;
    BuildDefaultDevMode(nullptr, block);
    return block;
  }

  // The API types its output as a string whatever the capability, hence the cast; a null output
  // asks for the count alone.
  static int Ask(WORD capability, void* output, const DEVMODEW* block) {
    return DeviceCapabilitiesW(kPrinter, nullptr, capability, static_cast<LPWSTR>(output), block);
  }

  pl::ScratchFolder scratch_{"interface-driver"};
};

TEST_F(InterfaceDriverTest, PapersAreTheNamedFormsAndTheCustomSize) {
  const DWORD millimetres = 1;
  // Written before the default block is made, so that the custom size is named in millimetres.
  ASSERT_TRUE(WritePrinterPreferences(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &millimetres, nullptr));
  const SkellionDevMode block = DefaultBlock();
  // The count comes first, as a real caller would size its buffer: ten standard forms and the
  // custom size.
  ASSERT_EQ(Ask(DC_PAPERS, nullptr, &block.dm), 11);
  std::vector<WORD> ids(11);
  ASSERT_EQ(Ask(DC_PAPERS, ids.data(), &block.dm), 11);
  EXPECT_EQ(ids, (std::vector<WORD>{1, 3, 4, 5, 7, 8, 9, 11, 12, 13, 256}));

  // Each paper takes two LONGs in tenths of a millimetre, so paper i sits at 2i and 2i + 1. A4 is
  // the seventh id, index 6, and is found at 12 and 13.
  std::vector<LONG> sizes(22);
  ASSERT_EQ(Ask(DC_PAPERSIZE, sizes.data(), &block.dm), 11);
  EXPECT_EQ(sizes[0], 2159);  // Letter
  EXPECT_EQ(sizes[1], 2794);
  EXPECT_EQ(sizes[12], 2100);  // A4
  EXPECT_EQ(sizes[13], 2970);
  EXPECT_EQ(sizes[20], 1016);  // the custom size, smaller side first
  EXPECT_EQ(sizes[21], 1524);

  // Names lie in slots of fixed width, so the name of paper i starts at i * kPaperNameChars
  // however short the ones before it are.
  std::vector<char16_t> names(11 * kPaperNameChars);
  ASSERT_EQ(Ask(DC_PAPERNAMES, names.data(), &block.dm), 11);
  EXPECT_EQ(std::u16string(&names[0]), u"Letter 8.5 x 11 inch");
  EXPECT_EQ(std::u16string(&names[6 * kPaperNameChars]), u"A4 210 x 297 mm");
  EXPECT_EQ(std::u16string(&names[10 * kPaperNameChars]), u"User Defined Size 101.6 x 152.4 mm");

  // Without a block the printer's default names its custom size in its unit.
  const DWORD inches = 0;
  ASSERT_TRUE(WritePrinterPreferences(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &inches, nullptr));
  ASSERT_EQ(Ask(DC_PAPERNAMES, names.data(), nullptr), 11);
  EXPECT_EQ(std::u16string(&names[10 * kPaperNameChars]), u"User Defined Size 4 x 6 inch");
}

TEST_F(InterfaceDriverTest, ExtentsCoverTheStandardFormsAndAValidCustomSize) {
  // A block with a public part only has no custom size to offer, so the extents come from the
  // standard forms alone.
  DEVMODEW foreign{};
  foreign.dmSize = sizeof foreign;
  const auto low = [](int answer) { return answer & 0xFFFF; };
  // Width is in the low word and height in the high one. The mask after the shift drops sign bits
  // that a negative int would bring in.
  const auto high = [](int answer) { return (answer >> 16) & 0xFFFF; };
  const int smallest = Ask(DC_MINEXTENT, nullptr, &foreign);
  EXPECT_EQ(low(smallest), 1480);  // A5
  EXPECT_EQ(high(smallest), 2100);
  // Width and height are maximised separately, so the answer need not be the size of a real form:
  // here 431.8 mm both ways.
  const int largest = Ask(DC_MAXEXTENT, nullptr, &foreign);
  EXPECT_EQ(low(largest), 4318);  // Ledger's width, Tabloid's height
  EXPECT_EQ(high(largest), 4318);

  SkellionDevMode block = DefaultBlock();
  // The sides are given larger first on purpose. The answer still has 400, the smaller one, in the
  // low word, which shows that they are sorted before comparing.
  block.extra.customWidth = 50000;
  block.extra.customHeight = 40000;
  const int withCustom = Ask(DC_MINEXTENT, nullptr, &block.dm);
  EXPECT_EQ(low(withCustom), 400);
  EXPECT_EQ(high(withCustom), 500);
  // 5000000 is 50000 tenths of a millimetre and is held at 32767 in the high word. The smaller
  // side, 400 tenths, does not raise the width above 4318.
  block.extra.customWidth = 5000000;
  EXPECT_EQ(low(Ask(DC_MAXEXTENT, nullptr, &block.dm)), 4318);
  EXPECT_EQ(high(Ask(DC_MAXEXTENT, nullptr, &block.dm)), 32767);
}

TEST_F(InterfaceDriverTest, FixedCapabilities) {
  // Differs from the fallback of 300, so the 600 read further down can only come from the
  // preference.
  ASSERT_TRUE(WritePreferenceDword(600, u"DevDPI"));
  const SkellionDevMode block = DefaultBlock();
  // Capabilities answered by the return value alone. The last two rows are numbers the driver has
  // no case for, and its DWORD -1 must arrive as int -1.
  const struct {
    WORD capability;
    int answer;
  } cases[] = {{DC_FIELDS, static_cast<int>(block.dm.dmFields)},
               {DC_DUPLEX, 0},
               {DC_COLLATE, 0},
               {DC_STAPLE, 0},
               {DC_SIZE, 220},
               {DC_EXTRA, 40},
               {DC_VERSION, block.dm.dmSpecVersion},
               {DC_DRIVER, block.dm.dmDriverVersion},
               {DC_FILEDEPENDENCIES, 0},
               {DC_TRUETYPE, 2},
               {DC_ORIENTATION, 90},
               {DC_COPIES, 1},
               {DC_COLORDEVICE, 1},
               {19, -1},
               {99, -1}};
  // The capability is added to the message because a failure would otherwise not tell which row it
  // was.
  for (const auto& c : cases) EXPECT_EQ(Ask(c.capability, nullptr, &block.dm), c.answer) << c.capability;

  WORD bin = 0;
  EXPECT_EQ(Ask(DC_BINS, &bin, nullptr), 1);
  EXPECT_EQ(bin, DMBIN_AUTO);
  char16_t binName[kBinNameChars] = {};
  EXPECT_EQ(Ask(DC_BINNAMES, binName, nullptr), 1);
  EXPECT_EQ(std::u16string(binName), u"Electronic Media");
  LONG resolution[2] = {};
  // Returns 1 for one resolution although two numbers are written.
  EXPECT_EQ(Ask(DC_ENUMRESOLUTIONS, resolution, nullptr), 1);
  EXPECT_EQ(resolution[0], 600);
  EXPECT_EQ(resolution[1], 600);
  DWORD nup = 0;
  EXPECT_EQ(Ask(DC_NUP, &nup, nullptr), 1);
  EXPECT_EQ(nup, 1u);
  // No printer of this name is registered, so the query fails before any paper can be counted.
  EXPECT_EQ(DeviceCapabilitiesW(u"Nobody", nullptr, DC_PAPERS, nullptr, nullptr), -1);
}

TEST_F(InterfaceDriverTest, ConversionServesOnlyTheDriverDefault) {
  // The entry point is called directly so that its results, the size and the last error can be
  // checked one by one.
  void* module = dlopen(pl::BuiltFile(QUILLORY_SKELLION_UI).c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << dlerror();
  const auto convert = reinterpret_cast<DrvConvertDevModeFn>(dlsym(module, "DrvConvertDevMode"));
  ASSERT_NE(convert, nullptr);
  SkellionDevMode out{};
  // Less than the 260 needed. The first call corrects it, and the later calls rely on the
  // corrected value.
  LONG size = 100;
  SetLastError(0);
  EXPECT_FALSE(convert(nullptr, nullptr, &out.dm, &size, CDM_DRIVER_DEFAULT));
  EXPECT_EQ(size, 260);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_FALSE(convert(nullptr, nullptr, nullptr, &size, CDM_DRIVER_DEFAULT));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // Cleared so that the 0 expected below proves that a refused mode sets no error of its own.
  SetLastError(0);
  EXPECT_FALSE(convert(nullptr, nullptr, &out.dm, &size, CDM_CONVERT));
  EXPECT_EQ(GetLastError(), 0u);
  // Still zero from the initialiser, so none of the failed calls has written a signature.
  EXPECT_EQ(out.extra.signature, 0u);
  EXPECT_TRUE(convert(nullptr, nullptr, &out.dm, &size, CDM_DRIVER_DEFAULT));
  EXPECT_EQ(out.extra.signature, kPrivateDevModeSignature);
  EXPECT_EQ(out.dm.dmDriverExtra, 40);
  dlclose(module);
}

TEST_F(InterfaceDriverTest, DocumentPropertiesWithoutPromptMakeOurBlocks) {
  // Mode 0 is the size query: 220 public and 40 private bytes.
  EXPECT_EQ(DocumentPropertiesW(nullptr, nullptr, const_cast<LPWSTR>(kPrinter), nullptr, nullptr, 0), 260);
  SkellionDevMode out{};
  EXPECT_EQ(DocumentPropertiesW(nullptr, nullptr, const_cast<LPWSTR>(kPrinter), &out.dm, nullptr, DM_OUT_BUFFER), 1);
  EXPECT_EQ(out.extra.signature, kPrivateDevModeSignature);
  EXPECT_EQ(out.extra.resolution, 300u);

  SkellionDevMode in = DefaultBlock();
  // Unlike the default of 300, so finding 150 in the result proves that the input was merged.
  in.extra.resolution = 150;
  SkellionDevMode merged{};
  EXPECT_EQ(DocumentPropertiesW(nullptr, nullptr, const_cast<LPWSTR>(kPrinter), &merged.dm, &in.dm,
                                DM_IN_BUFFER | DM_OUT_BUFFER),
            1);
  EXPECT_EQ(merged.extra.resolution, 150u);
  // A block of another driver is not taken over: the default is made.
  DEVMODEW foreign{};
  // dmDriverExtra stays 0, so the block is turned down on its length before any signature is
  // looked for.
  foreign.dmSize = sizeof foreign;
  SkellionDevMode fresh{};
  EXPECT_EQ(DocumentPropertiesW(nullptr, nullptr, const_cast<LPWSTR>(kPrinter), &fresh.dm, &foreign,
                                DM_IN_BUFFER | DM_OUT_BUFFER),
            1);
  EXPECT_EQ(fresh.extra.resolution, 300u);
  // Without DM_COPY nothing is written.
  SkellionDevMode untouched{};
  EXPECT_EQ(DocumentPropertiesW(nullptr, nullptr, const_cast<LPWSTR>(kPrinter), &untouched.dm, nullptr, DM_UPDATE), 1);
  EXPECT_EQ(untouched.extra.signature, 0u);
}

TEST_F(InterfaceDriverTest, EventsAndQueriesAreAlwaysAccepted) {
  void* module = dlopen(pl::BuiltFile(QUILLORY_SKELLION_UI).c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << dlerror();
  const auto documentEvent =
      reinterpret_cast<INT (*)(HANDLE, HDC, INT, ULONG, void*, ULONG, void*)>(dlsym(module, "DrvDocumentEvent"));
  const auto printerEvent = reinterpret_cast<BOOL (*)(LPWSTR, INT, DWORD, LPARAM)>(dlsym(module, "DrvPrinterEvent"));
  const auto query = reinterpret_cast<BOOL (*)(void*)>(dlsym(module, "DevQueryPrintEx"));
  // Checked before use, as a symbol that is not found would be called through a null pointer.
  ASSERT_TRUE(documentEvent && printerEvent && query);
  // A sample of event numbers, all with null handles and buffers, since the entry point reads none
  // of its arguments.
  for (INT event : {1, 2, 5, 13}) EXPECT_EQ(documentEvent(nullptr, nullptr, event, 0, nullptr, 0, nullptr), 1);
  EXPECT_TRUE(printerEvent(nullptr, 1, 0, 0));
  EXPECT_TRUE(query(nullptr));
  dlclose(module);
}

}  // namespace
