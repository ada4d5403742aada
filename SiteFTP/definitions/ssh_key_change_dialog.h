// The question whether to trust an SSH server's key: why it is asked (a key
// never seen, or one other than the trusted one), the server and the key's
// fingerprint, OK to trust it, anything else to refuse (template 976). The
// program's other top-level windows are disabled while it runs, so nothing
// else can use the connection that waits for the answer.
#pragma once

#include "SiteFTP/definitions/host_key_question.h"
#include "platform/dlg/afx_controls.h"
#include "platform/dlg/afx_dialog.h"

class SSHKeyChangeDialog : public CDialog {
 public:
  static constexpr UINT kTemplate = 976;
  static constexpr int kHostId = 11262;
  static constexpr int kHashId = 11263;
  static constexpr int kExplanationId = 11264;
  static constexpr UINT kNewKeyText = 7260;
  static constexpr UINT kChangedKeyText = 7262;

  // A null parent: the active window. Without newKey the key is taken for a
  // changed one.
  SSHKeyChangeDialog(CWnd* parent, const CString& host, const CString& hash, bool newKey = false);

  // The program's answer to a key question, asked over the last active
  // editor window.
  static bool Ask(const HostKeyQuestion& question);

  INT_PTR DoModal() override;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;

 private:
  CString host_;
  CString hash_;
  bool newKey_;
  CButton ok_;
  CButton cancel_;
  CStatic explanation_;
  CStatic hostLabel_;
  CStatic hashLabel_;
};
