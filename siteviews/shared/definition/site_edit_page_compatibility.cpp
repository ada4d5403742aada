/*
 * Turns an address typed on the page into the root URL of the site's working definition, provided
 * the box is ticked. Data exchange moves the box and the text between the controls and the
 * members, and typing marks the page changed. SaveToSite() acts only on a changed page and takes
 * the values from those members, so the exchange has to run first.
 */
#include "siteviews/shared/definition/site_edit_page_compatibility.h"

#include "platform/dlg/ddx.h"
#include "siteviews/shared/definition/site_definition.h"

namespace {

// The texts and buttons that explain and serve the address field.
constexpr int kCompatibilityAddressParts[] = {kCompatibilityAddressEdit, 11020, 11021, 11028, 11022, 11051};

}  // namespace

SiteEditPageQuillorist::SiteEditPageQuillorist(SiteEditSheet& sheet)
    : SiteEditPage(kCompatibilityPageTemplate, sheet) {}

bool SiteEditPageQuillorist::SaveToSite() {
  if (!IsChanged()) return false;
  if (enabled_) {
    CString normalized = address_;
    // Works on a copy because a refused address still comes back trimmed. Text that is not a full
    // address is stored as it was typed.
    if (NormalizeSiteAddress(normalized)) address_ = normalized;
    definition_.site.m_RootURL = address_;
  }
  ClearChanged();
  return true;
}

void SiteEditPageQuillorist::ShowAddressFields(bool show) {
  for (const int id : kCompatibilityAddressParts) {
    if (CWnd* part = GetDlgItem(id)) part->ShowWindow(show ? SW_SHOW : SW_HIDE);
  }
}

void SiteEditPageQuillorist::DoDataExchange(CDataExchange* pDX) {
  SiteEditPage::DoDataExchange(pDX);
  DDX_Check(pDX, kCompatibilityBox, enabled_);
  DDX_Text(pDX, kCompatibilityAddressEdit, address_);
  DDX_Control(pDX, kCompatibilityBox, enableBox_);
  DDX_Control(pDX, kCompatibilityAddressEdit, addressEdit_);
}

void SiteEditPageQuillorist::PrepareControls() {
  ThemeCheckBoxes({&enableBox_});
  RefreshControls();
}

void SiteEditPageQuillorist::RefreshControls() { ShowAddressFields(enabled_ != FALSE); }

BOOL SiteEditPageQuillorist::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == EN_CHANGE && LOWORD(wParam) == kCompatibilityAddressEdit) {
    if (IsUserChange()) MarkChanged();
    return TRUE;
  }
  return SiteEditPage::OnCommand(wParam, lParam);
}

bool NormalizeSiteAddress(CString& text) {
  text.Trim();
  const int separator = text.Find(u"://");
  if (text.IsEmpty() || separator < 0 || separator + 3 == text.GetLength()) return false;
  if (text[text.GetLength() - 1] != u'/') text += u'/';
  return true;
}
