// The driver loaded by the printer DC as the program loads it, printing into
// a private spool folder, with a stand-in converter that records its
// arguments.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/system/last_error.h"
#include "platform/fs/scratch_folder.h"
#include "platform/fs/test_files.h"
#include "platform/gdi/display_dc.h"
#include "platform/gdi/print/winspool.h"
#include "platform/gdi/printing.h"
#include "printer/driver/graphics/device_hooks.h"
#include "printer/driver/graphics/job_control.h"
#include "printer/driver/graphics/printer_device.h"
#include "printer/support/devmode/printer_preferences.h"
#include "printer/support/devmode/private_devmode.h"

namespace {

namespace fs = std::filesystem;

// A file that does not exist reads as an empty string, which lets ConverterRuns poll before the
// converter has written anything.
std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The size is in bytes and counts the terminator: "1" is stored as (1 + 1) * 2 = 4 bytes. A failed
// ASSERT leaves only this helper, not the test that called it.
void SetString(HKEY root, const std::u16string& path, const char16_t* name, const std::u16string& value) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr), ERROR_SUCCESS);
  RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                 static_cast<DWORD>((value.size() + 1) * 2));
  RegCloseKey(key);
}

// Widens byte by byte, which is right for ASCII text only; a path with other characters would come
// out wrong.
std::u16string Wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// Sends a command as applications do: its UTF-16 code units as hexadecimal
// digits behind the header, in 8-bit characters.
int Passthrough(HDC dc, const std::u16string& command) {
  // Four digits per unit: "Re" becomes "00520065", and the piece is four 0x01 bytes, "_8:" and
  // those digits, 15 bytes in all.
  std::string digits;
  char unit[5];
  for (char16_t c : command) {
    std::snprintf(unit, sizeof unit, "%04X", static_cast<unsigned>(c));
    digits += unit;
  }
  const std::string piece = "\x01\x01\x01\x01_" + std::to_string(digits.size()) + ":" + digits;
  std::string input(2, '\0');
  // The piece is preceded by its length as 16 bits, low byte first, so it can hold at most 65535
  // bytes. For "Re" the two bytes are 15 and 0, and 17 bytes are sent.
  input[0] = static_cast<char>(piece.size() & 0xFF);
  input[1] = static_cast<char>(piece.size() >> 8);
  input += piece;
  return ExtEscape(dc, PASSTHROUGH, static_cast<int>(input.size()), input.data(), 0, nullptr);
}

