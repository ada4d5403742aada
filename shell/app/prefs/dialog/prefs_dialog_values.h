// The preferences dialog's private copy of the registry values it keeps
// outside the preference store: layer defaults, HTML, style sheet, site,
// download, library colour and validator values. Read when the dialog is
// made; written back, all of them, only when the user accepts.
#pragma once

#include <vector>

#include "platform/base/strings/cstring.h"

// The values the pages read and change by name.
enum PrefsDialogValueId {
  kFirewallHostValue,
  kFirewallPortValue,
  kShowDependentsOnGetValue,
  kShowDependentsOnPutValue,
  kUseDisconnectTimerValue,
  kLocalViewOnLeftValue,
  kPrimaryViewIsLocalValue,
  kDisconnectTimeValue,
  kFtpTimeoutValue,
  kSaveBeforePutValue,
  kAutoDismissDialogsValue,
  kAutoDismissTimeValue,
  kDoubleByteNbspValue,
  kOtherDialogValue
};

class PrefsDialogValues {
 public:
  void Load();
  void Save() const;

  const CString& Text(PrefsDialogValueId id) const;
  int Number(PrefsDialogValueId id) const;
  // A boolean row as the dialog shows it.
  bool Flag(PrefsDialogValueId id) const;
  void SetText(PrefsDialogValueId id, const CString& text);
  void SetNumber(PrefsDialogValueId id, int number);

 private:
  // One text per table row, in table order.
  std::vector<CString> texts_;
};
