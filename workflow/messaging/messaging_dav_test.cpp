// The store against the loopback WebDAV server, which keeps no file modes:
// a message's first store makes its folder, guard page and file as one
// step, and a store the server refuses leaves none of them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/fs/scratch_folder.h"
#include "platform/net/verir/channel_test_support.h"
#include "platform/net/verir/dav_test_server.h"
#include "platform/net/verir/net_channel_factory.h"
#include "workflow/messaging/file_message_manager.h"
#include "workflow/messaging/message_reader.h"
#include "workflow/messaging/messaging_test_support.h"
#include "workflow/messaging/server_user_test_support.h"

// Named: the tests share unity batches.
namespace messaging_dav_test {

namespace fs = std::filesystem;
using messaging_testing::LockableNote;
using messaging_testing::Text;
using messaging_testing::TwoChannelBroker;
using QVVerIR::testing::DavTestServer;

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// One user's program: its own connection to the server and its own mirror.
struct DavUser : messaging_testing::ServerUser {
  DavUser(DavTestServer& server, const CString& guardPage)
      : ServerUser("NetIODAV", server.address("/basic/"), guardPage) {}
};

// The files and folders below the server's root, one a line.
std::string Tree(const DavTestServer& server) {
  std::string tree;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(server.root()))
    tree += fs::relative(entry.path(), server.root()).string() + "\n";
  return tree;
}

TEST(MessagingOverDav, TheFirstStoreMakesTheFolderWithItsGuardPageAndTheMessage) {
  DavTestServer server;
  DavUser ann(server, Text("index.htm"));
  LockableNote note;
  note.sender = Text("ann@shop.test");
  ASSERT_EQ(ann.manager.SendToFolder(note, ann.manager.GetWIPRoot(), ann.io, true), 0) << Tree(server);
  const fs::path folder = fs::path(server.root()) / "_qv/ql3beta/WIPMetaData";
  EXPECT_TRUE(fs::exists(folder / "index.htm"));
  EXPECT_NE(ParseMessage(Read(folder / pl::ToUtf8(note.id))), nullptr) << Tree(server);
}

TEST(MessagingOverDav, AMessageWriteRefusedAfterItsFolderWasMadeLeavesNothing) {
  // The guard page is the first file put, the message the second.
  DavTestServer server(std::string(), DavTestServer::Faults{.refuse = "PUT:2"});
  DavUser ann(server, Text("index.htm"));
  const std::string before = Tree(server);
  LockableNote note;
  note.sender = Text("ann@shop.test");
  EXPECT_NE(ann.manager.SendToFolder(note, ann.manager.GetWIPRoot(), ann.io, true), 0);
  EXPECT_TRUE(note.id.IsEmpty());
  EXPECT_EQ(Tree(server), before);
  EXPECT_TRUE(server.accessLogHas("PUT /basic/_qv/ql3beta/WIPMetaData/note.")) << server.accessLog();

  // The next store, the server answering again, makes the folder anew.
  ASSERT_EQ(ann.manager.SendToFolder(note, ann.manager.GetWIPRoot(), ann.io, true), 0) << Tree(server);
  EXPECT_TRUE(fs::exists(fs::path(server.root()) / "_qv/ql3beta/WIPMetaData" / pl::ToUtf8(note.id)));
}

}  // namespace messaging_dav_test
