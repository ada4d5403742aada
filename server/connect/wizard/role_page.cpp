/*
 * Lets the user pick a role from the site's admin settings and writes the choice to the site when
 * the page is left. CanActivate fills the list, words the explanation and selects a role through
 * PreselectedRole, then calls OnRoleChange to show its description. The list position doubles as
 * the index into settings->roles throughout, so the two must stay in the same order. The first
 * role is guarded: while askAdminPassword_ is set, choosing it in a new or edited connection needs
 * the admin password.
 */
#include "server/connect/wizard/role_page.h"

#include <algorithm>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "SiteManager/drafts/page_title_reader.h"
#include "foundation/strings/string_tables.h"
#include "platform/shell/shell_execute.h"
#include "server/admin/records/admin_settings.h"
#include "server/connect/wizard/administrator_mail.h"
#include "server/connect/wizard/site_address_rules.h"
#include "shell/controls/texts/static_hyperlink.h"
#include "shell/dialogs/base/dialog_help.h"
#include "shell/dialogs/password/password_dialogs.h"

namespace {

// Null when the site has no admin settings or they are of another type; the callers go on with an
// empty list or do nothing.
CZAdminSettings* AdminSettingsOf(CSiteInfo& site) { return dynamic_cast<CZAdminSettings*>(site.GetAdminSettings()); }

// The address as a link when it is a plain one; otherwise as text that
// the link control cannot read as markup.
CString AddressShown(const CString& address) {
  // An address that is not plain loses its angle brackets, so a<b>@c is shown as ab@c and cannot
  // open a tag.
  if (IsPlainEmailAddress(address)) return u"<a>" + address + u"</a>";
  CString shown = address;
  shown.Remove(u'<');
  shown.Remove(u'>');
  return shown;
}

}  // namespace

BEGIN_MESSAGE_MAP(CZSiteWizPageGroup, CPageView)
ON_MESSAGE(kHyperlinkClickedMessage, OnLinkClick)
END_MESSAGE_MAP()

int PreselectedRole(const std::vector<CString>& roles, const CString& siteRole, bool newConnection,
                    const CString& publisherName, const CString& defaultName, bool& askAdminPassword) {
  // Gives the position in the list, or -1 for an unknown name, which as a list selection means
  // none.
  const auto positionOf = [&](const CString& name) {
    const auto found = std::ranges::find(roles, name);
    return found == roles.end() ? -1 : static_cast<int>(found - roles.begin());
  };
  // A new connection without a role avoids position 0 when there is a choice. With Admin, Writer
  // and Publisher, the publisher name gives 2; if no role has that name the result is 1. A single
  // role gives 0 and an empty list -1.
  if (siteRole.IsEmpty() && newConnection) {
    if (roles.size() < 2) return roles.empty() ? -1 : 0;
    const int publisher = positionOf(publisherName);
    return publisher >= 1 ? publisher : 1;
  }
  const int position = positionOf(siteRole.IsEmpty() ? defaultName : siteRole);
  // A connection already in the first role may keep it without a password. Any other position, -1
  // included, turns the question on; the flag is only raised here, and OnRoleChange lowers it.
  if (position != 0) askAdminPassword = true;
  return position;
}

CZSiteWizPageGroup::CZSiteWizPageGroup(SiteWizardHost& host)
    : CZSiteWizardPage(kRolePage, host, u"sitesetup/wizard/group/title") {}

CZSiteWizPageGroup::~CZSiteWizPageGroup() = default;

DWORD CZSiteWizPageGroup::GetHelpId() {
  // The topic is given relative to kPageHelpBase.
  return Mode() == WizardMode::ExportKey ? kExportRoleHelpTopic - kPageHelpBase : CZSiteWizardPage::GetHelpId();
}

BOOL CZSiteWizPageGroup::InitPage() {
  const BOOL result = CZSiteWizardPage::InitPage();
  explanation_ = HyperlinkInPlaceOf(kExplanation);
  return result;
}

LRESULT CZSiteWizPageGroup::OnLinkClick(WPARAM, LPARAM) {
  const CZAdminSettings* settings = AdminSettingsOf(Site());
  if (!settings) return 0;
  CString subject;
  CString body;
  FormatLocalizedString(subject, u"sitesetup/wizard/group/email/subject", Site().m_RootURL);
  GetLocalizedString(body, u"sitesetup/wizard/group/email/body");
  // An empty result means there is no mail to start, so nothing is opened.
  const CString mail = AdministratorMailto(settings->admin_e_mail2, subject, body);
  if (!mail.IsEmpty()) ::ShellExecuteW(m_hWnd, u"open", mail, nullptr, nullptr, SW_SHOWNORMAL);
  return 0;
}

// Refills the list and puts the selection back by position, since resetting the content clears it.
// The roles must appear in the order of settings->roles, because OnRoleChange and CanLeave use the
// position as an index.
void CZSiteWizPageGroup::FillRoleList(const CZAdminSettings* settings) {
  const LRESULT selected = SendDlgItemMessage(kRoleList, LB_GETCURSEL);
  SendDlgItemMessage(kRoleList, LB_RESETCONTENT);
  if (settings)
    for (const auto& role : settings->roles)
      SendDlgItemMessage(kRoleList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<LPCWSTR>(role->group_name)));
  SendDlgItemMessage(kRoleList, LB_SETCURSEL, static_cast<WPARAM>(selected));
}

