// The Document rows of the image commands: the selected image's attributes
// and size, and the image editor's operations (crop, uncrop, rotate,
// resample, resize, sharpen, brightness and contrast, transforms).
#pragma once

#include <span>

#include "script/runtime/js_api.h"

std::span<const JSFunctionSpec> ImageDocumentFunctions();
