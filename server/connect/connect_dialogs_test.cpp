// The connection dialogs on real windows with the program's templates and
// texts, driven as a user drives them: the connection problem with its
// details, the server key question, the log-in dialog and the site log-in it answers, and the
// work-offline question with the online switch.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/ssh_key_change_dialog.h"
#include "SiteFTP/definitions/working_online.h"
#include "foundation/strings/string_tables.h"
#include "platform/dlg/control_styles.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/reg/profile.h"
#include "platform/win/system/message_box.h"
#include "server/connect/connection_error_dialog.h"
#include "server/connect/host_key_prompt.h"
#include "server/connect/online_neighbours.h"
#include "server/connect/online_state.h"
#include "server/connect/password_dialog.h"
#include "server/connect/site_login_prompts.h"
#include "server/connect/work_offline_dialog.h"
#include "shell/app/prefs/store/prefs_model.h"
#include "shell/dialogs/testing/dialog_test_support.h"
#include "shell/dialogs/testing/program_dialog_test.h"

namespace {

// The answer of the replaced network query. Connected takes no arguments, so tests steer it
// through this variable, and SetUp sets it back to true.
bool connected = true;
bool Connected() { return connected; }

// Gives each test the program's dialogs, a network state it can set and the program working
// online. The static helpers click, read and measure controls of the dialog that the automation
// gets.
class ConnectDialogsTest : public ProgramDialogTest {
 protected:
  void SetUp() override {
    ProgramDialogTest::SetUp();
    SetUpDialogs(u"Quillory Connect Test", {"site_connections.xml"});
    // The former query is kept so that TearDown can put it back.
    formerQuery_ = SetConnectedStateQuery(&Connected);
    connected = true;
    SetWorkingOnline(true);
  }
  void TearDown() override {
    // The automation callbacks hold references to local variables of the test that has just ended,
    // so none may stay installed.
    pl::SetDialogAutomation(nullptr);
    SetConnectedStateQuery(formerQuery_);
    // Some tests end offline with the preference stored; without these two resets the next test
    // would begin that way.
    SetWorkingOnline(true);
    StoreWorkOfflinePreference(false);
    pl::AppProfile().SetRegistryKey(u"", u"");
    unsetenv("QUILLORY_REGISTRY_DIR");
    ConfigurationTest::TearDown();
  }

  static void Click(HWND dialog, int id) {
    ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
    // A click can end the dialog, so messages are pumped just while it is still running.
    if (!pl::DialogEnded(dialog)) dlgtest::Pump(dialog);
  }
  static std::string Text(HWND dialog, int id) { return pl::ToUtf8(dlgtest::TextOf(::GetDlgItem(dialog, id))); }
  static bool Shown(HWND dialog, int id) { return ::IsWindowVisible(::GetDlgItem(dialog, id)) != FALSE; }
  static int ClientHeight(HWND dialog) { return dlgtest::ClientSize(dialog).cy; }

