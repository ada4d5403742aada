/*
 * Lets the edit take each character first, then asks for a completion of the whole text.
 */
#include "shell/controls/edits/quicken_edit.h"

BEGIN_MESSAGE_MAP(CQuickenEdit, CEdit)
ON_WM_CHAR()
END_MESSAGE_MAP()

void CQuickenEdit::SetCompletion(CompletionFunction function, void* context) {
  completionContext = context;
  if (context) completionFunction = function;
}

void CQuickenEdit::OnChar(UINT character, UINT, UINT) {
  Default();
  if (!completionContext || !completionFunction || character == 8) return;
  CString typed;
  GetWindowText(typed);
  const CString completed = completionFunction(typed, completionContext);
  if (completed.IsEmpty()) return;
  // Typed letters keep their case: "co" completed by "Courier New" shows "courier New" with 2 to
  // 11 selected.
  SetWindowText(typed + completed.Right(completed.GetLength() - typed.GetLength()));
  SetSel(typed.GetLength(), completed.GetLength());
}
