// Optional dialogs on real templates with their choices kept in a real
// settings file: what is stored after which answer, when a dialog answers
// without showing, the Yes/No form's No button and title-bar close, the
// button texts, the icon, the fitted notice and the help topic.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "platform/dlg/control_styles.h"
#include "platform/fs/scratch_folder.h"
#include "platform/reg/profile.h"
#include "platform/win/messages/control_messages.h"
#include "platform/win/system/message_box.h"
#include "platform/win/windows/window_automation.h"
#include "platform/win/windows/window_text.h"
#include "shell/dialogs/base/dialog_help.h"
#include "shell/dialogs/base/run_modes.h"
#include "shell/dialogs/optional/warning_dialogs.h"
#include "shell/dialogs/testing/dialog_test_support.h"

namespace {

// The tests lean on kQuestion carrying an IDNO button, a Cancel that starts hidden and the picture
// control, and on kNotice having room to spare around a short message.
constexpr UINT kQuestion = 3201;
constexpr UINT kNotice = 3202;
constexpr const char16_t* kName = u"Quit Warning";

// Sends the dialog the command a button would send, so a hidden button such as Cancel can answer
// too.
void ClickButton(HWND dialog, int id) { ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
// Clicks the box itself rather than sending its command, so that its check mark changes along with
// the notification to the dialog.
void Tick(HWND dialog) { ::SendMessageW(::GetDlgItem(dialog, kDoNotShowAgainId), BM_CLICK, 0, 0); }

// Puts a settings folder and an automation hook in place of the real settings and the user. The
// hook is handed the dialog's window while DoModal runs, so a test sets it first, then runs the
// dialog and looks at the result, the count of dialogs shown and the stored texts.
class OptionalDialogTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(resources_.Loaded());
    setenv("QUILLORY_REGISTRY_DIR", (scratch_ / "registry").c_str(), 1);
    pl::AppProfile().SetRegistryKey(u"Orvanel", u"Quillory Optional Dialogs");
  }
  // The hook, the test-run flag, the help handler and the environment variable outlive the fixture
  // object, so each is put back for the next test; the hook may also hold a pointer to this
  // fixture.
  void TearDown() override {
    pl::SetDialogAutomation(nullptr);
    SetAutomatedTestRun(false);
    SetDialogHelpHandler(nullptr);
    pl::AppProfile().SetRegistryKey(u"", u"");
    unsetenv("QUILLORY_REGISTRY_DIR");
  }

  // Answers every dialog shown with the button, ticking the box first when
  // asked; counts the dialogs shown.
  void Answer(int button, bool tick) {
    pl::SetDialogAutomation([this, button, tick](HWND dialog) {
      ++shown_;
      if (tick) Tick(dialog);
      ClickButton(dialog, button);
    });
  }
  static CString Stored(const CString& name) {
    // The default text tells a value never written from one written as FALSE.
    return pl::AppProfile().GetProfileString(kOptionalDialogsGroup, name, u"missing");
  }
  static INT_PTR RunOptional(BOOL remember, BOOL registry) {
    CorvelOptionalDialog dialog(kName, u"Quit while pages are open?", CString(), CString(), kQuestion, nullptr,
                                remember, registry);
    return dialog.DoModal();
  }

  dlgtest::TestResources resources_{"base_dialogs.rc"};
  pl::ScratchFolder scratch_{"optional-dialogs"};
  int shown_ = 0;
};

