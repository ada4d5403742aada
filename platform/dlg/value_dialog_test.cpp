/*
 * Drives the modal dialog from an automation callback, which types a text and then sends IDOK or
 * IDCANCEL to end the run.
 */
#include "platform/dlg/value_dialog.h"

#include <gtest/gtest.h>

#include "platform/dlg/testing/dialog_testing.h"

namespace {

class ValueDialogTest : public testing::Test {
 protected:
  void SetUp() override { gdi::EnsureGuiApplication(); }
  // The first callback captures the test's locals by reference, so it must not stay installed
  // after the test.
  void TearDown() override { pl::SetDialogAutomation(nullptr); }
};

TEST_F(ValueDialogTest, TheEditedValueComesBackOnOkOnly) {
  std::u16string shown, title;
  pl::SetDialogAutomation([&](HWND hwnd) {
    shown = dlgtest::TextOf(GetDlgItem(hwnd, kValueDialogEditBox));
    title = dlgtest::TextOf(hwnd);
    SetDlgItemTextW(hwnd, kValueDialogEditBox, u"_top");
    SendMessageW(hwnd, WM_COMMAND, IDOK, 0);
  });
  CString value(u"main");
  EXPECT_EQ(RunValueDialog(nullptr, CString(u"Target"), CString(u"Frame:"), value), IDOK);
  EXPECT_EQ(shown, u"main");
  EXPECT_EQ(title, u"Target");
  EXPECT_EQ(value, u"_top");

  pl::SetDialogAutomation([](HWND hwnd) {
    SetDlgItemTextW(hwnd, kValueDialogEditBox, u"lost");
    SendMessageW(hwnd, WM_COMMAND, IDCANCEL, 0);
  });
  // The value still holds _top from the first run, so finding it again shows that Cancel drops the
  // typed text.
  EXPECT_EQ(RunValueDialog(nullptr, CString(u"Target"), CString(u"Frame:"), value), IDCANCEL);
  EXPECT_EQ(value, u"_top");
}

}  // namespace
