/*
 * Looks up the two numbered strings, runs the value dialog with them and returns its result as an
 * int.
 */
#include "shell/dialogs/editors/dialog_edit_value.h"

#include "foundation/strings/string_tables.h"
#include "platform/dlg/value_dialog.h"

int DialogEditValue(CWnd* owner, int titleId, int labelId, CString& value) {
  return static_cast<int>(
      RunValueDialog(owner, CString(LookupNumberedString(titleId)), CString(LookupNumberedString(labelId)), value));
}
