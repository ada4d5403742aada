// The application natives with which scripts make new documents: of a
// document type, as XHTML, through the new-document dialog or from a
// template. Only scripts whose evaluation may open documents may.
#pragma once

#include <span>

#include "platform/base/strings/cstring.h"
#include "script/runtime/js_api.h"

std::span<const JSFunctionSpec> ApplicationDocumentCreationFunctions();

// Parses "%*B" (framework new) from the arguments; the result is the
// running page's document object.
bool CreateNewDocument(JSContext* cx, const CString& documentType, bool xhtml, unsigned argc, JS::Value* argv,
                       JS::MutableHandleValue result);
