// What a page document asks of the script layer: to make its script scope
// once the page is loaded, to drop the scope and the script objects of its
// runs when it closes, and to keep a node's script object alive while the
// tree changes under it. The script layer sits above the documents, so the
// application installs the two calls at start-up; until then a document has
// no scope.
#pragma once

#include "platform/base/strings/cstring.h"

class CorvelDoc;
struct Run;

struct DocumentScriptHooks {
  // Called as a document opens or is made; the scope of a page without
  // scripts may wait for its first use. Nonzero on success; errorText tells
  // why not.
  int (*ensureScope)(CorvelDoc* document, CString& errorText) = nullptr;
  // Called as every document closes, with a scope or without.
  int (*releaseScope)(CorvelDoc* document) = nullptr;
  // The run's script object (made when missing), rooted until released;
  // null when the document has no scope.
  void* (*holdNodeObject)(CorvelDoc* document, Run* run) = nullptr;
  // Releases a hold; the run its object leads to now, null when the node
  // went with the change.
  Run* (*releaseNodeObject)(void* hold) = nullptr;
};

void SetDocumentScriptHooks(const DocumentScriptHooks& hooks);
const DocumentScriptHooks& GetDocumentScriptHooks();
