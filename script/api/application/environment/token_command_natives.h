// The application natives that split text into tokens and run command
// files by name, and the edit-commands dialog.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "platform/base/strings/cstring.h"
#include "script/runtime/js_api.h"

std::span<const JSFunctionSpec> ApplicationTokenCommandFunctions();

// The tokens of the text between separators; quoted parts (with their
// quotes) and backslash pairs stay inside a token. A blank among the
// separators makes every white-space character one.
std::vector<CString> SplitTokens(std::u16string_view text, std::u16string_view separators);

// getTokens, also bound on window.
bool GetTokensNative(JSContext* cx, unsigned argc, JS::Value* vp);
