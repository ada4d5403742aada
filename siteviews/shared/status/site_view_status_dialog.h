// The small window a site's manager shows while it loads or scans its
// cache: a title, a status line, and Cancel with a text beside it. It only
// shows texts and records the cancel request; the manager pumps it between
// steps and destroys it when done. Unlike the status dialog of site
// operations it has no delay, no progress bar, and disables nothing.
#pragma once

#include "SiteFTP/definitions/site_cache/site_cache_host.h"
#include "shell/dialogs/base/corvel_dialog.h"

constexpr UINT kSiteScanTemplate = 20543;
constexpr int kSiteScanStatusId = 10582;
constexpr int kSiteScanSecondTextId = 10526;

class SiteViewStatusDialog : public CorvelDialog, public SiteScanStatusWindow {
 public:
  SiteViewStatusDialog() : CorvelDialog(kSiteScanTemplate, nullptr) {}

  bool Create(CWnd* parent) override;
  bool HasWindow() const override { return m_hWnd != nullptr; }
  void SetTitle(const CString& title) override;
  void SetStatusText(const CString& text) override;
  void ShowCancelControls(bool show) override;
  void BringToTop() override;
  bool PumpAndCheckCancel() override;
  void Close() override;

  BOOL OnInitDialog() override;
  bool IsCancelled() const { return cancelled_ != FALSE; }

 protected:
  void DoDataExchange(CDataExchange* exchange) override;
  void OnCancel() override { cancelled_ = TRUE; }

 private:
  CWnd cancelButton_;
  CWnd statusText_;
  CWnd secondText_;
  BOOL cancelled_ = FALSE;
};
