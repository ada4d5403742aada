// The natives a compiled template program calls: the global functions that
// write the page, and the methods of the scope objects that write editable
// regions, parameters and repeat entries. They act on the current
// evaluation context only.
#pragma once

#include "script/runtime/js_api.h"

struct TemplateEvalContext;

// Defines the global functions and the classes of the scope objects, whose
// methods they are, on the global object of template programs.
bool DefineTemplateExpressionFunctions(JSContext* cx, JS::HandleObject global);
// The instance markers around the page, for programs that do not write
// them themselves.
void WriteTemplateInstanceStart(TemplateEvalContext& context);
void WriteTemplateInstanceEnd(TemplateEvalContext& context);
