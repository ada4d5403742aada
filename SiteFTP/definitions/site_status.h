// What the site's network operations show and report while they run: the
// program's one site status dialog (progress, file text, caption, cancel),
// the FTP log, the transfer code's cancelled flag and its handling of a
// lost connection. The site windows and the transfer code install theirs;
// until then an operation shows nothing, logs nothing and cannot be
// cancelled from a dialog.
#pragma once

#include <cstdint>

#include "platform/base/strings/cstring.h"

class CSiteInfo;

class CSiteStatusDialog {
 public:
  virtual ~CSiteStatusDialog() = default;
  // Starts a nested operation; the dialog shows once delaySeconds passed.
  virtual void BeginOperation(int delaySeconds) = 0;
  virtual void EndOperation() = 0;
  // The user's cancel request; pumps the dialog's messages while shown.
  virtual bool IsCancelled() = 0;
  virtual void SetFileName(const CString& text) = 0;
  // -1, -1 hides the amount.
  virtual void SetProgress(int64_t done, int64_t total) = 0;
  virtual void ShowIfDue() = 0;
  virtual bool HasWindow() const = 0;
  virtual CString GetCaption() const = 0;
  virtual void SetCaption(const CString& caption) = 0;
  virtual CString GetFileName() const = 0;
  // A caption and text for the time being, and undoing one.
  virtual void ShowMessage(const CString& caption, const CString& text) = 0;
  virtual void RestoreMessage() = 0;
};

CSiteStatusDialog& GetSiteStatusDialog();
// Returns the one installed before; null goes back to showing nothing.
CSiteStatusDialog* SetSiteStatusDialog(CSiteStatusDialog* dialog);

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
