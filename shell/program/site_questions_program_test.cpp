// The site transfers' questions in the running program, on its own
// dialogs: the dependent-files question and the message with an action
// button of its own. Each dialog is answered as the user would.
#include <gtest/gtest.h>

#include <string>

#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/transfer/glue/custom_message.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/win/input/input_state.h"
#include "platform/win/windows/window_text.h"
#include "shell/program/testing/running_program.h"

namespace {

// Answers the site dialogs from inside the program: each test installs a callback with
// pl::SetDialogAutomation, then makes the call that opens a dialog, and the callback clicks child
// controls by their ids. The outcome is read from the call's return value and from two flags on
// the shared CSites object. As that object outlives a test, the fixture saves the flags and puts
// them back.
constexpr int kDontAskAgain = 10434;
constexpr int kPageOnly = 20010;
constexpr int kMessageText = 10673;

// Holds at most 255 characters, longer text being cut; the zeroed buffer gives an empty string
// when nothing is read.
std::u16string SiteQuestionText(HWND window) {
  char16_t text[256] = {};
  ::GetWindowTextW(window, text, 256);
  return text;
}

void PressSiteQuestionButton(HWND dialog, int id) { ::SendMessageW(::GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

class SiteQuestionsTest : public RunningProgramTest {
 protected:
  void TearDown() override {
    CSites& sites = CSites::Get();
    sites.m_HideDependentDialogOnGet = hiddenBefore_;
    sites.m_GetDependents = getBefore_;
    RunningProgramTest::TearDown();
  }

  // Read while the fixture is constructed, so before the test body changes the flags.
  bool hiddenBefore_ = CSites::Get().m_HideDependentDialogOnGet;
  bool getBefore_ = CSites::Get().m_GetDependents;
};

TEST_F(SiteQuestionsTest, ThePageAloneAndDontAskHoldAtTheNextGetUnlessAltAsks) {
  CSites& sites = CSites::Get();
  sites.m_HideDependentDialogOnGet = false;
  sites.m_GetDependents = true;
  int shown = 0;
  int pressed = kPageOnly;
  pl::SetDialogAutomation([&](HWND dialog) {
    ++shown;
    // The tick comes first, since the next click may close the dialog. On the Cancel round it is
    // left alone.
    if (pressed == kPageOnly) PressSiteQuestionButton(dialog, kDontAskAgain);
    PressSiteQuestionButton(dialog, pressed);
  });

  sites.BeginOperation();
  EXPECT_TRUE(sites.AskDependentFiles(true));
  EXPECT_EQ(shown, 1);
  EXPECT_FALSE(sites.m_GetDependents) << "the page alone";
  EXPECT_TRUE(sites.m_HideDependentDialogOnGet);

  sites.BeginOperation();
  EXPECT_TRUE(sites.AskDependentFiles(true));
  EXPECT_EQ(shown, 1) << "not asked again";

  // Alt alone asks all the same; Cancel abandons the get.
  pressed = IDCANCEL;
  // The callback holds pressed by reference, so it now cancels. Alt must be down before the
  // question and is released straight after it.
  pl::NoteKey(VK_MENU, true);
  sites.BeginOperation();
  EXPECT_FALSE(sites.AskDependentFiles(true));
  pl::NoteKey(VK_MENU, false);
  EXPECT_EQ(shown, 2);
  EXPECT_TRUE(sites.m_HideDependentDialogOnGet);
}

TEST_F(SiteQuestionsTest, TheActionMessageShowsTheCallersTextsOnItsDialog) {
  std::u16string seen;
  pl::SetDialogAutomation([&](HWND dialog) {
    // Read before the click, while the controls still exist. Cancel is the one caption the request
    // does not supply.
    seen = SiteQuestionText(dialog) + u"|" + SiteQuestionText(::GetDlgItem(dialog, kMessageText)) + u"|" +
           SiteQuestionText(::GetDlgItem(dialog, IDOK)) + u"|" + SiteQuestionText(::GetDlgItem(dialog, IDCANCEL));
    PressSiteQuestionButton(dialog, IDOK);
  });
  CustomMessageRequest request;
  request.text = u"The folder is gone.";
  request.title = u"Remote Folder Not Found";
  request.buttonText = u"Edit Site";
  request.dialogId = 20542;
  EXPECT_EQ(ShowCustomMessage(request), 1);
  EXPECT_EQ(seen, u"Remote Folder Not Found|The folder is gone.|Edit Site|Cancel");
}

}  // namespace
