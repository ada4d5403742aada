// The page document's side of its script scope.
#include "engine/document/core/corvel_doc.h"
#include "engine/document/core/doc_script_hooks.h"

int CorvelDoc::EnsureScriptScope() {
  if (scriptScope_) return 1;
  const DocumentScriptHooks& hooks = GetDocumentScriptHooks();
  if (!hooks.ensureScope) return 0;
  CString errorText;
  return hooks.ensureScope(this, errorText);
}

void CorvelDoc::OnCloseDocument() {
  const DocumentScriptHooks& hooks = GetDocumentScriptHooks();
  // Also without a scope: the script layer may hold the page as its current
  // one.
  if (hooks.releaseScope) hooks.releaseScope(this);
  CDocument::OnCloseDocument();
}
