/*
 * Asks for a login with values that the caller sets before the dialog opens. OnInitDialog copies
 * them into the controls and then adjusts the template's layout twice, for the height of the
 * message and for the presence of the save box. OnOK reads the boxes back: the typed name goes
 * into a field apart from the starting one, while the password uses one field for both.
 */
#include "server/connect/password_dialog.h"

#include <vector>

#include "SiteFTP/definitions/site_info.h"
#include "foundation/strings/string_tables.h"
#include "platform/dlg/control_styles.h"
#include "platform/dlg/dialog_manager.h"
#include "shell/controls/services/window_text_safe.h"
#include "shell/dialogs/base/dialog_geometry.h"
#include "shell/dialogs/base/dialog_help.h"

namespace {

// Added to the measured text height, so the message box is taller than its text.
constexpr int kMessageMargin = 20;

// The controls that follow the message, in the template's order.
constexpr int kBelowMessage[] = {CZPasswordDialog::kUserLabelId,
                                 CZPasswordDialog::kUserEditId,
                                 CZPasswordDialog::kPasswordLabelId,
                                 CZPasswordDialog::kPasswordEditId,
                                 CZPasswordDialog::kSavePasswordId,
                                 CZPasswordDialog::kSeparatorId,
                                 IDOK,
                                 IDCANCEL,
                                 CZPasswordDialog::kHelpId};

// A negative dy moves the control up; both layout steps can pass one.
void MoveDown(HWND dialog, int id, int dy) {
  const RECT r = dialog_geometry::ItemRect(dialog, id);
  dialog_geometry::PlaceItem(dialog, id, r.left, r.top + dy);
}

}  // namespace

BEGIN_MESSAGE_MAP(CZPasswordDialog, CorvelDialog)
ON_COMMAND(IDHELP, OnHelp)
ON_COMMAND(kHelpId, OnHelp)
END_MESSAGE_MAP()

CZPasswordDialog::CZPasswordDialog(CWnd* parent) : CorvelDialog(kTemplate, ActiveWindowOr(parent)) {}

void CZPasswordDialog::SetSite(const CSiteInfo& site) {
  FormatLocalizedString(message_, u"sitemanager/dialogs/password info", site.m_RemoteAccess.m_Host, site.m_SiteName);
  startUserName_ = site.m_RemoteAccess.m_User;
  password_ = site.m_RemoteAccess.m_Password;
}

BOOL CZPasswordDialog::OnInitDialog() {
  CorvelDialog::OnInitDialog();
  SetDlgItemText(kPasswordEditId, password_);
  SetDlgItemText(kUserEditId, startUserName_);
  ::EnableWindow(::GetDlgItem(m_hWnd, kUserEditId), userNameEditable_);
  SetDlgItemText(kMessageId, message_);
  FitMessage();
  PlaceSaveBox();
  ::ShowWindow(::GetDlgItem(m_hWnd, kHelpId), SW_HIDE);
  return TRUE;
}

void CZPasswordDialog::FitMessage() {
  const RECT place = dialog_geometry::ItemRect(m_hWnd, kMessageId);
  const int height = dialog_geometry::MeasuredTextHeight(m_hWnd, kMessageId, message_) + kMessageMargin;
  // The change from the template's height. Text measured at 50 in a box 40 high gives a height of
  // 70 and a dy of 30, so the controls move down by 30 and the dialog grows by 30. Short text can
  // make dy negative and shrink the dialog.
  const int dy = height - (place.bottom - place.top);
  dialog_geometry::SizeItem(m_hWnd, kMessageId, place.right - place.left, height);
  for (int id : kBelowMessage) MoveDown(m_hWnd, id, dy);
  dialog_geometry::GrowKeepingCentre(m_hWnd, dy);
}

// Offered, the box is checked when there is a password to keep; otherwise
// it goes, and what follows it takes its place.
void CZPasswordDialog::PlaceSaveBox() {
  if (offerSave_) {
    CheckDlgButton(kSavePasswordId, password_.IsEmpty() ? BST_UNCHECKED : BST_CHECKED);
    return;
  }
  ::ShowWindow(::GetDlgItem(m_hWnd, kSavePasswordId), SW_HIDE);
  // With the save box at 120 and the separator at 145, dy is -25: the separator lands where the
  // box was, the buttons keep their distance from it, and the dialog loses 25 in height.
  const int dy =
      dialog_geometry::ItemRect(m_hWnd, kSavePasswordId).top - dialog_geometry::ItemRect(m_hWnd, kSeparatorId).top;
  for (int id : {kSeparatorId, static_cast<int>(IDOK), static_cast<int>(IDCANCEL), kHelpId}) MoveDown(m_hWnd, id, dy);
  dialog_geometry::GrowKeepingCentre(m_hWnd, dy);
}

void CZPasswordDialog::OnOK() {
  // The controls are read before the base class ends the dialog. Cancel skips this, so in a newly
  // made dialog the user name stays empty and the password remains the starting one.
  GetDlgItemText(kPasswordEditId, password_);
  GetDlgItemText(kUserEditId, userName_);
  savePassword = offerSave_ && IsDlgButtonChecked(kSavePasswordId) == BST_CHECKED;
  CorvelDialog::OnOK();
}

void CZPasswordDialog::OnHelp() { ShowDialogHelp(kHelpTopic, kHelpContextCommand); }
