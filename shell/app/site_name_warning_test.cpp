/*
 * Drives the warning through the transfers' ShowNameWarning, which reaches the fixture's
 * ProgramNameWarning because that object installs itself when built. An automation callback plays
 * the user, ticking the box and pressing OK. The switch-off is then read back from a profile kept
 * in a scratch folder.
 */
#include "shell/app/site_name_warning.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "platform/fs/scratch_folder.h"
#include "platform/reg/profile.h"
#include "platform/win/windows/window_automation.h"
#include "shell/dialogs/base/run_modes.h"
#include "shell/dialogs/optional/optional_dialog.h"
#include "shell/dialogs/testing/dialog_test_support.h"

namespace {

class ProgramNameWarningTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(resources_.Loaded());
    // An automated run answers the dialog unseen; an earlier test may have
    // started one.
    formerAutomated_ = IsAutomatedTestRun();
    SetAutomatedTestRun(false);
    // Redirected so that the switch-off stored below lands in the scratch folder and not in the
    // user's own settings.
    setenv("QUILLORY_REGISTRY_DIR", (scratch_ / "registry").c_str(), 1);
    pl::AppProfile().SetRegistryKey(u"Orvanel", u"Quillory Name Warning");
  }
  void TearDown() override {
    // The callback holds references to the test body's locals, which are gone by now, so no later
    // dialog may reach it.
    pl::SetDialogAutomation(nullptr);
    SetAutomatedTestRun(formerAutomated_);
    pl::AppProfile().SetRegistryKey(u"", u"");
    unsetenv("QUILLORY_REGISTRY_DIR");
  }

  dlgtest::TestResources resources_;
  pl::ScratchFolder scratch_{"ql-name-warning"};
  ProgramNameWarning warning_;
  bool formerAutomated_ = false;
};

TEST_F(ProgramNameWarningTest, TheWarningShowsItsTextUntilTheUserSwitchesItOff) {
  int shown = 0;
  std::u16string text;
  pl::SetDialogAutomation([&](HWND dialog) {
    ++shown;
    char16_t buffer[512];
    ::GetDlgItemTextW(dialog, kOptionalMessageId, buffer, 512);
    text = buffer;
    ::SendMessageW(::GetDlgItem(dialog, kDoNotShowAgainId), BM_CLICK, 0, 0);
    ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  ShowNameWarning(u"Name beyond ASCII", u"The name caf\u00e9.htm holds characters beyond ASCII.");
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(text, u"The name caf\u00e9.htm holds characters beyond ASCII.");
  EXPECT_EQ(pl::AppProfile().GetProfileString(kOptionalDialogsGroup, u"Name beyond ASCII", u"missing"),
            CString(u"TRUE"));
  // The text differs but the title is the same, and the title is the stored key, so the count
  // stays at 1.
  ShowNameWarning(u"Name beyond ASCII", u"Another name.");
  EXPECT_EQ(shown, 1) << "switched off";
}

}  // namespace
