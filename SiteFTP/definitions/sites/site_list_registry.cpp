/*
 * Loads the site list, its preferences and the recent site names from the registry, and saves
 * them. Loading reads the number of sites from the summary and then appends one record per number;
 * saving writes the records in list order and then the summary that a later load starts from. The
 * two share the loaded_ flag: saving does nothing until a load has set it. Keys, text forms and
 * defaults must match between the load and save halves.
 */
#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/definitions/sites/site_list_services.h"
#include "platform/base/strings/utf.h"
#include "platform/reg/hive.h"
#include "platform/reg/profile.h"

namespace {

const CString kSummary(u"Sites\\-Summary");
const CString kSitesFolder(u"Sites");

// "TRUE" or "FALSE"; only "TRUE" (any case) reads as true.
bool ReadBool(const char16_t* name, const char16_t* defaultText) {
  CString text;
  GetSiteProfileString(text, kSitePreferencesSection, name, defaultText);
  // Any other stored text, such as "1", reads as false, even where the default is "TRUE".
  return text.CompareNoCase(u"TRUE") == 0;
}

void WriteBool(const char16_t* name, bool value) {
  WriteSiteProfileString(kSitePreferencesSection, name, CString(value ? u"TRUE" : u"FALSE"));
}

}  // namespace

void CSites::LoadPreferences() {
  m_PutDependents = GetSiteProfileInt(kSitePreferencesSection, u"Put Dependents", 0) != 0;
  m_GetDependents = GetSiteProfileInt(kSitePreferencesSection, u"Get Dependents", 1) != 0;
  m_SiteBarMode = GetSiteProfileInt(kSitePreferencesSection, u"Site Bar Mode", 1);
  // The registry stores whether to show the dialog, the member whether to hide it, so the value is
  // inverted here and again in SavePreferences. With nothing stored, the dialog shows.
  m_HideDependentDialogOnGet = !ReadBool(u"Show Dependent File Dialog On Get/Check Out", u"TRUE");
  m_HideDependentDialogOnPut = !ReadBool(u"Show Dependent File Dialog On Put/Check In", u"TRUE");
  m_UseDisconnectTimer = ReadBool(u"Use Disconnect Timer", u"TRUE");
  m_LocalViewOnLeft = ReadBool(u"Local View on Left", u"FALSE");
  m_PrimaryViewIsLocal = ReadBool(u"Primary View is Local", u"TRUE");
  m_DisconnectTime = GetSiteProfileInt(kSitePreferencesSection, u"Disconnect Time", 30);
  GetSiteProfileString(m_FirewallHost, kSitePreferencesSection, u"Firewall Host");
  m_FirewallPort = GetSiteProfileInt(kSitePreferencesSection, u"Firewall Port", 21);
  m_SaveBeforePut = ReadBool(u"Save Before Put", u"FALSE");
  m_AutoDismissDialogs = ReadBool(u"Auto Dismiss Dialogs During FTP Transfers", u"TRUE");
  m_AutoDismissTime = GetSiteProfileInt(kSitePreferencesSection, u"Auto Dismiss Time", 60);
}

void CSites::SavePreferences() const {
  // The first three settings are stored as numbers and most later flags as "TRUE" or "FALSE";
  // changing a form here needs the same change in LoadPreferences.
  WriteSiteProfileInt(kSitePreferencesSection, u"Put Dependents", m_PutDependents);
  WriteSiteProfileInt(kSitePreferencesSection, u"Get Dependents", m_GetDependents);
  WriteSiteProfileInt(kSitePreferencesSection, u"Site Bar Mode", m_SiteBarMode);
  WriteBool(u"Show Dependent File Dialog On Get/Check Out", !m_HideDependentDialogOnGet);
  WriteBool(u"Show Dependent File Dialog On Put/Check In", !m_HideDependentDialogOnPut);
  WriteBool(u"Use Disconnect Timer", m_UseDisconnectTimer);
  WriteBool(u"Local View on Left", m_LocalViewOnLeft);
  WriteBool(u"Primary View is Local", m_PrimaryViewIsLocal);
  WriteSiteProfileInt(kSitePreferencesSection, u"Disconnect Time", m_DisconnectTime);
  WriteSiteProfileString(kSitePreferencesSection, u"Firewall Host", m_FirewallHost);
  WriteSiteProfileInt(kSitePreferencesSection, u"Firewall Port", m_FirewallPort);
  WriteBool(u"Save Before Put", m_SaveBeforePut);
  WriteBool(u"Auto Dismiss Dialogs During FTP Transfers", m_AutoDismissDialogs);
  WriteSiteProfileInt(kSitePreferencesSection, u"Auto Dismiss Time", m_AutoDismissTime);
}

