// A location over a real channel for the location tests: a local folder
// through the local-folder channel, or a loopback FTP server, each test
// with its own folder and port. The channel counts the questions asked.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "SiteManager/locations/location_base.h"
#include "SiteManager/site_manager_exception.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/scratch_folder.h"
#include "platform/net/verir/ftp_test_server.h"
#include "platform/net/verir/net_channel_factory.h"
#include "platform/net/verir/ssh_test_server.h"

namespace location_testing {

namespace fs = std::filesystem;
using QVVerIR::NetCallback;
using QVVerIR::NetChannel;
using QVVerIR::NetDirEntry;
using QVVerIR::URI;

// The web side of every test address. GetChannelAddress cuts off this many characters without
// comparing them, so addresses should be built with Web().
constexpr const char* kRoot = "http://www.example.test/";

// Passes every operation on to a real channel and counts the questions; it
// can also pretend that nothing exists.
class CountingChannel final : public NetChannel {
 public:
  // The wrapper does not own inner: only destroy() passes that on, and deleting the wrapper leaves
  // inner alive.
  explicit CountingChannel(NetChannel* inner) : inner_(inner) {}
  // Counts getFile, exists and getFileTimes only. isFolder, getFileSize and listFolder pass
  // uncounted, so an expected number covers just those three.
  int questions = 0;
  // Changes the answer of exists() alone; getFile and the others still reach what is really there.
  bool nothingExists = false;
  // Added to every listing, as a hostile server might send them.
  std::vector<NetDirEntry> extraEntries;
  // Runs once, just before the next write: another user's move.
  std::function<void()> beforePut;
  // Runs before every call that changes the server (write, rename,
  // delete), with the number of such calls made before it.
  std::function<void(int)> beforeChange;
  // Counts putFile, rename and deleteFile. copy, makeFolder, removeFolder and setPermissions are
  // passed on without counting or calling beforeChange.
  int changes = 0;

  void abortOperation() override { inner_->abortOperation(); }
  void finishOperation() override { inner_->finishOperation(); }
  void getProgress(int64_t& done, int64_t& total) override { inner_->getProgress(done, total); }
  std::string getLastMessage() override { return inner_->getLastMessage(); }
  void connect(const URI& a, NetCallback* c) override { inner_->connect(a, c); }
  void disconnect(NetCallback* c) override { inner_->disconnect(c); }
  void getFile(const URI& a, std::ostream& o, NetCallback* c) override {
    ++questions;
    inner_->getFile(a, o, c);
  }
  void putFile(std::istream& i, const URI& a, int f, NetCallback* c) override {
    Changing();
    // The hook is emptied before it runs, so a write it makes through this same channel does not
    // start it again.
    if (beforePut) std::exchange(beforePut, nullptr)();
    inner_->putFile(i, a, f, c);
  }
  void exists(const URI& a, bool& found, NetCallback* c) override {
    ++questions;
    inner_->exists(a, found, c);
    // The real operation has to be finished first, or its late answer could overwrite the false
    // set here.
    if (nothingExists) inner_->finishOperation(), found = false;
  }
  void isFolder(const URI& a, bool& f, NetCallback* c) override { inner_->isFolder(a, f, c); }
  void getFileSize(const URI& a, int64_t& s, NetCallback* c) override { inner_->getFileSize(a, s, c); }
  void getFileTimes(const URI& a, int64_t& cr, int64_t& m, int64_t& ac, NetCallback* c) override {
    ++questions;
    inner_->getFileTimes(a, cr, m, ac, c);
  }
  void rename(const URI& f, const URI& t, NetCallback* c) override {
    Changing();
    inner_->rename(f, t, c);
  }
  void copy(const URI& f, const URI& t, NetCallback* c) override { inner_->copy(f, t, c); }
  URI getWorkingFolder() override { return inner_->getWorkingFolder(); }
  void changeFolder(const URI& a, NetCallback* c) override { inner_->changeFolder(a, c); }
  void makeFolder(const URI& a, NetCallback* c) override { inner_->makeFolder(a, c); }
  void deleteFile(const URI& a, NetCallback* c) override {
    Changing();
    inner_->deleteFile(a, c);
  }
  void removeFolder(const URI& a, NetCallback* c) override { inner_->removeFolder(a, c); }
  void setPermissions(const URI& a, int m, NetCallback* c) override { inner_->setPermissions(a, m, c); }
  void listFolder(const URI& a, std::vector<NetDirEntry>& e, int f, NetCallback* c) override {
    inner_->listFolder(a, e, f, c);
    if (extraEntries.empty()) return;
    // The real entries must be complete before the extra ones are appended. Without extras the
    // operation is left running, as in the other calls.
    inner_->finishOperation();
    e.insert(e.end(), extraEntries.begin(), extraEntries.end());
  }
  void setOptions(const QVVerIR::NetOptions& o) override { inner_->setOptions(o); }
  QVVerIR::NetOptions getOptions() override { return inner_->getOptions(); }
  std::string getOperationName() override { return inner_->getOperationName(); }
  std::string getOperationAddress() override { return inner_->getOperationAddress(); }
  std::string getSystemName() override { return inner_->getSystemName(); }
  std::string getRootAddress() override { return inner_->getRootAddress(); }
  // Hands out the inner channel's lock interface, so calls made through it bypass this wrapper:
  // they are not counted and run no hooks.
  QVVerIR::NetChannelLock* asLock() override { return inner_->asLock(); }
  void destroy() override { inner_->destroy(); }

 private:
  void Changing() {
    // The hook sees the count before this change: 0 for the first, 1 for the second. If it throws,
    // the change is neither counted nor passed on, which lets a test fail a chosen step.
    if (beforeChange) beforeChange(changes);
    ++changes;
  }

