// Administering a site on the loopback FTP server: the settings file's lock
// taken, asked about and given back however the dialog closes, and a site
// whose notification server is down, and a user who may not administer it.
#include "server/admin/dialog/administer_site.h"

#include <fstream>

#include "SiteFTP/definitions/site_list.h"
#include "server/admin/records/role_lookups.h"
#include "server/admin/settings_file/settings_fetch.h"
#include "shell/dialogs/password/password_dialogs.h"

#include "server/admin/testing/administration_test_support.h"

namespace {

class AdministerSiteTest : public AdministrationTest {
 protected:
  void WriteLock(const std::string& owner) { std::ofstream(LockPath(), std::ios::binary) << owner; }
};

TEST_P(AdministerSiteTest, TheLockIsTakenAskedAboutAndGivenBack) {
  const struct {
    const char* name;
    std::string lock;  // "(none)": no lock file
    int answer;        // to "AdminDialog/hub is locked"; 0: not asked
    int closeWith;
    bool opens;
  } cases[] = {
      {"unlocked, cancelled", "(none)", 0, IDCANCEL, true},
      {"own lock, OK", MyLockName() + "||", 0, IDOK, true},
      {"lock without owner", "", 0, IDCANCEL, true},
      {"another owner, Yes", "Ann||ann@example.test", IDYES, IDCANCEL, true},
      {"another owner, No", "Ann||ann@example.test", IDNO, IDCANCEL, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(LockPath());
    if (c.lock != "(none)") WriteLock(c.lock);
    administrationDialogs_ = 0;
    std::string lockWhileOpen;
    bool listInUse = false;
    Automate([&](HWND dialog) {
      lockWhileOpen = LockOwner();
      // A list in use hands every reader of its stamp a new one.
      listInUse = CSites::Get().GetChangeCount() != CSites::Get().GetChangeCount();
      Click(dialog, c.closeWith);
    });
    pl::ScriptedMessageBoxes boxes;
    if (c.answer) boxes.Answer(c.answer);
    EXPECT_EQ(AdministerSiteByIndex(index_), c.opens && c.closeWith == IDOK);
    ASSERT_EQ(boxes.Shown().size(), c.answer ? 1u : 0u);
    if (c.answer) {
      EXPECT_NE(pl::ToUtf8(boxes.Shown()[0].text).find("Ann is administering"), std::string::npos);
    }
    EXPECT_EQ(administrationDialogs_, c.opens ? 1 : 0);
    EXPECT_EQ(CSites::Get().GetChangeCount(), CSites::Get().GetChangeCount()) << "the list's use ends on every path";
    if (!c.opens) {
      EXPECT_EQ(LockOwner(), c.lock) << "the other administrator keeps his lock";
      continue;
    }
    EXPECT_EQ(lockWhileOpen.rfind(MyLockName(), 0), 0u) << lockWhileOpen;
    EXPECT_TRUE(listInUse);
    EXPECT_EQ(LockOwner(), "(none)") << "released after the dialog";
  }
}

TEST_P(AdministerSiteTest, ASiteWhoseNotificationServerIsDownAsksFirst) {
  Automate([&](HWND dialog) { Click(dialog, IDCANCEL); });
  // Read already, so the user's right shows without the site's checks.
  ASSERT_TRUE(FetchSiteSettings(true, site_, true));
  for (const int answer : {IDNO, IDYES}) {
    site_->SetConnectionState(18, u"down");
    pl::ScriptedMessageBoxes boxes;
    boxes.Answer(answer);
    EXPECT_FALSE(AdministerSiteByIndex(index_));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(pl::ToUtf8(boxes.Shown()[0].text), Text(u"AdminDialog/QHS Down/Admin with notification down"));
    EXPECT_EQ(State(), answer == IDYES ? kSiteEnabled : 18);
    EXPECT_EQ(administrationDialogs_, answer == IDYES ? 1 : 0);
  }
}

TEST_P(AdministerSiteTest, ScriptsNeedTheRightToAdminister) {
  Automate([&](HWND dialog) { Click(dialog, IDCANCEL); });
  site_->m_GroupName = u"Writers";
  site_->m_pAdminSettings.reset();
  pl::ScriptedMessageBoxes boxes;
  EXPECT_FALSE(AdministerSiteByIndex(index_));
  EXPECT_EQ(administrationDialogs_, 0);
  ASSERT_FALSE(boxes.Shown().empty());
  EXPECT_EQ(pl::ToUtf8(boxes.Shown().back().text), Text(u"QuilloristAdmin/CantAdminSite"));
}

// The launch asks for the administrator password before it administers a
// site: the administration does not ask a second time.
TEST_P(AdministerSiteTest, APasswordTheCallerWasJustGivenIsNotAskedAgain) {
  ASSERT_TRUE(FetchSiteSettings(true, site_, true));
  CZAdminSettings* settings = GetSiteAdminSettings(index_);
  ASSERT_NE(settings, nullptr);
  PasswordDigest(u"Admin1", u"ab12", settings->admin_password);
  settings->admin_password_salt = u"ab12";
  Automate([&](HWND dialog) { Click(dialog, IDCANCEL); }, IDCANCEL);
  EXPECT_FALSE(AdministerSiteByIndex(index_));
  EXPECT_EQ(otherDialogs_, 1) << "the password is asked";
  EXPECT_EQ(administrationDialogs_, 0) << "a cancelled password stops it";
  otherDialogs_ = 0;
  AdministerSiteByIndex(index_, true);
  EXPECT_EQ(otherDialogs_, 0) << "not asked again";
  EXPECT_EQ(administrationDialogs_, 1);
}

INSTANTIATE_TEST_SUITE_P(Servers, AdministerSiteTest, ::testing::Values(ServerKind::kFtp), KindName);

}  // namespace
