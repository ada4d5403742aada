/*
 * Asks how a layout table should get its spacer image and turns the checked radio button into a
 * number for the caller. OnInitDialog puts the message together from two numbered strings and
 * checks the first radio; OnOK reads the radios back, and stores choice only once a decision to do
 * without has been confirmed.
 */
#include "shell/dialogs/questions/spacer_image_prompt.h"

#include "foundation/strings/string_tables.h"
#include "shell/dialogs/base/dialog_help.h"

namespace {

constexpr int kSpacerInTableText = 15980;
constexpr int kSpacerOutsideTableText = 15983;
constexpr int kSpacerChoicesText = 15982;
constexpr int kSpacerWithoutConfirmText = 15993;

}  // namespace

BEGIN_MESSAGE_MAP(SpacerImagePromptDialog, CorvelDialog)
ON_COMMAND(kHelpCommandId, OnHelp)
ON_COMMAND(IDHELP, OnHelp)
END_MESSAGE_MAP()

SpacerImagePromptDialog::SpacerImagePromptDialog(CWnd* parent, bool inLayoutTable)
    : CorvelDialog(kSpacerImagePromptTemplate, ActiveWindowOr(parent)), inLayoutTable_(inLayoutTable) {}

BOOL SpacerImagePromptDialog::OnInitDialog() {
  CorvelDialog::OnInitDialog();
  CString message = LookupNumberedString(inLayoutTable_ ? kSpacerInTableText : kSpacerOutsideTableText);
  if (!inLayoutTable_)
    if (CWnd* without = GetDlgItem(kSpacerImageWithoutRadio)) without->ShowWindow(SW_HIDE);
  message += u"\r\n";
  message += LookupNumberedString(kSpacerChoicesText);
  SetDlgItemText(kSpacerImageMessage, message);
  // The three radio ids run from 10604 to 10606 without a gap, so this checks the first and clears
  // the other two.
  CheckRadioButton(kSpacerImageCreateRadio, kSpacerImageWithoutRadio, kSpacerImageCreateRadio);
  return TRUE;
}

void SpacerImagePromptDialog::OnOK() {
  const int checked = GetCheckedRadioButton(kSpacerImageCreateRadio, kSpacerImageWithoutRadio);
  // Doing without changes the table for good, so it is confirmed first.
  if (checked == kSpacerImageWithoutRadio &&
      AfxMessageBox(LookupNumberedString(kSpacerWithoutConfirmText), MB_OKCANCEL, kSpacerWithoutConfirmText) != IDOK)
    return;
  CorvelDialog::OnOK();
  // With no radio checked GetCheckedRadioButton returns 0, which ends up as choice 0, the same as
  // create.
  choice = checked == kSpacerImageWithoutRadio ? 2 : checked == kSpacerImageExistingRadio ? 1 : 0;
}

void SpacerImagePromptDialog::OnHelp() {
  ShowDialogHelp(kPageHelpBase + kSpacerImagePromptTemplate, kHelpContextCommand);
}
