/*
 * Runs the local folder channel against real files in a scratch folder and checks the results
 * through std::filesystem, not only through the channel. Each fixture test starts with a connected
 * channel, and operations go through run, which returns 0 or a failure code. The tests cover
 * listings and times, a chain of operations on one small site, the code for each kind of failure,
 * and the state of the folder after broken transfers. The last test needs no connection and
 * exercises the factory alone.
 */
#include "platform/net/verir/lan_channel.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "platform/net/verir/channel_test_support.h"
#include "platform/net/verir/net_channel_factory.h"
#include "platform/net/verir/recording_callback.h"
#include "platform/net/verir/test_process.h"

namespace QVVerIR {
namespace {

namespace fs = std::filesystem;
using testing::ChannelPtr;
using testing::RecordingCallback;

// Worked out separately from the channel's own conversion, with the offset written as a number, so
// a wrong shared constant would show up.
int64_t FileTimeOf(const struct timespec& t) { return (t.tv_sec + 11644473600LL) * 10000000LL + t.tv_nsec / 100; }

using testing::ReadLocal;
using testing::WriteLocal;

// Members are built in order, so scratch_ must stay ahead of root_, which takes its path.
class LanChannelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    channel_.reset(NetChannelFactory::createNetChannel("NetIOLAN"));
    ASSERT_TRUE(channel_);
    // The scratch folder becomes the working folder, which is why the tests can use bare names
    // such as "page.htm".
    ASSERT_EQ(run([&](NetCallback* c) { channel_->connect(URI::LocalPathToURI(root_.string()), c); }), 0);
  }
  // The channel goes first, while cb_ and the scratch folder still exist. Left to the destructor,
  // cb_ would go before it, being declared later.
  void TearDown() override { channel_.reset(); }
  int run(const std::function<void(NetCallback*)>& start) { return cb_.run(*channel_, start); }

  QVVerIR::testing::TempFolder scratch_{"ql-lan"};
  const fs::path root_ = scratch_.path();
  ChannelPtr channel_;
  RecordingCallback cb_;
};

TEST_F(LanChannelTest, ListsKindsAndTimes) {
  fs::create_directory(root_ / "folder");
  WriteLocal(root_ / "page.htm", "12345");
  // Link targets are relative to the folder holding the link, so "folder" means the one made just
  // above.
  fs::create_directory_symlink("folder", root_ / "to-folder");
  fs::create_symlink("page.htm", root_ / "to-page");
  fs::create_symlink("gone", root_ / "dangling");
  std::vector<NetDirEntry> entries;
  ASSERT_EQ(run([&](NetCallback* c) { channel_->listFolder(URI("./"), entries, 1, c); }), 0);
  // readdir promises no order, so entries are looked up by name. The count of five also shows that
  // "." and ".." are left out.
  std::map<std::string, NetDirEntry> byName;
  for (const NetDirEntry& e : entries) byName[e.name] = e;
  ASSERT_EQ(byName.size(), 5u);
  EXPECT_EQ(byName["folder"].kind, kNetItemFolder);
  EXPECT_EQ(byName["page.htm"].kind, kNetItemFile);
  EXPECT_EQ(byName["page.htm"].size, 5);
  EXPECT_EQ(byName["to-folder"].kind, kNetItemLink);
  EXPECT_EQ(byName["to-folder"].linkTargetKind, kNetItemFolder);
  EXPECT_EQ(byName["to-page"].kind, kNetItemLink);
  EXPECT_EQ(byName["to-page"].linkTargetKind, kNetItemFile);
  // The link itself is listed, but stat on its target fails, so the kind stays 0.
  EXPECT_EQ(byName["dangling"].linkTargetKind, 0);

  struct stat st {};
  ASSERT_EQ(::stat((root_ / "page.htm").c_str(), &st), 0);
  EXPECT_EQ(byName["page.htm"].modified, FileTimeOf(st.st_mtim));
  int64_t created = 0, modified = 0, accessed = 0;
  ASSERT_EQ(run([&](NetCallback* c) { channel_->getFileTimes(URI("page.htm"), created, modified, accessed, c); }), 0);
  EXPECT_EQ(modified, FileTimeOf(st.st_mtim));
  EXPECT_EQ(accessed, FileTimeOf(st.st_atim));
  // stat gives no birth time to compare with, so this only asks for a value that was filled in.
  EXPECT_GT(created, 0);
}

