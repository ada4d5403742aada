// A program prints lines, fills, text and a picture to the document
// printer through the printer DC, the driver loaded as the program loads
// it: the job folder holds the page description, font and image that were
// checked by reading them, and its status goes opened, page started, ended.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/fs/scratch_folder.h"
#include "platform/fs/test_files.h"
#include "platform/gdi/display_dc.h"
#include "platform/gdi/printing.h"
#include "platform/reg/registry.h"
#include "printer/driver/hooks/print_job_drawing.h"
#include "printer/support/devmode/private_devmode.h"

namespace {

namespace fs = std::filesystem;

std::string ReadJobFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void SetRegistryString(HKEY root, const std::u16string& path, const char16_t* name, const std::u16string& value) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr), ERROR_SUCCESS);
  RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                 static_cast<DWORD>((value.size() + 1) * 2));
  RegCloseKey(key);
}

// Every value written to the status file, in order: the file is a pipe
// that each write of the driver opens, fills and closes.
class StatusRecorder {
 public:
  explicit StatusRecorder(fs::path pipe) : pipe_(std::move(pipe)) {
    mkfifo(pipe_.c_str(), 0600);
    reader_ = std::thread([this] {
      // Each write opens the pipe, writes its value at once and closes it;
      // the values follow one another in the stream as they were written.
      for (;;) {
        const int fd = open(pipe_.c_str(), O_RDONLY);
        if (fd < 0) return;
        char buffer[64];
        for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) stream_.append(buffer, static_cast<size_t>(n));
        close(fd);
        if (stream_.ends_with(kEnd)) {
          stream_.resize(stream_.size() - (sizeof kEnd - 1));
          return;
        }
      }
    });
  }
  ~StatusRecorder() { Stop(); }
  StatusRecorder(const StatusRecorder&) = delete;
  StatusRecorder& operator=(const StatusRecorder&) = delete;

  // Everything written, one value after the other.
  const std::string& Written() {
    Stop();
    return stream_;
  }

 private:
  static constexpr char kEnd[] = "end";

  void Stop() {
    if (!reader_.joinable()) return;
    const int fd = open(pipe_.c_str(), O_WRONLY);
    if (fd >= 0) {
      const ssize_t written = write(fd, kEnd, sizeof kEnd - 1);
      EXPECT_EQ(written, static_cast<ssize_t>(sizeof kEnd - 1));
      close(fd);
    }
    reader_.join();
  }

  fs::path pipe_;
  std::thread reader_;
  std::string stream_;
};

// The driver file registered for the printer, and the user's spool folder
// and registry in a scratch folder of the test's own.
class PrintJobTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("QUILLORY_REGISTRY_DIR", (scratch_ / "registry").c_str(), 1);
    setenv("XDG_DATA_HOME", data_.c_str(), 1);
    const std::string driver = pl::BuiltFile(QUILLORY_SKELLION_DRIVER);
    SetRegistryString(HKEY_LOCAL_MACHINE, u"SYSTEM\\CurrentControlSet\\Control\\Print\\Printers\\Orvanel Skellion",
                      u"Driver File", std::u16string(driver.begin(), driver.end()));
    SetRegistryString(HKEY_CURRENT_USER, u"Control Panel\\International", u"iCountry", u"1");
  }
  void TearDown() override {
    unsetenv("QUILLORY_REGISTRY_DIR");
    unsetenv("XDG_DATA_HOME");
  }

  pl::ScratchFolder scratch_{"printjob"};
  fs::path data_ = fs::path(scratch_.path()) / "data";
  fs::path spool_ = data_ / "Orvanel" / "Orvanel Skellion" / "Spool";
};

TEST_F(PrintJobTest, APrintedPageBecomesShapesTextAndAnImageInItsJobFolder) {
  // A folder the converter prepared: the job goes there, and its status
  // file is a pipe that records every value written.
  const fs::path job = spool_ / "s1";
  fs::create_directories(job);
  StatusRecorder status(job / "_status");

  SkellionDevMode mode;
  BuildDefaultDevMode(nullptr, mode);
  HDC dc = CreateDCW(nullptr, u"Orvanel Skellion", nullptr, &mode);
  ASSERT_NE(dc, nullptr);
  DOCINFOW info{sizeof info, u"Golden page", nullptr, nullptr, 0};
  ASSERT_GT(StartDocW(dc, &info), 0);
  ASSERT_EQ(StartPage(dc), 1);
  print_job_test::DrawPage(dc);
  ASSERT_EQ(EndPage(dc), 1);
  ASSERT_EQ(EndDoc(dc), 1);
  DeleteDC(dc);

  EXPECT_EQ(status.Written(), std::string("1") + "65538" + "65539");
  const fs::path golden = fs::path(pl::SourceFile("printer/driver/hooks/testdata")) / "print_job";
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(job)) files.push_back(entry.path().filename().string());
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"_status", "f2.oskf", "i1.jpg", "i1_mask.zlm", "media.oskl"}));
  for (const char* name : {"media.oskl", "f2.oskf", "i1.jpg", "i1_mask.zlm"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ReadJobFile(job / name), ReadJobFile(golden / name));
  }
}

}  // namespace
