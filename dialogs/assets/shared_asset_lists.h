// The shared assets a site offers a role, in the order the insert dialog
// lists them: library items, then movies, then images, each kind by name
// whatever its case.
#pragma once

#include <vector>

#include "server/admin/records/admin_settings.h"

class CZGroupSettings;
struct SharedAsset;

// The site's own list when the site shares one list with every role, else
// the role's list; null when the settings needed are missing.
const OwnedItems<SharedAsset>* OfferedSharedAssets(const CZAdminSettings* settings, const CZGroupSettings* role);

// The offered assets of the kind (0: every kind) in list order.
std::vector<SharedAsset*> ListedSharedAssets(const OwnedItems<SharedAsset>* offered, int kind);
