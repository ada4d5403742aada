/*
 * Runs DeleteFileOnServerOp against a test server's folder and checks what is left: the page, the
 * local draft, the rollback copies and the lock. The fixture adds one site of the server kind
 * named by the test parameter. A test then writes files, may switch the role setting on, calls
 * Delete and looks at the folders, the lock or the server's log. The DeleteOnServer tests run for
 * both server kinds, the DeleteOnDavServer ones for WebDAV alone, and the last test checks the
 * address rule without any server.
 */
#include "workflow/workspace/events/delete_on_server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "SiteManager/states/file_state_manager.h"
#include "SiteManager/states/fsm_exception.h"
#include "SiteManager/workflow/workflow_test_fixture.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/test_files.h"
#include "server/admin/records/admin_settings.h"
#include "server/admin/records/group_settings.h"
#include "workflow/workspace/events/workflow_support.h"

namespace {

namespace fs = std::filesystem;

// The newlines are dropped, so a log line can be compared whole; an empty text gives an empty
// list.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class DeleteOnServer : public WorkflowTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    WorkflowTest::SetUp();
    // Written before LoadStringTables runs, because a test below compares the text of a failure
    // and not only its code.
    WriteShared("Strings/page_workflow.xml", pl::ReadFileBytes(pl::SourceDir() + "/config/Strings/page_workflow.xml"));
    LoadStringTables();
    FileStateManager::RegisterStatics();
    server_ = &AddSite(GetParam());
    site_ = SiteAt(0);
    site_->m_EmailAddress = u"ann@example.test";
    site_->SetAdminSettings(std::make_unique<CZAdminSettings>(true, site_->GetRootURL()));
  }
  // Found through the same GetUserRole call that Run makes, so a test can turn
  // group_allow_delete_rollbacks on for the delete that follows. The site must have a role, as the
  // pointer is not checked.
  CZGroupSettings& Role() { return *GetUserRole(site_); }

  // Runs the delete of the page; the failure it threw, if any.
  std::unique_ptr<FSMException> Delete(const std::string& page) {
    FileStateManager machine(server_->Web(page));
    DeleteFileOnServerOp op(machine);
    try {
      op.Run();
    } catch (const FSMException& failure) {
      // A copy, because the caught exception ends with its handler.
      return std::make_unique<FSMException>(failure);
    } catch (const CZSiteManagerException& failure) {
      // Run lets the site manager's failures through. Here they are unexpected, so the details are
      // recorded before the rethrow ends the test.
      ADD_FAILURE() << "site failure " << failure.code << " " << pl::ToUtf8(failure.message.View()) << " at "
                    << pl::ToUtf8(failure.address.View()) << " line " << failure.line;
      throw;
    }
    return nullptr;
  }
  // GetLockOwner answers nonzero for a held lock; whose lock it is does not matter here, so the
  // name and e-mail are dropped.
  bool Locked(const std::string& page) {
    CString name, email;
    return manager_.GetLockOwner(server_->Web(page), kLocationLive, name, email) != 0;
  }
  // The names in the server's rollback folder.
  std::vector<std::string> Copies() const {
    std::vector<std::string> names;
    const std::string folder = server_->serverFolder() + "/_baks";
    // The folder may not exist before the first rollback copy, and a directory_iterator on a
    // missing folder throws. The names come in no fixed order, so the tests compare lists of one
    // name at most.
    if (!fs::exists(folder)) return names;
    for (const auto& entry : fs::directory_iterator(folder))
      if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
    return names;
  }

  site_testing::SiteOnServer* server_ = nullptr;
  CSiteInfo* site_ = nullptr;
};

// Run asks for the site's root before it calls LockItem, so a missing root ends the delete while
// the server is still untouched. Code 7 is the number behind kFSMStepFailed.
TEST_P(DeleteOnServer, AMissingSiteRootFailsBeforeAnyLock) {
  server_->WriteServer("page.htm", "<p>live</p>");
  fs::remove_all(server_->serverFolder());
  const auto failure = Delete("page.htm");
  ASSERT_NE(failure, nullptr);
  EXPECT_EQ(failure->code, 7);
  EXPECT_EQ(failure->message, u"The page could not be published.");
  EXPECT_FALSE(fs::exists(server_->serverFolder())) << "nothing was written, no lock file either";
}

