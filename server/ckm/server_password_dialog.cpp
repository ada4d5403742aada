/*
 * Asks for the login to a key manager and, for a certificate that is not trusted, for the user's
 * approval. RunLoginDialog copies its arguments into the dialog's public fields, OnInitDialog puts
 * them into the controls, OnOK reads them back, and the caller's variables change on OK alone. The
 * remember choice takes another way, through a variable shared by the whole file. The address and
 * the approval text are links made at run time, and a click on them opens the certificate dialog.
 */
#include "server/ckm/server_password_dialog.h"

#include <array>

#include "SiteFTP/definitions/checks/keychain_text.h"
#include "foundation/strings/string_tables.h"
#include "platform/sys/user_name.h"
#include "platform/win/system/message_box.h"
#include "shell/controls/texts/static_hyperlink.h"
#include "shell/dialogs/base/dialog_help.h"

namespace {

// Read when the dialog opens and written on OK, for every server.
bool rememberPassword = false;

const char16_t* DescriptionKey(int reason) {
  static constexpr std::array<const char16_t*, 7> kKeys = {
      u"ServerLogin/description/establish",       u"ServerLogin/description/restore",
      u"ServerLogin/description/retry",           u"ServerLogin/description/reauth",
      u"ServerLogin/description/session expired", u"ServerLogin/description/reenabled",
      u"ServerLogin/description/administer"};
  // The reason is the index, so the keys must stay in the order of the LoginReason values. A
  // reason outside 0 to 6 gives null, and the dialog then keeps the description of its template.
  return reason >= 0 && reason < static_cast<int>(kKeys.size()) ? kKeys[reason] : nullptr;
}

// A null key leaves the approval text empty, as for a trusted certificate, whose approval section
// is hidden anyway.
const char16_t* ApprovalKey(int certState) {
  switch (certState) {
    case kCertificateWithoutTls: return u"AdminServer/login/Approve with no ssl";
    case kCertificateNewServer: return u"AdminServer/login/Approve new server";
    case kCertificateChanged: return u"AdminServer/login/Approve when cert has changed";
    default: return nullptr;
  }
}

CString CurrentUserName() {
  WCHAR buffer[255] = {};
  DWORD size = 255;
  return GetUserNameW(buffer, &size) ? CString(buffer) : CString();
}

}  // namespace

CString ServerAddressForLogin(const CString& serverAddress) {
  return serverAddress.Right(4) == u"/ckm" ? serverAddress.Left(serverAddress.GetLength() - 4) : serverAddress;
}

ServerPasswordDialog::CertificateDialog::CertificateDialog(CWnd* parent, const CString& serverAddress,
                                                           const CString& digest)
    : CorvelDialog(kTemplate, parent), serverAddress_(serverAddress), digest_(digest) {}

BOOL ServerPasswordDialog::CertificateDialog::OnInitDialog() {
  CorvelDialog::OnInitDialog();
  SetDlgItemText(kAddressId, serverAddress_);
  CString shown = digest_;
  if (shown.IsEmpty()) GetLocalizedString(shown, u"AdminServer/login/No fingerprint to show");
  SetDlgItemText(kDigestId, shown);
  return TRUE;
}

BEGIN_MESSAGE_MAP(ServerPasswordDialog, ResizableDlg)
ON_MESSAGE(kHyperlinkClickedMessage, OnLinkClicked)
ON_COMMAND(kHelpId, OnHelp)
END_MESSAGE_MAP()

ServerPasswordDialog::ServerPasswordDialog() : ResizableDlg(kTemplate, nullptr, true) {}

// Defined here because the header just declares CStaticHyperlink, and the unique_ptr members need
// the complete type to delete it.
ServerPasswordDialog::~ServerPasswordDialog() = default;

// Puts a hyperlink in the place of a template control, with the same rectangle and id, so that
// later code finds the link under that id. The rectangle is turned from screen to client
// coordinates, which a child window is created with. Gives null when the control is missing or the
// link cannot be created.
std::unique_ptr<CStaticHyperlink> ServerPasswordDialog::MakeLink(int id, const CString& text) {
  CWnd* placeholder = GetDlgItem(id);
  if (!placeholder) return nullptr;
  RECT place{};
  placeholder->GetWindowRect(&place);
  ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&place), 2);
  // Goes after its rectangle is read and before the link exists, so two controls never share the
  // id.
  placeholder->DestroyWindow();
  auto link = std::make_unique<CStaticHyperlink>(false, false);
  if (!link->Create(u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, place, this, id)) return nullptr;
  link->SetNotifyWindow(this);
  link->SetLinkText(text);
  return link;
}

