/*
 * Turns the typed text into the site's root address, checks it and names the site. CanActivate
 * fills the box, and CanLeave does the main work in order: parse, probe for the root, check
 * overlaps, fetch if still needed, then take over an automatic site and choose a name. A "connect"
 * address leaves that path early and goes to SwitchToServerConnection, which passes its result on
 * through the host. The wizard's Site() is the working state, and the probe's fetches already
 * write its address.
 */
#include "server/connect/wizard/address_page.h"

#include <vector>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "SiteManager/drafts/page_title_reader.h"
#include "SiteManager/site_manager.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/net/verir/uri.h"
#include "server/admin/controls/alert_box.h"
#include "server/connect/wizard/site_address_rules.h"

namespace {

constexpr int kCertificateNotTrusted = 12045;
constexpr int kProxyLoginWanted = 407;
constexpr int kSameAddress = 2;
constexpr int kContainsOther = 3;

// 403 counts as reached: the server answered, even though it refuses to show the page.
bool Accepted(int status) { return status == 200 || status == 403; }

}  // namespace

CZSiteWizPageURL::CZSiteWizPageURL(SiteWizardHost& host, ServerAddressProbe serverProbe, WebBrowseDialog browseWeb)
    : CZSiteWizardPage(kAddressPage, host, u"sitesetup/wizard/url/title"),
      serverProbe_(serverProbe),
      browseWeb_(browseWeb) {}

CWnd* CZSiteWizPageURL::GetFirstControl() {
  CWnd* box = GetDlgItem(kAddressBox);
  // CanActivate may have disabled the box; the focus must then go elsewhere, hence null.
  return box && ::IsWindowEnabled(box->m_hWnd) ? box : nullptr;
}

CWnd* CZSiteWizPageURL::GetLastControl() {
  CWnd* button = GetDlgItem(kBrowseButton);
  return button && ::IsWindowEnabled(button->m_hWnd) ? button : GetFirstControl();
}

BOOL CZSiteWizPageURL::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kBrowseButton && HIWORD(wParam) == BN_CLICKED) {
    OnBrowse();
    return TRUE;
  }
  return CZSiteWizardPage::OnCommand(wParam, lParam);
}

void CZSiteWizPageURL::OnBrowse() {
  CString start = ItemText(kAddressBox);
  // An empty box or a bare scheme gives the browser nothing to open, so the default address is
  // used instead.
  if (start.IsEmpty() || start == u"http://") GetLocalizedString(start, u"sitesetup/defaultURL");
  CString title;
  CString label;
  GetLocalizedString(title, u"sitesetup/wizard/url/title");
  GetLocalizedString(label, u"sitesetup/wizard/url/label");
  CString chosen;
  CString chosenTitle;
  // When the dialog returns false, the box keeps its text.
  if (browseWeb_ && browseWeb_(this, title, label, start, chosen, chosenTitle)) SetItemText(kAddressBox, chosen);
  if (CWnd* button = GetDlgItem(kBrowseButton)) button->SetFocus();
}

BOOL CZSiteWizPageURL::CanActivate() {
  CSiteInfo& site = Site();
  // The address of a connection with unpublished drafts can't change.
  if (Mode() != WizardMode::NewConnection && site.HasUnpublishedDrafts()) {
    EnableItem(kAddressBox, false);
    EnableItem(kLabel, false);
    EnableItem(kBrowseButton, false);
    CString warning;
    ShowAlert(AlertBox::kInformationKind, GetLocalizedString(warning, u"SetupCZSite/edit unpublished drafts warning"));
  } else {
    ShowAlert(AlertBox::kInformationKind, CString());
  }
  // CanLeave sets the start page afresh from its probe, so an earlier one must not linger.
  site.m_HomePage.Empty();
  // Text already in the box stays, so coming back to this page does not lose what was typed.
  // Otherwise a server address held by the host goes before the site's own.
  if (ItemText(kAddressBox).IsEmpty()) {
    if (!host_.ServerAddress().IsEmpty()) {
      SetItemText(kAddressBox, host_.ServerAddress());
    } else if (Mode() == WizardMode::NewConnection) {
      SetItemText(kAddressBox, site.m_RootURL);
    } else {
      SetItemText(kAddressBox, CString(pl::FromUtf8(QVVerIR::URI(pl::ToUtf8(site.m_RootURL.View())).ToString())));
    }
  }
  // The held server address serves one activation only; SwitchToServerConnection sets it again
  // when the user leaves with a "connect" address.
  host_.SetServerAddress(CString());
  return TRUE;
}

bool CZSiteWizPageURL::RefuseAddress(const char16_t* key) { return Refuse(key, kAddressBox); }

