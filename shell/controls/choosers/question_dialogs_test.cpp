/*
 * Tests for the yes/no question, the optional message and the yes-to-all dialog, run with the
 * templates of the resource library. No user is involved: an automation callback or message box
 * hook is installed before DoModal, inspects the controls while the window exists, and presses a
 * button by sending WM_COMMAND. What the callback saw is kept in locals and mostly checked once
 * DoModal has returned. The fixture loads the resources and resets the shared state that the tests
 * change.
 */
#include "shell/controls/choosers/question_dialogs.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "platform/dlg/testing/dialog_testing.h"
#include "platform/fs/file_ops.h"
#include "platform/fs/scratch_folder.h"
#include "platform/reg/profile.h"
#include "platform/res/resource_library.h"
#include "platform/win/system/message_box.h"
#include "shell/controls/choosers/yes_to_all_dialog.h"

namespace {

class QuestionDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gdi::EnsureGuiApplication();
    previous_ = AfxGetResourceHandle();
    TCHAR path[MAX_PATH];
    const DWORD length = GetModuleFileName(nullptr, path, MAX_PATH);
    std::u16string libraryPath(path, length);
    // Keeps the folder part with its backslash: C:\bin\t.exe gives C:\bin\. With no backslash,
    // npos + 1 wraps to 0 and the path becomes relative.
    libraryPath = libraryPath.substr(0, libraryPath.rfind(u'\\') + 1) + u"Configuration\\CZResources.dll";
    const HINSTANCE library = pl::LoadResourceLibrary(libraryPath.c_str());
    // A failure here skips the test body but not TearDown, which is why previous_ is filled first.
    ASSERT_NE(library, nullptr);
    AfxSetResourceHandle(library);
    setenv("QUILLORY_REGISTRY_DIR", (scratch_ / "registry").c_str(), 1);
    pl::AppProfile().SetRegistryKey(u"Orvanel", u"Quillory Choosers");
  }
  // The callbacks hold references to locals of the finished test, so they are dropped here. The
  // batch state and registry key are shared and would carry over to the next test.
  void TearDown() override {
    pl::SetDialogAutomation(nullptr);
    pl::SetMessageBoxHook(nullptr);
    GetBatchFileState() = BatchFileState();
    pl::AppProfile().SetRegistryKey(u"", u"");
    unsetenv("QUILLORY_REGISTRY_DIR");
    AfxSetResourceHandle(previous_);
  }

  // Screen coordinates, so buttons of two dialogs compare equal only when both dialogs open at the
  // same position.
  static RECT Place(HWND dialog, int id) {
    RECT rect;
    GetWindowRect(GetDlgItem(dialog, id), &rect);
    return rect;
  }
  static bool Visible(HWND dialog, int id) { return IsWindowVisible(GetDlgItem(dialog, id)) != FALSE; }
  static bool SamePlace(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
  }

  pl::ScratchFolder scratch_{"question-dialogs"};
  HINSTANCE previous_ = nullptr;
};

// In the message box form IDYES must come back as IDOK and IDNO as kAnswerNo, while allowCancel
// alone decides between the two button sets.
TEST_F(QuestionDialogTest, TheMessageBoxFormAnswersTheDialogsCodes) {
  struct Case {
    BOOL allowCancel;
    int button;
    UINT type;
    INT_PTR result;
  } const cases[] = {
      {FALSE, IDNO, MB_ICONHAND | MB_YESNO, kAnswerNo},
      {FALSE, IDYES, MB_ICONHAND | MB_YESNO, IDOK},
      {TRUE, IDCANCEL, MB_ICONHAND | MB_YESNOCANCEL, IDCANCEL},
      {TRUE, IDNO, MB_ICONHAND | MB_YESNOCANCEL, kAnswerNo},
  };
  for (const Case& c : cases) {
    UINT type = 0;
    pl::SetMessageBoxHook([&](const pl::MessageBoxRequest& request) {
      type = request.type;
      return c.button;
    });
    CYNDlg question(u"Replace a.gif?", c.allowCancel, FALSE, nullptr);
    EXPECT_EQ(question.DoModal(), c.result);
    EXPECT_EQ(type, c.type);
  }
}

