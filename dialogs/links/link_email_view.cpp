/*
 * Carries the address between the edit box and the rest of the dialog. TakeAddress fills the box
 * from a link, and an edit leaves through OnAddressChanged, which passes Propose the link rebuilt
 * from the box.
 */
#include "dialogs/links/link_email_view.h"

#include "dialogs/links/link_address_rules.h"
#include "foundation/strings/string_tables.h"

BEGIN_MESSAGE_MAP(CZLinkEmailAddressView, CZLinkPropertyView)
ON_CONTROL(EN_CHANGE, CZLinkEmailAddressView::kAddressBox, OnAddressChanged)
END_MESSAGE_MAP()

bool CZLinkEmailAddressView::Activate() {
  if (CWnd* box = GetDlgItem(kAddressBox)) box->SetFocus();
  ShowNoPreview();
  ClearDescription();
  return true;
}

CString CZLinkEmailAddressView::GetLinkAddress() { return EmailLinkAddress(BoxText(kAddressBox)); }

bool CZLinkEmailAddressView::TakeAddress(const CString& address) {
  CString boxText;
  const bool mail = EmailBoxText(address, boxText);
  // SetDlgItemText raises EN_CHANGE before it returns, so without the flag a loaded link would be
  // proposed like a typed one.
  settingBox_ = true;
  SetDlgItemText(kAddressBox, boxText);
  settingBox_ = false;
  return mail;
}

void CZLinkEmailAddressView::OnAddressChanged() {
  if (!settingBox_) Propose(GetLinkAddress(), BoxText(kAddressBox), true);
}

bool CZLinkEmailAddressView::Validate() {
  if (!BoxText(kAddressBox).IsEmpty()) return true;
  LocalizedMessageBox(u"link dialog/email address mode/no email", 0);
  if (CWnd* box = GetDlgItem(kAddressBox)) box->SetFocus();
  return false;
}