// Gives each test its own registry, data folder and converter below one scratch folder. The driver
// finds them through environment variables, which belong to the whole process, so these tests
// cannot run side by side in one process.
class SkellionDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A data folder whose name holds quotes and spaces, as a user's may.
    data_ = fs::path(scratch_ / "data \"quoted\" home");
    spool_ = data_ / "Orvanel" / "Orvanel Skellion" / "Spool";
    // Has to come before the first SetString, or the values would go to a registry outside the
    // scratch folder.
    setenv("QUILLORY_REGISTRY_DIR", (scratch_ / "registry").c_str(), 1);
    setenv("XDG_DATA_HOME", data_.c_str(), 1);
    fs::create_directories(spool_);
    SetString(HKEY_LOCAL_MACHINE, u"SYSTEM\\CurrentControlSet\\Control\\Print\\Printers\\Orvanel Skellion",
              u"Driver File", Wide(pl::BuiltFile(QUILLORY_SKELLION_DRIVER)));
    // Pins the country so that the default paper does not depend on the machine; the tests that
    // expect 2550 by 3300 pixels rely on Letter.
    SetString(HKEY_CURRENT_USER, u"Control Panel\\International", u"iCountry", u"1");
    converter_ = fs::path(scratch_ / "converter");
    // The script appends one line per argument and then "end". The closing line lets a reader tell
    // a finished run from one still being written, and appending keeps the runs of several starts.
    std::ofstream(converter_) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> \""
                              << (scratch_ / "argv") << "\"\necho end >> \"" << (scratch_ / "argv") << "\"\n";
    fs::permissions(converter_, fs::perms::owner_all);
    SetString(HKEY_LOCAL_MACHINE, kInstallationKey, u"AppPath", Wide(converter_.string()));
  }
  void TearDown() override {
    unsetenv("QUILLORY_REGISTRY_DIR");
    unsetenv("XDG_DATA_HOME");
  }

  // Without a mode the default block is built for the call, so preferences and paper files must be
  // in place before Open is called.
  HDC Open(const SkellionDevMode* mode = nullptr) {
    SkellionDevMode block;
    if (!mode) BuildDefaultDevMode(nullptr, block);
    return CreateDCW(nullptr, u"Orvanel Skellion", nullptr, mode ? mode : &block);
  }

  // Prints pages pages and ends (or aborts) the document.
  void Print(int pages, bool abort = false) {
    // The ASSERTs in here return from Print alone; the calling test goes on and reports whatever
    // its own checks find.
    HDC dc = Open();
    ASSERT_NE(dc, nullptr);
    DOCINFOW info{sizeof info, u"Report", nullptr, nullptr, 0};
    ASSERT_GT(StartDocW(dc, &info), 0);
    for (int i = 0; i < pages; ++i) {
      ASSERT_EQ(StartPage(dc), 1);
      // Gives each page something to draw, unlike the escape tests, whose pages hold only what
      // their commands add.
      RECT box{100, 100, 600, 400};
      FillRect(dc, &box, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
      ASSERT_EQ(EndPage(dc), 1);
    }
    ASSERT_EQ(abort ? AbortDoc(dc) : EndDoc(dc), 1);
    DeleteDC(dc);
  }

  // The converter's arguments, one run per start, once its starts are done.
  std::vector<std::vector<std::string>> ConverterRuns(std::size_t expected) {
    std::vector<std::vector<std::string>> runs;
    // The driver does not wait for the converter, so its output is polled, up to 100 times 50 ms,
    // about 5 seconds. After that the runs found so far are returned, and the caller must check
    // their number.
    for (int wait = 0; wait < 100; ++wait) {
      // The file is parsed from the start on each try, so earlier runs must be dropped or they
      // would count twice. A run whose "end" is not there yet is left out.
      runs.clear();
      std::istringstream lines(ReadAll(scratch_ / "argv"));
      std::vector<std::string> run;
      for (std::string line; std::getline(lines, line);) {
        if (line == "end") {
          runs.push_back(run);
          run.clear();
        } else {
          run.push_back(line);
        }
      }
      if (runs.size() >= expected) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return runs;
  }

  pl::ScratchFolder scratch_{"skellion"};
  fs::path data_;
  fs::path spool_;
  fs::path converter_;
};

// Letter is 215900 by 279400 micrometres, 8.5 by 11 inches, which at 300 dots per inch gives 2550
// by 3300 pixels. The sizes in millimetres are cut, not rounded: 279.4 gives 279 and 215.9 gives
// 215.
TEST_F(SkellionDriverTest, PrintsPagesIntoANumberedJobFolder) {
  HDC dc = Open();
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 2550);
  EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 3300);
  EXPECT_EQ(GetDeviceCaps(dc, HORZSIZE), 215);
  EXPECT_EQ(GetDeviceCaps(dc, VERTSIZE), 279);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 300);
  EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
  DeleteDC(dc);

  dc = Open();
  ASSERT_NE(dc, nullptr);
  DOCINFOW info{sizeof info, u"Report", nullptr, nullptr, 0};
  ASSERT_GT(StartDocW(dc, &info), 0);
  ASSERT_EQ(StartPage(dc), 1);
  EXPECT_EQ(Passthrough(dc, u"Rect: 0.5 0.5 0.2 0.2"), 1);
  ASSERT_EQ(EndPage(dc), 1);
  ASSERT_EQ(StartPage(dc), 1);
  ASSERT_EQ(EndPage(dc), 1);
  ASSERT_EQ(EndDoc(dc), 1);
  DeleteDC(dc);
  const fs::path job = spool_ / "00000001";
  EXPECT_TRUE(fs::exists(job / "media.oskl"));
  // The page count sits above the low 16 bits and the state below: 2 * 65536 + 3 = 131075 for two
  // pages and a normal end.
  EXPECT_EQ(ReadAll(job / "_status"), "131075");
  const std::string media = ReadAll(job / "media.oskl");
  EXPECT_NE(media.find("Report"), std::string::npos);
  // Equal first and last positions mean at most one shape, but they are also equal when there is
  // none, hence the check that follows. The one shape comes from the Rect command on the first
  // page.
  EXPECT_EQ(media.find("<shape"), media.rfind("<shape"));
  EXPECT_NE(media.find("<shape"), std::string::npos);
  const auto runs = ConverterRuns(1);
  ASSERT_EQ(runs.size(), 1u);
  // The job folder is handed over with its closing slash, which job.string() lacks.
  const std::vector<std::string> expected = {"/attachedto", job.string() + "/"};
  EXPECT_EQ(runs[0], expected);
  EXPECT_EQ(fs::status(job).permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_EQ(fs::status(job / "_status").permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  // SetUp made this folder with default permissions, so under a usual umask the driver itself has
  // to narrow it to the owner.
  EXPECT_EQ(fs::status(spool_).permissions() & fs::perms::all, fs::perms::owner_all);
}

// One page ended normally gives 1 * 65536 + 3 = 65539, while an aborted job gives a bare 4 even
// though a page was printed. A null status means that no job folder may exist: the folder is made
// at the first page, not at the start of the document.
TEST_F(SkellionDriverTest, StatusFollowsTheJob) {
  const struct {
    const char* name;
    int pages;
    bool abort;
    const char* status;
  } cases[] = {{"aborted", 1, true, "4"}, {"one page", 1, false, "65539"}, {"no page", 0, false, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Emptying the spool folder lets each case get number 00000001 again.
    fs::remove_all(spool_);
    fs::create_directories(spool_);
    Print(c.pages, c.abort);
    if (c.status)
      EXPECT_EQ(ReadAll(spool_ / "00000001" / "_status"), c.status);
    else
      EXPECT_FALSE(fs::exists(spool_ / "00000001"));
  }
}

// Only s2 qualifies: s1 already has a page description and S3 begins with a capital. The order in
// which the system lists the folders therefore does not affect the result.
TEST_F(SkellionDriverTest, PreparedFolderTakesTheJobWithoutAConverter) {
  fs::create_directories(spool_ / "s1");
  std::ofstream(spool_ / "s1" / "media.oskl") << "taken";
  fs::create_directories(spool_ / "S3");
  fs::create_directories(spool_ / "s2");
  Print(1);
  EXPECT_EQ(ReadAll(spool_ / "s2" / "_status"), "65539");
  EXPECT_EQ(ReadAll(spool_ / "s1" / "media.oskl"), "taken");
  EXPECT_FALSE(fs::exists(spool_ / "S3" / "media.oskl"));
  EXPECT_FALSE(fs::exists(spool_ / "00000001"));
  // A converter started by mistake would write its file from another process, so the check for its
  // absence waits a little first.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(fs::exists(scratch_ / "argv"));
}

// MakeFolder fails for the two numbers that exist, so the job lands in the third. The converter
// must be told that same folder.
TEST_F(SkellionDriverTest, NumberedFoldersSkipThoseThatExist) {
  fs::create_directories(spool_ / "00000001");
  fs::create_directories(spool_ / "00000002");
  Print(1);
  EXPECT_EQ(ReadAll(spool_ / "00000003" / "_status"), "65539");
  const auto runs = ConverterRuns(1);
  ASSERT_EQ(runs.size(), 1u);
  ASSERT_GE(runs[0].size(), 2u);
  // Counted from the end, because options of the installed command would come before these two
  // arguments.
  EXPECT_EQ(runs[0][runs[0].size() - 2], "/attachedto");
  EXPECT_EQ(runs[0].back(), (spool_ / "00000003").string() + "/");
}

// The first line of the file is where to save and the second where to mail; an empty line leaves
// that output unset. Both instruction files must be gone once the first page has started.
TEST_F(SkellionDriverTest, NextLocationSetsTheOutput) {
  const struct {
    const char* name;
    std::string file;
    bool saveTo;
    bool mailTo;
  } cases[] = {{"save only", "/tmp/out.pdf\n", true, false}, {"mail only", "\nme@example.org\n", false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(spool_);
    fs::create_directories(spool_);
    std::ofstream(spool_ / "_nextlocation") << c.file;
    std::ofstream(spool_ / "_nextpaper") << "1\n1\n215900\n279400\n";
    Print(1);
    const std::string media = ReadAll(spool_ / "00000001" / "media.oskl");
    EXPECT_EQ(media.find("saveto") != std::string::npos, c.saveTo);
    EXPECT_EQ(media.find("mailto") != std::string::npos, c.mailTo);
    EXPECT_FALSE(fs::exists(spool_ / "_nextlocation"));
    EXPECT_FALSE(fs::exists(spool_ / "_nextpaper"));
  }
}

// The files appear between two pages of one document. The second StartPage finds the job folder
// already open and returns before it reads or deletes them, so they are kept for the next
// document.
TEST_F(SkellionDriverTest, LaterPagesLeaveNewInstructionsAlone) {
  HDC dc = Open();
  ASSERT_NE(dc, nullptr);
  DOCINFOW info{sizeof info, u"Two", nullptr, nullptr, 0};
  ASSERT_GT(StartDocW(dc, &info), 0);
  ASSERT_EQ(StartPage(dc), 1);
  ASSERT_EQ(EndPage(dc), 1);
  std::ofstream(spool_ / "_nextlocation") << "/tmp/next.pdf\n";
  std::ofstream(spool_ / "_nextpaper") << "2\n9\n297000\n210000\n";
  ASSERT_EQ(StartPage(dc), 1);
  ASSERT_EQ(EndPage(dc), 1);
  ASSERT_EQ(EndDoc(dc), 1);
  DeleteDC(dc);
  EXPECT_TRUE(fs::exists(spool_ / "_nextlocation"));
  EXPECT_TRUE(fs::exists(spool_ / "_nextpaper"));
}

TEST_F(SkellionDriverTest, NextPaperShapesTheDevice) {
  std::ofstream(spool_ / "_nextpaper") << "2\n9\n297000\n210000\n";
  HDC dc = Open();
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 3507);
  EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 2480);
  DeleteDC(dc);
}

// The file alone would give 2480 by 3507 pixels. The override of 279400 by 215900 micrometres
// gives 3300 by 2550, so the numbers show which source was used.
TEST_F(SkellionDriverTest, OverridePaperBeatsNextPaper) {
  std::ofstream(spool_ / "_nextpaper") << "1\n9\n210000\n297000\n";
  // Sent on one DC before the job; the next DC of the process takes it.
  HDC first = Open();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(Passthrough(first, u"OverridePaperWidth: 279400"), 1);
  EXPECT_EQ(Passthrough(first, u"OverridePaperHeight: 215900"), 1);
  HDC dc = Open();
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 3300);
  EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 2550);
  DOCINFOW info{sizeof info, u"Wide", nullptr, nullptr, 0};
  ASSERT_GT(StartDocW(dc, &info), 0);
  ASSERT_EQ(StartPage(dc), 1);
  // The first page removes the paper file even though the override won, so it cannot shape a later
  // document.
  EXPECT_FALSE(fs::exists(spool_ / "_nextpaper"));
  ASSERT_EQ(EndPage(dc), 1);
  ASSERT_EQ(EndDoc(dc), 1);
  DeleteDC(dc);
  // The end of the document forgets the override.
  HDC after = Open();
  ASSERT_NE(after, nullptr);
  // With the file deleted and the override forgotten, the default Letter width is back.
  EXPECT_EQ(GetDeviceCaps(after, HORZRES), 2550);
  DeleteDC(after);
  DeleteDC(first);
}

