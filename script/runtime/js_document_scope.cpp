/*
 * Gives documents that scripts use a window global and ties that global's life to one run of the
 * engine. The document's slot and the scope list share one record, whose run or waitingIn number
 * tells whether it still counts; an engine stop makes both stale without touching the record.
 * PrepareDocumentJSScope lists a page, EnsureDocumentJSScope builds the global and runs the page's
 * scripts, and ReleaseDocumentJSObjects undoes both and may stop the engine. Engine objects kept
 * between calls sit in registered roots, which must be unregistered in the run that registered
 * them, before their memory goes.
 */
#include "script/runtime/js_document_scope.h"

#include <algorithm>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "script/documents/document_scripts.h"
#include "script/nodes/js_node_objects.h"
#include "script/runtime/js_classes.h"
#include "script/runtime/js_engine.h"
#include "script/runtime/js_interp.h"
#include "script/runtime/js_roots.h"
#include "script/runtime/script_host.h"

namespace {

// What a document's scope slot points at.
struct DocumentScopeRecord {
  CorvelDoc* document = nullptr;
  // The root table holds this field's address while the record is live, so the record is allocated
  // on its own and passed around by pointer.
  JS::Heap<JSObject*> scope;
  unsigned run = 0;  // the engine run the scope belongs to
  // Listed at open without a global (the page had no scripts to run): the
  // engine run it waits in; 0 when not waiting.
  unsigned waitingIn = 0;
};

// There is a single context: a new call of SetBehaviorContext overwrites the last one, and nothing
// restores it.
struct BehaviorContext {
  CString tag;
  CString event;
  JS::Heap<JSObject*> element;
  unsigned rootedIn = 0;  // the engine run the element slot is registered in
};

// Never destroyed: the engine may stop from a static destructor at exit.
std::vector<DocumentScopeRecord*>& Scopes() {
  static auto* scopes = new std::vector<DocumentScopeRecord*>;
  return *scopes;
}

// The map owns its cells; ClearNavigationCache deletes them.
std::unordered_map<std::u16string, JSNodeCell*>& NavigationCache() {
  static auto* cache = new std::unordered_map<std::u16string, JSNodeCell*>;
  return *cache;
}

BehaviorContext& Behavior() {
  static auto* behavior = new BehaviorContext;
  return *behavior;
}

// Oldest first and without duplicates, so that each entry is closed once.
std::deque<CorvelDoc*> g_scriptOpened;

DocumentScopeRecord* RecordOf(CorvelDoc* document) {
  void** slot = host::ScopeSlot(document);
  return slot ? static_cast<DocumentScopeRecord*>(*slot) : nullptr;
}

// The test for 0 matters because a stopped engine reports run 0, which a record that was never
// built would otherwise match. A record built in run 1 is stale both after the stop (0) and after
// the next start (2).
bool IsLive(const DocumentScopeRecord* record) {
  return record && record->run != 0 && record->run == CurrentScriptEngineRun();
}

// A global made in a later engine run is made as any lost scope is.
bool IsWaiting(const DocumentScopeRecord* record) {
  return record && record->waitingIn != 0 && record->waitingIn == CurrentScriptEngineRun();
}

// The window is cut from its document first, since a script object may still refer to it after the
// document has gone. A stale record skips all this: its root registration went with the engine
// run. The caller takes the record out of the list and the slot.
void ForgetRecord(DocumentScopeRecord* record) {
  if (IsLive(record)) {
    if (JSObject* scope = record->scope.get()) SetJSWindowDocument(scope, nullptr);
    JSRemoveRoot(&record->scope);
    record->scope = nullptr;
  }
  delete record;
}

// Stands in when no newDocumentObject service is set. The caller must have entered the scope's
// realm, where the new object is made.
JSObject* NewBareDocumentObject(JSContext* cx, JS::HandleObject scope) {
  JS::RootedObject proto(cx, GetJSClassPrototype(scope, JSBuiltInClass::kDocument));
  const JSClass* clasp = GetDefaultDocumentClass();
  JS::RootedObject doc(cx, proto ? JS_NewObjectWithGivenProto(cx, clasp, proto) : JS_NewObject(cx, clasp));
  if (!doc) return nullptr;
  JS::SetReservedSlot(doc, kJSDocumentParentSlot, JS::ObjectValue(*scope));
  constexpr unsigned kReadOnly = JSPROP_READONLY | JSPROP_PERMANENT | JSPROP_ENUMERATE;
  if (!JS_DefineProperty(cx, doc, "parentWindow", scope, kReadOnly) ||
      !JS_DefineProperty(cx, doc, "browser", JS::NullHandleValue, kReadOnly)) {
    return nullptr;
  }
  return doc;
}

// The engine's own window gets the global names once per engine run, when
// the first document gets its window.
void DefineEngineGlobalNames(JSContext* cx, JS::HandleObject engineGlobal) {
  static unsigned definedInRun = 0;
  const JSGlobalDefiner define = GetScriptApiServices().defineGlobalProperties;
  // Run numbers rise with each start, so a fresh engine never matches the remembered one. The run
  // is noted before the definer is called, so a definer that fails is not tried again in the same
  // run.
  if (!engineGlobal || definedInRun == CurrentScriptEngineRun()) return;
  definedInRun = CurrentScriptEngineRun();
  JSAutoRealm realm(cx, engineGlobal);
  if (define && !define(cx, engineGlobal)) JS_ClearPendingException(cx);
}

// Makes the scope object, its classes, properties and document object.
bool BuildScope(JSContext* cx, CorvelDoc* document, DocumentScopeRecord* record) {
  JS::RootedObject engineGlobal(cx, GetJSGlobalObject());
  JS::RootedObject scope(cx, NewJSWindowGlobal(cx, document, engineGlobal));
  if (!scope) return false;
  record->scope = scope;
  InitJSGlobalClasses(cx, scope);
  const ScriptApiServices& services = GetScriptApiServices();
  DefineEngineGlobalNames(cx, engineGlobal);
  JSAutoRealm realm(cx, scope);
  if (services.defineWindowMembers && !services.defineWindowMembers(cx, scope)) return false;
  if (services.defineGlobalProperties && !services.defineGlobalProperties(cx, scope)) return false;
  // Command documents go without the flag, so their functions are defined only when their scripts
  // run.
  if (!host::IsCommandDocument(document) &&
      !JS_DefineProperty(cx, scope, "QV_defineFunctionsOnCompile", JS::TrueHandleValue, JSPROP_ENUMERATE)) {
    return false;
  }
  JS::RootedObject docObject(
      cx, services.newDocumentObject ? services.newDocumentObject(cx, scope) : NewBareDocumentObject(cx, scope));
  if (!docObject || !JS_DefineProperty(cx, scope, "document", docObject, JSPROP_READONLY | JSPROP_ENUMERATE)) {
    return false;
  }
  // A page whose scope waited keeps its place in the list.
  if (std::find(Scopes().begin(), Scopes().end(), record) == Scopes().end()) Scopes().insert(Scopes().begin(), record);
  return true;
}

}  // namespace

