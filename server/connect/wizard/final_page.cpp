/*
 * Rebuilds the wizard's closing summary each time the page is activated. CanActivate fills in the
 * header and the row texts from the site, the host and the export choices, and notes in an array
 * which rows apply to the current mode. LayOut then hides the others and stacks the rest,
 * measuring the texts already in the controls, so it has to come last. The page writes nothing to
 * the site.
 */
#include "server/connect/wizard/final_page.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "SiteFTP/definitions/site_info.h"
#include "foundation/drawing/ui_font_table.h"
#include "foundation/strings/string_tables.h"
#include "foundation/strings/ui_text_format.h"
#include "foundation/strings/window_text_measure.h"
#include "server/admin/records/admin_settings.h"
#include "server/connect/wizard/connection_summary.h"
#include "shell/dialogs/base/dialog_geometry.h"

namespace {

// The order is both the order on screen and the meaning of the index in shown: 0 is the address
// and 6 the host key. A row added or moved here needs the same change in CanActivate and in the
// array's size.
constexpr CZSiteWizPageFinal::Row kRows[] = {CZSiteWizPageFinal::kAddressRow,        CZSiteWizPageFinal::kConnectionRow,
                                             CZSiteWizPageFinal::kRoleRow,           CZSiteWizPageFinal::kExportRow,
                                             CZSiteWizPageFinal::kAdministrationRow, CZSiteWizPageFinal::kUserRow,
                                             CZSiteWizPageFinal::kHostKeyRow};
constexpr int kValueIndent = 12;

}  // namespace

CZSiteWizPageFinal::CZSiteWizPageFinal(SiteWizardHost& host)
    : CZSiteWizardPage(kFinalPage, host, u"sitesetup/wizard/summary/title") {}

BOOL CZSiteWizPageFinal::CanActivate() {
  CSiteInfo& site = Site();
  const WizardMode mode = Mode();
  const bool editing = mode == WizardMode::NewConnection || mode == WizardMode::EditConnection;
  const bool server = mode == WizardMode::ServerConnection;
  const bool exporting = mode == WizardMode::ExportKey;
  const KeyExportChoices& choices = host_.ExportChoices();
  SetItemText(kHeader, HeaderText());
  if (server) {
    CString label;
    SetItemText(kAddressRow.label, GetLocalizedString(label, u"sitesetup/wizard/final/STCServerPath"));
  }
  // These are the values known from the mode alone; connection, role and host key are settled
  // below once their texts or settings are known. The administration row stays false in every
  // mode.
  bool shown[7] = {true, true, false, exporting, false, editing, false};
  CString user;
  CString email;
  FormatLocalizedString(user, u"sitesetup/wizard/summary/name", site.m_FullName);
  FormatLocalizedString(email, u"sitesetup/wizard/summary/email", site.m_EmailAddress);
  // The line break makes this a value of two lines, which LayOut counts when it sets the height.
  SetItemText(kUserRow.value, user + u"\n" + email);
  SetItemText(kAddressRow.value, AddressText(server ? host_.ServerAddress() : site.m_RootURL));
  // A server connection gets an empty summary, and the emptiness test below then hides the row.
  const CString connection =
      server ? CString() : FormatConnectionSummary(site, exporting, exporting && choices.omitExportLogin);
  SetItemText(kConnectionRow.value, connection);
  shown[1] = !connection.IsEmpty();
  const CString hostKey = GetHostKeyHash(site);
  SetItemText(kHostKeyRow.value, hostKey);
  shown[6] = !hostKey.IsEmpty();
  const CZAdminSettings* settings = dynamic_cast<CZAdminSettings*>(site.GetAdminSettings());
  // A key is for one role, which its summary names.
  shown[2] = settings && (exporting ? !settings->roles.empty() : editing && settings->roles.size() > 1);
  if (shown[2]) SetItemText(kRoleRow.value, RoleText());
  if (exporting) {
    CString method;
    GetLocalizedString(method,
                       choices.exportMethod == 1 ? u"sitesetup/export/method/email" : u"sitesetup/export/method/save");
    CString text;
    SetItemText(kExportRow.value, FormatLocalizedString(text, u"sitesetup/wizard/summary/exportmethod", method));
  }
  LayOut(shown);
  return TRUE;
}

