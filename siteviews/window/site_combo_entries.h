// The entries of the site bar's site combo: the places of the computer,
// the server configurations, the sites, a separator and the entry that
// defines a site; and the entry a fill selects.
#pragma once

#include <functional>
#include <vector>

#include "platform/base/strings/cstring.h"

// Pictures of the combo's image list.
constexpr int kSiteComboSitePicture = 0;
constexpr int kSiteComboSeparatorPicture = 1;
constexpr int kSiteComboDefinePicture = 3;
constexpr int kSiteComboDesktopPicture = 4;
constexpr int kSiteComboDrivePicture = 5;
constexpr int kSiteComboServerPicture = 6;

// The data words of the entries that are no site.
constexpr int kSiteComboDesktopData = -10;
constexpr int kSiteComboDriveData = -5;
constexpr int kSiteComboSeparatorData = -2;
constexpr int kSiteComboDefineData = -1;

struct SiteComboEntry {
  CString text;
  int picture = 0;
  // The site's index in the site list, or one of the words above.
  int data = 0;
};

// The picture the shell shows for a path (the desktop's is asked for with
// an empty path) once added to the combo's image list; -1 when there is
// none.
using SiteComboIconLookup = std::function<int(const CString& path)>;

// Sorts the site list by name first, then lists the desktop, each drive,
// the server configurations under their display names, the other sites,
// the separator and the define-site entry.
std::vector<SiteComboEntry> FillSiteComboEntries(const SiteComboIconLookup& iconOf);

// The entry a fill selects, -1 for none: the one of the current site (or,
// without one, of the current server configuration); else, when asked, the
// remembered entry, which falls back to the first when it lies on the
// separator or beyond.
int SelectedSiteComboEntry(const std::vector<SiteComboEntry>& entries, bool selectRemembered, int& remembered);
