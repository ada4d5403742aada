// The Document rows that hand template work to the configuration's command
// files: optional and repeating regions, repeat entries, and the questions
// whether those commands can run now.
#pragma once

#include <span>

#include "platform/base/strings/cstring.h"
#include "script/runtime/js_api.h"

std::span<const JSFunctionSpec> TemplateCommandDocumentFunctions();

// A direction a script may give a repeat-entry move: "up" or "down", bare
// or in quotes of either kind. Anything else would reach script source.
bool IsRepeatEntryDirection(const CString& direction);

// Whether the clipboard holds a repeat entry the current page can take, as
// the command file answers in the "returnValue" of the object it is given.
bool CanPasteRepeatEntry(JSContext* cx);
// Pastes the clipboard's repeat entry into the current page.
bool PasteRepeatEntryNow(JSContext* cx);
