// A user's store synchronised against a server in memory: which notices
// count as new, which are stale and deleted, which metadata is read; and
// the lookups over the store's cache that follow.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/fs/scratch_folder.h"
#include "platform/net/verir/channel_test_support.h"
#include "platform/net/verir/net_channel_factory.h"
#include "workflow/messaging/draft_lookup.h"
#include "workflow/messaging/file_message_manager.h"
#include "workflow/messaging/messaging_test_support.h"
#include "workflow/messaging/site_message_sync.h"

// Named: the folder's tests share unity batches.
namespace draft_sync_test {

namespace fs = std::filesystem;
using messaging_testing::MemoryChannel;
using messaging_testing::Text;
using messaging_testing::TwoChannelBroker;

const CString kBo = Text("bo@shop.test");
const CString kRoot = Text("_qv/ql3beta/WIPMetaData/");

// The page is the primary file and comes first; the optional dependent is a second, non-primary
// entry. Each has a draft copy below QVWIP/d/ and a deployed address, so "a.htm" can be looked up
// under both.
DraftVersion Sent(const char* sender, const char* recipient, const char* page, const char* dependent = nullptr) {
  DraftVersion version;
  version.sender = Text(sender);
  version.recipients.insert(Text(recipient));
  version.timeSent = 1700000000;
  version.fileList.push_back({Text("Page"), Text(std::string("http://shop.test/QVWIP/d/") + page),
                              Text(std::string("http://shop.test/") + page), true});
  if (dependent)
    version.fileList.push_back({Text("Dep"), Text(std::string("http://shop.test/QVWIP/d/") + dependent),
                                Text(std::string("http://shop.test/") + dependent), false});
  return version;
}

// Joins a server held in memory to a mirror on disk, with one manager acting for Bo. Tests put
// files straight onto the server with the Store methods, run Synchronise, then look at the
// server's files, the manager's cache, changed_ and new_. The last two live in the fixture, so a
// test that synchronises twice must reset new_ itself if it wants the second run's count.
class DraftSync : public ::testing::Test {
 protected:
  DraftSync() : mirrorFolder_("ql-draft-mirror"), mirror_(QVVerIR::NetChannelFactory::createNetChannel("NetIOLAN")) {
    // The kinds are registered before any test synchronises, since the reader has to know a kind
    // to build its messages.
    messaging_testing::RegisterTestKinds();
    RegisterDraftMetadataMessageType();
    RegisterNotifyMessageTypes();
    mirror_->connect(QVVerIR::URI::LocalPathToURI(mirrorFolder_.path()), nullptr);
    // Bo's id gives the folder _qv/ql3beta/messaging/users/bo_at_shop.test/: the dots stay,
    // because only a final ".com" is rewritten while dots are allowed.
    mailbox_ = manager_.GetMailboxFolder(kBo);
    // Both folders have to exist on both sides, as the Store methods write only files and make no
    // folders.
    for (const CString& folder : {mailbox_, kRoot}) {
      server_.AddFolderTree("/site/" + pl::ToUtf8(folder));
      fs::create_directories(fs::path(mirrorFolder_.path()) / pl::ToUtf8(folder));
    }
    // Only the mailbox is added to the manager; the metadata folder is not.
    manager_.AddFolder(mailbox_);
  }

  // Puts the message's file on the server at folder + id.
  void Store(QVMessage& message, const CString& folder, const char* id, int writeCount = 0) {
    // The count is set before Write, so that the stored text carries it.
    message.writeCount = writeCount;
    CString text;
    message.Write(text, folder, Text(id), 1700000000);
    server_.files["/site/" + pl::ToUtf8(folder) + id] = pl::ToUtf8(text);
  }
  // Gives the draft a single version and makes that version's sender the metadata's sender too.
  void StoreDraft(const char* id, const DraftVersion& version, int writeCount) {
    QVMessageQLWIPMetaData metaData(version.sender);
    metaData.AddVersion(version);
    Store(metaData, kRoot, id, writeCount);
  }
  // The writeCount here is the draft's count as the notice states it. The notice's own count stays
  // 0, because Store is called without one.
  void StoreNotice(const char* id, const char* sender, const CString& recipient, const CString& wipAddress,
                   int writeCount) {
    QVMessageQLNotifyWIP notice(Text(sender), recipient, wipAddress, Text("Page"), Text("http://shop.test/QVWIP/"),
                                writeCount);
    Store(notice, mailbox_, id);
  }
  bool OnServer(const CString& key) const { return server_.files.count("/site/" + pl::ToUtf8(key)) != 0; }
  bool Synchronise(bool keep = false) { return SynchroniseMessages(manager_, io_, kBo, nullptr, changed_, keep, new_); }

