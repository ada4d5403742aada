// The Document rows that change what the editing view has selected through
// the view's edit request: an attribute with the view's error, the
// selection's deletion and the selected element's tag; and the style the
// selection shows.
#pragma once

#include <span>

#include "platform/base/strings/cstring.h"
#include "script/runtime/js_api.h"

class CorvelDoc;

std::span<const JSFunctionSpec> SelectionEditDocumentFunctions();

// The attribute set to the value on the selection by the page's editing
// view, one undoable edit. An empty WIDTH of a selected image gives it its
// natural width and height back. When the view refuses (or the page has no
// view), the refusal naming the attribute is reported and the answer is
// false.
bool SetSelectionAttribute(JSContext* cx, CorvelDoc* page, int attrId, const CString& value);
