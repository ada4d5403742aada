/*
 * Runs the file-based message manager against two in-memory channels, one standing for the server
 * and one for the local mirror, and checks each call by its answer and by the files it leaves. The
 * fixture builds the channels, the broker over them and the manager afresh for each test, so tests
 * share no files. Most tests store a note first, then rewrite, lock, delete or list it and look at
 * its companions: ".new" while it is written, ".chk" for its checksum, ".fre" when it is free and
 * ".own" when it is held. Failures are provoked by queuing them in the server channel.
 */
#include <gtest/gtest.h>

#include <string>

#include "shell/app/look/look_utilities.h"
#include "workflow/messaging/draft_metadata_message.h"
#include "workflow/messaging/file_message_manager.h"
#include "workflow/messaging/message_reader.h"
#include "workflow/messaging/messaging_test_support.h"

namespace {

using messaging_testing::LockableNote;
using messaging_testing::MemoryChannel;
using messaging_testing::Text;
using messaging_testing::TwoChannelBroker;

// The trailing "/" matters: the manager forms a cache key by plain joining of folder and file
// name, and the two constants below are joined with names in the same way.
const CString kNotes = Text("_qv/ql3beta/WIPMetaData/");
const std::string kNotesOnServer = "/site/_qv/ql3beta/WIPMetaData/";
const std::string kNotesInMirror = "/mirror/_qv/ql3beta/WIPMetaData/";

// The members are built in the order they are declared: the broker takes the addresses of both
// channels and io_ refers to the broker, so neither may move above what it uses.
class MessageManager : public ::testing::Test {
 protected:
  // The kinds must be registered before a note is stored with a mirror copy, because the store
  // ends by reading that copy back, and the reader refuses a type it can't find. Both root folders
  // have to exist for folders to be made below them.
  MessageManager() {
    messaging_testing::RegisterTestKinds();
    server_.AddFolderTree("/site/");
    mirror_.AddFolderTree("/mirror/");
  }

  // A lockable message stored with a mirror copy; its cached copy.
  QVMessage* StoreNote() {
    // The local note only serves to be written. The pointer returned belongs to the manager's
    // cache and is good until that entry is rewritten or deleted.
    LockableNote note;
    note.sender = Text("ann@shop.test");
    if (manager_.SendToFolder(note, kNotes, io_, true) != 0) return nullptr;
    return manager_.FindMessage(note.GetPath());
  }
  std::string Name(const QVMessage& message) const { return pl::ToUtf8(message.GetId()); }
  // Cuts the four characters of ".qsi", since lock markers are named after the message without its
  // ending.
  std::string Base(const QVMessage& message) const { return Name(message).substr(0, Name(message).size() - 4); }