  ConnectedStateQuery formerQuery_ = nullptr;
};

// Kind 4 is the question. It changes the captions but not the ids: a click on "&No" still ends the
// dialog with IDCANCEL, so callers test the same results for both kinds.
TEST_F(ConnectDialogsTest, AQuestionAsksYesOrNoAndOtherKindsKeepOkAndCancel) {
  for (int kind : {4, 0}) {
    SCOPED_TRACE(kind);
    std::string ok, cancel;
    pl::SetDialogAutomation([&](HWND dialog) {
      ok = Text(dialog, IDOK);
      cancel = Text(dialog, IDCANCEL);
      Click(dialog, IDCANCEL);
    });
    CZConnectionErrorDialog dialog(nullptr, u"The server's key changed.", u"Fingerprint 12:34", kind);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(ok, kind == 4 ? "&Yes" : "OK");
    EXPECT_EQ(cancel, kind == 4 ? "&No" : "Cancel");
  }
}

// Compares three looks at one dialog: as opened, after one click on the details button, and after
// a second. The last must match the first in button position, height and caption, so no offset may
// be left behind by the expanding.
TEST_F(ConnectDialogsTest, DetailsShownAndHiddenAgainRestoreTheCollapsedLayout) {
  struct Layout {
    RECT ok, details;
    int height = 0;
    std::string caption;
    bool detailsShown = false;
  };
  std::vector<Layout> seen;
  RECT message{};
  pl::SetDialogAutomation([&](HWND dialog) {
    message = dlgtest::ItemRect(dialog, CZConnectionErrorDialog::kMessageId);
    // Step 0 records without a click, so index 0 is collapsed, 1 expanded and 2 collapsed again.
    for (int step = 0; step < 3; ++step) {
      if (step > 0) Click(dialog, CZConnectionErrorDialog::kDetailsButtonId);
      seen.push_back({dlgtest::ItemRect(dialog, IDOK), dlgtest::ItemRect(dialog, CZConnectionErrorDialog::kDetailsId),
                      ClientHeight(dialog), Text(dialog, CZConnectionErrorDialog::kDetailsButtonId),
                      Shown(dialog, CZConnectionErrorDialog::kDetailsId)});
    }
    Click(dialog, IDOK);
  });
  CZConnectionErrorDialog dialog(nullptr, u"Could not connect.", u"First line\nSecond line\nThird line", 0);
  EXPECT_EQ(dialog.DoModal(), IDOK);
  ASSERT_EQ(seen.size(), 3u);
  const Layout& collapsed = seen[0];
  const Layout& expanded = seen[1];
  // Collapsed, OK stands 20 below the message and the dialog ends 20 below OK, so no gap is left
  // for the hidden details. Expanded, OK follows 12 below the details.
  EXPECT_EQ(collapsed.ok.top, message.bottom + 20);
  EXPECT_EQ(collapsed.height, collapsed.ok.bottom + 20);
  EXPECT_TRUE(collapsed.caption.ends_with(">>")) << collapsed.caption;
  EXPECT_FALSE(collapsed.detailsShown);
  EXPECT_TRUE(expanded.detailsShown);
  EXPECT_TRUE(expanded.caption.ends_with("<<")) << expanded.caption;
  EXPECT_EQ(expanded.ok.top, expanded.details.bottom + 12);
  EXPECT_GT(expanded.height, collapsed.height);
  // The whole rectangle is compared, so a shift to the side would fail as well.
  EXPECT_EQ(seen[2].ok, collapsed.ok);
  EXPECT_EQ(seen[2].height, collapsed.height);
  EXPECT_EQ(seen[2].caption, collapsed.caption);
  EXPECT_FALSE(seen[2].detailsShown);
}

// A changed key is a connection problem asked yes or no with the new key in
// the details; a key never seen is asked in the key dialog's form for new
// keys. Only yes trusts the key.
TEST_F(ConnectDialogsTest, AChangedServerKeyIsAskedAsAConnectionProblemAndANewOneInTheKeyDialog) {
  // The site's name, its host, the fingerprint and whether the key has changed. The last value
  // decides which of the two dialogs asks.
  const HostKeyQuestion changed{u"Shop", u"sftp.example.test", u"SHA256:abc123", true};
  for (int answer : {IDOK, IDCANCEL}) {
    SCOPED_TRACE(answer);
    std::string message, details, yes;
    pl::SetDialogAutomation([&](HWND dialog) {
      message = Text(dialog, CZConnectionErrorDialog::kMessageId);
      yes = Text(dialog, IDOK);
      Click(dialog, CZConnectionErrorDialog::kDetailsButtonId);
      // Read just when visible, so details that stayed hidden leave the text empty and the
      // fingerprint is not found in it.
      if (Shown(dialog, CZConnectionErrorDialog::kDetailsId))
        details = Text(dialog, CZConnectionErrorDialog::kDetailsId);
      Click(dialog, answer);
    });
    EXPECT_EQ(AskAboutHostKey(changed), answer == IDOK);
    EXPECT_NE(message.find("Shop"), std::string::npos) << message;
    EXPECT_NE(details.find("SHA256:abc123"), std::string::npos) << details;
    EXPECT_EQ(yes, "&Yes");
  }
  std::string named;
  pl::SetDialogAutomation([&](HWND dialog) {
    named = Text(dialog, CZConnectionErrorDialog::kMessageId);
    Click(dialog, IDCANCEL);
  });
  // With an empty site name the message must name the host, or the user could not tell which
  // server is meant.
  EXPECT_FALSE(AskAboutHostKey({CString(), u"sftp.example.test", u"SHA256:abc123", true}));
  EXPECT_NE(named.find("sftp.example.test"), std::string::npos) << "a site without a name yet: " << named;

  std::string hash;
  bool errorDialog = true;
  pl::SetDialogAutomation([&](HWND dialog) {
    // The key dialog has no control with this id, which tells the two apart. The variable starts
    // as true, so the test also fails if no dialog opens.
    errorDialog = ::GetDlgItem(dialog, CZConnectionErrorDialog::kDetailsId) != nullptr;
    hash = Text(dialog, SSHKeyChangeDialog::kHashId);
    Click(dialog, IDOK);
  });
  EXPECT_TRUE(AskAboutHostKey({u"Shop", u"sftp.example.test", u"SHA256:new456", false}));
  EXPECT_FALSE(errorDialog);
  EXPECT_EQ(hash, "SHA256:new456");
}

// The tick follows the password, but just when saving is offered: in the third case there is a
// password, yet the box is hidden and unticked, so a hidden box cannot ask for saving.
TEST_F(ConnectDialogsTest, TheSaveBoxIsCheckedWhenThereIsAPasswordAndGoesWhenNotOffered) {
  struct Case {
    const char16_t* password;
    bool offered;
    bool boxShown;
    bool boxChecked;
  };
  const Case cases[] = {{u"s3cret", true, true, true}, {u"", true, true, false}, {u"s3cret", false, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(pl::ToUtf8(c.password) + (c.offered ? " offered" : " not offered"));
    bool shown = false, checked = false, userEnabled = true;
    RECT box{}, separator{};
    pl::SetDialogAutomation([&](HWND dialog) {
      shown = Shown(dialog, CZPasswordDialog::kSavePasswordId);
      checked = ::IsDlgButtonChecked(dialog, CZPasswordDialog::kSavePasswordId) == BST_CHECKED;
      userEnabled = ::IsWindowEnabled(::GetDlgItem(dialog, CZPasswordDialog::kUserEditId)) != FALSE;
      box = dlgtest::ItemRect(dialog, CZPasswordDialog::kSavePasswordId);
      separator = dlgtest::ItemRect(dialog, CZPasswordDialog::kSeparatorId);
      Click(dialog, IDCANCEL);
    });
    // Made anew for each case, so neither the password nor the offer carries over.
    CZPasswordDialog dialog(nullptr);
    dialog.SetPassword(c.password);
    dialog.OfferSavePassword(c.offered);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(shown, c.boxShown);
    EXPECT_EQ(checked, c.boxChecked);
    EXPECT_FALSE(userEnabled) << "the user name is not edited unless allowed";
    if (!c.offered) {
      // The hidden box keeps its rectangle, so the separator moving up to the same top shows that
      // the gap was closed.
      EXPECT_EQ(separator.top, box.top) << "what follows the box takes its place";
    }
  }
}

TEST_F(ConnectDialogsTest, ALongMessageMovesTheFieldsDownByWhatItGrew) {
  // Opens the dialog with the message and gives the top of the user name box and the height of the
  // message. Each call installs its own automation, since the callback refers to that call's
  // variables.
  auto fieldsTop = [&](const CString& message) {
    int top = 0, height = 0;
    pl::SetDialogAutomation([&](HWND dialog) {
      top = dlgtest::ItemRect(dialog, CZPasswordDialog::kUserEditId).top;
      height = dlgtest::Height(dlgtest::ItemRect(dialog, CZPasswordDialog::kMessageId));
      Click(dialog, IDCANCEL);
    });
    CZPasswordDialog dialog(nullptr);
    dialog.SetMessage(message);
    dialog.DoModal();
    return std::make_pair(top, height);
  };
  const auto shortOne = fieldsTop(u"Log in.");
  CString longText;
  for (int i = 0; i < 12; ++i) longText += u"The server asks for the user name and password of the site once more. ";
  const auto longOne = fieldsTop(longText);
  // Makes sure that the long message really needed more room; otherwise both differences below
  // could be 0 and equal without proving anything.
  EXPECT_GT(longOne.second, shortOne.second);
  // If the message grows from 20 to 100, the box must move down by the same 80, neither overlapped
  // nor left with a wider gap.
  EXPECT_EQ(longOne.first - shortOne.first, longOne.second - shortOne.second);
}

// Checks both directions: the values set before opening appear in the boxes, and the getters still
// give them after OK.
TEST_F(ConnectDialogsTest, TheLoginAndPasswordSetTogetherShowInTheirBoxes) {
  std::string login, password;
  pl::SetDialogAutomation([&](HWND dialog) {
    login = Text(dialog, CZPasswordDialog::kUserEditId);
    password = Text(dialog, CZPasswordDialog::kPasswordEditId);
    Click(dialog, IDOK);
  });
  CZPasswordDialog dialog(nullptr);
  dialog.SetLoginAndPassword(u"ann", u"s3cret");
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(login, "ann");
  EXPECT_EQ(password, "s3cret");
  EXPECT_EQ(pl::ToUtf8(dialog.GetUserName().View()), "ann");
  EXPECT_EQ(pl::ToUtf8(dialog.GetPassword().View()), "s3cret");
}

// Asks twice for the same site. The first round starts from the site's own user name and is
// answered with another one and the save box ticked; the second must then start from the name that
// was saved.
TEST_F(ConnectDialogsTest, TheSiteLogInIsAskedInTheLogInDialog) {
  CSiteInfo site;
  site.m_SiteName = u"Shop";
  site.m_RemoteAccess.m_Host = u"ftp.example.test";
  site.m_RemoteAccess.m_User = u"webmaster";
  SiteLoginPrompts prompts;
  std::string message, shownLogin;
  pl::SetDialogAutomation([&](HWND dialog) {
    message = Text(dialog, CZPasswordDialog::kMessageId);
    shownLogin = Text(dialog, CZPasswordDialog::kUserEditId);
    // Unlike the plain password dialog, the site log-in lets the user change the name.
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(dialog, CZPasswordDialog::kUserEditId)));
    ::SetDlgItemTextW(dialog, CZPasswordDialog::kUserEditId, u"ann");
    ::SetDlgItemTextW(dialog, CZPasswordDialog::kPasswordEditId, u"pw");
    ::CheckDlgButton(dialog, CZPasswordDialog::kSavePasswordId, BST_CHECKED);
    Click(dialog, IDOK);
  });
  SiteLoginPrompt prompt;
  // Offers the save box, which the automation ticks to have the login remembered.
  prompt.offerRemember = true;
  ASSERT_TRUE(GetSitePrompts().AskSiteLogin(site, prompt));
  EXPECT_EQ(message, "Enter the user name and password for the server ftp.example.test of the site Shop.");
  EXPECT_EQ(shownLogin, "webmaster") << "without a remembered login the site's own stands";
  EXPECT_EQ(pl::ToUtf8(prompt.user.View()), "ann");
  EXPECT_EQ(pl::ToUtf8(prompt.password.View()), "pw");
  EXPECT_TRUE(prompt.remember);

