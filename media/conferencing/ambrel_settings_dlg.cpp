/*
 * Carries the connection settings into the dialog and back. DoDataExchange moves the three texts
 * between the public fields and the edit boxes, while the remember box is set and read by hand.
 * OnInitDialog puts its defaults in place before it fills the edit boxes; OnOK reads everything
 * back, trims the texts and hands over to the base only when an address and a login are there.
 */
#include "media/conferencing/ambrel_settings_dlg.h"

#include "foundation/strings/string_tables.h"
#include "media/preview/external_browser.h"
#include "platform/win/system/system_info.h"
#include "shell/controls/services/window_text_safe.h"
#include "shell/controls/texts/static_hyperlink.h"
#include "shell/dialogs/base/dialog_help.h"

namespace {

// Credentials are kept only where the system protects them.
constexpr int kAmbrelRememberMinimumMajor = 5;

}  // namespace

BEGIN_MESSAGE_MAP(AmbrelSettingsDlg, CorvelDialog)
ON_MESSAGE(kHyperlinkClickedMessage, OnLinkClicked)
ON_COMMAND(kHelpId, OnHelp)
END_MESSAGE_MAP()

AmbrelSettingsDlg::AmbrelSettingsDlg(CWnd* parent) : CorvelDialog(kTemplate, ActiveWindowOr(parent)) {}

// Defined here because the header only declares CStaticHyperlink, and unique_ptr needs the whole
// type to delete it.
AmbrelSettingsDlg::~AmbrelSettingsDlg() = default;

void AmbrelSettingsDlg::DoDataExchange(CDataExchange* exchange) {
  CorvelDialog::DoDataExchange(exchange);
  DDX_TextUnicode(exchange, kServerURLId, serverURL);
  DDX_TextUnicode(exchange, kLoginId, login);
  DDX_TextUnicode(exchange, kPasswordId, password);
}

BOOL AmbrelSettingsDlg::OnInitDialog() {
  CorvelDialog::OnInitDialog();
  if (CWnd* placeholder = GetDlgItem(kMoreInfoId)) {
    RECT place{};
    placeholder->GetWindowRect(&place);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&place), 2);
    // The link takes over the placeholder's id and place, so the rectangle is read first and the
    // placeholder is gone before the link is made.
    placeholder->DestroyWindow();
    moreInfoLink_ = std::make_unique<CStaticHyperlink>(false, false);
    if (moreInfoLink_->Create(u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, place, this, kMoreInfoId)) {
      moreInfoLink_->SetNotifyWindow(this);
      CString text;
      moreInfoLink_->SetLinkText(GetLocalizedString(text, u"ambrel/moreinfo"));
    }
  }
  rememberBox_.SubclassDlgItem(kRememberId, this);
  rememberBox_.SetCheck(remember ? BST_CHECKED : BST_UNCHECKED);
  // The low byte is the major version. Below 5 the box is off whatever the caller asked for, so
  // OnOK stores 0.
  if (LOBYTE(LOWORD(GetVersion())) < kAmbrelRememberMinimumMajor) {
    rememberBox_.EnableWindow(FALSE);
    rememberBox_.SetCheck(BST_UNCHECKED);
  }
  // Must come before UpdateData, which copies the fields to the controls.
  if (serverURL.IsEmpty()) serverURL = u"http://";
  UpdateData(FALSE);
  return TRUE;
}

void AmbrelSettingsDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  serverURL.Trim();
  login.Trim();
  password.Trim();
  remember = rememberBox_.GetCheck() == BST_CHECKED ? 1 : 0;
  // A blank password is let through; returning without calling the base keeps the dialog open.
  if (serverURL.IsEmpty() || login.IsEmpty()) {
    LocalizedMessageBox(u"AmbrelLink/Error/Blank Input", MB_OK);
    return;
  }
  // The base reads the controls again: they show the trimmed texts first.
  UpdateData(FALSE);
  CorvelDialog::OnOK();
}

LRESULT AmbrelSettingsDlg::OnLinkClicked(WPARAM, LPARAM address) {
  const auto* target = reinterpret_cast<const char16_t*>(address);
  if (target && *target) OpenURLInExternalBrowser(CString(target));
  return 0;
}

void AmbrelSettingsDlg::OnHelp() { ShowDialogHelp(kHelpTopic, kHelpContextCommand); }