TEST_F(QuestionDialogTest, TheDialogFormShowsTheQuestionOnOneLineAndEndsWithTheButtonsId) {
  for (const int button : {IDOK, kAnswerYesToAll, kAnswerNo, kAnswerNoToAll, IDCANCEL}) {
    std::u16string shown;
    pl::SetDialogAutomation([&](HWND dialog) {
      shown = dlgtest::TextOf(GetDlgItem(dialog, CYNDlg::kMessageId));
      SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
    });
    CYNDlg question(u"Replace a.gif\nin the site?", TRUE, TRUE, nullptr);
    EXPECT_EQ(question.DoModal(), button);
    EXPECT_EQ(shown, u"Replace a.gif in the site?");
  }
}

// Goes through three stages on one profile section: shown unticked, shown and ticked, then
// suppressed by a stored value. The counter proves whether a dialog came up.
TEST_F(QuestionDialogTest, AnOptionalMessageRemembersTheTickedBox) {
  int shown = 0;
  bool tick = false;
  pl::SetDialogAutomation([&](HWND dialog) {
    ++shown;
    EXPECT_EQ(dlgtest::TextOf(GetDlgItem(dialog, OptionalOkDialog::kMessageId)), u"Links need a site.");
    // Sets the box directly; the OK that follows makes the dialog transfer it into dontShowAgain.
    if (tick) SendMessageW(GetDlgItem(dialog, OptionalOkDialog::kDontShowId), BM_SETCHECK, BST_CHECKED, 0);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  ShowOptionalWarning(u"Root Relative Warning", u"Links need a site.");
  EXPECT_EQ(shown, 1);
  // The default "none" tells a missing entry from a stored FALSE.
  EXPECT_EQ(pl::AppProfile().GetProfileString(u"Optional Dialog Windows", u"Root Relative Warning", u"none"), u"none");

  tick = true;
  ShowOptionalWarning(u"Root Relative Warning", u"Links need a site.");
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(pl::AppProfile().GetProfileString(u"Optional Dialog Windows", u"Root Relative Warning"), u"TRUE");

  // Lower case must count too, as the stored value is compared without case. It is written before
  // the constructor runs, which is where the flag is read.
  pl::AppProfile().WriteProfileString(u"Optional Dialog Windows", u"Other", u"true");
  OptionalOkDialog other(u"Other", u"Never seen.", OptionalOkDialog::kWarningTemplate, nullptr);
  EXPECT_EQ(other.DoModal(), IDOK);
  EXPECT_EQ(shown, 2);
}

struct ButtonLayout {
  std::vector<int> visible;
  RECT ok{};
  RECT no{};
};

// First a batch dialog supplies the template's rectangles, then a single-file one must hide both
// to-all buttons and move the rest.
TEST_F(QuestionDialogTest, ASingleFileQuestionClosesUpItsButtons) {
  for (const BOOL allowCancel : {FALSE, TRUE}) {
    RECT before[3]{};
    ButtonLayout after;
    // The template's places, before the dialog moves anything.
    {
      pl::SetDialogAutomation([&](HWND dialog) {
        before[0] = Place(dialog, kAnswerNo);
        before[1] = Place(dialog, kAnswerNoToAll);
        before[2] = Place(dialog, IDCANCEL);
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
      });
      CYesToAllDlg batch(u"Replace?", TRUE, TRUE, nullptr, FALSE, FALSE);
      EXPECT_EQ(batch.DoModal(), IDCANCEL);
    }
    pl::SetDialogAutomation([&](HWND dialog) {
      for (const int id : {IDOK, kAnswerYesToAll, kAnswerNo, kAnswerNoToAll, IDCANCEL}) {
        if (Visible(dialog, id)) after.visible.push_back(id);
      }
      after.ok = Place(dialog, IDOK);
      after.no = Place(dialog, kAnswerNo);
      SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(kAnswerNo, BN_CLICKED), 0);
    });
    CYesToAllDlg single(u"Replace?", allowCancel, FALSE, nullptr, FALSE, TRUE);
    EXPECT_EQ(single.DoModal(), kAnswerNo);
    // With Cancel, No stands where no-to-all was and OK where No was. Without Cancel both go one
    // place further: No to Cancel's place, OK to no-to-all's.
    if (allowCancel) {
      EXPECT_EQ(after.visible, (std::vector<int>{IDOK, kAnswerNo, IDCANCEL}));
      EXPECT_TRUE(SamePlace(after.no, before[1]));
      EXPECT_TRUE(SamePlace(after.ok, before[0]));
    } else {
      EXPECT_EQ(after.visible, (std::vector<int>{IDOK, kAnswerNo}));
      EXPECT_TRUE(SamePlace(after.no, before[2]));
      EXPECT_TRUE(SamePlace(after.ok, before[1]));
    }
  }
}

TEST_F(QuestionDialogTest, TheBatchDecidesSingleFileAndJoinsLines) {
  BatchFileState& state = GetBatchFileState();
  state.focusedViewHasOneFile = [] { return true; };
  CYesToAllDlg question(u"a\nb", TRUE, FALSE, nullptr, FALSE, FALSE);
  EXPECT_TRUE(question.IsSingleFile());
  // A batch count of 3 outweighs the view's single file, which decided the answer while batchCount
  // was unset.
  state.batchCount = [] { return 3; };
  EXPECT_FALSE(question.IsSingleFile());

  struct Case {
    BOOL joinLines;
    BOOL showCheckBox;
    const char16_t* checkText;
    const char16_t* shown;
    const char16_t* caption;
  } const cases[] = {
      {TRUE, FALSE, u"", u"a b", nullptr},
      {FALSE, TRUE, u"", u"a\nb", u"&Apply to the other files"},
      {TRUE, TRUE, u"Keep going", u"a b", u"Keep going"},
  };
  // joinLines turns "a\nb" into "a b". An empty checkText leaves the caption "&Apply to the other
  // files"; a null caption means the case does not check it.
  for (const Case& c : cases) {
    std::u16string shown;
    std::u16string caption;
    bool boxVisible = false;
    bool checked = false;
    pl::SetDialogAutomation([&](HWND dialog) {
      shown = dlgtest::TextOf(GetDlgItem(dialog, CYesToAllDlg::kMessageId));
      caption = dlgtest::TextOf(GetDlgItem(dialog, CYesToAllDlg::kCheckId));
      boxVisible = Visible(dialog, CYesToAllDlg::kCheckId);
      checked = SendMessageW(GetDlgItem(dialog, CYesToAllDlg::kCheckId), BM_GETCHECK, 0, 0) == BST_CHECKED;
      SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(kAnswerYesToAll, BN_CLICKED), 0);
    });
    CYesToAllDlg batch(u"a\nb", TRUE, TRUE, nullptr, c.showCheckBox, FALSE);
    batch.joinLines = c.joinLines;
    batch.checkBoxText = c.checkText;
    EXPECT_EQ(batch.DoModal(), kAnswerYesToAll);
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(boxVisible, c.showCheckBox != FALSE);
    // Expected in every case, so the box starts ticked even when it is hidden.
    EXPECT_TRUE(checked);
    if (c.caption) {
      EXPECT_EQ(caption, c.caption);
    }
  }
}

