// The dialog the script layer's test hooks act on, and the script function
// a script asked to run once the next dialog waits for input.
#pragma once

#include "platform/base/strings/cstring.h"

class CorvelDialog;
class CorvelDoc;

// Null when no dialog took the chain.
CorvelDialog* GetCurrentDialog();
// Records the function to call in the document's scope; a later request
// replaces an earlier one that no dialog consumed yet.
void SetPendingDialogCallback(CorvelDoc* document, const CString& functionName);

// For CorvelDialog: the dialog becomes current, the former one its
// predecessor; the pending callback, when there is one, is taken (and
// cleared). False when none was pending.
bool TakePendingDialogCallback(CorvelDialog* dialog, CorvelDoc*& document, CString& functionName);
// A dialog going away hands the chain back to its predecessor when it is
// the current one.
void ForgetDialog(CorvelDialog* dialog);
