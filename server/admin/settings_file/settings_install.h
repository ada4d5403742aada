// The settings a site works by, installed in its definition together with
// what the site manager reads off them without asking the administration:
// that the site has settings, the folders the user's role may edit and the
// index page names.
#pragma once

#include <memory>

#include "server/admin/records/admin_settings.h"

class CSiteInfo;

void InstallSiteSettings(CSiteInfo& site, std::unique_ptr<CZAdminSettings> settings);
// What the site manager reads off settings the site holds already: they may
// have been read at first use without being installed, or the user's role
// may have changed since.
void ApplySiteSettings(CSiteInfo& site, const CZAdminSettings& settings);