// The steps build on each other, so their order matters. After changeFolder, names are relative to
// "site", and "../" leads back to the scratch folder.
TEST_F(LanChannelTest, WritesReadsAndManagesItems) {
  std::istringstream data("<p>page</p>");
  ASSERT_EQ(run([&](NetCallback* c) { channel_->makeFolder(URI("site"), c); }), 0);
  ASSERT_EQ(run([&](NetCallback* c) { channel_->putFile(data, URI("site/index.htm"), kNetPutExclusive, c); }), 0);
  EXPECT_EQ(ReadLocal(root_ / "site" / "index.htm"), "<p>page</p>");
  // The text is 11 bytes, 3 + 4 + 4 for the opening tag, the word and the closing tag, and the
  // last report has done equal to total.
  EXPECT_EQ(cb_.progress.back(), std::make_pair(int64_t(11), int64_t(11)));
  ASSERT_EQ(run([&](NetCallback* c) { channel_->changeFolder(URI("site"), c); }), 0);
  // The address was given without a closing slash, and the channel adds it.
  EXPECT_EQ(channel_->getWorkingFolder().GetPath(), root_.string() + "/site/");
  std::ostringstream out;
  ASSERT_EQ(run([&](NetCallback* c) { channel_->getFile(URI("index.htm"), out, c); }), 0);
  EXPECT_EQ(out.str(), "<p>page</p>");
  // 420 is decimal for 0644: 6*64 + 4*8 + 4. That is read and write for the owner and read for the
  // others, as checked next.
  ASSERT_EQ(run([&](NetCallback* c) { channel_->setPermissions(URI("index.htm"), 420, c); }), 0);
  EXPECT_EQ(fs::status(root_ / "site" / "index.htm").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
  ASSERT_EQ(run([&](NetCallback* c) { channel_->copy(URI("index.htm"), URI("copy.htm"), c); }), 0);
  EXPECT_EQ(ReadLocal(root_ / "site" / "copy.htm"), "<p>page</p>");
  // The source is an absolute path and the target a relative one. "site2" starts with the same
  // letters as "site" but isn't inside it, so the copy must not be refused.
  ASSERT_EQ(
      run([&](NetCallback* c) { channel_->copy(URI("/" + root_.string().substr(1) + "/site"), URI("../site2"), c); }),
      0);
  EXPECT_EQ(ReadLocal(root_ / "site2" / "copy.htm"), "<p>page</p>");
  // copy.htm leaves "site" only after the tree was copied, so site2 still has its own copy.
  ASSERT_EQ(run([&](NetCallback* c) { channel_->rename(URI("copy.htm"), URI("../moved.htm"), c); }), 0);
  EXPECT_TRUE(fs::exists(root_ / "moved.htm"));
  bool found = true, folder = false;
  ASSERT_EQ(run([&](NetCallback* c) { channel_->exists(URI("copy.htm"), found, c); }), 0);
  EXPECT_FALSE(found);
  ASSERT_EQ(run([&](NetCallback* c) { channel_->isFolder(URI("../site2"), folder, c); }), 0);
  EXPECT_TRUE(folder);
  int64_t size = 0;
  ASSERT_EQ(run([&](NetCallback* c) { channel_->getFileSize(URI("../moved.htm"), size, c); }), 0);
  EXPECT_EQ(size, 11);
  ASSERT_EQ(run([&](NetCallback* c) { channel_->deleteFile(URI("../moved.htm"), c); }), 0);
  // Both files must go first, because removeFolder refuses a folder that isn't empty.
  ASSERT_EQ(run([&](NetCallback* c) { channel_->deleteFile(URI("../site2/copy.htm"), c); }), 0);
  ASSERT_EQ(run([&](NetCallback* c) { channel_->deleteFile(URI("../site2/index.htm"), c); }), 0);
  ASSERT_EQ(run([&](NetCallback* c) { channel_->removeFolder(URI("../site2"), c); }), 0);
  EXPECT_FALSE(fs::exists(root_ / "site2"));
}

TEST_F(LanChannelTest, AnswersEachFailureWithItsCode) {
  fs::create_directories(root_ / "full" / "inner");
  WriteLocal(root_ / "page.htm", "page");
  WriteLocal(root_ / "other.htm", "other");
  std::istringstream source("new");
  std::ostringstream sink;
  bool flag = false;
  int64_t size = 0;
  // One row per failure: a label printed on a mismatch, the operation to start, and the code it
  // must return.
  struct Case {
    const char* what;
    std::function<void(NetCallback*)> start;
    int code;
  };
  // The rows share one channel and one set of files, so no row may change what a later one needs.
  // The mode 070000 is 28672, above the limit of 07777, which is 4095. The ftp address has no
  // local path, so it fails before any file call.
  const Case cases[] = {
      {"exclusive put", [&](NetCallback* c) { channel_->putFile(source, URI("page.htm"), kNetPutExclusive, c); },
       kNetResourceExists},
      {"put into missing folder", [&](NetCallback* c) { channel_->putFile(source, URI("no/x.htm"), 0, c); },
       kNetResourceDoesntExist},
      {"get missing", [&](NetCallback* c) { channel_->getFile(URI("nope"), sink, c); }, kNetResourceDoesntExist},
      {"get folder", [&](NetCallback* c) { channel_->getFile(URI("full"), sink, c); }, kNetNotFile},
      {"rename onto existing", [&](NetCallback* c) { channel_->rename(URI("page.htm"), URI("other.htm"), c); },
       kNetResourceExists},
      {"copy onto existing", [&](NetCallback* c) { channel_->copy(URI("page.htm"), URI("other.htm"), c); },
       kNetResourceExists},
      {"make existing folder", [&](NetCallback* c) { channel_->makeFolder(URI("full"), c); }, kNetResourceExists},
      {"remove full folder", [&](NetCallback* c) { channel_->removeFolder(URI("full"), c); }, kNetNotEmpty},
      {"remove file as folder", [&](NetCallback* c) { channel_->removeFolder(URI("page.htm"), c); }, kNetNotDirectory},
      {"delete folder", [&](NetCallback* c) { channel_->deleteFile(URI("full"), c); }, kNetNotFile},
      {"is folder of missing", [&](NetCallback* c) { channel_->isFolder(URI("nope"), flag, c); },
       kNetResourceDoesntExist},
      {"size of folder", [&](NetCallback* c) { channel_->getFileSize(URI("full"), size, c); }, kNetNotFile},
      {"bad mode", [&](NetCallback* c) { channel_->setPermissions(URI("page.htm"), 070000, c); }, kNetBadParameters},
      {"remote address", [&](NetCallback* c) { channel_->deleteFile(URI("ftp://h/x"), c); }, kNetBadParameters},
  };
  for (const Case& c : cases) EXPECT_EQ(run(c.start), c.code) << c.what;
  // The refused put, rename and copy must have left both files with their first contents.
  EXPECT_EQ(ReadLocal(root_ / "page.htm"), "page");
  EXPECT_EQ(ReadLocal(root_ / "other.htm"), "other");
  ASSERT_EQ(run([&](NetCallback* c) { channel_->disconnect(c); }), 0);
  // The file is still there, so the code comes from the closed connection alone.
  EXPECT_EQ(run([&](NetCallback* c) { channel_->exists(URI("page.htm"), flag, c); }), kNetChannelClosed);
}

// Aborts the channel from inside the transfer, as a user's cancel would.
class AbortingBuffer : public std::stringbuf {
 public:
  explicit AbortingBuffer(NetChannel* channel) : channel_(channel) {}

 protected:
  // Called from the channel's own write to the stream. The bytes are still stored, so the stream
  // stays good and the transfer ends at the next abort check with kNetCancelled, not with a stream
  // error.
  std::streamsize xsputn(const char* data, std::streamsize size) override {
    channel_->abortOperation();
    return std::stringbuf::xsputn(data, size);
  }

 private:
  NetChannel* channel_;
};

TEST_F(LanChannelTest, AnAbortedWriteLeavesNothingBehind) {
  // 4 MiB is 16 chunks of 256 KiB, so the abort during the first write comes long before the end.
  WriteLocal(root_ / "big.bin", std::string(4 << 20, 'x'));
  AbortingBuffer buffer(channel_.get());
  std::ostream sink(&buffer);
  EXPECT_EQ(run([&](NetCallback* c) { channel_->getFile(URI("big.bin"), sink, c); }), kNetCancelled);

  // A put whose source fails midway keeps the old file whole.
  class FailingBuffer : public std::streambuf {
   protected:
    // Breaks on the first read. This buffer doesn't support seeking either, so the put starts with
    // an unknown total.
    int_type underflow() override { throw std::ios_base::failure("source broke"); }
  } failing;
  std::istream source(&failing);
  // With badbit enabled, the stream passes the buffer's exception on instead of only setting a
  // flag. It then leaves through the put's cleanup as a foreign exception type and must still come
  // back as kNetLocalIoError.
  source.exceptions(std::ios::badbit);
  EXPECT_EQ(run([&](NetCallback* c) { channel_->putFile(source, URI("big.bin"), 0, c); }), kNetLocalIoError);
  EXPECT_EQ(fs::file_size(root_ / "big.bin"), size_t{4} << 20);
  // One regular file means the temporary file of the failed put was removed and big.bin alone is
  // left.
  size_t files = 0;
  for (auto& entry : fs::directory_iterator(root_)) files += entry.is_regular_file();
  EXPECT_EQ(files, 1u);
}

TEST(NetChannelFactory, MakesKnownKindsAndTakesNewOnes) {
  // An unknown kind gives a null pointer, not an exception.
  EXPECT_EQ(NetChannelFactory::createNetChannel("NetIOGopher"), nullptr);
  NetChannel* lan = NetChannelFactory::createNetChannel("NetIOLAN");
  ASSERT_NE(lan, nullptr);
  EXPECT_EQ(lan->getSystemName(), "lan");
  // The factory returns a raw pointer that the caller must end with destroy.
  lan->destroy();
  // A registered maker is called by its kind name, so new kinds need no change to the factory.
  NetChannelFactory::registerKind("NetIOTest", [] { return static_cast<NetChannel*>(new LanChannel()); });
  NetChannel* added = NetChannelFactory::createNetChannel("NetIOTest");
  ASSERT_NE(added, nullptr);
  added->destroy();
}

}  // namespace
}  // namespace QVVerIR
