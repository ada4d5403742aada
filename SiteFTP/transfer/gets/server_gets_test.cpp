/*
 * Runs file and folder gets against a pair of folders standing for a site's server and its local
 * root, then checks the files left behind, the events heard, the questions asked and the code
 * returned. The fixture's request builder shares one set of remembered answers within a test,
 * while event listeners, scripted replies and a cancel counter play the user's side. Several tests
 * run a second get on what the first one left, so the order of their statements matters. The last
 * test works on address strings alone and fixes which dependents count as inside the site.
 */
#include "SiteFTP/transfer/gets/server_gets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "SiteFTP/transfer/facts/server_clock.h"
#include "SiteFTP/transfer/gets/dependent_paths.h"
#include "SiteFTP/transfer/glue/transfer_cells.h"
#include "SiteFTP/transfer/steps/step_test_support.h"
#include "foundation/files/file_times.h"

namespace {

using namespace step_testing;

// Request() gives this as the server file's write time, so a test makes a local copy up to date by
// stamping it with the same second.
constexpr int64_t kServerSeconds = 1700000000;

void SetWriteTime(const std::string& path, int64_t seconds, int milliseconds = 0) {
  const auto time =
      std::chrono::system_clock::time_point(std::chrono::seconds(seconds)) + std::chrono::milliseconds(milliseconds);
  // last_write_time takes the file clock, whose epoch need not be the system clock's, so the time
  // is converted and not passed on as a bare count.
  fs::last_write_time(path, std::chrono::file_clock::from_sys(time));
}

bool IsReadOnly(const std::string& path) {
  return (fs::status(path).permissions() & fs::perms::owner_write) == fs::perms::none;
}

std::vector<std::string> FolderNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& item : fs::directory_iterator(folder)) names.push_back(item.path().filename());
  // The iterator's order is unspecified, so the names are sorted to compare with a whole list.
  // Upper case sorts before lower, which puts "STYLE" ahead of "docs".
  std::sort(names.begin(), names.end());
  return names;
}

// Check-in/out is on, so a page got without a check-out is expected to end read-only; design notes
// are off, and a test that needs them turns them on itself.
class ServerGets : public FolderSiteTest {
 protected:
  ServerGets() {
    site_.m_RemoteAccess.m_EnableCheckInOut = true;
    site_.m_UseMetafile = false;
  }
  // The server folder also gives the local one, with the slashes turned: "docs/" becomes "docs\"
  // under the local root. The size stays unknown, and check-out and dependents stay off until a
  // test sets them.
  GetFileRequest Request(const std::string& folder, const std::string& name) {
    GetFileRequest request;
    CString local = Wide(folder);
    local.Replace(u'/', u'\\');
    request.localFolder = local;
    request.remoteFolder = Wide(folder);
    request.fileName = Wide(name);
    request.serverTime = SecondsAsFileTime(kServerSeconds);
    // Shared by the gets of one test, as in one command: an answer for all given to the first
    // still holds for the next.
    request.answers = &answers_;
    request.site = &site_;
    return request;
  }
  // A page whose dependents the listeners name.
  void PageWithDependents(EventLog& log, std::vector<CString> dependents) {
    // Only page.htm claims dependents, so a dependent got in its turn does not bring the same list
    // again.
    log.answers[kTransferAskHasDependents] = [](TransferManager& m) { m.hasDependents() = m.text1 == u"page.htm"; };
    log.answers[kTransferCollectDependents] = [dependents](TransferManager&) { PageDependentFiles() = dependents; };
  }

  GetAnswers answers_;
  pl::ScriptedMessageBoxes boxes_;
};

TEST_F(ServerGets, AnUpToDateFileIsNotTransferredButAnnouncedAndCheckedOut) {
  Write(ServerFile("docs/page.htm"), "server copy");
  Write(LocalFile("docs/page.htm"), "local copy");
  // The copy is 400 ms later than the server's time. Only whole seconds are meant to count, so it
  // still passes for up to date and its different text must survive.
  SetWriteTime(LocalFile("docs/page.htm"), kServerSeconds, 400);
  EventLog log;
  GetFileRequest request = Request("docs/", "page.htm");
  request.checkOut = true;
  ASSERT_EQ(GetServerFile(request), 0);
  EXPECT_EQ(Read(LocalFile("docs/page.htm")), "local copy") << "the same second: not transferred";
  for (TransferEvent event : {kTransferGetFileStart, kTransferFileGot, kTransferGotFileTime, kTransferFileEnded,
                              kTransferFileEndedAfter, kTransferCheckedOutByUser, kTransferCheckOutAfterGet})
    EXPECT_EQ(log.Count(event), 1) << event;
  // The check-out does not hang on a transfer: both lock files are written although the page
  // itself stayed as it was.
  EXPECT_EQ(Read(ServerFile("docs/page.htm.LCK")), "Ann (ann)||ann@example.test");
  EXPECT_EQ(Read(LocalFile("docs/page.htm.LCK")), "Ann (ann)||ann@example.test");
  EXPECT_FALSE(IsReadOnly(LocalFile("docs/page.htm"))) << "checked out: writable";
  EXPECT_EQ(status_.open, 0);
}

