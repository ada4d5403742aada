/*
 * Offers the two answers in a drop-down and, when OK is pressed, turns the selected index into the
 * program's online state.
 */
#include "server/connect/work_offline_dialog.h"

#include "SiteFTP/definitions/working_online.h"
#include "foundation/strings/string_tables.h"
#include "platform/dlg/control_styles.h"
#include "server/connect/online_state.h"
#include "shell/dialogs/base/dialog_help.h"

namespace {

constexpr int kWorkOfflineChoice = 0;

}  // namespace

BEGIN_MESSAGE_MAP(CZWorkOfflineDialog, CorvelDialog)
ON_COMMAND(kHelpId, OnHelp)
ON_COMMAND(IDHELP, OnHelp)
END_MESSAGE_MAP()

CZWorkOfflineDialog::CZWorkOfflineDialog(CWnd* parent) : CorvelDialog(kTemplate, ActiveWindowOr(parent)) {}

BOOL CZWorkOfflineDialog::OnInitDialog() {
  CorvelDialog::OnInitDialog();
  const HWND choice = ::GetDlgItem(m_hWnd, kChoiceId);
  CString text;
  // The order of the keys gives each entry its index, and kWorkOfflineChoice counts on work
  // offline being at 0. A box with CBS_SORT would order them by text instead.
  for (const char16_t* key : {u"WorkOfflineDialog/work offline", u"WorkOfflineDialog/try to connect"})
    ::SendMessageW(choice, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(GetLocalizedString(text, key).GetString()));
  ::SendMessageW(choice, CB_SETCURSEL, kWorkOfflineChoice, 0);
  return TRUE;
}

void CZWorkOfflineDialog::OnOK() {
  const bool offline = ::SendMessageW(::GetDlgItem(m_hWnd, kChoiceId), CB_GETCURSEL, 0, 0) == kWorkOfflineChoice;
  SetWorkingOnline(!offline);
  // Only the offline answer is stored here. Choosing to connect changes the online state and
  // leaves the preference untouched.
  if (offline) StoreWorkOfflinePreference(true);
  CorvelDialog::OnOK();
}

void CZWorkOfflineDialog::OnHelp() { ShowDialogHelp(kHelpTopic, kHelpContextCommand); }
