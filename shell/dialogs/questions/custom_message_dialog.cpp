#include "shell/dialogs/questions/custom_message_dialog.h"

#include "platform/afx/window_dc.h"
#include "platform/win/windows/window_pos.h"

namespace {

constexpr int kCaptionMargin = 8;

}  // namespace

CustomMessageDialog::CustomMessageDialog(LPCTSTR message, LPCTSTR okText, LPCTSTR cancelText, CWnd* parent,
                                         UINT templateId)
    : CorvelDialog(templateId, ActiveWindowOr(parent)), message_(message), okText_(okText), cancelText_(cancelText) {
  SetDisablesOtherWindows(true);
}

BOOL CustomMessageDialog::OnInitDialog() {
  CorvelDialog::OnInitDialog();
  if (CWnd* text = GetDlgItem(kCustomMessageTextId)) text->SetWindowText(message_);
  if (CWnd* ok = GetDlgItem(IDOK)) {
    ok->SetWindowText(okText_);
    FitOkButton(*ok);
  }
  if (CWnd* cancel = GetDlgItem(IDCANCEL)) cancel->SetWindowText(cancelText_);
  return TRUE;
}

void CustomMessageDialog::FitOkButton(CWnd& ok) {
  // Measured in the window's own context font, as the caption was sized.
  CClientDC dc(this);
  const int needed = dc.GetTextExtent(okText_.GetString(), okText_.GetLength()).cx + 2 * kCaptionMargin;
  RECT button{};
  ok.GetWindowRect(&button);
  POINT topLeft{button.left, button.top};
  POINT bottomRight{button.right, button.bottom};
  ScreenToClient(&topLeft);
  ScreenToClient(&bottomRight);
  if (bottomRight.x - topLeft.x >= needed) return;
  ok.SetWindowPos(nullptr, bottomRight.x - needed, topLeft.y, needed, bottomRight.y - topLeft.y,
                  SWP_NOZORDER | SWP_NOACTIVATE);
}