TEST_F(ServerGets, AChangedCopyIsAskedAboutButAReadOnlyOneIsReplacedUnasked) {
  Write(ServerFile("a.htm"), "server a");
  Write(LocalFile("a.htm"), "local a");
  // The copy was written just now, so its time differs from the server's. The missing write bit
  // alone must spare the user the question, since no reply is scripted for one.
  fs::permissions(LocalFile("a.htm"), fs::perms::owner_write, fs::perm_options::remove);
  ScriptedQuestion question;
  ASSERT_EQ(GetServerFile(Request("", "a.htm")), 0);
  EXPECT_TRUE(question.asked.empty());
  EXPECT_EQ(Read(LocalFile("a.htm")), "server a");
  EXPECT_TRUE(IsReadOnly(LocalFile("a.htm"))) << "not checked out on a check-out site: read-only";
  int64_t written = 0;
  {
    FILETIME time{};
    GetFileTimesAndSize(Wide(LocalFile("a.htm")), nullptr, nullptr, &time, nullptr);
    written = FileTimeAsSeconds(time);
  }
  EXPECT_EQ(written, kServerSeconds) << "the server's time";

  // A writable changed copy: the question decides.
  Write(ServerFile("b.htm"), "server b");
  Write(LocalFile("b.htm"), "local b");
  question.replies = {kAnswerNo};
  EXPECT_EQ(GetServerFile(Request("", "b.htm")), kGetSkipped);
  EXPECT_EQ(Read(LocalFile("b.htm")), "local b");
  ASSERT_EQ(question.asked.size(), 1u);
  EXPECT_EQ(question.asked[0], "b.htm has changed since it was got. Overwrite it with the server copy?");
  // A plain No is not remembered in the shared answers: the same get asks again. Cancel then gives
  // -1, which stops a command, where No gave kGetSkipped for the one file.
  question.replies = {kAnswerCancel};
  EXPECT_EQ(GetServerFile(Request("", "b.htm")), -1);
  EXPECT_EQ(Read(LocalFile("b.htm")), "local b");
}

TEST_F(ServerGets, AnUnfinishedGetLeavesTheOldLocalFileWhole) {
  const std::string big(300000, 's');
  Write(ServerFile("docs/big.htm"), big);
  Write(LocalFile("docs/big.htm"), "old local bytes\r\n\x01\x02");
  // Yes to All is set beforehand, so the differing local file raises no question and the get
  // reaches the transfer, where the cancel is to strike.
  answers_.overwrite = kAnswerYesToAll;
  status_.cancelAfter = 1;
  EXPECT_EQ(GetServerFile(Request("docs/", "big.htm")), -1);
  EXPECT_EQ(Read(LocalFile("docs/big.htm")), "old local bytes\r\n\x01\x02");
  // The listing has to hold big.htm alone: a partly written file under another name would show up
  // here.
  EXPECT_EQ(FolderNames(LocalFile("docs")), std::vector<std::string>{"big.htm"}) << "nothing left beside it";

  // The same into another folder, which used to be overwritten in place.
  pl::ScratchFolder elsewhere("ql-gets-elsewhere");
  Write(elsewhere / "big.htm", "the other folder's file");
  // The count of cancel checks starts over, so the second get is cancelled at the same point as
  // the first.
  status_.checks = 0;
  GetFileRequest request = Request("docs/", "big.htm");
  request.localFolder = CString(pl::FromNative(elsewhere.path())) + u"\\";
  EXPECT_EQ(GetServerFileToFolder(request), -1);
  EXPECT_EQ(Read(elsewhere / "big.htm"), "the other folder's file");
  EXPECT_EQ(FolderNames(elsewhere.path()), std::vector<std::string>{"big.htm"});
  status_.cancelAfter = -1;
  // The same request goes through once the cancel is lifted, so the cancelled try left nothing
  // that blocks a later one.
  EXPECT_EQ(GetServerFileToFolder(request), 0);
  EXPECT_EQ(Read(elsewhere / "big.htm"), big);
}

