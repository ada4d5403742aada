/*
 * Runs a text-input dialog on the stack as a modal dialog, with its edit box exposed as item
 * kValueDialogEditBox through a getter and a setter; the caller's string is written only when the
 * run ends with IDOK.
 */
#include "platform/dlg/value_dialog.h"

#include <QInputDialog>
#include <string>
#include <utility>

#include "platform/dlg/afx_dialog.h"
#include "platform/dlg/toolkit_dialog.h"

INT_PTR RunValueDialog(CWnd* owner, const CString& title, const CString& label, CString& value) {
  QInputDialog dialog;
  dialog.setInputMode(QInputDialog::TextInput);
  dialog.setLabelText(QString::fromStdU16String(std::u16string(label.View())));
  dialog.setTextValue(QString::fromStdU16String(std::u16string(value.View())));
  pl::ToolkitDialogSetup setup;
  setup.owner = AfxDialogOwner(owner);
  setup.title = std::u16string(title.View());
  // Both lambdas hold the dialog by reference, so it has to outlive the run.
  setup.items = {pl::TextItem(
      kValueDialogEditBox, [&dialog] { return dialog.textValue().toStdU16String(); },
      [&dialog](const std::u16string& text) { dialog.setTextValue(QString::fromStdU16String(text)); })};
  const INT_PTR result = pl::RunToolkitDialog(dialog, std::move(setup));
  if (result == IDOK) value = CString(dialog.textValue().toStdU16String().c_str());
  return result;
}
