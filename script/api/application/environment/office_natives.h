// The application natives behind the commands that insert or link Word and
// Excel documents: pickers for the document, its page settings, and its
// text converted to HTML by its own application.
#pragma once

#include <span>

#include "script/runtime/js_api.h"

std::span<const JSFunctionSpec> ApplicationOfficeFunctions();