BOOL CZSiteWizPageURL::CanLeave() {
  CSiteInfo& site = Site();
  // Copied before the probe, because the fetch below overwrites m_RootURL with each address it
  // tries.
  const CString previous = site.m_RootURL;
  const TypedAddress typed = ReadTypedAddress(ItemText(kAddressBox));
  // Success leaves the page at once, with no root probe, overlap check or naming for this site.
  if (typed.scheme == u"connect") return SwitchToServerConnection(typed.text);
  // A file address needs neither host nor port and skips this test.
  if (typed.scheme != u"file" && (!typed.hasHost || !typed.portValid))
    return RefuseAddress(u"sitesetup/wizard/error/empty/url");
  if (typed.scheme != u"file" && typed.scheme != u"http" && typed.scheme != u"https")
    return RefuseAddress(u"sitesetup/wizard/error/conn/unsupported protocol");

  const PageFetch fetch = [&site](const CString& address, CString& body) {
    site.m_RootURL = address;
    return site.FetchURL(address, body, CString());
  };
  SiteRootProbe probe = ProbeSiteRoot(typed.text, fetch);
  // The user stays on the page, and no message is shown from here.
  if (probe.fetched && probe.status == 401) return FALSE;
  CString address = probe.root;
  site.m_HomePage = probe.startPage;
  if (Mode() != WizardMode::NewConnection && address.CompareNoCase(previous) != 0) {
    site.m_SiteName.Empty();
    site.m_GroupName.Empty();
    site.m_GroupPassword.Empty();
    site.m_RemoteAccess.m_RemoteDirectory.Empty();
    site.m_HomePage.Empty();
  }
  address = ReadTypedAddress(address).text;
  site.m_RootURL = address;
  // Comes after m_RootURL is set and before the remaining fetch, so a refused address costs no
  // further request here.
  if (!CheckOverlaps(address)) return FALSE;
  // Fills in the status when the probe got no page, so that the tests below work the same in both
  // cases.
  if (!probe.fetched) {
    probe.body.Empty();
    probe.status = site.FetchURL(address, probe.body, CString());
  }
  if (probe.status == kCertificateNotTrusted || probe.status == kProxyLoginWanted) {
    CString text;
    Box(GetLocalizedString(text, probe.status == kCertificateNotTrusted ? u"sitesetup/wizard/error/conn/cert"
                                                                        : u"sitesetup/wizard/error/conn/proxyreq"),
        MB_ICONWARNING);
    return FALSE;
  }
  // An unreachable address is still allowed if the user insists; the preselected button is No.
  if (!Accepted(probe.status)) {
    CString question;
    FormatLocalizedString(question, u"sitesetup/wizard/error/conn/url", address);
    if (Box(question, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES) {
      SelectBox(kAddressBox);
      site.m_HomePage.Empty();
      return FALSE;
    }
  }
  // An edited connection whose address stayed the same keeps its name and takes over no other
  // site.
  if (Mode() == WizardMode::NewConnection || site.m_SiteName.IsEmpty()) {
    TakeOverAutomaticSite(address);
    // The body of an error page must not supply the site's name, so an empty text is passed
    // instead.
    NameSite(Accepted(probe.status) ? probe.body : CString());
  }
  return TRUE;
}

bool CZSiteWizPageURL::SwitchToServerConnection(const CString& address) {
  CString serviceAddress;
  // Also false when no probe was installed, which keeps the user on the page.
  if (!serverProbe_ || !serverProbe_(address, serviceAddress)) return false;
  host_.SetServerAddress(serviceAddress);
  return true;
}

bool CZSiteWizPageURL::CheckOverlaps(const CString& address) {
  std::vector<SiteRelation> related;
  CZSiteManager::GetInstance().FindSitesForURL(address, related, true, true);
  const SiteRelation* taken = nullptr;
  // An exact match outranks any other overlap and ends the search; otherwise the first related
  // site counts. With relations 3 then 2, the second entry is the one reported.
  for (const SiteRelation& entry : related) {
    if (entry.site == host_.Site()) continue;
    if (entry.relation == kSameAddress) {
      taken = &entry;
      break;
    }
    if (!taken) taken = &entry;
  }
  if (!taken) return true;
  CString text;
  if (taken->relation == kSameAddress) {
    Box(FormatLocalizedString(text, u"sitesetup/wizard/error/alreadyused/url", address), MB_ICONINFORMATION);
    return false;
  }
  // A parent or child site is only warned about, but conflicting drafts stop the address.
  if (CZSiteManager::GetInstance().ReportDraftConflicts(address, u"sitesetup/wizard/error/overlapping/draft conflict"))
    return false;
  const CString& other = taken->site->m_RootURL;
  Box(FormatLocalizedString(text,
                            taken->relation == kContainsOther ? u"sitesetup/wizard/warn/parent site"
                                                              : u"sitesetup/wizard/warn/child site",
                            address, other, other),
      MB_ICONWARNING | MB_OK);
  return true;
}

void CZSiteWizPageURL::TakeOverAutomaticSite(const CString& address) {
  std::vector<SiteRelation> related;
  CZSiteManager::GetInstance().FindSitesForURL(address, related, true, false);
  for (const SiteRelation& entry : related) {
    // Takes over the first temporary site found and stops, skipping the wizard's own entry.
    if (entry.site == host_.Site() || !entry.site->m_IsTemporary) continue;
    host_.TakeOverSite(entry.index);
    return;
  }
}

void CZSiteWizPageURL::NameSite(const CString& pageText) {
  CSiteInfo& site = Site();
  site.m_SiteName = SiteNameFromTitle(ReadTitleOfPageText(pageText), CSites::Get(), &site);
  // A folder already recorded is kept, so a new name does not change where the drafts lie.
  if (site.m_LocalDirectory.IsEmpty()) site.MakeDefaultLocalDirectory();
}
