/*
 * Shows the question modally and turns the dialog's result code into an answer.
 */
#include "siteviews/files/commands/read_only_delete_question.h"

#include "foundation/strings/string_tables.h"
#include "shell/controls/choosers/yes_to_all_dialog.h"

ReadOnlyDeleteAnswer AskDeleteReadOnly(const CString& name, CWnd* parent) {
  constexpr int kDeleteReadOnlyText = 7052;
  CString text;
  CYesToAllDlg question(FormatNumberedString(text, kDeleteReadOnlyText, name), TRUE, TRUE, parent, FALSE, FALSE);
  switch (question.DoModal()) {
    case IDOK: return ReadOnlyDeleteAnswer::kYes;
    case kAnswerYesToAll: return ReadOnlyDeleteAnswer::kYesToAll;
    case kAnswerNo: return ReadOnlyDeleteAnswer::kNo;
    case kAnswerNoToAll: return ReadOnlyDeleteAnswer::kNoToAll;
    // Any result not listed above, such as the dialog being closed, counts as cancel, so an
    // unexpected code never leads to a delete.
    default: return ReadOnlyDeleteAnswer::kCancel;
  }
}
