// A browsed page printed as a user prints it: on a desktop of its own, the
// window browses the sample site's home page, File > Print from the
// keyboard opens the print dialog on the document printer of the shipped
// printer table, and Return prints: the printer's spool folder holds the
// job, one page per sheet, ended.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/base/strings/utf.h"
#include "platform/fs/file_url.h"
#include "platform/fs/test_files.h"
#include "testing/program_desktop_test.h"
#include "testing/program_process.h"

// Named: the program tests share unity batches.
namespace page_printing_desktop_test {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

class PagePrintingDesktopTest : public desktop_session::ProgramDesktopTest {
 protected:
  PagePrintingDesktopTest() : ProgramDesktopTest("page-printing-desktop") {}

  void SetUp() override {
    ProgramDesktopTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // The shipped printer table; the printer's spool folder in the test's.
    fs::copy_file(fs::path(pl::SourceDir()) / "resources/registry/machine.reg", scratch_ / "registry/machine.reg",
                  fs::copy_options::overwrite_existing);
    program_.AddEnvironment("XDG_DATA_HOME=" + (scratch_ / "data"));
  }
  std::string SiteURL(const std::string& page) const {
    return pl::ToUtf8(pl::PathToFileURL(pl::FromUtf8(scratch_ / ("site/" + page))));
  }
};

TEST_F(PagePrintingDesktopTest, FilePrintFromTheKeyboardWritesTheJob) {
  child_ = program_.Start({scratch_ / "site/about.html"});
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [About us")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.CloseSidebar());
  HandOver("browse.htm", "tl.finishCurrentDocLater();");
  ASSERT_TRUE(WaitFor([&] { return desktop_.ActiveWindowName().find("About us") == std::string::npos; }))
      << desktop_.ActiveWindowName();
  HandOver("home.htm",
           "tl.getDocumentDOM(tl.getDocumentList()[0].URL).browser.openURL('" + SiteURL("index.html") + "');");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("[Harbour Street Bakery - fresh bread every morning]"))
      << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());

  const size_t shown = ProgramWindows();
  Keys("alt+f");
  ASSERT_TRUE(WaitFor([&] { return ProgramWindows() > shown; })) << "the File menu did not open";
  Keys("p");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Print")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("Return");

  const fs::path job = scratch_ / "data/Orvanel/Orvanel Skellion/Spool/00000001";
  std::string status;
  ASSERT_TRUE(WaitFor([&] {
    status = ReadAll(job / "_status");
    return !status.empty() && std::stoll(status) % 65536 == 3;
  })) << "the job did not end: "
      << status;
  const std::string media = ReadAll(job / "media.oskl");
  const size_t pages = Count(media, "<page ");
  EXPECT_GE(pages, 1u);
  EXPECT_EQ(std::stoll(status), static_cast<long long>(pages * 65536 + 3));
  EXPECT_EQ(Count(media, "<page width=\"2550\"  height=\"3300\""), pages) << "Letter sheets at 300 dots per inch";
  EXPECT_NE(media.find("Harbour Street Bakery"), std::string::npos);
  EXPECT_TRUE(desktop_.WaitForActiveWindow("[Harbour Street Bakery")) << "the window has the keyboard again";
}

}  // namespace page_printing_desktop_test
