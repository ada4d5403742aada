// getObjectTags (the markup of a page's matching elements) and
// getObjectRefs (their browser script references), the same natives on the
// application object and on every window.
#pragma once

#include <span>

#include "script/runtime/js_api.h"

std::span<const JSFunctionSpec> ObjectReferenceApplicationFunctions();
void BindObjectReferenceWindowNatives();