// The default case keeps the control's first text in headerTemplate_, because formatting replaces
// the control's text: a second visit would otherwise find the finished sentence and miss a name
// changed in between.
CString CZSiteWizPageFinal::HeaderText() {
  CString text;
  switch (Mode()) {
    case WizardMode::ExportKey: {
      CString title;
      return FormatLocalizedString(text, u"sitesetup/wizard/final/exportexplanation",
                                   GetLocalizedString(title, u"app/title"));
    }
    case WizardMode::UserKeyConnection:
      return GetLocalizedString(text, u"sitesetup/wizard/final/DefaultConnection Explanation");
    case WizardMode::ServerConnection: return GetLocalizedString(text, u"sitesetup/wizard/final/STCServer Explanation");
    default:
      // The template's text, with the user's name in it, on every visit.
      if (headerTemplate_.IsEmpty()) headerTemplate_ = ItemText(kHeader);
      FormatUIText(text, headerTemplate_.GetString(), Site().m_FullName);
      return text;
  }
}

// Measures with the value control's own font and current width, since a fit worked out in another
// font could still be cut off. Without the control the address is formatted at full length.
CString CZSiteWizPageFinal::AddressText(const CString& address) {
  CWnd* value = GetDlgItem(kAddressRow.value);
  if (!value) {
    CString text;
    return FormatLocalizedString(text, u"sitesetup/wizard/summary/url", address);
  }
  const RECT place = dialog_geometry::ItemRect(m_hWnd, kAddressRow.value);
  const WindowTextMeasure measure(value->m_hWnd,
                                  reinterpret_cast<HGDIOBJ>(::SendMessageW(value->m_hWnd, WM_GETFONT, 0, 0)));
  return FitAddressLine(measure, u"sitesetup/wizard/summary/url", address, place.right - place.left);
}

CString CZSiteWizPageFinal::RoleText() {
  CSiteInfo& site = Site();
  CString role = site.m_GroupName;
  // The default name is put in before the lookup below, so a site with no group name is looked up,
  // and its description found, under that name.
  if (role.IsEmpty()) GetLocalizedString(role, u"siteadmin/groupname/default");
  CString text;
  FormatLocalizedString(text, u"sitesetup/wizard/summary/group", role);
  const CZAdminSettings* settings = dynamic_cast<CZAdminSettings*>(site.GetAdminSettings());
  bool found = false;
  const CZGroupSettings* group = settings ? settings->FindGroup(role, found) : nullptr;
  // Needs found as well as a pointer, so a group that FindGroup returns without a match adds no
  // description.
  if (found && group && !group->group_description.IsEmpty()) text += u" - " + group->group_description;
  return text;
}

// Shown rows stack from the first row's place, each value indented below
// its label and as tall as its text.
void CZSiteWizPageFinal::LayOut(const bool shown[7]) {
  const RECT first = dialog_geometry::ItemRect(m_hWnd, kRows[0].label);
  // Runs down the page as the top of the next item. With a start of 40, a label 12 high and a
  // value 26 high, the next shown row begins at 78.
  int y = first.top;
  const int width = first.right - first.left;
  CFont* bold = UIFontTable::Instance().GetFont(0, 1);
  for (size_t i = 0; i < std::size(kRows); ++i) {
    const Row& row = kRows[i];
    ShowItem(row.label, shown[i]);
    ShowItem(row.value, shown[i]);
    // A hidden row leaves y alone, so the rows after it close the gap.
    if (!shown[i]) continue;
    if (CWnd* labelWindow = GetDlgItem(row.label); labelWindow && bold)
      labelWindow->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(bold->m_hObject), FALSE);
    // Only the label's height is taken from this; its place comes from the first row and y.
    const RECT label = dialog_geometry::ItemRect(m_hWnd, row.label);
    dialog_geometry::PlaceItem(m_hWnd, row.label, first.left, y);
    y += label.bottom - label.top;
    const CString value = ItemText(row.value);
    const std::u16string_view text = value.View();
    // Never less than a full line for each line of the text.
    const int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), u'\n'));
    // A text of two lines, where one line measures 13, gets at least 26 even if its own measure
    // comes out smaller.
    const int height = std::max(dialog_geometry::MeasuredTextHeight(m_hWnd, row.value, value),
                                lines * dialog_geometry::MeasuredTextHeight(m_hWnd, row.value, u"X"));
    dialog_geometry::PlaceItem(m_hWnd, row.value, first.left + kValueIndent, y);
    // Narrower by the indent, so the value's right edge stays in line with the label's.
    dialog_geometry::SizeItem(m_hWnd, row.value, width - kValueIndent, height);
    y += height;
  }
}
