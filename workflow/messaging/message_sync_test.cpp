/*
 * Runs the manager's synchronising calls between a server held in memory and a mirror in a scratch
 * folder on disk. The tests lay files on one or both sides, make their calls and check the key
 * sets and the mirror's files. Where it matters that nothing was downloaded, they count the
 * requests that the server saw. The fixture joins both channels in one broker and adds the one
 * mailbox folder that the tests work in.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/fs/scratch_folder.h"
#include "platform/net/verir/channel_test_support.h"
#include "platform/net/verir/net_channel_factory.h"
#include "workflow/messaging/file_message_manager.h"
#include "workflow/messaging/messaging_test_support.h"

namespace {

namespace fs = std::filesystem;
using messaging_testing::MemoryChannel;
using messaging_testing::Text;
using messaging_testing::TwoChannelBroker;

const CString kBox = Text("_qv/ql3beta/messaging/users/ann/");
const std::string kBoxOnServer = "/site/_qv/ql3beta/messaging/users/ann/";

// The message class writes the text itself, so the reader accepts it. Equal arguments must give
// equal bytes, because the tests compare mirror files with the result of a second call; writeCount
// tells two states of one message apart.
std::string MessageBytes(const char* name, int writeCount) {
  QVMessageQLUserData message(Text("ann@shop.test"), CString(), Text(name), Text("ann@shop.test"), Text("Editor"));
  message.writeCount = writeCount;
  CString text;
  message.Write(text, kBox, Text(name), 0);
  return pl::ToUtf8(text);
}

// The server in memory, the mirror a real folder behind the local-folder
// channel.
class MessageSync : public ::testing::Test {
 protected:
  MessageSync() : mirrorFolder_("ql-mirror"), mirror_(QVVerIR::NetChannelFactory::createNetChannel("NetIOLAN")) {
    messaging_testing::RegisterTestKinds();
    mirror_->connect(QVVerIR::URI::LocalPathToURI(mirrorFolder_.path()), nullptr);
    server_.AddFolderTree(kBoxOnServer);
    fs::create_directories(Mirror(""));
    manager_.AddFolder(kBox);
  }
  fs::path Mirror(const std::string& name) const {
    return fs::path(mirrorFolder_.path()) / "_qv/ql3beta/messaging/users/ann" / name;
  }
  void OnServer(const std::string& name, const std::string& bytes) { server_.files[kBoxOnServer + name] = bytes; }
  void InMirror(const std::string& name, const std::string& bytes) {
    // Binary mode, here and in Read, keeps line ends as they are on every platform, which the
    // byte-for-byte comparisons need.
    std::ofstream(Mirror(name), std::ios::binary) << bytes;
  }
  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // The order of these members matters. The broker takes the addresses of both channels and io_
  // takes the broker, so they must be built first; destruction runs in reverse, and the scratch
  // folder outlives the channel connected to it.
  pl::ScratchFolder mirrorFolder_;
  QVVerIR::testing::ChannelPtr mirror_;
  MemoryChannel server_;
  TwoChannelBroker broker_{&server_, mirror_.get()};
  QVMessagingIO io_{broker_, Text("mem:/site/"), CString(),
                    CString(pl::FromUtf8(QVVerIR::URI::LocalPathToURI(mirrorFolder_.path() + "/").ToString())), false};
  QVMessageManagerFileBased manager_{Text("_qv/ql3beta/messaging/"), Text("_qv/ql3beta/WIPMetaData/"), CString(),
                                     false};
  MessageKeys fetched_, changed_, removed_;
};

TEST_F(MessageSync, AFolderComesInLineWithTheServerByItsChecksums) {
  OnServer("new.qsi", MessageBytes("new", 0));
  OnServer("written.qsi", MessageBytes("written", 0));
  OnServer("written.qsi.new", "half");
  OnServer("same.qsi", MessageBytes("same", 2));
  OnServer("same.qsi.chk", "0123456789ABCDEF0123456789ABCDEF");
  // The contents differ on purpose, with a writeCount of 2 on the server and 1 here, while the
  // checksums agree but for case. A needless download would show in the mirror's bytes.
  InMirror("same.qsi", MessageBytes("same", 1));
  InMirror("same.qsi.chk", "0123456789abcdef0123456789abcdef");
  InMirror("written.qsi", MessageBytes("written", 0));
  InMirror("gone.QSI", MessageBytes("gone", 0));
  InMirror("gone.QSI.chk", "AB");
  OnServer(".hidden.qsi", MessageBytes("hidden", 0));
  OnServer("notes.txt", "text");
  // Listed names with path parts in them. Joined to the folder's address they would lead out of it
  // or into a subfolder, so none may be asked for or reach the mirror.
  server_.extraNames[kBoxOnServer] = {"../escape.qsi", "a/b.qsi", "a\\b.qsi"};

  ASSERT_EQ(manager_.SyncFolder(kBox, io_, fetched_, changed_, removed_), 0);
  EXPECT_EQ(fetched_, MessageKeys{kBox + u"new.qsi"});
  EXPECT_TRUE(changed_.empty());
  EXPECT_EQ(removed_, MessageKeys{kBox + u"gone.QSI"});
  EXPECT_EQ(Read(Mirror("new.qsi")), MessageBytes("new", 0));
  EXPECT_FALSE(fs::exists(Mirror("gone.QSI")));
  EXPECT_FALSE(fs::exists(Mirror("gone.QSI.chk")));
  EXPECT_TRUE(fs::exists(Mirror("written.qsi"))) << "a file being written stays";
  EXPECT_EQ(server_.Count("get", kBoxOnServer + "written.qsi"), 0);
  EXPECT_EQ(server_.Count("get", kBoxOnServer + "same.qsi"), 0) << "checksums differing in case only";
  EXPECT_EQ(Read(Mirror("same.qsi")), MessageBytes("same", 1));
  EXPECT_EQ(server_.Count("get", kBoxOnServer + ".hidden.qsi"), 0);
  for (const char* hostile :
       {"/site/_qv/ql3beta/messaging/users/escape.qsi", "/site/_qv/ql3beta/messaging/users/ann/a/b.qsi"})
    EXPECT_EQ(server_.Count("get", hostile) + server_.Count("exists", hostile), 0) << hostile;
  EXPECT_FALSE(fs::exists(fs::path(mirrorFolder_.path()) / "_qv/ql3beta/messaging/users/escape.qsi"));
  EXPECT_EQ(std::distance(fs::directory_iterator(Mirror("")), fs::directory_iterator()), 4)
      << "new, written, same and its checksum";
}

// Three runs share one manager, so each starts from the cache and mirror that the one before left:
// first both files are new, then one is rewritten and one deleted, and last only the mirror is
// read.
TEST_F(MessageSync, RefreshReadsChangedFilesAnewAndCountsTheRemovedOnes) {
  OnServer("a.qsi", MessageBytes("a", 0));
  OnServer("b.qsi", MessageBytes("b", 0));
  int removed = 0;
  ASSERT_EQ(manager_.Refresh(removed, fetched_, changed_, false, io_), 0);
  EXPECT_EQ(fetched_.size(), 2u);
  const QVMessage* first = manager_.FindMessage(kBox + u"a.qsi");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->writeCount, 0);

  OnServer("a.qsi", MessageBytes("a", 1));
  // This checksum is what makes a.qsi count as changed. The mirror has none from the first run, so
  // the texts differ; without it the copy already there would be kept and the new writeCount
  // missed.
  OnServer("a.qsi.chk", "FEDCBA98765432100123456789ABCDEF");
  server_.files.erase(kBoxOnServer + "b.qsi");
  ASSERT_EQ(manager_.Refresh(removed, fetched_, changed_, false, io_), 0);
  EXPECT_EQ(changed_, MessageKeys{kBox + u"a.qsi"});
  EXPECT_TRUE(fetched_.empty());
  EXPECT_EQ(removed, 1);
  EXPECT_EQ(manager_.FindMessage(kBox + u"b.qsi"), nullptr);
  // Looked up anew, because the forced load put another object under the key.
  const QVMessage* again = manager_.FindMessage(kBox + u"a.qsi");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->writeCount, 1);
  EXPECT_EQ(Read(Mirror("a.qsi.chk")), "FEDCBA98765432100123456789ABCDEF");

  InMirror("c.qsi", MessageBytes("c", 0));
  const int gets = server_.CountOperation("get");
  ASSERT_EQ(manager_.Refresh(removed, fetched_, changed_, true, io_), 0);
  EXPECT_NE(manager_.FindMessage(kBox + u"c.qsi"), nullptr) << "read from the mirror only";
  EXPECT_EQ(server_.CountOperation("get"), gets);
  // Two synchronised runs over one folder give two server listings, and the run with skipSync adds
  // none.
  EXPECT_EQ(server_.CountOperation("list"), 2);
}

TEST_F(MessageSync, ChosenFilesAreSynchronisedAndReadIntoTheCache) {
  OnServer("a.qsi", MessageBytes("a", 0));
  InMirror("b.qsi", MessageBytes("b", 0));
  InMirror("bad.qsi", "not a message");
  // Neither side has a checksum, so SyncFile keeps the mirror copy and reports success. The
  // refusal comes from LoadMessage, which returns kMessageUnusable when the text does not parse.
  OnServer("bad.qsi", "not a message");
  ASSERT_EQ(manager_.SyncMessages({kBox + u"a.qsi", kBox + u"b.qsi"}, io_, fetched_, changed_, removed_), 0);
  EXPECT_EQ(fetched_, MessageKeys{kBox + u"a.qsi"});
  EXPECT_EQ(removed_, MessageKeys{kBox + u"b.qsi"});
  EXPECT_NE(manager_.FindMessage(kBox + u"a.qsi"), nullptr);
  EXPECT_FALSE(fs::exists(Mirror("b.qsi")));
  EXPECT_EQ(manager_.SyncMessages({kBox + u"bad.qsi"}, io_, fetched_, changed_, removed_), 1)
      << "a file the reader refuses";
}

// The cancel strikes on b.qsi after a.qsi has come down. For a failing folder Refresh passes on
// nothing but kMessageCancelled, so that is the 8 expected here, and the finished file stays in
// the mirror.
TEST_F(MessageSync, ACancelEndsTheSynchronisationAndKeepsWhatWasDone) {
  OnServer("a.qsi", MessageBytes("a", 0));
  OnServer("b.qsi", MessageBytes("b", 0));
  server_.failures.push_back({"get", "b.qsi", QVVerIR::kNetCancelled});
  int removed = 0;
  EXPECT_EQ(manager_.Refresh(removed, fetched_, changed_, false, io_), 8);
  EXPECT_TRUE(fs::exists(Mirror("a.qsi")));
  EXPECT_FALSE(fs::exists(Mirror("b.qsi")));
  // A cancel does not count as an error of the connection.
  EXPECT_EQ(manager_.GetLastErrorKind(), QVVerIR::kNetOk);
}

}  // namespace