// The command comes before StartDocW and takes the place of the name given there. Both checks are
// needed: the sent title must appear and the original name must not.
TEST_F(SkellionDriverTest, SourceTitleNamesTheNextDocument) {
  HDC dc = Open();
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(Passthrough(dc, u"SourceDocTitle: Annual report"), 1);
  DOCINFOW info{sizeof info, u"print.tmp", nullptr, nullptr, 0};
  ASSERT_GT(StartDocW(dc, &info), 0);
  ASSERT_EQ(StartPage(dc), 1);
  ASSERT_EQ(EndPage(dc), 1);
  ASSERT_EQ(EndDoc(dc), 1);
  DeleteDC(dc);
  const std::string media = ReadAll(spool_ / "00000001" / "media.oskl");
  EXPECT_NE(media.find("Annual report"), std::string::npos);
  EXPECT_EQ(media.find("print.tmp"), std::string::npos);
}

// Two DCs printing from two threads: each job gets its own commands.
TEST_F(SkellionDriverTest, TwoThreadsKeepTheirEscapesApart) {
  // Both jobs are opened here one after the other, before any thread starts, so 00000001 surely
  // belongs to the first DC and 00000002 to the second.
  HDC dcs[2] = {Open(), Open()};
  for (HDC dc : dcs) {
    ASSERT_NE(dc, nullptr);
    DOCINFOW info{sizeof info, u"Threaded", nullptr, nullptr, 0};
    ASSERT_GT(StartDocW(dc, &info), 0);
    ASSERT_EQ(StartPage(dc), 1);
  }
  // The three commands alternate so that the threads keep meeting in different parts of the escape
  // handling; the paper override even reaches beyond its own DC. Results are not checked here,
  // only the page descriptions afterwards.
  auto send = [](HDC dc, std::u16string value) {
    for (int i = 0; i < 100; ++i) {
      Passthrough(dc, u"DocumentProperty: Writer~" + value);
      Passthrough(dc, u"OverridePaperWidth: 1000");
      Passthrough(dc, u"DelayedMetaNote: 3:0041");
    }
  };
  std::thread first(send, dcs[0], u"first");
  std::thread second(send, dcs[1], u"second");
  first.join();
  second.join();
  for (HDC dc : dcs) {
    ASSERT_EQ(EndPage(dc), 1);
    ASSERT_EQ(EndDoc(dc), 1);
    DeleteDC(dc);
  }
  const std::string one = ReadAll(spool_ / "00000001" / "media.oskl");
  const std::string two = ReadAll(spool_ / "00000002" / "media.oskl");
  EXPECT_NE(one.find("first"), std::string::npos);
  EXPECT_EQ(one.find("second"), std::string::npos);
  EXPECT_NE(two.find("second"), std::string::npos);
  EXPECT_EQ(two.find("first"), std::string::npos);
}

