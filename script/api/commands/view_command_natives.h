// The Document rows whose commands need more than the frame: character
// markup, pasting as text, spelling, splitting cells and refreshing views.
#pragma once

#include <span>

#include "script/runtime/js_api.h"

std::span<const JSFunctionSpec> ViewCommandDocumentFunctions();
