// Where a site's shared settings file lives: its address on the server and
// its path in the site's local folder, and the name a new file gets. The
// site definition keeps the name and looks it up while it is unknown.
#pragma once

#include <memory>

#include "platform/base/strings/cstring.h"
#include "server/admin/records/admin_settings.h"

class CSiteInfo;

// Empty for an index outside the site list.
void GetSettingsFileURLByIndex(int siteIndex, CString& url);
// Makes the missing folders of the path; false for a site without a local
// folder.
bool GetLocalSettingsPath(CSiteInfo* site, CString& path);
// The settings a site without a settings file works under.
std::unique_ptr<CZAdminSettings> MakeDefaultAdminSettings(const CString& rootURL);
// "qlhub", 16 lower-case hexadecimal digits and ".qsi". The name is all
// that hides the file, which carries the administrator's password digest
// and address, from the web: the digits come from the system's
// cryptographic generator.
CString MakeSettingsFileName();
// The name the site definition records when the server had no settings
// file, and the older name a settings file may still carry.
inline constexpr char16_t kNoSettingsFileName[] = u"no_hub.qsi";
inline constexpr char16_t kCompatibilityFileName[] = u"quillory.xml";
// The site's reserved folder, on the server and in the local folder.
inline constexpr char16_t kReservedFolder[] = u"_qv";
