// A printer table of the tests' own, in a scratch registry: "Recorder" runs
// the recording driver, "Plain" the minimal one, "Missing" a driver file that
// does not exist. Each DC gets its options through its device mode.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/fs/test_files.h"
#include "platform/gdi/ddi/testing/test_driver_options.h"
#include "platform/gdi/display_dc.h"
#include "platform/gdi/print/winspool.h"
#include "platform/reg/registry.h"

// Sets up three printers in a temporary registry folder for each test and removes them afterwards.
// Open passes options to the chosen driver in the private part of a device mode, including the
// path of its output file; Lines, PageCalls and Page read that file back as text or image. Output
// names are relative to scratch_, and what a driver writes at tear-down is there only after the DC
// is deleted.
class PrinterFixture : public ::testing::Test {
 public:
  void SetUp() override {
    std::string folder = (std::filesystem::path(testing::TempDir()) / "ddi-XXXXXX").string();
    // mkdtemp replaces the X's in place, so folder holds the real name only after this.
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    scratch_ = folder;
    // Must come before AddPrinter, whose keys are meant for the scratch registry.
    setenv("QUILLORY_REGISTRY_DIR", (scratch_ / "registry").c_str(), 1);
    AddPrinter(u"Recorder", pl::BuiltFile(QUILLORY_RECORDING_DRIVER));
    AddPrinter(u"Plain", pl::BuiltFile(QUILLORY_MINIMAL_DRIVER));
    AddPrinter(u"Missing", (scratch_ / "none.so").string());
  }
  void TearDown() override {
    unsetenv("QUILLORY_REGISTRY_DIR");
    std::filesystem::remove_all(scratch_);
  }

  static void AddPrinter(const std::u16string& name, const std::string& driver) {
    HKEY key = nullptr;
    const std::u16string path = u"SYSTEM\\CurrentControlSet\\Control\\Print\\Printers\\" + name;
    // A failure here leaves AddPrinter only; SetUp carries on.
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // Widens byte by byte, which is right only for ASCII paths.
    const std::u16string file(driver.begin(), driver.end());
    // Sizes are in bytes with the terminator: 4 characters give (4 + 1) * 2 = 10.
    RegSetValueExW(key, u"Driver File", 0, REG_SZ, reinterpret_cast<const BYTE*>(file.c_str()),
                   static_cast<DWORD>((file.size() + 1) * 2));
    const std::u16string driverName = u"Test Driver";
    RegSetValueExW(key, u"Printer Driver", 0, REG_SZ, reinterpret_cast<const BYTE*>(driverName.c_str()),
                   static_cast<DWORD>((driverName.size() + 1) * 2));
    const DWORD attributes = PRINTER_ATTRIBUTE_LOCAL;
    RegSetValueExW(key, u"Attributes", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&attributes), sizeof attributes);
    RegCloseKey(key);
  }

  // A DC of a printer whose driver reads these options; output names a file
  // of the scratch folder.
  HDC Open(const char16_t* name, const std::string& output, std::uint32_t flags = 0, int width = 200, int height = 100,
           int bandHeight = 0) {
    // The options lie directly behind the DEVMODEW, where the driver looks for them at dmSize
    // bytes.
    struct {
      DEVMODEW dm;
      ddi_test::Options options;
    } mode{};
    mode.dm.dmSize = sizeof(DEVMODEW);
    mode.dm.dmDriverExtra = sizeof(ddi_test::Options);
    mode.options = {ddi_test::kOptionsSignature, flags, width, height, bandHeight, {}};
    const std::string path = (scratch_ / output).string();
    // The last byte stays zero, so a long path is cut and still terminated.
    std::strncpy(mode.options.output, path.c_str(), sizeof mode.options.output - 1);
    return CreateDCW(nullptr, name, nullptr, &mode);
  }

  std::vector<std::string> Lines(const std::string& output) const {
    std::ifstream in(scratch_ / output);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  // The lines between the page's start and its end.
  std::vector<std::string> PageCalls(const std::string& output) const {
    std::vector<std::string> calls;
    bool inPage = false;
    for (const std::string& line : Lines(output)) {
      // The end is tested before the push and the start after it, so neither marker line is kept.
      if (line == "SendPage") inPage = false;
      if (inPage) calls.push_back(line);
      if (line == "StartPage") inPage = true;
    }
    return calls;
  }

  QImage Page(const std::string& output) const { return QImage(QString::fromStdString((scratch_ / output).string())); }

  std::filesystem::path scratch_;
};
