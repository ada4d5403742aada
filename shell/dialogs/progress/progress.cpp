/*
 * Keeps the process's single progress dialog and connects progress entries to it. Constructing a
 * QVProgress pushes it on the dialog's stack and destroying it takes it off, so the stack follows
 * the lifetimes of the entries. The setters only store values in the entry; PumpProgress then has
 * the dialog read them from there.
 */
#include "shell/dialogs/progress/progress.h"

#include "platform/commctrl/common_controls.h"
#include "shell/dialogs/progress/progress_dialog.h"

namespace {

QVProgressDialog*& TheDialog() {
  static QVProgressDialog* dialog = nullptr;
  return dialog;
}

}  // namespace

QVProgressDialog* GetProgressDialog() {
  QVProgressDialog*& dialog = TheDialog();
  if (dialog) return dialog;
  InitCommonControls();
  auto* made = new QVProgressDialog();
  if (!made->Create(QVProgressDialog::kTemplate, nullptr)) {
    delete made;
    return nullptr;
  }
  made->ShowWindow(SW_HIDE);
  // Disabled as well as hidden; Show enables the window when it comes up and disables it again on
  // hiding.
  made->EnableWindow(FALSE);
  // Stored only after creation worked, so a failed try leaves the slot null.
  dialog = made;
  return dialog;
}

void DestroyProgressDialog() {
  QVProgressDialog*& dialog = TheDialog();
  if (!dialog) return;
  dialog->DestroyWindow();
  delete dialog;
  // Cleared so that a later GetProgressDialog makes a new dialog instead of returning the deleted
  // one.
  dialog = nullptr;
}

bool IsProgressActive() {
  // Asking can itself create the hidden dialog.
  QVProgressDialog* dialog = GetProgressDialog();
  return dialog && !dialog->Entries().empty();
}

bool HideProgressDialog() {
  QVProgressDialog* dialog = GetProgressDialog();
  if (!dialog) return false;
  const bool wasShown = dialog->IsShown();
  dialog->Show(SW_HIDE);
  return wasShown && !dialog->IsShown();
}

void PumpProgress() {
  if (QVProgressDialog* dialog = GetProgressDialog()) dialog->Update();
}

QVProgress::QVProgress() {
  if (QVProgressDialog* dialog = GetProgressDialog()) dialog->Push(this);
}

QVProgress::QVProgress(int position, int total, const CString& text, const CString& title, int showDelay)
    : position(position), total(total), text(text), title(title), showDelay(showDelay) {
  if (QVProgressDialog* dialog = GetProgressDialog()) dialog->Push(this);
}

QVProgress::~QVProgress() {
  // Reads the slot directly, because an entry that outlives the dialog must not make a new one
  // just to be removed from it.
  if (QVProgressDialog* dialog = TheDialog()) dialog->Pop(this);
}

void QVProgress::Pump(bool pump) {
  if (pump) PumpProgress();
}

void QVProgress::SetProgress(int newPosition, int newTotal, bool pump) {
  position = newPosition;
  total = newTotal;
  Pump(pump);
}

void QVProgress::Step(bool pump) {
  ++position;
  Pump(pump);
}

void QVProgress::SetText(const CString& newText, bool pump) {
  text = newText;
  Pump(pump);
}

void QVProgress::SetTitle(const CString& newTitle, bool pump) {
  title = newTitle;
  Pump(pump);
}

void QVProgress::SetFlags(int showDelaySeconds, bool pump) {
  showDelay = showDelaySeconds;
  Pump(pump);
}

void QVProgress::SetSecondary(bool newSecondary, bool pump) {
  secondary = newSecondary;
  Pump(pump);
}

void QVProgress::SetShowPercent(bool newShowPercent, bool pump) {
  showPercent = newShowPercent;
  Pump(pump);
}

void QVProgress::SetSilent(bool newSilent) {
  silent = newSilent;
  if (!silent) PumpProgress();
}

bool QVProgress::IsCancelled() {
  QVProgressDialog* dialog = GetProgressDialog();
  // The innermost entry decides: one pushed after a cancel was seen starts uncancelled, so the
  // answer is then false although the outer entries are still marked.
  if (!dialog || dialog->Entries().empty() || !dialog->Entries().back()->cancelled) return false;
  // Push hands a cancel on to new entries only until it has been seen; marking the whole stack
  // ends that.
  for (QVProgress* entry : dialog->Entries()) entry->cancelSeen = true;
  return true;
}
