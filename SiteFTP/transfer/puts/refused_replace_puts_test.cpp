// A put or check-in whose replace the server refuses or leaves unanswered,
// on every kind of site whose puts go through an agent: the old page stays
// whole under its name and the put is never reported done.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SiteFTP/definitions/host_key_question.h"
#include "SiteFTP/definitions/verir_agent.h"
#include "SiteFTP/transfer/puts/put_test_support.h"
#include "SiteFTP/transfer/puts/server_puts.h"
#include "platform/net/verir/ftp_test_server.h"
#include "platform/net/verir/ssh_test_server.h"
#include "platform/win/system/message_box.h"

namespace {

using namespace put_testing;
using QVVerIR::testing::FtpServerOptions;
using QVVerIR::testing::FtpTestServer;
using QVVerIR::testing::SshTestServer;

constexpr const char* kOldPage = "old server page";

// A file that no rename may replace: immutable where the file system and
// the user's rights allow it, else in a folder that cannot be written
// (which refuses the new page's twin as well).
class UnreplaceableFile {
 public:
  explicit UnreplaceableFile(std::string path) : path_(std::move(path)) {
    immutable_ = SetImmutable(true);
    if (!immutable_) fs::permissions(Folder(), fs::perms::owner_write, fs::perm_options::remove);
  }
  ~UnreplaceableFile() {
    if (immutable_) {
      SetImmutable(false);
    } else {
      fs::permissions(Folder(), fs::perms::owner_write, fs::perm_options::add);
    }
  }
  UnreplaceableFile(const UnreplaceableFile&) = delete;
  UnreplaceableFile& operator=(const UnreplaceableFile&) = delete;

 private:
  std::string Folder() const { return fs::path(path_).parent_path().string(); }
  bool SetImmutable(bool on) const {
    const int fd = ::open(path_.c_str(), O_RDONLY | O_NOFOLLOW);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return done;
  }

  std::string path_;
  bool immutable_ = false;
};

// Ann's check-in site "Shop" with its server side a folder ("folder"), the
// loopback FTP server ("ftp") or the loopback SFTP server ("sftp"), each
// started anew for every case with the command to refuse or leave
// unanswered.
class RefusedReplacePuts : public StepTest, public ::testing::WithParamInterface<const char*> {
 protected:
  RefusedReplacePuts() : local_("ql-refused-local") {
    // The site names each server's key: nobody is asked to trust one.
    SetHostKeyAsker([](const HostKeyQuestion& question) {
      ADD_FAILURE() << "asked to trust " << pl::ToUtf8(question.fingerprint);
      return false;
    });
  }
  ~RefusedReplacePuts() override {
    Disconnect();
    SetHostKeyAsker(nullptr);
  }

  const std::string kind_ = GetParam();
  // The name this kind of server gives the rename command.
  std::string Rename() const { return kind_ == "ftp" ? "RNFR" : "rename"; }

