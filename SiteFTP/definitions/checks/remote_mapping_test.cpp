/*
 * Runs the mapping check and the path guessing against real local servers, and tests the candidate
 * addresses on their own. A web server and an FTP server share one folder, so an upload through
 * one can be read through the other, and changing the remote directory or the root address creates
 * a mismatch at will. After most runs the shared folder is searched for temporary items, because
 * the check has to clean up on success and on failure.
 */
#include <filesystem>
#include <fstream>

#include "SiteFTP/definitions/checks/remote_path_guesses.h"
#include "SiteFTP/definitions/checks/site_checks_test_support.h"
#include "platform/net/verir/dav_test_server.h"
#include "platform/net/verir/ftp_test_server.h"
#include "platform/net/verir/verir_exception.h"

namespace {

namespace fs = std::filesystem;
using QVVerIR::URI;
using QVVerIR::testing::DavTestServer;
using QVVerIR::testing::FtpServerOptions;
using QVVerIR::testing::FtpTestServer;
using site_checks_testing::SiteChecksTest;
using site_checks_testing::Wide;

// A web server and an FTP server on one folder.
class RemoteMapping : public SiteChecksTest {
 protected:
  RemoteMapping() : ftp_(SharedRoot(web_)) {
    // Keeps requests to the loopback address away from a proxy set in the environment.
    setenv("no_proxy", "*", 1);
    site_.m_SiteName = u"Shop";
    site_.m_RootURL = Wide("http://127.0.0.1:" + std::to_string(web_.port()) + "/");
    site_.m_RemoteAccess.m_AccessType = kAccessFTP;
    site_.m_RemoteAccess.m_Host = Wide("127.0.0.1:" + std::to_string(ftp_.port()));
    site_.m_RemoteAccess.m_User = Wide(FtpTestServer::kUser);
    site_.m_RemoteAccess.m_Password = Wide(FtpTestServer::kPassword);
  }
  static FtpServerOptions SharedRoot(const DavTestServer& web) {
    FtpServerOptions options;
    options.root = web.root();
    return options;
  }
  // What the servers' folder holds, beside what the test made.
  std::vector<std::string> Leftovers() const {
    // Page and temporary folder both have names starting with TMP, and the recursive walk also
    // finds a page inside such a folder.
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(web_.root()))
      if (entry.path().filename().string().starts_with("TMP")) names.push_back(entry.path().string());
    return names;
  }

  // Members are built in the order of declaration, and ftp_ takes its root folder from web_, so
  // web_ has to stand first.
  DavTestServer web_;
  FtpTestServer ftp_;
  CSiteInfo site_;
};

TEST_F(RemoteMapping, AMatchReadsThePageBackAndLeavesNothing) {
  for (const bool tempFolder : {false, true}) {
    for (const bool permissions : {false, true}) {
      CString error;
      std::unique_ptr<QVVerIR::VerIRException> failure;
      EXPECT_TRUE(site_.VerifyRemoteMapping(error, permissions, tempFolder, &failure)) << pl::ToUtf8(error.View());
      EXPECT_TRUE(error.IsEmpty()) << pl::ToUtf8(error.View());
      EXPECT_FALSE(failure);
      EXPECT_TRUE(Leftovers().empty()) << tempFolder;
    }
  }
  // Shows that the page was asked for through the web server and not just found in the shared
  // folder.
  EXPECT_TRUE(web_.accessLogHas("/TMP"));
}

TEST_F(RemoteMapping, AMismatchIsExplainedAndLeavesNothing) {
  fs::create_directory(fs::path(web_.root()) / "sub");
  web_.handOver(fs::path(web_.root()) / "sub");
  // Uploads now land in /sub while the web address still reads from the root, so the marker page
  // is not found there.
  site_.m_RemoteAccess.m_RemoteDirectory = u"/sub";
  for (const bool tempFolder : {false, true}) {
    CString error;
    EXPECT_FALSE(site_.VerifyRemoteMapping(error, false, tempFolder, nullptr));
    EXPECT_EQ(error, Text(u"site/quillorist/path does not match"));
    EXPECT_TRUE(Leftovers().empty()) << tempFolder;
  }
  site_.m_Controlled = 1;
  CString error;
  EXPECT_FALSE(site_.VerifyRemoteMapping(error, false, false, nullptr));
  EXPECT_EQ(error, Text(u"site/quillorist/cant connect to website"));
  // Has to be cleared first, because the message for controlled sites would win over the one for
  // the protocol.
  site_.m_Controlled = 0;
  // The error text still holds the previous message here; the unsupported protocol case replaces
  // it regardless.
  site_.m_RootURL = u"gopher://127.0.0.1/";
  EXPECT_FALSE(site_.VerifyRemoteMapping(error, false, false, nullptr));
  EXPECT_EQ(error, Text(u"sitesetup/wizard/error/conn/unsupported protocol"));
  EXPECT_TRUE(Leftovers().empty());
}

