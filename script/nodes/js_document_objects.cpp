#include "script/nodes/js_document_objects.h"

#include <cstring>

#include "foundation/memory/lazy_ptr_array.h"
#include "script/runtime/js_classes.h"
#include "script/runtime/js_document_scope.h"
#include "script/runtime/script_host.h"

namespace {

// Owned by its Document object; the page writes null into `page` when it
// is destroyed. The page's list is kept, so that the link can leave it even
// after the script layer's services were unbound.
struct DocumentLink {
  CorvelDoc* page = nullptr;
  LazyPtrArray* watch = nullptr;
};

DocumentLink* LinkOf(JSObject* document) {
  if (!IsJSDocumentObject(document)) return nullptr;
  const JS::Value& value = JS::GetReservedSlot(document, kJSDocumentLinkSlot);
  return value.isUndefined() ? nullptr : static_cast<DocumentLink*>(value.toPrivate());
}

}  // namespace

bool IsJSDocumentObject(JSObject* obj) {
  if (!obj) return false;
  const JSClass* clasp = JS::GetClass(obj);
  return std::strcmp(clasp->name, "Document") == 0 && JSCLASS_RESERVED_SLOTS(clasp) >= kJSDocumentSlotCount;
}

void LinkJSDocumentObject(JSObject* document, CorvelDoc* page) {
  if (!IsJSDocumentObject(document) || LinkOf(document)) return;
  auto* link = new DocumentLink{page, host::WatchedPointers(page)};
  if (link->watch) link->watch->Add(&link->page);
  JS::SetReservedSlot(document, kJSDocumentLinkSlot, JS::PrivateValue(link));
}

bool HasJSDocumentLink(JSObject* document) { return LinkOf(document) != nullptr; }

CorvelDoc* GetJSDocumentLinkPage(JSObject* document) {
  const DocumentLink* link = LinkOf(document);
  if (!link || !link->page || !GetDocumentScope(link->page)) return nullptr;
  return link->page;
}

void FinalizeJSDocumentObject(JS::GCContext*, JSObject* document) {
  DocumentLink* link = LinkOf(document);
  if (!link) return;
  if (link->page && link->watch) link->watch->Remove(&link->page);
  delete link;
}
