// The application rows behind File > "Document Printer for Other Programs…",
// which starts the user's document printer for other programs or stops it
// when it runs, and File > "Document Printer Properties…".
#pragma once

#include <span>

#include "script/runtime/js_api.h"

std::span<const JSFunctionSpec> ApplicationDocumentPrinterFunctions();