// At 1200 dots per inch a Letter page is more than the engine grants in one
// bitmap: the page goes out in bands, with the same job and status.
TEST_F(SkellionDriverTest, LargePagesPrintInBands) {
  // Must be stored before Print opens its DC. The width becomes 8.5 * 1200 = 10200 pixels, looked
  // for below; at 24 bits a whole page would need 30600 * 13200 bytes, about 404 million.
  ASSERT_TRUE(WritePreferenceDword(1200, u"DevDPI"));
  Print(1);
  EXPECT_EQ(ReadAll(spool_ / "00000001" / "_status"), "65539");
  const std::string media = ReadAll(spool_ / "00000001" / "media.oskl");
  EXPECT_NE(media.find("10200"), std::string::npos);
}

// Quotes group words in the installed command only. The job folder is added as one finished
// argument, so the quotes and spaces in its name come through unchanged.
TEST_F(SkellionDriverTest, ConverterCommandBecomesArguments) {
  const GrendakBase::SharedString job(u"/spool/a \"b\" c/00000001/");
  SetString(HKEY_LOCAL_MACHINE, kInstallationKey, u"AppPath", u"\"/opt/My Converter/run\" -q");
  EXPECT_EQ(ConverterArguments(job),
            (std::vector<std::string>{"/opt/My Converter/run", "-q", "/attachedto", "/spool/a \"b\" c/00000001/"}));
  EXPECT_EQ(ConverterArguments(GrendakBase::SharedString()),
            (std::vector<std::string>{"/opt/My Converter/run", "-q", "/attached"}));
  // As installed: no converter, so none is started and the job goes on.
  SetString(HKEY_LOCAL_MACHINE, kInstallationKey, u"AppPath", u"");
  EXPECT_TRUE(ConverterArguments(job).empty());
  // An empty command splits into no words, so the launch fails before anything is spawned, and
  // EnsureJobStarted ignores that result.
  EXPECT_FALSE(LaunchConverterApp(job));
  Print(1);
  EXPECT_EQ(ReadAll(spool_ / "00000001" / "_status"), "65539");
  EXPECT_FALSE(fs::exists(scratch_ / "argv"));
}

