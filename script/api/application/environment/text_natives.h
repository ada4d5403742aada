// The application natives that give scripts text services: user-interface
// strings, texts shortened to a width, URL escapes, a face's styles, and a
// program-wide scratch list of string buffers that scripts share across
// documents; with the small text pieces other natives use.
#pragma once

#include <span>

#include "platform/base/collections/afxcoll.h"
#include "platform/base/strings/cstring.h"
#include "script/runtime/js_api.h"

std::span<const JSFunctionSpec> ApplicationTextFunctions();

// The index of the quote that closes the quoted part the text begins with,
// or -1: a backslash skips the next character, and a quote of the other
// kind opens a nested part skipped up to its own closing quote (alone when
// never closed).
int FindClosingQuote(std::u16string_view text);

// An array property holding the strings in order.
bool SetStringListProperty(JSContext* cx, JS::HandleObject object, const char* name, const CStringArray& strings);

// Empties the string buffers (the end of a run, and tests).
void ResetStringBuffers();
