// The Document rows that read and set the selection and turn nodes into
// markup offsets and back.
#pragma once

#include <span>

#include "script/runtime/js_api.h"

std::span<const JSFunctionSpec> SelectionDocumentFunctions();