TEST_F(ServerGets, TheDesktopFilesFolderStandsInForItsMarker) {
  pl::ScratchFolder desktop("ql-gets-desktop");
  SetDesktopFilesFolder(CString(pl::FromNative(desktop.path())));
  Write(ServerFile("docs/page.htm"), "page");
  GetFileRequest request = Request("docs/", "page.htm");
  // The drop folder does not exist under the scratch folder yet; the get has to create it after
  // putting the real path in the marker's place.
  request.localFolder = CString(kDesktopFilesMarker) + u"\\drop\\";
  EventLog log;
  ASSERT_EQ(GetServerFileToFolder(request), 0);
  EXPECT_EQ(Read(desktop / "drop/page.htm"), "page");
  EXPECT_EQ(log.Count(kTransferGetFileToFolderStart), 1);
  EXPECT_EQ(log.Count(kTransferGotFileToFolderTime), 1);
  EXPECT_EQ(log.Count(kTransferGetFileStart), 0);
  EXPECT_FALSE(IsReadOnly(desktop / "drop/page.htm")) << "outside every site: left writable";
  // The desktop files folder is set for the whole process and would outlive the scratch folder, so
  // it is emptied again.
  SetDesktopFilesFolder(CString());
}

TEST_F(ServerGets, AnotherUsersCheckOutAnsweredNoIsStillGotReadOnly) {
  Write(ServerFile("page.htm"), "server page");
  Write(ServerFile("page.htm.LCK"), "Bob (bob)||bob@example.test");
  // A local lock left from earlier must go when the check-out is declined, or the page would look
  // checked out here while Bob holds it.
  Write(LocalFile("page.htm.LCK"), "stale");
  EventLog log;
  ScriptedQuestion question;
  // No refuses only the check-out. The page is still fetched and the result is 0, unlike a No to
  // overwriting, which gives kGetSkipped.
  question.replies = {kAnswerNo};
  GetFileRequest request = Request("", "page.htm");
  request.checkOut = true;
  ASSERT_EQ(GetServerFile(request), 0);
  ASSERT_EQ(question.asked.size(), 1u);
  EXPECT_EQ(question.asked[0], "page.htm is checked out by Bob (bob). Do you want to check it out anyway?");
  EXPECT_TRUE(log.Heard("1:Bob (bob)|bob@example.test"));
  EXPECT_EQ(Read(LocalFile("page.htm")), "server page");
  EXPECT_TRUE(IsReadOnly(LocalFile("page.htm")));
  EXPECT_FALSE(fs::exists(LocalFile("page.htm.LCK")));
  EXPECT_EQ(Read(ServerFile("page.htm.LCK")), "Bob (bob)||bob@example.test");
  EXPECT_EQ(log.Count(kTransferCheckedOutByUser), 0);

  // The user's own lock is simply written again.
  Write(ServerFile("page.htm.LCK"), "Ann (ann)||ann@example.test");
  question.replies.clear();
  fs::permissions(LocalFile("page.htm"), fs::perms::owner_write, fs::perm_options::add);
  ASSERT_EQ(GetServerFile(request), 0);
  EXPECT_EQ(log.Count(kTransferCheckedOutByUser), 1);
  // Still the one question about Bob's lock: a server lock in the user's own name raises none, and
  // no reply is left to answer one.
  EXPECT_EQ(question.asked.size(), 1u);
}

TEST_F(ServerGets, DependentsAreFoundInAnyCaseAndNeverOutsideTheSite) {
  Write(ServerFile("docs/page.htm"), "page");
  Write(ServerFile("docs/images/logo.gif"), "logo");
  Write(ServerFile("STYLE/MAIN.CSS"), "css");
  // From docs/ one step up reaches the root, so "../../outside.txt" climbs one too many. Stopping
  // the climb at the root would find this file, and the test would then see it fetched.
  Write(ServerFile("outside.txt"), "root file");
  EventLog log;
  // The first two addresses differ from the server's names in case only. The next two leave the
  // root and must be reported as skipped; the other site's address and the empty one are dropped
  // without a line.
  PageWithDependents(log, {u"Images/Logo.GIF", u"/style/main.css", u"/../../../x", u"../../outside.txt",
                           u"http://elsewhere.test/a.gif", CString()});
  GetFileRequest request = Request("docs/", "page.htm");
  request.dependents = true;
  ASSERT_EQ(GetServerFile(request), 0);
  EXPECT_EQ(Read(LocalFile("docs/images/logo.gif")), "logo") << "found by the lower-case look-up";
  EXPECT_EQ(Read(LocalFile("STYLE/MAIN.CSS")), "css") << "found by the upper-case look-up";
  // Three starts: the page, the logo and the style sheet. No get is begun for a refused address.
  EXPECT_EQ(log.Count(kTransferGetFileStart), 3);
  std::vector<std::string> skipped;
  for (const CString& line : SkippedFiles()) skipped.push_back(pl::ToUtf8(line));
  EXPECT_EQ(skipped, (std::vector<std::string>{"/../../../x was skipped.", "../../outside.txt was skipped."}));
  EXPECT_EQ(FolderNames(local_.path()), (std::vector<std::string>{"STYLE", "docs"})) << "nothing outside";
  EXPECT_TRUE(PageDependentFiles().empty()) << "the list of the caller is back";
}

