// The Document rows that work on a template's own markup: template regions
// made around source ranges, questions about template markup and
// passthrough regions, the selection kept to editable regions, the template
// tags put into comment form, and the check that a template compiles and
// runs.
#pragma once

#include <span>

#include "script/runtime/js_api.h"

std::span<const JSFunctionSpec> TemplateRegionDocumentFunctions();
