// The function table of class Document. This room binds the rows whose
// natives are shared (the element queries, and the rows answered by the
// shared true and false natives); the owners of the other natives add
// their rows before the engine starts, and every window made after that has
// them. A row already present under that name is replaced.
#pragma once

#include <span>

#include "script/runtime/js_api.h"

void AddDocumentFunctions(std::span<const JSFunctionSpec> rows);
// Back to this room's own rows.
void ResetDocumentFunctions();
// The rows, ended by the engine's null row.
const JSFunctionSpec* GetDocumentFunctions();
int DocumentFunctionCount();
