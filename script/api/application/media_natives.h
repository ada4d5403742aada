// The application rows over movie and Office files: a movie's frame size,
// the player markup for a movie or video file, whether the active editing
// view takes a file as an Office document, and a link to one inserted there.
#pragma once

#include <span>

#include "script/runtime/js_api.h"

std::span<const JSFunctionSpec> ApplicationMediaFunctions();
