/*
 * Checks how CSiteInfo loads shared settings and builds its message manager, using fakes in place
 * of the settings loader, the store and the manager. The fakes write what they are asked to do
 * into one shared Journal, and the tests compare its lines to prove both the arguments and the
 * order of calls. The fixture installs the fakes through global setters and takes them out again,
 * so each test starts from the same state.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/working_online.h"
#include "platform/base/strings/testing/wide_text.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"

namespace {

using text_testing::Utf8;

// The fakes hold this by reference. Settings loads are counted apart from the lines, so tests can
// clear the lines and still check the total.
struct Journal {
  std::vector<std::string> lines;
  int settingsLoads = 0;
};

class RecordedSettings : public SiteSharedSettings {
 public:
  RecordedSettings(bool flag, const char16_t* messaging, const char16_t* admin)
      : flag_(flag), messaging_(messaging), admin_(admin) {}
  bool GetSecondFlag() const override { return flag_; }
  CString GetGuardPageName() const override { return messaging_; }
  CString GetAdministratorEmail() const override { return admin_; }

 private:
  bool flag_;
  CString messaging_;
  CString admin_;
};

// Knows settings for one root address and returns null for others, which stands for a site that
// has none. The admin field can be changed between loads to give later settings another
// administrator.
class SettingsFiles : public AdminSettingsLoader {
 public:
  explicit SettingsFiles(Journal& journal) : journal_(journal) {}
  std::unique_ptr<SiteSharedSettings> Load(const CString& rootURL) override {
    ++journal_.settingsLoads;
    if (rootURL != u"http://admin.test/") return nullptr;
    return std::make_unique<RecordedSettings>(true, u"rules-1", admin);
  }
  const char16_t* admin = u"";

 private:
  Journal& journal_;
};

// Records the calls that set a manager up. The folder names it returns carry an inbox- prefix, so
// the journal shows which user id was passed in.
class RecordingManager : public SiteMessageManager {
 public:
  explicit RecordingManager(Journal& journal) : journal_(journal) {}
  void SetGuardPageName(const CString& text) override { journal_.lines.push_back("settings " + Utf8(text)); }
  void DetectNamingScheme(SiteMessagingAccess&) override { journal_.lines.push_back("detect"); }
  CString GetListFolder() const override { return CString(u"inbox-all"); }
  CString GetMailboxFolder(const CString& userId) const override { return u"inbox-" + userId; }
  void AddFolder(const CString& mailbox) override { journal_.lines.push_back("mailbox " + Utf8(mailbox)); }
  std::vector<SiteUserDataEntry> ListUserDataMessages() override { return {}; }
  bool WriteListMessage(const SiteUserDataEntry&, SiteMessagingAccess&) override { return false; }
  bool DeleteMessage(const CString&, SiteMessagingAccess&) override { return false; }

 private:
  Journal& journal_;
};

// Stands in for the message store and notes each request before acting on it, so an attempt that
// then throws is still in the journal.
class RecordingStore : public MessageStore {
 public:
  explicit RecordingStore(Journal& journal) : journal_(journal) {}
  std::unique_ptr<SiteMessagingAccess> CreateMessagingIO(QVVerIRChannelBroker&, const CString& remoteRoot,
                                                         const CString& empty, const CString& localRoot,
                                                         bool passThrough) override {
    // The question mark appears when the third argument is not empty, which would make the exact
    // comparison of the line fail.
    journal_.lines.push_back("io " + Utf8(remoteRoot) + " " + Utf8(localRoot) + (empty.IsEmpty() ? "" : " ?") +
                             (passThrough ? " through" : ""));
    // Throws instead of returning null, to exercise the catch in CreateMessagingIO.
    if (failIO) throw std::runtime_error("no store");
    return std::make_unique<SiteMessagingAccess>();
  }
  std::unique_ptr<SiteMessageManager> CreateManager(const CString& messagingFolder, const CString& metaDataFolder,
                                                    const CString& guardPageName, bool setPermissions) override {
    journal_.lines.push_back("manager " + Utf8(messagingFolder) + " " + Utf8(metaDataFolder) + " " +
                             Utf8(guardPageName) + (setPermissions ? " chmod" : ""));
    return std::make_unique<RecordingManager>(journal_);
  }
  bool failIO = false;

 private:
  Journal& journal_;
};

// A site with everything a message manager needs except loaded settings. Tests call
// GetAdminSettings or SetAdminSettings first, then take away one condition at a time.
class SiteMessaging : public ::testing::Test {
 protected:
  SiteMessaging() : folder_("ql-messaging"), files_(journal_), store_(journal_) {
    SetAdminSettingsLoader(&files_);
    SetMessageStore(&store_);
    site_.m_RootURL = u"http://admin.test/";
    // The closing backslash must not lead to a second slash in the local address; localRoot_ below
    // is built with exactly one.
    site_.m_LocalDirectory = CString(pl::FromNative(folder_.path())) + u"\\";
    site_.m_EmailAddress = u"ann@admin.test";
    site_.m_GroupName = u"Editors";
    site_.m_RemoteAccess.m_AccessType = kAccessFTP;
    site_.m_RemoteAccess.m_Host = u"ftp.admin.test";
    site_.m_RemoteAccess.m_User = u"ann";
    site_.m_RemoteAccess.m_Password = u"secret";
    site_.m_RemoteAccess.m_RemoteDirectory = u"/web/";
    localRoot_ = QVVerIR::URI::LocalPathToURI(folder_.path() + "/").ToString();
  }
  // The setters hold pointers to members of this fixture, so they are cleared before those members
  // are destroyed. The launch and online switches are global too and would otherwise carry over
  // into the next test.
  ~SiteMessaging() override {
    SetAdminSettingsLoader(nullptr);
    SetMessageStore(nullptr);
    SetAdministrationLaunch(false);
    SetWorkingOnline(true);
  }

  pl::ScratchFolder folder_;
  // Declared before the fakes and the site because members are destroyed in reverse order: the
  // manager owned by site_ keeps a reference to this journal.
  Journal journal_;
  SettingsFiles files_;
  RecordingStore store_;
  CSiteInfo site_;
  std::string localRoot_;
};

TEST_F(SiteMessaging, SharedSettingsLoadOnceFromTheRootAndReachTheMessageStore) {
  // The first call loads and the second finds the cached settings, hence a count of one after
  // both.
  EXPECT_TRUE(site_.GetAdminSettingsFlag());
  ASSERT_NE(site_.GetAdminSettings(), nullptr);
  EXPECT_EQ(journal_.settingsLoads, 1);

  SiteMessageManager* manager = site_.GetMessageManager(false);
  ASSERT_NE(manager, nullptr);
  // The access object comes first because naming detection needs it, and detection runs before the
  // folders are added. The word chmod shows that permissions are set, since
  // m_UseDefaultPermissions is still false.
  const std::vector<std::string> made{
      "io ftp://ftp.admin.test/web/ " + localRoot_,
      "manager _qv/ql3beta/messaging/ _qv/ql3beta/WIPMetaData/ rules-1 chmod",
      "detect",
      "mailbox inbox-all",
      "mailbox inbox-ann@admin.test",
  };
  EXPECT_EQ(journal_.lines, made);
  EXPECT_EQ(site_.GetMessageManager(false), manager);
  EXPECT_EQ(journal_.lines.size(), made.size()) << "the manager is made once";

  journal_.lines.clear();
  site_.SetAdminSettings(nullptr);
  EXPECT_TRUE(journal_.lines.empty()) << "null settings are ignored";
  // The manager made above still exists, so it receives the new page name and no io or manager
  // line follows.
  site_.SetAdminSettings(std::make_unique<RecordedSettings>(false, u"rules-2", u""));
  EXPECT_EQ(journal_.lines, std::vector<std::string>{"settings rules-2"});
  EXPECT_FALSE(site_.GetAdminSettingsFlag());
  // Settings handed in fill the same cache, so the flag is read from them without another load.
  EXPECT_EQ(journal_.settingsLoads, 1);

  journal_.lines.clear();
  site_.m_RemoteAccess.m_UseDefaultPermissions = true;
  ASSERT_NE(site_.GetMessageManager(true), nullptr);
  ASSERT_GE(journal_.lines.size(), 2u);
  EXPECT_EQ(journal_.lines[1], "manager _qv/ql3beta/messaging/ _qv/ql3beta/WIPMetaData/ rules-2")
      << "the server's own permissions";
}

TEST_F(SiteMessaging, SitesWithoutSettingsOrUsersOrWhileOfflineGetNoMessageStore) {
  CSiteInfo other;
  other.m_RootURL = u"http://plain.test/";
  // Each of the two calls on this site runs the loader, as a null result is not cached, which
  // gives the count of 2 below.
  EXPECT_FALSE(other.GetAdminSettingsFlag());
  EXPECT_EQ(other.GetAdminSettings(), nullptr);
  EXPECT_EQ(journal_.settingsLoads, 2) << "a site without settings looks again";

  EXPECT_EQ(site_.GetMessageManager(false), nullptr) << "the settings are not loaded yet";
  ASSERT_NE(site_.GetAdminSettings(), nullptr);
  // One change to an otherwise complete site. The two results are kept apart because the access
  // object does not depend on the user or the group: without an address there is no manager, yet
  // CreateMessagingIO still succeeds.
  struct Case {
    const char* what;
    void (*change)(CSiteInfo& site, RecordingStore& store, SettingsFiles& files);
    bool made;
    bool ioMade;
  };
  const Case cases[] = {
      {"no address", [](CSiteInfo& s, RecordingStore&, SettingsFiles&) { s.m_EmailAddress.Empty(); }, false, true},
      {"no role", [](CSiteInfo& s, RecordingStore&, SettingsFiles&) { s.m_GroupName.Empty(); }, false, true},
      {"no local folder", [](CSiteInfo& s, RecordingStore&, SettingsFiles&) { s.m_LocalDirectory.Empty(); }, false,
       false},
      {"switched off", [](CSiteInfo& s, RecordingStore&, SettingsFiles&) { s.m_ConnectionState = 1; }, false, false},
      {"offline", [](CSiteInfo&, RecordingStore&, SettingsFiles&) { SetWorkingOnline(false); }, false, false},
      {"store fails", [](CSiteInfo&, RecordingStore& st, SettingsFiles&) { st.failIO = true; }, false, false},
      {"administration without address",
       [](CSiteInfo& s, RecordingStore&, SettingsFiles&) {
         // The loader's admin text is still empty here, so the manager is made for the fixed
         // administration mailbox.
         s.m_EmailAddress.Empty();
         SetAdministrationLaunch(true);
       },
       true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh site for each case, so neither a cached manager nor an earlier change can decide the
    // result.
    CSiteInfo site;
    site.m_RootURL = site_.m_RootURL;
    site.m_LocalDirectory = site_.m_LocalDirectory;
    site.m_EmailAddress = site_.m_EmailAddress;
    site.m_GroupName = site_.m_GroupName;
    // Without this load GetMessageManager would return null for lack of settings, and the cases
    // expecting false would pass for the wrong reason.
    ASSERT_NE(site.GetAdminSettings(), nullptr);
    c.change(site, store_, files_);
    EXPECT_EQ(site.GetMessageManager(false) != nullptr, c.made);
    EXPECT_EQ(CSiteInfo::CreateMessagingIO(&site, false) != nullptr, c.ioMade);
    // These switches outlive the site, so each case puts them back for the next one.
    SetWorkingOnline(true);
    SetAdministrationLaunch(false);
    store_.failIO = false;
  }
  EXPECT_EQ(CSiteInfo::CreateMessagingIO(nullptr, false), nullptr);
  // The administration tool stands in the settings' administrator, else a
  // mailbox of its own.
  journal_.lines.clear();
  SetAdministrationLaunch(true);
  site_.m_EmailAddress.Empty();
  files_.admin = u"boss@admin.test";
  // Loading through the fake directly picks up the changed admin text; site_ already has settings
  // cached and would not load again.
  site_.SetAdminSettings(files_.Load(site_.m_RootURL));
  ASSERT_NE(site_.GetMessageManager(true), nullptr);
  EXPECT_EQ(journal_.lines.back(), "mailbox inbox-boss@admin.test");
  site_.SetAdminSettings(std::make_unique<RecordedSettings>(true, u"rules", u""));
  // Passing true is needed: the manager made for the boss would otherwise be returned and its
  // mailbox kept.
  ASSERT_NE(site_.GetMessageManager(true), nullptr);
  EXPECT_EQ(journal_.lines.back(), "mailbox inbox-site-administrator@quillory.invalid");
}

}  // namespace
