// The error of a site operation, asked modally: the message (the dialog
// grows to show all of it), an optional number, and up to three buttons
// whose presence and captions the caller picks: OK (answers 1), Retry (4)
// and Cancel (2). With a time-out the dialog answers by itself with its
// default button, OK or else Retry.
#pragma once

#include "SiteFTP/transfer/glue/site_error_dialog.h"
#include "shell/dialogs/base/corvel_dialog.h"

constexpr UINT kSiteErrorTemplate = 797;
constexpr int kSiteErrorMessageId = 10469;
constexpr int kSiteErrorNumberId = 10908;
constexpr int kSiteErrorNumberLabelId = 10909;
constexpr UINT_PTR kSiteErrorTimer = 6789;

class CSiteErrorDialog : public CorvelDialog {
 public:
  // okText and cancelText may be null; timeout in milliseconds, negative for
  // none; parent null for the active window.
  CSiteErrorDialog(const CString& message, int number, int flags, const char16_t* okText, const char16_t* cancelText,
                   int timeout, CWnd* parent);

  BOOL OnInitDialog() override;

 protected:
  void OnTimer(UINT_PTR id) override;
  void OnOKButton() { EndDialog(IDOK); }
  void OnRetryButton() { EndDialog(IDRETRY); }

  DECLARE_MESSAGE_MAP()

 private:
  void FitMessage();

  CString message_;
  CString okText_;
  CString cancelText_;
  int number_;
  int flags_;
  int timeout_;
  int timeoutResult_ = IDOK;
};

// The transfers' questions asked with the dialog over the active window.
class SiteErrorDialogAsker : public SiteErrorAsker {
 public:
  int Show(const SiteErrorRequest& request) override;
};
