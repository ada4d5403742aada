/*
 * Keeps the program-wide hooks through which site operations report: the status dialog, the FTP
 * log, the lost-connection handler and the window notices. Each starts out doing nothing and is
 * replaced through its setter; the forwarding functions test their hook first, so they may be
 * called before anything is installed. The pointers are kept as given, without ownership, so
 * whoever installs an object must uninstall it before destroying it.
 */
#include "SiteFTP/definitions/site_status.h"

namespace {

// Shows nothing and is never cancelled.
class NoStatusDialog final : public SiteStatusReporter {
 public:
  void BeginOperation(UINT, CWnd*, const char16_t*) override {}
  void EndOperation(bool) override {}
  bool IsCancelled() override { return false; }
  void SetFileName(const CString&) override {}
  void SetProgress(int64_t, int64_t) override {}
  void ShowIfDue() override {}
  bool HasWindow() const override { return false; }
  CString GetCaption() const override { return CString(); }
  void SetCaption(const CString&) override {}
  CString GetFileName() const override { return CString(); }
  void ShowMessage(const CString&, const CString&) override {}
  void RestoreMessage() override {}
};

NoStatusDialog noDialog;
// Stays non-null, because the setter puts noDialog in place of null; GetSiteStatusDialog depends
// on that when it dereferences.
SiteStatusReporter* statusDialog = &noDialog;
FtpLogSink* ftpLog = nullptr;
ConnectionLostHandler connectionLost = nullptr;
SiteWindowNotices windowNotices;

}  // namespace

int g_TransferCancelled = 0;

SiteStatusReporter& GetSiteStatusDialog() { return *statusDialog; }

SiteStatusReporter* SetSiteStatusDialog(SiteStatusReporter* dialog) {
  // The silent default is reported as null, so handing the result back to this function restores
  // the earlier state.
  SiteStatusReporter* previous = statusDialog == &noDialog ? nullptr : statusDialog;
  statusDialog = dialog ? dialog : &noDialog;
  return previous;
}

FtpLogSink* GetFTPLog() { return ftpLog; }

void SetFTPLog(FtpLogSink* log) { ftpLog = log; }

void AppendToFTPLog(const CString& text) {
  if (ftpLog) ftpLog->AppendText(text);
}

void SetConnectionLostHandler(ConnectionLostHandler handler) { connectionLost = handler; }

void OnConnectionLost(CSiteInfo* site) {
  if (connectionLost) connectionLost(site);
}

void SetSiteWindowNotices(const SiteWindowNotices& notices) { windowNotices = notices; }

void MarkSiteOperation(CSiteInfo* site, bool on) {
  if (windowNotices.setOperationInProgress) windowNotices.setOperationInProgress(site, on);
}

void UpdateSiteWindow(CSiteInfo* site) {
  if (windowNotices.update) windowNotices.update(site);
}