  pl::ScratchFolder mirrorFolder_;
  QVVerIR::testing::ChannelPtr mirror_;
  MemoryChannel server_;
  // Takes the addresses of server_ and of the mirror channel, so both must be declared, and
  // thereby constructed, before it. The same holds for io_, which refers to the broker.
  TwoChannelBroker broker_{&server_, mirror_.get()};
  QVMessagingIO io_{broker_, Text("mem:/site/"), CString(),
                    CString(pl::FromUtf8(QVVerIR::URI::LocalPathToURI(mirrorFolder_.path() + "/").ToString())), false};
  // The empty guard page name makes DetectNamingScheme return at once, so the manager keeps its
  // default of allowing dots.
  QVMessageManagerFileBased manager_{Text("_qv/ql3beta/messaging/"), kRoot, CString(), false};
  CString mailbox_;
  MessageKeys changed_;
  int new_ = 0;
};

// Eight notices go through one synchronisation. Being counted and being kept are separate answers:
// a notice that is not genuine is ignored but stays on the server, while one whose draft has moved
// on or is gone is deleted.
TEST_F(DraftSync, OnlyGenuineNoticesOfCurrentDraftsCountAsNewAndStaleOnesAreDeleted) {
  StoreDraft("current.qsi", Sent("ann@shop.test", "bo@shop.test", "a.htm"), 2);
  StoreDraft("rewritten.qsi", Sent("ann@shop.test", "bo@shop.test", "b.htm"), 5);
  struct Case {
    const char* id;
    const char* sender;
    const char* recipient;
    const char* draft;
    int writeCount;
    bool counted;
    bool kept;
  };
  // Only n1 counts. n2 names write 4 of a draft already at write 5, and n6 names a draft that does
  // not exist, so both are deleted. n3 comes from Bo himself in other letter case, n4 is addressed
  // to someone else, and n5 comes from eve although ann sent the current version; these three are
  // kept uncounted.
  const Case cases[] = {
      {"n1.qsi", "ann@shop.test", "bo@shop.test", "current.qsi", 2, true, true},
      {"n2.qsi", "ann@shop.test", "bo@shop.test", "rewritten.qsi", 4, false, false},
      {"n3.qsi", "BO@Shop.test", "bo@shop.test", "current.qsi", 2, false, true},
      {"n4.qsi", "ann@shop.test", "cy@shop.test", "current.qsi", 2, false, true},
      {"n5.qsi", "eve@shop.test", "bo@shop.test", "current.qsi", 2, false, true},
      {"n6.qsi", "ann@shop.test", "bo@shop.test", "gone.qsi", 0, false, false},
  };
  for (const Case& c : cases) StoreNotice(c.id, c.sender, Text(c.recipient), kRoot + Text(c.draft), c.writeCount);
  // Two notices whose draft address is not a plain file in the metadata folder: n7 points into the
  // user list, n8 climbs out with "..". Neither address may be followed.
  StoreNotice("n7.qsi", "ann@shop.test", kBo, Text("_qv/ql3beta/messaging/users/list/x.qsi"), 0);
  StoreNotice("n8.qsi", "ann@shop.test", kBo, kRoot + u"../escape.qsi", 0);

  EXPECT_TRUE(Synchronise());
  int counted = 0;
  for (const Case& c : cases) {
    counted += c.counted;
    EXPECT_EQ(OnServer(mailbox_ + Text(c.id)), c.kept) << c.id;
  }
  EXPECT_EQ(new_, counted);
  // The changed keys include the draft as well as the notice that led to it.
  EXPECT_TRUE(changed_.count(kRoot + u"current.qsi"));
  EXPECT_TRUE(changed_.count(mailbox_ + u"n1.qsi"));
  // Looking through the recorded calls proves more than a missing message would: the server was
  // not even asked about the address.
  for (const auto& [call, count] : server_.calls)
    EXPECT_EQ(call.find("escape"), std::string::npos) << "a notice's address outside the metadata folder: " << call;
  EXPECT_EQ(manager_.FindMessage(Text("_qv/ql3beta/messaging/users/list/x.qsi")), nullptr);

  // Nothing on the server has changed since the first run, so n1 must not be counted again.
  new_ = 0;
  Synchronise();
  EXPECT_EQ(new_, 0) << "counted once";
}

// The same missing draft is met twice, first behind a failing connection and then with a clear
// answer. Only the second may cost the notice its file.
TEST_F(DraftSync, ANetworkFailureDeletesNothingAndRemovedMetadataIsNoChangedKey) {
  StoreDraft("d.qsi", Sent("ann@shop.test", "bo@shop.test", "a.htm"), 1);
  StoreNotice("n.qsi", "ann@shop.test", kBo, kRoot + u"d.qsi", 1);
  Synchronise();
  // The draft has to be in the store first, or its later removal would prove nothing.
  ASSERT_NE(manager_.FindMessage(kRoot + u"d.qsi"), nullptr);

  server_.files.erase("/site/" + pl::ToUtf8(kRoot) + "d.qsi");
  // The file is really gone, but the question about it fails, so the synchronisation cannot tell a
  // removed draft from an unreachable server.
  server_.failures.push_back({"exists", "d.qsi", QVVerIR::kNetConnectFailed});
  Synchronise();
  EXPECT_TRUE(OnServer(mailbox_ + u"n.qsi")) << "a failed sync deletes no notice";

  server_.failures.clear();
  // The key is entered by hand, so its absence afterwards must be the work of the run itself.
  changed_.insert(kRoot + u"d.qsi");
  EXPECT_TRUE(Synchronise(true));
  EXPECT_FALSE(changed_.count(kRoot + u"d.qsi")) << "removed on the server";
  EXPECT_FALSE(OnServer(mailbox_ + u"n.qsi")) << "its draft is gone for certain now";
}

// Covers the lookups over the cache: by address, by file entry, by kind and from a draft to its
// notice. Messages are loaded with SyncMessages directly, so the rules for new and stale notices
// play no part.
TEST_F(DraftSync, LookupsFindDraftsByTheirCurrentFilesOnly) {
  StoreDraft("a.qsi", Sent("ann@shop.test", "bo@shop.test", "a.htm", "logo.gif"), 1);
  QVMessageQLWIPMetaData dropped(Text("ann@shop.test"));
  dropped.AddVersion(Sent("ann@shop.test", "bo@shop.test", "old.htm"));
  // The newest version of b.qsi lists no files. Its older version still names old.htm, which must
  // no longer lead to the draft.
  DraftVersion empty = Sent("ann@shop.test", "bo@shop.test", "old.htm");
  empty.fileList.clear();
  dropped.AddVersion(empty);
  Store(dropped, kRoot, "b.qsi", 1);
  // The draft's name is in capitals, so the match with a.qsi further down shows that letter case
  // is ignored.
  StoreNotice("n.qsi", "ann@shop.test", kBo, kRoot + u"A.QSI", 1);
  MessageKeys fetched, changed, removed;
  ASSERT_EQ(
      manager_.SyncMessages({kRoot + u"a.qsi", kRoot + u"b.qsi", mailbox_ + u"n.qsi"}, io_, fetched, changed, removed),
      kMessageDone);

  struct Case {
    const char* address;
    const char* found;
    bool draftCopy;
  };
  // A hit may come from the draft copy, from the deployed page with scheme and host in capitals,
  // or from the second file logo.gif. An empty address finds nothing.
  const Case cases[] = {
      {"", nullptr, false},
      {"http://shop.test/QVWIP/d/a.htm", "a.qsi", true},
      {"HTTP://SHOP.TEST/a.htm", "a.qsi", false},
      {"http://shop.test/logo.gif", "a.qsi", false},
      {"http://shop.test/old.htm", nullptr, false},
      {"http://shop.test/other.htm", nullptr, false},
  };
  for (const Case& c : cases) {
    // Starts as the opposite of the expected value, so the lookup has to write the flag even when
    // it finds nothing.
    bool draftCopy = !c.draftCopy;
    const QVMessageQLWIPMetaData* found = FindWIPMetaDataForFile(Text(c.address), &draftCopy, &manager_);
    EXPECT_EQ(found ? pl::ToUtf8(found->GetId()) : std::string("none"), c.found ? c.found : "none") << c.address;
    EXPECT_EQ(draftCopy, c.draftCopy) << c.address;
  }
  // The entry found holds the address as its draft copy or as its page.
  const DraftFileEntry* entry = nullptr;
  ASSERT_NE(FindWIPFileEntry(Text("http://shop.test/QVWIP/d/logo.gif"), entry, nullptr, &manager_), nullptr);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->fileUrlDeployed, Text("http://shop.test/logo.gif"));
  // The entry still points at logo.gif from the lookup above, so the null expected next shows that
  // a miss clears it.
  EXPECT_EQ(FindWIPFileEntry(Text("http://shop.test/old.htm"), entry, nullptr, &manager_), nullptr);
  EXPECT_EQ(entry, nullptr);

