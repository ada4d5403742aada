// The login to a publishing server's key manager: user name, password,
// whether to remember it, why the login is asked for, and the user's
// approval of a server whose certificate is new, missing or changed; the
// approval text links to the certificate's digest.
#pragma once

#include <memory>

#include "server/ckm/ckm_client.h"
#include "server/ckm/ckm_session.h"
#include "shell/dialogs/base/resizable_dlg.h"

class CStaticHyperlink;

class ServerPasswordDialog : public ResizableDlg {
 public:
  static constexpr UINT kTemplate = 28033;
  static constexpr int kAddressId = 28036;
  static constexpr int kUserId = 28034;
  static constexpr int kPasswordId = 28035;
  static constexpr int kDescriptionId = 28044;
  static constexpr int kRememberId = 28004;
  static constexpr int kTrustId = 28005;
  static constexpr int kApprovalTextId = 1163;
  static constexpr int kApprovalGroupId = 1162;
  static constexpr int kHelpId = 57670;
  static constexpr DWORD kHelpTopic = 159105;

  class CertificateDialog : public CorvelDialog {
   public:
    static constexpr UINT kTemplate = 131;
    static constexpr int kAddressId = 1061;
    static constexpr int kDigestId = 1165;

    CertificateDialog(CWnd* parent, const CString& serverAddress, const CString& digest);
    BOOL OnInitDialog() override;

   private:
    CString serverAddress_;
    CString digest_;
  };

  ServerPasswordDialog();
  ~ServerPasswordDialog() override;

  BOOL OnInitDialog() override;
  void OnOK() override;

  CString serverAddress;
  CString user;
  CString password;
  CString description;
  CString digest;
  int certState = kCertificateTrusted;
  bool showRemember = false;
  int reason = kLoginEstablish;

 protected:
  LRESULT OnLinkClicked(WPARAM, LPARAM);
  void OnHelp();
  DECLARE_MESSAGE_MAP()

 private:
  std::unique_ptr<CStaticHyperlink> MakeLink(int id, const CString& text);

  std::unique_ptr<CStaticHyperlink> addressLink_;
  std::unique_ptr<CStaticHyperlink> approvalLink_;
};

// The address shown without its trailing "/ckm".
CString ServerAddressForLogin(const CString& serverAddress);

// OK: user, password and remember as the user left them.
bool RunLoginDialog(const CString& serverAddress, CString& user, CString& password, LoginReason reason, bool& remember,
                    const CertificateCheck& check);
