// Class Document: the script face of one open page. Its objects are what a
// window's "document" holds; each keeps a weak link to its page (see
// js_document_objects.h) and reaches the page through it every time. A read
// of a name that the object and its class do not have looks for the
// elements of that name (see NamedElementFallback).
//
// Properties, all read-only but tempURL, which scripts store and read back:
//   forms, layers, images   arrays of the page's FORM, layer and IMG elements
//   documentElement         the HTML element
//   body                    the first FRAMESET under the root (entering only
//                           HTML), else BODY
//   URL                     the page's path as a file URL ("" untitled)
//   documentType            the identifier of the page's document type
#pragma once

#include "script/runtime/js_api.h"

class CorvelDoc;

JSObject* InitDocumentJSClass(JSContext* cx, JS::HandleObject window, JS::HandleObject parentProto);

// A Document object of the page, belonging to `parent` (the page's window,
// or the layer object of a nested document), with parentWindow set to the
// parent and browser to null. Null on failure.
JSObject* NewDocumentJSObject(JSContext* cx, JS::HandleObject parent, CorvelDoc* page);
// The Document object of a window's own page (the script runtime's maker).
JSObject* NewWindowDocumentJSObject(JSContext* cx, JS::HandleObject window);

// The element object whose name (else id) is the property's name, compared
// with case, or an array when several have it; nothing when none.
bool NamedElementFallback(JSContext* cx, JS::HandleObject target, JS::HandleId id, JS::MutableHandleValue vp);
