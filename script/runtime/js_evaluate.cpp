/*
 * Runs and compiles script text against a document's scope or a node's object, and turns failures
 * into text for the user. A full evaluation finds the scope, opens the permission state and
 * possibly an undoable edit, runs the bare evaluation, shows at most one message and then closes
 * what it opened. The bare evaluation shares the global error log with the message formatting, so
 * the order of clearing, reporting, formatting and showing matters. A small cache on top remembers
 * the results of repeated conditions per document and script text.
 */
#include "script/runtime/js_evaluate.h"

#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "foundation/memory/lazy_ptr_array.h"
#include "platform/win/system/message_box.h"
#include "script/nodes/js_node_objects.h"
#include "script/runtime/js_classes.h"
#include "script/runtime/js_compile_functions.h"
#include "script/runtime/js_document_scope.h"
#include "script/runtime/js_engine.h"
#include "script/runtime/js_error_log.h"
#include "script/runtime/js_interp.h"
#include "script/runtime/js_strings.h"
#include "script/runtime/js_watchdog.h"
#include "script/runtime/script_host.h"
#include "script/runtime/script_messages.h"

namespace {

bool IsBodyElement(const Run* run) {
  return run->tag == TAG_BODY && (run->kind == RUN_ELEMENT || run->kind == RUN_EMPTY_TAG);
}

void FillCompileOptions(JS::CompileOptions& options, const std::string& file, int line, bool global) {
  // Lines count from 1 here, so 0 or a negative number becomes 1. Cached conditions pass 0 and
  // rely on this.
  options.setFileAndLine(file.c_str(), static_cast<unsigned>(line > 0 ? line : 1));
  // With an object in front of the global, names must be looked up along the scope chain. The
  // engine has to know this at compile time, or it may bind them straight to the global.
  if (!global) options.setNonSyntacticScope(true);
}

// The source only borrows the characters, so the caller's text must stay alive until the compile
// or evaluation returns. A null text or a length of 0 or less becomes an empty script.
bool InitSource(JSContext* cx, JS::SourceText<char16_t>& source, const char16_t* text, int length) {
  return source.init(cx, text ? text : u"", static_cast<size_t>(text && length > 0 ? length : 0),
                     JS::SourceOwnership::Borrowed);
}

// Line breaks become carriage return and line feed.
CString WithCrLf(const CString& text) {
  CString out;
  for (int i = 0; i < text.GetLength(); ++i) {
    const char16_t c = text[i];
    if (c == u'\r' || c == u'\n') {
      out += u"\r\n";
      // Skips the second half of an existing pair, so "\r\n" stays one break, while "\n\n" becomes
      // two pairs.
      if (c == u'\r' && text[i + 1] == u'\n') ++i;
    } else {
      out += c;
    }
  }
  return out;
}

CString TitleText(CorvelDoc* doc) {
  CString title;
  Run* titleRun = host::TitleRun(doc);
  for (Run* child = titleRun ? titleRun->FirstChildRaw() : nullptr; child; child = child->NextRaw()) {
    if (!child->IsText()) continue;
    CString text;
    child->GetText(text);
    title += text;
  }
  return WithCrLf(title);
}

// Closes what the recording opened on a document.
void EndRecording(CorvelDoc* doc, int mode) {
  if (mode == 1) {
    // State 2 is required before the groups are closed, so a run that already ended them does not
    // close them again.
    if (host::EditGroupState(doc) == 2) host::CloseEditGroups(doc);
  } else {
    host::EndEdit(doc);
  }
}

// Every early return comes before the evaluation state is opened, so kJSEvalNoScope leaves nothing
// to undo. The current document, which receives the recorded edit, may differ from the document
// that supplies the scope.
int EvaluateInScope(Run* node, CorvelDoc* document, const CString& script, const CString& fileName,
                    const CString& undoLabel, int lineNumber, const CString& errorName, CString* resultText, int mode,
                    bool mayEdit, bool mayOpenDocuments, bool mayAlert, bool mayRunPopupActions, bool recordEdit) {
  CorvelDoc* current = GetJSCurrentDocument();
  if (!current) return kJSEvalNoScope;
  JSContext* cx = GetJSContext();
  JSObject* scopeObject = cx ? FindJSScope(node, document) : nullptr;
  if (!scopeObject) return kJSEvalNoScope;
  JS::RootedObject scope(cx, scopeObject);
  // The evaluation may close the current document; the watch clears this.
  CorvelDoc* watched = current;
  LazyPtrArray* watch = host::WatchedPointers(current);
  if (watch) watch->Add(&watched);

  BeginJSEvaluationState(mayEdit, mayOpenDocuments, mayAlert, mayRunPopupActions, true);
  EnterJSEvaluation();
  JSRunningDocumentScope running(GetJSWindowDocument(JS::GetNonCCWObjectGlobal(scope)));
  // A run that may neither edit nor open documents is not recorded, even when the caller asks for
  // it.
  const bool recording = recordEdit && (mayEdit || mayOpenDocuments);
  if (recording) {
    if (mode == 1) {
      host::ReopenEditGroups(current, 0);
    } else {
      CString label = undoLabel;
      // The label falls back from the caller's text to the document title, then to the file name.
      if (label.IsEmpty()) label = TitleText(current);
      if (label.IsEmpty()) label = fileName;
      host::BeginLabelledEdit(current, label);
    }
  }

  const int result = EvaluateScriptText(resultText, scope, script, fileName, lineNumber, errorName);

  // This refers to the live log, so it must be shown before the clear below. When a result text
  // was wanted, a failed run has usually moved the log into it already, and the second branch
  // shows that text instead. Either way one message appears. A run that succeeds but logged
  // something, such as a warning, shows the log too.
  const JSErrorLog& log = GetJSErrorLog();
  if (!log.text.IsEmpty()) {
    host::MessageBox(log.text, MB_ICONHAND);
  } else if (result != 0 && resultText && !resultText->IsEmpty()) {
    host::MessageBox(*resultText, MB_ICONHAND);
  }
  ClearJSErrorLog();

  if (recording) {
    CorvelDoc* now = GetJSCurrentDocument();
    // The script may have made another document current. That one is closed only if its groups are
    // in state 2, while the original is closed whenever it still exists.
    if (now && now != watched && host::EditGroupState(now) == 2) EndRecording(now, mode);
    if (watched) EndRecording(watched, mode);
  }
  EndJSEvaluationState();
  LeaveJSEvaluation();
  // Once the document is gone, watched is null and neither it nor its list may be touched.
  // Otherwise the address of this local must leave the list before the function returns.
  if (watched && watch) watch->Remove(&watched);
  return result;
}

struct CacheEntry {
  CString script;
  CorvelDoc* document = nullptr;
  CString result;
  int code = 0;
};

constexpr int kCacheSize = 16;

// Entries stay in their places and only their numbers move in order, which must remain a
// permutation of 0 to 15. The last number is the entry to replace next.
struct EvaluationCache {
  CacheEntry entries[kCacheSize];
  int order[kCacheSize];  // entry numbers, most recently used first
  bool on = false;

