// A site's file fetched from the loopback FTP server into its local copy
// before it is opened, named by its server path or its local one.
#include "siteviews/files/server_file_opening.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "SiteFTP/definitions/verir_agent.h"
#include "SiteFTP/transfer/steps/step_test_support.h"
#include "platform/net/verir/ftp_test_server.h"
#include "platform/win/system/message_box.h"

namespace {

using namespace step_testing;
using QVVerIR::testing::FtpTestServer;

class ServerFileOpeningTest : public StepTest {
 protected:
  ServerFileOpeningTest() : local_("ql-opening") {
    MakeLoopbackFtpSite(site_, server_, local_);
    std::filesystem::create_directories(server_.root() + "/news");
    std::ofstream(server_.root() + "/news/today.html") << "<p>fresh</p>";
  }
  // The body runs before the members are destroyed, so the connection is closed while the server
  // and the site still exist. The agent outlives the test, hence its cached listing is dropped as
  // well.
  ~ServerFileOpeningTest() override {
    GetVerIRAgent().Disconnect(&site_);
    GetVerIRAgent().ClearListingCache();
  }
  std::string LocalText(const std::string& path) const {
    std::ifstream in(local_.path() + "/" + path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  CString Local(const char16_t* relative) const { return site_.m_LocalDirectory + relative; }

  FtpTestServer server_;
  pl::ScratchFolder local_;
  CSiteInfo site_;
  agent_testing::RecordingStatusDialog status_;
  ScriptedSiteErrors errors_;
  ScriptedQuestion questions_;
  pl::ScriptedMessageBoxes boxes_;
};

// The dot steps cancel out: "old" is pushed and popped again, which leaves news and today.html.
TEST_F(ServerFileOpeningTest, AServerPathIsFetchedAndBecomesTheLocalPath) {
  CString path = u"%%SERVER%%Shop\\news\\.\\old\\..\\today.html";
  ASSERT_EQ(GetServerFileForOpening(&site_, path), 1);
  EXPECT_EQ(path, Local(u"news\\today.html"));
  EXPECT_EQ(LocalText("news/today.html"), "<p>fresh</p>");
}

TEST_F(ServerFileOpeningTest, ALocalPathOfTheSiteIsFetchedInPlace) {
  // The forward slash is deliberate: the path must come back with a backslash in its place.
  CString path = Local(u"news/today.html");
  ASSERT_EQ(GetServerFileForOpening(&site_, path), 1);
  EXPECT_EQ(path, Local(u"news\\today.html"));
  EXPECT_EQ(LocalText("news/today.html"), "<p>fresh</p>");
}

TEST_F(ServerFileOpeningTest, PathsOutsideTheSiteAreRefusedBeforeAnyConnection) {
  // In order: two steps up from the top; a site name that only begins like "Shop"; another site; a
  // local path outside the root; and the bare prefix, with nothing after it.
  for (const char16_t* outside :
       {u"%%SERVER%%Shop\\..\\..\\x", u"%%SERVER%%Shopping\\news\\today.html", u"%%SERVER%%Other\\news\\today.html",
        u"C:\\elsewhere\\today.html", u"%%SERVER%%Shop\\"}) {
    CString path = outside;
    EXPECT_EQ(GetServerFileForOpening(&site_, path), 0) << pl::ToUtf8(outside);
    EXPECT_EQ(path, CString(outside)) << "left as it was";
  }
  CString local;
  // The first path pops "a" and then has nothing left to climb out of; the second returns to the
  // root and goes on to "x".
  EXPECT_FALSE(SiteFileLocalPath(site_, Local(u"a\\..\\..\\x"), local));
  EXPECT_TRUE(SiteFileLocalPath(site_, Local(u"a\\..\\x"), local));
  EXPECT_EQ(local, Local(u"x"));
}

TEST_F(ServerFileOpeningTest, AFailedConnectionOrAMissingFileAnswersZero) {
  CString missing = u"%%SERVER%%Shop\\news\\gone.html";
  EXPECT_EQ(GetServerFileForOpening(&site_, missing), 0);
  EXPECT_EQ(missing, CString(u"%%SERVER%%Shop\\news\\gone.html"));
  // An open connection could be used again without a login, so it is closed before the wrong
  // password is set. Otherwise the second call might fetch the file after all.
  GetVerIRAgent().Disconnect(&site_);
  site_.m_RemoteAccess.m_Password = u"wrong";
  CString path = u"%%SERVER%%Shop\\news\\today.html";
  EXPECT_EQ(GetServerFileForOpening(&site_, path), 0);
  EXPECT_EQ(path, CString(u"%%SERVER%%Shop\\news\\today.html"));
  // No earlier step of this test fetched today.html, so a copy here could only come from the
  // refused login.
  EXPECT_FALSE(std::filesystem::exists(local_.path() + "/news/today.html"));
}

}  // namespace
