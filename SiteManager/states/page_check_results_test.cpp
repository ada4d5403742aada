/*
 * Plays the background checks by hand: a recording starter keeps the addresses and results it is
 * handed, and the test fills in a result, posts it with a kind and applies it through ApplyNext or
 * ProcessPendingResult. The outcome is judged by the manager's answers and the file-change
 * notices. There, 3 after opens a check's bracket and one of 4, 5 or 6 after closes it: for a
 * change, for no change, or for a result that failed or was dropped.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SiteFTP/definitions/working_online.h"
#include "SiteManager/states/state_machine_test_fixture.h"
#include "platform/afx/mdi.h"

namespace {

class PageCheckResults : public StateMachineTest {
 protected:
  std::string Text(const CString& text) { return pl::ToUtf8(text); }
  // Counts from 0 in the order the checks were started, while the starter's log counts from 1:
  // Result(0) belongs to the check the log calls 1.
  FSMAsyncResult& Result(size_t i) { return *starter_.results.at(i); }
  // Takes the next message and applies it; its answer.
  int ApplyNext() {
    FSMAsyncMessage message;
    if (!TakeAsyncMessage(message)) return -1;
    return FileStateManager::ApplyBackgroundResult(message);
  }

  CMDIChildWnd frame_;
};

TEST_F(PageCheckResults, AFolderAddressResolvesToItsIndexPage) {
  SiteAt(0)->indexFileNames = {CString(u"default.htm"), CString(u"index.htm")};
  Page("news/index.htm", kStateUnmodified);
  const CString folder = server_->Web("news/");
  // No check starts, so the index page is found without a posted result. default.htm comes first
  // in the list, but the site has only index.htm.
  starter_.starting = false;
  FileStateManager manager(&frame_);
  manager.SetURL(folder + u"?q=1");
  EXPECT_FALSE(manager.IsResolved());
  // The first flag asks for resolving, the second drops the query: the folder with ?q=1 becomes
  // news/index.htm?q=1 when resolved with the query kept. The tie then lasts, so the same question
  // asked again below gives the index page.
  EXPECT_EQ(manager.GetURL(false, true), folder) << "not resolved until asked";
  EXPECT_EQ(manager.GetURL(true, false), server_->Web("news/index.htm?q=1"));
  EXPECT_EQ(manager.GetURL(false, true), server_->Web("news/index.htm"));
  EXPECT_TRUE(manager.HasServerFile());
  EXPECT_EQ(manager.GetState(false), kStateUnmodified);

  Page("other/page.htm", kStateUnmodified);
  FileStateManager without(server_->Web("other/"));
  EXPECT_FALSE(without.HasServerFile()) << "a folder without an index page";
  EXPECT_EQ(without.GetURL(false, false), server_->Web("other/"));
}

TEST_F(PageCheckResults, ACheckTiesAFolderToItsIndexAndSettlesTheLock) {
  const CString folder = server_->Web("news/");
  const CString index = Page("news/index.htm", kStateUnmodified);
  FileStateManager manager(&frame_);
  FileChangeLog files;
  manager.SetURL(folder);
  ASSERT_EQ(starter_.addresses, (std::vector<std::string>{Text(folder)}));
  EXPECT_EQ(files.entries, (std::vector<std::string>{"0 before " + Text(folder), "3 after " + Text(folder),
                                                     "0 after " + Text(folder)}));
  EXPECT_TRUE(manager.HasPendingCheck());

  files.entries.clear();
  Result(0).url = QVVerIR::URI(Text(index));
  Result(0).resolvedToIndex = Result(0).exists = true;
  // A resolved message is not the last one: the check stays open until the examined message, which
  // settles the lock and closes it.
  starter_.Post(0, kAsyncResolved);
  EXPECT_EQ(ApplyNext(), 1);
  EXPECT_TRUE(manager.IsResolved());
  EXPECT_EQ(manager.GetURL(true, true), index);
  EXPECT_EQ(files.entries, (std::vector<std::string>{"2 before " + Text(index), "2 after " + Text(index)}));

  files.entries.clear();
  starter_.Post(0, kAsyncExamined);
  EXPECT_TRUE(FileStateManager::ProcessPendingResult());
  EXPECT_FALSE(FileStateManager::ProcessPendingResult());
  CString name, email;
  EXPECT_EQ(manager.GetLockStatus(name, email), FileStateManager::kLockFree);
  EXPECT_FALSE(manager.HasPendingCheck());
  EXPECT_EQ(files.entries, (std::vector<std::string>{"4 before " + Text(index), "4 after " + Text(index)}));
  EXPECT_EQ(starter_.log, (std::vector<std::string>{"closed 1"}));

  files.entries.clear();
  manager.RestartBackgroundCheck();
  // The same facts as the first check found, so only the bracket closes and no before notice is
  // sent.
  Result(1).url = QVVerIR::URI(Text(index));
  Result(1).exists = true;
  starter_.Post(1, kAsyncExamined);
  EXPECT_EQ(ApplyNext(), 1);
  EXPECT_EQ(files.entries, (std::vector<std::string>{"3 after " + Text(index), "5 after " + Text(index)}))
      << "nothing changed";

  files.entries.clear();
  manager.RestartBackgroundCheck();
  Result(2).url = QVVerIR::URI(Text(index));
  Result(2).exists = Result(2).locked = true;
  Result(2).lockOwnerName = CString(u"Xavier");
  Result(2).lockOwnerEmail = CString(u"x@example.test");
  starter_.Post(2, kAsyncExamined);
  EXPECT_EQ(ApplyNext(), 1);
  EXPECT_EQ(manager.GetLockStatus(name, email), FileStateManager::kLockHeld);
  EXPECT_EQ(name, CString(u"Xavier"));
  EXPECT_EQ(email, CString(u"x@example.test"));
}

TEST_F(PageCheckResults, OutdatedAndOrphanedResultsAreDropped) {
  const CString page = Page("a.htm", kStateUnmodified);
  auto manager = std::make_unique<FileStateManager>(&frame_);
  FileChangeLog files;
  manager->SetURL(page);
  manager->RestartBackgroundCheck();
  EXPECT_EQ(starter_.addresses.size(), 1u) << "a running check is not replaced unless forced";
  // Forcing cancels the running check and starts a new generation; the cancelled one still posts,
  // and its result must not touch the state of the new one.
  manager->RestartBackgroundCheck(true);
  ASSERT_EQ(starter_.addresses.size(), 2u);
  EXPECT_EQ(starter_.log, (std::vector<std::string>{"cancelled 1"}));

  files.entries.clear();
  Result(0).url = QVVerIR::URI(Text(page));
  Result(0).exists = true;
  starter_.Post(0, kAsyncResolved);
  // Both messages are taken, but they give a single 6 after; the lock stays unasked and the second
  // check stays pending.
  starter_.Post(0, kAsyncExamined);
  EXPECT_EQ(ApplyNext(), 1);
  EXPECT_EQ(ApplyNext(), 1);
  EXPECT_EQ(files.entries, (std::vector<std::string>{"6 after " + Text(page)})) << "the old generation";
  EXPECT_TRUE(manager->HasPendingCheck());
  CString name, email;
  EXPECT_EQ(manager->GetLockStatus(name, email), FileStateManager::kLockNotAsked);

  files.entries.clear();
  Result(1).url = QVVerIR::URI(Text(page));
  starter_.Post(1, kAsyncFailed);
  EXPECT_EQ(ApplyNext(), 1);
  EXPECT_FALSE(manager->HasPendingCheck());
  EXPECT_EQ(files.entries, (std::vector<std::string>{"6 after " + Text(page)}));

  manager->RestartBackgroundCheck();
  ASSERT_EQ(starter_.addresses.size(), 3u);
  manager.reset();
  Result(2).url = QVVerIR::URI(Text(page));
  // The late message still has to be applied after the manager is destroyed: the answer is 0, yet
  // the check is freed, which the log shows as closed 3.
  starter_.Post(2, kAsyncExamined);
  EXPECT_EQ(ApplyNext(), 0) << "its manager is gone";
  EXPECT_EQ(starter_.log, (std::vector<std::string>{"cancelled 1", "closed 1", "closed 2", "cancelled 3", "closed 3"}));

  FSMAsyncMessage foreign{};
  foreign.message = RegisterFSMAsyncMessage() + 1;
  EXPECT_EQ(FileStateManager::ApplyBackgroundResult(foreign), 0) << "left to its owner";
}

TEST_F(PageCheckResults, ADraftLockedBySomeoneElseIsLost) {
  const CString draft = Page("d.htm", kStateDraft);
  SiteAt(0)->m_EmailAddress = CString(u"ann@example.test");
  FileStateManager manager(&frame_);
  manager.SetURL(draft);
  struct Case {
    const char16_t* name;
    const char16_t* email;
    bool locked;
    bool lost;
  };
  // Both name and address must match for the lock to count as the user's own; one that differs is
  // enough to lose it. In the last row nothing is locked, so the other name does not matter.
  const Case cases[] = {{u"Ann", u"ann@example.test", true, false},
                        {u"Bob", u"ann@example.test", true, true},
                        {u"Ann", u"other@example.test", true, true},
                        {u"Bob", u"", false, false}};
  size_t check = 0;
  for (const Case& c : cases) {
    // The detour over #x clears the lock lost in the row before and has the page checked anew. The
    // newest result is used, however many checks the two moves start.
    manager.SetURL(draft + u"#x");
    manager.SetURL(draft);
    check = starter_.results.size() - 1;
    EXPECT_FALSE(manager.LockLost());
    Result(check).url = QVVerIR::URI(Text(draft));
    Result(check).exists = true;
    Result(check).locked = c.locked;
    Result(check).lockOwnerName = CString(c.name);
    Result(check).lockOwnerEmail = CString(c.email);
    FileChangeLog files;
    starter_.Post(check, kAsyncExamined);
    EXPECT_EQ(ApplyNext(), 1);
    EXPECT_EQ(manager.LockLost(), c.lost) << pl::ToUtf8(c.name) << " " << pl::ToUtf8(c.email);
    EXPECT_EQ(files.entries, (std::vector<std::string>{(c.lost ? "4 after " : "5 after ") + Text(draft)}))
        << "the check's bracket closes either way";
  }
}

TEST_F(PageCheckResults, NoCheckStartsOfflineOrForASiteSwitchedOff) {
  const CString page = Page("a.htm", kStateUnmodified);
  FileStateManager manager(&frame_);
  FileChangeLog files;
  SetWorkingOnline(false);
  manager.SetURL(page);
  // Switched back at once, so that in the next step only the site's own setting can keep the check
  // from starting.
  SetWorkingOnline(true);
  SiteAt(0)->m_ConnectionState = kSiteEnabled + 1;
  manager.RestartBackgroundCheck(true);
  SiteAt(0)->m_ConnectionState = kSiteEnabled;
  EXPECT_TRUE(starter_.addresses.empty());
  EXPECT_EQ(files.entries, (std::vector<std::string>{"0 before " + Text(page), "0 after " + Text(page)}));
  // The third way to no check: online and enabled, but the starter answers null, which must leave
  // nothing pending.
  starter_.starting = false;
  manager.RestartBackgroundCheck(true);
  EXPECT_FALSE(manager.HasPendingCheck());
  EXPECT_EQ(files.entries.size(), 2u) << "a check that did not start is not announced";
}

TEST_F(PageCheckResults, ARefusedLockReachesTheManagerThroughTheQueue) {
  const CString page = Page("a.htm", kStateUnmodified);
  FileStateManager manager(&frame_);
  manager.SetURL(page);
  FileChangeLog files;
  // Makes the event's effect throw. The owner's name and address travel in the failure and later
  // become the lock facts the manager answers.
  handlers_.failure = FSMException(kFSMLockRefused, page, CString(), u"fsmexception/lock failed", nullptr,
                                   CString(u"Xavier"), CString(u"x@example.test"));
  try {
    manager.ProcessEvent(kEventEdit);
    ADD_FAILURE() << "the refusal passes";
  } catch (const FSMException& refusal) {
    EXPECT_EQ(refusal.code, kFSMLockRefused);
    EXPECT_EQ(refusal.message, CString(u"The page could not be locked. Someone else may be editing it."));
  }
  // The event cancels the running check, and the refusal queues the lock facts in its place: 3
  // after opens their bracket, and applying them in idle time closes it with 4 after.
  EXPECT_EQ(files.entries, (std::vector<std::string>{"3 after " + Text(page)}));
  EXPECT_EQ(starter_.addresses.size(), 1u) << "no new check after a refused lock";
  EXPECT_EQ(starter_.log, (std::vector<std::string>{"cancelled 1"}));
  CString name, email;
  EXPECT_EQ(manager.GetLockStatus(name, email), FileStateManager::kLockNotAsked) << "not before idle time";

  files.entries.clear();
  EXPECT_TRUE(FileStateManager::ProcessPendingResult());
  EXPECT_EQ(manager.GetLockStatus(name, email), FileStateManager::kLockHeld);
  EXPECT_EQ(name, CString(u"Xavier"));
  EXPECT_EQ(email, CString(u"x@example.test"));
  EXPECT_EQ(files.entries, (std::vector<std::string>{"4 before " + Text(page), "4 after " + Text(page)}));

  handlers_.failure = FSMException(kFSMStepFailed, page, CString(), u"fsmexception/copy failed");
  manager.RestartBackgroundCheck(true);
  EXPECT_THROW(manager.ProcessEvent(kEventEdit), FSMException);
  // One check from SetURL, one from the forced restart and one after the failure make 3.
  EXPECT_EQ(starter_.addresses.size(), 3u) << "another failure checks the page again";
  EXPECT_FALSE(manager.IsBusy());
}

class CountingScripts : public FileStateManagerScripts {
 public:
  void* MakeObject(void* context, FileStateManager&) override {
    ++made;
    return static_cast<char*>(context) + 1;
  }
  void Unroot(void* context, void* object) override { unrooted.push_back({context, object}); }
  int made = 0;
  std::vector<std::pair<void*, void*>> unrooted;
};

TEST_F(PageCheckResults, TheScriptObjectIsMadeOnceAndUnrootedWithTheManager) {
  CountingScripts scripts;
  FileStateManagerScripts* former = SetFileStateManagerScripts(&scripts);
  char context[2];
  {
    // The scope ends the manager while the scripts are still installed, so its object is unrooted
    // with the context it was made in.
    FileStateManager manager(Page("a.htm", kStateUnmodified));
    EXPECT_EQ(manager.GetScriptObject(context), context + 1);
    EXPECT_EQ(manager.GetScriptObject(context), context + 1);
    EXPECT_EQ(scripts.made, 1);
    EXPECT_TRUE(scripts.unrooted.empty());
  }
  EXPECT_EQ(scripts.unrooted, (std::vector<std::pair<void*, void*>>{{context, context + 1}}));
  // The installed pointer names a local of this test, so the former one is put back before the
  // test ends.
  SetFileStateManagerScripts(former);
  FileStateManager without(Page("b.htm", kStateUnmodified));
  EXPECT_EQ(without.GetScriptObject(context), nullptr);
}

}  // namespace
