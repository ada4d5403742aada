/*
 * Fills two modal dialogs with localized texts, checks one option beforehand and turns the option
 * checked at OK into a value the caller reads afterwards. The replace dialog's flag remains false
 * unless OK finds replacing checked. The timestamp dialog is driven through Run, which stores the
 * contact before DoModal because OnInitDialog builds its texts from it; SetDirectEdit must
 * therefore be called before Run.
 */
#include "workflow/dialogs/publish_choice_dialogs.h"

#include "foundation/strings/string_tables.h"

namespace {

constexpr DWORD kReplaceFileHelp = 160162;
constexpr DWORD kTimestampMismatchHelp = 145110;

}  // namespace

ReplaceFileOptionDialog::ReplaceFileOptionDialog(const CString& fileName, CWnd* parent)
    : CorvelHelpedDialog(kTemplate, parent, kReplaceFileHelp), fileName_(fileName) {}

BOOL ReplaceFileOptionDialog::OnInitDialog() {
  CorvelHelpedDialog::OnInitDialog();
  CString text;
  SetDlgItemText(kQuestion, FormatLocalizedString(text, u"replace file/how to handle dup file", fileName_));
  SetDlgItemText(kReplace, FormatLocalizedString(text, u"replace file/how to handle dup file/replace", fileName_));
  CheckDlgButton(kReplace, BST_CHECKED);
  CheckDlgButton(kKeep, BST_UNCHECKED);
  return TRUE;
}

void ReplaceFileOptionDialog::OnOK() {
  // Read before the base class ends the dialog, while the button can still be asked.
  replace_ = IsDlgButtonChecked(kReplace) == BST_CHECKED;
  CorvelHelpedDialog::OnOK();
}

TimestampMismatchDialog::TimestampMismatchDialog(CWnd* parent)
    : CorvelHelpedDialog(kTemplate, ActiveWindowOr(parent), kTimestampMismatchHelp) {}

int TimestampMismatchDialog::Run(const CString& administratorContact, const CString& secondText) {
  administratorContact_ = administratorContact;
  secondText_ = secondText;
  if (administratorContact_.IsEmpty())
    GetLocalizedString(administratorContact_, u"TimestampMismatchDialog/no admin email text");
  // Reset at each run, so a reused dialog cannot return its previous answer.
  result_ = kCancelled;
  DoModal();
  return result_;
}

// With direct edit on, "TimestampMismatchDialog/warning text" becomes
// "TimestampMismatchDialog/warning text/direct edit", so each key used here needs both entries.
CString TimestampMismatchDialog::KeyText(const char16_t* key) const {
  CString full = key;
  if (directEdit_) full += u"/direct edit";
  CString text;
  return FormatLocalizedString(text, full.GetString(), administratorContact_);
}

BOOL TimestampMismatchDialog::OnInitDialog() {
  CorvelHelpedDialog::OnInitDialog();
  SetDlgItemText(kWarning, KeyText(u"TimestampMismatchDialog/warning text"));
  SetDlgItemText(kOverwrite, KeyText(u"TimestampMismatchDialog/overwrite option"));
  SetDlgItemText(kNewPage, KeyText(u"TimestampMismatchDialog/new page option"));
  CheckDlgButton(kNewPage, BST_CHECKED);
  CheckDlgButton(kOverwrite, BST_UNCHECKED);
  return TRUE;
}

void TimestampMismatchDialog::OnOK() {
  if (IsDlgButtonChecked(kOverwrite) == BST_CHECKED) {
    result_ = kOverwritePage;
  } else if (IsDlgButtonChecked(kNewPage) == BST_CHECKED) {
    result_ = kPublishAsNewPage;
  } else {
    // With neither option checked, OK counts as cancelling.
    OnCancel();
    return;
  }
  CorvelHelpedDialog::OnOK();
}

void TimestampMismatchDialog::OnCancel() {
  result_ = kCancelled;
  CorvelHelpedDialog::OnCancel();
}