// A record left from an earlier run gives null here; only EnsureDocumentJSScope builds such a
// scope again.
JSObject* GetDocumentScope(CorvelDoc* document) {
  DocumentScopeRecord* record = RecordOf(document);
  if (IsWaiting(record)) {
    // Stays empty: a waiting page returns from EnsureDocumentJSScope before any script could write
    // an error.
    CString ignored;
    EnsureDocumentJSScope(document, ignored);
  }
  return IsLive(record) ? record->scope.get() : nullptr;
}

int EnsureDocumentJSScope(CorvelDoc* document, CString& errorText) {
  JSContext* cx = GetJSContext();
  // Both tests are needed: a start that failed halfway leaves a context behind while the engine
  // does not count as started.
  if (!cx || !IsScriptEngineStarted()) return 0;
  void** slot = host::ScopeSlot(document);
  if (!slot) return 0;
  auto* record = static_cast<DocumentScopeRecord*>(*slot);
  // Scripts run further down may come back here for their own document; they find the scope made
  // and do not run the page's scripts a second time.
  if (IsLive(record) && record->scope) return 1;
  if (!record) {
    record = new DocumentScopeRecord;
    record->document = document;
    *slot = record;
  }
  // Registers the field once per run. A record whose global could not be created is already live
  // with an empty scope, and must not be registered twice.
  if (!IsLive(record)) {
    record->run = CurrentScriptEngineRun();
    JSAddRoot(&record->scope, "DocumentScope");
  }
  // A page that waited had no scripts when it opened: as then, none runs.
  const bool waited = IsWaiting(record);
  // Cleared before the build, so that a GetDocumentScope call made meanwhile does not start a
  // second build.
  record->waitingIn = 0;
  if (!BuildScope(cx, document, record)) {
    JS_ClearPendingException(cx);
    return 0;
  }
  if (waited) return 1;
  // A page whose scripts fail still has a usable scope and gives 1; for a command document the
  // failure is the result.
  if (!host::RunDocumentScripts(document, errorText) && host::IsCommandDocument(document)) return 0;
  return 1;
}

