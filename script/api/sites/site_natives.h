// The natives of the site object, by concern; the class puts them in its
// table's order.
#pragma once

#include <span>

#include "script/runtime/js_api.h"

// The panel's commands, their states and the file operations.
std::span<const JSFunctionSpec> SiteCommandFunctions();
// The site window's panes and layout, the sites and their roots.
std::span<const JSFunctionSpec> SitePaneFunctions();
// Selection, permissions, cloaking, import and export, and the answers for
// the current site.
std::span<const JSFunctionSpec> SiteSettingFunctions();
