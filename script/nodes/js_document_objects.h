// Document objects keep a weak link to their page: the page clears it when
// it is destroyed, and a page that has closed (its scope released) counts as
// gone too. So a Document object kept by a script past its page's life acts
// on no page at all, never on whichever page's script happens to run.
#pragma once

#include "script/runtime/js_api.h"

class CorvelDoc;

// The reserved slots of the Document classes: the link, then the object the
// document belongs to (its window, or the layer element of a nested one).
constexpr uint32_t kJSDocumentLinkSlot = 0;
constexpr uint32_t kJSDocumentSlotCount = 2;

bool IsJSDocumentObject(JSObject* obj);
// Links the object (of a Document class) to its page.
void LinkJSDocumentObject(JSObject* document, CorvelDoc* page);
// Whether the object carries a link at all (objects made before the script
// API was installed do not).
bool HasJSDocumentLink(JSObject* document);
// The linked page while it lives and keeps its scope, else null.
CorvelDoc* GetJSDocumentLinkPage(JSObject* document);
// The finalizer of the Document classes: drops the link.
void FinalizeJSDocumentObject(JS::GCContext* gcx, JSObject* document);
