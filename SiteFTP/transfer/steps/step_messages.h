// What the transfer steps show: stop-sign messages (OK, or OK and Cancel),
// never while messages are kept quiet or in automated runs (both count as
// OK), the site error dialog's self-dismissal time, and the status dialog's
// operation of one step, ended on every way out.
#pragma once

#include "platform/base/strings/cstring.h"

class SiteStatusReporter;
class CTransferAgent;

// Numbered texts more than one step shows.
namespace transfer_texts {
constexpr int kTransferFailed = 7016;
constexpr int kFolderNotMade = 7123;
constexpr int kPathTooLong = 7136;
}  // namespace transfer_texts

CString NumberedText(int id);
// A numbered text with one text argument.
CString FormatNumberedText(int id, const CString& argument);
// "The agent could not transfer the file", with why.
CString TransferFailedText(const CTransferAgent& agent, const CString& fileName, const CString& detail);

// IDOK or IDCANCEL.
int ShowStopMessage(const CString& text, bool withCancel);
// True when the user cancelled.
bool StopMessageCancelled(const CString& text);
// Milliseconds after which the site error dialog answers by itself, as the
// site list's preferences say; -1 for never.
int AutoDismissMs(bool applies);

class StatusOperation {
 public:
  StatusOperation();
  ~StatusOperation() { End(); }
  StatusOperation(const StatusOperation&) = delete;
  StatusOperation& operator=(const StatusOperation&) = delete;
  // Ends the operation before the scope does (once).
  void End();
  SiteStatusReporter* operator->() const { return &dialog_; }

 private:
  SiteStatusReporter& dialog_;
  bool open_ = true;
};