  void Serve(const std::string& refuse, const std::string& stall, const std::string& kill = "") {
    Disconnect();
    unreplaceable_.reset();
    ftp_.reset();
    ssh_.reset();
    CRemoteAccess& access = site_.m_RemoteAccess;
    access.m_ChannelOptions.clear();
    if (kind_ == "ftp") {
      FtpServerOptions options;
      options.root = folder_.path();
      options.refuse = refuse;
      options.stall = stall;
      options.kill = kill;
      ftp_ = std::make_unique<FtpTestServer>(options);
      MakeLoopbackFtpSite(site_, *ftp_, local_);
      root_ = folder_.path();
    } else if (kind_ == "sftp") {
      ssh_ = std::make_unique<SshTestServer>(SshTestServer::Options{.refuse = refuse, .stall = stall, .kill = kill});
      MakeLoopbackSftpSite(*ssh_);
      root_ = ssh_->root();
    } else {
      access.m_AccessType = kAccessLocalFolder;
      access.m_User = u"user";
      access.m_RemoteDirectory = CString(pl::FromNative(folder_.path())) + u"\\";
      root_ = folder_.path();
    }
    access.m_EnableCheckInOut = true;
    access.m_ClockOffsetMeasured = true;
    access.m_ChannelOptions.insert(access.m_ChannelOptions.end(), {{"TimeOut", "1"}, {"OpTOut", "1"}});
    site_.m_LocalDirectory = CString(pl::FromNative(local_.path())) + u"\\";
    site_.m_SiteName = u"Shop";
    site_.m_UserAlias = u"Ann";
    site_.m_EmailAddress = u"ann@example.test";
    site_.m_UseMetafile = false;
  }
  // The SFTP server's site: its folder is the server's root.
  void MakeLoopbackSftpSite(const SshTestServer& server) {
    CRemoteAccess& access = site_.m_RemoteAccess;
    access.m_AccessType = kAccessFTP;
    access.m_UseSFTP = true;
    access.m_Host = Wide("127.0.0.1:" + std::to_string(server.port()));
    access.m_User = Wide(server.user());
    access.m_RemoteDirectory = Wide(server.root() + "/");
    access.m_ChannelOptions = {{"known_hosts_file", keys_.path() + "/known_hosts"},
                               {"ssh_private_key", server.clientKey()},
                               {"accept_hostkey_hash", server.hostKeyHash()}};
  }
  void Disconnect() {
    GetVerIRAgent().Disconnect(&site_);
    GetVerIRAgent().ClearListingCache();
    GetFilesystemAgent().Disconnect(nullptr);
    // The next server may take the same port with a key of its own.
    site_.DisconnectChannel();
    fs::remove(keys_.path() + "/known_hosts");
  }
  std::string ServerFile(const std::string& name) const { return root_ + "/" + name; }
  std::string LocalFile(const std::string& name) const { return local_.path() + "/" + name; }
  PutFileRequest PagePut(bool checkIn) {
    PutFileRequest request;
    request.fileName = u"page.htm";
    request.answers = &answers_;
    request.site = &site_;
    request.checkIn = checkIn;
    return request;
  }