// Each case spoils one field and leaves the other acceptable, so a refusal can be traced to the
// check under test.
TEST_F(SkellionDriverTest, ForeignDeviceModesAreRefused) {
  const struct {
    const char* name;
    WORD extra;
    std::uint32_t signature;
  } cases[] = {{"signature", 40, 0x11111111}, {"extra", 44, kPrivateDevModeSignature}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SkellionDevMode block;
    BuildDefaultDevMode(nullptr, block);
    block.dm.dmDriverExtra = c.extra;
    block.extra.signature = c.signature;
    // The spooler hands over as many bytes as the block declares.
    std::vector<BYTE> bytes(sizeof block + 4, 0);
    std::memcpy(bytes.data(), &block, sizeof block);
    // Cleared first, so that the 87 (invalid parameter) below must come from this call.
    SetLastError(0);
    EXPECT_EQ(CreateDCW(nullptr, u"Orvanel Skellion", nullptr, bytes.data()), nullptr);
    EXPECT_EQ(GetLastError(), 87u);
  }
}

// Creating the DC and starting the document still succeed, since the spool folder is first needed
// at the first page; that is where the error has to show.
TEST_F(SkellionDriverTest, UnusableSpoolFolderFailsTheJob) {
  // A data "folder" that is a file: no spool folder can be made.
  const fs::path file = fs::path(scratch_ / "plain-file");
  std::ofstream(file) << "x";
  setenv("XDG_DATA_HOME", file.c_str(), 1);
  HDC dc = Open();
  ASSERT_NE(dc, nullptr);
  DOCINFOW info{sizeof info, u"Nowhere", nullptr, nullptr, 0};
  ASSERT_GT(StartDocW(dc, &info), 0);
  EXPECT_EQ(StartPage(dc), SP_ERROR);
  AbortDoc(dc);
  DeleteDC(dc);
}

