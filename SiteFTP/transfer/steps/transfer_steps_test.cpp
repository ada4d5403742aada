/*
 * Tests the transfer steps against real scratch folders instead of a network: connecting, making
 * folder chains, lock files, reconnecting and getting design notes. Most tests follow one pattern:
 * an EventLog listens, a step is called with a request, then the return code, the recorded event
 * numbers and the files on disk are compared. Dialogs are replaced by scripted ones, so no test
 * waits for a user. Handled and skipped items are program-wide, so a test that repeats a step may
 * have to clear them in between.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SiteFTP/transfer/facts/remote_file_info.h"
#include "SiteFTP/transfer/steps/connect_steps.h"
#include "SiteFTP/transfer/steps/design_note_get.h"
#include "SiteFTP/transfer/steps/folder_steps.h"
#include "SiteFTP/transfer/steps/lock_files.h"
#include "SiteFTP/transfer/steps/step_test_support.h"

namespace {

using namespace step_testing;

TEST_F(StepTest, WithoutASiteNothingConnects) {
  EventLog log;
  // Only this entry point announces the missing site, with event 42; the next two calls return the
  // same -1 and add nothing to the log.
  EXPECT_EQ(ConnectToCurrentSite(ConnectRequest()), -1);
  EXPECT_EQ(log.events, std::vector<std::string>{"42:" + Text(7237)});
  EXPECT_EQ(SiteFileOperationOnCurrentSite(EnsureConnectedRequest()), -1);
  EXPECT_EQ(EnsureSiteConnected(EnsureConnectedRequest()), -1);
  EXPECT_EQ(log.events.size(), 1u) << "no site: nothing more is said";

  // Sites that no agent serves reach no server.
  for (int kind : {kAccessSFTP, kAccessWebDAV, kAccessNone}) {
    CSiteInfo site;
    site.m_RemoteAccess.m_AccessType = kind;
    EXPECT_EQ(ConnectToSite(ConnectTo(&site)), -1) << kind;
    EXPECT_EQ(EnsureSiteConnected(EnsureFor(&site)), -1) << kind;
  }
}

TEST_F(StepTest, GroupsAndSkippedFilesAreAnnouncedOnlyWhenThereIsSomethingToSay) {
  EventLog log;
  // A second listener is needed because EventLog keeps only the number 65 of this event. The size
  // is read while the event runs, when the manager's pointer to the list is set.
  class SkippedReader : public TransferListener {
   public:
    int Handle(TransferManager& manager, TransferEvent event) override {
      if (event == kTransferSkippedFiles && manager.skippedFiles) lines = manager.skippedFiles->size();
      return TransferListener::Handle(manager, event);
    }
    size_t lines = 0;
  } reader;
  NotifyTransferGroup(true, false);
  NotifyTransferGroup(false, true);
  // With both flags set one call sends 68 and then 69, which makes the second pair in the expected
  // list.
  NotifyTransferGroup(true, true);
  ReportSkippedFiles();
  EXPECT_EQ(log.events, (std::vector<std::string>{"68", "69", "68", "69"})) << "no skipped files, no report";
  AddSkippedFile(u"docs/a.htm", -1, false);
  ReportSkippedFiles();
  EXPECT_EQ(log.events.back(), "65");
  EXPECT_EQ(reader.lines, 1u);
}

// The name compared is alias and user together, "Ann (ann)", so "Ann" alone is not enough. Commas
// part the owners and blanks around them do not count, but the rest must match whole. "Ann
// (ann)||x" fails, so a lock file's text has to be split before its name is asked about.
TEST(CheckOutOwners, TheUserIsKnownByHisCheckOutNameAloneOrInAList) {
  CSiteInfo site;
  site.m_UserAlias = u"Ann";
  site.m_RemoteAccess.m_User = u"ann";
  struct Case {
    const char16_t* owner;
    bool mine;
  } cases[] = {{u"Ann (ann)", true}, {u"Bob, Ann (ann)", true}, {u"Ann (ann) ,Bob", true},
               {u"Ann", false},      {u"Ann (ann)x", false},    {u"Bob (bob)", false},
               {u"", false},         {u"Ann (ann)||x", false}};
  for (const Case& c : cases) EXPECT_EQ(site.IsCheckedOutByMe(CString(c.owner)), c.mine) << pl::ToUtf8(c.owner);
  CSiteInfo nobody;
  EXPECT_FALSE(nobody.IsCheckedOutByMe(CString())) << "no name is nobody's";
}

TEST_F(FolderSiteTest, AFolderSiteConnectsIntoItsFolderOrOffersToEditTheSite) {
  EventLog log;
  // Puts blanks around the local root and takes off its closing backslash, so the connect has both
  // to repair in the site itself.
  site_.m_LocalDirectory = u" " + site_.m_LocalDirectory.Left(site_.m_LocalDirectory.GetLength() - 1) + u"  ";
  ASSERT_EQ(ConnectToSite(ConnectTo(&site_)), 0);
  EXPECT_EQ(pl::ToUtf8(site_.m_LocalDirectory), pl::ToUtf8(CString(pl::FromNative(local_.path()))) + "\\")
      << "blanks gone, separator closed";
  EXPECT_EQ(site_.m_RemoteAccess.m_RemoteDirectory.Right(1), u"/");
  EXPECT_TRUE(log.Heard("62")) << "the working folder is the root";
  EXPECT_TRUE(log.Heard("63"));
  EXPECT_EQ(status_.open, 0) << "every operation ended";

  // The folder goes: the message offers to edit the site.
  site_.m_RemoteAccess.m_RemoteDirectory = CString(pl::FromNative(server_.path() + "/gone"));
  ScriptedCustomMessage message;
  log.events.clear();
  EXPECT_EQ(ConnectToSite(ConnectTo(&site_)), -1);
  ASSERT_EQ(message.shown.size(), 1u);
  EXPECT_EQ(message.shown[0].dialogId, 20542);
  EXPECT_EQ(pl::ToUtf8(message.shown[0].title), Text(7047));
  EXPECT_EQ(pl::ToUtf8(message.shown[0].buttonText), Text(10406));
  // A starts-with test: rfind from position 0 finds the text only at the very front, and what
  // follows the blank is left open.
  EXPECT_EQ(pl::ToUtf8(message.shown[0].text).rfind(Text(7155) + " ", 0), 0u);
  EXPECT_TRUE(log.Heard("55"));
  EXPECT_FALSE(log.Heard("58"));
  // The message's reply decides the result: 0 gave -1 without event 58, 1 gives 1404 with it.
  message.reply = 1;
  EXPECT_EQ(ConnectToSite(ConnectTo(&site_)), 1404);
  EXPECT_TRUE(log.Heard("58"));
  // With a parent window the caller tells the user.
  EXPECT_EQ(ConnectToSite(ConnectRequest{&site_, CString(), 0, false, reinterpret_cast<HWND>(1)}), -1);
  // Still two, one for each of the earlier failed connects; the call with a parent window added
  // none.
  EXPECT_EQ(message.shown.size(), 2u);
  EXPECT_EQ(status_.open, 0);
}

TEST_F(FolderSiteTest, EnsureConnectedConnectsOnlyWhenAListenerAllowsIt) {
  EventLog log;
  // Nobody answers event 59, the question, so the connect is refused: event 52 is missing although
  // 60 and 53 still come.
  EXPECT_EQ(EnsureSiteConnected(EnsureFor(&site_)), -1);
  EXPECT_TRUE(log.Heard("59"));
  EXPECT_TRUE(log.Heard("60"));
  EXPECT_FALSE(log.Heard("52"));
  EXPECT_TRUE(log.Heard("53"));
  EXPECT_FALSE(GetFilesystemAgent().IsRootConnected()) << "nothing was connected";

  log.events.clear();
  // The handler writes its consent into the manager, and the same site now connects.
  log.answers[kTransferAskConnectAllowed] = [](TransferManager& m) { m.connectAllowed() = 1; };
  EXPECT_EQ(EnsureSiteConnected(EnsureFor(&site_, true)), 0);
  EXPECT_TRUE(log.Heard("52"));
  EXPECT_TRUE(GetFilesystemAgent().IsRootConnected());

  // Connected: no question, the status says so.
  log.events.clear();
  EXPECT_EQ(EnsureSiteConnected(EnsureFor(&site_, true)), 0);
  EXPECT_FALSE(log.Heard("59"));
  EXPECT_TRUE(log.Heard("42:" + pl::ToUtf8(CString(u"Connected to Shop."))));
  EXPECT_EQ(status_.open, 0);
}

TEST_F(FolderSiteTest, RemoteFolderChainsAreMadeParentsFirstAndAnnounced) {
  EventLog log;
  fs::create_directories(ServerFile("a"));
  const CString root = RemoteRootOf(site_);
  // Folder "a" exists, so only the two new levels are announced, the parent first. The announced
  // paths carry no closing slash although the request had one.
  ASSERT_EQ(CreateRemoteFolderPath(root + u"a/b/c/", true, &site_), 0);
  EXPECT_TRUE(fs::is_directory(ServerFile("a/b/c")));
  EXPECT_EQ(log.events,
            (std::vector<std::string>{"50:" + pl::ToUtf8(root + u"a/b"), "50:" + pl::ToUtf8(root + u"a/b/c")}));
  log.events.clear();
  EXPECT_EQ(CreateRemoteFolderPath(root + u"a/b/c", true, &site_), 0) << "there already";
  // Makes two folders with the announcing flag off. The empty log below thus covers both cases:
  // nothing new to announce, and not asked to announce.
  EXPECT_EQ(CreateRemoteFolderPath(root + u"x/y", false, &site_), 0);
  EXPECT_TRUE(fs::is_directory(ServerFile("x/y")));
  EXPECT_TRUE(log.events.empty());
}

TEST_F(FolderSiteTest, LocalFolderChainsStopAtTheLengthLimitAndAnnounceWhenAsked) {
  const std::string base = pl::ToUtf8(site_.m_LocalDirectory);
  // Fills up to exactly 261 characters: the base, 261 - base - 2 letters, then the two characters
  // of "\e".
  std::string deep = base + std::string(261 - base.size() - 2, 'd') + "\\e";
  ASSERT_EQ(deep.size(), 261u);
  EXPECT_EQ(CreateLocalFolderPath(Wide(deep), false, &site_, CString()), -260);
  // The length is checked for the whole path before the first level is made; otherwise the long
  // "d" folder would be left behind.
  EXPECT_TRUE(fs::is_empty(local_.path())) << "the disk was not touched";

  EXPECT_EQ(CreateLocalFolderPath(site_.m_LocalDirectory + u"p\\q\\", false, &site_, CString()), 0);
  EXPECT_TRUE(fs::is_directory(LocalFile("p/q")));

  EventLog log;
  // The path is resolved before anything is made: "m\.\x\..\n" becomes "m\n", so "x" never appears
  // and two levels give two events 70.
  EXPECT_EQ(CreateLocalFolderPathNotify(site_.m_LocalDirectory + u"m\\.\\x\\..\\n", true, &site_, CString()), 0);
  EXPECT_TRUE(fs::is_directory(LocalFile("m/n")));
  EXPECT_FALSE(fs::exists(LocalFile("m/x")));
  EXPECT_EQ(log.events, (std::vector<std::string>{"70", "70"})) << "nobody asked to be told more";
  log.events.clear();
  // Once a listener sets this mark, each event 70 is followed by a 49 with the path of the level
  // just made.
  log.answers[kTransferLocalFolderLevelCreated] = [](TransferManager& m) { m.folderCreationReported() = 1; };
  EXPECT_EQ(CreateLocalFolderPathNotify(site_.m_LocalDirectory + u"r\\s", true, &site_, CString()), 0);
  EXPECT_EQ(log.events, (std::vector<std::string>{"70", "49:" + pl::ToUtf8(site_.m_LocalDirectory + u"r"), "70",
                                                  "49:" + pl::ToUtf8(site_.m_LocalDirectory + u"r\\s")}));
  // A level that cannot be made is reported as such.
  Write(LocalFile("file"), "x");
  // "file" is a plain file, so no folder can be made below it, and the result is -1000 rather than
  // a length error.
  EXPECT_EQ(CreateLocalFolderPathNotify(site_.m_LocalDirectory + u"file\\sub", true, &site_, CString()), -1000);

  // The "." goes, the first ".." takes away "b" and the second "a". The third has nothing left but
  // the drive, so it stays, and the call still returns true.
  CString path(u"Z:\\a\\.\\b\\..\\..\\..\\c");
  EXPECT_TRUE(NormalizeLocalPath(path));
  EXPECT_EQ(pl::ToUtf8(path), "Z:\\..\\c") << "what cannot be resolved stays";
}

TEST_F(FolderSiteTest, LockFilesHoldTheCheckOutNameAndMailExactly) {
  EventLog log;
  fs::create_directories(ServerFile("docs"));
  // The two flags are replaceExisting and then quiet. Only the server's "docs" was made
  // beforehand; the local one comes into being with the lock.
  ASSERT_EQ(WriteCheckOutLockFiles(LockFilesRequest{u"docs\\", u"docs/", u"page.htm", false, false, &site_}), 0);
  EXPECT_EQ(Read(ServerFile("docs/page.htm.LCK")), "Ann (ann)||ann@example.test");
  EXPECT_EQ(Read(LocalFile("docs/page.htm.LCK")), "Ann (ann)||ann@example.test");
  site_.m_EmailAddress.Empty();
  EXPECT_EQ(UserLockText(site_), u"Ann (ann)") << "no mail, no bars";

  // A long name is cut; a path over the limit writes nothing and, quiet,
  // shows nothing.
  const CString longName(std::u16string(300, u'n').c_str());
  // 300 letters are cut to 252, which with ".LCK" makes a name of 256 characters.
  EXPECT_EQ(pl::ToUtf8(LockFileName(longName)), std::string(252, 'n') + ".LCK");
  EXPECT_EQ(pl::ToUtf8(RemoteLockPath(site_, u"docs/", longName)),
            pl::ToUtf8(RemoteRootOf(site_)) + "docs/" + std::string(252, 'n') + ".LCK");
  pl::ScriptedMessageBoxes boxes;
  // Even the cut name is too long here: "docs\" and 256 characters make 261 before the local root
  // is counted. The code is the same in both calls; only the quiet flag decides whether a box is
  // shown.
  EXPECT_EQ(WriteCheckOutLockFiles(LockFilesRequest{u"docs\\", u"docs/", longName, false, true, &site_}), -260);
  EXPECT_TRUE(boxes.Shown().empty());
  EXPECT_EQ(WriteCheckOutLockFiles(LockFilesRequest{u"docs\\", u"docs/", longName, false, false, &site_}), -260);
  EXPECT_EQ(boxes.Shown().size(), 1u);
  EXPECT_TRUE(log.events.empty());
}

TEST_F(FolderSiteTest, AServerLockOfAnotherUserIsNeverOverwrittenUnasked) {
  EventLog log;
  Write(ServerFile("page.htm.LCK"), "Bob (bob)||bob@example.test");
  EXPECT_EQ(WriteCheckOutLockFiles(LockFilesRequest{CString(), CString(), u"page.htm", false, true, &site_}),
            kLockHeldByOther);
  EXPECT_EQ(Read(ServerFile("page.htm.LCK")), "Bob (bob)||bob@example.test");
  EXPECT_FALSE(fs::exists(LocalFile("page.htm.LCK"))) << "no local lock of a check-out the user does not hold";
  // The holder's text is split at the double bar; the single bar is the one EventLog puts between
  // name and mail.
  EXPECT_TRUE(log.Heard("1:Bob (bob)|bob@example.test"));

  // Taken over with the user's consent.
  EXPECT_EQ(WriteCheckOutLockFiles(LockFilesRequest{CString(), CString(), u"page.htm", true, true, &site_}), 0);
  EXPECT_EQ(Read(ServerFile("page.htm.LCK")), "Ann (ann)||ann@example.test");
}

TEST_F(FolderSiteTest, TheFirstTwoLostConnectionsReconnectUnaskedTheThirdAsks) {
  EventLog log;
  ScriptedSiteErrors errors;
  // The return value says whether to go on: 0 means connected again, 1 means the transfer ends
  // with the code in result. The 99 is a mark that no outcome uses, set again below to show that
  // the call itself stored the 0.
  int result = 99;
  for (int attempts : {1, 2}) {
    EXPECT_EQ(
        ReconnectAfterLostConnection(ReconnectRequest{attempts, false, u"a.htm", u"docs/a.htm", false, &site_}, result),
        0);
  }
  EXPECT_TRUE(errors.shown.empty());
  EXPECT_EQ(log.Count(kTransferConnectionInPlace), 2);

  // The three answers as used here: the last retries and returns 0, the first skips the file with
  // result 0, the middle one stops with result -1.
  errors.replies = {kErrorAnswerLast};
  EXPECT_EQ(ReconnectAfterLostConnection(ReconnectRequest{3, false, u"a.htm", u"docs/a.htm", false, &site_}, result), 0)
      << "retry";
  ASSERT_EQ(errors.shown.size(), 1u);
  EXPECT_EQ(pl::ToUtf8(errors.shown[0].text), pl::ToUtf8(CString(u"The connection was lost three times while "
                                                                 u"transferring a.htm.")));
  EXPECT_EQ(errors.shown[0].count, 3);
  EXPECT_EQ(errors.shown[0].options, 7);
  // The preference times 1000, as AutoDismissMs works it out.
  EXPECT_EQ(errors.shown[0].dismissAfterMs, CSites::Get().m_AutoDismissTime * 1000);

  errors.replies = {kErrorAnswerFirst};
  result = 99;
  EXPECT_EQ(ReconnectAfterLostConnection(ReconnectRequest{4, false, u"a.htm", u"docs/a.htm", false, &site_}, result),
            1);
  EXPECT_EQ(result, 0) << "skipped";
  ASSERT_EQ(SkippedFiles().size(), 1u);
  EXPECT_EQ(pl::ToUtf8(SkippedFiles()[0]), "docs/a.htm was skipped.");

  errors.replies = {kErrorAnswerMiddle};
  EXPECT_EQ(ReconnectAfterLostConnection(ReconnectRequest{5, true, u"a.htm", u"docs/a.htm", false, &site_}, result), 1);
  EXPECT_EQ(result, -1) << "stopped";
  EXPECT_EQ(errors.shown.back().dismissAfterMs, -1) << "no self-dismissal without retries";

  // The folder stays away: a folder site's failed connect stops at once.
  site_.m_RemoteAccess.m_RemoteDirectory = CString(pl::FromNative(server_.path() + "/gone"));
  ScriptedCustomMessage message;
  errors.shown.clear();
  // A first attempt reconnects unasked, but the connect itself fails. The custom message has told
  // the user by then, so the site error dialog is not shown as well.
  EXPECT_EQ(ReconnectAfterLostConnection(ReconnectRequest{1, false, u"a.htm", u"docs/a.htm", false, &site_}, result),
            1);
  EXPECT_EQ(result, -1);
  EXPECT_TRUE(errors.shown.empty());
  EXPECT_EQ(message.shown.size(), 1u);
}

TEST_F(FolderSiteTest, ADesignNoteIsGotWholeOrTheOldOneStays) {
  // Connects before the log is made, so that the log holds only what the note's get announces.
  ASSERT_EQ(ConnectToSite(ConnectTo(&site_)), 0);
  EventLog log;
  Write(ServerFile("docs/_notes/page.htm.qno"), "<info><infoitem key=\"state\" value=\"draft\"/></info>");
  DesignNoteRequest request{u"docs\\", u"docs/", u"page.htm", true, false, &site_};
  ASSERT_EQ(GetDesignNoteFile(request), 0);
  EXPECT_EQ(Read(LocalFile("docs/_notes/page.htm.qno")), "<info><infoitem key=\"state\" value=\"draft\"/></info>");
  EXPECT_TRUE(log.Heard("29"));
  EXPECT_EQ(GetDesignNoteFile(request), 0) << "handled once a command";

  // A get that is cancelled leaves the local note as it was, and nothing
  // else beside it.
  ClearHandledItems();
  // The local text differs from the server's, so even a partly written note would show. The
  // handled items had to be cleared first, or the get would return 0 without starting.
  Write(LocalFile("docs/_notes/page.htm.qno"), "local draft state");
  Write(ServerFile("docs/_notes/page.htm.qno"), std::string(200000, 'n'));
  status_.cancelAfter = 0;
  EXPECT_EQ(GetDesignNoteFile(request), -1);
  EXPECT_EQ(Read(LocalFile("docs/_notes/page.htm.qno")), "local draft state");
  std::vector<std::string> names;
  // Lists the whole folder, because a partial copy under another name would not show in the note's
  // own text.
  for (const auto& item : fs::directory_iterator(LocalFile("docs/_notes"))) names.push_back(item.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{"page.htm.qno"});
  // Turns the cancelling off again; the last get must return 0 on its own account.
  status_.cancelAfter = -1;

  // No note on the server: nothing to do.
  EXPECT_EQ(GetDesignNoteFile(DesignNoteRequest{CString(), CString(), u"none.htm", true, false, &site_}), 0);
}

}  // namespace
