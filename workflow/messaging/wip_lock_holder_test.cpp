// The workflow's lock on a draft's metadata held for a scope: what it
// locks, and which message it releases when the store has replaced the one
// it started with.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/fs/scratch_folder.h"
#include "platform/net/verir/channel_test_support.h"
#include "platform/net/verir/net_channel_factory.h"
#include "workflow/messaging/draft_lookup.h"
#include "workflow/messaging/file_message_manager.h"
#include "workflow/messaging/messaging_test_support.h"
#include "workflow/messaging/wip_lock_holder.h"

// Named: the folder's tests share unity batches.
namespace wip_lock_holder_test {

namespace fs = std::filesystem;
using messaging_testing::MemoryChannel;
using messaging_testing::Text;
using messaging_testing::TwoChannelBroker;

const CString kRoot = Text("_qv/ql3beta/WIPMetaData/");
const CString kDraft = Text("http://shop.test/QVWIP/d/a.htm");

class WipLock : public ::testing::Test {
 protected:
  // The members are built before this body runs, in the order they are declared, so io_ already
  // exists when the mirror gets connected.
  WipLock() : mirrorFolder_("ql-wip-lock"), mirror_(QVVerIR::NetChannelFactory::createNetChannel("NetIOLAN")) {
    RegisterDraftMetadataMessageType();
    mirror_->connect(QVVerIR::URI::LocalPathToURI(mirrorFolder_.path()), nullptr);
    // The server tree sits under "/site/", the same root that io_ addresses as "mem:/site/". The
    // mirror needs the same metadata folder on disk.
    server_.AddFolderTree("/site/" + pl::ToUtf8(kRoot));
    fs::create_directories(fs::path(mirrorFolder_.path()) / pl::ToUtf8(kRoot));
  }

  // Returns the store's own object, looked up by the draft's address, and not the local one that
  // was sent. The caller does not own it, and a later write of the same message can free it. Null
  // means the send failed.
  QVMessageQLWIPMetaData* StoreDraft() {
    QVMessageQLWIPMetaData metaData(Text("ann@shop.test"));
    DraftVersion version;
    version.sender = Text("ann@shop.test");
    version.recipients.insert(Text("bo@shop.test"));
    version.fileList.push_back({Text("A"), kDraft, Text("http://shop.test/a.htm"), true});
    metaData.AddVersion(version);
    if (manager_.SendToFolder(metaData, kRoot, io_, true) != kMessageDone) return nullptr;
    return FindWIPMetaDataForFile(kDraft, nullptr, &manager_);
  }
  // Swaps the id's four-character extension for ".fre", so "m.qsi" is looked up as "m.fre". The
  // tests take the marker's presence on the server as unlocked and its absence as locked.
  bool FreeMarkerOnServer(const QVMessage& message) const {
    const std::string id = pl::ToUtf8(message.GetId());
    return server_.files.count("/site/" + pl::ToUtf8(kRoot) + id.substr(0, id.size() - 4) + ".fre") != 0;
  }

