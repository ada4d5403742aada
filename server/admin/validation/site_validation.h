// Whether a site may be used: its shared settings brought up to date, their
// version, the user's role in them and the publishing server's view of the
// site checked. A site that fails is left disabled with a numbered state
// and the reason shown for it.
#pragma once

#include "platform/base/strings/cstring.h"

class CSiteInfo;
class CZAdminSettings;

// Whether the site is enabled afterwards. resetState starts from an
// enabled site; refreshWorkspace has the workspace show the outcome;
// testConnection logs in to a server site first.
bool ValidateSite(int siteIndex, bool resetState, bool refreshWorkspace, bool testConnection);
// The site serving the address; false when none does.
bool ValidateSiteForURL(const CString& address, bool resetState, bool refreshWorkspace, bool testConnection);
// Whether the site's role is one of the settings' roles (any case); when
// not, the site is disabled and state holds why.
bool CheckUserRole(const CZAdminSettings& settings, CSiteInfo& site, int& state);
