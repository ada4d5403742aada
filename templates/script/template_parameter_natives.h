// The Document rows that read and change a page's template parameters
// through "TemplateParameters" objects: each holds a copy of the page's
// template data, filled by getTemplateParameters and given back to
// setTemplateParameters, which applies the template with it.
#pragma once

#include <span>

#include "script/runtime/js_api.h"

std::span<const JSFunctionSpec> TemplateParameterDocumentFunctions();