// Each row runs the dialog twice: the first run checks what is stored, the second whether the
// dialog shows again. Ticked Cancel with remember writes TRUE and FALSE, so the second run returns
// IDCANCEL with shown_ still at 1. Ticked Cancel without remember writes nothing, so the second
// run shows the dialog, shown_ reaches 2 and the hook's OK comes back.
TEST_F(OptionalDialogTest, WhatIsStoredAndWhenTheDialogAnswersUnseen) {
  const struct Case {
    const char* what;
    BOOL remember, registry;
    bool tick;
    int button;
    const char16_t* mark;
    const char16_t* value;
    INT_PTR next;  // the next call's answer; 0 when it shows again
  } cases[] = {
      {"registry off, ticked OK", TRUE, FALSE, true, IDOK, u"missing", u"missing", 0},
      {"registry off, ticked Cancel", TRUE, FALSE, true, IDCANCEL, u"missing", u"missing", 0},
      {"ticked Cancel without remember", FALSE, TRUE, true, IDCANCEL, u"missing", u"missing", 0},
      {"unticked Cancel with remember", TRUE, TRUE, false, IDCANCEL, u"missing", u"missing", 0},
      {"unticked OK", FALSE, TRUE, false, IDOK, u"missing", u"missing", 0},
      {"ticked Cancel with remember", TRUE, TRUE, true, IDCANCEL, u"TRUE", u"FALSE", IDCANCEL},
      {"ticked OK", FALSE, TRUE, true, IDOK, u"TRUE", u"TRUE", IDOK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A null entry removes the whole group, so no row sees the choice of the one before.
    pl::AppProfile().WriteProfileString(kOptionalDialogsGroup, nullptr, nullptr);
    shown_ = 0;
    Answer(c.button, c.tick);
    EXPECT_EQ(RunOptional(c.remember, c.registry), c.button);
    EXPECT_EQ(shown_, 1);
    EXPECT_EQ(Stored(kName), CString(c.mark));
    EXPECT_EQ(Stored(CString(kName) + u"_Value"), CString(c.value));
    // The hook now presses OK, so an IDCANCEL from the second run can only be the stored answer.
    Answer(IDOK, false);
    const INT_PTR next = RunOptional(c.remember, c.registry);
    if (c.next == 0) {
      EXPECT_EQ(shown_, 2);
      EXPECT_EQ(next, IDOK);
    } else {
      EXPECT_EQ(shown_, 1) << "switched off";
      EXPECT_EQ(next, c.next);
    }
  }
}

// After the mark is reset the value still reads FALSE; if the ticked OK rewrote only the mark, the
// last run would return IDCANCEL.
TEST_F(OptionalDialogTest, AnOkAfterARememberedCancelIsRememberedInstead) {
  Answer(IDCANCEL, true);
  EXPECT_EQ(RunOptional(TRUE, TRUE), IDCANCEL);
  // The user switches the dialog on again (the preferences reset the mark).
  pl::AppProfile().WriteProfileString(kOptionalDialogsGroup, kName, u"false");
  Answer(IDOK, true);
  EXPECT_EQ(RunOptional(TRUE, TRUE), IDOK);
  EXPECT_EQ(Stored(CString(kName) + u"_Value"), u"TRUE");
  shown_ = 0;
  EXPECT_EQ(RunOptional(TRUE, TRUE), IDOK);
  EXPECT_EQ(shown_, 0);
}

// The dialogs here go unseen, so the hook's Cancel is never pressed and shown_ stays 0. The answer
// follows the stored value alone: without one it is OK, and once FALSE is written it is IDCANCEL,
// though the mark was never set.
TEST_F(OptionalDialogTest, ARecordedTestRunAnswersWithoutShowing) {
  SetAutomatedTestRun(true);
  Answer(IDCANCEL, true);
  EXPECT_EQ(RunOptional(FALSE, TRUE), IDOK) << "never answered: OK";
  CorvelYesNoWarningDialog question(u"Other", u"Replace?", u"Yes", u"No", kQuestion, nullptr);
  EXPECT_EQ(question.DoModal(), IDYES);
  pl::AppProfile().WriteProfileString(kOptionalDialogsGroup, CString(kName) + u"_Value", u"FALSE");
  EXPECT_EQ(RunOptional(FALSE, TRUE), IDCANCEL) << "the remembered answer";
  EXPECT_EQ(shown_, 0);
  EXPECT_EQ(Stored(kName), u"missing") << "nothing is written while unseen";
}

// Three passes: a title-bar close while ticked, which stores nothing; a ticked No, which is stored
// and then returned unseen; and a ticked OK with No made final, which is stored as TRUE.
TEST_F(OptionalDialogTest, YesNoFormRemembersYesOrNoAndCloseStoresNothing) {
  const auto run = [](BOOL noIsFinal) {
    CorvelYesNoWarningDialog dialog(kName, u"Publish now?", u"Publish", u"Later", kQuestion, nullptr, FALSE, -1, -1,
                                    noIsFinal);
    return dialog.DoModal();
  };
  // No-is-final: ticking the box disables No.
  bool noEnabledBefore = false, noEnabledTicked = true, cancelVisible = true;
  CString noText;
  pl::SetDialogAutomation([&](HWND dialog) {
    const HWND no = ::GetDlgItem(dialog, IDNO);
    ASSERT_NE(no, nullptr);
    noEnabledBefore = ::IsWindowEnabled(no) != FALSE;
    cancelVisible = ::IsWindowVisible(::GetDlgItem(dialog, IDCANCEL)) != FALSE;
    ::GetWindowTextW(no, noText.GetBuffer(32), 32);
    noText.ReleaseBuffer();
    Tick(dialog);
    noEnabledTicked = ::IsWindowEnabled(no) != FALSE;
    // Closed from the title bar while ticked.
    ::SendMessageW(dialog, WM_CLOSE, 0, 0);
  });
  EXPECT_EQ(run(TRUE), IDCANCEL);
  // The three flags were preset to the values that fail here, so a hook that never ran would show
  // up too.
  EXPECT_TRUE(noEnabledBefore);
  EXPECT_FALSE(noEnabledTicked);
  EXPECT_FALSE(cancelVisible);
  EXPECT_EQ(noText, u"Later");
  EXPECT_EQ(Stored(kName), u"missing");

  Answer(IDNO, true);
  EXPECT_EQ(run(FALSE), IDNO);
  EXPECT_EQ(Stored(CString(kName) + u"_Value"), u"FALSE");
  shown_ = 0;
  EXPECT_EQ(run(FALSE), IDNO);
  EXPECT_EQ(shown_, 0);

  // Without this the stored No would answer for the dialog and the hook would never run.
  pl::AppProfile().WriteProfileString(kOptionalDialogsGroup, nullptr, nullptr);
  Answer(IDOK, true);
  EXPECT_EQ(run(TRUE), IDYES) << "OK answers Yes";
  EXPECT_EQ(Stored(CString(kName) + u"_Value"), u"TRUE");
}

TEST_F(OptionalDialogTest, TextsIconAndFittedNotice) {
  struct Seen {
    CString ok, cancel, message;
    bool cancelVisible = false;
    DWORD pictureType = 0;
    bool hasIcon = false;
    RECT window{}, message1000{}, ok1{}, check{};
  };
  // The returned hook keeps a reference to seen, which therefore has to outlive the DoModal call;
  // it reads all it needs before the OK click ends the dialog.
  const auto look = [](Seen& seen) {
    return [&seen](HWND dialog) {
      CString* texts[] = {&seen.ok, &seen.cancel, &seen.message};
      const int ids[] = {IDOK, IDCANCEL, kOptionalMessageId};
      for (int i = 0; i < 3; ++i) {
        texts[i]->Empty();
        ::GetWindowTextW(::GetDlgItem(dialog, ids[i]), texts[i]->GetBuffer(200), 200);
        texts[i]->ReleaseBuffer();
      }
      seen.cancelVisible = ::IsWindowVisible(::GetDlgItem(dialog, IDCANCEL)) != FALSE;
      const HWND picture = ::GetDlgItem(dialog, kOptionalPictureId);
      seen.pictureType = static_cast<DWORD>(::GetWindowLongPtrW(picture, GWL_STYLE)) & SS_TYPEMASK;
      seen.hasIcon = ::SendMessageW(picture, STM_GETICON, 0, 0) != 0;
      ::GetWindowRect(dialog, &seen.window);
      seen.message1000 = dlgtest::ItemRect(dialog, kOptionalMessageId);
      seen.ok1 = dlgtest::ItemRect(dialog, IDOK);
      seen.check = dlgtest::ItemRect(dialog, kDoNotShowAgainId);
      ClickButton(dialog, IDOK);
    };
  };
  Seen plain, withTexts;
  pl::SetDialogAutomation(look(plain));
  // Registry is off, so this run neither depends on a stored choice nor leaves one.
  CorvelOptionalDialog(kName, u"Plain", CString(), CString(), kQuestion, nullptr, FALSE, FALSE).DoModal();
  EXPECT_EQ(plain.ok, u"OK");
  EXPECT_FALSE(plain.cancelVisible) << "the template's Cancel stays hidden without a text";
  EXPECT_EQ(plain.message, u"Plain");
  EXPECT_FALSE(plain.hasIcon);

  pl::SetDialogAutomation(look(withTexts));
  CorvelOptionalDialog(kName, u"With texts", u"Quit", u"Stay", kQuestion, nullptr, FALSE, FALSE, 3210).DoModal();
  EXPECT_EQ(withTexts.ok, u"Quit");
  EXPECT_EQ(withTexts.cancel, u"Stay");
  EXPECT_TRUE(withTexts.cancelVisible);
  EXPECT_EQ(withTexts.pictureType, DWORD{SS_ICON});
  EXPECT_TRUE(withTexts.hasIcon);

  // A short message in a large area: the notice shrinks, by at most 100 by
  // 20 pixels, its buttons and box following.
  Seen loose, fitted;
  pl::SetDialogAutomation(look(loose));
  CorvelWarningDialog(u"Notice", u"Done.", CString(), CString(), kNotice, nullptr, FALSE).DoModal();
  pl::SetDialogAutomation(look(fitted));
  CorvelWarningDialog(u"Notice", u"Done.", CString(), CString(), kNotice, nullptr, TRUE).DoModal();
  const int dx = (loose.window.right - loose.window.left) - (fitted.window.right - fitted.window.left);
  const int dy = (loose.window.bottom - loose.window.top) - (fitted.window.bottom - fitted.window.top);
  EXPECT_EQ(dx, CorvelWarningDialog::kMaxWidthSlack);
  EXPECT_EQ(dy, CorvelWarningDialog::kMaxHeightSlack);
  // The message's right edge and the OK button move by the full difference, while the box keeps
  // its left edge and only rises.
  EXPECT_EQ(loose.message1000.right - fitted.message1000.right, dx);
  EXPECT_EQ(loose.ok1.left - fitted.ok1.left, dx);
  EXPECT_EQ(loose.ok1.top - fitted.ok1.top, dy);
  EXPECT_EQ(loose.check.top - fitted.check.top, dy);
  EXPECT_EQ(loose.check.left, fitted.check.left);
}

TEST_F(OptionalDialogTest, HelpOpensTheDialogsTopic) {
  std::vector<DWORD> topics;
  SetDialogHelpHandler([&](DWORD data, UINT command) {
    EXPECT_EQ(command, kHelpContextCommand);
    topics.push_back(data);
  });
  // The Help click does not end the dialog, so a click on OK has to follow for DoModal to return.
  pl::SetDialogAutomation([](HWND dialog) {
    ClickButton(dialog, IDHELP);
    ClickButton(dialog, IDOK);
  });
  CorvelWarningHelpDialog dialog(u"Help Notice", u"See help.", CString(), CString(), kNotice, nullptr, FALSE, FALSE, -1,
                                 -1, 77);
  EXPECT_EQ(dialog.DoModal(), IDOK);
  // The topic is the number given to the constructor, 77, raised by the base; comparing the whole
  // vector also fails if the handler is called twice.
  EXPECT_EQ(topics, (std::vector<DWORD>{77 + CorvelWarningHelpDialog::kHelpTopicBase}));
}

}  // namespace
