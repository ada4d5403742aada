/*
 * Runs the file and folder undo on a test site whose server and local sides are both reached as
 * files on disk. Each test lays out locks and copies, calls the undo, and then looks at what is
 * left: lock files, text, the read-only mark and the events sent. Questions are answered from a
 * script that also records their wording, so a test can prove that nothing was asked. The text
 * "server" or "local" at the start of a file shows which copy survived.
 */
#include "SiteFTP/transfer/undo/undo_check_out.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SiteFTP/transfer/glue/transfer_cells.h"
#include "SiteFTP/transfer/puts/put_test_support.h"

namespace {

using namespace put_testing;

// Name and mail stand on either side of the two bars; the name differs from the one in kOwnLock,
// so the undo has to ask.
const std::string kOtherLock = "Bob (bob)||bob@example.test";

class UndoCheckOuts : public PutSiteTest {
 protected:
  // A checked-out file: both locks, the server copy and a local copy.
  void CheckedOut(const std::string& path, const std::string& lock, int64_t localSeconds) {
    Write(ServerFile(path), "server " + path);
    // The server copy's time is fixed, so localSeconds alone decides whether the local copy counts
    // as changed.
    SetFileSeconds(ServerFile(path), kPutServerSeconds);
    Write(ServerFile(path + ".LCK"), lock);
    Write(LocalFile(path + ".LCK"), lock);
    Write(LocalFile(path), "local " + path);
    SetFileSeconds(LocalFile(path), localSeconds);
  }
  UndoFileRequest Request(const std::string& name) {
    UndoFileRequest request;
    request.fileName = Wide(name);
    request.answers = &answers_;
    // The same time CheckedOut gives the server file, as a listing would report it.
    request.serverTime = SecondsAsFileTime(kPutServerSeconds);
    request.site = &site_;
    return request;
  }
  UndoFolderRequest Root() {
    UndoFolderRequest request;
    request.answers = &answers_;
    request.site = &site_;
    return request;
  }

