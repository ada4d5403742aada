/*
 * Tests the look-ups of server files, the lock names and the clock comparison against real folders
 * and a local FTP server. The fixture pairs a scratch server folder with a scratch local one, and
 * the tests change files behind the agent's back to tell a kept listing from a fresh one. The
 * agents are shared by the whole process, so tests disconnect them when they finish. The
 * comparison table needs no server, as it sets the clock offset by hand.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/verir_agent.h"
#include "SiteFTP/transfer/agents/agent_test_support.h"
#include "SiteFTP/transfer/agents/filesystem_agent.h"
#include "SiteFTP/transfer/facts/remote_file_info.h"
#include "SiteFTP/transfer/facts/server_clock.h"
#include "SiteFTP/transfer/site_transfers.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "platform/net/verir/ftp_test_server.h"
#include "platform/res/resource_library.h"
#include "platform/shell/shell_folders.h"

namespace {

namespace fs = std::filesystem;
using QVVerIR::testing::FtpTestServer;

void Write(const std::string& path, const std::string& text) {
  fs::create_directories(fs::path(path).parent_path());
  // The stream is a temporary, so the file is flushed and closed when the statement ends and the
  // next look-up sees the whole text. An existing file is overwritten.
  std::ofstream(path, std::ios::binary) << text;
}

bool NoDate(const FILETIME& time) { return time.dwLowDateTime == 0xFFFFFFFF && time.dwHighDateTime == 0xFFFFFFFF; }

// A folder site served by the program's file-system agent.
class FolderSiteFacts : public ::testing::Test {
 protected:
  FolderSiteFacts() : server_("ql-facts-server"), local_("ql-facts-local") {
    site_.m_RemoteAccess.m_AccessType = kAccessLocalFolder;
    // An empty path leaves the server folder with its closing backslash, so RemoteRootOf has
    // nothing to add.
    site_.m_RemoteAccess.m_RemoteDirectory = Server("");
    site_.m_LocalDirectory = CString(pl::FromNative(local_.path())) + u"\\";
    // Disconnecting before and after each test keeps the state of the shared agent from passing
    // between tests.
    GetFilesystemAgent().Disconnect(nullptr);
  }
  ~FolderSiteFacts() override { GetFilesystemAgent().Disconnect(nullptr); }
  CString Server(const std::string& path) const {
    CString native(pl::FromNative(server_.path()));
    return native + u"\\" + agent_testing::Wide(path);
  }
  // The native path, for writing and checking files directly; Server gives the same place in the
  // backslash form the code under test takes.
  std::string ServerFile(const std::string& path) const { return server_.path() + "/" + path; }
  CString LocalPath(const std::string& relative) const {
    return site_.m_LocalDirectory + agent_testing::Wide(relative);
  }

  pl::ScratchFolder server_;
  pl::ScratchFolder local_;
  CSiteInfo site_;
  agent_testing::RecordingStatusDialog dialog_;
};

TEST_F(FolderSiteFacts, LookupsListAFolderOnceUntilRefreshed) {
  Write(ServerFile("docs/a.htm"), "12345");
  const CString docs = Server("docs");
  // The starting values of -7 cannot come from a look-up of this file, so the checks below prove
  // that size and permissions were written.
  int64_t size = -7;
  FILETIME time{};
  int permissions = -7;
  EXPECT_EQ(GetRemoteFileInfo(docs, CString(u"a.htm"), &size, &time, &permissions, false, &site_), 0);
  EXPECT_EQ(size, 5);
  EXPECT_EQ(permissions, 0);
  struct stat status {};
  ASSERT_EQ(::stat(ServerFile("docs/a.htm").c_str(), &status), 0);
  const int64_t written = static_cast<int64_t>(status.st_mtime);
  // The file time is cut to whole seconds on its way through the listing, so a difference of one
  // second is allowed.
  EXPECT_LE(std::llabs(FileTimeAsSeconds(time) - written), 1) << "universal time, whole seconds";

  // Written after docs was listed: without refresh the look-up must still miss it, which shows
  // that the folder was not listed again.
  Write(ServerFile("docs/b.htm"), "b");
  EXPECT_EQ(GetRemoteFileInfo(docs, CString(u"b.htm"), &size, &time, nullptr, false, &site_), kFileNotListed)
      << "the kept listing answers";
  // The refresh brings b.htm into the listing, so this miss can only come from the letter case.
  EXPECT_EQ(GetRemoteFileInfo(docs, CString(u"B.HTM"), &size, &time, nullptr, true, &site_), kFileNotListed)
      << "names are exact";
  EXPECT_EQ(GetRemoteFileInfo(docs, CString(u"b.htm"), &size, &time, nullptr, true, &site_), 0) << "refreshed";
  EXPECT_EQ(size, 1);

  // A folder in the name.
  std::string slashed = pl::ToUtf8(docs);
  // The path has backslashes up to docs and a "/" before the name. The split falls at the last
  // separator of either kind, so the folder is docs again and its kept listing can answer.
  EXPECT_EQ(
      GetRemoteFileInfo(CString(), agent_testing::Wide(slashed + "/a.htm"), &size, nullptr, nullptr, false, &site_), 0);
  EXPECT_EQ(size, 5);

  // A missing folder stays missing until the cache goes.
  EXPECT_EQ(GetRemoteFileInfo(Server("gone"), CString(u"x.htm"), &size, nullptr, nullptr, false, &site_), 550);
  Write(ServerFile("gone/x.htm"), "x");
  // The file exists by now, but the 550 above marked the folder as missing. The answer changes to
  // kFileNotListed because it comes from that mark and not from a new attempt to enter the folder.
  EXPECT_EQ(GetRemoteFileInfo(Server("gone"), CString(u"x.htm"), &size, nullptr, nullptr, false, &site_),
            kFileNotListed);
  // Refreshing clears the mark along with the kept listings, so the folder is entered and listed
  // at last.
  EXPECT_EQ(GetRemoteFileInfo(Server("gone"), CString(u"x.htm"), &size, nullptr, nullptr, true, &site_), 0);
}

TEST_F(FolderSiteFacts, LockFilesAreOnlyAnsweredAndAlwaysListedAfresh) {
  Write(ServerFile("docs/a.htm"), "a");
  const CString docs = Server("docs");
  int64_t size = -7;
  FILETIME time{1, 2};
  // This look-up leaves a listing of docs without a lock, the state in which a reused listing
  // would hide the lock written below.
  ASSERT_EQ(GetRemoteFileInfo(docs, CString(u"a.htm"), &size, &time, nullptr, false, &site_), 0);
  EXPECT_EQ(GetRemoteFileInfo(docs, CString(u"a.htm.LCK"), &size, &time, nullptr, false, &site_), kFileNotListed);
  Write(ServerFile("docs/a.htm.LCK"), "Bo||bo@example.test");
  // The look-up of a.htm filled both outs, so they are set back to known values; finding them
  // unchanged afterwards shows that a lock look-up writes neither.
  size = -7;
  time = FILETIME{1, 2};
  EXPECT_EQ(GetRemoteFileInfo(docs, CString(u"a.htm.LCK"), &size, &time, nullptr, false, &site_), 0)
      << "a lock made after the listing";
  EXPECT_EQ(size, -7);
  EXPECT_EQ(time.dwLowDateTime, 1u);
  EXPECT_EQ(time.dwHighDateTime, 2u);

  ListingEntry undated;
  undated.name = u"old.htm";
  undated.size = 3;
  // Both year values that mean no date must lead to the same all-ones time.
  for (int year : {-1, 0}) {
    undated.year = year;
    // The listing is planted in the agent's cache, so the folder need not exist on disk and the
    // entry can have a year that a real file would not give.
    GetFilesystemAgent().KeepListing(Server("kept"), {undated});
    // Zeroed in each round, so the all-ones value must come from this look-up and not from the
    // round before.
    time = FILETIME{};
    EXPECT_EQ(GetRemoteFileInfo(Server("kept"), CString(u"old.htm"), &size, &time, nullptr, false, &site_), 0);
    EXPECT_TRUE(NoDate(time)) << year;
  }
}

TEST_F(FolderSiteFacts, CheckOutOwnersComeFromTheServersLockFile) {
  Write(ServerFile("sub/page.htm.LCK"), "Ann||ann@example.test");
  CString owner;
  // The lock file is already on disk, so the refusal comes from the missing connection alone.
  EXPECT_EQ(GetCheckOutOwner(LocalPath("sub\\page.htm"), owner, &site_), kNoTransferAgent) << "not connected";
  // Connected as the program connects a folder site, naming no root: a root
  // named to the one shared agent outlives its disconnection, and every
  // later check of a connection in this process would look for this test's
  // folder after it is gone.
  ASSERT_EQ(GetFilesystemAgent().Connect(CString(), CString(), CString(), 21, CString(), &site_), 0);
  // The local path sub\page.htm is mapped to sub/page.htm.LCK under the server folder, and the
  // owner is the text before "||".
  EXPECT_EQ(GetCheckOutOwner(LocalPath("sub\\page.htm"), owner, &site_), 0);
  EXPECT_EQ(owner, CString(u"Ann"));
  // No lock was written for this file, so the agent's own failure comes through unchanged.
  EXPECT_EQ(GetCheckOutOwner(LocalPath("sub\\free.htm"), owner, &site_), 550);

  // Of the 300 characters 252 are kept, and the suffix brings the name to 256.
  EXPECT_EQ(LockFileName(CString(std::u16string(300, u'n').c_str())).GetLength(), 256);
  EXPECT_EQ(LockFileName(CString(u"a.htm")), CString(u"a.htm.LCK"));
  EXPECT_EQ(LockFileNamesOf(CString(u"a.htm")), std::vector<CString>{CString(u"a.htm.LCK")});
  // Forty characters lie between the two limits: the written name keeps them all, while the older
  // form is cut to 27, so two different names come back.
  const CString longName(std::u16string(40, u'n').c_str());
  const std::vector<CString> both = LockFileNamesOf(longName);
  ASSERT_EQ(both.size(), 2u);
  EXPECT_EQ(both[0], longName + u".LCK");
  EXPECT_EQ(both[1], CString(std::u16string(27, u'n').c_str()) + u".LCK");
  EXPECT_EQ(FileNameOfPath(CString(u"C:\\site\\a.htm")), CString(u"a.htm"));
  EXPECT_EQ(FileNameOfPath(CString(u"a.htm")), CString(u"a.htm"));
  EXPECT_EQ(SiteRelativeFolderSlashed(LocalPath("x\\y\\a.htm"), site_), CString(u"x/y/"));
  EXPECT_EQ(SiteRelativeFolder(CString(u"C:\\a.htm"), site_), CString(u"C:\\")) << "shorter than the root";
}

TEST_F(FolderSiteFacts, TheClockOffsetIsMeasuredWithAProbeFolder) {
  // The leftover has the lower-case spelling, and the checks at the end want both spellings gone.
  fs::create_directories(ServerFile("xyiznwsk"));
  ASSERT_TRUE(MeasureServerClockOffset(&site_)) << "a leftover probe is cleared first";
  EXPECT_TRUE(site_.m_RemoteAccess.m_ClockOffsetMeasured);
  // The same clock: a raw difference of 0 widened, or of a second either way
  // where the file system's coarse clock and time() straddle a second.
  const int64_t offset = site_.m_RemoteAccess.m_ClockOffset;
  EXPECT_TRUE(offset == 120 || offset == -121 || offset == 121) << offset;
  EXPECT_FALSE(fs::exists(ServerFile("XYIZNWSK")));
  EXPECT_FALSE(fs::exists(ServerFile("xyiznwsk")));

  // In a folder that does not exist the probe can be neither made nor removed. The mark set by the
  // first measurement must be gone as well, so a failure cannot pass for an old success.
  site_.m_RemoteAccess.m_RemoteDirectory = Server("missing");
  EXPECT_FALSE(MeasureServerClockOffset(&site_));
  EXPECT_FALSE(site_.m_RemoteAccess.m_ClockOffsetMeasured);
}

TEST(ServerFacts, SitesWithoutAnAgentReachNoServer) {
  // These access types get no agent, so each function gives up before it uses the host; the
  // missing channel at the end shows that no connection was opened.
  for (int access : {kAccessSFTP, kAccessWebDAV, kAccessNone}) {
    SCOPED_TRACE(access);
    CSiteInfo site;
    site.m_RemoteAccess.m_AccessType = access;
    site.m_RemoteAccess.m_Host = u"127.0.0.1:1";
    site.m_RemoteAccess.m_RemoteDirectory = u"/www/";
    CString owner;
    int64_t size = 0;
    EXPECT_EQ(GetRemoteFileInfo(CString(u"/www"), CString(u"a.htm"), &size, nullptr, nullptr, true, &site),
              kNoTransferAgent);
    EXPECT_EQ(GetCheckOutOwner(CString(u"C:\\a.htm"), owner, &site), kNoTransferAgent);
    EXPECT_FALSE(MeasureServerClockOffset(&site));
    EXPECT_FALSE(site.m_RemoteAccess.HasChannel());
  }
  CString owner;
  // Even a null site must give the plain failure, without being dereferenced.
  EXPECT_EQ(GetCheckOutOwner(CString(u"C:\\a.htm"), owner, nullptr), kNoTransferAgent);
}

int64_t LocalTime(int year, int month, int day, int hour, int minute, int second) {
  std::tm parts{};
  parts.tm_year = year - 1900;
  parts.tm_mon = month - 1;
  parts.tm_mday = day;
  parts.tm_hour = hour;
  parts.tm_min = minute;
  parts.tm_sec = second;
  // Daylight saving is left to mktime, as in the code under test, so both sides agree on the hour
  // in summer and winter.
  parts.tm_isdst = -1;
  return static_cast<int64_t>(std::mktime(&parts));
}

TEST(ServerFacts, ComparisonsAllowForMinuteListingsAndTheClockOffset) {
  CSiteInfo ftp, folder, sftp;
  ftp.m_RemoteAccess.m_AccessType = kAccessFTP;
  sftp.m_RemoteAccess.m_AccessType = kAccessFTP;
  sftp.m_RemoteAccess.m_UseSFTP = true;
  folder.m_RemoteAccess.m_AccessType = kAccessLocalFolder;
  std::tm now{};
  const std::time_t instant = std::time(nullptr);
  localtime_r(&instant, &now);
  // The dates are built from the current year because the comparison treats earlier years
  // differently; fixed years would change their meaning as time passes.
  const int thisYear = now.tm_year + 1900;
  // The 42 seconds matter: they make the local time one with seconds, which decides the rows that
  // fall within the offset. The row that subtracts 42 tests the other outcome.
  const int64_t local = LocalTime(thisYear, 3, 4, 10, 15, 42);
  const int64_t lastYearLocal = LocalTime(thisYear - 1, 6, 7, 14, 33, 5);
  // The less obvious rows: a server time 100 earlier with offset 180 runs against the offset, so
  // it is compared with local plus 180 and is older. A server time 180 earlier with offset -180
  // lies exactly on the edge of the window, which is included, so the local seconds give -1 and
  // not 0. INT64_MAX stands for a time that cannot be broken down.
  const struct {
    const char* what;
    const CSiteInfo* site;
    int64_t offset;
    int64_t local;
    int64_t server;
    int answer;
  } cases[] = {
      {"ftp: listed to the minute", &ftp, 0, local, LocalTime(thisYear, 3, 4, 10, 15, 0), 0},
      {"ftp: a later minute", &ftp, 0, local, LocalTime(thisYear, 3, 4, 10, 16, 0), 1},
      {"ftp: an earlier year by date", &ftp, 0, lastYearLocal, LocalTime(thisYear - 1, 6, 7, 0, 0, 0), 0},
      {"ftp: no server time", &ftp, 0, local, INT64_MAX, -1},
      {"sftp keeps seconds", &sftp, 0, local, LocalTime(thisYear, 3, 4, 10, 15, 0), -1},
      {"folder: a second later", &folder, 0, local, local + 1, 1},
      {"folder: a second earlier", &folder, 0, local, local - 1, -1},
      {"folder: within the offset, local seconds", &folder, 180, local, local + 100, -1},
      {"folder: within the offset, no local seconds", &folder, 180, local - 42, local - 42 + 100, 1},
      {"folder: beyond the offset", &folder, 180, local, local + 200, 1},
      {"folder: behind a later offset", &folder, 180, local, local - 100, -1},
      {"folder: a negative offset", &folder, -180, local, local - 200, -1},
      {"folder: at the shifted time", &folder, -180, local, local - 180, -1},
      {"no site", nullptr, 0, local, local + 500, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The rows share the site objects, so each sets its own offset before comparing. The cast is
    // allowed because the objects themselves are not const.
    if (c.site) const_cast<CSiteInfo*>(c.site)->m_RemoteAccess.m_ClockOffset = c.offset;
    EXPECT_EQ(CompareFileTimes(c.local, c.server, c.site), c.answer);
  }

  EXPECT_EQ(TruncateToMinute(local), LocalTime(thisYear, 3, 4, 10, 15, 0));
  EXPECT_EQ(SecondOf(local), 42);
  // The year of such a time does not fit the broken-down form, so the fallbacks come back: 0 for a
  // date field, -1 for a time field.
  EXPECT_EQ(YearOf(INT64_MAX), 0);
  EXPECT_EQ(HourOf(INT64_MAX), -1);
  ListingEntry entry;
  entry.year = thisYear;
  entry.month = 3;
  entry.day = 4;
  entry.hour = 10;
  entry.minute = 15;
  entry.second = 42;
  FILETIME time{};
  ASSERT_TRUE(ListingEntryToFileTime(entry, &time, false));
  EXPECT_EQ(FileTimeAsSeconds(time), local);
  ASSERT_TRUE(ListingEntryToFileTime(entry, &time, true));
  // Ignoring seconds takes off exactly the 42 of the entry.
  EXPECT_EQ(FileTimeAsSeconds(time), local - 42);
  EXPECT_FALSE(ListingEntryToFileTime(entry, nullptr, false));
  // Whole seconds survive the way to a file time and back without loss.
  EXPECT_EQ(FileTimeAsSeconds(SecondsAsFileTime(local)), local);
}

// An FTP site whose lock is written by another client after a listing.
TEST(ServerFacts, AnFtpLockReadSeesALockMadeSinceTheListing) {
  pl::InstallStringResourceLoader();
  // The resource handle is global to the process, so the earlier one is kept and put back at the
  // end of the test.
  const HINSTANCE previous = AfxGetResourceHandle();
  AfxSetResourceHandle(pl::LoadResourceLibrary((pl::GetConfigurationFolderPath() + u"CZResources.dll").c_str()));
  agent_testing::RecordingStatusDialog dialog;
  const SiteTransferServices services;
  FtpTestServer server;
  Write(server.root() + "/www/sub/page.htm", "page");
  CSiteInfo site;
  site.m_SiteName = u"Shop";
  site.m_LocalDirectory = u"C:\\Shop\\";
  site.m_RemoteAccess.m_AccessType = kAccessFTP;
  site.m_RemoteAccess.m_RemoteDirectory = u"/www";
  site.m_RemoteAccess.m_Host = agent_testing::Wide("127.0.0.1:" + std::to_string(server.port()));
  site.m_RemoteAccess.m_User = agent_testing::Wide(FtpTestServer::kUser);
  site.m_RemoteAccess.m_Password = agent_testing::Wide(FtpTestServer::kPassword);
  CVerIRAgent& agent = GetVerIRAgent();
  ASSERT_EQ(
      agent.Connect(site.m_RemoteAccess.m_Host, site.m_RemoteAccess.m_User, site.m_RemoteAccess.m_Password, &site), 0);
  int64_t size = 0;
  // Leaves a kept listing of the folder, made before any lock exists.
  ASSERT_EQ(GetRemoteFileInfo(CString(u"/www/sub"), CString(u"page.htm"), &size, nullptr, nullptr, false, &site), 0);
  CString owner;
  EXPECT_EQ(GetCheckOutOwner(CString(u"C:\\Shop\\sub\\page.htm"), owner, &site), 550) << "no lock yet";
  Write(server.root() + "/www/sub/page.htm.LCK", "Cy||cy@example.test");
  // The lock's name makes the check before the read list the folder afresh; judged by the kept
  // listing, the lock would still be missing.
  EXPECT_EQ(GetCheckOutOwner(CString(u"C:\\Shop\\sub\\page.htm"), owner, &site), 0)
      << pl::ToUtf8(agent.GetLastErrorText());
  EXPECT_EQ(owner, CString(u"Cy"));
  // The page itself must still be found after the separate lock listing, with the 4 bytes of its
  // text.
  EXPECT_EQ(GetRemoteFileInfo(CString(u"/www/sub"), CString(u"page.htm"), &size, nullptr, nullptr, false, &site), 0);
  EXPECT_EQ(size, 4);

  EXPECT_TRUE(MeasureServerClockOffset(&site)) << pl::ToUtf8(agent.GetLastErrorText());
  // Both clocks are cut to the minute. In the same minute the difference is 0, widened to 120; if
  // the probe is listed in one minute and the local clock read in the next, it is -60, widened to
  // -180.
  EXPECT_TRUE(site.m_RemoteAccess.m_ClockOffset == 120 || site.m_RemoteAccess.m_ClockOffset == -180)
      << site.m_RemoteAccess.m_ClockOffset;
  EXPECT_FALSE(fs::exists(server.root() + "/www/XYIZNWSK"));
  agent.Disconnect(&site);
  AfxSetResourceHandle(previous);
}

// One folder text names another folder on another server: after the agent
// connects elsewhere, a look-up there lists it even when the agent's
// listing of some other folder is fresh.
TEST(ServerFacts, ConnectingElsewhereForgetsTheLastAskedFolder) {
  pl::InstallStringResourceLoader();
  const HINSTANCE previous = AfxGetResourceHandle();
  AfxSetResourceHandle(pl::LoadResourceLibrary((pl::GetConfigurationFolderPath() + u"CZResources.dll").c_str()));
  agent_testing::RecordingStatusDialog dialog;
  const SiteTransferServices services;
  FtpTestServer shopServer, clubServer;
  Write(shopServer.root() + "/www/shop.htm", "shop");
  Write(clubServer.root() + "/www/club.htm", "club");
  Write(clubServer.root() + "/other/x.htm", "x");
  // The two sites differ in name and port alone, so the same folder text is valid on both servers.
  auto siteOf = [](CSiteInfo& site, const char16_t* name, const FtpTestServer& server) {
    site.m_SiteName = name;
    site.m_RemoteAccess.m_AccessType = kAccessFTP;
    site.m_RemoteAccess.m_Host = agent_testing::Wide("127.0.0.1:" + std::to_string(server.port()));
    site.m_RemoteAccess.m_User = agent_testing::Wide(FtpTestServer::kUser);
    site.m_RemoteAccess.m_Password = agent_testing::Wide(FtpTestServer::kPassword);
  };
  CSiteInfo shop, club;
  siteOf(shop, u"Shop", shopServer);
  siteOf(club, u"Club", clubServer);
  CVerIRAgent& agent = GetVerIRAgent();
  auto connect = [&](CSiteInfo& site) {
    return agent.Connect(site.m_RemoteAccess.m_Host, site.m_RemoteAccess.m_User, site.m_RemoteAccess.m_Password, &site);
  };
  ASSERT_EQ(connect(shop), 0) << pl::ToUtf8(agent.GetLastErrorText());
  int64_t size = 0;
  // Makes /www the last asked folder while the agent is connected to the shop.
  EXPECT_EQ(GetRemoteFileInfo(CString(u"/www"), CString(u"shop.htm"), &size, nullptr, nullptr, false, &shop), 0);

  ASSERT_EQ(connect(club), 0) << pl::ToUtf8(agent.GetLastErrorText());
  // Gives the agent a fresh listing of another folder without going through GetRemoteFileInfo, so
  // the last asked folder is not updated by it. Were /www still remembered from the shop, the next
  // look-up would take this listing for that of /www and miss club.htm.
  ASSERT_EQ(agent.ChangeFolder(CString(u"/other"), &club), 0);
  ASSERT_EQ(agent.RefreshListing(&club), 0);
  EXPECT_EQ(GetRemoteFileInfo(CString(u"/www"), CString(u"club.htm"), &size, nullptr, nullptr, false, &club), 0)
      << "the club's own folder is listed, not the last one listed";
  EXPECT_EQ(size, 4);
  // A listing of /www kept from the shop would find this file, so the miss shows that the club's
  // listing answers.
  EXPECT_EQ(GetRemoteFileInfo(CString(u"/www"), CString(u"shop.htm"), &size, nullptr, nullptr, false, &club),
            kFileNotListed);
  agent.Disconnect(&club);
  agent.Disconnect(&shop);
  AfxSetResourceHandle(previous);
}

}  // namespace
