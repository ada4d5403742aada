/*
 * Holds the installed hooks in a function-local static, constructed at first use whichever
 * accessor runs first.
 */
#include "engine/document/core/doc_script_hooks.h"

namespace {

DocumentScriptHooks& Hooks() {
  static DocumentScriptHooks hooks;
  return hooks;
}

}  // namespace

void SetDocumentScriptHooks(const DocumentScriptHooks& hooks) { Hooks() = hooks; }

const DocumentScriptHooks& GetDocumentScriptHooks() { return Hooks(); }
