/*
 * Keeps one program-wide table of Document rows, started from the rows bound here, and passes
 * every add, reset and read through to it. All callers share that table, so rows added by one
 * owner are seen by the others until a reset.
 */
#include "script/api/document/document_functions.h"

#include "script/api/frame/function_table.h"
#include "script/api/frame/native_stubs.h"
#include "script/nodes/element_queries.h"
#include "script/runtime/js_native_guard.h"

namespace {

constexpr JSFunctionSpec kDocumentRows[] = {
    JS_GUARDED_FN("getElementsByTagName", JSGetElementsByTagName, 1, 0),
    JS_GUARDED_FN("getElementsByAttributeName", JSGetElementsByAttributeName, 1, 0),
    JS_FN("detachFromLibrary", JSNativeReturnTrue, 0, 0),
    JS_FN("doStatic", JSNativeReturnTrue, 0, 0),
    JS_FN("isSelectionValid", JSNativeReturnTrue, 0, 0),
    JS_FN("synchronizeDocument", JSNativeReturnTrue, 0, 0),
    JS_FN("doResample", JSNativeReturnTrue, 0, 0),
    JS_FN("canResample", JSNativeReturnFalse, 0, 0),
};

JSFunctionTable& DocumentFunctionTable() {
  // Built on first use and never deleted, so the rows stay valid for callers that run during
  // program exit.
  static auto* table = new JSFunctionTable(kDocumentRows);
  return *table;
}

}  // namespace

void AddDocumentFunctions(std::span<const JSFunctionSpec> rows) { DocumentFunctionTable().Add(rows); }

void ResetDocumentFunctions() { DocumentFunctionTable().Reset(); }

const JSFunctionSpec* GetDocumentFunctions() { return DocumentFunctionTable().Rows(); }

int DocumentFunctionCount() { return DocumentFunctionTable().Count(); }
