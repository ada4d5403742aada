// What the rendering of server markup takes from the page documents and the
// script layer: listeners, run factory and parser of a document, renderer
// pages with their functions, and the engine's regular expressions. The
// styles, the editing view and the source-mode switch belong to the view
// and stay unbound in a headless run.
#include "engine/document/core/corvel_doc.h"
#include "engine/document/core/cz_corvel_doc.h"
#include "engine/markup/parser/html_parser_context.h"
#include "engine/markup/parser/parse_flags.h"
#include "engine/markup/rendering/render_services.h"
#include "engine/model/runs/run.h"
#include "script/nodes/js_node_objects.h"
#include "script/runtime/js_call.h"
#include "script/runtime/js_document_scope.h"
#include "script/runtime/js_engine.h"
#include "script/runtime/js_interp.h"
#include "script/runtime/js_strings.h"
#include "script/runtime/script_host.h"
#include "script/runtime/script_regexp.h"
#include "shell/app/script_bindings.h"

namespace {

int AddListener(CorvelDoc* doc, EditListener* listener, DWORD_PTR& cookie) {
  EditListenerNode* node = nullptr;
  if (doc->AddListener(listener, 0, &node) < 0) return -1;
  cookie = reinterpret_cast<DWORD_PTR>(node);
  return 0;
}

int ParseMarkupInto(CorvelDoc* doc, const CString& markup, Run* container) {
  if (markup.IsEmpty()) return 0;
  HTMLParserContext parser(nullptr, nullptr, &doc->GetParsingEncoder(), &doc->GetRunFactory());
  return parser.ParseString(markup.GetString(), markup.GetLength(), container,
                            doc->GetDefaultParseFlags() | kParseMarkup, 0, 0) == 0
             ? 0
             : -1;
}

CorvelDoc* OpenRendererPage(const CString& path) {
  auto* page = new CZCorvelDoc;
  if (page->OnOpenDocument(path)) return page;
  host::CloseDocument(page);
  return nullptr;
}

bool IsInTree(Run* run, Run* root) {
  while (run && run != root) run = run->parent;
  return run != nullptr;
}

// The run's object belongs to the scope of the document being rendered,
// which is the current script document while server markup renders; a run
// of another document is passed as null rather than bound to a wrong scope.
int CallPageFunction(CorvelDoc* page, const CString& name, Run* run, CString& result) {
  JSContext* cx = GetJSContext();
  JSObject* scopeObject = GetDocumentScope(page);
  if (!cx || !scopeObject) return -1;
  JS::RootedObject scope(cx, scopeObject);
  JSAutoRealm realm(cx, scope);
  JS::RootedValue argument(cx, JS::NullValue());
  CorvelDoc* rendered = GetJSCurrentDocument();
  JSObject* node = rendered && IsInTree(run, rendered->GetRootRun()) ? GetJSObjectForNode(run, rendered) : nullptr;
  if (node) {
    argument.setObject(*node);
    if (!JS_WrapValue(cx, &argument)) return -1;
  }
  JS::RootedValue value(cx);
  const int code = JSCallFunctionInDocument(host::BodyRun(page), page, name, 1, argument.address(), &value, false, true,
                                            false, false, 0, true);
  if (code != 0) return -1;
  result.Empty();
  if (value.isUndefined()) return 0;
  JSString* text = JS::ToString(cx, value);
  return text && JSStringToCString(text, result) ? 0 : -1;
}

void* CompileRegExp(const CString& expression, bool global, bool ignoreCase) {
  auto* regExp = new ScriptRegExp;
  CString flags;
  if (global) flags += u"g";
  if (ignoreCase) flags += u"i";
  if (regExp->Compile(expression, 0, flags)) return regExp;
  delete regExp;
  return nullptr;
}

int ExecRegExp(void* regExp, const CString& text, int start, int& length, CStringArray& groups) {
  return static_cast<ScriptRegExp*>(regExp)->Exec(text, 0, start, length, &groups);
}

}  // namespace

namespace script_bindings {

void BindRendering() {
  RenderServices& r = GetRenderServices();
  r.addListener = AddListener;
  r.removeListener = [](CorvelDoc* doc, EditListener* listener, DWORD_PTR) { doc->RemoveListener(listener); };
  r.runFactory = [](CorvelDoc* doc) -> RunFactory* { return &doc->GetRunFactory(); };
  r.parseMarkupInto = ParseMarkupInto;
  r.openRendererPage = OpenRendererPage;
  r.closeRendererPage = [](CorvelDoc* page) { host::CloseDocument(page); };
  r.pageDefinesFunction = JSDocDefinesFunction;
  r.callPageFunction = CallPageFunction;
  r.compileRegExp = CompileRegExp;
  r.execRegExp = ExecRegExp;
  r.freeRegExp = [](void* regExp) { delete static_cast<ScriptRegExp*>(regExp); };
}

}  // namespace script_bindings
