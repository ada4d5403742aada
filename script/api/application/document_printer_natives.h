// The application row behind File > "Document Printer for Other Programs…":
// it starts the user's document printer for other programs, or stops it when
// it runs.
#pragma once

#include <span>

#include "script/runtime/js_api.h"

std::span<const JSFunctionSpec> ApplicationDocumentPrinterFunctions();
