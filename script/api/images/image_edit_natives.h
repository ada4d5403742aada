// The Document rows that edit the selected image as a recorded edit
// (resize, revert, border, sharpen steps) and tell whether it may be
// edited, and the application row that copies an image into the site's
// temporary assets folder at the size the user's role allows.
#pragma once

#include <span>

#include "script/runtime/js_api.h"

std::span<const JSFunctionSpec> ImageEditDocumentFunctions();
std::span<const JSFunctionSpec> ImageEditApplicationFunctions();
