// The administrator password dialogs on the program's own templates: what
// a check accepts, what a change refuses and stores, with the program's
// message boxes answered by script.
#include "shell/dialogs/password/password_dialogs.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/dlg/dialog_manager.h"
#include "platform/win/system/message_box.h"
#include "platform/win/windows/window_automation.h"
#include "platform/win/windows/window_text.h"
#include "shell/dialogs/testing/dialog_test_support.h"

namespace {

// Takes a control id and works through the window text, as the user's typing would end up there.
void SetItemText(HWND dialog, int id, const char16_t* text) { ::SetWindowTextW(::GetDlgItem(dialog, id), text); }
// Sent rather than posted, so the dialog has handled the click before this returns and the caller
// can ask Ended at once.
void PressButton(HWND dialog, int id) { ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
bool Ended(HWND dialog) {
  INT_PTR result = 0;
  return pl::DialogEnded(dialog, &result);
}

class PasswordDialogTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(resources_.Loaded()); }
  // Scripts capture locals of the test body by reference, so none may stay installed once the body
  // has returned.
  void TearDown() override { pl::SetDialogAutomation(nullptr); }

  // Runs the steps on the dialog once it waits; Cancel when they leave it
  // open.
  void Automate(std::function<void(HWND)> steps) {
    // The steps are copied into the script, which runs after Automate has returned. The Ended test
    // keeps a dialog that has already accepted from getting a second command.
    pl::SetDialogAutomation([steps](HWND dialog) {
      steps(dialog);
      if (!Ended(dialog)) PressButton(dialog, IDCANCEL);
    });
  }

  dlgtest::TestResources resources_;
  pl::ScriptedMessageBoxes boxes_;
};

TEST_F(PasswordDialogTest, NoPasswordPassesUnseen) {
  // Set only inside the script, so it stays false exactly when no dialog came up; the cancel
  // closes one that should not have.
  bool shown = false;
  pl::SetDialogAutomation([&](HWND dialog) {
    shown = true;
    PressButton(dialog, IDCANCEL);
  });
  BYTE none[kDigestBytes] = {};
  EXPECT_TRUE(CheckAdminPassword(nullptr, none, u"ab12", nullptr));
  EXPECT_FALSE(shown);
}

TEST_F(PasswordDialogTest, TheCheckAcceptsOnlyTheRightPassword) {
  BYTE digest[kDigestBytes];
  PasswordDigest(u"Secret1", u"ab12", digest);
  const struct {
    // Typed in order into one and the same dialog, so a wrong try has to leave it open for the
    // next.
    std::vector<const char16_t*> tries;
    bool accepted;
    // Error boxes expected, one for each wrong try: the second case gets two, for the wrong case
    // and the empty text, before the right password ends it.
    size_t refusals;
  } cases[] = {
      {{u"Secret1"}, true, 0},
      {{u"secret1", u"", u"Secret1"}, true, 2},
      {{u"Secret"}, false, 1},
  };
  for (const auto& c : cases) {
    // The log of boxes grows across the cases, so each case counts from where it began.
    const size_t before = boxes_.Shown().size();
    CString title;
    Automate([&](HWND dialog) {
      ::GetWindowTextW(dialog, title.GetBuffer(64), 64);
      title.ReleaseBuffer();
      for (const char16_t* typed : c.tries) {
        SetItemText(dialog, kPasswordEditId, typed);
        PressButton(dialog, IDOK);
      }
    });
    // In the last case the only try is refused and the dialog is still open after the loop, so
    // Automate cancels it and the check gives false.
    EXPECT_EQ(CheckAdminPassword(nullptr, digest, u"ab12", u"Administer Site"), c.accepted);
    EXPECT_EQ(title, u"Administer Site");
    ASSERT_EQ(boxes_.Shown().size() - before, c.refusals);
    // The mask keeps the icon bits of the box type and leaves its buttons out of the comparison.
    for (size_t i = before; i < boxes_.Shown().size(); ++i) EXPECT_EQ(boxes_.Shown()[i].type & 0xF0, MB_ICONERROR);
  }
}

