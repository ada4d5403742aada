/*
 * Fills the name and e-mail boxes from the site or from another site in the list, and stores them
 * back on leaving. With unpublished drafts on a connection that is not new, the boxes are disabled
 * and an alert gives the reason. Leaving is refused while either is blank.
 */
#include "server/connect/wizard/personal_page.h"

#include "SiteFTP/definitions/site_list.h"
#include "foundation/strings/string_tables.h"
#include "server/admin/controls/alert_box.h"

namespace {

constexpr int kMaxLength = 75;

// The value another site proposes, unless it is the tutorial site's
// default.
CString Proposed(const CString& own, const CString& other, const char16_t* tutorialDefaultKey) {
  // The site's own value wins; the other site's is used only in its absence, and a tutorial
  // default leaves the box empty.
  if (!own.IsEmpty()) return own;
  CString tutorialDefault;
  GetLocalizedString(tutorialDefault, tutorialDefaultKey);
  return other.CompareNoCase(tutorialDefault) == 0 ? own : other;
}

}  // namespace

const char16_t* MissingPersonalText(const CString& name, const CString& email) {
  if (name.IsEmpty() && email.IsEmpty()) return u"sitesetup/wizard/error/empty/nameandemail";
  if (name.IsEmpty()) return u"sitesetup/wizard/error/empty/name";
  if (email.IsEmpty()) return u"sitesetup/wizard/error/empty/email";
  return nullptr;
}

CZSiteWizPagePersonal::CZSiteWizPagePersonal(SiteWizardHost& host)
    : CZSiteWizardPage(kPersonalPage, host, u"sitesetup/wizard/personal/title") {}

BOOL CZSiteWizPagePersonal::CanActivate() {
  for (const int box : {kNameBox, kEmailBox}) SendDlgItemMessage(box, EM_LIMITTEXT, kMaxLength, 0);
  CSiteInfo& site = Site();
  const bool drafts = Mode() != WizardMode::NewConnection && site.HasUnpublishedDrafts();
  for (const int id : {kNameLabel, kNameBox, kEmailLabel, kEmailBox}) EnableItem(id, !drafts);
  CString warning;
  if (drafts) GetLocalizedString(warning, u"SetupCZSite/edit unpublished drafts warning");
  ShowAlert(AlertBox::kInformationKind, warning);
  const CSites& sites = CSites::Get();
  const CSiteInfo* other = sites.GetCount() > 0 ? sites.GetAt(0) : nullptr;
  // If the first site is the one being edited, the last is taken; in a list of one that is the
  // same site again, and nothing new is proposed.
  if (other == &site) other = sites.GetAt(sites.GetCount() - 1);
  // Only empty boxes are filled, so typed text survives a return to the page.
  if (ItemText(kNameBox).IsEmpty())
    SetItemText(kNameBox, Proposed(site.m_FullName, other ? other->m_FullName : CString(),
                                   u"sitesetup/tutorial/default user name"));
  if (ItemText(kEmailBox).IsEmpty())
    SetItemText(kEmailBox, Proposed(site.m_EmailAddress, other ? other->m_EmailAddress : CString(),
                                    u"sitesetup/tutorial/default email"));
  return TRUE;
}

BOOL CZSiteWizPagePersonal::CanLeave() {
  CSiteInfo& site = Site();
  CString name = ItemText(kNameBox);
  CString email = ItemText(kEmailBox);
  name.Trim();
  email.Trim();
  // Filled parts are stored even when the other is missing: a name without an e-mail is kept, and
  // the refusal then points to the e-mail box.
  if (!name.IsEmpty()) site.m_FullName = name;
  if (!email.IsEmpty()) site.m_EmailAddress = email.MakeLower();
  // Has to follow the new full name, from which the alias is made.
  site.MakeUserAliasFromFullName();
  const char16_t* missing = MissingPersonalText(name, email);
  return missing ? Refuse(missing, name.IsEmpty() ? kNameBox : kEmailBox) : TRUE;
}
