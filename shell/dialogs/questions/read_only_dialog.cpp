/*
 * Shows the file's text in a read-only question and ends it with the id of the choice pressed. The
 * template id picks the window and also decides whether the last choice is relabelled.
 */
#include "shell/dialogs/questions/read_only_dialog.h"

#include "foundation/strings/string_tables.h"

namespace {

constexpr int kReadOnlyFirstChoiceText = 10066;
constexpr int kReadOnlyLastChoiceText = 10067;

void LabelReadOnlyChoice(CWnd& dialog, int id, int textId, bool show) {
  CWnd* button = dialog.GetDlgItem(id);
  // A template without this button is left as it is.
  if (!button) return;
  button->SetWindowText(LookupNumberedString(textId));
  // The caption is set even on a button about to be hidden.
  if (!show) button->ShowWindow(SW_HIDE);
}

}  // namespace

CReadOnlyDlg::CReadOnlyDlg(UINT templateId, const CString& fileName, bool /*inSite*/, CWnd* parent, bool showChoices)
    : CorvelDialog(templateId, ActiveWindowOr(parent)),
      fileName_(fileName),
      templateId_(templateId),
      showChoices_(showChoices) {}

BOOL CReadOnlyDlg::OnInitDialog() {
  CorvelDialog::OnInitDialog();
  SetDlgItemText(kReadOnlyFileNameText, fileName_);
  LabelReadOnlyChoice(*this, kReadOnlyFirstChoice, kReadOnlyFirstChoiceText, showChoices_);
  if (templateId_ != kReadOnlyOneFileTemplate)
    LabelReadOnlyChoice(*this, kReadOnlyLastChoice, kReadOnlyLastChoiceText, showChoices_);
  return TRUE;
}

BOOL CReadOnlyDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  // The range takes in the middle choice, 32901, between 32900 and 32902; everything else, OK and
  // Cancel included, goes on to the base class.
  if (HIWORD(wParam) == BN_CLICKED && id >= kReadOnlyFirstChoice && id <= kReadOnlyLastChoice) {
    EndDialog(id);
    return TRUE;
  }
  return CorvelDialog::OnCommand(wParam, lParam);
}
