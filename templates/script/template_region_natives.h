// The Document rows that work on a template's own markup: template regions
// made around source ranges, questions about template markup and
// passthrough regions, the selection kept to editable regions, the template
// tags put into comment form, and the check that a template compiles and
// runs.
#pragma once

#include <span>

#include "script/runtime/js_api.h"

class CorvelDoc;

// Whether the page's markup between the two source offsets holds template
// markup (expressions, template tags, editable regions of its own); equal
// offsets hold none.
bool ContainsTemplateMarkup(int sourceStart, int sourceEnd, CorvelDoc& doc);

// A script turning the page's locking off (its locked regions editable, its
// selections no longer kept out of them) or on again; the calls nest.
void SetPageLocking(CorvelDoc& page, bool on);

std::span<const JSFunctionSpec> TemplateRegionDocumentFunctions();
