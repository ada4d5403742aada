// The FTP agent through the transfer agents' interface, on FTP servers
// started on loopback.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/verir_agent.h"
#include "SiteFTP/transfer/agents/agent_test_support.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "platform/net/verir/ftp_test_server.h"
#include "platform/res/resource_library.h"
#include "platform/shell/shell_folders.h"

namespace {

namespace fs = std::filesystem;
using agent_testing::Counting;
using agent_testing::Names;
using agent_testing::RecordingStatusDialog;
using QVVerIR::testing::FtpTestServer;

// Sets up two loopback FTP servers, each with a site of its own, and a single agent that serves
// both. That makes it possible to switch servers under one agent, where anything remembered from
// the first could wrongly answer for the second. The agent counts its real listings.
class FtpAgentListing : public ::testing::Test {
 protected:
  FtpAgentListing() : local_("ql-ftp-agent-local") {
    pl::InstallStringResourceLoader();
    // The resource handle is global to the process, so the old one is saved here and put back in
    // the destructor.
    previousResources_ = AfxGetResourceHandle();
    AfxSetResourceHandle(pl::LoadResourceLibrary((pl::GetConfigurationFolderPath() + u"CZResources.dll").c_str()));
    for (const char* name : {"Shop", "Club"}) {
      servers_.push_back(std::make_unique<FtpTestServer>());
      // Sites and servers are held by pointer, so their addresses stay the same while the vectors
      // grow; the agent is handed the site's address.
      sites_.push_back(std::make_unique<CSiteInfo>());
      CSiteInfo& site = *sites_.back();
      site.m_SiteName = agent_testing::Wide(name);
      site.m_RemoteAccess.m_AccessType = kAccessFTP;
      // Each server has its own port, which travels inside the host text.
      site.m_RemoteAccess.m_Host = agent_testing::Wide("127.0.0.1:" + std::to_string(servers_.back()->port()));
      site.m_RemoteAccess.m_User = agent_testing::Wide(FtpTestServer::kUser);
      site.m_RemoteAccess.m_Password = agent_testing::Wide(FtpTestServer::kPassword);
    }
  }
  // This body runs before any member is destroyed, so the agent disconnects while servers and
  // sites are still there. It goes over both sites, even where a test has connected only one.
  ~FtpAgentListing() override {
    for (auto& site : sites_) agent_.Disconnect(site.get());
    AfxSetResourceHandle(previousResources_);
  }

  int Connect(size_t i) {
    CSiteInfo& site = *sites_[i];
    // The port argument is 0 because the host text already names the port.
    return agent_.Connect(site.m_RemoteAccess.m_Host, site.m_RemoteAccess.m_User, site.m_RemoteAccess.m_Password, 0,
                          CString(), &site);
  }
  // Writes into the server's root folder on disk, past the FTP connection, so the agent learns of
  // the file only by listing.
  void ServerWrite(size_t i, const std::string& path, const std::string& text) const {
    const fs::path full = fs::path(servers_[i]->root()) / path;
    fs::create_directories(full.parent_path());
    std::ofstream(full, std::ios::binary) << text;
  }
  std::string ServerRead(size_t i, const std::string& path) const {
    return pl::ScratchFolder::Read(servers_[i]->root() + "/" + path);
  }
  CString Local(const std::string& name) const { return CString(pl::FromNative(local_.path() + "/" + name)); }

  RecordingStatusDialog dialog_;
  std::vector<std::unique_ptr<FtpTestServer>> servers_;
  std::vector<std::unique_ptr<CSiteInfo>> sites_;
  Counting<CVerIRAgent> agent_;

