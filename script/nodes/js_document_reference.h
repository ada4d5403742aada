// The document references that natives accept: "document" (the current
// document), frame references ("parent", "parent.frames[1]",
// "parent.frames['nav']", "parent.nav") and URLs, which are opened for the
// script when no open document has them.
#pragma once

#include "platform/base/strings/cstring.h"
#include "script/runtime/js_api.h"

class CorvelDoc;

// isCurrent is set when the reference names the current document itself.
CorvelDoc* ResolveDocumentReference(JSContext* cx, JS::HandleValue value, bool& isCurrent, JSObject* callingObject);
CorvelDoc* ResolveFrameReference(const CString& text, bool& isCurrent);
// Null, with numbered text 3053 reported, when the document cannot be opened.
CorvelDoc* OpenDocumentForScript(const CString& url, JSObject* callingObject);

// A URL made absolute against a base URL; "." and ".." segments resolved.
CString ResolveScriptURL(const CString& base, const CString& url);