TEST_F(RemoteMapping, GuessingFindsTheFolderServingTheWebAddress) {
  fs::create_directory(fs::path(web_.root()) / "shop");
  web_.handOver(fs::path(web_.root()) / "shop");
  site_.m_RootURL += u"shop/";
  EXPECT_TRUE(site_.GuessRemotePath());
  EXPECT_EQ(site_.m_RemoteAccess.m_RemoteDirectory, CString(u"/shop/"));
  ASSERT_EQ(prompts_.progressSteps.size(), 1u) << "the first candidate served it";
  // A step is recorded before each trial, so a single entry of 0 out of 18 means that the search
  // ended with the first candidate.
  EXPECT_EQ(prompts_.progressSteps[0], std::make_pair(0, 18));
  EXPECT_TRUE(Leftovers().empty());
  // Sites that have a remote folder, or another kind of access, never guess.
  EXPECT_FALSE(site_.GuessRemotePath());
  for (const int access : {kAccessWebDAV, kAccessLocalFolder}) {
    CSiteInfo other;
    other.m_RemoteAccess.m_AccessType = access;
    EXPECT_FALSE(other.GuessRemotePath());
  }
  // The refused guesses return before a progress display is made, so they add no steps.
  EXPECT_EQ(prompts_.progressSteps.size(), 1u);
}

TEST_F(RemoteMapping, GuessingStopsWhenCancelledOrOutOfTime) {
  site_.m_RootURL += u"nowhere/";
  prompts_.cancelAfterSteps = 0;
  EXPECT_FALSE(site_.GuessRemotePath());
  // One step and not none, because the limits are first asked after an address has been tried.
  EXPECT_EQ(prompts_.progressSteps.size(), 1u);
  prompts_.cancelAfterSteps = -1;
  prompts_.progressSteps.clear();
  // A budget of zero puts the deadline at the start, which ends the search after its first trial.
  EXPECT_FALSE(site_.GuessRemotePath(0));
  EXPECT_EQ(prompts_.progressSteps.size(), 1u);
  // The trial directory has to be emptied again, or the site would keep a folder that failed the
  // check.
  EXPECT_TRUE(site_.m_RemoteAccess.m_RemoteDirectory.IsEmpty());
  EXPECT_TRUE(Leftovers().empty());
}

TEST(RemotePathGuesses, CandidatesCombineWithTheWebPathBelowAUserFolder) {
  const URI top("ftp://h.test/");
  const URI home("ftp://h.test/home/u/");
  // Each start gives the candidate alone and then with the web path added; a start below the root
  // adds the same pair from the root, so home yields four addresses. The ~u part is dropped in the
  // FTP and SFTP rows but kept in the WebDAV row. Duplicates stay: top with "/~u" and no candidate
  // gives "/" twice.
  const struct {
    const URI* start;
    const char* webPath;
    const char16_t* candidate;
    int access;
    std::vector<std::string> paths;
  } cases[] = {
      {&top, "/~u/sub/", u"www/", kAccessFTP, {"/www/", "/www/sub/"}},
      {&top, "/~u", u"", kAccessFTP, {"/", "/"}},
      {&top, "/site/", u"/htdocs", kAccessSFTP, {"/htdocs", "/htdocs/site/"}},
      {&home, "/~u/sub", u"www/", kAccessFTP, {"/home/u/www/", "/home/u/www/sub/", "/www/", "/www/sub"}},
      {&home, "/~u/sub", u"", kAccessWebDAV, {"/home/u/", "/home/u/~u/sub/", "/", "/~u/sub"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> paths;
    for (const URI& address : RemotePathCandidateAddresses(*c.start, c.webPath, CString(c.candidate), c.access))
      paths.push_back(address.GetPath());
    // Comparing whole lists checks the order too, which matters because guessing stops at the
    // first address that verifies.
    EXPECT_EQ(paths, c.paths) << c.webPath << " " << pl::ToUtf8(c.candidate);
  }
}

}  // namespace
