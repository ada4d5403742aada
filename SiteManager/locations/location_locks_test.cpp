/*
 * Tests locking in both its forms. ItemLocks runs each test over a local folder, FTP and SFTP,
 * where a lock is a .LCK file that the tests also write and read directly on disk. ServerLocks
 * uses a DAV test server that keeps the locks itself, with one connection for each pretended user.
 * LockTexts covers the text and address helpers, which need no connection.
 */
#include <gtest/gtest.h>

#include "SiteManager/locations/location_cache.h"
#include "SiteManager/locations/location_test_fixture.h"
#include "platform/net/verir/dav_test_server.h"

namespace {

using namespace location_testing;

class ItemLocks : public LocationOnChannel {
 protected:
  // Reads the disk directly, so neither the channel nor the cache can colour the result. A missing
  // file reads as empty text.
  std::string LockFileText(const std::string& path) const {
    std::ifstream in(fs::path(folder_) / path);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

TEST(LockTexts, JoinAndSplit) {
  EXPECT_EQ(CZLocationBase::JoinLockText(CString(u"Ann"), CString(u"ann@x.test")), CString(u"Ann||ann@x.test"));
  EXPECT_EQ(CZLocationBase::JoinLockText(CString(u"Ann"), CString()), CString(u"Ann"));
  struct Case {
    const char16_t* text;
    const char16_t* name;
    const char16_t* email;
  };
  const Case cases[] = {
      {u"Ann||ann@x.test", u"Ann", u"ann@x.test"},
      {u"Ann", u"Ann", u""},
      {u"Ann||a||b", u"Ann", u"a||b"},
      {u"", u"", u""},
  };
  for (const Case& c : cases) {
    CString name, email;
    CZLocationBase::SplitLockText(CString(c.text), name, email);
    EXPECT_EQ(name, CString(c.name));
    EXPECT_EQ(email, CString(c.email));
  }
  CSiteInfo site;
  // A null channel will do, as GetLockFileAddress works on the address alone.
  TestLocation location(&site, nullptr, "file:///");
  CString lockFile;
  location.GetLockFileAddress(Web("docs/page.htm?x=1"), lockFile);
  EXPECT_EQ(lockFile, Web("docs/page.htm.LCK"));
}

TEST_P(ItemLocks, TheHolderKeepsTheLockAndOthersLearnWhoHoldsIt) {
  CString name(u"Ann"), email(u"ann@x.test");
  EXPECT_EQ(location_->Lock(Web("d/page.htm"), name, email), 1);  // makes d/ too
  EXPECT_EQ(LockFileText("d/page.htm.LCK"), "Ann||ann@x.test");
  EXPECT_EQ(location_->changes.back().first, kChangeWrittenNew);

  // Lock returns before LockWithFile when the same name and email already hold the file, so
  // OnItemChanged must not be called again.
  const size_t changes = location_->changes.size();
  EXPECT_EQ(location_->Lock(Web("d/page.htm"), name, email), 1);
  EXPECT_EQ(location_->changes.size(), changes);  // the holder writes nothing

  CString other(u"Bob"), otherEmail(u"bob@x.test");
  EXPECT_EQ(location_->Lock(Web("d/page.htm"), other, otherEmail), 0);
  EXPECT_EQ(other, CString(u"Ann"));
  EXPECT_EQ(otherEmail, CString(u"ann@x.test"));
  // Unlock compares "Bob" with the stored "Ann" and returns 0 before it touches the file.
  EXPECT_EQ(location_->Unlock(Web("d/page.htm"), CString(u"Bob"), false), 0);
  EXPECT_TRUE(Exists("d/page.htm.LCK"));
  EXPECT_EQ(location_->Unlock(Web("d/page.htm"), CString(u"Ann"), false), 1);
  EXPECT_FALSE(Exists("d/page.htm.LCK"));
  CString owner;
  EXPECT_FALSE(location_->GetLockOwner(Web("d/page.htm"), owner));
  EXPECT_TRUE(owner.IsEmpty());
  EXPECT_EQ(location_->Unlock(Web("d/page.htm"), CString(u"Ann"), false), 1);  // nothing to release
}

TEST_P(ItemLocks, AnEmptyLockBelongsToNobody) {
  // The empty file reads as held with no texts, so Lock passes takeOver and overwrites it instead
  // of asking for an exclusive write.
  Write("a.htm.LCK", "");
  CString name(u"Cat"), email;
  EXPECT_EQ(location_->LockAsOwner(Web("a.htm"), name), 1);
  EXPECT_EQ(LockFileText("a.htm.LCK"), "Cat");
  {
    // The open scope keeps the "nobody" answer alive between the calls. Lock must drop it through
    // ConfirmLock, or it would overwrite Bob's file with Ann's.
    LocationCache scope;
    Write("s.htm.LCK", "");
    CString nobody, none;
    EXPECT_TRUE(location_->GetLockInfo(Web("s.htm"), nobody, none));
    Write("s.htm.LCK", "Bob");  // taken meanwhile; the cache still says nobody
    CString ann(u"Ann"), annEmail;
    EXPECT_EQ(location_->Lock(Web("s.htm"), ann, annEmail), 0);
    EXPECT_EQ(ann, CString(u"Bob"));
    EXPECT_EQ(LockFileText("s.htm.LCK"), "Bob");
  }
  Write("b.htm.LCK", "");
  // With an empty name in the lock, the owner given to Unlock is not compared.
  EXPECT_EQ(location_->Unlock(Web("b.htm"), CString(u"Anyone"), false), 1);
  EXPECT_FALSE(Exists("b.htm.LCK"));
  Write("c.htm.LCK", "Dan");
  EXPECT_EQ(location_->Unlock(Web("c.htm"), CString(u"Eve"), true), 1);  // forced
  EXPECT_FALSE(Exists("c.htm.LCK"));
}

TEST_P(ItemLocks, LockFactsAreCachedInsideAScopeUntilUnlock) {
  Write("p.htm.LCK", "Ann||ann@x.test");
  LocationCache scope;
  CString name, email;
  EXPECT_TRUE(location_->GetLockInfo(Web("p.htm"), name, email));
  EXPECT_TRUE(location_->GetLockInfo(Web("p.htm"), name, email));
  // The first call reads the lock file through getFile, which counts as one question; the second
  // is answered from the cache.
  EXPECT_EQ(channel_->questions, 1);
  EXPECT_EQ(email, CString(u"ann@x.test"));
  EXPECT_EQ(location_->Unlock(Web("p.htm"), CString(u"Ann"), false), 1);
  EXPECT_FALSE(location_->GetLockInfo(Web("p.htm"), name, email));
  // Unlock checked the owner from the cache, so the one new question is the last GetLockInfo,
  // which no longer finds the file.
  EXPECT_EQ(channel_->questions, 2);
}

TEST_P(ItemLocks, OfTwoRacingClientsExactlyOneWins) {
  // A second channel stands for the other user's program; it takes the lock
  // between this program's look at the lock and its write.
  NetChannel* rivalChannel = NewChannel();
  TestLocation rival(&site_, rivalChannel, channelRoot_);
  CString theirName(u"Bob"), theirEmail;
  int theirs = -1;
  // The hook runs inside putFile, after Lock has seen a free item. The rival writes through its
  // own channel, so Ann's exclusive write then meets Bob's file and ConfirmLock reports him.
  channel_->beforePut = [&] { theirs = rival.Lock(Web("page.htm"), theirName, theirEmail); };
  CString myName(u"Ann"), myEmail;
  EXPECT_EQ(location_->Lock(Web("page.htm"), myName, myEmail), 0);
  EXPECT_EQ(theirs, 1);
  EXPECT_EQ(myName, CString(u"Bob"));
  EXPECT_EQ(LockFileText("page.htm.LCK"), "Bob");
  rivalChannel->destroy();
}

// LocationOnChannel::SetUp picks the side by these words; any word but "ftp" and "sftp" gives the
// local folder.
INSTANTIATE_TEST_SUITE_P(Sides, ItemLocks, ::testing::Values("folder", "ftp", "sftp"));

class ServerLocks : public ::testing::Test {
 protected:
  ServerLocks() {
    fs::create_directories(fs::path(server_.root()) / "site");
    server_.handOver(fs::path(server_.root()) / "site");
  }
  NetChannel* Connected() {
    NetChannel* channel = QVVerIR::NetChannelFactory::createNetChannel("NetIODAV");
    channel->connect(URI(root_), nullptr);
    return channel;
  }
  fs::path SiteFile(const std::string& path) const { return fs::path(server_.root()) / "site" / path; }

  QVVerIR::testing::DavTestServer server_;
  // Must stay below server_: members are initialised in the order of declaration, and this one
  // asks the server for its address.
  const std::string root_ = server_.address("/basic/site/");
  CSiteInfo site_;
};

TEST_F(ServerLocks, AServerWithLocksHoldsThemWithoutLockFiles) {
  NetChannel* mine = Connected();
  NetChannel* theirs = Connected();
  TestLocation me(&site_, mine, root_);
  TestLocation other(&site_, theirs, root_);

  CString name(u"Ann"), email(u"ann@x.test");
  // Neither d/ nor the item exists yet, so the lock leaves an empty new.htm and its address is
  // recorded as a placeholder.
  EXPECT_EQ(me.Lock(Web("d/new.htm"), name, email), 1);
  EXPECT_FALSE(fs::exists(SiteFile("d/new.htm.LCK")));
  CString holder, holderEmail;
  EXPECT_TRUE(other.GetLockInfo(Web("d/new.htm"), holder, holderEmail));
  EXPECT_EQ(holder, CString(u"Ann"));
  EXPECT_EQ(holderEmail, CString(u"ann@x.test"));
  CString bob(u"Bob"), bobEmail;
  EXPECT_EQ(other.Lock(Web("d/new.htm"), bob, bobEmail), 0);
  EXPECT_EQ(bob, CString(u"Ann"));
  // With a server lock the holder does not return early: LockOnServer runs again. The item exists
  // by now, so nothing is inserted, but the record from the first lock remains and lets Unlock
  // remove the item.
  EXPECT_EQ(me.Lock(Web("d/new.htm"), name, email), 1);

  EXPECT_EQ(me.Unlock(Web("d/new.htm"), CString(u"Ann"), false), 1);
  EXPECT_FALSE(other.GetLockOwner(Web("d/new.htm"), holder));
  EXPECT_FALSE(me.ItemExists(Web("d/new.htm")));  // the empty item the lock left is gone
  // TestLocation only keeps the pointer, so the test itself has to destroy the channels it made.
  mine->destroy();
  theirs->destroy();
}

// Only the placeholder a lock left is taken away, by whichever location
// object releases the lock: the user's own empty page stays.
TEST_F(ServerLocks, AnUnlockLeavesItemsTheLockDidNotMake) {
  fs::create_directories(SiteFile("d"));
  std::ofstream(SiteFile("d/empty.htm")).close();
  server_.handOver(SiteFile("d"));
  server_.handOver(SiteFile("d/empty.htm"));
  NetChannel* channel = Connected();
  TestLocation me(&site_, channel, root_);
  CString name(u"Ann"), email;
  // The page is there before the lock, so no placeholder is recorded and Unlock returns without
  // looking at the size, though it is 0.
  ASSERT_EQ(me.Lock(Web("d/empty.htm"), name, email), 1);
  EXPECT_EQ(me.Unlock(Web("d/empty.htm"), CString(u"Ann"), false), 1);
  EXPECT_TRUE(fs::exists(SiteFile("d/empty.htm")));

  ASSERT_EQ(me.Lock(Web("d/fresh.htm"), name, email), 1);
  // A new object knows nothing of the lock made through me; the removal works because the record
  // belongs to the program, not to a location.
  TestLocation later(&site_, channel, root_);
  EXPECT_EQ(later.Unlock(Web("d/fresh.htm"), CString(u"Ann"), true), 1);
  EXPECT_FALSE(fs::exists(SiteFile("d/fresh.htm")));
  channel->destroy();
}

}  // namespace