  pl::ScratchFolder folder_{"ql-refused-server"};
  pl::ScratchFolder keys_{"ql-refused-keys"};
  pl::ScratchFolder local_;
  std::unique_ptr<FtpTestServer> ftp_;
  std::unique_ptr<SshTestServer> ssh_;
  std::unique_ptr<UnreplaceableFile> unreplaceable_;
  std::string root_;
  CSiteInfo site_;
  PutAnswers answers_;
};

TEST_P(RefusedReplacePuts, APutOrCheckInThatCannotReplaceKeepsTheLivePageAndSaysSo) {
  struct Case {
    const char* trace;
    // The rename refused or left unanswered: every one, or the N-th (the
    // first moves the live page aside, the second renames the new one in).
    const char* refuse;
    const char* stall;
    bool checkIn;
    int expected;  // 0: the agent's error, whatever its number
    bool folderToo;
    // The put tried again after the lost connection, and put the page.
    bool replaced = false;
  };
  const Case cases[] = {
      {"rename refused, put", "", "", false, 0, true},
      {"rename refused, check-in", "", "", true, 0, true},
      {"rename in refused, put", ":2", "", false, 0, false},
      {"rename in refused, check-in", ":2", "", true, 0, false},
      {"rename unanswered, skipped after three tries", nullptr, "", false, kPutSkippedLostConnection, false},
      {"rename in unanswered, put again", nullptr, ":2", false, 0, false, true},
  };
  for (const Case& c : cases) {
    if (kind_ == "folder" && !c.folderToo) continue;
    SCOPED_TRACE(c.trace);
    const std::string refuse = c.refuse ? Rename() + c.refuse : "";
    const std::string stall = c.refuse ? "" : Rename() + c.stall;
    Serve(refuse, stall);
    // Ann's own lock, as her login names her.
    const std::string lock = "Ann (" + pl::ToUtf8(site_.m_RemoteAccess.m_User) + ")||ann@example.test";
    for (const std::string& name : EntryNames(root_)) fs::remove(ServerFile(name));
    Write(ServerFile("page.htm"), kOldPage);
    if (c.checkIn) Write(ServerFile("page.htm.LCK"), lock);
    Write(LocalFile("page.htm"), "new local page");
    if (kind_ == "folder") unreplaceable_ = std::make_unique<UnreplaceableFile>(ServerFile("page.htm"));
    agent_testing::RecordingStatusDialog status;
    ScriptedSiteErrors errors;
    errors.replies = {kErrorAnswerFirst};
    pl::ScriptedMessageBoxes boxes;
    boxes.Answer(IDOK);
    ClearHandledItems();
    ASSERT_EQ(ConnectToSite(ConnectTo(&site_)), 0);
    const int result = PutLocalFile(PagePut(c.checkIn));
    unreplaceable_.reset();
    if (c.replaced) {
      EXPECT_EQ(result, 0);
      EXPECT_EQ(Read(ServerFile("page.htm")), "new local page");
      EXPECT_EQ(EntryNames(root_), (std::vector<std::string>{"page.htm", "page.htm.LCK"})) << "checked out to Ann";
      continue;
    }
    if (c.expected != 0) {
      EXPECT_EQ(result, c.expected);
    } else {
      EXPECT_GT(result, 0) << "the agent's error";
    }
    EXPECT_EQ(Read(ServerFile("page.htm")), kOldPage);
    std::vector<std::string> left = {"page.htm"};
    if (c.checkIn) left.push_back("page.htm.LCK");
    EXPECT_EQ(EntryNames(root_), left) << "no twin, no aside copy";
    if (c.checkIn) {
      EXPECT_EQ(Read(ServerFile("page.htm.LCK")), lock) << "the lock stays";
      EXPECT_FALSE(IsFileReadOnly(LocalFile("page.htm")));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Sites, RefusedReplacePuts, ::testing::Values("folder", "ftp", "sftp"));

// The server itself dies on a request of the put's replace, which no test
// can cut from outside the agent's own connection: the put is not done
// unless the new page is in, the next connection reads the page whole and
// a put then replaces it, leaving nothing beside it.
using ServerKilledPuts = RefusedReplacePuts;

TEST_P(ServerKilledPuts, APutCutOffByTheServerDyingLeavesThePageToTheNextConnection) {
  struct Case {
    const char* trace;
    // The request the server dies on, after this kind's rename.
    const char* diesOn;
    bool pageLeft;
    const char* read;
    bool done = false;
  };
  const Case cases[] = {
      {"moving the live page aside", ":1", true, kOldPage},
      {"renaming the new page in", ":2", false, kOldPage},
      {"deleting the aside copy", nullptr, true, "new local page", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.trace);
    const std::string dieOn = c.diesOn ? Rename() + c.diesOn : kind_ == "ftp" ? "DELE" : "remove";
    Serve("", "", dieOn);
    for (const std::string& name : EntryNames(root_)) fs::remove(ServerFile(name));
    Write(ServerFile("page.htm"), kOldPage);
    Write(LocalFile("page.htm"), "new local page");
    agent_testing::RecordingStatusDialog status;
    // Ann stops when told the connection is lost: the server is gone.
    ScriptedSiteErrors errors;
    errors.replies = {kErrorAnswerMiddle};
    pl::ScriptedMessageBoxes boxes;
    boxes.Answer(IDOK);
    ClearHandledItems();
    ASSERT_EQ(ConnectToSite(ConnectTo(&site_)), 0);
    const PutFileRequest request = PagePut(false);
    const int result = PutLocalFile(request);
    if (c.done) {
      EXPECT_EQ(result, 0);
    } else {
      EXPECT_NE(result, 0) << "a put the server died in is not done";
    }
    EXPECT_EQ(fs::exists(ServerFile("page.htm")), c.pageLeft);
    if (!c.pageLeft) {
      EXPECT_EQ(Read(ServerFile("page.htm.aside")), kOldPage) << "the old page waits aside";
    }

    // Served again as it was left: the next connection reads the page.
    if (kind_ == "ftp") {
      Serve("", "");
    } else {
      Disconnect();
      ssh_->Restart();
    }
    ASSERT_EQ(ConnectToSite(ConnectTo(&site_)), 0);
    const std::string copy = LocalFile("read.htm");
    const std::string served = kind_ == "ftp" ? "/page.htm" : root_ + "/page.htm";
    EXPECT_EQ(GetVerIRAgent().GetFile(Wide(served), CString(pl::FromNative(copy)), 1, &site_), 0);
    EXPECT_EQ(Read(copy), c.read);
    EXPECT_EQ(Read(ServerFile("page.htm")), c.read);
    fs::remove(copy);
    ClearHandledItems();
    EXPECT_EQ(PutLocalFile(request), 0);
    EXPECT_EQ(Read(ServerFile("page.htm")), "new local page");
    EXPECT_EQ(EntryNames(root_), (std::vector<std::string>{"page.htm", "page.htm.LCK"})) << "checked out to Ann";
  }
}

INSTANTIATE_TEST_SUITE_P(Sites, ServerKilledPuts, ::testing::Values("ftp", "sftp"));

}  // namespace
