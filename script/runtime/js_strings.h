// Text between the program and the engine. Both sides are UTF-16, so no code
// page takes part.
#pragma once

#include "platform/base/strings/cstring.h"
#include "script/runtime/js_api.h"

class CorvelDoc;

JSString* JSNewString(const char16_t* text);
JSString* JSNewStringN(const char16_t* text, int length);
JSString* JSNewStringFromCString(const CString& text);
JSString* JSNewStringFromCString(JSContext* cx, const CString& text);
JSString* JSNewStringForDocument(const char16_t* text, CorvelDoc* document);
// Copies the characters up to the first zero character.
bool JSStringToCString(JSString* str, CString& out);
bool JSStringToCStringForDocument(JSString* str, CString& out, CorvelDoc* document);
// A value converted to text as the engine's String() does; false (and an
// empty text) when the conversion fails.
bool JSValueToCString(JSContext* cx, JS::HandleValue value, CString& out);
// UTF-8 text for the engine's file and function names, at most 259
// characters.
std::string JSNameToUtf8(const char16_t* name);

// Lets the engine collect when its allocation counters ask for it.
void JSMaybeCollectGarbage();