  std::set<CString> keys;
  CollectWIPMetaDataKeys(manager_, keys);
  // b.qsi is still collected: without current files it cannot be found by address, but it remains
  // a metadata message.
  EXPECT_EQ(keys, (std::set<CString>{kRoot + u"a.qsi", kRoot + u"b.qsi"}));
  std::vector<QVMessageQLNotifyWIP*> notices;
  CollectDraftNotifications(manager_, notices);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(FindNotificationForDraft(manager_, *manager_.FindMessage(kRoot + u"a.qsi")), notices.front());
  EXPECT_EQ(FindNotificationForDraft(manager_, *manager_.FindMessage(kRoot + u"b.qsi")), nullptr);

  auto* draft = dynamic_cast<QVMessageQLWIPMetaData*>(manager_.FindMessage(kRoot + u"a.qsi"));
  // With the server's file unchanged, the refresh must give back the very same object; once the
  // file is erased it must give null.
  EXPECT_EQ(RefreshWIPMetaDataForFile(manager_, io_, Text("http://shop.test/a.htm"), draft), draft);
  server_.files.erase("/site/" + pl::ToUtf8(kRoot) + "a.qsi");
  EXPECT_EQ(RefreshWIPMetaDataForFile(manager_, io_, Text("http://shop.test/a.htm"), draft), nullptr);
}