  NetChannel* inner_;
};

// A location whose channel addresses lie under channelRoot.
class TestLocation final : public CZLocationBase {
 public:
  // The channel stays with the caller and may be null in a test that never uses it. channelRoot
  // needs its closing slash, because paths are appended to it directly.
  TestLocation(CSiteInfo* site, NetChannel* channel, std::string channelRoot)
      : CZLocationBase(site), channel_(channel), channelRoot_(std::move(channelRoot)) {}
  int GetKind() const override { return kLocationLocal; }
  NetChannel* GetChannel() override { return channel_; }
  void GetChannelAddress(const CString& address, CString& out) override {
    const std::string text = pl::ToUtf8(address);
    const std::string root = kRoot;
    out = CString(pl::FromUtf8(channelRoot_ + text.substr(root.size())));
  }
  // The transfer side of a location is tested on the real ones.
  int StoreGroup(CZFileGroup&) override { return 0; }
  bool NeedsDependent(const CString&, CZLocationBase&) override { return false; }
  void GetPath(const CString&, CString&) override {}
  int ListLocks(CZFolderList&, const CString&) override { return 0; }
  int Fetch(const CString&, CZFile&, bool) override { return 0; }
  int Store(CZFile&) override { return 0; }
  // Keeps the kind of change and the first address, in the order of the calls; the second address
  // is dropped.
  void OnItemChanged(int change, const URI& item, const URI&) override {
    changes.emplace_back(change, item.ToString());
  }
  std::vector<std::pair<int, std::string>> changes;

 private:
  NetChannel* channel_;
  std::string channelRoot_;
};

// The path goes without a leading slash, as kRoot already ends in one.
inline CString Web(const std::string& path) { return CString(pl::FromUtf8(std::string(kRoot) + path)); }

// One site side: a local folder through the local-folder channel, or a
// loopback FTP server. Each test gets its own folder and port.
class LocationOnChannel : public ::testing::TestWithParam<const char*> {
 protected:
  // Sets up the chosen side first, since NewChannel needs channelRoot_ and, for SFTP, ssh_ and
  // keys_. The location gets the counting wrapper and not inner_, so that its questions are
  // counted.
  void SetUp() override {
    site_.m_RootURL = CString(u"http://www.example.test/");
    const std::string kind = GetParam();
    if (kind == "ftp") {
      server_ = std::make_unique<QVVerIR::testing::FtpTestServer>();
      folder_ = server_->root();
      channelRoot_ = server_->address("/");
    } else if (kind == "sftp") {
      ssh_ = std::make_unique<QVVerIR::testing::SshTestServer>();
      keys_.emplace("ql-location-keys");
      // The site lies in a subfolder here, so the folder is made by hand and its full path goes
      // into the channel address; the FTP address starts at the server's own root.
      folder_ = ssh_->root() + "/www";
      fs::create_directories(folder_);
      channelRoot_ = ssh_->address(folder_ + "/");
    } else {
      ownFolder_.emplace("ql-location");
      folder_ = ownFolder_->path();
      channelRoot_ = URI::LocalPathToURI(folder_).ToString();
    }
    // GetChannelAddress joins root and path without adding a slash: "/tmp/t" and "a.htm" would
    // otherwise become "/tmp/ta.htm".
    if (channelRoot_.back() != '/') channelRoot_ += '/';
    inner_ = NewChannel();
    channel_ = std::make_unique<CountingChannel>(inner_);
    location_ = std::make_unique<TestLocation>(&site_, channel_.get(), channelRoot_);
  }
  // Another connection to the same side, as another user's program has.
  NetChannel* NewChannel() {
    const std::string kind = GetParam();
    NetChannel* channel = QVVerIR::NetChannelFactory::createNetChannel(kind == "ftp"    ? "NetIOFTP"
                                                                       : kind == "sftp" ? "NetIOSFTP"
                                                                                        : "NetIOLAN");
    // ssh_ is set only for the SFTP side. The options go in before connect, which needs the key
    // and the accepted host key.
    if (ssh_) {
      channel->setOptions({{"known_hosts_file", keys_->path() + "/known_hosts"},
                           {"ssh_private_key", ssh_->clientKey()},
                           {"accept_hostkey_hash", ssh_->hostKeyHash()}});
    }
    channel->connect(URI(channelRoot_), nullptr);
    return channel;
  }
  void TearDown() override {
    // inner_ is still null if SetUp stopped early. The wrapper and the location go later, with the
    // members, and must not use the channel any more.
    if (inner_) inner_->destroy();
  }

  // Writes to the disk past the channel, as another program would: no question or change is
  // counted and the cache is not told. Missing folders are made and existing text is replaced.
  void Write(const std::string& path, const std::string& text = "x") {
    fs::create_directories((fs::path(folder_) / path).parent_path());
    std::ofstream(fs::path(folder_) / path) << text;
  }
  bool Exists(const std::string& path) const { return fs::exists(fs::path(folder_) / path); }

  // Members are destroyed from the last to the first: the location goes before the wrapper it
  // points to, and both go before the servers and scratch folders.
  std::optional<pl::ScratchFolder> ownFolder_;
  std::string channelRoot_;
  std::unique_ptr<QVVerIR::testing::FtpTestServer> server_;
  std::unique_ptr<QVVerIR::testing::SshTestServer> ssh_;
  std::optional<pl::ScratchFolder> keys_;
  // The same place as channelRoot_, but as a path on the local disk, which lets Write and Exists
  // work without the channel.
  std::string folder_;
  CSiteInfo site_;
  NetChannel* inner_ = nullptr;
  std::unique_ptr<CountingChannel> channel_;
  std::unique_ptr<TestLocation> location_;
};

}  // namespace location_testing