TEST_F(PasswordDialogTest, ChangingFromNoPasswordIgnoresTheOldField) {
  bool oldEnabled = true;
  Automate([&](HWND dialog) {
    oldEnabled = ::IsWindowEnabled(::GetDlgItem(dialog, kOldPasswordEditId)) != FALSE;
    // Setting text by code works on a disabled edit too, so there really is an old password here
    // to be ignored.
    SetItemText(dialog, kOldPasswordEditId, u"anything");
    SetItemText(dialog, kNewPasswordEditId, u"Plain42");
    SetItemText(dialog, kConfirmPasswordEditId, u"Plain42");
    PressButton(dialog, IDOK);
  });
  BYTE none[kDigestBytes] = {};
  BYTE changed[kDigestBytes];
  CString salt;
  ASSERT_TRUE(RunChangePasswordDialog(nullptr, none, CString(), changed, salt, nullptr));
  EXPECT_FALSE(oldEnabled);
  EXPECT_TRUE(boxes_.Shown().empty());
  ASSERT_EQ(salt.GetLength(), kPasswordSaltLength);
  // Recomputing the digest from the typed text and the returned salt shows that the two outputs
  // belong together.
  BYTE expected[kDigestBytes];
  PasswordDigest(u"Plain42", salt, expected);
  EXPECT_TRUE(SameDigest(changed, expected));

  // Cancel leaves a zero digest and the caller's salt.
  Automate([](HWND) {});
  CString keptSalt = u"keep";
  EXPECT_FALSE(RunChangePasswordDialog(nullptr, expected, salt, changed, keptSalt, nullptr));
  // The buffer still held the digest of the first run, so the zeros must have been written by the
  // cancelled call.
  EXPECT_TRUE(IsZeroDigest(changed));
  EXPECT_EQ(keptSalt, u"keep");
}

TEST_F(PasswordDialogTest, TheChangeRefusesBadInputAndAsksAboutAnEmptyPassword) {
  BYTE oldDigest[kDigestBytes];
  PasswordDigest(u"Old1", u"0f0f", oldDigest);
  const struct {
    const char* what;
    const char16_t *oldText, *newText, *confirm;
    // Replies queued before the dialog runs. Only the empty password asks a question; the plain
    // refusals queue nothing.
    std::vector<int> answers;
    UINT icon;
    bool accepted;
  } cases[] = {
      {"wrong old password", u"Old2", u"New1", u"New1", {}, MB_ICONERROR, false},
      {"accented letter", u"Old1", u"pr\u00e9t", u"pr\u00e9t", {}, MB_ICONEXCLAMATION, false},
      {"confirm differs in case", u"Old1", u"New1", u"new1", {}, MB_ICONERROR, false},
      {"empty, answered No", u"Old1", u"", u"", {IDNO}, MB_ICONEXCLAMATION, false},
      {"empty, answered Yes", u"Old1", u"", u"", {IDYES}, MB_ICONEXCLAMATION, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (int answer : c.answers) boxes_.Answer(answer);
    const size_t before = boxes_.Shown().size();
    Automate([&](HWND dialog) {
      SetItemText(dialog, kOldPasswordEditId, c.oldText);
      SetItemText(dialog, kNewPasswordEditId, c.newText);
      SetItemText(dialog, kConfirmPasswordEditId, c.confirm);
      PressButton(dialog, IDOK);
    });
    BYTE changed[kDigestBytes];
    CString salt;
    EXPECT_EQ(RunChangePasswordDialog(nullptr, oldDigest, u"0f0f", changed, salt, nullptr), c.accepted);
    // Accepted or refused, each case shows just one box: in the Yes case it is the question
    // itself.
    ASSERT_EQ(boxes_.Shown().size() - before, 1u);
    EXPECT_EQ(boxes_.Shown().back().type & 0xF0, c.icon);
    // After a refusal Automate cancelled the dialog, so there is no new password to try.
    if (!c.accepted) continue;
    // A zero digest passes the check without a dialog, so a chosen empty password must be stored
    // as something else.
    EXPECT_FALSE(IsZeroDigest(changed)) << "the digest of the salt alone";
    // The empty password now checks: the dialog shows and takes an empty text.
    Automate([](HWND dialog) { PressButton(dialog, IDOK); });
    EXPECT_TRUE(CheckAdminPassword(nullptr, changed, salt, nullptr));
  }
}

TEST_F(PasswordDialogTest, EachChangeMakesANewSalt) {
  // Sets drop duplicates, so their sizes count the distinct values among the three runs.
  std::set<std::u16string> salts;
  std::set<std::u16string> digests;
  for (int i = 0; i < 3; ++i) {
    Automate([](HWND dialog) {
      // The old field is left alone, since a change from no password ignores it.
      SetItemText(dialog, kNewPasswordEditId, u"Same1");
      SetItemText(dialog, kConfirmPasswordEditId, u"Same1");
      PressButton(dialog, IDOK);
    });
    BYTE none[kDigestBytes] = {};
    BYTE changed[kDigestBytes];
    CString salt;
    ASSERT_TRUE(RunChangePasswordDialog(nullptr, none, CString(), changed, salt, nullptr));
    CString hex;
    DigestToHex(changed, hex);
    salts.insert(std::u16string(salt.GetString()));
    digests.insert(std::u16string(hex.GetString()));
  }
  // More than one is enough; a chance repeat among the three salts does not fail the test.
  EXPECT_GT(salts.size(), 1u);
  // A repeated salt would repeat its digest too, so the counts agree even then, for example at two
  // and two.
  EXPECT_EQ(digests.size(), salts.size()) << "the same password stores a different digest with each salt";
}

}  // namespace
