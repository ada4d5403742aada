// The application rows over a page's file and source: whether it can go
// back to its saved copy and the going back, its encoding, the role's
// limit for files it depends on, scanning a source text with script
// callbacks, and the application's own answers and operations for the
// active page: opening in a frame, saving all, exporting its styles and
// importing template data.
#pragma once

#include <span>

#include "script/runtime/js_api.h"

std::span<const JSFunctionSpec> ApplicationDocumentFileFunctions();
