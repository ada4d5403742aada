// The start-up password on the program's template: three attempts, the
// remembered password checked before it is trusted, and check values that
// never match.
#include "shell/dialogs/password/login_password.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/fs/scratch_folder.h"
#include "platform/fs/test_files.h"
#include "platform/reg/profile.h"
#include "platform/win/system/message_box.h"
#include "platform/win/windows/window_automation.h"
#include "platform/win/windows/window_text.h"
#include "shell/dialogs/password/remembered_password.h"
#include "shell/dialogs/password/startup_check_value.h"
#include "shell/dialogs/testing/dialog_test_support.h"

namespace {

namespace fs = std::filesystem;

// Sends what a click on the button would send. SendMessage returns only after the handler has run,
// so the caller can test at once whether the dialog ended.
void PressLoginButton(HWND dialog, int id) { ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
bool LoginEnded(HWND dialog) {
  INT_PTR result = 0;
  return pl::DialogEnded(dialog, &result);
}
std::u16string Text(const char16_t* key) { return LookupLocalizedString(key); }

// Runs the dialog from the program's template with scripted input and message boxes. Registry and
// configuration folders point into a scratch folder, so a password remembered by one test stays
// away from the user's own settings.
class LoginPasswordTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(resources_.Loaded());
    // The tests compare message texts, so the strings must be loaded before a dialog or an
    // expectation looks them up.
    LoadStringFile(CString(pl::FromUtf8(pl::SourceDir() + "/config/Strings/preferences.xml")), u"preferences.xml",
                   kDefaultStringTable);
    setenv("QUILLORY_REGISTRY_DIR", (fs::path(scratch_.path()) / "registry").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (fs::path(scratch_.path()) / "config").c_str(), 1);
    pl::AppProfile().SetRegistryKey(u"Orvn", u"Quillory 3");
  }
  void TearDown() override {
    // The automation callback holds a pointer to this fixture and must not remain installed after
    // the fixture is gone.
    pl::SetDialogAutomation(nullptr);
    pl::AppProfile().SetRegistryKey(u"", u"");
    unsetenv("QUILLORY_REGISTRY_DIR");
    unsetenv("XDG_CONFIG_HOME");
  }

  // Types each entry and presses OK while the dialog stays; counts the
  // dialogs shown.
  void TypeEach(std::vector<const char16_t*> entries) {
    // The entries are captured by value because the callback runs later, after TypeEach has
    // returned, and may run for several dialogs.
    pl::SetDialogAutomation([this, entries](HWND dialog) {
      ++dialogsShown_;
      for (const char16_t* typed : entries) {
        if (LoginEnded(dialog)) break;
        ::SetWindowTextW(::GetDlgItem(dialog, kLoginPasswordEdit), typed);
        PressLoginButton(dialog, IDOK);
      }
      // Without this Cancel, a dialog left open after the last entry would keep its modal loop
      // waiting. An empty list therefore means that the user cancels at once.
      if (!LoginEnded(dialog)) PressLoginButton(dialog, IDCANCEL);
    });
  }

  dlgtest::TestResources resources_;
  pl::ScriptedMessageBoxes boxes_;
  pl::ScratchFolder scratch_{"ql-login"};
  int dialogsShown_ = 0;
};

TEST_F(LoginPasswordTest, ThreeWrongEntriesCountDownThenFail) {
  const CString check = MakeStartupCheckValue(u"Right1");
  // The last entry differs from the right password only in the case of its first letter, so the
  // comparison must respect case.
  TypeEach({u"wrong", u"Wrong", u"right1"});
  CString password = u"stale";
  EXPECT_FALSE(GetStartupPassword(password, check, false));
  EXPECT_TRUE(password.IsEmpty());
  ASSERT_EQ(boxes_.Shown().size(), 3u);
  const std::u16string main = Text(u"czSecurity/loginPasswordDialog/mainMessage");
  // The expected text is the message up to its %s with the attempt text in that place; this holds
  // as long as nothing follows the %s in the string table.
  EXPECT_EQ(boxes_.Shown()[0].text,
            main.substr(0, main.find(u"%s")) + Text(u"czSecurity/loginPasswordDialog/attempt2"));
  EXPECT_EQ(boxes_.Shown()[1].text,
            main.substr(0, main.find(u"%s")) + Text(u"czSecurity/loginPasswordDialog/attempt1"));
  EXPECT_EQ(boxes_.Shown()[2].text, Text(u"czSecurity/loginPasswordDialog/loginFailure"));
  // The mask 0xF0 keeps the icon bits of the type and drops the button bits.
  for (const auto& box : boxes_.Shown()) EXPECT_EQ(box.type & 0xF0, MB_ICONERROR);
  CString remembered;
  // A wrong entry must not be stored.
  EXPECT_FALSE(LoadRememberedPassword(remembered));
}

