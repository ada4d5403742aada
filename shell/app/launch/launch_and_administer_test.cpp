// The launch-and-administer mode over a real site list and folders, with the
// administration's services recorded: the password path, the publishing
// server path, working offline, and what is left afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/definitions/working_online.h"
#include "foundation/config/config_test_fixture.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/fs/test_files.h"
#include "platform/win/system/message_box.h"
#include "shell/app/corvel_app.h"
#include "shell/app/launch/administration_services.h"
#include "shell/dialogs/password/password_dialogs.h"

namespace {

// The overrides append a short text to events, so a test can check which services ran, and in what
// order, by comparing one vector.
class RecordingAdministration : public AdministrationServices {
 public:
  void StartNetworkServices() override { events.push_back("start"); }
  void StopNetworkServices() override { events.push_back("stop"); }
  // The read succeeds with whatever the test put into settings beforehand, so a test chooses the
  // password path or the publishing server path by the fields it fills.
  bool ReadSharedSettings(int site, SharedSiteSettings& read) override {
    events.push_back("settings " + std::to_string(site));
    read.publishingServerAddress = settings.publishingServerAddress;
    read.groupName = settings.groupName;
    CopyDigest(read.adminDigest, settings.adminDigest);
    read.adminSalt = settings.adminSalt;
    return true;
  }
  // Answers false, so a site with a publishing server address ends in the error box. The recorded
  // text is the address as it was passed in, which shows what was added to the configured one.
  bool ConnectPublishingServer(const CString& address) override {
    events.push_back("connect " + pl::ToUtf8(address.View()));
    return false;
  }
  void ClosePublishingSession() override { events.push_back("close session"); }
  void GatherUsersAndGroups(int site) override { events.push_back("users " + std::to_string(site)); }
  // The flag shows in the text only when it is true, so "administer 1" and "administer 1 (password
  // given)" tell the two ways in apart.
  void AdministerSite(int site, bool passwordGiven) override {
    events.push_back("administer " + std::to_string(site) + (passwordGiven ? " (password given)" : ""));
  }

  SharedSiteSettings settings;
  std::vector<std::string> events;
};

// The key's site is a new entry of the site list with a local folder.
class KeyImportingApp : public CorvelApp {
 public:
  // Returns the index of the site just added, which relies on AddSite putting it last. SetUp adds
  // the user's own site first, so that one is 0 and the key's site is 1, the number in the
  // recorded events.
  int ImportConnectionKey(const CString& path, const CString& password) override {
    importedKey = path;
    importedPassword = password;
    auto site = std::make_unique<CSiteInfo>();
    site->m_LocalDirectory = siteFolder;
    CSites::Get().AddSite(std::move(site));
    return CSites::Get().GetCount() - 1;
  }
  CString siteFolder;
  CString importedKey;
  CString importedPassword;
};

class LaunchAndAdministerTest : public ConfigurationTest {
 protected:
  void SetUp() override {
    ConfigurationTest::SetUp();
    gdi::EnsureGuiApplication();
    pl::RegisterDialogClasses();
    // The string table must be in the shared configuration before LoadStringTables runs, because
    // the tests compare the dialog title and the box text with looked-up strings.
    WriteShared("Strings/scripts.xml", Read(pl::SourceDir() + "/config/Strings/scripts.xml"));
    UseResourceLibrary();
    LoadStringTables();
    std::filesystem::create_directories(scratch_ / "own site");
    // The nested folder makes the later clean-up prove that it removes a folder with content, not
    // just an empty one.
    std::filesystem::create_directories(scratch_ / "key site/pages");
    scratch_.Write("key.ste", "key");
    auto own = std::make_unique<CSiteInfo>();
    own->m_LocalDirectory = CString(pl::FromNative(scratch_ / "own site"));
    CSites::Get().AddSite(std::move(own));
    app_.siteFolder = CString(pl::FromNative(scratch_ / "key site"));
    app_.connectionKeyPath = CString(pl::FromNative(scratch_ / "key.ste"));
    app_.connectionKeyPassword = u"key secret";
  }
  // The dialog callback, the online state and the site list live outside the fixture, so they are
  // put back here. Otherwise the offline test, for one, would leave later tests working offline.
  void TearDown() override {
    pl::SetDialogAutomation(nullptr);
    SetWorkingOnline(true);
    CSites::Get().RemoveAll();
    ConfigurationTest::TearDown();
  }
  // Only the user's own site and its folder are left, and the key is spent.
  void ExpectOnlyTheOwnSiteLeft() {
    EXPECT_EQ(CSites::Get().GetCount(), 1);
    EXPECT_TRUE(std::filesystem::exists(scratch_ / "own site"));
    EXPECT_FALSE(std::filesystem::exists(scratch_ / "key site"));
    EXPECT_TRUE(app_.connectionKeyPath.IsEmpty());
    EXPECT_TRUE(app_.connectionKeyPassword.IsEmpty());
  }

