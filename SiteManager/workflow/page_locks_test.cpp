/*
 * Runs the lock calls of the site manager against test servers. PageLocks covers what the four
 * kinds of server share, LockFiles what holds where a lock is a file beside the page, and the
 * remaining tests cover temporary sites, addresses without a site and the splitting of owner
 * texts.
 */
#include <gtest/gtest.h>

#include "SiteManager/workflow/workflow_test_fixture.h"

namespace {

class PageLocks : public WorkflowTest, public ::testing::WithParamInterface<const char*> {
 protected:
  // A lock on the "dav" server leaves no .LCK file to read, so the checks of its contents are left
  // out there.
  bool HasLockFiles() const { return std::string(GetParam()) != "dav"; }
};

TEST_P(PageLocks, OwnersTakeKeepAndReleaseTheirLocks) {
  site_testing::SiteOnServer& server = AddSite(GetParam());
  server.WriteServer("p.htm", "<p>page</p>");
  const CString page = server.Web("p.htm");

  // With an empty email the lock file holds the bare name, without the separator.
  CString name(u"abc"), email;
  EXPECT_EQ(manager_.LockItem(page, kLocationLive, name, email), 1);
  if (HasLockFiles()) {
    EXPECT_EQ(server.ReadServer("p.htm.LCK"), "abc");
  }
  EXPECT_EQ(manager_.UnlockItem(page, kLocationLive, name, false), 1);
  EXPECT_FALSE(server.ServerHas("p.htm.LCK"));

  email = u"a@b";
  EXPECT_EQ(manager_.LockItem(page, kLocationLive, name, email), 1);
  if (HasLockFiles()) {
    EXPECT_EQ(server.ReadServer("p.htm.LCK"), "abc||a@b");
  }
  // Locking again under the same name and email succeeds, so an owner may repeat the call.
  EXPECT_EQ(manager_.LockItem(page, kLocationLive, name, email), 1);

  // The same name with another email counts as another owner. The refusal overwrites otherEmail
  // with the holder's address, which is how a caller learns whom to name in its message.
  CString same(u"abc"), otherEmail(u"c@d");
  EXPECT_EQ(manager_.LockItem(page, kLocationLive, same, otherEmail), 0);
  EXPECT_EQ(same, CString(u"abc"));
  EXPECT_EQ(otherEmail, CString(u"a@b"));

  CString owner, ownerEmail;
  EXPECT_EQ(manager_.GetLockOwner(page, kLocationLive, owner, ownerEmail), 1);
  EXPECT_EQ(owner, CString(u"abc"));
  EXPECT_EQ(ownerEmail, CString(u"a@b"));
  CString ownerOnly;
  EXPECT_EQ(manager_.GetLockOwnerName(page, kLocationLive, ownerOnly), 1);
  EXPECT_EQ(ownerOnly, CString(u"abc"));

  // Neither an empty name nor a wrong one releases the lock without force; the owner read
  // afterwards shows that it still stands.
  EXPECT_EQ(manager_.UnlockItem(page, kLocationLive, CString(), false), 0);
  EXPECT_EQ(manager_.UnlockItem(page, kLocationLive, CString(u"Bob"), false), 0);
  EXPECT_EQ(manager_.GetLockOwner(page, kLocationLive, owner, ownerEmail), 1);
  EXPECT_EQ(manager_.UnlockItem(page, kLocationLive, CString(), true), 1);
  // owner still holds "abc" from the read before, so finding it empty shows that a page without a
  // lock clears the name.
  EXPECT_EQ(manager_.GetLockOwner(page, kLocationLive, owner, ownerEmail), 0);
  EXPECT_TRUE(owner.IsEmpty());
}

// A fixture of its own, because a parameter list belongs to a fixture and this one has to leave
// out "dav".
class LockFiles : public PageLocks {};

TEST_P(LockFiles, ALockFileHeldByNobodyIsTakenOver) {
  site_testing::SiteOnServer& server = AddSite(GetParam());
  server.WriteServer("q.htm", "<p>q</p>");
  // An empty lock file exists but names nobody: GetLockOwner still answers 1 and clears both
  // texts, and LockItem may write its own name into the file.
  server.WriteServer("q.htm.LCK", "");
  const CString page = server.Web("q.htm");
  CString owner(u"x"), ownerEmail(u"y");
  EXPECT_EQ(manager_.GetLockOwner(page, kLocationLive, owner, ownerEmail), 1);
  EXPECT_TRUE(owner.IsEmpty());
  EXPECT_TRUE(ownerEmail.IsEmpty());
  CString name(u"abc"), email;
  EXPECT_EQ(manager_.LockItem(page, kLocationLive, name, email), 1);
  EXPECT_EQ(server.ReadServer("q.htm.LCK"), "abc");
}

INSTANTIATE_TEST_SUITE_P(Servers, PageLocks, ::testing::Values("folder", "ftp", "sftp", "dav"));
// WebDAV's server locks keep no lock file.
INSTANTIATE_TEST_SUITE_P(Servers, LockFiles, ::testing::Values("folder", "ftp", "sftp"));

// On this site LockItem answers 1 before reaching the server, and UnlockItem accepts an empty name
// without force, which PageLocks shows being refused elsewhere.
TEST_F(WorkflowTest, AnAutomaticSiteHoldsItsLiveLocksWithoutWriting) {
  site_testing::SiteOnServer& server = AddSite("folder", true);
  server.WriteServer("p.htm", "<p>page</p>");
  CString name(u"abc"), email;
  EXPECT_EQ(manager_.LockItem(server.Web("p.htm"), kLocationLive, name, email), 1);
  EXPECT_FALSE(server.ServerHas("p.htm.LCK"));
  EXPECT_EQ(manager_.UnlockItem(server.Web("p.htm"), kLocationLive, CString(), false), 1);
}

TEST_F(WorkflowTest, NoSiteNoLock) {
  CString name(u"abc"), email, owner, ownerEmail;
  const CString page(u"http://nowhere.test/p.htm");
  EXPECT_EQ(manager_.LockItem(page, kLocationLive, name, email), 0);
  // Even force releases nothing when no site claims the address; the answer is a plain 0, not an
  // exception.
  EXPECT_EQ(manager_.UnlockItem(page, kLocationLive, name, true), 0);
  EXPECT_EQ(manager_.GetLockOwner(page, kLocationLive, owner, ownerEmail), 0);
}

TEST(LockOwnerTexts, SplitAndLockFileAddress) {
  struct Case {
    const char16_t* owner;
    const char16_t* name;
    const char16_t* email;
  };
  const Case cases[] = {
      {u"Ann||a@b", u"Ann", u"a@b"},
      {u"Ann", u"Ann", u""},
      {u"||a@b", u"||a@b", u""},
      {u"", u"", u""},
  };
  for (const Case& c : cases) {
    // Both start as "old", so a call that left either one unwritten would fail, above all in the
    // rows where the email must come back empty.
    CString name(u"old"), email(u"old");
    EXPECT_EQ(CZSiteManager::SplitLockOwner(CString(c.owner), name, email), 1);
    EXPECT_EQ(name, CString(c.name)) << pl::ToUtf8(CString(c.owner));
    EXPECT_EQ(email, CString(c.email));
  }
  CString lock;
  CZSiteManager::GetLockFilePath(CString(u"http://x.test/a/p.htm"), lock);
  EXPECT_EQ(lock, CString(u"http://x.test/a/p.htm.LCK"));
}

}  // namespace
