// The script values the orphaned-content command reads and writes: named
// properties, arrays of texts, and objects mapping names to texts (or
// null), written and read back.
#pragma once

#include <map>
#include <optional>
#include <vector>

#include "platform/base/strings/cstring.h"
#include "script/runtime/js_api.h"

bool JSSetPropertyW(JSContext* cx, JS::HandleObject object, const char16_t* name, JS::HandleValue value);
bool JSSetStringArrayProperty(const char16_t* name, const std::vector<CString>& list, JSContext* cx,
                              JS::HandleObject object);
// The listed names as properties with their mapped text, null when a name
// has none.
bool JSSetStringMapProperty(const std::vector<CString>& list, const std::map<CString, std::optional<CString>>& map,
                            JSContext* cx, JS::HandleObject object, const char16_t* name);
// The listed names' texts of the named object property; none for a
// property that is missing or not text.
bool JSReadStringMapProperty(const std::vector<CString>& list, JS::HandleObject object, JSContext* cx,
                             const char16_t* name, std::map<CString, std::optional<CString>>& map);
