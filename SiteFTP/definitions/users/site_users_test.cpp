// The site's user list kept as user-data messages in its message store,
// or taken from the publishing server the site is bound to.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/working_online.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"

namespace {

class UserListSettings : public SiteSharedSettings {
 public:
  bool GetSecondFlag() const override { return false; }
  CString GetGuardPageName() const override { return CString(u"rules"); }
  CString GetAdministratorEmail() const override { return CString(); }
};

// The messages of one store, kept for the whole test; writes and deletes
// are journaled.
struct UserMailbox {
  std::vector<SiteUserDataEntry> messages;
  std::vector<std::string> journal;
  // Written messages get m1, m2 and so on, and a number is not reused after a delete. The tests
  // seed theirs as k1, k2, so the journal shows which kind was touched.
  int nextKey = 1;
};

// Holds only a reference to the box, so the messages outlive a manager and are seen by the next
// one the store makes.
class UserListManager : public SiteMessageManager {
 public:
  explicit UserListManager(UserMailbox& box) : box_(box) {}
  void SetGuardPageName(const CString&) override {}
  void DetectNamingScheme(SiteMessagingAccess&) override {}
  CString GetListFolder() const override { return CString(u"all"); }
  CString GetMailboxFolder(const CString& userId) const override { return userId; }
  void AddFolder(const CString&) override {}
  // Returns a copy, so the caller can walk it while writes and deletes change the box.
  std::vector<SiteUserDataEntry> ListUserDataMessages() override { return box_.messages; }
  bool WriteListMessage(const SiteUserDataEntry& message, SiteMessagingAccess&) override {
    SiteUserDataEntry stored = message;
    stored.key = CString(pl::FromUtf8("m" + std::to_string(box_.nextKey++)));
    box_.messages.push_back(stored);
    box_.journal.push_back("write " + pl::ToUtf8(stored.key) + " " + pl::ToUtf8(stored.userId) + " " +
                           pl::ToUtf8(stored.userName) + " " + pl::ToUtf8(stored.roleName) + " from " +
                           pl::ToUtf8(stored.sender));
    return true;
  }
  bool DeleteMessage(const CString& key, SiteMessagingAccess&) override {
    // Journaled before the search, so a delete of an unknown key would show up as well.
    box_.journal.push_back("delete " + pl::ToUtf8(key));
    std::erase_if(box_.messages, [&](const SiteUserDataEntry& m) { return m.key == key; });
    return true;
  }

 private:
  UserMailbox& box_;
};

class UserListStore : public MessageStore {
 public:
  explicit UserListStore(UserMailbox& box) : box_(box) {}
  std::unique_ptr<SiteMessagingAccess> CreateMessagingIO(QVVerIRChannelBroker&, const CString&, const CString&,
                                                         const CString&, bool) override {
    // A channel is handed out on every call, so a refusal seen by a test comes from the calling
    // code.
    return std::make_unique<SiteMessagingAccess>();
  }
  std::unique_ptr<SiteMessageManager> CreateManager(const CString&, const CString&, const CString&, bool) override {
    return std::make_unique<UserListManager>(box_);
  }

 private:
  UserMailbox& box_;
};

class InboxChecks : public SiteWorkspace {
 public:
  // Only counts; no message arrives through it.
  void CheckInbox(CSiteInfo&) override { ++checks; }
  int checks = 0;
};

class ServerUsers : public PublishingServerSiteRecord {
 public:
  bool GetUsers(std::vector<PublishingServerUser>& users) override {
    ++asked;
    // The users are handed over even when the answer is false, so a test can show that
    // LoadSiteUsers ignores them then.
    users = list;
    return answers;
  }
  std::vector<PublishingServerUser> list;
  bool answers = true;
  int asked = 0;
};

class ServerWithUsers : public PublishingServerRecord {
 public:
  PublishingServerSiteRecord* FindSiteRecord(const CString& siteId) override {
    return siteId == u"s1" ? &site : nullptr;
  }
  ServerUsers site;
};

class ServerList : public PublishingServerDirectory {
 public:
  PublishingServerRecord* FindServer(const CString& id) override { return id == u"pub" ? &server : nullptr; }
  ServerWithUsers server;
};

// The sender stays unset, as publishing does not compare it.
SiteUserDataEntry UserMessage(const char* key, const char16_t* id, const char16_t* name, const char16_t* role) {
  SiteUserDataEntry message;
  message.key = CString(pl::FromUtf8(key));
  message.userId = id;
  message.userName = name;
  message.roleName = role;
  return message;
}

class SiteUserList : public ::testing::Test {
 protected:
  // m_FullName is not set here, so that the first registration has to fall back on the alias.
  SiteUserList() : local_("ql-site-users"), store_(box_) {
    SetMessageStore(&store_);
    SetActiveSiteWorkspace(&inbox_);
    SetPublishingServerDirectory(&servers_);
    site_.m_RootURL = u"http://users.test/";
    site_.m_LocalDirectory = CString(pl::FromNative(local_.path())) + u"\\";
    site_.m_EmailAddress = u"ann@users.test";
    site_.m_UserAlias = u"Ann";
    site_.m_GroupName = u"Editors";
    site_.SetAdminSettings(std::make_unique<UserListSettings>());
  }
  // The three globals point into this fixture and must be cleared before its members go.
  ~SiteUserList() override {
    SetMessageStore(nullptr);
    SetActiveSiteWorkspace(nullptr);
    SetPublishingServerDirectory(nullptr);
  }

