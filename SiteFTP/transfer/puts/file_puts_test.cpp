/*
 * Puts single files from a local scratch site to a server folder and checks the result code, the
 * files and locks on both sides, the questions asked and the events sent. Most tests write files,
 * script the user's replies, call Put and then read both sides back. State carries over between
 * the puts of one test: the answers object remembers "to All" replies, and the record of handled
 * items makes a repeated put of the same file do nothing until ClearHandledItems is called. The
 * later tests cover dependents, lost connections, unsaved pages, outside folders and unsupported
 * sites.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SiteFTP/transfer/glue/new_page_files.h"
#include "SiteFTP/transfer/glue/transfer_cells.h"
#include "SiteFTP/transfer/puts/put_test_support.h"
#include "SiteFTP/transfer/puts/server_puts.h"

namespace {

using namespace put_testing;

// A lock file's text is the holder, two bars and the mail address; the part before the bars is
// what the question shows, as in "checked out by Bob (bob)".
const std::string kAnnLock = "Ann (ann)||ann@example.test";
const std::string kBobLock = "Bob (bob)||bob@example.test";

class FilePuts : public PutSiteTest {
 protected:
  // One folder serves both sides: "docs/" becomes "docs\" locally and stays "docs/" remotely, and
  // an empty folder means the site root. The request points at the fixture's answers and site, so
  // changes made to them later still count.
  PutFileRequest Request(const std::string& folder, const std::string& name) {
    PutFileRequest request;
    CString local = Wide(folder);
    local.Replace(u'/', u'\\');
    request.localFolder = local;
    request.remoteFolder = Wide(folder);
    request.fileName = Wide(name);
    request.answers = &answers_;
    request.site = &site_;
    return request;
  }
  // Every call in a test shares answers_, which is how a "No to All" given for one file reaches
  // the next.
  int Put(const std::string& folder, const std::string& name, bool checkIn = false) {
    PutFileRequest request = Request(folder, name);
    request.checkIn = checkIn;
    return PutLocalFile(request);
  }
  // A page whose dependents the listeners name.
  void PageWithDependents(EventLog& log, std::vector<CString> dependents) {
    // Only page.htm claims dependents, so the dependents put along with it do not start a
    // collection of their own.
    log.answers[kTransferAskHasDependents] = [](TransferManager& m) { m.hasDependents() = m.text1 == u"page.htm"; };
    log.answers[kTransferCollectDependents] = [dependents](TransferManager&) { PageDependentFiles() = dependents; };
  }

  PutAnswers answers_;
};

TEST_F(FilePuts, ShortcutsAreNeverPutButTheTestIsExact) {
  Write(LocalFile("link.lnk"), "shortcut");
  Write(LocalFile("LINK.LNK"), "upper");
  // Both puts return 0, so the result does not tell a skipped shortcut from a file that was put;
  // only the server folder does.
  EXPECT_EQ(Put("", "link.lnk"), 0);
  EXPECT_EQ(Put("", "LINK.LNK"), 0);
  EXPECT_FALSE(fs::exists(ServerFile("link.lnk")));
  EXPECT_EQ(Read(ServerFile("LINK.LNK")), "upper");
}

TEST_F(FilePuts, APlainPutOfAWritableFreeFileChecksItOutUnasked) {
  Write(LocalFile("docs/page.htm"), "page");
  Write(LocalFile("docs/frozen.htm"), "frozen");
  // Being read-only is the one difference that matters between the two files: page.htm gets lock
  // files on both sides after its put, frozen.htm gets none.
  MakeFileReadOnly(LocalFile("docs/frozen.htm"));
  ScriptedQuestion question;
  EventLog log;
  ASSERT_EQ(Put("docs/", "page.htm"), 0);
  EXPECT_EQ(Read(ServerFile("docs/page.htm")), "page");
  EXPECT_EQ(Read(ServerFile("docs/page.htm.LCK")), kAnnLock);
  EXPECT_EQ(Read(LocalFile("docs/page.htm.LCK")), kAnnLock);
  EXPECT_TRUE(question.asked.empty());
  for (TransferEvent event : {kTransferPutFileStart, kTransferPutStep, kTransferBeforePut, kTransferAfterPut,
                              kTransferPutSucceeded, kTransferCheckOutAfterPutStart, kTransferCheckedOutByUser,
                              kTransferCheckOutAfterPut, kTransferCheckOutAfterPutEnd, kTransferFileEndedAfter})
    EXPECT_EQ(log.Count(event), 1) << event;
  // Back at 0, so whatever status display the put opened was closed again.
  EXPECT_EQ(status_.open, 0);

  ASSERT_EQ(Put("docs/", "frozen.htm"), 0);
  EXPECT_EQ(Read(ServerFile("docs/frozen.htm")), "frozen");
  EXPECT_FALSE(fs::exists(ServerFile("docs/frozen.htm.LCK"))) << "a read-only file takes no lock";
  EXPECT_FALSE(fs::exists(LocalFile("docs/frozen.htm.LCK")));

  // Selected twice in one command: put once.
  Write(LocalFile("docs/page.htm"), "changed");
  // Handled items are not cleared, so this returns 0 without copying and the server still holds
  // "page" instead of "changed".
  EXPECT_EQ(Put("docs/", "page.htm"), 0);
  EXPECT_EQ(Read(ServerFile("docs/page.htm")), "page");
}

TEST_F(FilePuts, ACheckInWithoutAServerLockMakesTheFileReadOnly) {
  Write(LocalFile("a.htm"), "a");
  Write(ServerFile("keep.txt"), "kept");
  EventLog log;
  ASSERT_EQ(Put("", "a.htm", true), 0);
  EXPECT_EQ(Read(ServerFile("a.htm")), "a");
  EXPECT_TRUE(IsFileReadOnly(LocalFile("a.htm")));
  EXPECT_EQ(log.Count(kTransferMadeReadOnly), 1);
  EXPECT_EQ(log.Count(kTransferCheckedIn), 1);
  // The full listing shows that no lock file was left behind and that the unrelated keep.txt was
  // not disturbed.
  EXPECT_EQ(EntryNames(server_.path()), (std::vector<std::string>{"a.htm", "keep.txt"}));

  // With the user's own lock, the check-in removes both lock files.
  Write(LocalFile("b.htm"), "b");
  // The lock is Ann's on both sides, so this check-in meets no foreign holder and has nothing to
  // ask.
  Write(LocalFile("b.htm.LCK"), kAnnLock);
  Write(ServerFile("b.htm.LCK"), kAnnLock);
  ASSERT_EQ(Put("", "b.htm", true), 0);
  EXPECT_FALSE(fs::exists(ServerFile("b.htm.LCK")));
  EXPECT_FALSE(fs::exists(LocalFile("b.htm.LCK")));
  EXPECT_TRUE(IsFileReadOnly(LocalFile("b.htm")));
}

TEST_F(FilePuts, AnotherUsersCheckOutIsOverwrittenOnlyWhenTheUserAgrees) {
  for (const char* name : {"a.htm", "b.htm", "c.htm", "d.htm", "e.htm"}) {
    Write(LocalFile(name), std::string("local ") + name);
    Write(ServerFile(name), std::string("server ") + name);
    Write(ServerFile(std::string(name) + ".LCK"), kBobLock);
  }
  ScriptedQuestion question;
  EventLog log;
  // Consumed in order: Yes for a.htm, Yes for b.htm, No for c.htm, No to All for d.htm. Nothing is
  // left for e.htm, which must be settled by the fourth reply.
  question.replies = {kAnswerYes, kAnswerYes, kAnswerNo, kAnswerNoToAll};
  ASSERT_EQ(Put("", "a.htm"), 0);
  ASSERT_EQ(question.asked.size(), 1u);
  EXPECT_EQ(question.asked[0], "a.htm is checked out by Bob (bob). Put your file over it anyway?");
  EXPECT_EQ(Read(ServerFile("a.htm")), "local a.htm");
  EXPECT_EQ(Read(ServerFile("a.htm.LCK")), kBobLock) << "a plain put keeps his lock";
  EXPECT_FALSE(fs::exists(LocalFile("a.htm.LCK")));

  ASSERT_EQ(Put("", "b.htm", true), 0);
  EXPECT_EQ(Read(ServerFile("b.htm")), "local b.htm");
  EXPECT_FALSE(fs::exists(ServerFile("b.htm.LCK"))) << "a check-in removes the lock it found";
  EXPECT_TRUE(IsFileReadOnly(LocalFile("b.htm")));

  // A refusal has its own result code and leaves the server file as it was, unlike the skipped
  // shortcut that returns 0.
  EXPECT_EQ(Put("", "c.htm"), kPutSkippedCheckedOut);
  EXPECT_EQ(Read(ServerFile("c.htm")), "server c.htm");
  EXPECT_EQ(Put("", "d.htm"), kPutSkippedCheckedOut);
  EXPECT_EQ(Put("", "e.htm"), kPutSkippedCheckedOut);
  EXPECT_EQ(question.asked.size(), 4u) << "No to All answers the rest";
  EXPECT_EQ(Read(ServerFile("e.htm")), "server e.htm");
  EXPECT_EQ(Read(ServerFile("e.htm.LCK")), kBobLock);
}

TEST_F(FilePuts, ANewerServerCopyIsAskedAboutOnceAndYesResetsTheOffset) {
  Write(LocalFile("a.htm"), "local");
  Write(ServerFile("a.htm"), "server");
  // The local file is 3600 seconds older than the server copy, far more than the offset of 60 set
  // below, so the server copy counts as newer.
  SetFileSeconds(LocalFile("a.htm"), kPutServerSeconds - 3600);
  SetFileSeconds(ServerFile("a.htm"), kPutServerSeconds);
  site_.m_RemoteAccess.m_ClockOffset = 60;
  ScriptedQuestion question;
  question.replies = {kAnswerNo};
  EXPECT_EQ(Put("", "a.htm"), kPutSkippedNewer);
  EXPECT_EQ(Read(ServerFile("a.htm")), "server");
  ASSERT_EQ(question.asked.size(), 1u);
  EXPECT_EQ(question.asked[0], "The server copy of a.htm is newer than your local file. Put your file over it anyway?");
  // A refused put leaves the clock offset alone; only the Yes further down sets it to 0 and marks
  // it as not measured.
  EXPECT_EQ(site_.m_RemoteAccess.m_ClockOffset, 60);

  // Without this the second put would be taken as already handled and would return before asking.
  ClearHandledItems();
  question.replies = {kAnswerYes};
  EXPECT_EQ(Put("", "a.htm"), 0);
  EXPECT_EQ(question.asked.size(), 2u);
  EXPECT_EQ(Read(ServerFile("a.htm")), "local");
  EXPECT_EQ(site_.m_RemoteAccess.m_ClockOffset, 0);
  EXPECT_FALSE(site_.m_RemoteAccess.m_ClockOffsetMeasured) << "measured again next time";
}

TEST_F(FilePuts, ANameBeyondAsciiIsWarnedOfAndStillPut) {
  RecordedNameWarning warning;
  // The bytes c3 a9 are UTF-8 for an accented e; the dot after them is not a hex digit, so it ends
  // the escape.
  Write(LocalFile("caf\xc3\xa9.htm"), "menu");
  ASSERT_EQ(Put("", "caf\xc3\xa9.htm"), 0);
  EXPECT_EQ(Read(ServerFile("caf\xc3\xa9.htm")), "menu");
  ASSERT_EQ(warning.shown.size(), 1u);
  // Searching backwards from position 0 can match only at the start, so this tests a prefix and
  // leaves the rest of the message free.
  EXPECT_EQ(warning.shown[0].rfind("603 Name beyond ASCII: The name caf\xc3\xa9.htm holds", 0), 0u) << warning.shown[0];
  Write(LocalFile("plain.htm"), "plain");
  ASSERT_EQ(Put("", "plain.htm"), 0);
  // Still 1 after a plain ASCII name, so the warning depends on the name and not on the put.
  EXPECT_EQ(warning.shown.size(), 1u);
}

TEST_F(FilePuts, DependentsGoAlongInsideTheSiteOnly) {
  site_.m_UseMetafile = true;
  Write(LocalFile("docs/page.htm"), "page");
  Write(LocalFile("docs/images/logo.gif"), "logo");
  Write(LocalFile("style/main.css"), "css");
  Write(LocalFile("style/_notes/main.css.qno"), "css note");
  // Lies one level above the site root, which is where "../../outside.txt" leads from docs/: the
  // first step reaches the root, the second leaves it.
  Write(fs::path(local_.path()).parent_path() / "outside.txt", "not the site's");
  EventLog log;
  // Relative names start at the page's folder and a leading slash at the site root, so the first
  // two become docs/images/logo.gif and style/main.css. The two that climb out of the site are
  // reported as skipped. The double-slash name, the web address and the empty name are neither put
  // nor reported.
  PageWithDependents(log, {u"images/logo.gif", u"/style/main.css", u"//style/main.css", u"../../outside.txt",
                           u"/../x.gif", u"http://elsewhere.test/a.gif", CString()});
  PutFileRequest request = Request("docs/", "page.htm");
  request.dependents = true;
  ASSERT_EQ(PutLocalFile(request), 0);
  EXPECT_EQ(Read(ServerFile("docs/images/logo.gif")), "logo");
  EXPECT_EQ(Read(ServerFile("style/main.css")), "css");
  // The design note travels with its file because the site uses metafiles, yet it adds nothing to
  // the count of 3 below.
  EXPECT_EQ(Read(ServerFile("style/_notes/main.css.qno")), "css note");
  EXPECT_EQ(log.Count(kTransferPutFileStart), 3) << "the page and two dependents, each once";
  std::vector<std::string> skipped;
  for (const CString& line : SkippedFiles()) skipped.push_back(pl::ToUtf8(line));
  EXPECT_EQ(skipped, (std::vector<std::string>{"../../outside.txt was skipped.", "/../x.gif was skipped."}));
  EXPECT_EQ(EntryNames(server_.path()), (std::vector<std::string>{"docs", "style"}));
  // This file is outside the scratch folder, so it is removed by hand.
  fs::remove(fs::path(local_.path()).parent_path() / "outside.txt");
  EXPECT_EQ(log.Count(kTransferLocalFileMatched), 2) << "the dependents take their server times";
  // The collected list is shared state and must be empty again, or the next page would inherit
  // these dependents.
  EXPECT_TRUE(PageDependentFiles().empty());
}

TEST_F(FilePuts, ADependentsLostConnectionStopsTheRestAndMakesThePage421) {
  // The server folder is reached through a mounted share name, so the connection can be lost in
  // mid-command by mounting the share again.
  pl::MountFolder(u"\\\\qlputshare\\site", server_.path());
  site_.m_RemoteAccess.m_RemoteDirectory = u"\\\\qlputshare\\site\\";
  Write(LocalFile("page.htm"), "page");
  Write(LocalFile("pic.gif"), "pic");
  Write(LocalFile("later.gif"), "later");
  EventLog log;
  PageWithDependents(log, {u"pic.gif", u"later.gif"});
  // Runs just before a file is copied and acts only for pic.gif. By then page.htm has arrived,
  // which is why the page is on the server although the whole put returns 421.
  log.answers[kTransferBeforePut] = [](TransferManager& m) {
    if (m.text1 == u"pic.gif") pl::MountFolder(u"\\\\qlputshare\\site", "");
  };
  PutFileRequest request = Request("", "page.htm");
  request.dependents = true;
  EXPECT_EQ(PutLocalFile(request), 421);
  EXPECT_EQ(Read(ServerFile("page.htm")), "page");
  EXPECT_FALSE(fs::exists(ServerFile("pic.gif")));
  EXPECT_EQ(log.Count(kTransferPutFileStart), 2) << "later.gif is not tried";
  EXPECT_EQ(boxes_.Shown().size(), 1u) << "a folder site tells the failure";
}

TEST_F(FilePuts, AnOpenPageIsSavedFirstAndACancelledSaveStopsThePut) {
  Write(LocalFile("open.htm"), "open");
  EventLog log;
  bool savingSeen = false;
  log.answers[kTransferAskOpenWithChanges] = [](TransferManager& m) { m.openWithChanges() = 1; };
  log.answers[kTransferSaveBeforePut] = [&](TransferManager&) {
    // Sampled inside the save callback, since the saving state is on only while the page is being
    // saved; after the put it must be off again.
    savingSeen = IsSaving();
    SetSaveAnswer(kSaveCancelled);
  };
  EXPECT_EQ(Put("", "open.htm"), -1);
  EXPECT_TRUE(savingSeen);
  EXPECT_FALSE(IsSaving());
  EXPECT_FALSE(fs::exists(ServerFile("open.htm")));
  // The save answer is global, so a cancel left here could stop puts in later tests.
  SetSaveAnswer(0);
}

TEST_F(FilePuts, AFileFromAnyFolderIsPutWithItsOwnEvents) {
  pl::ScratchFolder elsewhere("ql-puts-elsewhere");
  Write(elsewhere / "drop/page.htm", "dropped");
  EventLog log;
  PutFileRequest request = Request("incoming/", "page.htm");
  // The folder x is not made here; the path still has to come out as the drop folder.
  request.localFolder = CString(pl::FromNative(elsewhere.path())) + u"\\x\\..\\drop\\";
  request.checkIn = true;
  ASSERT_EQ(PutLocalFileFromFolder(request), 0);
  EXPECT_EQ(Read(ServerFile("incoming/page.htm")), "dropped");
  EXPECT_EQ(log.Count(kTransferPutFileFromFolderStart), 1);
  EXPECT_EQ(log.Count(kTransferPutStepFromFolder), 1);
  EXPECT_EQ(log.Count(kTransferCheckedInFromFolder), 1);
  // The ordinary start event must stay silent: a put from an outside folder announces itself with
  // its own set, so a listener hears it once.
  EXPECT_EQ(log.Count(kTransferPutFileStart), 0);
  EXPECT_FALSE(fs::exists(ServerFile("incoming/page.htm.LCK")));
}

TEST_F(FilePuts, SitesWithoutAnAgentPutNothing) {
  Write(LocalFile("a.htm"), "a");
  // These kinds fail with -1 and write nothing, as does a request without a site; the empty server
  // folder at the end covers all four attempts.
  for (int kind : {kAccessSFTP, kAccessWebDAV, kAccessNone}) {
    site_.m_RemoteAccess.m_AccessType = kind;
    EXPECT_EQ(Put("", "a.htm"), -1) << kind;
  }
  PutFileRequest none = Request("", "a.htm");
  none.site = nullptr;
  EXPECT_EQ(PutLocalFile(none), -1);
  EXPECT_TRUE(fs::is_empty(server_.path()));
}

}  // namespace
