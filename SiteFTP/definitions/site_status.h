// What the site's network operations show and report while they run: the
// program's one site status dialog (progress, file text, caption, cancel),
// the FTP log, the transfer code's cancelled flag and its handling of a
// lost connection. The site views and the transfer code install theirs at
// start-up; until then an operation shows nothing, logs nothing and cannot
// be cancelled from a dialog.
#pragma once

#include <cstdint>

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

class CSiteInfo;

class CWnd;

// The program's one status dialog of site operations as the operations see
// it; the site views install the dialog itself.
class SiteStatusReporter {
 public:
  virtual ~SiteStatusReporter() = default;
  // Starts a nested operation; the dialog shows once delaySeconds passed
  // (0: at once), over owner, titled caption when one is given.
  virtual void BeginOperation(UINT delaySeconds, CWnd* owner = nullptr, const char16_t* caption = nullptr) = 0;
  // Ends one; the last closes the dialog at once or after its time on screen.
  virtual void EndOperation(bool closeNow = false) = 0;
  // The user's cancel request; pumps the dialog's messages while shown.
  virtual bool IsCancelled() = 0;
  virtual void SetFileName(const CString& text) = 0;
  // The second line: an item's name.
  virtual void SetDetailText(CString /*text*/) {}
  // -1, -1 hides the amount.
  virtual void SetProgress(int64_t done, int64_t total) = 0;
  virtual void HideProgress() {}
  virtual void ShowIfDue() = 0;
  // Closes the dialog when no operation runs, before a dialog of the caller.
  virtual void CloseIfIdle() {}
  virtual bool HasWindow() const = 0;
  virtual CString GetCaption() const = 0;
  virtual void SetCaption(const CString& caption) = 0;
  virtual CString GetFileName() const = 0;
  // A caption and text for the time being, and undoing one.
  virtual void ShowMessage(const CString& caption, const CString& text) = 0;
  virtual void RestoreMessage() = 0;
  // How many operations are open (begun and not yet ended).
  virtual int OpenOperations() const { return 0; }
};

SiteStatusReporter& GetSiteStatusDialog();
// Returns the one installed before; null goes back to showing nothing.
SiteStatusReporter* SetSiteStatusDialog(SiteStatusReporter* dialog);

class FtpLogSink {
 public:
  virtual ~FtpLogSink() = default;
  virtual void AppendText(const CString& text) = 0;
};

// The FTP log window's text; null when the program keeps none.
FtpLogSink* GetFTPLog();
void SetFTPLog(FtpLogSink* log);
void AppendToFTPLog(const CString& text);

// Set when the user cancelled a network operation; cleared by the
// operations that start a transfer.
extern int g_TransferCancelled;

// The site window's mark of a running operation, and its refresh.
struct SiteWindowNotices {
  void (*setOperationInProgress)(CSiteInfo* site, bool on) = nullptr;
  void (*update)(CSiteInfo* site) = nullptr;
};
void SetSiteWindowNotices(const SiteWindowNotices& notices);
void MarkSiteOperation(CSiteInfo* site, bool on);
void UpdateSiteWindow(CSiteInfo* site);

// What the transfer code does once a site's server stopped answering.
using ConnectionLostHandler = void (*)(CSiteInfo* site);
void SetConnectionLostHandler(ConnectionLostHandler handler);
void OnConnectionLost(CSiteInfo* site);