TEST_F(ServerGets, ADependentsLostConnectionMakesThePage421) {
  pl::MountFolder(u"\\\\qlshare\\site", server_.path());
  site_.m_RemoteAccess.m_RemoteDirectory = u"\\\\qlshare\\site\\";
  Write(ServerFile("page.htm"), "page");
  Write(ServerFile("pic.gif"), "pic");
  EventLog log;
  PageWithDependents(log, {u"pic.gif"});
  // The share disappears as the get of pic.gif starts, when the page is already in place. The loss
  // therefore belongs to the dependent, yet the page's own get must report it as 421.
  log.answers[kTransferGetFileStart] = [](TransferManager& m) {
    if (m.text1 == u"pic.gif") pl::MountFolder(u"\\\\qlshare\\site", "");
  };
  GetFileRequest request = Request("", "page.htm");
  request.dependents = true;
  EXPECT_EQ(GetServerFile(request), 421);
  EXPECT_EQ(Read(LocalFile("page.htm")), "page");
  EXPECT_FALSE(fs::exists(LocalFile("pic.gif")));
  ASSERT_EQ(boxes_.Shown().size(), 1u) << "a folder site tells the failure";
}

TEST_F(ServerGets, SitesWithoutAnAgentGetNothing) {
  for (int kind : {kAccessSFTP, kAccessWebDAV, kAccessNone}) {
    site_.m_RemoteAccess.m_AccessType = kind;
    Write(ServerFile("a.htm"), "a");
    EXPECT_EQ(GetServerFile(Request("", "a.htm")), -1) << kind;
    // The folder name stays empty, which asks for the whole site root; the walk must be refused
    // before anything is listed or created.
    GetFolderRequest folder;
    folder.site = &site_;
    EXPECT_EQ(GetServerFolder(folder), -1) << kind;
  }
  GetFileRequest none = Request("", "a.htm");
  none.site = nullptr;
  EXPECT_EQ(GetServerFile(none), -1);
  EXPECT_TRUE(fs::is_empty(local_.path()));
}

TEST_F(ServerGets, FolderWalksSkipSpecialFoldersAndAskOnceForTheTree) {
  // _baks and _Baks differ only in case and only the first is left out, so the test needs a file
  // system that keeps both apart.
  for (const char* path : {"a.htm", "sub/b.htm", "sub/deeper/c.htm", "_NOTES/n.qno", "_qvServerScripts/s.js",
                           "_baks/old.htm", "_Baks/kept.htm"})
    Write(ServerFile(path), std::string("server ") + path);
  for (const char* path : {"a.htm", "sub/b.htm", "sub/deeper/c.htm"}) {
    SetWriteTime(ServerFile(path), kServerSeconds);
    Write(LocalFile(path), "changed locally");
  }
  ScriptedQuestion question;
  // One reply for three changed files in three folders: the nested walks must hand on the same
  // answers, or a second question would be asked.
  question.replies = {kAnswerNoToAll};
  GetFolderRequest root;
  root.answers = &answers_;
  root.site = &site_;
  // The walk gives 0 although each of the three files was declined; what single files return does
  // not become the folder's result.
  EXPECT_EQ(GetServerFolder(root), 0);
  EXPECT_EQ(question.asked.size(), 1u) << "No to All holds for the tree";
  for (const char* path : {"a.htm", "sub/b.htm", "sub/deeper/c.htm"})
    EXPECT_EQ(Read(LocalFile(path)), "changed locally");
  EXPECT_TRUE(fs::exists(LocalFile("_Baks/kept.htm")));
  for (const char* path : {"_NOTES", "_qvServerScripts", "_baks"}) EXPECT_FALSE(fs::exists(LocalFile(path))) << path;

  // Met again in the same command: not listed again.
  fs::remove(LocalFile("_Baks/kept.htm"));
  GetFolderRequest baks = root;
  baks.folderName = u"_Baks";
  EXPECT_EQ(GetServerFolder(baks), 0);
  EXPECT_FALSE(fs::exists(LocalFile("_Baks/kept.htm")));

  // The status dialog's Cancel ends the walk at the next entry.
  ClearHandledItems();
  status_.cancelAfter = 0;
  EXPECT_EQ(GetServerFolder(root), -1);
  status_.cancelAfter = -1;

  // A site with design notes gets their folders.
  ClearHandledItems();
  site_.m_UseMetafile = true;
  GetFolderRequest notes = root;
  notes.folderName = u"_NOTES";
  EXPECT_EQ(GetServerFolder(notes), 0);
  EXPECT_EQ(Read(LocalFile("_NOTES/n.qno")), "server _NOTES/n.qno");
}

