// The login, certificate and error dialogs on real windows with the
// program's templates and texts, answered as a user answers them.
#include <gtest/gtest.h>

#include <vector>

#include "server/ckm/ckm_login_test_support.h"

namespace {

// Ends in "/ckm" on purpose: the tests tell by it which dialogs shorten the address and which show
// it whole.
constexpr char16_t kAddress[] = u"https://keys.example.test:8900/quillory/ckm";

class ServerDialogsTest : public ckm_testing::CkmDialogTest {
 protected:
  // Runs the login with a known user name, no password and remember off, so the password box gets
  // the focus and the remember box starts unticked. The result is true when the dialog ended with
  // OK.
  bool Login(LoginReason reason, int certState, const CString& digest = CString()) {
    CertificateCheck check;
    check.state = certState;
    check.digest = digest;
    CString user(u"ann@example.test");
    CString password;
    bool remember = false;
    return RunLoginDialog(kAddress, user, password, reason, remember, check);
  }
};

// A trusted certificate needs no approval, so that section must be hidden. The address is expected
// inside link tags because the dialog replaces its placeholder by a hyperlink.
TEST_F(ServerDialogsTest, TheLoginShowsTheServerWithoutItsServiceName) {
  EXPECT_TRUE(Login(kLoginEstablish, kCertificateTrusted));
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0].address, u"<a>https://keys.example.test:8900/quillory</a>");
  EXPECT_FALSE(dialogs[0].approvalShown);
  EXPECT_TRUE(dialogs[0].userEditable);
  EXPECT_EQ(dialogs[0].description, Localized(u"ServerLogin/description/establish"));
}

TEST_F(ServerDialogsTest, ARenewedLoginKeepsTheUserName) {
  EXPECT_TRUE(Login(kLoginReauthenticate, kCertificateTrusted));
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_FALSE(dialogs[0].userEditable);
  EXPECT_EQ(dialogs[0].user, u"ann@example.test");
}

// OK with the trust box unticked must show the message and leave the dialog open, so the login can
// then end just by being cancelled, which makes Login false.
TEST_F(ServerDialogsTest, AServerNotTrustedKeepsTheDialogOpen) {
  answers = {{.trust = false}};
  EXPECT_FALSE(Login(kLoginEstablish, kCertificateNewServer, u"a1 07 "));
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_TRUE(dialogs[0].approvalShown);
  EXPECT_TRUE(dialogs[0].stayedOpenUntrusted);
  EXPECT_EQ(BoxTexts(), std::vector<std::u16string>{Localized(u"AdminServer/login/didnt trust server")});
}

// Goes through the whole login by keys: type the password, press Enter too early, tab to the trust
// box, tick it with Space and press Enter again. The first Enter must be refused and the second
// accepted.
TEST_F(ServerDialogsTest, TheLoginIsAnsweredFromTheKeyboard) {
  int focusAtOpen = 0;
  // Starts as true, the opposite of what is expected, so the test fails if the automation never
  // gets this far.
  bool endedUntrusted = true;
  std::vector<int> tabbed;
  pl::SetDialogAutomation([&](HWND dialog) {
    // A dialog without the user name box is not the login, so it is answered with OK and the
    // recorded values are left alone.
    if (!::GetDlgItem(dialog, ServerPasswordDialog::kUserId)) return Click(dialog, IDOK);
    // The user name is known: the password is the box to type in.
    focusAtOpen = ::GetDlgCtrlID(::GetFocus());
    dlgtest::Type(::GetFocus(), u"pw", dialog);
    dlgtest::PressKey(::GetFocus(), VK_RETURN, dialog);
    endedUntrusted = pl::DialogEnded(dialog);
    ::SetFocus(::GetDlgItem(dialog, ServerPasswordDialog::kPasswordId));
    // Two steps lead from the password over the remember box to the trust box. This holds while
    // the remember box is visible, since tabbing passes over hidden controls.
    for (int i = 0; i < 2 && ::GetFocus(); ++i) {
      dlgtest::PressKey(::GetFocus(), VK_TAB, dialog);
      tabbed.push_back(::GetDlgCtrlID(::GetFocus()));
    }
    // With another tab order Space would press the wrong control. Cancelling ends the modal loop,
    // so the test fails on its result and does not hang.
    if (tabbed.back() != ServerPasswordDialog::kTrustId) return Click(dialog, IDCANCEL);
    dlgtest::PressKey(::GetFocus(), VK_SPACE, dialog);
    dlgtest::PressKey(::GetFocus(), VK_RETURN, dialog);
  });
  CertificateCheck check;
  check.state = kCertificateNewServer;
  check.digest = u"a1 07 ";
  CString user(u"ann@example.test");
  CString password;
  bool remember = false;
  ASSERT_TRUE(RunLoginDialog(kAddress, user, password, kLoginEstablish, remember, check));
  EXPECT_EQ(focusAtOpen, ServerPasswordDialog::kPasswordId);
  EXPECT_FALSE(endedUntrusted) << "Enter before the trust box is ticked keeps the dialog open";
  EXPECT_EQ(BoxTexts(), std::vector<std::u16string>{Localized(u"AdminServer/login/didnt trust server")});
  EXPECT_EQ(tabbed, (std::vector<int>{ServerPasswordDialog::kRememberId, ServerPasswordDialog::kTrustId}));
  EXPECT_EQ(password, u"pw");
  EXPECT_EQ(user, u"ann@example.test");
  // Tabbing over the remember box must not tick it.
  EXPECT_FALSE(remember);
}

