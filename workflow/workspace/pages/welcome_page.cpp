/*
 * Gathers the sites to show on the welcome page and turns them, the recent pages and the options
 * into the items XML for its template. ListedWelcomeSites reads the site list; WelcomePageItems
 * works only from its arguments, so it can be called without that list. Links are built as
 * finished markup.
 */
#include "workflow/workspace/pages/welcome_page.h"

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "foundation/strings/string_tables.h"
#include "foundation/strings/whitespace_text.h"
#include "foundation/urls/url_escape.h"
#include "server/admin/records/group_settings.h"
#include "server/admin/records/role_lookups.h"
#include "workflow/workspace/pages/program_pages.h"
#include "workflow/workspace/pages/template_items.h"

namespace {

// Setting this only stores it. WelcomePageItems takes the state as an argument, so its caller has
// to pass it on.
bool welcomeWizardRunning = false;

// Item writes its value as markup, so the name and address must be escaped here.
CString WelcomeSiteLink(const WelcomeSite& site) {
  CString link =
      u"<a href=\"" + EscapeMarkup(site.homePage) + u"\" target=\"_top\">" + EscapeMarkup(site.name) + u"</a>";
  if (!site.enabled) {
    CString disabled;
    link += u"<br>(" + EscapeMarkup(GetLocalizedString(disabled, u"workspace/site disabled")) + u")";
  }
  return link;
}

CString RecentPageLink(const Workspace::LinkInfo& page) {
  return u"<a href=\"" + EscapeMarkup(page.address) + u"\" target=\"_top\">" + EscapeMarkup(page.title) + u"</a>";
}

}  // namespace

CString WelcomeHomePage(const CString& siteAddress, const CString& home) {
  if (!IsContentFolderURL(siteAddress)) return home;
  // The tutorial's pages are local files whose names may be in any
  // script: the link then names the file as the user reads it.
  CString unescaped;
  // Unescaped into a separate string, so that home can still be returned as it was: "%E6%97%A5"
  // becomes one wide character and is used, while "caf%C3%A9" stays escaped.
  UnescapeURL(home, unescaped, nullptr, -1);
  return HasWideChars(unescaped) ? unescaped : home;
}

void SetWelcomeWizardRunning(bool running) { welcomeWizardRunning = running; }
bool WelcomeWizardRunning() { return welcomeWizardRunning; }

std::vector<WelcomeSite> ListedWelcomeSites() {
  std::vector<WelcomeSite> sites;
  CSites& list = CSites::Get();
  for (int i = 0; i < list.GetCount(); ++i) {
    CSiteInfo* site = list.GetAt(i);
    if (site->m_IsTemporary) continue;
    // The index is the position in the full list, so skipped sites must still count.
    const CZGroupSettings* role = GetSiteGroupSettings(i);
    CString home = role ? role->GetHomePage(true) : CString();
    // Covers both a site without role settings and a role that gives no start page.
    if (home.IsEmpty()) home = site->GetRootURL();
    sites.push_back(
        {site->m_SiteName, WelcomeHomePage(site->GetRootURL(), home), site->GetConnectionState() == kSiteEnabled});
  }
  return sites;
}

CString WelcomePageItems(const std::vector<WelcomeSite>& sites, const std::vector<Workspace::LinkInfo>& recentPages,
                         bool keepsWelcomePage, bool wizardRunning) {
  TemplateItemsWriter items;
  // Written even when false, while the repeat is left out for an empty list.
  items.Parameter(u"HasSites", !sites.empty(), false);
  if (!sites.empty()) {
    items.BeginRepeat(u"Site");
    for (const WelcomeSite& site : sites) {
      items.BeginEntry();
      items.Item(u"SiteName", WelcomeSiteLink(site));
      items.EndEntry();
    }
    items.EndRepeat();
  }
  // A template condition can only test for true, so both the option and its opposite are written.
  items.Parameter(u"OptionalChecked", !keepsWelcomePage, false);
  items.Parameter(u"OptionalNotChecked", keepsWelcomePage, false);
  items.TextParameter(u"Stylesheet", u"styles-win.css", false);
  items.TextParameter(u"ConnIcon", u"icon_newconnwin.jpg", false);
  items.Parameter(u"ShowSWF", !wizardRunning, false);
  items.Parameter(u"HasRecentPages", !recentPages.empty(), false);
  if (!recentPages.empty()) {
    items.BeginRepeat(u"RecentPage");
    for (const Workspace::LinkInfo& page : recentPages) {
      items.BeginEntry();
      items.Item(u"PageLink", RecentPageLink(page));
      items.EndEntry();
    }
    items.EndRepeat();
  }
  return items.Finish();
}
