/*
 * Fills the template the caller names with the caller's texts and lays its buttons out before the
 * question is answered. Help is settled first: OK may move into the place it frees, and only then
 * is OK widened, from the right edge it has by that time. Both help commands and the help message
 * end in the one callback, which has to be offered before the dialog opens to keep the button.
 */
#include "shell/dialogs/questions/custom_message_dialog.h"

#include "platform/afx/window_dc.h"
#include "platform/win/system/message_box.h"
#include "platform/win/windows/window_pos.h"
#include "shell/dialogs/base/dialog_geometry.h"
#include "shell/dialogs/base/dialog_help.h"

namespace {

using dialog_geometry::ItemRect;
using dialog_geometry::PlaceItem;

constexpr int kCaptionMargin = 8;

}  // namespace

BEGIN_MESSAGE_MAP(CustomMessageDialog, CorvelDialog)
ON_COMMAND(IDHELP, OnHelp)
ON_COMMAND(kHelpCommandId, OnHelp)
ON_MESSAGE(kCommandHelpMessage, OnCommandHelp)
END_MESSAGE_MAP()

CustomMessageDialog::CustomMessageDialog(LPCTSTR message, LPCTSTR okText, LPCTSTR cancelText, CWnd* parent,
                                         UINT templateId)
    : CorvelDialog(templateId, ActiveWindowOr(parent)), message_(message), okText_(okText), cancelText_(cancelText) {
  SetDisablesOtherWindows(true);
}

BOOL CustomMessageDialog::OnInitDialog() {
  CorvelDialog::OnInitDialog();
  if (CWnd* text = GetDlgItem(kCustomMessageTextId)) text->SetWindowText(message_);
  if (CWnd* help = GetDlgItem(IDHELP); help && !showHelp_) CloseUpForHiddenHelp(*help);
  if (CWnd* ok = GetDlgItem(IDOK)) {
    ok->SetWindowText(okText_);
    FitOkButton(*ok);
  }
  if (CWnd* cancel = GetDlgItem(IDCANCEL)) cancel->SetWindowText(cancelText_);
  return TRUE;
}

void CustomMessageDialog::OnHelp() {
  if (showHelp_) showHelp_();
}

LRESULT CustomMessageDialog::OnCommandHelp(WPARAM, LPARAM) {
  // Unanswered, the request goes on to the windows around the question.
  if (!showHelp_) return FALSE;
  showHelp_();
  return TRUE;
}

void CustomMessageDialog::CloseUpForHiddenHelp(CWnd& help) {
  help.ShowWindow(SW_HIDE);
  help.EnableWindow(FALSE);
  // Cancel gives the distance between two buttons; without it nothing can be measured and OK stays
  // put.
  if (!GetDlgItem(IDCANCEL)) return;
  // With Help at 200 and Cancel at 120 the step is 80, so Cancel lands on 200.
  const int step = ItemRect(m_hWnd, IDHELP).left - ItemRect(m_hWnd, IDCANCEL).left;
  for (const int id : {IDOK, IDCANCEL}) {
    const RECT place = ItemRect(m_hWnd, id);
    PlaceItem(m_hWnd, id, place.left + step, place.top);
  }
}

void CustomMessageDialog::FitOkButton(CWnd& ok) {
  // Measured in the window's own context font, as the caption was sized.
  CClientDC dc(this);
  // A caption 90 wide needs 106; a button from 125 to 200 then starts at 94 and still ends at 200.
  const int needed = dc.GetTextExtent(okText_.GetString(), okText_.GetLength()).cx + 2 * kCaptionMargin;
  const RECT button = ItemRect(m_hWnd, IDOK);
  if (button.right - button.left >= needed) return;
  ok.SetWindowPos(nullptr, button.right - needed, button.top, needed, button.bottom - button.top,
                  SWP_NOZORDER | SWP_NOACTIVATE);
}
