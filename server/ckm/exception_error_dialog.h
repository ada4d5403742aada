// A publishing server's error as the user sees it: a heading chosen by the
// error's code, the server's address, and the server's message folded away
// behind the details button (which some codes do without).
#pragma once

#include "server/ckm/ckm_client.h"
#include "shell/dialogs/base/resizable_dlg.h"

class ExceptionErrorDialog : public ResizableDlg {
 public:
  static constexpr UINT kTemplate = 29082;
  static constexpr int kHeadingId = 1057;
  static constexpr int kAddressId = 1061;
  static constexpr int kMessageId = 1062;
  static constexpr int kDetailsId = 4;
  static constexpr int kHelpId = 57670;
  static constexpr DWORD kHelpTopic = 160154;

  ExceptionErrorDialog(const CAdminServerException& exception, const CString& serverAddress);

  BOOL OnInitDialog() override;
  void OnOK() override;

  // The heading's key for the code, and whether details may be shown.
  static const char16_t* HeadingKey(int code, bool& details);

 protected:
  void OnDetails();
  void OnHelp();
  DECLARE_MESSAGE_MAP()

 private:
  CAdminServerException exception_;
  CString serverAddress_;
};

// The address loses a trailing "ckm" (its slash stays).
void ShowServerException(const CAdminServerException& exception, const CString& serverAddress);
