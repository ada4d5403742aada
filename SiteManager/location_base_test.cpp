/*
 * Runs the shared location operations against real storage, once on a local folder and once on a
 * loopback FTP server. The fixture chains a test location, a counting channel and a real channel,
 * so a call made with a site address is mapped to a channel address, counted if it asks about
 * existence or times, and then carried out. The tests compare three things: what lies on disk,
 * which changes were reported, and how many questions reached the channel. A last test covers
 * names and temporary paths and needs no channel.
 */
#include "SiteManager/location_base.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>

#include "SiteManager/location_cache.h"
#include "SiteManager/site_manager_exception.h"
#include "platform/base/utf.h"
#include "platform/net/verir/ftp_test_server.h"
#include "platform/net/verir/net_channel_factory.h"

namespace {

namespace fs = std::filesystem;
using QVVerIR::NetCallback;
using QVVerIR::NetChannel;
using QVVerIR::NetDirEntry;
using QVVerIR::URI;

constexpr const char* kRoot = "http://www.example.test/";

// Passes every operation on to a real channel and counts the questions; it
// can also pretend that nothing exists.
class CountingChannel final : public NetChannel {
 public:
  explicit CountingChannel(NetChannel* inner) : inner_(inner) {}
  int questions = 0;
  bool nothingExists = false;

  void abortOperation() override { inner_->abortOperation(); }
  void finishOperation() override { inner_->finishOperation(); }
  void getProgress(int64_t& done, int64_t& total) override { inner_->getProgress(done, total); }
  std::string getLastMessage() override { return inner_->getLastMessage(); }
  void connect(const URI& a, NetCallback* c) override { inner_->connect(a, c); }
  void disconnect(NetCallback* c) override { inner_->disconnect(c); }
  void getFile(const URI& a, std::ostream& o, NetCallback* c) override { inner_->getFile(a, o, c); }
  void putFile(std::istream& i, const URI& a, int f, NetCallback* c) override { inner_->putFile(i, a, f, c); }
  void exists(const URI& a, bool& found, NetCallback* c) override {
    ++questions;
    inner_->exists(a, found, c);
    // The real operation is finished before the answer is forced, because its result is written
    // through the same reference and could otherwise land after the false.
    if (nothingExists) inner_->finishOperation(), found = false;
  }
  void isFolder(const URI& a, bool& f, NetCallback* c) override { inner_->isFolder(a, f, c); }
  void getFileSize(const URI& a, int64_t& s, NetCallback* c) override { inner_->getFileSize(a, s, c); }
  void getFileTimes(const URI& a, int64_t& cr, int64_t& m, int64_t& ac, NetCallback* c) override {
    ++questions;
    inner_->getFileTimes(a, cr, m, ac, c);
  }
  void rename(const URI& f, const URI& t, NetCallback* c) override { inner_->rename(f, t, c); }
  void copy(const URI& f, const URI& t, NetCallback* c) override { inner_->copy(f, t, c); }
  URI getWorkingFolder() override { return inner_->getWorkingFolder(); }
  void changeFolder(const URI& a, NetCallback* c) override { inner_->changeFolder(a, c); }
  void makeFolder(const URI& a, NetCallback* c) override { inner_->makeFolder(a, c); }
  void deleteFile(const URI& a, NetCallback* c) override { inner_->deleteFile(a, c); }
  void removeFolder(const URI& a, NetCallback* c) override { inner_->removeFolder(a, c); }
  void setPermissions(const URI& a, int m, NetCallback* c) override { inner_->setPermissions(a, m, c); }
  void listFolder(const URI& a, std::vector<NetDirEntry>& e, int f, NetCallback* c) override {
    inner_->listFolder(a, e, f, c);
  }
  void setOptions(const QVVerIR::NetOptions& o) override { inner_->setOptions(o); }
  QVVerIR::NetOptions getOptions() override { return inner_->getOptions(); }
  std::string getOperationName() override { return inner_->getOperationName(); }
  std::string getOperationAddress() override { return inner_->getOperationAddress(); }
  std::string getSystemName() override { return inner_->getSystemName(); }
  std::string getRootAddress() override { return inner_->getRootAddress(); }
  void destroy() override { inner_->destroy(); }

