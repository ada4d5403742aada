// The Document rows that ask whether the selection is a link and make,
// change or remove links through the editing view's edit request, and the
// conferencing server's web-item link.
#pragma once

#include <span>

#include "script/runtime/js_api.h"

std::span<const JSFunctionSpec> LinkDocumentFunctions();
