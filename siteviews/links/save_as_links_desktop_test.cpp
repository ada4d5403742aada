// File > Save As... in the program on a desktop, by keyboard: a page of the
// sample site saved into a deeper folder of the site keeps its sheet, its
// pictures and its links, their addresses written from the new folder; the
// page it was opened from stays as it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "SiteFTP/definitions/site_list.h"
#include "platform/fs/native_path.h"
#include "testing/program_desktop_test.h"
#include "testing/program_process.h"
#include "testing/program_site_list.h"

// Named: the program tests share unity batches.
namespace save_as_links_desktop_test {

namespace fs = std::filesystem;
using program_process::ReadFile;

class SaveAsLinksDesktopTest : public desktop_session::ProgramDesktopTest {
 protected:
  SaveAsLinksDesktopTest() : ProgramDesktopTest("save-as-links-desktop") {}

  // The copy of the sample site as a site of the site list.
  void SetUp() override {
    ProgramDesktopTest::SetUp();
    if (IsSkipped()) return;
    SaveProgramSiteList(scratch_.path(), [&](CSites& sites) {
      auto site = std::make_unique<CSiteInfo>();
      site->m_SiteName = u"Bakery";
      site->m_LocalDirectory = CString(pl::FromNative(scratch_ / "site")) + u"\\";
      sites.AddSite(std::move(site));
    });
  }
};

TEST_F(SaveAsLinksDesktopTest, APageSavedIntoADeeperFolderLinksFromThere) {
  const fs::path opened = scratch_ / "site/about.html";
  const std::string before = ReadFile(opened);
  child_ = program_.Start({opened});
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [About us")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  // The navigation bar's red shows only while the site's sheet applies.
  constexpr uint32_t kNavigationBar = 0xC82828;
  int x = 0, y = 0;
  ASSERT_TRUE(desktop_.FindColour(kNavigationBar, x, y));
  // The logo's own brown shows only while its picture is read.
  constexpr uint32_t kLogoBrown = 0xBE783C;
  const fs::path screens = ScreenshotFolder("save-as-links");
  desktop_.Screenshot(screens / "opened.xwd");
  ASSERT_TRUE(desktop_.FindColour(kLogoBrown, x, y));
  Keys("alt+f");
  Keys("a");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Save")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  const fs::path saved = scratch_ / "site/news/about.html";
  ASSERT_TRUE(desktop_.Xdotool({"type", "--delay", "50", saved.string()}));
  Keys("Return");
  std::string text;
  ASSERT_TRUE(WaitFor([&] {
    text = fs::exists(saved) ? ReadFile(saved) : std::string();
    return text.find("</html>") != std::string::npos;
  })) << desktop_.ActiveWindowName()
      << "\n"
      << program_.Printed();
  for (const char* moved : {"href=\"../css/site.css\"", "href=\"../css/print.css\"", "src=\"../images/logo.gif\"",
                            "href=\"../index.html\"", "href=\"../menu/index.html\"", "href=\"index.html\""})
    EXPECT_NE(text.find(moved), std::string::npos) << moved << "\n" << text;
  EXPECT_EQ(text.find("href=\"css/site.css\""), std::string::npos) << text;
  EXPECT_EQ(text.find("href=\"news/index.html\""), std::string::npos) << text;
  EXPECT_EQ(ReadFile(opened), before);
  // The open page, now in the news folder, still finds its sheet.
  ASSERT_TRUE(WaitForProgramIdle());
  Keys("ctrl+Home");
  ASSERT_TRUE(desktop_.WaitUntilStill());
  desktop_.Screenshot(screens / "saved.xwd");
  EXPECT_TRUE(desktop_.FindColour(kNavigationBar, x, y)) << desktop_.ActiveWindowName();
  // And its pictures, read from the new folder.
  EXPECT_TRUE(desktop_.FindColour(kLogoBrown, x, y)) << desktop_.ActiveWindowName();
}

}  // namespace save_as_links_desktop_test
