// The user's settings file damaged at its end, as a cut write leaves it:
// the program starts on the user's site all the same, says in a box where
// the damaged file was kept and that the settings read before the damage
// were recovered, and the recovered settings are the new file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/net/loopback_http_server.h"
#include "platform/net/verir/ftp_test_server.h"
#include "testing/accessible_texts.h"
#include "testing/loopback_ftp_site.h"
#include "testing/program_desktop_test.h"
#include "testing/program_process.h"
#include "testing/program_site_list.h"
#include "testing/served_folder.h"

// Named: the program tests share unity batches.
namespace damaged_settings_reliability_desktop_test {

namespace fs = std::filesystem;

class DamagedSettingsReliabilityRoadTest : public desktop_session::ProgramDesktopTest {
 protected:
  DamagedSettingsReliabilityRoadTest() : ProgramDesktopTest("damaged-settings-road") {}

  void SetUp() override {
    ProgramDesktopTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    fs::create_directories(ftp_.root() + "/www");
    std::ofstream(ftp_.root() + "/www/index.htm")
        << "<html><head><title>Loop home</title></head><body><p>live text</p></body></html>";
    program_.AddEnvironment("no_proxy=*");
    SaveProgramSiteList(scratch_.path(), [&](CSites& sites) {
      sites.AddSite(MakeWwwFtpSite(u"Loop", http_.Url("/"), scratch_ / "loop-local", ftp_.port(),
                                   {u"Ann", u"Ann", u"ann@site.test"}));
    });
  }

  std::string SettingsFile() const { return scratch_ / "registry/user.reg"; }

  QVVerIR::testing::FtpTestServer ftp_;
  pl::LoopbackHttpServer http_{ServeFolderAsHtml(ftp_.root() + "/www")};
};

TEST_F(DamagedSettingsReliabilityRoadTest, TheSitesReadBeforeTheDamageAreKeptAndTheUserIsTold) {
  ASSERT_TRUE(fs::exists(SettingsFile()));
  std::ofstream(SettingsFile(), std::ios::app) << "[HKEY_CURRENT_USER\\Software\\Orvanel\\Quil";
  desktop_session::AccessibleTexts texts(scratch_, desktop_);
  ASSERT_TRUE(texts.Ready());
  for (const std::string& entry : texts.Environment()) program_.AddEnvironment(entry);
  child_ = program_.Start({});

  std::vector<std::string> labels;
  const auto told = [&] {
    labels = texts.Labels("Quillory");
    for (const std::string& label : labels)
      if (label.find("was damaged") != std::string::npos && label.find(".bad-") != std::string::npos &&
          label.find("recovered") != std::string::npos)
        return true;
    return false;
  };
  ASSERT_TRUE(WaitFor(told)) << desktop_.ActiveWindowName() << program_.Printed();
  Keys("Return");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("[Loop home]")) << desktop_.ActiveWindowName() << program_.Printed();

  bool keptAside = false;
  for (const fs::directory_entry& entry : fs::directory_iterator(scratch_ / "registry"))
    keptAside = keptAside || entry.path().filename().string().rfind("user.reg.bad-", 0) == 0;
  EXPECT_TRUE(keptAside);
  const std::string settings = program_process::ReadFile(SettingsFile());
  EXPECT_NE(settings.find("Loop"), std::string::npos) << "the recovered site is in the new file";
  EXPECT_EQ(settings.find("\\Quil\n"), std::string::npos);
}

}  // namespace damaged_settings_reliability_desktop_test