TEST_F(LoginPasswordTest, CancelGivesNothing) {
  // No entries, so the dialog is cancelled before a comparison is made and no message box appears.
  TypeEach({});
  CString password = u"stale";
  EXPECT_FALSE(GetStartupPassword(password, MakeStartupCheckValue(u"Right1"), false));
  EXPECT_TRUE(password.IsEmpty());
  EXPECT_TRUE(boxes_.Shown().empty());
}

TEST_F(LoginPasswordTest, ARememberedPasswordIsCheckedBeforeItIsTrusted) {
  const CString check = MakeStartupCheckValue(u"Right1");
  TypeEach({u"Right1"});
  CString password;
  // This first run shows the dialog and, on success, stores the password that the second call
  // below finds.
  ASSERT_TRUE(GetStartupPassword(password, check, false));
  EXPECT_EQ(password, u"Right1");
  EXPECT_EQ(dialogsShown_, 1);

  // The next start takes it without a dialog.
  password.Empty();
  EXPECT_TRUE(GetStartupPassword(password, check, false));
  EXPECT_EQ(password, u"Right1");
  EXPECT_EQ(dialogsShown_, 1);

  // After the password changed the remembered one is erased and asked for.
  TypeEach({});
  // The check value now belongs to another password, so the stored "Right1" fails and is erased.
  // The dialog appears a second time and is cancelled, which leaves nothing remembered.
  EXPECT_FALSE(GetStartupPassword(password, MakeStartupCheckValue(u"Other2"), false));
  EXPECT_EQ(dialogsShown_, 2);
  CString remembered;
  EXPECT_FALSE(LoadRememberedPassword(remembered));
}

TEST_F(LoginPasswordTest, WhenRememberingIsForbiddenEveryStartAsks) {
  const CString check = MakeStartupCheckValue(u"Right1");
  TypeEach({u"Right1"});
  CString password;
  // With remembering forbidden the store is neither read nor written, so the second start shows a
  // dialog just as the first did.
  for (int start = 0; start < 2; ++start) EXPECT_TRUE(GetStartupPassword(password, check, true));
  EXPECT_EQ(dialogsShown_, 2);
  CString remembered;
  EXPECT_FALSE(LoadRememberedPassword(remembered));
}

TEST_F(LoginPasswordTest, CheckValuesAreSaltedCryptStrings) {
  const CString first = MakeStartupCheckValue(u"pr\u00e9t");
  const CString second = MakeStartupCheckValue(u"pr\u00e9t");
  // Each byte is written as two hexadecimal digits.
  ASSERT_EQ(first.GetLength(), 2 * kCheckValueBytes);
  // The same password gives different values because each has its own salt; values can only be
  // verified against a password, not compared with each other.
  EXPECT_NE(first, second);
  for (const CString& value : {first, second}) {
    // The dollar sign is 24 in hexadecimal and the digit 1 is 31, which makes 243124.
    EXPECT_EQ(value.Left(6), u"243124");  // "$1$"
    EXPECT_TRUE(MatchesStartupCheckValue(u"pr\u00e9t", value));
    // Losing the accent must count as a different password.
    EXPECT_FALSE(MatchesStartupCheckValue(u"pret", value));
  }
  // What was stored trimmed of its zero padding (whole zero bytes from the
  // end; the digits may hold "0000" by chance) still verifies.
  CString trimmed = first;
  while (trimmed.Right(2) == u"00") trimmed = trimmed.Left(trimmed.GetLength() - 2);
  EXPECT_TRUE(MatchesStartupCheckValue(u"pr\u00e9t", trimmed));
}

TEST_F(LoginPasswordTest, MalformedCheckValuesNeverMatch) {
  CString trimmed = MakeStartupCheckValue(u"x");
  while (trimmed.Right(2) == u"00") trimmed = trimmed.Left(trimmed.GetLength() - 2);
  // Each case spoils the value in its own way: nothing at all, an odd number of digits, two
  // characters that are not hexadecimal, an asterisk (2a) as the fifth byte, and zeros added up to
  // 300 digits. The password is the right one throughout, so only the form of the value can cause
  // the refusal.
  const CString cases[] = {
      CString(),
      trimmed + u"0",
      trimmed.Left(8) + u"ZZ" + trimmed.Mid(10),
      trimmed.Left(8) + u"2a" + trimmed.Mid(10),
      trimmed + CString(std::u16string(300 - trimmed.GetLength(), u'0')),
  };
  for (const CString& value : cases) EXPECT_FALSE(MatchesStartupCheckValue(u"x", value)) << pl::ToUtf8(value.View());
}

}  // namespace
