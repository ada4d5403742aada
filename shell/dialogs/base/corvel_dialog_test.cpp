// The dialog base on a real template run modally: the program's other
// windows wait while it runs when it asks so, and the application's own
// dialog font reaches every control when the application uses it and
// outlives the dialog.
#include "shell/dialogs/base/corvel_dialog.h"

#include <gtest/gtest.h>

#include "foundation/drawing/ui_font_table.h"
#include "platform/gdi/afxgdi.h"
#include "platform/win/messages/control_messages.h"
#include "platform/win/windows/window_automation.h"
#include "shell/dialogs/base/dialog_font.h"
#include "shell/dialogs/testing/dialog_test_support.h"

namespace {

class CorvelDialogTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(resources_.Loaded());
    ASSERT_TRUE(other_.CreateEx(0, nullptr, u"other", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr));
  }
  void TearDown() override {
    pl::SetDialogAutomation(nullptr);
    SetUseCustomDialogFont(false);
  }

  dlgtest::TestResources resources_{"layout_dialogs.rc"};
  CWnd other_;
};

TEST_F(CorvelDialogTest, OtherWindowsWaitOnlyWhenTheDialogAsks) {
  for (const bool disable : {false, true}) {
    bool otherEnabled = true;
    pl::SetDialogAutomation([&](HWND dialog) {
      otherEnabled = ::IsWindowEnabled(other_.m_hWnd) != FALSE;
      ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    CorvelDialog dialog(3001, nullptr);
    dialog.SetDisablesOtherWindows(disable);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(otherEnabled, !disable);
    EXPECT_TRUE(::IsWindowEnabled(other_.m_hWnd));
  }
}

TEST_F(CorvelDialogTest, TheApplicationsDialogFontReachesEveryControl) {
  UIFontTable::Instance().Initialize();
  CFont* font = UIFontTable::Instance().GetFont(0, 0);
  ASSERT_NE(font, nullptr);
  SetUseCustomDialogFont(true);
  CorvelDialog dialog(3001, nullptr);
  ASSERT_TRUE(dialog.Create(3001u, nullptr));
  EXPECT_EQ(::SendMessageW(::GetDlgItem(dialog, 3011), WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(font->m_hObject));
  EXPECT_EQ(::SendMessageW(::GetDlgItem(dialog, IDOK), WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(font->m_hObject));
  dialog.SetTitle(u"Renamed");
  CString caption;
  dialog.GetWindowText(caption);
  EXPECT_EQ(caption, CString(u"Renamed"));
}

// The interface font a dialog was given stays the program's after the
// dialog closes: the next window measures and draws with the same font.
TEST_F(CorvelDialogTest, TheApplicationsDialogFontOutlivesEveryDialogThatUsedIt) {
  UIFontTable::Instance().Initialize();
  CFont* font = UIFontTable::Instance().GetFont(0, 0);
  ASSERT_NE(font, nullptr);
  LOGFONTW before{};
  ASSERT_TRUE(font->GetLogFont(&before));
  SetUseCustomDialogFont(true);
  for (int shown = 0; shown < 2; ++shown) {
    pl::SetDialogAutomation([](HWND dialog) { ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); });
    CorvelDialog dialog(3001, nullptr);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    ASSERT_EQ(::GetObjectType(font->m_hObject), static_cast<DWORD>(OBJ_FONT)) << "freed by dialog " << shown;
    LOGFONTW after{};
    ASSERT_TRUE(font->GetLogFont(&after));
    EXPECT_EQ(after.lfHeight, before.lfHeight);
    EXPECT_EQ(CString(after.lfFaceName), CString(before.lfFaceName));
  }
}

}  // namespace
