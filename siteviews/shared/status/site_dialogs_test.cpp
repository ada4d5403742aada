// The site error dialog, the export choice and the cache scan window on the
// program's own templates, driven as the user would: each modal dialog is
// read and answered when it waits for input, time passing on the virtual
// clock.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/afx/win_app.h"
#include "platform/base/strings/utf.h"
#include "platform/base/time/clock.h"
#include "platform/dlg/control_styles.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/res/resource_library.h"
#include "platform/win/system/message_box.h"
#include "platform/win/windows/window_automation.h"
#include "shell/controls/services/window_text_safe.h"
#include "shell/controls/testing/program_resources.h"
#include "shell/dialogs/base/dialog_help.h"
#include "siteviews/shared/status/site_error_dialog.h"
#include "siteviews/shared/status/site_export_login_dialog.h"
#include "siteviews/shared/status/site_view_status_dialog.h"

namespace {

bool Visible(HWND dialog, int id) { return ::IsWindowVisible(::GetDlgItem(dialog, id)) != FALSE; }

std::string ItemText(HWND dialog, int id) {
  CString text;
  GetWindowTextSafe(::GetDlgItem(dialog, id), text);
  return pl::ToUtf8(text);
}

RECT ScreenRect(HWND window) {
  RECT r{};
  ::GetWindowRect(window, &r);
  return r;
}

class SiteDialogsTest : public ::testing::Test {
 protected:
  SiteDialogsTest() {
    pl::InstallStringResourceLoader();
    pl::RegisterDialogClasses();
  }
  // The automation callback holds this fixture's address, so it is taken out before the fixture
  // goes.
  ~SiteDialogsTest() override { pl::SetDialogAutomation(nullptr); }

  // The answer given to each dialog that waits, once.
  void WhenShown(std::function<void(HWND)> answer) {
    pl::SetDialogAutomation([this, answer](HWND dialog) {
      // The window is marked as answered before the answer runs, so a further call for the same
      // dialog does nothing, even one made while the answer is still at work.
      if (answered_ == dialog) return;
      answered_ = dialog;
      answer(dialog);
    });
  }

  CWinApp app_;
  controls_test::ProgramResources resources_;
  pl::VirtualClock clock_;
  // The dialog answered last. Loops that set it back to null between dialogs do so because Windows
  // may give a new window the handle of a destroyed one, which would then pass for answered.
  HWND answered_ = nullptr;
};

TEST_F(SiteDialogsTest, TheErrorDialogShowsTheButtonsAskedForAndAnswersByItselfAfterItsTimeOut) {
  // With no flags neither OK nor Retry is visible, yet Retry is the default and the time-out
  // answers IDRETRY. The first-button flag moves both to IDOK. Number -1 hides the number and its
  // label, while 0 is shown like a positive one.
  struct Case {
    int flags;
    int number;
    bool ok, retry, numberShown;
    int answer;
  } const cases[] = {
      {0, 2, false, false, true, IDRETRY},
      {kErrorFirstButtonGiven | kErrorMiddleButton, -1, true, true, false, IDOK},
      {kErrorFirstButtonGiven, 0, true, false, true, IDOK},
  };
  for (const Case& c : cases) {
    bool seen = false;
    WhenShown([&](HWND dialog) {
      seen = true;
      EXPECT_EQ(Visible(dialog, IDOK), c.ok) << c.flags;
      EXPECT_EQ(Visible(dialog, IDRETRY), c.retry) << c.flags;
      EXPECT_TRUE(Visible(dialog, IDCANCEL));
      EXPECT_EQ(Visible(dialog, kSiteErrorNumberId), c.numberShown);
      EXPECT_EQ(Visible(dialog, kSiteErrorNumberLabelId), c.numberShown);
      if (c.numberShown) {
        EXPECT_EQ(ItemText(dialog, kSiteErrorNumberId), std::to_string(c.number));
      }
      EXPECT_EQ(ItemText(dialog, kSiteErrorMessageId), "The server closed the connection.");
      // DM_GETDEFID returns the button's id in the low word and a marker in the high word, so the
      // low word alone is compared.
      EXPECT_EQ(static_cast<int>(LOWORD(::SendMessageW(dialog, DM_GETDEFID, 0, 0))), c.ok ? IDOK : IDRETRY);
      // The virtual clock moves by the whole time-out given to the constructor below, 5000 ms, so
      // the dialog's timer falls due and ends it without a click.
      pl::VirtualClock::AdvanceTime(5000);
    });
    CSiteErrorDialog dialog(u"The server closed the connection.", c.number, c.flags, u"Skip", nullptr, 5000, nullptr);
    EXPECT_EQ(dialog.DoModal(), c.answer) << c.flags;
    // Proves that the callback ran, since its checks count for nothing if no dialog came up.
    EXPECT_TRUE(seen);
  }
}

TEST_F(SiteDialogsTest, TheErrorDialogsButtonsAnswerAndCaptionsAreTheCallers) {
  struct Case {
    int button;
    int answer;
  } const cases[] = {{IDOK, IDOK}, {IDRETRY, IDRETRY}, {IDCANCEL, IDCANCEL}};
  for (const Case& c : cases) {
    WhenShown([&](HWND dialog) {
      EXPECT_EQ(ItemText(dialog, IDOK), "Skip");
      EXPECT_EQ(ItemText(dialog, IDCANCEL), "Stop");
      ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(c.button, BN_CLICKED), 0);
    });
    SiteErrorRequest request;
    request.text = u"Retry?";
    // All three buttons are asked for, with captions for the first and third. The click arrives as
    // the WM_COMMAND a real button sends, so the dialog's own command handling picks the answer.
    request.options = kErrorFirstButtonGiven | kErrorThirdButtonGiven | kErrorMiddleButton;
    request.firstButton = u"Skip";
    request.thirdButton = u"Stop";
    SiteErrorDialogAsker asker;
    EXPECT_EQ(asker.Show(request), c.answer);
    answered_ = nullptr;
  }
}