  // The declaration order matters: broker_ takes the addresses of server_ and the mirror channel,
  // and io_ takes broker_ and the folder's path. Destruction runs the other way round, so each
  // goes before what it uses.
  pl::ScratchFolder mirrorFolder_;
  QVVerIR::testing::ChannelPtr mirror_;
  MemoryChannel server_;
  TwoChannelBroker broker_{&server_, mirror_.get()};
  QVMessagingIO io_{broker_, Text("mem:/site/"), CString(),
                    CString(pl::FromUtf8(QVVerIR::URI::LocalPathToURI(mirrorFolder_.path() + "/").ToString())), false};
  QVMessageManagerFileBased manager_{Text("_qv/ql3beta/messaging/"), kRoot, CString(), false};
};

TEST_F(WipLock, TheLockIsReleasedOnTheMessageThatReplacedTheOneLocked) {
  QVMessageQLWIPMetaData* first = StoreDraft();
  ASSERT_NE(first, nullptr);
  // The id is copied now because the object behind first does not survive the write further down.
  const CString id = first->GetId();
  {
    Workflow::WipLockHolder holder(&manager_, &io_, first, Text("Bo"), Text("bo@shop.test"), true, false);
    EXPECT_EQ(holder.draftAddress, kDraft);
    EXPECT_FALSE(FreeMarkerOnServer(*first));
    // The copy keeps the id of first, so writing it replaces that message in the store instead of
    // adding a second one.
    QVMessageQLWIPMetaData newer(*first);
    newer.SetState(DraftState::edit);
    // The store frees the object locked and keeps one read afresh.
    ASSERT_EQ(manager_.WriteMessage(newer, kRoot, io_), kMessageDone);
    EXPECT_NE(holder.GetMessage(), nullptr);
    EXPECT_EQ(static_cast<const QVMessageQLWIPMetaData*>(holder.GetMessage())->state,
              static_cast<int>(DraftState::edit));
  }
  // first must not be used any more, so the message is looked up again. The same id and the
  // returned free marker show that the holder's destructor unlocked the replacement.
  const QVMessageQLWIPMetaData* now = FindWIPMetaDataForFile(kDraft, nullptr, &manager_);
  ASSERT_NE(now, nullptr);
  EXPECT_EQ(now->GetId(), id);
  EXPECT_TRUE(FreeMarkerOnServer(*now));
}

TEST_F(WipLock, HoldersThatDidNotLockOrHaveNoMessageReleaseNothing) {
  QVMessageQLWIPMetaData* stored = StoreDraft();
  ASSERT_NE(stored, nullptr);
  {
    // With lockNow false the holder takes no lock, and so must not release one when it goes, even
    // if the message is locked by then.
    Workflow::WipLockHolder idle(&manager_, &io_, stored, Text("Bo"), Text("bo@shop.test"), false, false);
    EXPECT_TRUE(FreeMarkerOnServer(*stored)) << "built without locking";
    // Someone else takes the lock meanwhile; the idle holder must leave it.
    ASSERT_EQ(manager_.Lock(io_, *stored, Text("Cy"), Text("cy@shop.test")), kMessageDone);
  }
  EXPECT_FALSE(FreeMarkerOnServer(*stored));
  EXPECT_TRUE(manager_.IsLockedBy(io_, *stored, Text("Cy"), Text("cy@shop.test")));
  // Cy's lock has to go first, or the next holder could not lock for Bo.
  ASSERT_EQ(manager_.Unlock(io_, *stored, Text("cy@shop.test")), kMessageDone);
  { Workflow::WipLockHolder kept(&manager_, &io_, stored, Text("Bo"), Text("bo@shop.test"), true, true); }
  EXPECT_TRUE(manager_.IsLockedBy(io_, *stored, Text("Bo"), Text("bo@shop.test"))) << "told to keep it";
  {
    // A null message leaves the address empty, and GetMessage then answers null without searching
    // the store.
    Workflow::WipLockHolder none(&manager_, &io_, nullptr, Text("Bo"), Text("bo@shop.test"), false, false);
    EXPECT_TRUE(none.draftAddress.IsEmpty());
    EXPECT_EQ(none.GetMessage(), nullptr);
  }
  EXPECT_TRUE(manager_.IsLockedBy(io_, *stored, Text("Bo"), Text("bo@shop.test")));
  // Bo still has the lock from the holder told to keep it, so Cy's attempt throws. A constructor
  // that throws leaves no object, so no WipLockHolder destructor runs that could touch Bo's lock.
  EXPECT_THROW(Workflow::WipLockHolder(&manager_, &io_, stored, Text("Cy"), Text("cy@shop.test"), true, false),
               QVMessageManager::LockHolder::LockException);
}

// No separator is put between the two parts: "box" and "m.qsi" give "boxm.qsi". A mailbox that is
// a folder must therefore end in a slash itself, as kRoot does.
TEST_F(WipLock, AMessageAddressIsItsMailboxFollowedDirectlyByItsId) {
  QVMessageQLWIPMetaData* stored = StoreDraft();
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->GetPath(), kRoot + stored->GetId());
  QVMessageQLWIPMetaData loose;
  loose.mailbox = Text("box");
  loose.id = Text("m.qsi");
  EXPECT_EQ(loose.GetPath(), Text("boxm.qsi"));
}

}  // namespace wip_lock_holder_test