int PrepareDocumentJSScope(CorvelDoc* document, CString& errorText) {
  void** slot = host::ScopeSlot(document);
  const DocumentScopeRecord* known = slot ? static_cast<DocumentScopeRecord*>(*slot) : nullptr;
  if (IsWaiting(known)) return 1;
  // A record that is not waiting, live or from an earlier run, takes the full path, as does a page
  // whose scripts must run at open.
  if (!slot || known || host::IsCommandDocument(document) || HasClientScriptElements(document))
    return EnsureDocumentJSScope(document, errorText);
  // The engine starts as it would for the global.
  if (!GetJSContext() || !IsScriptEngineStarted()) return 0;
  auto* record = new DocumentScopeRecord;
  record->document = document;
  // Not 0, since the engine was just found started; 0 would read as not waiting.
  record->waitingIn = CurrentScriptEngineRun();
  *slot = record;
  // Newest first, which decides the winner when FindScopedDocumentByPath meets two documents with
  // one path.
  Scopes().insert(Scopes().begin(), record);
  return 1;
}

int DocumentGlobalCount() {
  return static_cast<int>(std::count_if(Scopes().begin(), Scopes().end(), [](const DocumentScopeRecord* record) {
    return IsLive(record) && record->scope;
  }));
}

int ReleaseDocumentJSObjects(CorvelDoc* document) {
  void** slot = host::ScopeSlot(document);
  auto* record = slot ? static_cast<DocumentScopeRecord*>(*slot) : nullptr;
  if (!record) {
    // A page without a scope may still be the current one, named by the
    // selection.
    ForgetJSRunningDocument(document);
    // Leaves before the stop below, so closing such a page does not take the engine down even when
    // no scope is listed.
    return 1;
  }
  // Done while the scope is still rooted. A waiting page has no global, so its tree is not walked.
  if (IsLive(record) && record->scope) RemoveScriptDataOfTree(host::RootRun(document));
  std::erase(Scopes(), record);
  ForgetJSRunningDocument(document);
  *slot = nullptr;
  // Must come before the stop, which resets the run number; the record would then no longer count
  // as live and would skip its cleanup.
  ForgetRecord(record);
  if (host::IsCommandDocument(document)) ClearNavigationCache();
  // Waiting pages are listed too and so keep the engine. When a script is closing its own
  // document, StopScriptEngine only notes the request.
  if (Scopes().empty() && IsScriptEngineStarted() && host::AppInitialized()) StopScriptEngine();
  return 1;
}

int DocumentScopeCount() { return static_cast<int>(Scopes().size()); }

void ReleaseAllDocumentScopes() {
  // The list is emptied before any record goes, so no lookup can meet a deleted one.
  std::vector<DocumentScopeRecord*> scopes;
  scopes.swap(Scopes());
  for (DocumentScopeRecord* record : scopes) ForgetRecord(record);
}

// StopScriptEngine calls this while the context and run number still stand, which removing the
// roots depends on.
void ForgetEngineBoundObjects() {
  ClearNavigationCache();
  SetBehaviorContext(CString(), CString(), nullptr);
}