// The place a file is read from decides its key, whatever its header says. Otherwise anyone able
// to write to a mailbox could add a user to the site's list.
TEST_F(DraftSync, AMessageIsKeptWhereItsFileLiesAndOnlyTheListFolderNamesUsers) {
  const CString list = manager_.GetListFolder();
  server_.AddFolderTree("/site/" + pl::ToUtf8(list));
  // The fixture made only the mailbox and the metadata folder, so the list folder is set up here
  // on both sides.
  fs::create_directories(fs::path(mirrorFolder_.path()) / pl::ToUtf8(list));
  manager_.AddFolder(list);
  QVMessageQLUserData listed(Text("ann@shop.test"), CString(), Text("Ann"), Text("ann@shop.test"), Text("Editors"));
  Store(listed, list, "UserData.a.qsi");
  // A file in Bo's mailbox whose header claims the list folder.
  QVMessageQLUserData forged(Text("eve@shop.test"), CString(), Text("Eve"), Text("eve@shop.test"), Text("Admin"));
  CString text;
  forged.Write(text, list, Text("UserData.e.qsi"), 1700000000);
  // The text was written for the list folder but is stored in the mailbox, so header and place
  // disagree.
  server_.files["/site/" + pl::ToUtf8(mailbox_) + "UserData.e.qsi"] = pl::ToUtf8(text);

  Synchronise();
  const QVMessage* stored = manager_.FindMessage(mailbox_ + u"UserData.e.qsi");
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->GetPath(), mailbox_ + u"UserData.e.qsi");
  const std::vector<SiteUserDataEntry> users = manager_.ListUserDataMessages();
  // Only ann is listed, although the store holds user data from both senders.
  ASSERT_EQ(users.size(), 1u);
  EXPECT_EQ(users.front().userId, Text("ann@shop.test"));
  EXPECT_EQ(users.front().key, list + u"UserData.a.qsi");
}

}  // namespace draft_sync_test
