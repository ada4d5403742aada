// The small operations the workspace's page actions share: role and
// permission look-ups for a page's site, the folders of drafts in review,
// and the short texts of the success dialog.
#pragma once

#include <functional>

#include "platform/base/strings/cstring.h"

class CSiteInfo;
class CZGroupSettings;

// The folder of a site's drafts in review, below the site's root.
inline constexpr char16_t kWIPFolderName[] = u"QVWIP/";
// The random names of draft folders and files.
inline constexpr int kWIPNameDigits = 16;

// How many random names a new draft file may try before giving up.
inline constexpr int kWIPAddressTries = 10;

// A random name in the folder with the extension (dot included) that the
// test does not find taken; empty once every try is used up.
CString FreeRandomAddress(const CString& folder, const CString& extension,
                          const std::function<bool(const CString&)>& taken);

bool IsInWIPFolder(const CSiteInfo& site, const CString& address);
// The folder is "<site root>QVWIP/<16 hexadecimal digits>/" exactly: the
// only folders a draft may be removed with.
bool IsWIPFolderOfSite(const CString& folder, const CString& siteRoot);

// None for no site, a direct-edit site or a site without shared settings.
CZGroupSettings* GetUserRole(CSiteInfo* site);
// May a file of that size be placed in the site; maxSize gets the role's
// limit when one applies, 0 for an empty path.
bool IsFileSizeAllowed(CSiteInfo* site, const CString& filePath, int& maxSize);
// The site's shared settings were read from a settings file.
bool HasLoadedSiteSettings(CSiteInfo* site);
// May the user publish the page of the active window; says why not.
bool CheckPublishPermission();
// The user is among the recipients of the last send of the address's draft
// in transit.
bool IsUserRecipient(const CString& address);
// The address's draft metadata message read again from its site's server:
// false when the address has none or it has gone there. A message that
// cannot be re-read counts as still there.
bool DraftMessageOnServer(const CString& address);

// At most 40 characters, then "...".
CString ShortenedTitle(const CString& title);
