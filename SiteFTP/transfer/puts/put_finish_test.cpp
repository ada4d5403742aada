/*
 * Runs both finishing steps on real folders, one as the local root and one as the server, and
 * judges them by the files left on disk and the events heard. Handled notes are remembered between
 * calls, so a test that wants the same note considered again must clear them first. File times are
 * set explicitly around kPutServerSeconds, which keeps the outcome independent of when the files
 * were written.
 */
#include "SiteFTP/transfer/puts/put_finish.h"

#include <gtest/gtest.h>

#include <string>

#include "SiteFTP/transfer/agents/transfer_agents.h"
#include "SiteFTP/transfer/puts/put_test_support.h"

namespace {

using namespace put_testing;

class PutFinish : public PutSiteTest {
 protected:
  // The base fixture switches design notes off, so they are switched back on here.
  PutFinish() { site_.m_UseMetafile = true; }
  // Folders are given in server form; "docs/" becomes "docs\" for the local side.
  int PutNote(const std::string& folder, const std::string& name) {
    CString local = Wide(folder);
    local.Replace(u'/', u'\\');
    return PutDesignNoteFile(NotePutRequest{local, Wide(folder), Wide(name), -1, &site_});
  }
  // The server folder's fresh listing made the agent's current one.
  void ListServerFolder(const std::string& folder) {
    CTransferAgent& agent = *GetTransferAgentForSite(&site_);
    // Cleared first, so the folder's entries cannot come from a listing made before the test
    // changed its files.
    agent.ClearListingCache();
    ASSERT_EQ(agent.ChangeFolder(ServerPath(folder), &site_), 0);
    ASSERT_EQ(agent.RefreshListing(&site_), 0);
  }
  void Match(const std::string& name, int permissions = 0) {
    MatchLocalFileToServer(MatchRequest{Wide(LocalFile(name)), ServerPath(name), Wide(name), permissions, &site_});
  }
};

TEST_F(PutFinish, MissingAndEmptyLocalNotesRemoveTheServerNote) {
  Write(ServerFile("docs/_notes/page.htm.qno"), "server note");
  EventLog log;
  EXPECT_EQ(PutNote("docs/", "page.htm"), kNoLocalNote);
  EXPECT_FALSE(fs::exists(ServerFile("docs/_notes/page.htm.qno")));
  // One start event and one for the finished note, with nothing between them.
  EXPECT_EQ(log.events, (std::vector<std::string>{"24", "0"}));
  // Deleting a note that is not there gives an error other than -1, so the result stays the same.
  EXPECT_EQ(PutNote("docs/", "page.htm"), kNoLocalNote) << "no note on either side";

  Write(ServerFile("docs/_notes/page.htm.qno"), "server note");
  // An empty note counts as deleted by the user's side: the result is 0, not kNoLocalNote, and
  // both copies go.
  Write(LocalFile("docs/_notes/page.htm.qno"), "");
  EXPECT_EQ(PutNote("docs/", "page.htm"), 0);
  EXPECT_FALSE(fs::exists(ServerFile("docs/_notes/page.htm.qno")));
  EXPECT_FALSE(fs::exists(LocalFile("docs/_notes/page.htm.qno")));
}

TEST_F(PutFinish, ANoteGoesUpOnlyWhenTheLocalOneIsNewerAndOncePerCommand) {
  Write(ServerFile("_notes/a.htm.qno"), "server note");
  Write(LocalFile("_notes/a.htm.qno"), "local note");
  SetFileSeconds(ServerFile("_notes/a.htm.qno"), kPutServerSeconds);
  SetFileSeconds(LocalFile("_notes/a.htm.qno"), kPutServerSeconds);
  EventLog log;
  EXPECT_EQ(PutNote("", "a.htm"), 0);
  EXPECT_EQ(Read(ServerFile("_notes/a.htm.qno")), "server note") << "equal times: not uploaded";
  EXPECT_EQ(log.Count(kTransferNotePut), 0);

  // The call above marked the note as handled although it uploaded nothing. Without clearing, the
  // next call would return early and prove nothing about times.
  ClearHandledItems();
  SetFileSeconds(LocalFile("_notes/a.htm.qno"), kPutServerSeconds - 3600);
  EXPECT_EQ(PutNote("", "a.htm"), 0);
  EXPECT_EQ(Read(ServerFile("_notes/a.htm.qno")), "server note") << "the server note is newer";

  ClearHandledItems();
  // An hour ahead, 1700003600 against 1700000000, so this time the local note wins.
  SetFileSeconds(LocalFile("_notes/a.htm.qno"), kPutServerSeconds + 3600);
  EXPECT_EQ(PutNote("", "a.htm"), 0);
  EXPECT_EQ(Read(ServerFile("_notes/a.htm.qno")), "local note");
  // The log spans all three calls, so a count of 1 also shows that the first two announced no
  // upload.
  EXPECT_EQ(log.Count(kTransferNotePut), 1);
  EXPECT_EQ(EntryNames(ServerFile("_notes")), std::vector<std::string>{"a.htm.qno"}) << "no twin left";

  // The same note again in one command is not looked at.
  Write(LocalFile("_notes/a.htm.qno"), "changed again");
  // Newer by an hour than the time that just won; only the handled mark keeps it from going up.
  SetFileSeconds(LocalFile("_notes/a.htm.qno"), kPutServerSeconds + 7200);
  EXPECT_EQ(PutNote("", "a.htm"), 0);
  EXPECT_EQ(Read(ServerFile("_notes/a.htm.qno")), "local note");

  // A missing server note is uploaded, its folder made.
  Write(LocalFile("new/_notes/b.htm.qno"), "fresh note");
  // Another note has its own mark, so nothing needs clearing here.
  EXPECT_EQ(PutNote("new/", "b.htm"), 0);
  EXPECT_EQ(Read(ServerFile("new/_notes/b.htm.qno")), "fresh note");
}

TEST_F(PutFinish, ALongPageNameTakesItsNoteFromItsFirst252Characters) {
  const std::string name(300, 'p');
  EventLog log;
  std::string noteName;
  // The name is taken from the start event, since at 256 characters it is longer than common Linux
  // file systems allow for a real file.
  log.answers[kTransferNotePutStart] = [&](TransferManager& m) { noteName = pl::ToUtf8(m.text1); };
  EXPECT_EQ(PutNote("", name), kNoLocalNote);
  EXPECT_EQ(noteName, std::string(252, 'p') + ".qno");
}

TEST_F(PutFinish, AReadOnlyFileTakesTheServerTimeAndStaysReadOnly) {
  Write(ServerFile("index.html"), "server");
  Write(LocalFile("index.html"), "local");
  SetFileSeconds(ServerFile("index.html"), kPutServerSeconds);
  // A day behind the server, so an untouched time cannot be mistaken for a matched one.
  SetFileSeconds(LocalFile("index.html"), kPutServerSeconds - 86400);
  MakeFileReadOnly(LocalFile("index.html"));
  // Listed after the server file got its time, because the match reads the listing and not the
  // file.
  ListServerFolder("");
  EventLog log;
  int64_t heardTime = 0;
  log.answers[kTransferLocalFileMatched] = [&](TransferManager& m) { heardTime = m.serverTime; };
  Match("index.html");
  EXPECT_EQ(FileSeconds(LocalFile("index.html")), kPutServerSeconds);
  EXPECT_TRUE(IsFileReadOnly(LocalFile("index.html")));
  EXPECT_EQ(heardTime, kPutServerSeconds);

  // A listing that spells the name otherwise is no match.
  fs::rename(ServerFile("index.html"), ServerFile("Index.html"));
  // The first match moved the local time to the server's; it is set back so that a second match
  // would show.
  SetFileSeconds(LocalFile("index.html"), kPutServerSeconds - 86400);
  ListServerFolder("");
  log.events.clear();
  Match("index.html");
  EXPECT_EQ(FileSeconds(LocalFile("index.html")), kPutServerSeconds - 86400);
  EXPECT_TRUE(log.events.empty());
  // Neither side has this file, and the match must not create it.
  Match("missing.html");
  EXPECT_FALSE(fs::exists(LocalFile("missing.html")));
}

TEST_F(PutFinish, WithoutASiteNothingIsDone) {
  Write(LocalFile("_notes/a.htm.qno"), "note");
  EXPECT_EQ(PutDesignNoteFile(NotePutRequest{CString(), CString(), u"a.htm", -1, nullptr}), -1);
  MatchLocalFileToServer(MatchRequest{Wide(LocalFile("a.htm")), ServerPath("a.htm"), u"a.htm", 0, nullptr});
  // Neither call may have made so much as a folder on the server.
  EXPECT_TRUE(fs::is_empty(server_.path()));
}

}  // namespace