 private:
  NetChannel* inner_;
};

// A location whose channel addresses lie under channelRoot.
class TestLocation final : public CZLocationBase {
 public:
  TestLocation(CSiteInfo* site, NetChannel* channel, std::string channelRoot)
      : CZLocationBase(site), channel_(channel), channelRoot_(std::move(channelRoot)) {}
  int GetKind() const override { return kLocationLocal; }
  NetChannel* GetChannel() override { return channel_; }
  // Swaps the site root for the channel root: an address of kRoot plus a/b.htm becomes
  // channelRoot_ plus a/b.htm. The prefix is not compared, only its length is cut, so tests must
  // pass addresses that begin with kRoot.
  void GetChannelAddress(const CString& address, CString& out) override {
    const std::string text = pl::ToUtf8(address);
    const std::string root = kRoot;
    out = CString(pl::FromUtf8(channelRoot_ + text.substr(root.size())));
  }
  void OnItemChanged(int change, const URI& item, const URI&) override {
    changes.emplace_back(change, item.ToString());
  }
  std::vector<std::pair<int, std::string>> changes;

 private:
  NetChannel* channel_;
  std::string channelRoot_;
};

CString Web(const std::string& path) { return CString(pl::FromUtf8(std::string(kRoot) + path)); }

// One site side: a local folder through the local-folder channel, or a
// loopback FTP server. Each test gets its own folder and port.
class LocationOnChannel : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    site_.rootURL = CString(u"http://www.example.test/");
    std::string address;
    if (std::string(GetParam()) == "ftp") {
      server_ = std::make_unique<QVVerIR::testing::FtpTestServer>();
      folder_ = server_->root();
      address = server_->address("/");
      inner_ = QVVerIR::NetChannelFactory::createNetChannel("NetIOFTP");
    } else {
      std::string pattern = (fs::temp_directory_path() / "ql-location-XXXXXX").string();
      // mkdtemp replaces the six X characters in the string itself, which is why the pattern is a
      // mutable string and afterwards holds the real folder name. A failure ends SetUp here with
      // inner_ still null and ownFolder_ empty, which TearDown checks for.
      ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
      folder_ = ownFolder_ = pattern;
      address = URI::LocalPathToURI(folder_).ToString();
      inner_ = QVVerIR::NetChannelFactory::createNetChannel("NetIOLAN");
    }
    // The location appends relative paths directly to this root, so a missing slash would join the
    // folder name and the first path segment.
    if (address.back() != '/') address += '/';
    inner_->connect(URI(address), nullptr);
    channel_ = std::make_unique<CountingChannel>(inner_);
    location_ = std::make_unique<TestLocation>(&site_, channel_.get(), address);
  }
  void TearDown() override {
    if (inner_) inner_->destroy();
    if (!ownFolder_.empty()) fs::remove_all(ownFolder_);
  }

  // Writes straight to disk, past the location, so no change is reported and an open cache does
  // not notice the new file.
  void Write(const std::string& path, const std::string& text = "x") {
    fs::create_directories((fs::path(folder_) / path).parent_path());
    std::ofstream(fs::path(folder_) / path) << text;
  }
  bool Exists(const std::string& path) const { return fs::exists(fs::path(folder_) / path); }

  std::string ownFolder_;
  std::unique_ptr<QVVerIR::testing::FtpTestServer> server_;
  std::string folder_;
  CSiteInfo site_;
  NetChannel* inner_ = nullptr;
  std::unique_ptr<CountingChannel> channel_;
  // Declared last and so destroyed first, because it holds bare pointers to site_ and channel_.
  std::unique_ptr<TestLocation> location_;
};

