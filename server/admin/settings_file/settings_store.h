// Storing a site's shared settings: the administrator's settings written to
// the local copy and sent to the server (with a check that nobody wrote the
// server's copy in between), the compatibility file of the sibling editor,
// the robots file, the first settings file of a site, and removing them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/base/strings/cstring.h"
#include "server/admin/records/admin_settings.h"

// Installs the settings in the site and stores them; on any failure the
// former settings and local copy come back and the failure is shown. With
// an expected time, a server copy written later is only replaced after the
// administrator agrees.
bool WriteSiteSettings(int siteIndex, std::unique_ptr<CZAdminSettings> settings,
                       std::optional<int64_t> expectedServerTime);
bool WriteLocalSettingsFile(int siteIndex);
bool UploadSiteSettings(int siteIndex);
bool WriteCompatibilityFile(int siteIndex);
bool DeleteCompatibilityFile(int siteIndex);
// The settings file gone from both places; the site then works under the
// defaults.
bool RemoveSiteSettings(int siteIndex);
// True when the server has no such file; otherwise whether both copies
// were deleted (a missing local copy counts as deleted).
bool DeleteFromBothLocations(const CString& address);
// Only when the server has no robots file yet.
bool WriteRobotsFile(int siteIndex);
// The first settings file of the site, with the administrator's password
// digest and salt.
bool CreateSiteSettingsFile(bool makeDefaults, int siteIndex, const unsigned char passwordDigest[16],
                            const CString& salt);
