// What a page document asks of the script layer: to make its script scope
// once the page is loaded, and to drop the scope and the script objects of
// its runs when it closes. The script layer sits above the documents, so the
// application installs the two calls at start-up; until then a document has
// no scope.
#pragma once

#include "platform/base/cstring.h"

class CorvelDoc;

struct DocumentScriptHooks {
  // Nonzero on success; errorText tells why not.
  int (*ensureScope)(CorvelDoc* document, CString& errorText) = nullptr;
  int (*releaseScope)(CorvelDoc* document) = nullptr;
};

void SetDocumentScriptHooks(const DocumentScriptHooks& hooks);
const DocumentScriptHooks& GetDocumentScriptHooks();
