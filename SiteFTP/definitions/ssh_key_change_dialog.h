// The question whether to trust an SSH server's key: the server and the
// key's fingerprint, OK to trust it, anything else to refuse (template
// 976). The other top-level windows are disabled while it runs.
#pragma once

#include "SiteFTP/definitions/host_key_question.h"
#include "platform/dlg/afx_controls.h"
#include "platform/dlg/afx_dialog.h"

class SSHKeyChangeDialog : public CDialog {
 public:
  static constexpr UINT kTemplate = 976;
  static constexpr int kHostId = 11262;
  static constexpr int kHashId = 11263;

  // A null parent: the active window.
  SSHKeyChangeDialog(CWnd* parent, const CString& host, const CString& hash);

  // The program's answer to a key question.
  static bool Ask(const HostKeyQuestion& question);

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;

 private:
  CString host_;
  CString hash_;
  CButton ok_;
  CButton cancel_;
  CStatic hostLabel_;
  CStatic hashLabel_;
};