  EvaluationCache() { Clear(); }
  void Clear() {
    for (int i = 0; i < kCacheSize; ++i) {
      entries[i] = CacheEntry{};
      order[i] = i;
    }
  }
  // Shifts the numbers before the position back by one: with order 5, 3, 8, 1, moving position 2
  // gives 8, 5, 3, 1.
  void MoveToFront(int position) {
    const int entry = order[position];
    for (int i = position; i > 0; --i) order[i] = order[i - 1];
    order[0] = entry;
  }
};

EvaluationCache& Cache() {
  static EvaluationCache cache;
  return cache;
}

}  // namespace

// Asking for a scope can create one as a side effect, for a node as well as for the document
// itself.
JSObject* FindJSScope(Run* node, CorvelDoc* document) {
  if (!document) return nullptr;
  if (!GetDocumentScope(document)) {
    CString ignored;
    if (!EnsureDocumentJSScope(document, ignored)) return nullptr;
  }
  if (node && !IsBodyElement(node)) return GetJSObjectForNode(node, document);
  return GetDocumentScope(document);
}

int JSEvaluateInDocument(Run* node, CorvelDoc* document, const CString& script, const CString& fileName,
                         const CString& undoLabel, int lineNumber, const CString& errorName, CString* resultText,
                         int mode, bool mayEdit, bool mayOpenDocuments, bool mayAlert, bool mayRunPopupActions, int,
                         bool recordEdit) {
  return EvaluateInScope(node, document, script, fileName, undoLabel, lineNumber, errorName, resultText, mode, mayEdit,
                         mayOpenDocuments, mayAlert, mayRunPopupActions, recordEdit);
}

// Clears the log before running, so a nested call would lose the outer run's reports unless
// JSErrorStateSaver has set them aside. With a result text, a failure moves the log into that
// text; without one, the log is left for the caller.
int EvaluateScriptText(CString* resultText, JS::HandleObject scope, const CString& script, const CString& fileName,
                       int lineNumber, const CString& errorName) {
  JSContext* cx = CurrentJSContext();
  if (!cx || !scope) return 1;
  JSAutoRealm realm(cx, scope);
  JS::RootedValue value(cx);
  CString trimmed = script;
  trimmed.TrimRight();
  ResetScriptLoopCounter();
  ClearJSErrorLog();
  const bool ok = JSEvaluateUCWithFileName(cx, scope, trimmed.GetString(), trimmed.GetLength(), fileName.GetString(),
                                           lineNumber, &value);
  if (!ok) ReportPendingJSException(cx);
  if (resultText) {
    if (ok) {
      JSValueToCString(cx, value, *resultText);
    } else {
      FormatJSErrorText(GetJSObjectDocument(scope), errorName, *resultText);
    }
  }
  return ok ? 0 : 1;
}