// Runs once with a fingerprint and once without, when the certificate dialog must show its
// substitute text.
TEST_F(ServerDialogsTest, TheApprovalLinkShowsTheCertificate) {
  // Sends the message the link would send, which the login answers by opening the certificate
  // dialog on top of itself.
  beforeAnswer = [](HWND dialog) { ::SendMessageW(dialog, kHyperlinkClickedMessage, 0, 0); };
  for (const char16_t* digest : {u"a1 07 ", u""}) {
    dialogs.clear();
    EXPECT_TRUE(Login(kLoginEstablish, kCertificateNewServer, digest));
    ASSERT_EQ(Count(ServerPasswordDialog::CertificateDialog::kTemplate), 1);
    const std::u16string expected =
        *digest ? std::u16string(digest) : Localized(u"AdminServer/login/No fingerprint to show");
    // The certificate dialog comes first in the list although it opened second: it is finished
    // inside beforeAnswer, while the login still waits for its answer.
    EXPECT_EQ(dialogs[0].heading, expected);
    // The certificate dialog shows the full service address, while the login leaves out "/ckm".
    EXPECT_EQ(dialogs[0].address, kAddress);
  }
}

// The same text serves as the warning and as the approval link. In the box the link tags would be
// seen as plain characters, so they must be gone there.
TEST_F(ServerDialogsTest, AChangedCertificateIsToldBeforeTheDialogOpens) {
  EXPECT_TRUE(Login(kLoginEstablish, kCertificateChanged, u"a1 07 "));
  ASSERT_EQ(boxes_.Shown().size(), 1u);
  EXPECT_EQ(boxes_.Shown()[0].text.find(u"<a>"), std::u16string::npos);
  EXPECT_TRUE(dialogs[0].approvalShown);
}

// The message is the same in all cases, so heading and details can differ by code alone: 20 and 8
// share a heading, yet just 8 offers details.
TEST_F(ServerDialogsTest, TheErrorsHeadingAndDetailsFollowItsCode) {
  const struct {
    int code;
    const char16_t* heading;
    bool details;
  } cases[] = {
      {404, u"AdminServer/error/no working server", false},  {26, u"AdminServer/error/no working server", false},
      {20, u"AdminServer/error/invalid commication", false}, {8, u"AdminServer/error/invalid commication", true},
      {12, u"AdminServer/error/generic server error", true},
  };
  for (const auto& c : cases) {
    dialogs.clear();
    CAdminServerException e;
    e.code = c.code;
    e.message = u"Not found";
    ShowServerException(e, kAddress);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].heading, Localized(c.heading)) << c.code;
    EXPECT_EQ(dialogs[0].detailsShown, c.details) << c.code;
    // Here the address keeps the slash before the removed "ckm", unlike the address in the login.
    EXPECT_EQ(dialogs[0].address, u"https://keys.example.test:8900/quillory/") << c.code;
  }
}

TEST_F(ServerDialogsTest, TheDetailsButtonShowsTheMessageInItsPlace) {
  // Each value starts as the opposite of what is expected, so a dialog that never opened fails the
  // test.
  bool messageBefore = true, messageAfter = false, buttonAfter = true;
  pl::SetDialogAutomation([&](HWND dialog) {
    messageBefore = Shown(dialog, ExceptionErrorDialog::kMessageId);
    Click(dialog, ExceptionErrorDialog::kDetailsId);
    messageAfter = Shown(dialog, ExceptionErrorDialog::kMessageId);
    buttonAfter = Shown(dialog, ExceptionErrorDialog::kDetailsId);
    Click(dialog, IDOK);
  });
  CAdminServerException e;
  e.code = 12;
  e.message = u"The server said no.";
  ShowServerException(e, kAddress);
  EXPECT_FALSE(messageBefore);
  EXPECT_TRUE(messageAfter);
  EXPECT_FALSE(buttonAfter);
}

// The same opening of the details as with the mouse, but by Tab and Space, and then Enter on OK
// must close the dialog.
TEST_F(ServerDialogsTest, TheErrorsDetailsAreOpenedFromTheKeyboard) {
  int focusAtOpen = 0, tabbedTo = 0;
  bool messageAfter = false, buttonAfter = true, closed = false;
  pl::SetDialogAutomation([&](HWND dialog) {
    focusAtOpen = ::GetDlgCtrlID(::GetFocus());
    dlgtest::PressKey(::GetFocus(), VK_TAB, dialog);
    tabbedTo = ::GetDlgCtrlID(::GetFocus());
    // If Tab went elsewhere, Space would press another control; OK closes the dialog and the
    // checks below report the wrong id.
    if (tabbedTo != ExceptionErrorDialog::kDetailsId) return Click(dialog, IDOK);
    dlgtest::PressKey(::GetFocus(), VK_SPACE, dialog);
    messageAfter = Shown(dialog, ExceptionErrorDialog::kMessageId);
    buttonAfter = Shown(dialog, ExceptionErrorDialog::kDetailsId);
    ::SetFocus(::GetDlgItem(dialog, IDOK));
    // Space has made the details button disappear, so the focus is put on OK by hand before Enter
    // is pressed.
    dlgtest::PressKey(::GetFocus(), VK_RETURN, dialog);
    closed = pl::DialogEnded(dialog);
    // Without this a dialog that ignored Enter would keep DoModal from returning.
    if (!closed) Click(dialog, IDOK);
  });
  CAdminServerException e;
  e.code = 12;
  e.message = u"The server said no.";
  ShowServerException(e, kAddress);
  EXPECT_EQ(focusAtOpen, IDOK);
  EXPECT_EQ(tabbedTo, ExceptionErrorDialog::kDetailsId);
  EXPECT_TRUE(messageAfter);
  EXPECT_FALSE(buttonAfter);
  EXPECT_TRUE(closed);
}

}  // namespace
