// The application natives that hand scripts the objects of pages:
// getDocumentDOM, getBrowser, getDocumentList, the application's
// getSelection and canDeleteSelection.
#pragma once

#include <span>
#include <vector>

#include "platform/base/strings/cstring.h"
#include "script/runtime/js_api.h"

class CorvelDoc;
class CorvelFrame;

std::span<const JSFunctionSpec> ApplicationDocumentFunctions();

// The page a script names: "document" (the page whose script runs), a
// frame reference ("parent...") or the file URL of an open page.
// recognized tells whether the text was one of those, even when it names
// no open page.
CorvelDoc* ResolveDocumentArgument(const CString& text, bool& recognized);

// The page's "document" object as its window holds it (its scope made when
// it has none yet), wrapped for the current realm.
bool ReadJSDocumentObject(JSContext* cx, CorvelDoc* page, JS::MutableHandleValue rval);

// What getDocumentDOM gives for the page: its document object, or null
// for no page or a page in a frame made invisibly; and for the page whose
// script runs.
bool PageDocumentValue(JSContext* cx, CorvelDoc* page, JS::MutableHandleValue rval);
bool CurrentDocumentValue(JSContext* cx, JS::MutableHandleValue rval);

// Whether the application's Clear command may delete the selection now.
bool IsDeleteSelectionAllowed();

// The frame manager's document frames, the active one first.
std::vector<CorvelFrame*> DocumentFrames();
