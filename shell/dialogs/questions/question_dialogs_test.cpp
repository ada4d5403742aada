// The small question dialogs on real windows: each modal run is answered
// the way a user would, through the dialog automation.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/dlg/dialog_manager.h"
#include "platform/gdi/wingdi.h"
#include "platform/win/paint/window_paint.h"
#include "platform/win/windows/window_text.h"
#include "shell/dialogs/base/dialog_help.h"
#include "shell/dialogs/questions/custom_message_dialog.h"
#include "shell/dialogs/questions/dep_files_dialog.h"
#include "shell/dialogs/testing/dialog_test_support.h"

namespace {

// The buffer holds 255 characters and the terminator, so longer texts would come back cut; zeroed,
// it reads as empty if nothing is written.
std::u16string QuestionText(HWND window) {
  char16_t text[256] = {};
  ::GetWindowTextW(window, text, 256);
  return text;
}

// SendMessage returns only after the click has been handled, so its effect can be checked on the
// next line.
void PressQuestionButton(HWND dialog, int id) { ::SendMessageW(::GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

class QuestionDialogsTest : public testing::Test {
 protected:
  // The automation is global and refers to locals of Run, so it must not stay installed for a
  // later test's dialog.
  void TearDown() override { pl::SetDialogAutomation(nullptr); }

  // Runs the dialog with answer called once it waits for input.
  INT_PTR Run(CDialog& dialog, std::function<void(HWND)> answer) {
    // The checks inside answer would go unrun without a word if the dialog never opened; this flag
    // turns that into a failure.
    bool waited = false;
    pl::SetDialogAutomation([&](HWND shown) {
      waited = true;
      answer(shown);
    });
    const INT_PTR result = dialog.DoModal();
    EXPECT_TRUE(waited) << "the dialog opened";
    return result;
  }
};

class CustomMessageDialogTest : public QuestionDialogsTest {
 protected:
  // A fatal failure here keeps the test body from running without its templates.
  void SetUp() override { ASSERT_TRUE(resources_.Loaded()); }

  dlgtest::TestResources resources_;
};

// The dialog asks for the caption's width plus 8 on either side. The short caption leaves the
// button at the template's width, the long one makes it exactly that wide.
TEST_F(CustomMessageDialogTest, AWideOkCaptionWidensItsButtonToTheLeft) {
  const struct {
    const char16_t* okText;
    bool widened;
  } cases[] = {{u"Go", false}, {u"Transfer every dependent file of the page now", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(pl::ToUtf8(c.okText));
    CustomMessageDialog dialog(u"Go on?", c.okText, u"Stop", nullptr, kCustomMessageTemplate);
    RECT ok{};
    RECT cancel{};
    int captionWidth = 0;
    const INT_PTR result = Run(dialog, [&](HWND shown) {
      EXPECT_EQ(QuestionText(::GetDlgItem(shown, kCustomMessageTextId)), u"Go on?");
      EXPECT_EQ(QuestionText(::GetDlgItem(shown, IDOK)), c.okText);
      EXPECT_EQ(QuestionText(::GetDlgItem(shown, IDCANCEL)), u"Stop");
      // The rectangles are copied while the dialog is up, because its controls can no longer be
      // measured once DoModal has returned.
      ok = dlgtest::ItemRect(shown, IDOK);
      cancel = dlgtest::ItemRect(shown, IDCANCEL);
      // Taken from the dialog window, as the dialog's own measuring is, so that both widths come
      // from the same font.
      const HDC dc = ::GetDC(shown);
      SIZE extent{};
      const std::u16string caption(c.okText);
      ::GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &extent);
      ::ReleaseDC(shown, dc);
      captionWidth = extent.cx;
      PressQuestionButton(shown, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    // Cancel is never resized, so it stands for the size and row the template gave OK.
    EXPECT_EQ(dlgtest::Height(ok), dlgtest::Height(cancel)) << "top and height kept";
    EXPECT_EQ(ok.top, cancel.top);
    if (c.widened) {
      EXPECT_EQ(dlgtest::Width(ok), captionWidth + 16);
    } else {
      EXPECT_EQ(dlgtest::Width(ok), dlgtest::Width(cancel));
      // Proves that the short caption really fits with its margins, so the unchanged width is the
      // right outcome.
      EXPECT_LT(captionWidth + 16, dlgtest::Width(ok));
    }
  }
}

TEST_F(CustomMessageDialogTest, TheRightEdgeOfAWidenedButtonDoesNotMove) {
  RECT narrow{};
  RECT wide{};
  // The address of the rectangle also picks the caption: the first pass is the short one, the
  // second the long one.
  for (RECT* shownRect : {&narrow, &wide}) {
    CustomMessageDialog dialog(u"Go on?",
                               shownRect == &narrow ? u"Go" : u"Transfer every dependent file of the page now", u"Stop",
                               nullptr, kCustomMessageTemplate);
    Run(dialog, [&](HWND shown) {
      *shownRect = dlgtest::ItemRect(shown, IDOK);
      PressQuestionButton(shown, IDCANCEL);
    });
  }
  EXPECT_EQ(wide.right, narrow.right);
  EXPECT_LT(wide.left, narrow.left);
}

// Help shows the question's topic and leaves the question up; a question
// without a topic hides Help and closes its buttons up into its place.
TEST_F(CustomMessageDialogTest, HelpIsOfferedOnlyByAQuestionWithATopic) {
  // Lives outside the loop because the pass with help records Help's place and the pass without
  // compares Cancel with it; the order true, false is therefore needed.
  RECT helpPlace{};
  for (const bool offered : {true, false}) {
    SCOPED_TRACE(offered);
    CustomMessageDialog dialog(u"Go on?", u"Go", u"Stop", nullptr, kCustomMessageTemplate);
    int helped = 0;
    if (offered) dialog.OfferHelp([&] { ++helped; });
    bool visible = false;
    bool upAfterHelp = false;
    bool answered = false;
    RECT cancel{};
    const INT_PTR result = Run(dialog, [&](HWND shown) {
      // The command is sent to the dialog itself below, since a disabled Help button would not
      // turn a click into one.
      const HWND help = ::GetDlgItem(shown, IDHELP);
      visible = ::IsWindowVisible(help);
      if (offered) helpPlace = dlgtest::ItemRect(shown, IDHELP);
      cancel = dlgtest::ItemRect(shown, IDCANCEL);
      ::SendMessageW(shown, WM_COMMAND, MAKEWPARAM(IDHELP, BN_CLICKED), reinterpret_cast<LPARAM>(help));
      upAfterHelp = ::IsWindow(shown) && !pl::DialogEnded(shown);
      // The help for what has the focus asks the window the same.
      answered = ::SendMessageW(shown, kCommandHelpMessage, 0, 0) != 0;
      PressQuestionButton(shown, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(visible, offered);
    // One call comes from the command and one from the help message, which makes 2; without a
    // callback neither handler calls anything.
    EXPECT_EQ(helped, offered ? 2 : 0);
    EXPECT_EQ(answered, offered);
    EXPECT_TRUE(upAfterHelp);
    if (offered) {
      // With Help offered nothing moves, and Cancel still ends to the left of it.
      EXPECT_LT(cancel.right, helpPlace.left);
    } else {
      EXPECT_EQ(cancel.left, helpPlace.left) << "Cancel took Help's place";
      EXPECT_EQ(cancel.right, helpPlace.right);
    }
  }
}

class BareTemplateTest : public QuestionDialogsTest {
 protected:
  void SetUp() override { ASSERT_TRUE(resources_.Loaded()); }

  dlgtest::TestResources resources_{"base_dialogs.rc"};
};

// OnInitDialog looks up each control before using it, so a template that lacks one merely skips
// that step.
TEST_F(BareTemplateTest, ATemplateWithoutTheMessageOrTheButtonsStillOpens) {
  // 3101 has only OK; 3105 has neither button nor message.
  for (const UINT templateId : {3101u, 3105u}) {
    SCOPED_TRACE(templateId);
    CustomMessageDialog dialog(u"Unseen", u"Fine", u"Stop", nullptr, templateId);
    const INT_PTR result = Run(dialog, [](HWND shown) {
      // The dialog is dismissed by a command sent straight to it, because these templates have no
      // Cancel button to click.
      if (const HWND ok = ::GetDlgItem(shown, IDOK)) {
        EXPECT_EQ(QuestionText(ok), u"Fine");
      }
      ::SendMessageW(shown, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    EXPECT_EQ(result, IDCANCEL);
  }
}

class DepFilesDialogTest : public QuestionDialogsTest {
 protected:
  void SetUp() override { ASSERT_TRUE(resources_.Loaded()); }

  dlgtest::TestResources resources_;
};

// The row that starts at 1, ticks and cancels ends at 0: the box opens checked, the click flips
// the flag, and Cancel does not put it back. The rows without a tick show that no button changes
// the flag by itself.
TEST_F(DepFilesDialogTest, TheAnswerAndTheFlagTheCheckBoxWritesAtOnce) {
  const struct {
    int flagBefore;
    bool tick;
    int pressed;
    INT_PTR result;
    int flagAfter;
  } cases[] = {
      {0, false, IDOK, IDOK, 0},
      {0, true, IDOK, IDOK, 1},
      {0, false, kDepFilesPageOnly, kDepFilesPageOnly, 0},
      {0, true, kDepFilesPageOnly, kDepFilesPageOnly, 1},
      {0, true, IDCANCEL, IDCANCEL, 1},
      {1, false, IDCANCEL, IDCANCEL, 1},
      {1, true, IDCANCEL, IDCANCEL, 0},
      {1, false, IDOK, IDOK, 1},
  };
  for (const auto& c : cases) {
    // c refers into the array, so the difference is the row's index.
    SCOPED_TRACE(&c - cases);
    int dontAsk = c.flagBefore;
    CDepFilesDialog dialog(&dontAsk, nullptr);
    const INT_PTR result = Run(dialog, [&](HWND shown) {
      EXPECT_EQ(::GetFocus(), ::GetDlgItem(shown, IDOK)) << "OK has the focus";
      // The exchange has already carried the flag into the box by the time the dialog waits.
      EXPECT_EQ(::IsDlgButtonChecked(shown, kDepFilesDontAskId), UINT(c.flagBefore));
      if (c.tick) PressQuestionButton(shown, kDepFilesDontAskId);
      PressQuestionButton(shown, c.pressed);
    });
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(dontAsk, c.flagAfter);
  }
}

}  // namespace
