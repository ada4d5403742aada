/*
 * Builds the site combo's entries as plain data and picks the one to select. The order is fixed:
 * desktop, drives, sites with a server configuration, other sites, a separator and the define-site
 * entry. A site's entry carries its index in the sorted site list, and the selection is found by
 * comparing that index with the current site, or with the current server configuration when no
 * site is current. The entries are therefore valid only as long as the list keeps its order.
 */
#include "siteviews/window/site_combo_entries.h"

#include <string>

#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/definitions/sites/site_list_sort.h"
#include "foundation/strings/string_tables.h"
#include "platform/shell/shell_drives.h"

namespace {

constexpr char16_t kSiteComboSeparatorText[] = u"------------------------";
constexpr DWORD kSiteComboDriveTextLimit = 256;

int PictureOr(int found, int fallback) { return found >= 0 ? found : fallback; }

// The type name, then the letter and colon of the display name, every ")"
// taken out: "Local Disk (C:)".
CString DriveEntryText(char16_t letter) {
  CString display(pl::DriveDisplayName(letter).c_str());
  display.Remove(u')');
  const CString typeName(pl::DriveTypeName(GetDriveTypeW(CString(letter) + u":\\")).c_str());
  return typeName + u" (" + display.Right(2) + u")";
}

void AddPlaces(std::vector<SiteComboEntry>& entries, const SiteComboIconLookup& iconOf) {
  entries.push_back({LookupLocalizedString(u"site/filebrowser/rootitemname"),
                     PictureOr(iconOf(CString()), kSiteComboDesktopPicture), kSiteComboDesktopData});
  char16_t drives[kSiteComboDriveTextLimit] = {};
  const DWORD length = GetLogicalDriveStringsW(kSiteComboDriveTextLimit, drives);
  // Zero means failure, and a length at or over the limit means the buffer was too small. Either
  // way the desktop stays the only place.
  if (length == 0 || length >= kSiteComboDriveTextLimit) return;
  // The names lie end to end, each with its own terminator, and an empty name ends them; "C:\"
  // takes a step of four characters.
  for (const char16_t* drive = drives; *drive; drive += std::char_traits<char16_t>::length(drive) + 1) {
    entries.push_back(
        {DriveEntryText(drive[0]), PictureOr(iconOf(CString(drive)), kSiteComboDrivePicture), kSiteComboDriveData});
  }
}

}  // namespace

std::vector<SiteComboEntry> FillSiteComboEntries(const SiteComboIconLookup& iconOf) {
  std::vector<SiteComboEntry> entries;
  AddPlaces(entries, iconOf);
  CSites& sites = CSites::Get();
  // Must precede the loops, because they store positions in this list.
  SortSitesByName(sites);
  for (int i = 0; i < sites.GetCount(); ++i) {
    const CSiteInfo* site = sites.GetAt(i);
    if (!site->m_ServerConfiguration) continue;
    CString display;
    site->GetServerDisplayName(display);
    entries.push_back({display, kSiteComboServerPicture, i});
  }
  for (int i = 0; i < sites.GetCount(); ++i) {
    const CSiteInfo* site = sites.GetAt(i);
    if (!site->m_ServerConfiguration) entries.push_back({site->m_SiteName, kSiteComboSitePicture, i});
  }
  entries.push_back({kSiteComboSeparatorText, kSiteComboSeparatorPicture, kSiteComboSeparatorData});
  entries.push_back({LookupLocalizedString(u"site/local/siteDefine"), kSiteComboDefinePicture, kSiteComboDefineData});
  return entries;
}

int SelectedSiteComboEntry(const std::vector<SiteComboEntry>& entries, bool selectRemembered, int& remembered) {
  const CSites& sites = CSites::Get();
  const int current = sites.m_CurrentSite != -1 ? sites.m_CurrentSite : sites.m_CurrentServerConfiguration;
  if (current != -1) {
    for (size_t i = 0; i < entries.size(); ++i) {
      if (entries[i].data == current) return static_cast<int>(i);
    }
    return -1;
  }
  if (!selectRemembered) return -1;
  // The last two entries are the separator and the define-site entry, which must not be
  // remembered. With ten entries 7 is kept, while 8 falls back to 0, the desktop.
  if (remembered >= static_cast<int>(entries.size()) - 2 || remembered < 0) remembered = 0;
  return remembered;
}
