/*
 * Ties a document's edit group and deferred update to a scope's lifetime by registering the scope
 * with the document, whose destructor detaches scopes still listed.
 */
#include "engine/document/core/doc_edit_scope.h"

#include <algorithm>

#include "engine/document/core/corvel_doc.h"

DocEditScope::DocEditScope(CorvelDoc* document, const CString& label, bool openGroup, bool openDeferred)
    : document_(document), groupOpened_(openGroup), deferredOpened_(openDeferred), label_(label) {
  if (!document_) return;
  document_->scopes_.push_back(this);
  if (groupOpened_) document_->BeginEditGroup();
  if (deferredOpened_) document_->BeginDeferredUpdate();
}

DocEditScope::~DocEditScope() {
  if (!document_) return;
  // The same flags the constructor used decide what closes, so each begin gets one end.
  if (groupOpened_) document_->EndEditGroup();
  if (deferredOpened_) document_->EndDeferredUpdate();
  auto& scopes = document_->scopes_;
  scopes.erase(std::find(scopes.begin(), scopes.end(), this));
}
