// The settings library loaded with dlopen, as the library runner loads it.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/fs/scratch_folder.h"
#include "platform/fs/test_files.h"
#include "platform/gdi/print/winspool.h"
#include "platform/reg/registry.h"

namespace {

using PrintSettingsFn = BOOL (*)(HWND, HINSTANCE, LPSTR, int);

// Loads the library anew for each test, with the registry in a scratch folder, so that the
// printers it finds are those a test added.
class PrintSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("QUILLORY_REGISTRY_DIR", (scratch_ / "registry").c_str(), 1);
    // RTLD_NOW resolves every symbol at load, so a missing one fails here with a message and not
    // in the middle of a call.
    module_ = dlopen(pl::BuiltFile(QUILLORY_SKPRINTMON).c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module_, nullptr) << dlerror();
    printSettings_ = reinterpret_cast<PrintSettingsFn>(dlsym(module_, "PrintSettings"));
    ASSERT_NE(printSettings_, nullptr);
  }
  void TearDown() override {
    // Runs even when an assertion in SetUp failed, so the handle may still be null.
    if (module_) dlclose(module_);
    unsetenv("QUILLORY_REGISTRY_DIR");
  }

  // Writes the printer straight into the machine's registry, where the spooler calls find it by
  // name.
  static void AddPrinter(const std::u16string& name, DWORD attributes) {
    HKEY key = nullptr;
    const std::u16string path = u"SYSTEM\\CurrentControlSet\\Control\\Print\\Printers\\" + name;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const std::u16string port = u"SKP:";
    RegSetValueExW(key, u"Port", 0, REG_SZ, reinterpret_cast<const BYTE*>(port.c_str()),
                   static_cast<DWORD>((port.size() + 1) * 2));
    RegSetValueExW(key, u"Attributes", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&attributes), sizeof attributes);
    RegCloseKey(key);
  }

  // The returned structure's strings point into the caller's buffer, so they last only until that
  // buffer is reused or destroyed. A printer that can't be opened gives an all-zero structure.
  static PRINTER_INFO_2W Info(const char16_t* name, std::vector<BYTE>& buffer) {
    HANDLE printer = nullptr;
    PRINTER_INFO_2W info{};
    if (!OpenPrinterW(name, &printer, nullptr)) return info;
    DWORD needed = 0;
    // The first call, without a buffer, only asks for the size.
    GetPrinterW(printer, 2, nullptr, 0, &needed);
    buffer.assign(needed, 0);
    if (GetPrinterW(printer, 2, buffer.data(), needed, &needed))
      info = *reinterpret_cast<PRINTER_INFO_2W*>(buffer.data());
    ClosePrinter(printer);
    return info;
  }

  // The machine's registry as raw text; a file that can't be opened gives an empty string.
  std::string MachineHive() const {
    std::ifstream in(scratch_ / "registry/machine.reg");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  pl::ScratchFolder scratch_{"print-settings"};
  void* module_ = nullptr;
  PrintSettingsFn printSettings_ = nullptr;
};

// The second printer shows that only the named one is switched. The local attribute and the port
// must survive, since the whole structure is read, changed in one bit and written back.
TEST_F(PrintSettingsTest, SwitchesTheDocumentPrinterToDirectPrinting) {
  AddPrinter(u"Orvanel Skellion", PRINTER_ATTRIBUTE_LOCAL);
  AddPrinter(u"Other", PRINTER_ATTRIBUTE_LOCAL);
  char commandLine[] = "ignored";
  EXPECT_TRUE(printSettings_(nullptr, nullptr, commandLine, 1));
  std::vector<BYTE> buffer;
  const PRINTER_INFO_2W info = Info(u"Orvanel Skellion", buffer);
  EXPECT_EQ(info.Attributes, PRINTER_ATTRIBUTE_LOCAL | PRINTER_ATTRIBUTE_DIRECT);
  ASSERT_NE(info.pPortName, nullptr);
  EXPECT_EQ(std::u16string(info.pPortName), u"SKP:");
  EXPECT_EQ(Info(u"Other", buffer).Attributes, PRINTER_ATTRIBUTE_LOCAL);
  // A second run finds the bit set and keeps it.
  EXPECT_TRUE(printSettings_(nullptr, nullptr, nullptr, 0));
  EXPECT_EQ(Info(u"Orvanel Skellion", buffer).Attributes, PRINTER_ATTRIBUTE_LOCAL | PRINTER_ATTRIBUTE_DIRECT);
}

// Comparing the whole registry text catches a change to any printer or key, not just to the
// attributes.
TEST_F(PrintSettingsTest, MissingPrinterAnswersZeroAndChangesNothing) {
  AddPrinter(u"Other", PRINTER_ATTRIBUTE_LOCAL);
  const std::string before = MachineHive();
  EXPECT_FALSE(printSettings_(nullptr, nullptr, nullptr, 0));
  EXPECT_EQ(MachineHive(), before);
}

}  // namespace
