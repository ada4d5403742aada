/*
 * Puts whole folder trees and checks which files reach the server, which are held back and which
 * local times change. Each test builds a local tree, runs one or more folder requests and compares
 * the server's entry names or contents. Handled items persist between requests, so a test that
 * wants the same tree walked again clears them first, while one test relies on them to show that a
 * repeat puts nothing. Filters, a single listing for times, cancelling, cloaking and check-in
 * questions are covered.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SiteFTP/transfer/glue/transfer_cells.h"
#include "SiteFTP/transfer/puts/put_test_support.h"
#include "SiteFTP/transfer/puts/server_puts.h"

namespace {

using namespace put_testing;

class FolderPuts : public PutSiteTest {
 protected:
  // Check-out is off so that puts leave no lock files, which would otherwise turn up in the exact
  // entry lists compared below.
  FolderPuts() { site_.m_RemoteAccess.m_EnableCheckInOut = false; }
  // A request with no folder name stands for the whole site; tests narrow it by setting
  // folderName.
  PutFolderRequest Root() {
    PutFolderRequest request;
    request.answers = &answers_;
    request.site = &site_;
    return request;
  }

  PutAnswers answers_;
};

TEST_F(FolderPuts, SpecialFoldersLockFilesAndHiddenFilesStayBehind) {
  for (const char* path : {"a.htm", "page.lck", ".hidden", "sub/b.htm", "sub/deeper/c.htm", "_NOTES/a.htm.qno",
                           "_NOTES/list.xml", "_Baks/old.htm"})
    Write(LocalFile(path), std::string("local ") + path);
  EventLog log;
  ASSERT_EQ(PutLocalFolder(Root()), 0);
  for (const char* path : {"a.htm", "sub/b.htm", "sub/deeper/c.htm"})
    EXPECT_EQ(Read(ServerFile(path)), std::string("local ") + path);
  EXPECT_EQ(EntryNames(server_.path()), (std::vector<std::string>{"a.htm", "sub"}));
  // The event counts folders visited, so _NOTES and _Baks are included although nothing inside
  // them was put.
  EXPECT_EQ(log.Count(kTransferPutFolder), 5) << "the root, sub, deeper and the two special folders";

  // A site with design notes puts their folders, but never ".xml" there.
  ClearHandledItems();
  // Design notes open up _NOTES alone: a.htm.qno goes, list.xml stays, and _Baks is still held
  // back.
  site_.m_UseMetafile = true;
  ASSERT_EQ(PutLocalFolder(Root()), 0);
  EXPECT_EQ(EntryNames(ServerFile("_NOTES")), std::vector<std::string>{"a.htm.qno"});
  EXPECT_FALSE(fs::exists(ServerFile("_Baks")));

  // A folder from any folder puts "_Baks" as well.
  ClearHandledItems();
  PutFolderRequest drop = Root();
  drop.localParent = CString(pl::FromNative(local_.path())) + u"\\";
  drop.remoteParent = u"copy/";
  drop.folderName = u"_Baks";
  ASSERT_EQ(PutLocalFolderFromFolder(drop), 0);
  EXPECT_EQ(Read(ServerFile("copy/_Baks/old.htm")), "local _Baks/old.htm");
  ClearHandledItems();
  PutFolderRequest baks = Root();
  baks.folderName = u"_baks";
  ASSERT_EQ(PutLocalFolder(baks), 0);
  EXPECT_FALSE(fs::exists(ServerFile("_baks")));
}

TEST_F(FolderPuts, TheFilesPutTakeTheirTimesFromOneFreshListing) {
  for (const char* name : {"a.htm", "b.htm", "c.htm"}) {
    Write(LocalFile(std::string("docs/") + name), name);
    SetFileSeconds(LocalFile(std::string("docs/") + name), kPutServerSeconds);
  }
  EventLog log;
  std::vector<std::string> matched;
  // A server time changed after the first match would be seen only by a
  // listing read again.
  log.answers[kTransferLocalFileMatched] = [&](TransferManager& m) {
    matched.push_back(pl::ToUtf8(m.text1));
    // The times are changed during the first match only, so b.htm and c.htm would pick up a time
    // 86400 seconds older if the listing were read again for them.
    if (matched.size() == 1) {
      for (const char* name : {"a.htm", "b.htm", "c.htm"})
        SetFileSeconds(ServerFile(std::string("docs/") + name), kPutServerSeconds - 86400);
    }
  };
  PutFolderRequest docs = Root();
  docs.folderName = u"docs";
  ASSERT_EQ(PutLocalFolder(docs), 0);
  ASSERT_EQ(matched.size(), 3u);
  for (const char* name : {"a.htm", "b.htm", "c.htm"}) {
    const int64_t time = FileSeconds(LocalFile(std::string("docs/") + name));
    EXPECT_NE(time, kPutServerSeconds) << name << ": matched to the server copy";
    EXPECT_NE(time, kPutServerSeconds - 86400) << name << ": not the time of a second listing";
  }

  // Reached twice in one command: put once.
  log.events.clear();
  // The handled items still hold these files, so the walk succeeds and starts no put.
  ASSERT_EQ(PutLocalFolder(docs), 0);
  EXPECT_EQ(log.Count(kTransferPutFileStart), 0);
}

TEST_F(FolderPuts, ACancelLeavesTheOldServerFileWhole) {
  const std::string big(400000, 'n');
  Write(LocalFile("a.htm"), big);
  Write(ServerFile("a.htm"), "old server bytes\r\n\x01");
  // The walk looks before "..", and before a.htm; then the copy looks.
  status_.cancelAfter = 2;
  EXPECT_EQ(PutLocalFolder(Root()), -1);
  // The two looks of the walk pass and the third, inside the copy, cancels. A different count
  // would mean the cancel had struck before any byte was copied, and the test would prove less.
  EXPECT_EQ(status_.checks, 3) << "cancelled while copying";
  EXPECT_EQ(Read(ServerFile("a.htm")), "old server bytes\r\n\x01");
  EXPECT_EQ(EntryNames(server_.path()), std::vector<std::string>{"a.htm"}) << "no twin left";
  status_.cancelAfter = -1;
  EXPECT_EQ(status_.open, 0);
}

TEST_F(FolderPuts, CloakedItemsAreLeftOutUnlessBypassed) {
  Write(LocalFile("shown.htm"), "shown");
  Write(LocalFile("art.png"), "png");
  Write(LocalFile("private/p.htm"), "private");
  // Two separate rules are at work: art.png is held back by pattern and the private folder by the
  // list of cloaked folders.
  site_.m_CloakByPattern = true;
  site_.m_CloakedDirs = {CString(u"private/")};
  ASSERT_EQ(PutLocalFolder(Root()), 0);
  EXPECT_EQ(EntryNames(server_.path()), std::vector<std::string>{"shown.htm"});
  ClearHandledItems();
  SetCloakingBypass(true);
  // EXPECT lets a failure carry on to the next line, which turns the global bypass off; ASSERT
  // would leave it on for later tests.
  EXPECT_EQ(PutLocalFolder(Root()), 0);
  SetCloakingBypass(false);
  EXPECT_EQ(EntryNames(server_.path()), (std::vector<std::string>{"art.png", "private", "shown.htm"}));
}

TEST_F(FolderPuts, ACheckInOfAFolderAsksOnceForTheTree) {
  site_.m_RemoteAccess.m_EnableCheckInOut = true;
  for (const char* path : {"a.htm", "sub/b.htm"}) {
    Write(LocalFile(path), "local");
    Write(ServerFile(std::string(path) + ".LCK"), "Bob (bob)||bob@example.test");
  }
  ScriptedQuestion question;
  question.replies = {kAnswerNoToAll};
  PutFolderRequest root = Root();
  root.checkIn = true;
  // The walk returns 0 even though both files were refused, unlike a single put, which reports the
  // skip in its result.
  ASSERT_EQ(PutLocalFolder(root), 0);
  EXPECT_EQ(question.asked.size(), 1u);
  EXPECT_FALSE(fs::exists(ServerFile("a.htm")));
  EXPECT_FALSE(fs::exists(ServerFile("sub/b.htm")));
  PutFolderRequest none = Root();
  none.site = nullptr;
  EXPECT_EQ(PutLocalFolder(none), -1);
}

}  // namespace