// Returns whether the stored number of sites is non-zero. An empty registry gives false yet still
// marks the list as loaded, so it can be saved afterwards. Sites are appended, so a caller that
// reloads has to empty the list first.
bool CSites::LoadFromRegistry() {
  if (IsAdministrationLaunch()) return false;
  // One look at the settings file for the whole list, and one write for
  // the settings that move.
  pl::UserSettingsBatch batch;
  const int count = GetSiteProfileInt(kSummary, u"Number of Sites", 0);
  m_CurrentSite = GetSiteProfileInt(kSummary, u"Current Site", -1);
  m_CurrentServerConfiguration = GetSiteProfileInt(kSummary, u"Current Server Configuration", -1);
  LoadPreferences();

  // The check-in settings were once the program's; they move to every site.
  CString enableText, onOpenText;
  GetSiteProfileString(enableText, kSitePreferencesSection, u"Enable Check In/Check Out");
  GetSiteProfileString(onOpenText, kSitePreferencesSection, u"Check Out When Opening Files");
  bool forceCheckIn = false;
  const bool enable = enableText.CompareNoCase(u"TRUE") == 0;
  const bool onOpen = onOpenText.CompareNoCase(u"TRUE") == 0;
  if (!enableText.IsEmpty() || !onOpenText.IsEmpty()) {
    // A null value removes the entry, so the settings are moved only once.
    pl::AppProfile().WriteProfileString(kSitePreferencesSection, u"Enable Check In/Check Out", nullptr);
    pl::AppProfile().WriteProfileString(kSitePreferencesSection, u"Check Out When Opening Files", nullptr);
    // The old values replace those of the sites unless checking in was off while checking out on
    // opening was on. "TRUE" with "FALSE" is copied, and so is "FALSE" with "FALSE"; "FALSE" with
    // "TRUE" leaves each site its own settings.
    forceCheckIn = enable || !onOpen;
  }

  for (int i = 0; i < count; ++i) {
    CSiteInfo* site = AddSite(std::make_unique<CSiteInfo>());
    site->LoadFromRegistry(i, kSitesFolder);
    // Has to follow the site's own load, which would otherwise overwrite the moved values.
    if (forceCheckIn) {
      site->m_RemoteAccess.m_EnableCheckInOut = enable;
      site->m_RemoteAccess.m_CheckOutOnOpen = onOpen;
    }
  }
  loaded_ = true;
  // A pass of its own, so that every site is in the list and loaded_ is set before the first
  // server model is resolved.
  for (const auto& site : sites_) site->ResolveServerModel();

  // The stored names replace the list, so that reading again repeats none.
  m_RecentSites.clear();
  const int recent = GetSiteProfileInt(kSummary, u"Number of Recent Sites", 0);
  for (int i = 0; i < recent; ++i) {
    CString name;
    GetSiteProfileString(name, kSummary, pl::Format(u"RecentSite%d", i).GetString());
    // Empty names are dropped, so the list can be shorter than the stored number; the next save
    // numbers the names anew without gaps.
    if (!name.IsEmpty()) m_RecentSites.push_back(name);
  }

  // The list starts without a current site.
  if (m_CurrentSite >= count) m_CurrentSite = 0;
  if (m_CurrentSite >= 0 || m_CurrentServerConfiguration >= 0) m_CurrentSite = -1;

  // Optional hook, called once the sites and preferences are in place.
  if (auto* load = GetSiteListServices().loadPublishingServers) load();
  return count != 0;
}

void CSites::SaveToRegistry(int mode, bool onlyModified) {
  // Without the loaded_ test, a save before loading would replace the stored list with an empty
  // one. ReleaseAll clears the flag as well, so a save after it leaves the records alone.
  if (IsAdministrationLaunch() || !loaded_) return;
  // The settings file is written once, with the whole list.
  pl::UserSettingsBatch batch;
  // Mode 0 starts the records afresh, so every site is written whatever
  // onlyModified says; mode 1 writes the whole list the same way, as its
  // callers expect their edits kept.
  const bool rewriteAll = mode == 0 || mode == 1;
  // Comes before all other writes, because the summary's section lies under the same "Sites" path.
  if (rewriteAll) WriteSiteProfileString(kSitesFolder, nullptr, CString());
  int saved = 0;
  for (const auto& site : sites_) {
    if (!site || site->m_IsTemporary) continue;
    // Temporary sites use up no number: if the second of three sites is temporary, the first and
    // third are saved as 0 and 1.
    const int index = saved++;
    // A skipped site has already taken its number, so this counts on its earlier record standing
    // under that same number.
    if (!rewriteAll && onlyModified && !site->m_Modified) continue;
    site->SaveToRegistry(index, kSitesFolder);
    // The current site keeps its modified mark even though it has just been written.
    if (site.get() != GetCurrentSite()) site->m_Modified = false;
  }
  // The number of records, not the length of the list, which may include temporary sites.
  WriteSiteProfileInt(kSummary, u"Number of Sites", saved);
  WriteSiteProfileInt(kSummary, u"Current Site", m_CurrentSite);
  WriteSiteProfileInt(kSummary, u"Current Server Configuration", m_CurrentServerConfiguration);
  SavePreferences();
  // Loading stops at this number, so entries left over from a longer list are not read.
  WriteSiteProfileInt(kSummary, u"Number of Recent Sites", static_cast<int>(m_RecentSites.size()));
  for (size_t i = 0; i < m_RecentSites.size(); ++i)
    WriteSiteProfileString(kSummary, pl::Format(u"RecentSite%d", static_cast<int>(i)).GetString(), m_RecentSites[i]);
}
