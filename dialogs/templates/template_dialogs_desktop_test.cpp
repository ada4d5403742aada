// File > Save as Template in the program on a desktop, by keyboard: the page
// of a loopback site is saved under the name typed in the dialog, into the
// Templates folder of the site's local copy, with its "head" region.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "SiteFTP/definitions/site_list.h"
#include "platform/net/verir/ftp_test_server.h"
#include "platform/reg/profile.h"
#include "testing/loopback_ftp_site.h"
#include "testing/program_desktop_test.h"

// Named: the program tests share unity batches.
namespace template_dialogs_desktop_test {

namespace fs = std::filesystem;
using program_process::ReadFile;

class TemplateDialogsDesktopTest : public desktop_session::ProgramDesktopTest {
 protected:
  TemplateDialogsDesktopTest() : ProgramDesktopTest("template-dialogs-desktop") {}

  void SetUp() override {
    ProgramDesktopTest::SetUp();
    if (IsSkipped()) return;
    program_.AddEnvironment("no_proxy=*");
    setenv("QUILLORY_REGISTRY_DIR", (scratch_ / "registry").c_str(), 1);
    pl::AppProfile().SetRegistryKey(u"Orvanel", u"Quillory 3");
    CSites& sites = CSites::Get();
    sites.RemoveAll();
    sites.LoadFromRegistry();
    AddLoopbackFtpSite(u"Bakery", scratch_.path(), "site", ftp_.port());
    sites.SaveToRegistry(0, false);
    sites.RemoveAll();
    pl::AppProfile().SetRegistryKey(u"", u"");
    unsetenv("QUILLORY_REGISTRY_DIR");
  }

  // Every message box in front answered with its default button until the
  // window named is active.
  bool AnswerBoxesUntil(const std::string& window) {
    return WaitFor([&] {
      const std::string active = desktop_.ActiveWindowName();
      if (active == "Quillory") desktop_.Xdotool({"key", "Return"});
      return active.find(window) != std::string::npos;
    });
  }

  QVVerIR::testing::FtpTestServer ftp_;
};

TEST_F(TemplateDialogsDesktopTest, SaveAsTemplateWritesTheNameTypedIntoTheSiteTemplatesFolder) {
  child_ = program_.Start({scratch_ / "site/about.html"});
  ASSERT_TRUE(AnswerBoxesUntil("Quillory - [About us")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("alt+f");
  Keys("t");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Save as Template")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  // The name box has the page's name selected: typing replaces it.
  ASSERT_TRUE(desktop_.Xdotool({"type", "--delay", "100", "story"}));
  Keys("Return");
  const fs::path saved = scratch_ / "site/Templates/story.dwt";
  // The page has no editable regions: the question is answered Yes.
  ASSERT_TRUE(WaitFor([&] {
    const std::string active = desktop_.ActiveWindowName();
    if (active.find("Quillory - [") == std::string::npos && active != "Save as Template")
      desktop_.Xdotool({"key", "Return"});
    return fs::exists(saved);
  })) << desktop_.ActiveWindowName();
  std::string text;
  ASSERT_TRUE(WaitFor([&] {
    text = ReadFile(saved);
    return text.find("</html>") != std::string::npos;
  }));
  EXPECT_NE(text.find("<!-- TemplateBeginEditable name=\"head\" -->"), std::string::npos) << text;
  EXPECT_NE(text.find("harbour master"), std::string::npos);
}

}  // namespace template_dialogs_desktop_test