TEST_F(SiteDialogsTest, ALongErrorMessageGrowsTheDialogAndTheButtonsStayBelowIt) {
  RECT heights[2]{};
  CString messages[2] = {u"Short.", u""};
  // Thirty sentences have to wrap onto more lines than the control holds, which is what makes
  // FitMessage grow the dialog.
  for (int i = 0; i < 30; ++i) messages[1] += u"The connection to the server was lost while the page was put. ";
  for (int i = 0; i < 2; ++i) {
    WhenShown([&](HWND dialog) {
      heights[i] = ScreenRect(dialog);
      // Both rectangles are in screen coordinates, so the button and the text can be compared
      // directly.
      const RECT text = ScreenRect(::GetDlgItem(dialog, kSiteErrorMessageId));
      EXPECT_GE(ScreenRect(::GetDlgItem(dialog, IDCANCEL)).top, text.bottom);
      EXPECT_LE(ScreenRect(::GetDlgItem(dialog, IDCANCEL)).bottom, heights[i].bottom);
      ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    // A number of -1 hides the number and a time-out of -1 starts no timer, so the Cancel click is
    // what ends the dialog.
    CSiteErrorDialog(messages[i], -1, 1, nullptr, nullptr, -1, nullptr).DoModal();
    answered_ = nullptr;
  }
  EXPECT_GT(heights[1].bottom - heights[1].top, heights[0].bottom - heights[0].top);
}

TEST_F(SiteDialogsTest, TheExportChoiceKeepsThePersonalSettingsUnlessToldOtherwise) {
  // The first row accepts the starting choice and gets 11. The second picks the other button first
  // and gets 10. The third cancels, and the stored choice plays no part.
  struct Case {
    int click;  // 0: none
    int button;
    int answer;
  } const cases[] = {{0, IDOK, 11}, {kExportWithoutPersonalId, IDOK, 10}, {0, IDCANCEL, IDCANCEL}};
  for (const Case& c : cases) {
    WhenShown([&](HWND dialog) {
      EXPECT_EQ(::SendDlgItemMessageW(dialog, kExportWithPersonalId, BM_GETCHECK, 0, 0), BST_CHECKED);
      EXPECT_FALSE(Visible(dialog, kHelpCommandId));
      // BM_CLICK acts like the mouse: the button sends BN_CLICKED to the dialog, which changes the
      // stored choice. Setting the check mark alone would leave the answer at 11.
      if (c.click) ::SendMessageW(::GetDlgItem(dialog, c.click), BM_CLICK, 0, 0);
      ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(c.button, BN_CLICKED), 0);
    });
    CSiteExportLoginDlg dialog(nullptr);
    EXPECT_EQ(dialog.DoModal(), c.answer) << c.click;
    answered_ = nullptr;
  }
}

TEST_F(SiteDialogsTest, TheScanWindowStaysOpenWhenCancelledAndForgetsTheCancelWhenMadeAgain) {
  CWnd owner;
  owner.CreateEx(0, nullptr, u"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr);
  SiteViewStatusDialog window;
  ASSERT_TRUE(window.Create(&owner));
  window.SetTitle(u"Site Cache - Shop");
  window.ShowCancelControls(false);
  window.SetStatusText(u"Loading the site cache...");
  window.BringToTop();
  EXPECT_EQ(ItemText(window.m_hWnd, kSiteScanStatusId), "Loading the site cache...");
  CString title;
  window.GetWindowText(title);
  EXPECT_EQ(pl::ToUtf8(title), "Site Cache - Shop");
  EXPECT_FALSE(Visible(window.m_hWnd, IDCANCEL));
  EXPECT_FALSE(Visible(window.m_hWnd, kSiteScanSecondTextId));
  window.ShowCancelControls(true);
  EXPECT_TRUE(Visible(window.m_hWnd, IDCANCEL));
  EXPECT_TRUE(Visible(window.m_hWnd, kSiteScanSecondTextId));
  EXPECT_FALSE(window.PumpAndCheckCancel());
  // The press is posted, not sent, so it waits in the queue until PumpAndCheckCancel takes it out.
  // The second round shows that another press does not close the window either.
  for (int press = 0; press < 2; ++press) {
    ::PostMessageW(window.m_hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    EXPECT_TRUE(window.PumpAndCheckCancel()) << press;
    EXPECT_TRUE(window.HasWindow()) << "the owner decides when it goes";
  }
  window.Close();
  EXPECT_FALSE(window.HasWindow());
  EXPECT_TRUE(window.PumpAndCheckCancel()) << "kept until the window is made again";
  // A window made again starts without the earlier cancel, and it needs no owner.
  ASSERT_TRUE(window.Create(nullptr));
  EXPECT_FALSE(window.PumpAndCheckCancel());
  window.Close();
  owner.DestroyWindow();
  PumpUntilIdle();
}

}  // namespace
