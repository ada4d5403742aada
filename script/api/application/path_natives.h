// The application natives that name the program's places: its own folder,
// the site configuration, a document's file, the running page's site root
// and a path the user chooses for an export.
#pragma once

#include <span>

#include "script/runtime/js_api.h"

std::span<const JSFunctionSpec> ApplicationPathFunctions();
