#include "script/api/document/document_functions.h"

#include <cstring>
#include <vector>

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

std::vector<JSFunctionSpec>& Rows() {
  static auto* rows = [] {
    auto* made = new std::vector<JSFunctionSpec>(std::begin(kOwnRows), std::end(kOwnRows));
    made->push_back(JS_FS_END);
    return made;
  }();
  return *rows;
}

const char* NameOf(const JSFunctionSpec& row) { return row.name.string(); }

}  // namespace

void AddDocumentFunctions(std::span<const JSFunctionSpec> rows) {
  std::vector<JSFunctionSpec>& table = Rows();
  table.pop_back();
  for (const JSFunctionSpec& row : rows) {
    if (!NameOf(row)) continue;
    bool replaced = false;
    for (JSFunctionSpec& existing : table) {
      if (std::strcmp(NameOf(existing), NameOf(row)) == 0) {
        existing = row;
        replaced = true;
      }
    }
    if (!replaced) table.push_back(row);
  }
  table.push_back(JS_FS_END);
}

void ResetDocumentFunctions() {
  std::vector<JSFunctionSpec>& table = Rows();
  table.assign(std::begin(kOwnRows), std::end(kOwnRows));
  table.push_back(JS_FS_END);
}

const JSFunctionSpec* GetDocumentFunctions() { return Rows().data(); }

int DocumentFunctionCount() { return static_cast<int>(Rows().size()) - 1; }
