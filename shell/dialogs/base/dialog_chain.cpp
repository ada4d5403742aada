/*
 * Keeps one process-wide record of the current dialog, its predecessor and one pending script
 * request. A dialog that takes the request becomes current. Only bare pointers are held, so
 * ForgetDialog must run before a dialog's memory goes.
 */
#include "shell/dialogs/base/dialog_chain.h"

namespace {

struct DialogChain {
  CorvelDialog* current = nullptr;
  CorvelDialog* previous = nullptr;
  CorvelDoc* pendingDocument = nullptr;
  CString pendingName;
};

DialogChain& Chain() {
  static DialogChain chain;
  return chain;
}

}  // namespace

CorvelDialog* GetCurrentDialog() { return Chain().current; }

void SetPendingDialogCallback(CorvelDoc* document, const CString& functionName) {
  Chain().pendingDocument = document;
  Chain().pendingName = functionName;
}

bool TakePendingDialogCallback(CorvelDialog* dialog, CorvelDoc*& document, CString& functionName) {
  DialogChain& chain = Chain();
  // The document alone marks a request as pending; a null one withdraws it whatever the name.
  if (!chain.pendingDocument) return false;
  chain.previous = chain.current;
  chain.current = dialog;
  document = chain.pendingDocument;
  functionName = chain.pendingName;
  chain.pendingDocument = nullptr;
  return true;
}

void ForgetDialog(CorvelDialog* dialog) {
  DialogChain& chain = Chain();
  // A predecessor destroyed before its successor must not come back.
  if (chain.previous == dialog) chain.previous = nullptr;
  if (chain.current != dialog) return;
  chain.current = chain.previous;
  chain.previous = nullptr;
}