// Run builds its HeldPageLock only after LockItem has succeeded. With Bob's lock in the way it
// throws first, so no destructor runs that could give Bob's lock back. LockItem fills in the
// holder through its reference arguments, and the exception carries those values.
TEST_P(DeleteOnServer, APageAnotherUserLockedNamesItsOwnerAndStays) {
  server_->WriteServer("page.htm", "<p>live</p>");
  CString name(u"Bob"), email(u"bob@example.test");
  ASSERT_EQ(manager_.LockItem(server_->Web("page.htm"), kLocationLive, name, email), 1);
  const auto failure = Delete("page.htm");
  ASSERT_NE(failure, nullptr);
  EXPECT_EQ(failure->code, 4);
  EXPECT_EQ(failure->ownerName, u"Bob");
  EXPECT_EQ(failure->ownerEmail, u"bob@example.test");
  EXPECT_EQ(server_->ReadServer("page.htm"), "<p>live</p>");
  CString owner, ownerEmail;
  EXPECT_EQ(manager_.GetLockOwner(server_->Web("page.htm"), kLocationLive, owner, ownerEmail), 1);
  EXPECT_EQ(owner, u"Bob") << "the other user's lock stays his";
}

TEST_P(DeleteOnServer, WithoutTheRoleSettingThePageBecomesItsNewestRollbackCopy) {
  server_->WriteServer("page.htm", "<p>live</p>");
  server_->WriteLocal("page.htm", "<p>draft</p>");
  ASSERT_EQ(Delete("page.htm"), nullptr);
  EXPECT_FALSE(server_->ServerHas("page.htm"));
  EXPECT_FALSE(server_->LocalHas("page.htm")) << "the local draft goes too";
  const std::vector<std::string> copies = Copies();
  ASSERT_EQ(copies.size(), 1u);
  // rfind with start 0 matches only at the beginning, so this is a prefix test; what follows the
  // number is left open.
  EXPECT_EQ(copies[0].rfind("page.htm.0001.", 0), 0u) << copies[0];
  EXPECT_EQ(server_->ReadServer("_baks/" + copies[0]), "<p>live</p>") << "moved, not written anew";
  EXPECT_FALSE(Locked("page.htm"));
}

// The first three names match by the extension after the last dot, in any case: "x.htm.lck" gives
// "lck". The fourth ends in "htm" and matches only through "_QVtmp" in its address. For all four
// Run skips MoveToRollbackCopy and goes straight to DeleteItem.
TEST_P(DeleteOnServer, ProgramFilesAndReviewCopiesAreDeletedOutright) {
  for (const std::string page : {"old.BAK", "x.htm.lck", "notes.Qno", "_QVtmp1/review.htm"}) {
    server_->WriteServer(page, "x");
    ASSERT_EQ(Delete(page), nullptr) << page;
    EXPECT_FALSE(server_->ServerHas(page)) << page;
  }
  EXPECT_TRUE(Copies().empty()) << "no rollback copy of the program's own files";
}

// ListRollbackCopies is asked for this page alone, so of the three files in _baks the two of
// page.htm go and the one of other.htm stays. No local draft was written, and Run swallows the
// kSMNotFound that its local delete may raise.
TEST_P(DeleteOnServer, WithTheRoleSettingEveryCopyGoesFirstAndThenThePage) {
  Role().group_allow_delete_rollbacks = true;
  server_->WriteServer("page.htm", "<p>live</p>");
  server_->WriteServer("_baks/page.htm.0001.abcd.bak", "one");
  server_->WriteServer("_baks/page.htm.0002.beef.bak", "two");
  server_->WriteServer("_baks/other.htm.0001.abcd.bak", "another page's");
  ASSERT_EQ(Delete("page.htm"), nullptr) << "no local draft is no error";
  EXPECT_FALSE(server_->ServerHas("page.htm"));
  EXPECT_EQ(Copies(), std::vector<std::string>{"other.htm.0001.abcd.bak"});
  EXPECT_FALSE(Locked("page.htm"));
}

// On a WebDAV site Release has already given the lock back before the page's delete fails;
// otherwise the HeldPageLock destructor does it while the exception passes through Run.
TEST_P(DeleteOnServer, AFailureAfterTheLockLeavesNoLock) {
  Role().group_allow_delete_rollbacks = true;
  // Nothing to delete under the page's name: the delete fails after the
  // lock was taken.
  const auto failure = [&] {
    // The operation is run directly because the fixture's Delete would record a site manager
    // failure as a test failure.
    FileStateManager machine(server_->Web("missing.htm"));
    DeleteFileOnServerOp op(machine);
    try {
      op.Run();
    } catch (const CZSiteManagerException& thrown) {
      return thrown.code;
    }
    // Zero stands for a delete that threw nothing, which the check below refuses.
    return 0;
  }();
  EXPECT_NE(failure, 0);
  EXPECT_FALSE(Locked("missing.htm"));
  EXPECT_FALSE(server_->ServerHas("missing.htm.LCK"));
}