  // Replaces the first automation. Cancelling is enough here, since the name in the box is read
  // before the answer.
  pl::SetDialogAutomation([&](HWND dialog) {
    shownLogin = Text(dialog, CZPasswordDialog::kUserEditId);
    Click(dialog, IDCANCEL);
  });
  EXPECT_FALSE(GetSitePrompts().AskSiteLogin(site, prompt));
  EXPECT_EQ(shownLogin, "ann") << "the remembered login stands";
}

// Goes through the states in order, each resting on the one before: trying again, choosing
// offline, a later run with the preference stored, and a run with the network back. A new
// OnlineState stands for each run of the program, and the count of questions shows when the user
// was disturbed.
TEST_F(ConnectDialogsTest, WithoutConnectionTheUserChoosesAndThePreferenceKeepsTheChoice) {
  connected = false;
  int asked = 0;
  int choice = 0;
  // One automation serves both questions: it refers to the variable choice, which is set before
  // each of them.
  pl::SetDialogAutomation([&](HWND dialog) {
    ++asked;
    const HWND box = ::GetDlgItem(dialog, CZWorkOfflineDialog::kChoiceId);
    EXPECT_EQ(::SendMessageW(box, CB_GETCURSEL, 0, 0), 0) << "working offline is offered first";
    ::SendMessageW(box, CB_SETCURSEL, choice, 0);
    Click(dialog, IDOK);
  });
  // Entry 1 is trying again. It counts as online although the network query still answers no, and
  // it stores no preference.
  choice = 1;
  OnlineState tryAgain;
  EXPECT_TRUE(tryAgain.EnsureOnline());
  EXPECT_FALSE(GetPrefsModel().general.workOffline);

  // Entry 0 is working offline. It makes EnsureOnline fail, switches the program offline and
  // stores the preference, on which the next two steps depend.
  choice = 0;
  OnlineState offline;
  EXPECT_FALSE(offline.EnsureOnline());
  EXPECT_FALSE(IsWorkingOnline());
  EXPECT_TRUE(GetPrefsModel().general.workOffline);
  EXPECT_EQ(asked, 2);

  OnlineState nextRun;
  EXPECT_FALSE(nextRun.EnsureOnline());
  // Called twice on the same object, so that neither the first nor a repeated call brings the
  // question back.
  EXPECT_FALSE(nextRun.EnsureOnline());
  EXPECT_EQ(asked, 2) << "with the preference set the question is never asked";

  connected = true;
  OnlineState connectedRun;
  // The order matters: the stored preference makes the first look say no, and EnsureOnline then
  // finds the network and succeeds. The count stays at 2, so the way back online asks nothing.
  EXPECT_FALSE(connectedRun.IsNetworkConnected()) << "the preference answers the first look";
  EXPECT_TRUE(connectedRun.EnsureOnline());
  EXPECT_EQ(asked, 2);
}

