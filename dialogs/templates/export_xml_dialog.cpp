/*
 * Lets the user choose one of two layouts by radio button and shows the preview of the chosen one.
 * Both buttons go through ShowLayout, which keeps layout_ and the preview in step for the caller
 * to read through Layout().
 */
#include "dialogs/templates/export_xml_dialog.h"

#include "shell/dialogs/base/dialog_help.h"

namespace {

constexpr DWORD kExportXmlHelpTopic = 131727;

}  // namespace

BEGIN_MESSAGE_MAP(DialogExportEditableAsXML, CorvelDialog)
ON_CONTROL(BN_CLICKED, DialogExportEditableAsXML::kStandardLayout, OnStandardLayout)
ON_CONTROL(BN_CLICKED, DialogExportEditableAsXML::kNamedLayout, OnNamedLayout)
ON_COMMAND(DialogExportEditableAsXML::kHelp, OnHelpButton)
END_MESSAGE_MAP()

DialogExportEditableAsXML::DialogExportEditableAsXML(CWnd* parentView, const CString& standardPreview,
                                                     const CString& namedPreview, bool namedAllowed)
    : CorvelDialog(kTemplate, parentView), previews_{standardPreview, namedPreview}, namedAllowed_(namedAllowed) {}

BOOL DialogExportEditableAsXML::OnInitDialog() {
  CorvelDialog::OnInitDialog();
  if (CWnd* named = GetDlgItem(kNamedLayout)) named->EnableWindow(namedAllowed_);
  CheckDlgButton(kStandardLayout, BST_CHECKED);
  CheckDlgButton(kNamedLayout, BST_UNCHECKED);
  // Setting the check marks sends no click, so the first preview has to be shown explicitly.
  ShowLayout(0);
  return TRUE;
}

void DialogExportEditableAsXML::ShowLayout(int layout) {
  // Layout 1 falls back to 0 when it is not allowed, and the result is always a valid index into
  // previews_.
  layout_ = layout == 1 && namedAllowed_ ? 1 : 0;
  SetDlgItemText(kPreview, previews_[layout_]);
}

void DialogExportEditableAsXML::OnStandardLayout() { ShowLayout(0); }

void DialogExportEditableAsXML::OnNamedLayout() { ShowLayout(1); }

void DialogExportEditableAsXML::OnHelpButton() { ShowDialogHelp(kExportXmlHelpTopic, kHelpContextCommand); }