INSTANTIATE_TEST_SUITE_P(Servers, DeleteOnServer, ::testing::Values("ftp", "dav"));

// A WebDAV server keeps a copy that another client holds locked.
class DeleteOnDavServer : public DeleteOnServer {};

// Run catches the failure of each copy separately, so Bob's lock on copy 0001 does not stop the
// loop from reaching 0002, nor the page's own delete after it.
TEST_P(DeleteOnDavServer, ACopyThatCannotBeDeletedStopsNeitherTheOtherCopiesNorThePage) {
  Role().group_allow_delete_rollbacks = true;
  server_->WriteServer("page.htm", "<p>live</p>");
  server_->WriteServer("_baks/page.htm.0001.abcd.bak", "held");
  server_->WriteServer("_baks/page.htm.0002.beef.bak", "free");
  CString name(u"Bob"), email(u"bob@example.test");
  ASSERT_EQ(manager_.LockItem(server_->Web("_baks/page.htm.0001.abcd.bak"), kLocationLive, name, email), 1);
  // A new connection: the lock is another client's now.
  ASSERT_NE(site_->GetChannel(true), nullptr);
  ASSERT_EQ(Delete("page.htm"), nullptr);
  EXPECT_EQ(Copies(), std::vector<std::string>{"page.htm.0001.abcd.bak"}) << "only the held copy stays";
  EXPECT_FALSE(server_->ServerHas("page.htm"));
  EXPECT_FALSE(Locked("page.htm"));
}

// A WebDAV server would refuse to delete a locked page: its lock is given
// back after the copies went and before the page goes, and not again at
// the end.
TEST_P(DeleteOnDavServer, WithItsCopiesThePageIsUnlockedBetweenTheCopiesAndThePage) {
  Role().group_allow_delete_rollbacks = true;
  server_->WriteServer("page.htm", "<p>live</p>");
  server_->WriteServer("_baks/page.htm.0001.abcd.bak", "one");
  ASSERT_EQ(Delete("page.htm"), nullptr);
  // The part shared by the page's log lines, with a space at both ends: "LOCK" + page + "200"
  // becomes "LOCK /basic/www/page.htm HTTP/1.1 200".
  const std::string page = " /basic/www/page.htm HTTP/1.1 ";
  ASSERT_TRUE(server_->dav()->accessLogHas("DELETE" + page)) << server_->dav()->accessLog();
  const std::string log = server_->dav()->accessLog();
  const std::vector<std::string> requests = Lines(log);
  // The index of the first line equal to the request, or the number of lines when there is none.
  const auto at = [&](const std::string& request) {
    return std::find(requests.begin(), requests.end(), request) - requests.begin();
  };
  const auto locked = at("LOCK" + page + "200");
  const auto copyGone = at("DELETE /basic/www/_baks/page.htm.0001.abcd.bak HTTP/1.1 204");
  const auto unlocked = at("UNLOCK" + page + "204");
  const auto pageGone = at("DELETE" + page + "204");
  // A missing line would get the index requests.size(). With the page's delete proved present, the
  // three comparisons below also prove the other requests present, since each index must be
  // smaller than the next.
  ASSERT_LT(pageGone, static_cast<std::ptrdiff_t>(requests.size())) << log;
  EXPECT_LT(locked, copyGone) << log;
  EXPECT_LT(copyGone, unlocked) << log;
  EXPECT_LT(unlocked, pageGone) << log;
  // Matched by prefix, so a second UNLOCK counts whatever status it got.
  EXPECT_EQ(std::count_if(requests.begin(), requests.end(),
                          [&](const std::string& request) { return request.rfind("UNLOCK" + page, 0) == 0; }),
            1)
      << "released once, before the page went\n"
      << log;
}

INSTANTIATE_TEST_SUITE_P(Servers, DeleteOnDavServer, ::testing::Values("dav"));

TEST(DeleteOnServerNames, TheProgramsOwnFilesAreKnownInAnyCase) {
  const std::vector<std::pair<const char16_t*, bool>> cases = {
      {u"http://s.test/a.bak", true},
      {u"http://s.test/a.Lck", true},
      {u"http://s.test/_notes/a.htm.qno", true},
      {u"http://s.test/_QVtmp12/a.htm", true},
      {u"http://s.test/a.htm", false},
      {u"http://s.test/bak", false},
      {u"http://s.test/_qvtmp/a.htm", false},
  };
  for (const auto& [address, own] : cases) EXPECT_EQ(IsProgramFileAddress(address), own) << pl::ToUtf8(address);
}

}  // namespace
