// The application natives that hand scripts the objects of pages:
// getDocumentDOM, getBrowser, getDocumentList, the application's
// getSelection and canDeleteSelection.
#pragma once

#include <span>

#include "platform/base/strings/cstring.h"
#include "script/runtime/js_api.h"

class CorvelDoc;

std::span<const JSFunctionSpec> ApplicationDocumentFunctions();

// The page a script names: "document" (the page whose script runs), a
// frame reference ("parent...") or the file URL of an open page.
// recognized tells whether the text was one of those, even when it names
// no open page.
CorvelDoc* ResolveDocumentArgument(const CString& text, bool& recognized);

// Whether the application's Clear command may delete the selection now.
bool IsDeleteSelectionAllowed();
