// Notices and warnings the user can switch off, shown on the program's real
// templates with the choices in a real settings file, and the generic
// confirmation command run from the configuration folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/dlg/dialog_manager.h"
#include "platform/reg/profile.h"
#include "script/api/api_test_fixture.h"
#include "script/commands/command_map.h"
#include "script/runtime/script_messages.h"
#include "shell/dialogs/optional/optional_dialog.h"

namespace {

using api_test::ScriptApiTest;
using api_test::Utf8;

// Each test runs with the program's resource library loaded and its settings kept under the
// scratch folder. A test picks the button through Answer, may store a remembered answer through
// SwitchOff, then calls the native from a page's script. It checks both the returned text and
// shown_, because a correct answer alone does not tell whether a dialog appeared.
class OptionalDialogNativesTest : public ScriptApiTest {
 protected:
  void SetUp() override {
    ScriptApiTest::SetUp();
    UseResourceLibrary();
    setenv("QUILLORY_REGISTRY_DIR", (scratch_ / "registry").c_str(), 1);
    pl::AppProfile().SetRegistryKey(u"Orvanel", u"Quillory Optional Natives");
    page_ = OpenPage("asking.htm", "<html><body><p>x</p></body></html>");
  }
  void TearDown() override {
    // The automation callback captures this fixture, so it is dropped before the fixture goes
    // away.
    pl::SetDialogAutomation(nullptr);
    pl::AppProfile().SetRegistryKey(u"", u"");
    unsetenv("QUILLORY_REGISTRY_DIR");
    ScriptApiTest::TearDown();
  }
  // Every dialog shown is answered with the button and counted.
  void Answer(int button) {
    pl::SetDialogAutomation([this, button](HWND dialog) {
      ++shown_;
      ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
    });
  }
  // A switched-off dialog is two entries in one group: the text TRUE under its name, and the
  // remembered answer under the name with _Value added, such as "Saying No_Value".
  static void SwitchOff(const char16_t* name, bool answer) {
    pl::AppProfile().WriteProfileString(kOptionalDialogsGroup, name, u"TRUE");
    pl::AppProfile().WriteProfileBool(kOptionalDialogsGroup, CString(name) + u"_Value", answer);
  }

  CorvelDoc* page_ = nullptr;
  int shown_ = 0;
};

TEST_F(OptionalDialogNativesTest, ASwitchedOffWarningGivesItsRememberedAnswerUnseen) {
  // IDOK is armed so that a dialog shown by mistake would turn the expected "false" of 'Saying No'
  // into "true", as well as raise the count.
  Answer(IDOK);
  SwitchOff(u"Saying No", false);
  SwitchOff(u"Saying Yes", true);
  EXPECT_EQ(Evaluate(page_, u"tl.displayOptionalDialog('Saying No', 'Go on?', true)"), "false");
  EXPECT_EQ(Evaluate(page_, u"tl.displayOptionalDialog('Saying Yes', 'Go on?', true)"), "true");
  EXPECT_EQ(shown_, 0);
}

TEST_F(OptionalDialogNativesTest, AWarningAnswersWhatTheUserPressedAndANoticeIsAlwaysTrue) {
  // The last script argument separates the two kinds: with true, Cancel gives "false"; with false
  // the dialog is a notice and both buttons give "true".
  const struct {
    const char16_t* call;
    int button;
    const char* result;
  } cases[] = {
      {u"tl.displayOptionalDialog('Fresh Warning', 'Go on?', true)", IDOK, "true"},
      {u"tl.displayOptionalDialog('Fresh Warning', 'Go on?', true)", IDCANCEL, "false"},
      {u"tl.displayOptionalDialog('Fresh Notice', 'Done.', false)", IDCANCEL, "true"},
      {u"tl.displayOptionalDialog('Fresh Notice', 'Done.', false)", IDOK, "true"},
  };
  for (const auto& row : cases) {
    // The count starts again for each row. Rows repeat a dialog name, so a count of one each time
    // also shows that a plain button press does not switch the dialog off.
    shown_ = 0;
    Answer(row.button);
    EXPECT_EQ(Evaluate(page_, row.call), row.result) << Utf8(row.call) << " " << row.button;
    EXPECT_EQ(shown_, 1);
  }
  // The stored answer is false, yet the result below is "true": a switched-off notice ignores its
  // remembered answer.
  SwitchOff(u"Fresh Notice", false);
  shown_ = 0;
  EXPECT_EQ(Evaluate(page_, u"tl.displayOptionalDialog('Fresh Notice', 'Done.', false)"), "true");
  EXPECT_EQ(shown_, 0) << "switched off";
}

TEST_F(OptionalDialogNativesTest, TheConfirmationCommandAnswersInTheObjectItReceives) {
  EXPECT_EQ(Evaluate(page_, u"tl.runDSConfirmDialog('Sure?', 'key', 'no', ['Yes', 'No'])"), "")
      << "no confirmation command";
  // The command copies what it finds in the answer object, then its separate arguments. The typeof
  // runs before the assignment, so "object" is the type of result as the command received it.
  WriteShared("Commands/GenericConfirmation.htm",
              "<html><head><script>function receiveArguments(answer, message, key, value, buttons) {"
              " if (message == 'quiet') return;"
              " answer.result = [answer.message, answer.prefKey, answer.defaultValue, answer.buttons.join('+'),"
              " message, key, value, buttons.length, typeof answer.result].join('|'); }"
              "</script></head><body></body></html>");
  RegisterCommandFile(Shared(u"Commands\\GenericConfirmation.htm"));
  EXPECT_EQ(Evaluate(page_, u"tl.runDSConfirmDialog('Sure?', 'key', 'no', ['Yes', 'No'])"),
            "Sure?|key|no|Yes+No|Sure?|key|no|2|object");
  // The 'quiet' message returns before result is assigned. The caller still gets a string, an
  // empty one, hence "string:" with nothing after the colon.
  EXPECT_EQ(Evaluate(page_,
                     u"typeof tl.runDSConfirmDialog('quiet', 'key', 'no', []) + ':' + "
                     u"tl.runDSConfirmDialog('quiet', 'key', 'no', [])"),
            "string:")
      << "a command that sets no result";
  const std::string error = Evaluate(page_, u"tl.runDSConfirmDialog('Sure?')", false);
  EXPECT_NE(error.find(Utf8(FormatScriptMessage(kMsgWrongArgumentCount, "runConfirmDSDialog"))), std::string::npos)
      << error;
}

}  // namespace