  // Declared before servicesInstall_, which takes its address: members are destroyed in reverse
  // order, so the recorder outlives the installation that points to it.
  RecordingAdministration services_;
  ScopedClient<AdministrationServices> servicesInstall_{&services_};
  KeyImportingApp app_;
  pl::ScriptedMessageBoxes boxes_;
};

TEST_F(LaunchAndAdministerTest, TheRightPasswordOpensTheAdministrationAndTheKeysSiteGoesAfterwards) {
  // The digest is made from the same password the callback types and the same salt the settings
  // carry. If either differed, the typed password would not match.
  PasswordDigest(u"Admin1", u"ab12", services_.settings.adminDigest);
  services_.settings.adminSalt = u"ab12";
  services_.settings.groupName = u"editors";
  CString title;
  pl::SetDialogAutomation([&](HWND dialog) {
    ::GetWindowTextW(dialog, title.GetBuffer(128), 128);
    // GetBuffer hands out raw storage, so the string must find its length again before title is
    // compared.
    title.ReleaseBuffer();
    ::SetWindowTextW(::GetDlgItem(dialog, kPasswordEditId), u"Admin1");
    ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  app_.RunLaunchAndAdminister();
  // The path is built anew for the comparison, because the run empties connectionKeyPath once the
  // key is spent.
  EXPECT_EQ(app_.importedKey, CString(pl::FromNative(scratch_ / "key.ste")));
  EXPECT_EQ(app_.importedPassword, u"key secret");
  CString expectedTitle;
  EXPECT_EQ(title, GetLocalizedString(expectedTitle, u"QuilloristAdmin/EnterPermissionsPasswordStr"));
  EXPECT_EQ(services_.events, (std::vector<std::string>{"start", "settings 1", "users 1",
                                                        "administer 1 (password given)", "close session", "stop"}));
  EXPECT_FALSE(std::filesystem::exists(scratch_ / "key.ste")) << "a key serves once";
  EXPECT_TRUE(boxes_.Shown().empty());
  ExpectOnlyTheOwnSiteLeft();
}

TEST_F(LaunchAndAdministerTest, ACancelledPasswordAdministersNothing) {
  PasswordDigest(u"Admin1", u"ab12", services_.settings.adminDigest);
  services_.settings.adminSalt = u"ab12";
  pl::SetDialogAutomation([](HWND dialog) { ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); });
  app_.RunLaunchAndAdminister();
  // No "users" or "administer" entry follows the cancel, yet the session is still closed and the
  // services stopped.
  EXPECT_EQ(services_.events, (std::vector<std::string>{"start", "settings 1", "close session", "stop"}));
  ExpectOnlyTheOwnSiteLeft();
}

TEST_F(LaunchAndAdministerTest, APublishingServerThatCannotBeReachedIsReported) {
  services_.settings.publishingServerAddress = u"https://publish.example";
  app_.RunLaunchAndAdminister();
  // The configured address gains "/ckm" before the connection is tried. After the failure neither
  // the users are gathered nor the site administered.
  EXPECT_EQ(services_.events, (std::vector<std::string>{"start", "settings 1", "connect https://publish.example/ckm",
                                                        "close session", "stop"}));
  // Stops the test when no box was shown, since the first element is read below.
  ASSERT_EQ(boxes_.Shown().size(), 1u);
  CString expected;
  GetLocalizedString(expected, u"launchandadmin/pubservices/generic error");
  EXPECT_EQ(boxes_.Shown()[0].text, std::u16string(expected.View()));
  ExpectOnlyTheOwnSiteLeft();
}

TEST_F(LaunchAndAdministerTest, WorkingOfflineSaysSoAndImportsNothing) {
  SetWorkingOnline(false);
  app_.RunLaunchAndAdminister();
  EXPECT_TRUE(app_.importedKey.IsEmpty());
  // The services are never started, but the closing calls are made all the same.
  EXPECT_EQ(services_.events, (std::vector<std::string>{"close session", "stop"}));
  ASSERT_EQ(boxes_.Shown().size(), 1u);
  // The mask keeps the icon bits of the box type, so the check does not depend on which buttons
  // the box has.
  EXPECT_EQ(boxes_.Shown()[0].type & 0xF0, MB_ICONSTOP);
  // Checked one by one instead of with ExpectOnlyTheOwnSiteLeft: nothing was imported, so this
  // test claims nothing about the key's folder or the stored key path.
  EXPECT_EQ(CSites::Get().GetCount(), 1);
  EXPECT_TRUE(std::filesystem::exists(scratch_ / "own site"));
}

}  // namespace