  // Shared by all requests of one test, as the files of one command share their answers.
  UndoAnswers answers_;
};

TEST_F(UndoCheckOuts, AnUnchangedOwnCheckOutIsUndoneUnasked) {
  // Turned on so that the note is got as well; it is expected in the local _notes folder below.
  site_.m_UseMetafile = true;
  CheckedOut("page.htm", kOwnLock, kPutServerSeconds);
  Write(ServerFile("_notes/page.htm.qno"), "note");
  ScriptedQuestion question;
  EventLog log;
  ASSERT_EQ(UndoCheckOutFile(Request("page.htm")), 0);
  EXPECT_TRUE(question.asked.empty());
  EXPECT_FALSE(fs::exists(ServerFile("page.htm.LCK")));
  EXPECT_FALSE(fs::exists(LocalFile("page.htm.LCK")));
  EXPECT_TRUE(IsFileReadOnly(LocalFile("page.htm")));
  // Still the local text: an unchanged copy is only made read-only, not got again.
  EXPECT_EQ(Read(LocalFile("page.htm")), "local page.htm");
  EXPECT_EQ(Read(LocalFile("_notes/page.htm.qno")), "note");
  for (TransferEvent event :
       {kTransferUndoCheckOutStart, kTransferMadeReadOnly, kTransferCheckOutUndone, kTransferFileEndedAfter})
    EXPECT_EQ(log.Count(event), 1) << event;
  // The undo sends this event only after replacing the copy.
  EXPECT_EQ(log.Count(kTransferFileEnded), 0);
  EXPECT_EQ(status_.open, 0);
}

TEST_F(UndoCheckOuts, AChangedCopyIsReplacedOnlyWhenTheUserSaysYes) {
  // Ten minutes after the server's time, so the seconds differ and the copy counts as changed.
  CheckedOut("page.htm", kOwnLock, kPutServerSeconds + 600);
  ScriptedQuestion question;
  EventLog log;
  question.replies = {kAnswerNo};
  EXPECT_EQ(UndoCheckOutFile(Request("page.htm")), -2);
  ASSERT_EQ(question.asked.size(), 1u);
  EXPECT_EQ(question.asked[0],
            "page.htm has changed since it was got. Replace it with the server copy and lose the changes?");
  // After a no, both locks and the writable local copy must be just as before, since the question
  // comes ahead of any removal.
  EXPECT_EQ(Read(ServerFile("page.htm.LCK")), kOwnLock);
  EXPECT_EQ(Read(LocalFile("page.htm.LCK")), kOwnLock);
  EXPECT_EQ(Read(LocalFile("page.htm")), "local page.htm");
  EXPECT_FALSE(IsFileReadOnly(LocalFile("page.htm")));

  answers_.replace = 0;
  question.replies = {kAnswerYes};
  ASSERT_EQ(UndoCheckOutFile(Request("page.htm")), 0);
  // One question for each of the two calls; a third would have come from the get.
  EXPECT_EQ(question.asked.size(), 2u) << "no overwrite question from the get";
  EXPECT_EQ(Read(LocalFile("page.htm")), "server page.htm");
  EXPECT_TRUE(IsFileReadOnly(LocalFile("page.htm")));
  EXPECT_FALSE(fs::exists(ServerFile("page.htm.LCK")));
  EXPECT_FALSE(fs::exists(LocalFile("page.htm.LCK")));
  ASSERT_GE(log.events.size(), 2u);
  EXPECT_EQ(log.Count(kTransferFileEnded), 2) << "the get's and the undo's";
  // The last two events must be the ones a replacement ends with, kTransferFileEnded and then
  // kTransferFileEndedAfter.
  EXPECT_EQ(log.events[log.events.size() - 2], "38");
  EXPECT_EQ(log.events.back(), "39");
}

TEST_F(UndoCheckOuts, AnotherUsersCheckOutIsConfirmedFirst) {
  CheckedOut("page.htm", kOtherLock, kPutServerSeconds);
  ScriptedQuestion question;
  EventLog log;
  question.replies = {kAnswerNo};
  EXPECT_EQ(UndoCheckOutFile(Request("page.htm")), -2);
  ASSERT_EQ(question.asked.size(), 1u);
  EXPECT_EQ(question.asked[0], "page.htm is checked out by Bob (bob). Undo that check-out anyway?");
  // A refusal also tells the listeners who holds the file, with name and mail split from the lock
  // text.
  EXPECT_TRUE(log.Heard("1:Bob (bob)|bob@example.test"));
  EXPECT_EQ(Read(ServerFile("page.htm.LCK")), kOtherLock);
  EXPECT_EQ(Read(LocalFile("page.htm.LCK")), kOtherLock);

  // The plain no from before is still stored but does not hold for later calls, so the question
  // comes again and takes this reply.
  question.replies = {kAnswerYes};
  ASSERT_EQ(UndoCheckOutFile(Request("page.htm")), 0);
  EXPECT_FALSE(fs::exists(ServerFile("page.htm.LCK")));
}

TEST_F(UndoCheckOuts, NoServerTimeOrNoLockFileChangesNothing) {
  CheckedOut("page.htm", kOwnLock, kPutServerSeconds);
  UndoFileRequest unknown = Request("page.htm");
  unknown.serverTime = FILETIME{0xFFFFFFFF, 0xFFFFFFFF};
  EXPECT_EQ(UndoCheckOutFile(unknown), -2);
  ASSERT_EQ(boxes_.Shown().size(), 1u);
  // Finding the text at position 0 makes this a test of how the message begins.
  EXPECT_EQ(pl::ToUtf8(CString(boxes_.Shown()[0].text.c_str())).rfind("The server gave no time for page.htm", 0), 0u);
  EXPECT_EQ(Read(ServerFile("page.htm.LCK")), kOwnLock);
  EXPECT_FALSE(IsFileReadOnly(LocalFile("page.htm")));

  Write(ServerFile("free.htm"), "free");
  ScriptedQuestion question;
  // With no lock there is no owner to name, so the read's code comes back before any question.
  EXPECT_EQ(UndoCheckOutFile(Request("free.htm")), kNoServerLock);
  EXPECT_TRUE(question.asked.empty());
}

TEST_F(UndoCheckOuts, AFolderWalkGoesOnPastFreeFilesAndSkipsCloakedFolders) {
  // This file gives 550 inside the walk, which must still reach the folders.
  Write(ServerFile("free.htm"), "free");
  CheckedOut("sub/page.htm", kOwnLock, kPutServerSeconds);
  CheckedOut("private/p.htm", kOwnLock, kPutServerSeconds);
  site_.m_CloakedDirs = {CString(u"private/")};
  EventLog log;
  ASSERT_EQ(UndoCheckOutFolder(Root()), 0);
  EXPECT_FALSE(fs::exists(ServerFile("sub/page.htm.LCK")));
  EXPECT_TRUE(IsFileReadOnly(LocalFile("sub/page.htm")));
  EXPECT_EQ(Read(ServerFile("private/p.htm.LCK")), kOwnLock);
  // The cloaked folder is passed over before it is entered, so it sends no start event.
  EXPECT_EQ(log.Count(kTransferUndoCheckOutFolderStart), 2) << "the root and sub";

  // The bypass is not part of the site, so it is switched off again after the walk. The files
  // already undone have no lock now and are passed over.
  SetCloakingBypass(true);
  ASSERT_EQ(UndoCheckOutFolder(Root()), 0);
  SetCloakingBypass(false);
  EXPECT_FALSE(fs::exists(ServerFile("private/p.htm.LCK")));

  status_.cancelAfter = 0;
  EXPECT_EQ(UndoCheckOutFolder(Root()), -1);
  status_.cancelAfter = -1;
  UndoFolderRequest none = Root();
  // Without a site no agent is found, so the walk ends before it touches a server.
  none.site = nullptr;
  EXPECT_EQ(UndoCheckOutFolder(none), -1);
}

}  // namespace