// Written by the callbacks of the next test, which capture nothing and so need variables outside
// the test.
CString offlinePage;
int returns = 0;

// Follows the online switch through what it changes: the working state, the stored preference, and
// the workspace, which is reached through two callbacks.
TEST_F(ConnectDialogsTest, TheSwitchStoresThePreferenceAndTakesTheWorkspaceOffAndBack) {
  // A reference to the program's own set of callbacks, so replacing them here takes effect for the
  // switch.
  OnlineNeighbours& neighbours = GetOnlineNeighbours();
  neighbours.showOfflinePage = [](const CString& page) { offlinePage = page; };
  neighbours.returnOnline = [] { ++returns; };
  OnlineState state;
  state.SetOnline(false);
  EXPECT_FALSE(IsWorkingOnline());
  EXPECT_TRUE(GetPrefsModel().general.workOffline);
  EXPECT_EQ(pl::ToUtf8(offlinePage.View()), pl::ToUtf8(GetOfflinePageURL().View()));
  EXPECT_TRUE(pl::ToUtf8(offlinePage.View()).ends_with("/CZ/offline.htm")) << pl::ToUtf8(offlinePage.View());
  // Going offline a second time must not add up: a single return online follows, and returnOnline
  // runs once.
  state.SetOnline(false);
  state.SetOnline(true);
  EXPECT_TRUE(IsWorkingOnline());
  EXPECT_FALSE(GetPrefsModel().general.workOffline);
  EXPECT_EQ(returns, 1);
  // Puts the default callbacks back, so later tests do not call the ones set here.
  neighbours = OnlineNeighbours();
}

}  // namespace