// Rebuilds the page from the site's current settings on every visit, as these may differ from
// those of the last one.
BOOL CZSiteWizPageGroup::CanActivate() {
  CSiteInfo& site = Site();
  CZAdminSettings* settings = AdminSettingsOf(site);
  FillRoleList(settings);
  CString explanation;
  CString question;
  if (Mode() == WizardMode::ExportKey) {
    GetLocalizedString(explanation, u"sitesetup/wizard/group/exportexplanation");
    GetLocalizedString(question, u"sitesetup/wizard/group/exportquestion");
  } else {
    FormatLocalizedString(explanation, u"sitesetup/wizard/group/explanation",
                          AddressShown(settings ? settings->admin_e_mail2 : CString()));
    GetLocalizedString(question, u"sitesetup/wizard/group/question");
    bool found = false;
    // Warns when the site names a role that its settings no longer have. PreselectedRole then
    // finds no position for it, and the user has to choose anew.
    if (settings && !site.m_GroupName.IsEmpty()) settings->FindGroup(site.m_GroupName, found);
    if (settings && !site.m_GroupName.IsEmpty() && !found) {
      CString text;
      Box(GetLocalizedString(text, u"QuilloristAdmin/PickAnotherGroup"), MB_ICONWARNING);
    }
  }
  // Without the link control the text goes into the plain control.
  if (explanation_) {
    explanation_->SetLinkText(explanation);
  } else {
    SetItemText(kExplanation, explanation);
  }
  SetItemText(kQuestion, question);
  std::vector<CString> roles;
  if (settings)
    for (const auto& role : settings->roles) roles.push_back(role->group_name);
  CString publisher;
  CString defaultName;
  GetLocalizedString(publisher, u"QuilloristAdmin/PublisherGroupName");
  GetLocalizedString(defaultName, u"siteadmin/groupname/default");
  const int position = PreselectedRole(roles, site.m_GroupName, Mode() == WizardMode::NewConnection, publisher,
                                       defaultName, askAdminPassword_);
  SendDlgItemMessage(kRoleList, LB_SETCURSEL, static_cast<WPARAM>(position));
  // Selecting by message sends no LBN_SELCHANGE, so the description is filled by this direct call.
  OnRoleChange();
  return TRUE;
}

BOOL CZSiteWizPageGroup::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kRoleList && HIWORD(wParam) == LBN_SELCHANGE) {
    OnRoleChange();
    return TRUE;
  }
  return CZSiteWizardPage::OnCommand(wParam, lParam);
}

// Serves both a click and the preselection, so the password question can also come up when the
// page opens.
void CZSiteWizPageGroup::OnRoleChange() {
  const LRESULT selected = SendDlgItemMessage(kRoleList, LB_GETCURSEL);
  if (selected < 0) return;
  CZAdminSettings* settings = AdminSettingsOf(Site());
  CString none;
  GetLocalizedString(none, u"siteadmin/admin/none");
  const bool editing = Mode() == WizardMode::NewConnection || Mode() == WizardMode::EditConnection;
  CString prompt;
  GetLocalizedString(prompt, u"QuilloristAdmin/EnterPermissionsPasswordStr");
  // The role is given only after the password is accepted. On refusal the selection is taken away,
  // and CanLeave then holds the page until a role is chosen.
  if (selected == 0 && editing && askAdminPassword_ && settings &&
      !CheckAdminPassword(host_.Window(), settings->admin_password, settings->admin_password_salt,
                          prompt.GetString())) {
    SendDlgItemMessage(kRoleList, LB_SETCURSEL, static_cast<WPARAM>(-1));
    SetItemText(kDescription, none);
    return;
  }
  // Once the first role has been granted, moving to another role and back does not ask again.
  if (selected == 0 && editing) askAdminPassword_ = false;
  // The position is checked against the roles before it is used as an index.
  const CString description = settings && selected < static_cast<LRESULT>(settings->roles.size())
                                  ? settings->roles[selected]->group_description
                                  : CString();
  SetItemText(kDescription, description.IsEmpty() ? none : description);
}

BOOL CZSiteWizPageGroup::CanLeave() {
  const LRESULT selected = SendDlgItemMessage(kRoleList, LB_GETCURSEL);
  if (selected < 0) return Refuse(u"sitesetup/wizard/error/empty/group", kRoleList);
  CZAdminSettings* settings = AdminSettingsOf(Site());
  // Without settings, or with a position past their end, there is no role to store, so the page
  // stays.
  if (!settings || selected >= static_cast<LRESULT>(settings->roles.size())) return FALSE;
  CSiteInfo& site = Site();
  site.m_GroupName = settings->roles[selected]->group_name;
  // The password belonged to the earlier role and is dropped along with it.
  site.m_GroupPassword.Empty();
  if (Mode() == WizardMode::NewConnection) {
    // A role's own home page names the site better than the site's.
    CString page;
    // Asked after m_GroupName is set, so that the check sees the role just chosen. An empty page
    // leaves the site's name as it was.
    site.CheckRoleHomePage(page);
    if (!page.IsEmpty()) site.m_SiteName = SiteNameFromTitle(ReadTitleOfPageText(page), CSites::Get(), &site);
  }
  return TRUE;
}