BOOL ServerPasswordDialog::OnInitDialog() {
  if (certState == kCertificateChanged) {
    CString warning;
    GetLocalizedString(warning, u"AdminServer/login/Approve when cert has changed");
    const int open = warning.Find(u"<a>");
    if (open >= 0) warning.Delete(open, 3);
    // Searched after the first deletion, so the position fits the shortened text.
    const int close = warning.Find(u"</a>");
    if (close >= 0) warning.Delete(close, 4);
    AfxMessageBox(warning, MB_OK);
  }
  // The links replace their placeholders before the layout reads them.
  addressLink_ = MakeLink(kAddressId, u"<a>" + ServerAddressForLogin(serverAddress) + u"</a>");
  CString approval;
  if (const char16_t* key = ApprovalKey(certState)) GetLocalizedString(approval, key);
  approvalLink_ = MakeLink(kApprovalTextId, approval);
  ResizableDlg::OnInitDialog();

  SetDlgItemText(kUserId, user);
  SetDlgItemText(kPasswordId, password);
  if (certState == kCertificateTrusted) {
    // Hidden first: the section closes its gap and keeps them hidden.
    for (int id : {kApprovalGroupId, kApprovalTextId, kTrustId}) GetDlgItem(id)->ShowWindow(SW_HIDE);
    layout_.CollapseSection(kApprovalGroupId);
  }
  if (!description.IsEmpty()) SetDlgItemText(kDescriptionId, description);
  CWnd* userEdit = GetDlgItem(kUserId);
  CWnd* passwordEdit = GetDlgItem(kPasswordId);
  // A renewed login belongs to a known user, so the name is shown but cannot be edited. Otherwise
  // the focus goes to the first box that still needs input.
  if (reason == kLoginReauthenticate) {
    userEdit->EnableWindow(FALSE);
    passwordEdit->SetFocus();
  } else {
    (user.IsEmpty() ? userEdit : passwordEdit)->SetFocus();
  }
  // A password handed in ticks the box too, even when remember came in as false.
  CheckDlgButton(kRememberId, rememberPassword || !password.IsEmpty() ? BST_CHECKED : BST_UNCHECKED);
  GetDlgItem(kRememberId)->ShowWindow(showRemember ? SW_SHOW : SW_HIDE);
  // FALSE tells Windows that the focus is already set; with TRUE it would move it to the first
  // control.
  return FALSE;
}

// Without the tick the method returns before the base class ends the dialog, so the dialog stays
// open and neither the fields nor the remember choice change.
void ServerPasswordDialog::OnOK() {
  if (certState != kCertificateTrusted && IsDlgButtonChecked(kTrustId) != BST_CHECKED) {
    LocalizedMessageBox(u"AdminServer/login/didnt trust server", MB_OK);
    return;
  }
  GetDlgItemText(kUserId, user);
  GetDlgItemText(kPasswordId, password);
  rememberPassword = IsDlgButtonChecked(kRememberId) == BST_CHECKED;
  ResizableDlg::OnOK();
}

// Does not tell the two links apart: either one leads to the certificate dialog, which gets the
// full address and not the shortened one.
LRESULT ServerPasswordDialog::OnLinkClicked(WPARAM, LPARAM) {
  CertificateDialog(this, serverAddress, digest).DoModal();
  return 0;
}

void ServerPasswordDialog::OnHelp() { ShowDialogHelp(kHelpTopic, kHelpContextCommand); }

bool RunLoginDialog(const CString& serverAddress, CString& user, CString& password, LoginReason reason, bool& remember,
                    const CertificateCheck& check) {
  // An empty name is filled in before the dialog opens, and in the caller's variable, so it stays
  // filled in even after a cancel.
  if (user.IsEmpty()) user = CurrentUserName();
  ServerPasswordDialog dialog;
  dialog.user = user;
  dialog.password = password;
  dialog.serverAddress = serverAddress;
  if (const char16_t* key = DescriptionKey(reason)) GetLocalizedString(dialog.description, key);
  dialog.digest = check.digest;
  dialog.certState = check.state;
  dialog.reason = reason;
  // The dialog reads and writes the shared variable, so the caller's choice is put there before
  // DoModal and fetched after OK.
  rememberPassword = remember;
  // Remembering is offered just when the keychain can protect the password.
  dialog.showRemember = KeychainCanProtect();
  if (dialog.DoModal() != IDOK) return false;
  user = dialog.user;
  password = dialog.password;
  remember = rememberPassword;
  return true;
}
