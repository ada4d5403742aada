// Small routines the Document natives share: the names of a page's
// editable regions, a comparison with a marker text, and a property defined
// under a wide name.
#pragma once

#include <vector>

#include "platform/base/strings/cstring.h"
#include "script/runtime/js_api.h"

class CorvelDoc;

// The names of the page's editable regions in document order, nested ones
// included (empty for a region without a name); no page gives none. The
// list is the program's one list: it stays valid until the next call.
const std::vector<CString>& CollectEditableRegionNames(CorvelDoc* page);

// 1 when the string differs from the text read at the string's own length,
// compared with case.
int TextDiffers(const CString& string, const char* text);

bool DefineJSPropertyByWideName(JSContext* cx, JS::HandleObject object, const CString& name, JS::HandleValue value,
                                JSNative getter, JSNative setter, unsigned attributes);