TEST_P(LocationOnChannel, MakeFoldersMakesParentsFirstAndReportsEachFolder) {
  fs::create_directories(fs::path(folder_) / "a");
  location_->MakeParentFolders(Web("a/b/c/page.htm"));
  EXPECT_TRUE(fs::is_directory(fs::path(folder_) / "a/b/c"));
  // Folder a is there already, so the climb from a/b/c/ stops at a/ and two folders are made, a/b/
  // before a/b/c/. The reports carry channel addresses, whose start differs between the two sides,
  // so only the path part is searched for.
  ASSERT_EQ(location_->changes.size(), 2u);
  EXPECT_EQ(location_->changes[0].first, kChangeFolderMade);
  EXPECT_NE(location_->changes[0].second.find("/a/b/"), std::string::npos);
  EXPECT_EQ(location_->changes[1].first, kChangeFolderMade);
  EXPECT_NE(location_->changes[1].second.find("/a/b/c/"), std::string::npos);

  // With each existence answer forced to no, the climb goes past the site root until no parent is
  // left and throws. Folders are made only on the way back down, so none has been made by then.
  channel_->nothingExists = true;
  try {
    location_->MakeParentFolders(Web("x/y.htm"));
    FAIL() << "a missing top folder was made";
  } catch (const CZSiteManagerException& e) {
    EXPECT_EQ(e.operation, kSMOpMakeFolders);
    EXPECT_EQ(e.code, 6);
    EXPECT_EQ(e.locationKind, kLocationLocal);
  }
}

TEST_P(LocationOnChannel, DeleteItemKeepsFoldersWithSubFoldersUnlessRecursive) {
  Write("d/a.htm");
  Write("d/sub/b.htm");
  fs::create_directories(fs::path(folder_) / "empty");
  // The file goes and sub stays, so the result is 0 and d itself is kept. The address has no
  // closing slash, which DeleteItem adds before it builds the addresses of the children.
  EXPECT_EQ(location_->DeleteItem(Web("d"), false), 0);
  EXPECT_FALSE(Exists("d/a.htm"));
  EXPECT_TRUE(Exists("d/sub/b.htm"));
  EXPECT_EQ(location_->DeleteItem(Web("d/"), true), 1);
  EXPECT_FALSE(Exists("d"));
  EXPECT_EQ(location_->DeleteItem(Web("empty/"), false), 1);
  EXPECT_FALSE(Exists("empty"));
  Write("f.htm");
  EXPECT_EQ(location_->DeleteItem(Web("f.htm"), false), 1);
  EXPECT_FALSE(Exists("f.htm"));
  EXPECT_EQ(location_->changes.back().first, kChangeDeleted);
  try {
    location_->DeleteFile(Web("gone.htm"));
    FAIL() << "deleting a missing file succeeded";
  } catch (const CZSiteManagerException& e) {
    EXPECT_EQ(e.operation, kSMOpDelete);
    EXPECT_EQ(e.code, kSMNotFound);
  }
}

TEST_P(LocationOnChannel, MoveAndCopyMakeTheTargetFolders) {
  Write("a.htm", "page");
  EXPECT_EQ(location_->CopyItem(Web("a.htm"), Web("n/m/b.htm")), 1);
  EXPECT_TRUE(Exists("n/m/b.htm"));
  EXPECT_TRUE(Exists("a.htm"));
  EXPECT_EQ(location_->MoveItem(Web("a.htm"), Web("o/c.htm")), 1);
  EXPECT_TRUE(Exists("o/c.htm"));
  EXPECT_FALSE(Exists("a.htm"));
  EXPECT_EQ(location_->changes.back().first, kChangeMoved);
  // A move reports the site address as the caller gave it, not the channel address used for
  // folders and deletions.
  EXPECT_EQ(location_->changes.back().second, std::string(kRoot) + "a.htm");
  try {
    location_->MoveItem(Web("none.htm"), Web("p.htm"));
    FAIL();
  } catch (const CZSiteManagerException& e) {
    EXPECT_EQ(e.operation, kSMOpMoveOrCopy);
  }
}

