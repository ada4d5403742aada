// Top-level functions defined while a script is only compiled, for scopes
// that carry "QV_defineFunctionsOnCompile" = true (document scopes), so that
// a script can call a function declared in a later script of the same page
// once that script has been compiled. The engine cannot define functions from
// its compiler, so the text is parsed (Reflect.parse, in a realm of its own)
// and only its top-level function declarations are evaluated in the scope.
#pragma once

#include "platform/base/strings/cstring.h"
#include "script/runtime/js_api.h"

bool ScopeDefinesFunctionsOnCompile(JSContext* cx, JS::HandleObject scope);
void DefineTopLevelFunctions(JSContext* cx, JS::HandleObject scope, const char16_t* text, int length,
                             const CString& fileName, int lineNumber);