TEST_F(ServerGets, CloakedItemsAreLeftOutUnlessBypassed) {
  Write(ServerFile("shown.htm"), "shown");
  Write(ServerFile("art.png"), "png");
  Write(ServerFile("private/p.htm"), "private");
  // The two ways of cloaking are tried together: art.png falls to the pattern, private/ to the
  // folder list.
  site_.m_CloakByPattern = true;
  site_.m_CloakedDirs = {CString(u"private/")};
  GetFolderRequest root;
  root.answers = &answers_;
  root.site = &site_;
  EXPECT_EQ(GetServerFolder(root), 0);
  EXPECT_EQ(FolderNames(local_.path()), std::vector<std::string>{"shown.htm"});
  ClearHandledItems();
  SetCloakingBypass(true);
  EXPECT_EQ(GetServerFolder(root), 0);
  // The bypass holds for the whole process, so it is switched off before the last check. The
  // checks before it do not end the test on failure, so this line is reached.
  SetCloakingBypass(false);
  EXPECT_EQ(FolderNames(local_.path()), (std::vector<std::string>{"art.png", "private", "shown.htm"}));
}

TEST(DependentPaths, AddressesResolveInsideTheSiteOrAreRefused) {
  CSiteInfo site;
  site.m_RootURL = u"http://shop.test/";
  // The folder and name are compared only for kInSite; the other rows leave them empty. The page
  // lies in docs/, so "../c.js" ends at the root with an empty folder, while "folder/" names no
  // file and counts as elsewhere.
  struct Case {
    const char16_t* address;
    DependentPlace place;
    const char* folder;
    const char* name;
  } cases[] = {
      {u"images/a.gif", DependentPlace::kInSite, "docs/images/", "a.gif"},
      {u"./b.css?v=2#top", DependentPlace::kInSite, "docs/", "b.css"},
      {u"../c.js", DependentPlace::kInSite, "", "c.js"},
      {u"/style/main%20one.css", DependentPlace::kInSite, "style/", "main one.css"},
      {u"\\x\\y.gif", DependentPlace::kInSite, "x/", "y.gif"},
      {u"http://shop.test/img/z.png", DependentPlace::kInSite, "img/", "z.png"},
      {u"/../../x", DependentPlace::kOutsideRoot, "", ""},
      {u"../../up.htm", DependentPlace::kOutsideRoot, "", ""},
      {u"sub/..%2F..%2F..%2Fetc", DependentPlace::kOutsideRoot, "", ""},
      {u"http://elsewhere.test/a.gif", DependentPlace::kElsewhere, "", ""},
      {u"folder/", DependentPlace::kElsewhere, "", ""},
  };
  for (const Case& c : cases) {
    ResolvedDependent out;
    // Escapes are decoded before the steps up are counted: "sub/..%2F..%2F..%2Fetc" starts two
    // folders deep in docs/sub and goes up three, which is outside the root.
    EXPECT_EQ(ResolveDependent(CString(c.address), CString(u"docs/"), site, out), c.place) << pl::ToUtf8(c.address);
    if (c.place != DependentPlace::kInSite) continue;
    EXPECT_EQ(pl::ToUtf8(out.remoteFolder), c.folder) << pl::ToUtf8(c.address);
    EXPECT_EQ(pl::ToUtf8(out.name), c.name) << pl::ToUtf8(c.address);
  }
  for (const char16_t* name : {u".", u"..", u"a/b", u"a\\b", u""}) EXPECT_FALSE(IsSafeItemName(CString(name)));
  // The length is given because a plain pointer would end at the zero character and test only "a",
  // a harmless name.
  EXPECT_FALSE(IsSafeItemName(CString(std::u16string(u"a\0b", 3).c_str(), 3)));
  // Two leading dots do not make a name unfit; only the exact names "." and ".." are refused for
  // their dots.
  EXPECT_TRUE(IsSafeItemName(CString(u"..name")));
}

}  // namespace