TEST_P(LocationOnChannel, ExistenceAndTimesAreCachedOnlyInsideAScope) {
  Write("a.htm");
  EXPECT_TRUE(location_->ItemExists(Web("a.htm")));
  EXPECT_TRUE(location_->ItemExists(Web("a.htm")));
  EXPECT_EQ(channel_->questions, 2);  // no scope: both asked
  {
    LocationCache scope;
    EXPECT_FALSE(location_->ItemExists(Web("b.htm")));
    Write("b.htm");  // someone else made it meanwhile
    // The cached no still stands although the file is now on disk, and the count stays at 3: two
    // questions before the scope and one inside.
    EXPECT_FALSE(location_->ItemExists(Web("b.htm")));
    EXPECT_EQ(channel_->questions, 3);
    location_->CopyItem(Web("a.htm"), Web("c.htm"));  // a copy leaves the cache alone
    // Taken after the copy, because making the target's parent folders asks the channel whether
    // the root exists.
    const int asked = channel_->questions;
    EXPECT_FALSE(location_->ItemExists(Web("b.htm")));
    // The delete takes away both the file and the cached entry, so the answer is no again, but
    // this time the channel had to give it, which adds one question.
    location_->DeleteFile(Web("b.htm"));
    EXPECT_FALSE(location_->ItemExists(Web("b.htm")));
    EXPECT_EQ(channel_->questions, asked + 1);  // the delete erased the entry
  }
  EXPECT_EQ(LocationCache::Size(), 0u);
}

TEST_P(LocationOnChannel, AListingAnswersExistenceButNotTimes) {
  Write("l/a.htm");
  Write("l/s/b.htm");
  LocationCache scope;
  std::vector<NetDirEntry> entries;
  EXPECT_EQ(location_->ListFolder(Web("l/"), entries), 1);
  std::set<std::string> names;
  for (const NetDirEntry& e : entries) names.insert(e.name);
  EXPECT_EQ(names, (std::set<std::string>{"a.htm", "s"}));
  const int asked = channel_->questions;
  EXPECT_TRUE(location_->ItemExists(Web("l/a.htm")));
  EXPECT_TRUE(location_->ItemExists(Web("l/s/")));
  EXPECT_EQ(channel_->questions, asked);
  int64_t seconds = 0;
  // The listing left the time unmarked, so the first request asks once; the repeat below is
  // answered from the cache.
  EXPECT_EQ(location_->GetModificationTime(Web("l/a.htm"), seconds), 1);
  EXPECT_EQ(channel_->questions, asked + 1);
  EXPECT_GT(seconds, 1600000000);
  int64_t again = 0;
  location_->GetModificationTime(Web("l/a.htm"), again);
  EXPECT_EQ(again, seconds);
  EXPECT_EQ(channel_->questions, asked + 1);
  // Only the cache is changed: the file on disk keeps its time, and 1000 is read back because the
  // scope is still open.
  EXPECT_EQ(location_->SetModificationTime(Web("l/a.htm"), 1000), 1);
  location_->GetModificationTime(Web("l/a.htm"), again);
  EXPECT_EQ(again, 1000);
  EXPECT_TRUE(location_->IsFolder(Web("l/s/")));
  EXPECT_FALSE(location_->IsFolder(Web("l/a.htm")));
  try {
    location_->ListFolder(Web("missing/"), entries);
    FAIL();
  } catch (const CZSiteManagerException& e) {
    EXPECT_EQ(e.operation, kSMOpListFolder);
  }
}

INSTANTIATE_TEST_SUITE_P(Sides, LocationOnChannel, ::testing::Values("folder", "ftp"));

TEST(LocationNames, TempPathsAndRandomNames) {
  CSiteInfo site;
  // A null channel is enough, since the calls below work on text and the temporary folder and
  // never use the channel.
  TestLocation location(&site, nullptr, "file:///");
  EXPECT_TRUE(CZLocationBase::MakeRandomHexString(0).IsEmpty());
  const CString hex = CZLocationBase::MakeRandomHexString(40);
  ASSERT_EQ(hex.GetLength(), 40);
  for (char16_t c : hex.View()) EXPECT_TRUE((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'));
  location.SetTempFolder(CString(u"C:\\tmp"));
  EXPECT_EQ(location.TempFolder(), CString(u"C:\\tmp\\"));
  // The folder with its added backslash has 7 characters and the random name 8, which makes 15.
  // The argument htm has no dot, so no suffix is added; page.htm below gives .htm.
  const CString plain = location.MakeTempFilePath(CString(u"htm"));
  EXPECT_EQ(plain.GetLength(), 15);
  const CString withExtension = location.MakeTempFilePath(CString(u"page.htm"));
  EXPECT_EQ(withExtension.Right(4), CString(u".htm"));
  EXPECT_EQ(location.GetFileName(Web("a/b.htm")), CString(u"b.htm"));
}

}  // namespace