 private:
  pl::ScratchFolder local_;
  HINSTANCE previousResources_ = nullptr;
};

// Both servers have a folder /www with different files. Folder texts alone cannot tell them apart,
// so the listing kept for the first must be gone once the second is connected.
TEST_F(FtpAgentListing, OneFolderTextUnderTwoSitesIsListedForEach) {
  ServerWrite(0, "www/shop.htm", "shop");
  ServerWrite(1, "www/club.htm", "club");
  ServerWrite(1, "www/club.htm.LCK", "Ann");
  ASSERT_EQ(Connect(0), 0) << pl::ToUtf8(agent_.GetLastErrorText());
  ASSERT_EQ(agent_.ChangeFolder(CString(u"/www"), sites_[0].get()), 0);
  EXPECT_EQ(agent_.RefreshListing(sites_[0].get()), 0);
  EXPECT_EQ(agent_.RefreshListing(sites_[0].get()), 0);
  EXPECT_EQ(agent_.listings, 1) << "a second refresh lists nothing";
  EXPECT_EQ(Names(agent_.SelectedListing()), (std::vector<std::string>{"shop.htm"}));

  // The folder stays the same, so it is the stale mark set by the clear that makes the next
  // refresh list again.
  agent_.ClearListingCache();
  EXPECT_EQ(agent_.RefreshListing(sites_[0].get()), 0);
  EXPECT_EQ(agent_.listings, 2) << "after a clear it lists";
  // A folder marked missing is answered with an empty listing and without asking the server; a
  // slash at its end makes no difference.
  agent_.MarkFolderMissing(CString(u"/gone"));
  EXPECT_TRUE(agent_.SelectCachedListing(CString(u"/gone")));
  EXPECT_TRUE(agent_.SelectedListing().empty());
  EXPECT_TRUE(agent_.SelectCachedListing(CString(u"/gone/"))) << "still missing";

  // The change of server drops kept listings, missing marks and the last refreshed folder. Without
  // that, /www would still answer with shop.htm.
  ASSERT_EQ(Connect(1), 0) << pl::ToUtf8(agent_.GetLastErrorText());
  EXPECT_FALSE(agent_.SelectCachedListing(CString(u"/gone"))) << "another server forgets it all";
  ASSERT_EQ(agent_.ChangeFolder(CString(u"/www"), sites_[1].get()), 0);
  EXPECT_EQ(agent_.RefreshListing(sites_[1].get()), 0);
  // One listing before the clear, one after it and one on the second server make three.
  EXPECT_EQ(agent_.listings, 3);
  EXPECT_EQ(Names(agent_.SelectedListing()), (std::vector<std::string>{"club.htm"}));
  EXPECT_EQ(Names(agent_.SelectedLocks()), (std::vector<std::string>{"club.htm.LCK"}));

  ListingEntry found;
  EXPECT_EQ(agent_.FindItem(CString(u"/www/club.htm.LCK"), found, true, sites_[1].get()), 0);
  EXPECT_EQ(agent_.FindItem(CString(u"/www/club.htm.LCK"), found, false, sites_[1].get()), -1);
  // By default names match in any case, and the result has the server's spelling, club.htm.
  EXPECT_EQ(agent_.FindItem(CString(u"/www/CLUB.htm"), found, false, sites_[1].get()), 0);
  EXPECT_EQ(found.name, CString(u"club.htm"));
  // Set by hand to switch name comparison to exact, after which the lookup that has just succeeded
  // must fail.
  agent_.m_CaseSensitiveServer = true;
  EXPECT_EQ(agent_.FindItem(CString(u"/www/CLUB.htm"), found, false, sites_[1].get()), -1)
      << "names differing in case are two on a case-sensitive server";
}

// An upload goes to a twin named page.htm.new first and takes the real name only when complete.
// The first half checks that the twin is gone after a success, the second that a failure leaves
// the old text.
TEST_F(FtpAgentListing, APutReplacesTheServerFileOnlyWhenWhole) {
  ServerWrite(0, "www/page.htm", "old");
  ASSERT_EQ(Connect(0), 0) << pl::ToUtf8(agent_.GetLastErrorText());
  std::string native;
  // The agent takes the converted path while the stream needs the native one; kCreate is used as
  // the file does not exist yet.
  ASSERT_EQ(pl::ToNative(Local("page.htm").View(), pl::PathLookup::kCreate, native), 0);
  std::ofstream(native, std::ios::binary) << "new";
  EXPECT_EQ(agent_.PutFile(Local("page.htm"), CString(u"/www/page.htm"), -1, kTransferBinary, 0, sites_[0].get()), 0)
      << pl::ToUtf8(agent_.GetLastErrorText());
  EXPECT_EQ(ServerRead(0, "www/page.htm"), "new");
  EXPECT_FALSE(fs::exists(servers_[0]->root() + "/www/page.htm.new"));

  // The twin cannot be written: the server file stays as it was.
  fs::create_directories(servers_[0]->root() + "/www/page.htm.new");
  // The new text differs from what the server holds, so reading "new" afterwards proves that
  // nothing was replaced.
  std::ofstream(native, std::ios::binary) << "newer";
  EXPECT_NE(agent_.PutFile(Local("page.htm"), CString(u"/www/page.htm"), -1, kTransferBinary, 0, sites_[0].get()), 0);
  EXPECT_EQ(ServerRead(0, "www/page.htm"), "new");
}

}  // namespace
