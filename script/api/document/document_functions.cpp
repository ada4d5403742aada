#include "script/api/document/document_functions.h"

#include "script/api/frame/function_table.h"
#include "script/api/frame/native_stubs.h"
#include "script/nodes/element_queries.h"
#include "script/runtime/js_native_guard.h"

namespace {

constexpr JSFunctionSpec kOwnRows[] = {
    JS_GUARDED_FN("getElementsByTagName", JSGetElementsByTagName, 1, 0),
    JS_GUARDED_FN("getElementsByAttributeName", JSGetElementsByAttributeName, 1, 0),
    JS_FN("detachFromLibrary", JSNativeReturnTrue, 0, 0),
    JS_FN("doStatic", JSNativeReturnTrue, 0, 0),
    JS_FN("isSelectionValid", JSNativeReturnTrue, 0, 0),
    JS_FN("synchronizeDocument", JSNativeReturnTrue, 0, 0),
    JS_FN("doResample", JSNativeReturnTrue, 0, 0),
    JS_FN("canResample", JSNativeReturnFalse, 0, 0),
};

JSFunctionTable& Table() {
  static auto* table = new JSFunctionTable(kOwnRows);
  return *table;
}

}  // namespace

void AddDocumentFunctions(std::span<const JSFunctionSpec> rows) { Table().Add(rows); }

void ResetDocumentFunctions() { Table().Reset(); }

const JSFunctionSpec* GetDocumentFunctions() { return Table().Rows(); }

int DocumentFunctionCount() { return Table().Count(); }