// The link points into a folder that does not exist. The existence check follows it and finds
// nothing, so s1 looks prepared, but creating the file then fails. The status must already be 4
// before AbortDoc is called, so it comes from the failed page start.
TEST_F(SkellionDriverTest, UncreatablePageDescriptionAbortsAtOnce) {
  fs::create_directories(spool_ / "s1");
  fs::create_symlink(fs::path(scratch_ / "missing") / "media.oskl", spool_ / "s1" / "media.oskl");
  HDC dc = Open();
  ASSERT_NE(dc, nullptr);
  DOCINFOW info{sizeof info, u"Broken", nullptr, nullptr, 0};
  ASSERT_GT(StartDocW(dc, &info), 0);
  EXPECT_EQ(StartPage(dc), SP_ERROR);
  EXPECT_EQ(ReadAll(spool_ / "s1" / "_status"), "4");
  AbortDoc(dc);
  DeleteDC(dc);
}

// 100 is the highest value kept; 0, 101 and a missing value all give 75.
TEST_F(SkellionDriverTest, JpegQualityFallsBackTo75) {
  const struct {
    const char* name;
    bool stored;
    DWORD value;
    std::int32_t expected;
  } cases[] = {{"zero", true, 0, 75}, {"above", true, 101, 75}, {"missing", false, 0, 75}, {"hundred", true, 100, 100}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes what the case before stored; otherwise "missing" would still find the 101 of
    // "above".
    pl::RegDeleteKeyTree(HKEY_CURRENT_USER, kPreferencesKey);
    if (c.stored) {
      ASSERT_TRUE(WritePreferenceDword(c.value, u"MediaImageEncodeJPEGQuality"));
    }
    SkellionDevMode block;
    BuildDefaultDevMode(nullptr, block);
    GDIINFO caps{};
    DEVINFO info{};
    DHPDEV handle = DrvEnablePDEV(&block.dm, nullptr, 0, nullptr, sizeof caps, reinterpret_cast<ULONG*>(&caps),
                                  sizeof info, &info, nullptr, nullptr, nullptr);
    ASSERT_NE(handle, nullptr);
    // The handle is the device's own address, which lets the test read the quality directly. It is
    // valid only until DrvDisablePDEV.
    auto* device = reinterpret_cast<PrinterDevice*>(handle);
    EXPECT_EQ(device->Media().JpegQuality(), c.expected);
    EXPECT_EQ(caps.ulHorzRes, 2550u);
    EXPECT_EQ(caps.ulHorzSize, 215u);
    EXPECT_EQ(info.flGraphicsCaps, 0x0100001Fu);
    EXPECT_EQ(info.iDitherFormat, BMF_24BPP);
    DrvDisablePDEV(handle);
  }
}

