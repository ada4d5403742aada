/*
 * Fills and empties the tables of function slots that join the script engine to pages, commands
 * and translators. Installing runs the binders first and creates the interpreter last. Removing
 * closes the script-owned documents, then the interpreter, and only then clears the remaining
 * slots. One process-wide flag is kept here as well, saying whether document scripts are switched
 * off; removal puts it back to false.
 */
#include "shell/app/document_script_services.h"

#include "engine/document/commands/doc_command_services.h"
#include "engine/document/core/doc_script_hooks.h"
#include "engine/document/files/corvel_doc_save_services.h"
#include "engine/markup/rendering/render_services.h"
#include "script/commands/command_document.h"
#include "script/commands/command_map.h"
#include "script/commands/js_focus_restorer.h"
#include "script/runtime/js_interp.h"
#include "script/runtime/script_host.h"
#include "script/translators/translation_host.h"
#include "script/translators/translators.h"
#include "shell/app/script_bindings.h"

namespace {
bool g_scriptsSuppressed = false;
}  // namespace

bool AreDocumentScriptsSuppressed() { return g_scriptsSuppressed; }
// A plain switch without a count: a caller that turns it on for a while has to read the old value
// first and put that back, or an inner caller would switch scripts on again too early for an outer
// one.
void SetDocumentScriptsSuppressed(bool suppressed) { g_scriptsSuppressed = suppressed; }

void InstallDocumentScriptServices() {
  script_bindings::BindDocuments();
  script_bindings::BindSelection();
  script_bindings::BindCommandDocuments();
  script_bindings::BindUIDocuments();
  script_bindings::BindTranslation();
  script_bindings::BindSaving();
  script_bindings::BindRendering();
  script_bindings::BindPasting();
  script_bindings::BindDropping();
  // The interpreter registers with the selection through the bound slots.
  CreateJSInterp();
}

void RemoveDocumentScriptServices() {
  // The commands and translators are documents too: they close while their
  // slots still lead somewhere.
  UnloadAllJSCommands();
  UnloadTranslators();
  DestroyJSInterp();
  script_bindings::UnbindUIDocuments();
  script_bindings::UnbindPasting();
  script_bindings::UnbindDropping();
  // The script layer's own tables go down with it; in the tables it shares
  // with other owners only its slots are unbound.
  SetDocumentScriptHooks(DocumentScriptHooks{});
  GetScriptHostServices() = ScriptHostServices{};
  GetCommandDocumentServices() = CommandDocumentServices{};
  GetTranslationHostServices() = TranslationHostServices{};
  GetFocusRestorerServices() = FocusRestorerServices{};
  // From here on the tables are cleared slot by slot. A script slot newly bound in one of these
  // shared tables needs its own line here, or it would keep pointing into the script layer after
  // the interpreter is destroyed.
  GetDocumentCommandServices().runTranslators = nullptr;
  GetDocumentCommandServices().translateLoadedText = nullptr;
  GetDocumentCommandServices().isTranslatableMarkup = nullptr;
  DocumentSaveServices& save = GetDocumentSaveServices();
  save.scriptsSuppressed = nullptr;
  save.setScriptsSuppressed = nullptr;
  save.scriptFunctionExists = nullptr;
  save.callScriptFunction = nullptr;
  save.evaluateInDocument = nullptr;
  RenderServices& render = GetRenderServices();
  render.addListener = nullptr;
  render.removeListener = nullptr;
  render.runFactory = nullptr;
  render.parseMarkupInto = nullptr;
  render.openRendererPage = nullptr;
  render.closeRendererPage = nullptr;
  render.pageDefinesFunction = nullptr;
  render.callPageFunction = nullptr;
  render.compileRegExp = nullptr;
  render.execRegExp = nullptr;
  render.freeRegExp = nullptr;
  g_scriptsSuppressed = false;
}