// Unlike the evaluation, this does not clear the log first, so a compile error is added to
// whatever is already there.
bool CompileScriptText(int length, JS::HandleObject scope, const char16_t* script, const CString& fileName,
                       int lineNumber, JS::MutableHandle<JSScript*> out) {
  JSContext* cx = CurrentJSContext();
  if (!cx || !scope) return false;
  JSAutoRealm realm(cx, scope);
  if (ScopeDefinesFunctionsOnCompile(cx, scope)) {
    DefineTopLevelFunctions(cx, scope, script, length, fileName, lineNumber);
  }
  if (!JSCompileUCWithFileName(cx, scope, script, length, fileName.GetString(), lineNumber, out)) {
    ReportPendingJSException(cx);
    return false;
  }
  return true;
}

bool CompileScriptText(int length, JS::HandleObject scope, const char16_t* script, const CString& fileName,
                       int lineNumber) {
  JSContext* cx = CurrentJSContext();
  if (!cx) return false;
  // Rooting needs a context, hence the separate check above.
  JS::RootedScript checked(cx);
  return CompileScriptText(length, scope, script, fileName, lineNumber, &checked);
}

bool JSEvaluateUCWithFileName(JSContext* cx, JS::HandleObject scope, const char16_t* text, int length,
                              const char16_t* fileName, int line, JS::MutableHandleValue result) {
  JSAutoRealm realm(cx, scope);
  const bool global = JS_IsGlobalObject(scope);
  JS::CompileOptions options(cx);
  const std::string file = JSNameToUtf8(fileName);
  FillCompileOptions(options, file, line, global);
  JS::SourceText<char16_t> source;
  if (!InitSource(cx, source, text, length)) return false;
  if (global) return JS::Evaluate(cx, options, source, result);
  JS::RootedObjectVector chain(cx);
  if (!chain.append(scope)) return false;
  return JS::Evaluate(cx, chain, options, source, result);
}

bool JSCompileUCWithFileName(JSContext* cx, JS::HandleObject scope, const char16_t* text, int length,
                             const char16_t* fileName, int line, JS::MutableHandle<JSScript*> out) {
  JSAutoRealm realm(cx, scope);
  JS::CompileOptions options(cx);
  const std::string file = JSNameToUtf8(fileName);
  FillCompileOptions(options, file, line, JS_IsGlobalObject(scope));
  JS::SourceText<char16_t> source;
  if (!InitSource(cx, source, text, length)) return false;
  out.set(JS::Compile(cx, options, source));
  return out.get() != nullptr;
}

// A script for a non-global scope must have been compiled for one, as JSCompileUCWithFileName does
// when given the same kind of scope.
bool JSExecuteScript(JSContext* cx, JS::HandleObject scope, JS::HandleScript script, JS::MutableHandleValue result) {
  JSAutoRealm realm(cx, scope);
  if (JS_IsGlobalObject(scope)) return JS_ExecuteScript(cx, script, result);
  JS::RootedObjectVector chain(cx);
  if (!chain.append(scope)) return false;
  return JS_ExecuteScript(cx, chain, script, result);
}

void FormatJSErrorText(CorvelDoc* document, const CString& errorName, CString& out) {
  out.Empty();
  if (!document) return;
  const CString path = host::PathName(document);
  const CString& log = GetJSErrorLog().text;
  // The header depends on whether the document's path occurs anywhere in the log text. An error
  // logged for elsewhere.js alone gives the "elsewhere" header, and an empty log gives the
  // "unlogged" one.
  const ScriptMessageId id = log.IsEmpty()         ? kMsgScriptErrorUnlogged
                             : log.Find(path) >= 0 ? kMsgScriptErrorInDocument
                                                   : kMsgScriptErrorElsewhere;
  out = FormatScriptMessage(id, errorName, path);
  out += log;
  ClearJSErrorLog();
}

// The key is the document and the exact script text; the error name is not part of it. Failures
// are cached as well, so a hit returns the old code and text without showing the message again. An
// empty script never hits.
CString EvaluateCachedInDocument(const CString& script, const CString& errorName, CorvelDoc* document,
                                 int* resultCode) {
  EvaluationCache& cache = Cache();
  if (cache.on) {
    for (int position = 0; position < kCacheSize; ++position) {
      const CacheEntry& entry = cache.entries[cache.order[position]];
      if (entry.document != document || entry.script.IsEmpty() || entry.script != script) continue;
      cache.MoveToFront(position);
      if (resultCode) *resultCode = entry.code;
      return entry.result;
    }
  }
  CString result;
  const int code = JSEvaluateInDocument(host::BodyRun(document), document, script, CString(), CString(), 0, errorName,
                                        &result, 0, false, false, true, true, 0, false);
  if (cache.on) {
    // The entry to replace is chosen after the run, so lookups made meanwhile by nested
    // evaluations count in the order.
    CacheEntry& entry = cache.entries[cache.order[kCacheSize - 1]];
    entry = CacheEntry{script, document, result, code};
    cache.MoveToFront(kCacheSize - 1);
  }
  if (resultCode) *resultCode = code;
  return result;
}

void ClearEvaluationCache() { Cache().Clear(); }

// Switching off keeps the entries but stops their use. The clear on switching on keeps those old
// results from coming back.
void SetEvaluationCaching(bool on) {
  if (on) ClearEvaluationCache();
  Cache().on = on;
}

bool IsEvaluationCaching() { return Cache().on; }