// The transfers' question: the dialog, its to-all buttons offered inside a
// yes-to-all scope (and not for a single file outside one), answering with
// the button pressed.
TEST_F(QuestionDialogTest, TheTransfersQuestionAsksWithTheDialog) {
  // With one file in view the to-all buttons depend on the scope alone, which is what the
  // toAllShown column tells apart.
  GetBatchFileState().focusedViewHasOneFile = [] { return true; };
  YesToAllDialogQuestion question;
  YesToAllQuestion* former = SetYesToAllQuestion(&question);
  struct Case {
    bool inScope;
    int pressed;
    bool toAllShown;
  } const cases[] = {
      {true, kAnswerYesToAll, true}, {true, kAnswerNoToAll, true}, {false, kAnswerNo, false},
      {false, IDOK, false},          {false, IDCANCEL, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pressed);
    std::u16string shown;
    bool toAllShown = false;
    pl::SetDialogAutomation([&](HWND dialog) {
      shown = dlgtest::TextOf(GetDlgItem(dialog, CYesToAllDlg::kMessageId));
      toAllShown = Visible(dialog, kAnswerYesToAll) && Visible(dialog, kAnswerNoToAll);
      SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(c.pressed, BN_CLICKED), 0);
    });
    if (c.inScope) BeginYesToAllScope();
    EXPECT_EQ(AskYesToAll(u"page.htm is newer on the server."), c.pressed);
    if (c.inScope) EndYesToAllScope();
    EXPECT_EQ(shown, u"page.htm is newer on the server.");
    EXPECT_EQ(toAllShown, c.toAllShown);
  }
  // question lives on this stack frame, so the former one must be put back before it goes.
  SetYesToAllQuestion(former);
}

}  // namespace
