/*
 * Keeps the two flags in a function static and maps three radio buttons onto them, both when
 * opening and on a click.
 */
#include "shell/dialogs/editors/export_html32_dialog.h"

HTML32ConversionFlags& GetHTML32ConversionFlags() {
  static HTML32ConversionFlags flags;
  return flags;
}

// kAOnly is numbered apart from the other two, so it needs a range of its own; both ranges pass
// the clicked id on.
BEGIN_MESSAGE_MAP(CorvelDialogExportHTML32, CorvelHelpedDialog)
ON_COMMAND_RANGE(kAOnly, kAOnly, OnChoice)
ON_COMMAND_RANGE(kBOnly, kBoth, OnChoice)
END_MESSAGE_MAP()

CorvelDialogExportHTML32::CorvelDialogExportHTML32(CWnd* parent) : CorvelHelpedDialog(kTemplate, parent, 131697) {}

BOOL CorvelDialogExportHTML32::OnInitDialog() {
  CorvelHelpedDialog::OnInitDialog();
  const HTML32ConversionFlags& flags = GetHTML32ConversionFlags();
  const int choice = flags.a && flags.b ? kBoth : flags.a ? kAOnly : kBOnly;
  for (const int id : {kAOnly, kBOnly, kBoth}) CheckDlgButton(id, id == choice ? BST_CHECKED : BST_UNCHECKED);
  return TRUE;
}

void CorvelDialogExportHTML32::OnChoice(UINT id) {
  HTML32ConversionFlags& flags = GetHTML32ConversionFlags();
  flags.a = id != kBOnly;
  flags.b = id != kAOnly;
}
