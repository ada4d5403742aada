// Times a site's message store bringing a mailbox of 500 messages from the
// loopback FTP server into an empty mirror and reading them, then the same
// again with nothing changed, which lists the folder and reads no file
// anew; then a user's synchronisation of a site with 200 drafts waiting
// for him (a notice each in his mailbox, the drafts' metadata read too),
// first and second run. Prints key=value lines.
//   message_sync [MESSAGES [DRAFTS]]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/base/strings/utf.h"
#include "platform/fs/scratch_folder.h"
#include "platform/net/verir/channel_test_support.h"
#include "platform/net/verir/ftp_test_server.h"
#include "platform/net/verir/net_channel_factory.h"
#include "workflow/messaging/draft_metadata_message.h"
#include "workflow/messaging/file_message_manager.h"
#include "workflow/messaging/messaging_io.h"
#include "workflow/messaging/messaging_test_support.h"
#include "workflow/messaging/notify_messages.h"
#include "workflow/messaging/site_message_sync.h"
#include "workflow/messaging/user_data_message.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point since) { return std::chrono::duration<double, std::milli>(Clock::now() - since).count(); }

// The mailbox written straight into the server's folder.
void FillMailbox(const fs::path& folder, const CString& relative, int count) {
  fs::create_directories(folder);
  for (int i = 0; i < count; ++i) {
    const std::string id = "UserData.bench" + std::to_string(100000 + i) + ".qsi";
    QVMessageQLUserData message(u"ann@shop.test", CString(), u"User " + CString(pl::FromUtf8(std::to_string(i))),
                                CString(pl::FromUtf8("user" + std::to_string(i) + "@shop.test")), u"Editors");
    CString text;
    message.Write(text, relative, CString(pl::FromUtf8(id)), 1700000000 + i);
    std::ofstream(folder / id, std::ios::binary) << pl::ToUtf8(text);
  }
}

void WriteMessage(QVMessage& message, const fs::path& serverRoot, const CString& folder, const std::string& id) {
  CString text;
  message.Write(text, folder, CString(pl::FromUtf8(id)), 1700000000);
  fs::create_directories(serverRoot / pl::ToUtf8(folder));
  std::ofstream(serverRoot / pl::ToUtf8(folder) / id, std::ios::binary) << pl::ToUtf8(text);
}

// Each draft's metadata in the draft folder and its notice in the mailbox.
void FillDrafts(const fs::path& serverRoot, const CString& wipRoot, const CString& mailbox, int count) {
  for (int i = 0; i < count; ++i) {
    const std::string number = std::to_string(100000 + i);
    const CString page(pl::FromUtf8("http://shop.test/page" + number + ".htm"));
    DraftVersion version;
    version.sender = u"ann@shop.test";
    version.recipients = {CString(u"bo@shop.test")};
    version.comment = u"Please check";
    version.fileList = {{u"Page", u"http://shop.test/QVWIP/" + page.Mid(17), page, true}};
    QVMessageQLWIPMetaData metaData(version.sender);
    metaData.AddVersion(version);
    WriteMessage(metaData, serverRoot, wipRoot, "wipMeta.bench" + number + ".qsi");
    QVMessageQLNotifyWIP notice(u"ann@shop.test", u"bo@shop.test",
                                wipRoot + CString(pl::FromUtf8("wipMeta.bench" + number + ".qsi")), u"Page",
                                version.fileList.front().filenameWip, 0);
    WriteMessage(notice, serverRoot, mailbox, "notifyWIP.bench" + number + ".qsi");
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 500;
  const int drafts = argc > 2 ? std::atoi(argv[2]) : 200;
  RegisterUserDataMessageType();
  RegisterDraftMetadataMessageType();
  RegisterNotifyMessageTypes();
  QVVerIR::testing::FtpTestServer server;
  pl::ScratchFolder mirror("ql-bench-mirror");
  const CString list(u"_qv/ql3beta/messaging/users/list/");
  FillMailbox(fs::path(server.root()) / pl::ToUtf8(list), list, count);

  QVVerIR::testing::ChannelPtr remote(QVVerIR::NetChannelFactory::createNetChannel("NetIOFTP"));
  QVVerIR::testing::ChannelPtr local(QVVerIR::NetChannelFactory::createNetChannel("NetIOLAN"));
  // Active mode: the test server's passive listener now and then loses a
  // connection attempt for a second, which would time the server.
  remote->setOptions({{"IsPASV", "0"}});
  remote->connect(QVVerIR::URI(server.address("/")), nullptr);
  local->connect(QVVerIR::URI::LocalPathToURI(mirror.path()), nullptr);
  messaging_testing::TwoChannelBroker broker(remote.get(), local.get());
  QVMessagingIO io(broker, CString(pl::FromUtf8(server.address("/"))), CString(),
                   CString(pl::FromUtf8(QVVerIR::URI::LocalPathToURI(mirror.path() + "/").ToString())), false);
  QVMessageManagerFileBased manager(u"_qv/ql3beta/messaging/", u"_qv/ql3beta/WIPMetaData/", CString(), false);
  manager.AddFolder(list);

  for (const char* run : {"first", "unchanged"}) {
    int removed = 0;
    MessageKeys fetched, changed;
    const Clock::time_point start = Clock::now();
    const int status = manager.Refresh(removed, fetched, changed, false, io);
    std::printf("%s_ms=%.1f\n%s_status=%d\n%s_fetched=%zu\n", run, Ms(start), run, status, run, fetched.size());
  }
  std::printf("cached=%zu\n", manager.GetMessageCache().size());

  const CString mailbox = manager.GetMailboxFolder(u"bo@shop.test");
  FillDrafts(fs::path(server.root()), manager.GetWIPRoot(), mailbox, drafts);
  manager.AddFolder(mailbox);
  for (const char* run : {"site_first", "site_second"}) {
    MessageKeys changedKeys;
    int newCount = 0;
    const Clock::time_point start = Clock::now();
    const bool changed = SynchroniseMessages(manager, io, u"bo@shop.test", nullptr, changedKeys, false, newCount);
    std::printf("%s_ms=%.1f\n%s_changed=%d\n%s_keys=%zu\n%s_new=%d\n", run, Ms(start), run, changed ? 1 : 0, run,
                changedKeys.size(), run, newCount);
  }
  return 0;
}
