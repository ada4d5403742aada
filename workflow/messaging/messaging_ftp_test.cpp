// The store against the loopback FTP server, as a site reaches its server:
// the server's refusals arrive as the kinds the store tells apart.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/fs/scratch_folder.h"
#include "platform/net/verir/channel_test_support.h"
#include "platform/net/verir/ftp_test_server.h"
#include "platform/net/verir/net_channel_factory.h"
#include "workflow/messaging/file_message_manager.h"
#include "workflow/messaging/message_reader.h"
#include "workflow/messaging/messaging_test_support.h"
#include "workflow/messaging/server_user_test_support.h"

namespace {

namespace fs = std::filesystem;
using messaging_testing::LockableNote;
using messaging_testing::Text;
using messaging_testing::TwoChannelBroker;
using QVVerIR::testing::FtpServerOptions;
using QVVerIR::testing::FtpTestServer;

// One user's program: its own connection to the server and its own mirror.
struct FtpUser : messaging_testing::ServerUser {
  FtpUser(FtpTestServer& server, const CString& guardPage) : ServerUser("NetIOFTP", server.address("/"), guardPage) {}
};

// A file that cannot be opened gives an empty string and no error, so a missing message first
// shows when its text is parsed.
std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(MessagingOverFtp, ARefusedMarkerFolderSelectsNamesWithoutDots) {
  FtpServerOptions options;
  options.refuse = "MKD:1";
  FtpTestServer server(options);
  // These folders must exist beforehand. Otherwise the first MKD would be for one of them, and the
  // refusal would miss the marker.
  fs::create_directories(fs::path(server.root()) / "_qv/ql3beta/messaging/users");
  FtpUser ann(server, Text("index.htm"));
  EXPECT_FALSE(ann.manager.DotsAllowed());
  EXPECT_TRUE(fs::is_directory(fs::path(server.root()) / "_qv/use_no_dots"));
  EXPECT_FALSE(fs::exists(fs::path(server.root()) / "_qv/use_dots.net"));
  EXPECT_TRUE(fs::exists(fs::path(server.root()) / "_qv/ql3beta/messaging/users/index.htm"));
  EXPECT_EQ(ann.manager.GetMailboxFolder(Text("ann@shop.test")), Text("_qv/ql3beta/messaging/users/ann_at_shop_test/"));
}

// The two users share neither mirror nor cache, so whatever bo sees or is refused has come by way
// of the server.
TEST(MessagingOverFtp, TwoUsersShareListEntriesAndLocksThroughTheServer) {
  FtpTestServer server;
  FtpUser ann(server, Text("index.htm"));
  FtpUser bo(server, Text("index.htm"));
  EXPECT_TRUE(ann.manager.DotsAllowed());

  QVMessageQLUserData entry(Text("ann@shop.test"), CString(), Text("Ann"), Text("ann@shop.test"), Text("Editor"));
  ASSERT_EQ(ann.manager.SendToFolder(entry, ann.manager.GetListFolder(), ann.io, true), 0);
  const fs::path listed = fs::path(server.root()) / "_qv/ql3beta/messaging/users/list" / pl::ToUtf8(entry.id);
  EXPECT_NE(ParseMessage(Read(listed)), nullptr);
  EXPECT_TRUE(fs::exists(listed.parent_path() / "index.htm"));

  int removed = 0;
  MessageKeys fetched, changed;
  ASSERT_EQ(bo.manager.Refresh(removed, fetched, changed, false, bo.io), 0);
  // Bo's mirror starts empty, so ann's entry counts as fetched and not as changed. Its key is the
  // path that ann's message was given when it was sent.
  EXPECT_EQ(fetched, MessageKeys{entry.GetPath()});
  const auto* seen = dynamic_cast<const QVMessageQLUserData*>(bo.manager.FindMessage(entry.GetPath()));
  ASSERT_NE(seen, nullptr);
  EXPECT_EQ(seen->userFullName, Text("Ann"));

  LockableNote note;
  note.sender = Text("ann@shop.test");
  ASSERT_EQ(ann.manager.SendToFolder(note, ann.manager.GetWIPRoot(), ann.io, true), 0);
  // From here ann holds the lock. Bo's attempt to take it gives 4 and his attempt to release it
  // gives 7, since it was taken under ann's address; he gets it only after ann's own Unlock.
  ASSERT_EQ(ann.manager.Lock(ann.io, note, Text("Ann"), Text("ann@shop.test")), 0);
  EXPECT_EQ(bo.manager.Lock(bo.io, note, Text("Bo"), Text("bo@shop.test")), 4) << "the free marker is gone";
  EXPECT_TRUE(bo.manager.IsLocked(bo.io, note));
  EXPECT_EQ(bo.manager.Unlock(bo.io, note, Text("bo@shop.test")), 7);
  ASSERT_EQ(ann.manager.Unlock(ann.io, note, Text("ann@shop.test")), 0);
  EXPECT_EQ(bo.manager.Lock(bo.io, note, Text("Bo"), Text("bo@shop.test")), 0);
}

// Uses two servers over the same files: one refuses a single rename, which a retry overcomes, and
// the other refuses them all, which makes the rewrite fail.
TEST(MessagingOverFtp, ARewriteWhoseRenameTheServerRefusesKeepsTheFormerFile) {
  FtpServerOptions retried;
  // The store's own rename passes; the rewrite's first try is refused.
  retried.refuse = "RNFR:2";
  FtpTestServer server(retried);
  FtpUser ann(server, CString());
  QVMessageQLUserData entry(Text("ann@shop.test"), CString(), Text("Ann"), Text("ann@shop.test"), Text("Editor"));
  ASSERT_EQ(ann.manager.SendToFolder(entry, ann.manager.GetListFolder(), ann.io, true), 0);
  const fs::path file = fs::path(server.root()) / "_qv/ql3beta/messaging/users/list" / pl::ToUtf8(entry.id);
  ASSERT_EQ(ann.manager.WriteMessage(entry, ann.manager.GetListFolder(), ann.io), 0) << "the retry passes";
  // The rename was tried twice within one call, yet the rewrite counts once.
  EXPECT_EQ(ParseMessage(Read(file))->writeCount, 1);

  FtpServerOptions refusing;
  // With no number after the command the refusal holds for each rename, so the retry fails too.
  refusing.refuse = "RNFR";
  // Running on the first server's root gives bo the entry that ann stored, so his rewrite has a
  // former file to keep.
  refusing.root = server.root();
  FtpTestServer sameFiles(refusing);
  FtpUser bo(sameFiles, CString());
  int removed = 0;
  MessageKeys fetched, changed;
  // Bo rewrites the message from his own cache, so the entry has to come down first.
  ASSERT_EQ(bo.manager.Refresh(removed, fetched, changed, false, bo.io), 0);
  QVMessage* cached = bo.manager.FindMessage(entry.GetPath());
  ASSERT_NE(cached, nullptr);
  const std::string former = Read(file);
  // New content goes to a .new companion, and only the rename puts it in place. As the rename is
  // refused, the message file keeps its former bytes, and the companion must be cleared away.
  EXPECT_EQ(bo.manager.WriteMessage(*cached, bo.manager.GetListFolder(), bo.io), 9);
  EXPECT_EQ(Read(file), former);
  EXPECT_FALSE(fs::exists(file.string() + ".new")) << "nothing stays half written";
}

}  // namespace
