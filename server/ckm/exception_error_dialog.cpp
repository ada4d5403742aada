/*
 * Shows a server error in a modal dialog that opens with the server's own message folded away.
 * ShowServerException shortens the address and runs the dialog; OnInitDialog looks the error's
 * code up in a table that gives both the heading and whether the details button stays. The message
 * is put into its control at once, so OnDetails only has to unfold it. Unfolding goes one way: no
 * handler here folds the message again.
 */
#include "server/ckm/exception_error_dialog.h"

#include "foundation/strings/string_tables.h"
#include "platform/win/input/window_input.h"
#include "shell/app/look/ui_fonts.h"
#include "shell/dialogs/base/dialog_help.h"

namespace {

constexpr int kBoldFont = 4;

struct Heading {
  int code;
  const char16_t* key;
  bool details;
};

constexpr Heading kHeadings[] = {
    {20, u"AdminServer/error/invalid commication", false}, {404, u"AdminServer/error/no working server", false},
    {26, u"AdminServer/error/no working server", false},   {8, u"AdminServer/error/invalid commication", true},
    {3, u"AdminServer/error/invalid commication", true},   {9, u"AdminServer/error/invalid commication", true},
    {13, u"AdminServer/error/invalid commication", true},
};

}  // namespace

BEGIN_MESSAGE_MAP(ExceptionErrorDialog, ResizableDlg)
ON_COMMAND(kDetailsId, OnDetails)
ON_COMMAND(kHelpId, OnHelp)
END_MESSAGE_MAP()

ExceptionErrorDialog::ExceptionErrorDialog(const CAdminServerException& exception, const CString& serverAddress)
    : ResizableDlg(kTemplate, nullptr, true), exception_(exception), serverAddress_(serverAddress) {}

// Sets details on both paths, so the caller's initial value never counts. Code 404 gives the "no
// working server" heading without details; a code not in the table, such as 500, gets the generic
// heading with them.
const char16_t* ExceptionErrorDialog::HeadingKey(int code, bool& details) {
  for (const Heading& heading : kHeadings) {
    if (heading.code == code) {
      details = heading.details;
      return heading.key;
    }
  }
  details = true;
  return u"AdminServer/error/generic server error";
}

BOOL ExceptionErrorDialog::OnInitDialog() {
  ResizableDlg::OnInitDialog();
  bool details = true;
  CString heading;
  GetLocalizedString(heading, HeadingKey(exception_.code, details));
  SetDlgItemText(kHeadingId, heading);
  if (CFont* bold = GetInterfaceFont(kBoldFont))
    GetDlgItem(kHeadingId)->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(bold->GetSafeHandle()));
  SetDlgItemText(kAddressId, serverAddress_);
  SetDlgItemText(kMessageId, exception_.message);
  // Hidden first: the section closes its gap and keeps it hidden.
  GetDlgItem(kMessageId)->ShowWindow(SW_HIDE);
  layout_.CollapseSection(kMessageId);
  if (!details) GetDlgItem(kDetailsId)->ShowWindow(SW_HIDE);
  // Focus is set by hand, so the method returns FALSE; TRUE would let the dialog manager move it
  // to the first control.
  GetDlgItem(IDOK)->SetFocus();
  return FALSE;
}

void ExceptionErrorDialog::OnDetails() {
  GetDlgItem(kDetailsId)->ShowWindow(SW_HIDE);
  if (layout_.ExpandSection(kMessageId)) GetDlgItem(kMessageId)->ShowWindow(SW_SHOW);
}

void ExceptionErrorDialog::OnOK() {
  // Control held down shows the message instead of closing.
  if (GetKeyState(VK_CONTROL) & 0x8000) {
    // This also reaches the message for codes whose details button was hidden.
    OnDetails();
    return;
  }
  ResizableDlg::OnOK();
}

void ExceptionErrorDialog::OnHelp() { ShowDialogHelp(kHelpTopic, kHelpContextCommand); }

void ShowServerException(const CAdminServerException& exception, const CString& serverAddress) {
  CString shown = serverAddress;
  // The comparison is case-sensitive. "/keys/ckm" has 9 characters, so the first 6 remain:
  // "/keys/".
  if (shown.Right(3) == u"ckm") shown = shown.Left(shown.GetLength() - 3);
  ExceptionErrorDialog(exception, shown).DoModal();
}