  // The order of the members matters: box_ stands before store_, which refers to it, and site_ is
  // last, so it is destroyed while the store, workspace and servers still exist.
  pl::ScratchFolder local_;
  UserMailbox box_;
  UserListStore store_;
  InboxChecks inbox_;
  ServerList servers_;
  CSiteInfo site_;
};

// The first call finds no message, adds Ann and writes m1. The second loads Ann back from m1, sees
// the same name and role, and finds an exact message, so nothing is written.
TEST_F(SiteUserList, RegisteringTwiceWithoutChangesWritesOneMessage) {
  EXPECT_TRUE(site_.UpdateUserRecord());
  EXPECT_EQ(site_.m_FullName, u"Ann") << "the alias stands in for the name";
  ASSERT_EQ(box_.journal.size(), 1u);
  EXPECT_EQ(box_.journal[0], "write m1 ann@users.test Ann Editors from ann@users.test");
  EXPECT_FALSE(site_.UpdateUserRecord());
  EXPECT_EQ(box_.journal.size(), 1u) << "the stored message matches exactly";
  // Each registration checks the inbox when it opens the messages for publishing; its load does
  // not.
  EXPECT_GE(inbox_.checks, 2);
  EXPECT_EQ(site_.GetSiteUserName(CString(u"ann@users.test")), u"Ann");
  // Looking up a name is case-sensitive, unlike the matching of messages in PublishSiteUsers.
  EXPECT_EQ(site_.GetSiteUserName(CString(u"ANN@users.test")), u"");
  EXPECT_EQ(site_.GetSiteUserName(CString()), u"");
}

TEST_F(SiteUserList, AChangedNameOrRoleIsStoredAndReplacesTheOldMessage) {
  box_.messages = {UserMessage("k1", u"ann@users.test", u"Ann", u"Editors")};
  site_.m_FullName = u"Ann Smith";
  EXPECT_TRUE(site_.UpdateUserRecord());
  ASSERT_EQ(box_.journal.size(), 2u);
  EXPECT_EQ(box_.journal[0], "write m1 ann@users.test Ann Smith Editors from ann@users.test");
  EXPECT_EQ(box_.journal[1], "delete k1");
  // Now m1 is the older message: the new role writes m2 and deletes m1, which leaves one.
  site_.m_GroupName = u"Authors";
  EXPECT_TRUE(site_.UpdateUserRecord());
  EXPECT_EQ(box_.messages.size(), 1u);
  EXPECT_EQ(box_.messages[0].roleName, u"Authors");

  // Each row starts from what the row before left, the first from Ann Smith/Authors. The second
  // differs only in letter case and still counts as a change.
  const struct {
    const char16_t* name;
    const char16_t* role;
    bool changed;
  } updates[] = {
      {u"Ann Smith", u"Authors", false}, {u"ann smith", u"Authors", true}, {u"ann smith", u"Admins", true},
      {u"Ann", u"Editors", true},        {u"Ann", u"Editors", false},
  };
  for (const auto& u : updates) {
    EXPECT_EQ(site_.UpdateSiteUser(SiteUserRecord(CString(u"ann@users.test"), CString(u.name), CString(u.role), 1)),
              u.changed)
        << pl::ToUtf8(u.name) << "/" << pl::ToUtf8(u.role);
    EXPECT_EQ(site_.m_SiteUsers.at(CString(u"ann@users.test")).userName, u.name);
  }
  // An id that is not in the list is refused, not added.
  EXPECT_FALSE(site_.UpdateSiteUser(SiteUserRecord(CString(u"bob@users.test"), CString(u"Bob"), CString(), 0)));
}

// The load gives ANN and bob, and registering adds ann beside them. ANN and bob match their
// messages exactly; ann matches k1 only without case, so m1 is written and k1 deleted. The reload
// then finds m1 and k2, and skips k3 for its empty id.
TEST_F(SiteUserList, AnIdStoredInOtherCaseIsTheSameUser) {
  box_.messages = {UserMessage("k1", u"ANN@users.test", u"Ann", u"Editors"),
                   UserMessage("k2", u"bob@users.test", u"Bob", u"Authors"),
                   UserMessage("k3", u"", u"Nobody", u"Authors")};
  EXPECT_TRUE(site_.UpdateUserRecord());
  ASSERT_EQ(box_.journal.size(), 2u);
  EXPECT_EQ(box_.journal[0], "write m1 ann@users.test Ann Editors from ann@users.test");
  EXPECT_EQ(box_.journal[1], "delete k1");
  const auto& users = site_.LoadSiteUsers(true);
  EXPECT_EQ(users.size(), 2u) << "messages without an id name nobody";
  std::vector<CString> authors;
  site_.GetUsersInRole(CString(u"Authors"), authors);
  EXPECT_EQ(authors, std::vector<CString>{CString(u"bob@users.test")});
}

TEST_F(SiteUserList, UserDataMessagesAreDeletedByIdOrAll) {
  box_.messages = {UserMessage("k1", u"ann@users.test", u"Ann", u"Editors"),
                   UserMessage("k2", u"Bob@users.test", u"Bob", u"Authors"),
                   UserMessage("k3", u"cy@users.test", u"Cy", u"Authors")};
  site_.LoadSiteUsers(false);
  const std::vector<CString> ids = {CString(u"bob@USERS.test")};
  site_.RemoveOptInUsers(&ids);
  EXPECT_EQ(box_.journal, std::vector<std::string>{"delete k2"});
  EXPECT_EQ(site_.m_SiteUsers.size(), 3u) << "the list stays";
  site_.RemoveOptInUsers(nullptr);
  EXPECT_TRUE(box_.messages.empty());
  EXPECT_TRUE(site_.m_SiteUsers.empty());
}

TEST_F(SiteUserList, WithoutStoreWorkspaceOrAddressNothingIsWritten) {
  // Without a workspace the load reads no messages and publishing stops before any write, but Ann
  // is still entered in between.
  SetActiveSiteWorkspace(nullptr);
  EXPECT_TRUE(site_.UpdateUserRecord()) << "the list still gains the user";
  EXPECT_TRUE(box_.journal.empty());
  SetActiveSiteWorkspace(&inbox_);
  SetWorkingOnline(false);
  // Ann is in the list and no message holds her, so a write would follow if the store could be
  // reached.
  site_.PublishSiteUsers();
  // Restored at once, as the fixture's destructor does not do it.
  SetWorkingOnline(true);
  EXPECT_TRUE(box_.journal.empty()) << "no channel to the store while offline";
  site_.m_EmailAddress.Empty();
  EXPECT_FALSE(site_.UpdateUserRecord());
  EXPECT_TRUE(box_.journal.empty());
}

TEST_F(SiteUserList, ASiteBoundToAPublishingServerTakesItsListOnce) {
  site_.m_AdminServerId = u"pub";
  site_.m_AdminServerSiteId = u"s1";
  ServerUsers& server = servers_.server.site;
  server.list = {{CString(u"ann@users.test"), CString(u"Ann"), CString(u"Editors"), false},
                 {CString(u"bob@users.test"), CString(u"Bob"), CString(u"Admins"), true}};
  // Returns before any load, so the server has not been asked yet and the count of 1 below belongs
  // to the next call.
  EXPECT_FALSE(site_.UpdateUserRecord());
  EXPECT_TRUE(box_.journal.empty());
  EXPECT_TRUE(site_.m_SiteUsers.empty()) << "nothing registered";

  const auto& users = site_.LoadSiteUsers(false);
  ASSERT_EQ(users.size(), 2u);
  // The server's flag is turned round: false becomes 1 and true becomes 0.
  EXPECT_EQ(users.at(CString(u"ann@users.test")).GetFlag(), 1);
  EXPECT_EQ(users.at(CString(u"bob@users.test")).GetFlag(), 0);
  // The server now has one user, but the loaded list keeps answering with two until a reload.
  server.list.pop_back();
  EXPECT_EQ(site_.LoadSiteUsers(false).size(), 2u);
  EXPECT_EQ(server.asked, 1);
  EXPECT_EQ(site_.LoadSiteUsers(true).size(), 1u);
  EXPECT_EQ(server.asked, 2);
  server.answers = false;
  // The reload clears the list before asking, so a failed answer leaves nothing of the old one. It
  // still counts as loaded, which ClearSiteUsers then undoes.
  EXPECT_TRUE(site_.LoadSiteUsers(true).empty());
  site_.ClearSiteUsers();
  EXPECT_FALSE(site_.m_SiteUsersLoaded);
}

}  // namespace
