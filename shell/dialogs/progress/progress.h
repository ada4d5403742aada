// Progress of long operations that do not know whether an outer operation
// already shows progress. Each operation makes a QVProgress entry, usually
// on its stack; the entries of nested operations form a stack held by the
// one process-wide progress dialog, which stays hidden for the first
// seconds (short work never flashes a window), shows at most two bars (the
// outermost visible operation and one inner one), lets the user cancel,
// and pumps the queue while the work runs on the UI thread, swallowing
// input until it is visible. UI thread only.
#pragma once

#include "platform/base/strings/cstring.h"

class QVProgressDialog;

class QVProgress {
 public:
  // Pushes the entry: position 0 of 1, no texts, shown after 3 seconds.
  QVProgress();
  QVProgress(int position, int total, const CString& text, const CString& title, int showDelay);
  // Removes this entry, wherever it stands in the stack.
  virtual ~QVProgress();
  QVProgress(const QVProgress&) = delete;
  QVProgress& operator=(const QVProgress&) = delete;

  // Each stores its value and, when pump is true, updates the dialog.
  void SetProgress(int position, int total, bool pump);
  void Step(bool pump);
  void SetText(const CString& text, bool pump);
  void SetTitle(const CString& title, bool pump);
  void SetFlags(int showDelaySeconds, bool pump);
  void SetSecondary(bool secondary, bool pump);
  void SetShowPercent(bool showPercent, bool pump);
  // Clearing it updates the dialog; setting it does not.
  void SetSilent(bool silent);
  // Whether the user cancelled the innermost operation; the answer marks
  // the cancel as seen on every entry.
  bool IsCancelled();

  int Position() const { return position; }
  int Total() const { return total; }
  const CString& Text() const { return text; }
  const CString& Title() const { return title; }
  int ShowDelay() const { return showDelay; }
  bool Silent() const { return silent; }
  bool Cancelled() const { return cancelled; }
  bool CancelSeen() const { return cancelSeen; }
  bool Secondary() const { return secondary; }
  bool ShowPercent() const { return showPercent; }

 private:
  friend class QVProgressDialog;
  void Pump(bool pump);

  int position = 0;
  int total = 1;
  CString text;
  CString title;
  int showDelay = 3;
  bool silent = false;
  bool cancelled = false;
  bool cancelSeen = false;
  bool secondary = false;
  bool showPercent = false;
};

// The dialog, made hidden on first use; null when it cannot be made (then
// entries keep their values and nothing shows; every call tries again).
QVProgressDialog* GetProgressDialog();
// Whether an operation reports progress now.
bool IsProgressActive();
// True when that hid a shown dialog.
bool HideProgressDialog();
void PumpProgress();
// The dialog goes with the program's windows when the program ends.
void DestroyProgressDialog();