  MemoryChannel server_;
  MemoryChannel mirror_;
  TwoChannelBroker broker_{&server_, &mirror_};
  QVMessagingIO io_{broker_, Text("mem:/site/"), CString(), Text("mem:/mirror/"), false};
  QVMessageManagerFileBased manager_{Text("_qv/ql3beta/messaging/"), kNotes, CString(u"index.htm"), false};
};

TEST_F(MessageManager, AStoredLockableMessageLeavesItsFileAndFreeMarkerButNoChecksum) {
  QVMessage* note = StoreNote();
  ASSERT_NE(note, nullptr);
  const std::string name = Name(*note);
  // A name is the body element, a dot, 16 drawn characters and ".qsi": 5 + 16 + 4 = 25. The search
  // from 5 stops at 21, the dot of the ending, which proves that all 16 are lower-case letters or
  // digits.
  EXPECT_EQ(name.substr(0, 5), "note.");
  EXPECT_EQ(name.size(), 5u + 16u + 4u);
  EXPECT_EQ(name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789", 5), 21u);
  EXPECT_EQ(server_.files.count(kNotesOnServer + name), 1u);
  EXPECT_EQ(server_.files.count(kNotesOnServer + Base(*note) + ".fre"), 1u);
  EXPECT_EQ(server_.files.count(kNotesOnServer + name + ".chk"), 0u);
  EXPECT_EQ(server_.files.count(kNotesOnServer + name + ".new"), 0u);
  EXPECT_EQ(server_.files.count(kNotesOnServer + "index.htm"), 1u);
  EXPECT_EQ(mirror_.files[kNotesInMirror + name], server_.files[kNotesOnServer + name]);

  QVMessageQLUserData user(Text("ann@shop.test"), CString(), Text("Ann"), Text("ann@shop.test"), Text("Editor"));
  ASSERT_EQ(manager_.SendToFolder(user, kNotes, io_, false), 0);
  // The note, its ".fre" and the guard page make three files, and the user message adds just one
  // more.
  EXPECT_EQ(server_.files.size(), 4u) << "a kind without locks gets no free marker";
  EXPECT_EQ(mirror_.files.count(kNotesInMirror + Name(user)), 0u) << "no local copy was asked for";
}

TEST_F(MessageManager, NamesAreDrawnUntilNeitherTheFileNorItsTemporaryNameExists) {
  // The channel claims that the first three temporary names it is asked about exist. Three names
  // are thus thrown away and the fourth is used, so the set of pretended names must not hold the
  // one the note got.
  server_.takenTemporaryNames = 3;
  QVMessage* first = StoreNote();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(server_.pretendedTaken.size(), 3u);
  EXPECT_EQ(server_.pretendedTaken.count(kNotesOnServer + Name(*first) + ".new"), 0u);
  QVMessage* second = StoreNote();
  ASSERT_NE(second, nullptr);
  EXPECT_NE(Name(*first), Name(*second));
}

TEST_F(MessageManager, RewritingAnswersBusyOrMissingElseReplacesTheCachedObject) {
  QVMessage* note = StoreNote();
  ASSERT_NE(note, nullptr);
  const std::string name = Name(*note);
  const CString key = note->GetPath();

  // A ".new" beside the file means another writer is at work. The call answers before the write
  // count is raised, which is why the count is still 0.
  server_.files[kNotesOnServer + name + ".new"] = "half";
  EXPECT_EQ(manager_.WriteMessage(*note, kNotes, io_), 4);
  EXPECT_EQ(note->writeCount, 0) << "nothing changed";
  server_.files.erase(kNotesOnServer + name + ".new");

  // The server's file alone is not enough for a rewrite: with the mirror copy gone the answer is
  // 3. The bytes are put back so that the next call finds both copies.
  const std::string bytes = mirror_.files[kNotesInMirror + name];
  mirror_.files.erase(kNotesInMirror + name);
  EXPECT_EQ(manager_.WriteMessage(*note, kNotes, io_), 3);
  mirror_.files[kNotesInMirror + name] = bytes;

  const std::time_t before = CurrentTimeT();
  ASSERT_EQ(manager_.WriteMessage(*note, kNotes, io_), 0);
  // The rewrite replaced the cache entry, so note may no longer be used. The key was copied
  // beforehand to find the new object.
  const QVMessage* rewritten = manager_.FindMessage(key);
  ASSERT_NE(rewritten, nullptr);
  EXPECT_EQ(rewritten->writeCount, 1);
  EXPECT_GE(rewritten->dateSent, before);
  EXPECT_EQ(server_.files[kNotesOnServer + name], mirror_.files[kNotesInMirror + name]);
  EXPECT_EQ(server_.files[kNotesOnServer + name + ".chk"],
            pl::ToUtf8(MessageChecksum(CString(pl::FromUtf8(server_.files[kNotesOnServer + name])))));
  EXPECT_EQ(server_.files.count(kNotesOnServer + name + ".new"), 0u);
  // A mirror checksum is written only if the server had one before the rewrite. This is the first
  // rewrite after a store, which leaves none, so only the server gets it.
  EXPECT_EQ(mirror_.files.count(kNotesInMirror + name + ".chk"), 0u) << "the server had no checksum before";
  EXPECT_EQ(MessageChecksum(Text("abc")), Text("900150983CD24FB0D6963F7D28E17F72"));
}

TEST_F(MessageManager, ARefusedRenameLeavesTheFormerFileReadableAndAnswersANetworkError) {
  QVMessage* note = StoreNote();
  ASSERT_NE(note, nullptr);
  const std::string name = Name(*note);
  const std::string former = server_.files[kNotesOnServer + name];
  // Storing the note already renamed its ".new" once. Taking that count off leaves the two tries
  // of the rewrite.
  const int renames = server_.Count("rename", kNotesOnServer + name + ".new");
  server_.failures.push_back({"rename", name + ".new", QVVerIR::kNetAccessDenied});
  EXPECT_EQ(manager_.WriteMessage(*note, kNotes, io_), 9);
  EXPECT_EQ(server_.files[kNotesOnServer + name], former);
  EXPECT_NE(ParseMessage(server_.files[kNotesOnServer + name]), nullptr);
  EXPECT_EQ(server_.Count("rename", kNotesOnServer + name + ".new") - renames, 2) << "tried again once";
  EXPECT_EQ(manager_.GetLastErrorKind(), QVVerIR::kNetAccessDenied);

  server_.failures.clear();
  // The last value limits the failure to one occurrence, so the first rename fails and the retry
  // goes through. The note pointer is still good here, because the failed rewrite ended before the
  // cached object was replaced.
  server_.failures.push_back({"rename", name + ".new", QVVerIR::kNetAccessDenied, 1});
  server_.files.erase(kNotesOnServer + name + ".new");
  EXPECT_EQ(manager_.WriteMessage(*note, kNotes, io_), 0) << "a second try that succeeds is enough";
}

TEST_F(MessageManager, LocksMoveTheFreeMarkerToTheOwnersMarkerAndBack) {
  QVMessage* note = StoreNote();
  ASSERT_NE(note, nullptr);
  const std::string free = kNotesOnServer + Base(*note) + ".fre";
  const std::string owner = kNotesOnServer + Base(*note) + ".bo_at_shop_com.own";
  EXPECT_FALSE(manager_.IsLocked(io_, *note));
  // Nobody holds the note yet, and letting go of a lock one does not have answers 7.
  EXPECT_EQ(manager_.Unlock(io_, *note, Text("bo@shop.com")), 7);
  ASSERT_EQ(manager_.Lock(io_, *note, Text("Bo"), Text("bo@shop.com")), 0);
  EXPECT_EQ(server_.files[owner], "Bo||bo@shop.com");
  EXPECT_EQ(server_.files.count(free), 0u);
  EXPECT_TRUE(manager_.IsLocked(io_, *note));
  EXPECT_TRUE(manager_.IsLockedBy(io_, *note, CString(), Text("bo@shop.com")));
  EXPECT_FALSE(manager_.IsLockedBy(io_, *note, CString(), Text("ann@shop.test")));
  EXPECT_EQ(manager_.Lock(io_, *note, Text("Ann"), Text("ann@shop.test")), 4);
  ASSERT_EQ(manager_.Unlock(io_, *note, Text("bo@shop.com")), 0);
  EXPECT_EQ(server_.files[free], "");
  EXPECT_EQ(server_.files.count(owner), 0u);

  // The refusal must come before the free marker is touched, or the note would be left with
  // neither marker and nobody could lock it.
  EXPECT_EQ(manager_.Lock(io_, *note, Text("Bo"), Text("../bo")), 1) << "an id that names no marker";
  EXPECT_EQ(server_.files[free], "");

  LockableNote unplaced;
  // A message that was not stored has no folder or id to derive a marker from.
  EXPECT_EQ(manager_.Lock(io_, unplaced, Text("Bo"), Text("bo@shop.com")), 3);
  EXPECT_FALSE(manager_.IsLocked(io_, unplaced));
}

// Only the user editing a draft gives it back; his hold goes with it, and
// a hold already gone does not stop him.
TEST_F(MessageManager, ADraftIsGivenBackOnlyByTheUserWhoEditsIt) {
  // Without the registration the store below would fail when it reads the mirror copy back.
  RegisterDraftMetadataMessageType();
  struct Case {
    const char* what;
    DraftState state;
    const char* editor;
    bool held;
    int answer;
  };
  // The two refused cases differ: in one another user edits the draft, in the other nobody does.
  // In the second case the free marker is already in place, and giving back still answers 0.
  for (const Case& c : {Case{"edited and held", DraftState::edit, "bo@shop.com", true, 0},
                        Case{"edited, hold gone", DraftState::edit, "bo@shop.com", false, 0},
                        Case{"edited by another", DraftState::edit, "cy@shop.com", true, 7},
                        Case{"in review", DraftState::in_transit, "", false, 7}}) {
    SCOPED_TRACE(c.what);
    QVMessageQLWIPMetaData draft(Text("ann@shop.test"));
    draft.SetState(c.state);
    draft.recipient = Text(c.editor);
    ASSERT_EQ(manager_.SendToFolder(draft, kNotes, io_, true), 0);
    const std::string free = kNotesOnServer + Base(draft) + ".fre";
    if (c.held) ASSERT_EQ(manager_.Lock(io_, draft, Text("Editor"), Text(c.editor)), 0);
    EXPECT_EQ(manager_.ReturnDraft(draft, io_, Text("bo@shop.com")), c.answer);
    // Only "edited by another" is both held and refused, so there the free marker stays away. In
    // the first case the hold was let go, and in the other two it was not taken.
    EXPECT_EQ(server_.files.count(free), c.held && c.answer != 0 ? 0u : 1u) << "held only by another";
  }
}

TEST_F(MessageManager, DeletingALockedMessageLeavesItsOwnerMarker) {
  QVMessage* note = StoreNote();
  ASSERT_NE(note, nullptr);
  const std::string name = Name(*note);
  const std::string base = Base(*note);
  // Copied along with the name, because Delete destroys the cached object that note points to.
  const CString key = note->GetPath();
  ASSERT_EQ(manager_.Lock(io_, *note, Text("Bo"), Text("bo@shop.com")), 0);
  // There is no ".chk", and the ".fre" has become an owner marker. Failing to delete these
  // companions does not change the answer 0.
  ASSERT_EQ(manager_.Delete(kNotes, Text(name), io_), 0);
  EXPECT_EQ(manager_.FindMessage(key), nullptr);
  EXPECT_EQ(server_.files.count(kNotesOnServer + name), 0u);
  EXPECT_EQ(server_.files.count(kNotesOnServer + base + ".bo_at_shop_com.own"), 1u);
  EXPECT_EQ(manager_.Delete(kNotes, Text(name), io_), 9) << "gone already";
}

TEST_F(MessageManager, WithoutARemoteChannelEveryMessageCountsAsLocked) {
  QVMessage* note = StoreNote();
  ASSERT_NE(note, nullptr);
  // A null server channel stands for being offline. The lock questions come before the store,
  // since SendToFolder empties the message's id even when it answers 1.
  TwoChannelBroker offline(nullptr, &mirror_);
  QVMessagingIO io(offline, Text("mem:/site/"), CString(), Text("mem:/mirror/"), false);
  EXPECT_TRUE(manager_.IsLocked(io, *note));
  EXPECT_TRUE(manager_.IsLockedBy(io, *note, CString(), Text("bo@shop.com")));
  EXPECT_EQ(manager_.Lock(io, *note, Text("Bo"), Text("bo@shop.com")), 1);
  EXPECT_EQ(manager_.SendToFolder(*note, kNotes, io, true), 1);
  EXPECT_EQ(manager_.Delete(kNotes, note->GetId(), io), 1);
}

TEST_F(MessageManager, ListingAFolderTakesItsOwnMessagesInAnyLetterCase) {
  for (const char* folder : {"x/", "x/y/", "z/"}) {
    QVMessageQLUserData user(Text("ann@shop.test"), CString(), Text("Ann"), Text("ann@shop.test"), Text(folder));
    ASSERT_EQ(manager_.SendToFolder(user, Text(folder), io_, true), 0);
  }
  std::vector<QVMessage*> lower, upper, all;
  manager_.ListMessages(Text("x/"), lower, false);
  manager_.ListMessages(Text("X/"), upper, false);
  manager_.ListMessages(CString(), all, false);
  ASSERT_EQ(lower.size(), 1u);
  EXPECT_EQ(lower, upper);
  EXPECT_EQ(lower.front()->GetFolder(), Text("x/"));
  EXPECT_EQ(all.size(), 3u);
  // With append set the earlier entry stays: one from "x/" and one from "z/" make two.
  manager_.ListMessages(Text("z/"), lower, true);
  EXPECT_EQ(lower.size(), 2u);
  CString key = all.back()->GetPath();
  EXPECT_EQ(manager_.FindMessage(key.MakeUpper()), all.back());
}

TEST_F(MessageManager, CancelledCallsAnswerEightAndOtherFailuresNineWithTheErrorKept) {
  struct Case {
    int code;
    int status;
    int kept;
  };
  for (const Case& c : {Case{QVVerIR::kNetCancelled, 8, QVVerIR::kNetOk},
                        Case{QVVerIR::kNetRemoteIoError, 9, QVVerIR::kNetRemoteIoError}}) {
    // Each round gets a fresh server that already has the folder, so the first put of a ".new"
    // file is the one that fails. A cancelled call leaves the last error as it was, hence kNetOk
    // in the first row.
    MemoryChannel server;
    server.AddFolderTree("/site/" + pl::ToUtf8(kNotes));
    server.failures.push_back({"put", ".new", c.code});
    TwoChannelBroker broker(&server, &mirror_);
    QVMessagingIO io(broker, Text("mem:/site/"), CString(), Text("mem:/mirror/"), false);
    QVMessageManagerFileBased manager(Text("_qv/ql3beta/messaging/"), kNotes, CString(), false);
    LockableNote note;
    EXPECT_EQ(manager.SendToFolder(note, kNotes, io, true), c.status);
    EXPECT_EQ(manager.GetLastErrorKind(), c.kept);
    EXPECT_TRUE(manager.GetMessageCache().empty());
  }
}

class TakingHolder final : public QVMessageManager::LockHolder {
 public:
  using LockHolder::LockHolder;
  // The base leaves this pure virtual, so a holder needs it to be created at all. It answers the
  // field that the tests set after construction.
  const QVMessage* GetMessage() override { return message; }
};

TEST_F(MessageManager, LockHoldersReleaseOnlyTheLocksTheyTook) {
  QVMessage* note = StoreNote();
  ASSERT_NE(note, nullptr);
  const std::string free = kNotesOnServer + Base(*note) + ".fre";
  {
    TakingHolder holder(&manager_, &io_, note, Text("Bo"), Text("bo@shop.com"), true, false);
    holder.message = note;
    EXPECT_EQ(server_.files.count(free), 0u);
    // The constructor throws, so no destructor runs for the refused holder and Bo's lock from the
    // line above stays until the scope ends.
    EXPECT_THROW(TakingHolder(&manager_, &io_, note, Text("Ann"), Text("ann@shop.test"), true, false),
                 QVMessageManager::LockHolder::LockException);
  }
  EXPECT_EQ(server_.files.count(free), 1u) << "released at the end of the scope";
  {
    TakingHolder kept(&manager_, &io_, note, Text("Bo"), Text("bo@shop.com"), true, true);
    kept.message = note;
  }
  EXPECT_EQ(server_.files.count(free), 0u) << "told to keep it";
  {
    // The note is still locked from the block before. A holder that wrongly released here would
    // bring the free marker back.
    TakingHolder idle(&manager_, &io_, note, Text("Bo"), Text("bo@shop.com"), false, false);
    idle.message = note;
  }
  EXPECT_EQ(server_.files.count(free), 0u) << "a holder that did not lock releases nothing";
}

}  // namespace