// Asking can itself make the global of a waiting page. The scriptRun output is written only when
// the text is searched; an answer from the scope leaves it as it was.
bool JSDocDefinesFunction(CorvelDoc* document, const CString& functionName, Run** scriptRun) {
  JSContext* cx = CurrentJSContext();
  JSObject* scopeObject = GetDocumentScope(document);
  if (!cx || !scopeObject) {
    Run* found = FindScriptElementDefining(document, functionName);
    if (scriptRun) *scriptRun = found;
    return found != nullptr;
  }
  JS::RootedObject scope(cx, scopeObject);
  JSAutoRealm realm(cx, scope);
  JS::RootedValue value(cx);
  // Reading a property can run a getter that throws; that counts as not defined, and the error is
  // dropped.
  if (!JS_GetUCProperty(cx, scope, functionName.GetString(), functionName.GetLength(), &value)) {
    JS_ClearPendingException(cx);
    return false;
  }
  return value.isObject() && JS_ObjectIsFunction(&value.toObject());
}

JSObject* FindInNavigationCache(const CString& key) {
  auto found = NavigationCache().find(std::u16string(key.View()));
  return found == NavigationCache().end() ? nullptr : found->second->get();
}

// A key gets one rooted cell for as long as the cache lasts; storing under it again only swaps the
// object.
void StoreInNavigationCache(const CString& key, JSObject* obj) {
  JSNodeCell*& cell = NavigationCache()[std::u16string(key.View())];
  if (!cell) {
    cell = new JSNodeCell;
    JSAddRoot(cell, "js_navigationCache");
  }
  cell->set(obj);
}

void ClearNavigationCache() {
  for (auto& [key, cell] : NavigationCache()) {
    // Unregistered before the delete, or the collector would trace freed memory.
    JSRemoveRoot(cell);
    cell->set(nullptr);
    delete cell;
  }
  NavigationCache().clear();
}

int NavigationCacheSize() { return static_cast<int>(NavigationCache().size()); }

void SetBehaviorContext(const CString& tag, const CString& event, Run* element) {
  BehaviorContext& b = Behavior();
  b.tag = tag;
  b.event = event;
  JSObject* obj = element ? GetJSObjectForNode(element, GetJSCurrentDocument()) : nullptr;
  // A registration from an earlier run is gone, so the element must be registered anew even though
  // rootedIn is not 0.
  const bool rooted = b.rootedIn != 0 && b.rootedIn == CurrentScriptEngineRun();
  if (obj && !rooted && JSAddRoot(&b.element, "BehaviorElement")) b.rootedIn = CurrentScriptEngineRun();
  if (!obj && rooted) {
    JSRemoveRoot(&b.element);
    b.rootedIn = 0;
  }
  b.element = obj;
}

const CString& GetBehaviorTag() { return Behavior().tag; }
const CString& GetBehaviorEvent() { return Behavior().event; }
JSObject* GetBehaviorElement() { return Behavior().element.get(); }

CorvelDoc* NewDocumentForScript() {
  CorvelDoc* doc = host::NewPageDocument();
  if (doc) AddScriptOpenedDocument(doc);
  return doc;
}

// Null and documents already listed are ignored.
void AddScriptOpenedDocument(CorvelDoc* document) {
  if (document && !IsScriptOpenedDocument(document)) g_scriptOpened.push_back(document);
}

void CloseDocumentForScript(CorvelDoc* document) {
  auto found = std::find(g_scriptOpened.begin(), g_scriptOpened.end(), document);
  if (found == g_scriptOpened.end()) return;
  // Taken off the list before the close, so that a nested call for the same document finds
  // nothing. Documents that scripts did not open are left alone above.
  g_scriptOpened.erase(found);
  host::CloseDocument(document);
}

void CloseScriptOpenedDocuments() {
  // The list is tested afresh each time round, so documents added during a close are closed as
  // well.
  while (!g_scriptOpened.empty()) {
    CorvelDoc* doc = g_scriptOpened.front();
    g_scriptOpened.pop_front();
    host::CloseDocument(doc);
  }
}

bool IsScriptOpenedDocument(CorvelDoc* document) {
  return std::find(g_scriptOpened.begin(), g_scriptOpened.end(), document) != g_scriptOpened.end();
}

CorvelDoc* FindScopedDocumentByPath(const CString& path) {
  for (DocumentScopeRecord* record : Scopes()) {
    if (host::PathName(record->document).CompareNoCase(path) == 0) return record->document;
  }
  return nullptr;
}
