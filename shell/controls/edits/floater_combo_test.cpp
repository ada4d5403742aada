// Enter in a panel combo box on a real dialog with a default button.
#include "shell/controls/edits/floater_combo.h"

#include <gtest/gtest.h>

#include "platform/afx/routed_pump.h"
#include "platform/dlg/afx_dialog.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/res/dialog_template.h"

namespace {

constexpr int kComboId = 100;

// Keeps what reaches it: the default button's OK and the box's focus loss.
class ComboDialog : public CDialog {
 public:
  void OnOK() override { ++oks; }
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    // A control's notification packs its id in the low word and the code in the high word. The
    // text is read at the moment of the loss, so the log holds what an owner would commit.
    if (LOWORD(wParam) == kComboId && HIWORD(wParam) == CBN_KILLFOCUS) {
      CString text;
      GetDlgItemText(kComboId, text);
      committed.push_back(text);
    }
    // Passed on in both cases, since OnOK is reached through the base class's handling of IDOK.
    return CDialog::OnCommand(wParam, lParam);
  }
  int oks = 0;
  std::vector<CString> committed;
};

pl::DialogTemplate ComboForm() {
  pl::DialogTemplate form;
  form.style = WS_POPUP | WS_CAPTION | WS_VISIBLE;
  form.cx = 200;
  form.cy = 80;
  pl::DialogItemTemplate combo;
  combo.className = u"ComboBox";
  combo.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWN;
  combo.x = 10, combo.y = 10, combo.cx = 120, combo.cy = 60;
  combo.id = kComboId;
  pl::DialogItemTemplate ok;
  ok.className = u"Button";
  ok.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON;
  ok.x = 140, ok.y = 10, ok.cx = 50, ok.cy = 14;
  ok.id = IDOK;
  ok.text = pl::ResourceId{0, u"OK"};
  form.items = {combo, ok};
  return form;
}

TEST(FloaterCombo, EnterCommitsTheTextAndNeverReachesTheDefaultButton) {
  gdi::EnsureGuiApplication();
  pl::RegisterDialogClasses();
  const pl::DialogTemplate form = ComboForm();
  // The second round leaves the dialog's combo box as it is. Enter then does press OK once, which
  // shows that the count of 0 in the first round is the work of CFloaterCombo.
  for (const bool panelCombo : {true, false}) {
    ComboDialog dialog;
    ASSERT_TRUE(dialog.CreateIndirect(&form, nullptr));
    CFloaterCombo floater;
    if (panelCombo) {
      // The dialog has already created the control; subclassing attaches floater to that window,
      // so its PreTranslateMessage gets a say.
      ASSERT_TRUE(floater.SubclassDlgItem(kComboId, &dialog));
    }
    const HWND combo = ::GetDlgItem(dialog.m_hWnd, kComboId);
    ::SetFocus(combo);
    PumpRoutedUntilIdle();
    dlgtest::Type(combo, u"Bold");
    dlgtest::SendKey(dlgtest::KeyTarget(combo), QEvent::KeyPress, VK_RETURN, Qt::NoModifier, QStringLiteral("\r"));
    PumpRoutedUntilIdle();
    dlgtest::SendKey(dlgtest::KeyTarget(combo), QEvent::KeyRelease, VK_RETURN);
    PumpRoutedUntilIdle();
    EXPECT_EQ(dialog.oks, panelCombo ? 0 : 1) << panelCombo;
    if (panelCombo) {
      // One entry means the focus left the box just once, with the typed text already in it.
      EXPECT_EQ(dialog.committed, std::vector<CString>{CString(u"Bold")});
      EXPECT_EQ(::GetFocus(), combo) << "the focus comes back";
      // Detached while the window still exists: floater is declared after the dialog, and
      // DestroyWindow below takes the control away.
      floater.UnsubclassWindow();
    }
    dialog.DestroyWindow();
  }
}

}  // namespace
