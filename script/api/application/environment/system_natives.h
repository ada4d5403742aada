// The application natives that answer small questions about the system
// (keys held, time, platform, theme) and steer the script engine's
// collection, with the colour prompt.
#pragma once

#include <span>

#include "script/runtime/js_api.h"

std::span<const JSFunctionSpec> ApplicationSystemFunctions();

// The collection gate installed while scripts suspend collecting: it marks
// that a collection was wanted and refuses it.
bool RefuseGarbageCollection();
// Back to collecting, with no collection wanted (tests, and the end of a
// run).
void ResetGarbageCollectionSuspension();
