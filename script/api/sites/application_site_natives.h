// The application natives that ask about the defined sites, their
// connection states and the current user's role, open the site dialogs,
// switch between working online and offline and browse a site's server.
#pragma once

#include <span>

#include "script/runtime/js_api.h"

std::span<const JSFunctionSpec> ApplicationSiteFunctions();