// The height is halved until a bitmap is granted: 3300 and 1650 are refused, 825 is under the
// limit of 1000. The rows keep their full width throughout.
TEST_F(SkellionDriverTest, RefusedBitmapsBandWithTheLargestGrant) {
  PrinterDevice device;
  device.SetPageSetup(215900, 279400, 300, 0);
  std::vector<LONG> asked;
  const HSURF surface = MakeDeviceSurface(device, [&](SIZEL size, LONG stride) -> HBITMAP {
    asked.push_back(size.cy);
    // 2550 pixels of 3 bytes make 7650, rounded up to a multiple of 4.
    EXPECT_EQ(stride, 7652);
    return size.cy > 1000 ? nullptr : EngCreateBitmap(size, stride, BMF_24BPP, BMF_TOPDOWN, nullptr);
  });
  ASSERT_NE(surface, nullptr);
  EXPECT_EQ(asked, (std::vector<LONG>{3300, 1650, 825}));
  EXPECT_TRUE(device.Banded());
  EXPECT_EQ(device.BandHeight(), 825);
  EngDeleteSurface(surface);
  // When every height is refused the halving has to end with null instead of going on forever.
  EXPECT_EQ(MakeDeviceSurface(device, [](SIZEL, LONG) -> HBITMAP { return nullptr; }), nullptr);
}

TEST_F(SkellionDriverTest, EntryPointsCheckTheirArguments) {
  void* library = dlopen(pl::BuiltFile(QUILLORY_SKELLION_DRIVER).c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  auto query = reinterpret_cast<PFN_DrvQueryDriverInfo>(dlsym(library, "DrvQueryDriverInfo"));
  auto enable = reinterpret_cast<PFN_DrvEnableDriver>(dlsym(library, "DrvEnableDriver"));
  ASSERT_TRUE(query && enable);
  // The device functions are not exported by name; the engine reaches them through the table that
  // DrvEnableDriver fills in.
  EXPECT_EQ(dlsym(library, "DrvEnablePDEV"), nullptr);
  char small[3] = {};
  DWORD needed = 0;
  SetLastError(0);
  // The answer is a 4-byte DWORD, so 3 bytes are too few: the call reports the size needed and
  // error 122, insufficient buffer.
  EXPECT_FALSE(query(DRVQUERY_USERMODE, small, sizeof small, &needed));
  EXPECT_EQ(needed, 4u);
  EXPECT_EQ(GetLastError(), 122u);
  DWORD value = 0;
  EXPECT_TRUE(query(DRVQUERY_USERMODE, &value, sizeof value, &needed));
  EXPECT_EQ(value, 1u);
  EXPECT_FALSE(query(2, &value, sizeof value, &needed));
  EXPECT_EQ(GetLastError(), 87u);
  DRVENABLEDATA data{};
  // An engine version that is too old gives 119, bad driver level, while the structure size of 8
  // below gives 87, invalid parameter.
  EXPECT_FALSE(enable(0x10000, sizeof data, &data));
  EXPECT_EQ(GetLastError(), 119u);
  EXPECT_FALSE(enable(DDI_DRIVER_VERSION_NT5, 8, &data));
  EXPECT_EQ(GetLastError(), 87u);
  ASSERT_TRUE(enable(DDI_DRIVER_VERSION_NT5, sizeof data, &data));
  EXPECT_EQ(data.iDriverVersion, DDI_DRIVER_VERSION_NT5);
  // The device, document and band hooks, then the drawing hooks, then escapes.
  const std::vector<ULONG> order = {0,  1,  7,  2,  3,  4,  35, 34, 33, 32, 57, 58, 18,
                                    20, 70, 19, 17, 71, 68, 74, 14, 15, 16, 23, 24};
  std::vector<ULONG> indices;
  for (ULONG i = 0; i < data.c; ++i) {
    indices.push_back(data.pdrvfn[i].iFunc);
    EXPECT_NE(data.pdrvfn[i].pfn, nullptr);
  }
  EXPECT_EQ(indices, order);
  dlclose(library);
}

}  // namespace
