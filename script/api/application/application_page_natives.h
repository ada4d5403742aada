// The application natives that act on pages rather than on the program:
// script-made pages, the running page's selection and nodes by source
// offsets, and the clipboard's text.
#pragma once

#include <span>

#include "script/runtime/js_api.h"

class CorvelDoc;

std::span<const JSFunctionSpec> ApplicationPageFunctions();

// Closes the pages scripts made and did not release (at the end of the
// program, or of a test).
void ReleaseScriptMadeDocuments();
