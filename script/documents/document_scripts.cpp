/*
 * Finds a document's SCRIPT elements, runs the client ones in the document's JavaScript scope, and
 * answers questions about their text and files. RunDocumentScripts tries the cached block list
 * first and otherwise walks the runs, building a block for each element it reaches. Either way the
 * same list then supplies the script files recorded for the document. Success is judged by the
 * shared error log, so the caller's log is set aside at the start and restored at the end.
 */
#include "script/documents/document_scripts.h"

#include "engine/model/names/attr_ids.h"
#include "engine/model/names/attr_list.h"
#include "engine/model/names/attr_registry.h"
#include "engine/model/names/internal_table.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "foundation/config/config_file_ops.h"
#include "foundation/config/file_cache.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/files/line_ends.h"
#include "foundation/urls/url_escape.h"
#include "foundation/urls/url_links.h"
#include "platform/fs/file_exception.h"
#include "platform/reg/profile.h"
#include "platform/text/multibyte.h"
#include "script/documents/document_script_blocks.h"
#include "script/documents/script_files.h"
#include "script/runtime/js_document_scope.h"
#include "script/runtime/js_engine.h"
#include "script/runtime/js_error_log.h"
#include "script/runtime/script_functions.h"
#include "script/runtime/script_host.h"

namespace {

constexpr char16_t kEqualityWarning[] = u"test for equality (==) mistyped as assignment (=)?\nAssuming equality test";

bool ShowEqualityError() {
  // Read once and kept, so a changed preference has no effect until the program starts again.
  static const bool show = pl::AppProfile().GetProfileBool(u"General Preferences", u"Show Equality JS Error", false);
  return show;
}

bool IsScriptElement(const Run* run) { return run->IsTagged() && run->tag == TAG_SCRIPT; }

// The value is compared without regard to case, so runat="Server" counts; a missing attribute or
// another value leaves the script a client one.
bool RunsAtServer(const Run* run) {
  const int runat = AttrNameToId(u"runat", false, false);
  if (!runat) return false;
  const char16_t* value = AttrList::GetStringValue(&run->attrs, runat, nullptr);
  return value && CString(value).CompareNoCase(u"server") == 0;
}

// The element's text with its line ends made carriage returns.
CString InlineTextOf(Run* script) {
  CString text = ScriptElementText(script);
  ConvertLineEnds(text, kLineEndCR);
  return text;
}

int LineNumberOf(const Run* script) {
  const char16_t* value = script->internalAttrs.GetValue(ATTR_LINE_NUMBER, nullptr);
  int line = 0;
  // Reads leading digits only, so "12ab" gives 12 and a missing value gives 0. The bound stops the
  // loop before an int can overflow: the largest result is 999999999.
  for (const char16_t* c = value; c && *c >= u'0' && *c <= u'9' && line < 100000000; ++c)
    line = line * 10 + (*c - u'0');
  return line;
}

void AppendLogTo(CString* errorText) {
  if (errorText) *errorText += GetJSErrorLog().text;
}

// Empties the log's text when all it holds is the equality warning nobody
// asked to see; its first file, line and message stay.
void DropEqualityWarning() {
  if (ShowEqualityError() || GetJSErrorLog().text.Find(kEqualityWarning) < 0) return;
  JSErrorLog log;
  TakeJSErrorLog(log);
  log.text.Empty();
  JSErrorLog cleared;
  RestoreJSErrorLog(log, cleared);
}

// Runs the client scripts in document order, and adds a block for each one, including the one it
// stops at.
void WalkScriptElements(CorvelDoc* document, JS::HandleObject scope, bool cacheable, DocJavaScriptBlockList& blocks) {
  Run* root = host::RootRun(document);
  for (Run* run = root ? root->GetFirstChild() : nullptr; run; run = NextInDocument(run, root)) {
    if (!IsScriptElement(run) || RunsAtServer(run)) continue;
    // A command document's script may free its own element: the walk cannot
    // go on from a freed run.
    const RunUniqueKey element = RunUniqueKey::Of(run);
    DocJavaScriptBlock block;
    const CString text = InlineTextOf(run);
    // The text and path are taken before anything runs, because the script may free the element
    // they come from.
    GetScriptSrcPath(block.sourcePath, document, run);
    if (!text.IsEmpty()) {
      RunInlineScript(text, document, scope, LineNumberOf(run), cacheable ? &block.compiledInline : nullptr);
    }
    // An element with both inline text and a src runs the inline text first; RunCachedBlocks keeps
    // the same order.
    if (!block.sourcePath.IsEmpty()) RunScriptFile(scope, block.sourcePath, document, &block.sourceTime);
    blocks.push_back(std::move(block));
    // Must come before the test below, or a warning that is not to be shown would end the walk as
    // an error.
    DropEqualityWarning();
    if (!GetJSErrorLog().text.IsEmpty() || !element.IsCurrent()) break;
  }
}

// Every stored inline script decoded before any runs: a form that no longer
// decodes (another engine) sends the document back to the walk instead of
// losing that script.
bool RunCachedBlocks(JSContext* cx, CorvelDoc* document, JS::HandleObject scope, DocJavaScriptBlockList& blocks) {
  // Rooted because decoding a later script can trigger a garbage collection that would free the
  // earlier ones.
  JS::RootedVector<JSScript*> scripts(cx);
  {
    JSAutoRealm realm(cx, scope);
    for (const DocJavaScriptBlock& block : blocks) {
      JSScript* script = nullptr;
      // A block without compiled text adds a null script, which keeps scripts[i] in step with
      // blocks[i] for the second loop. Returning false here is harmless to the caller's walk,
      // since nothing has run yet.
      if (!block.compiledInline.IsEmpty() && !(script = DecodeCompiledScript(cx, block.compiledInline, nullptr))) {
        return false;
      }
      if (!scripts.append(script)) return false;
    }
  }
  JS::RootedScript script(cx);
  for (size_t i = 0; i < blocks.size(); ++i) {
    script = scripts[i];
    if (script) ExecuteCompiledScript(script, document, scope);
    if (!blocks[i].sourcePath.IsEmpty()) RunScriptFile(scope, blocks[i].sourcePath, document, &blocks[i].sourceTime);
  }
  return true;
}

template <typename Visit>
void ForEachScriptElement(CorvelDoc* document, Visit&& visit) {
  Run* root = host::RootRun(document);
  for (Run* run = root ? root->GetFirstChild() : nullptr; run; run = NextInDocument(run, root)) {
    if (IsScriptElement(run)) visit(run);
  }
}

}  // namespace

// Steps in document order: first child, then next sibling, then the next sibling of the nearest
// ancestor that has one. From a script that ends the head, it climbs to the head and goes on to
// the body. Reaching root ends the walk, so a search inside one element does not run on into what
// follows it.
Run* NextInDocument(Run* run, Run* root) {
  if (run->IsContainer()) {
    if (Run* child = run->GetFirstChild()) return child;
  }
  for (Run* at = run; at && at != root; at = at->GetParent()) {
    if (Run* next = at->NextRaw()) return next;
  }
  return nullptr;
}

bool IsClientScriptElement(const Run* run) { return IsScriptElement(run) && !RunsAtServer(run); }

// Joins the text runs at any depth and skips other runs. An element that is no container gives an
// empty string.
CString ScriptElementText(Run* script) {
  CString text;
  if (!script->IsContainer()) return text;
  CString piece;
  for (Run* run = script->GetFirstChild(); run; run = NextInDocument(run, script)) {
    if (!run->IsText()) continue;
    run->GetText(piece);
    text += piece;
  }
  return text;
}

// Returns 1 on success and 0 when a script logged an error, whose text is then appended to
// errorText if given. Without a JavaScript context or document scope there is nothing to run, and
// that counts as success.
int RunDocumentScripts(CorvelDoc* document, CString* errorText) {
  JSContext* cx = GetJSContext();
  JSObject* scopeObject = GetDocumentScope(document);
  if (!cx || !scopeObject) return 1;
  JS::RootedObject scope(cx, scopeObject);
  JSErrorLog before;
  // With the earlier log moved out, any text found below comes from this document's scripts.
  TakeJSErrorLog(before);

  const CString path = host::PathName(document);
  ULONGLONG time = 0;
  // A time of 0 means the document has no path or its file time cannot be read, and turns caching
  // off for the run.
  if (!path.IsEmpty() && !GetFileTimeValues(path, nullptr, nullptr, &time)) time = 0;
  const bool cacheable = time && UsesCompiledScriptCache(cx, document, scope);
  DocJavaScriptBlockList blocks;
  CString cached;
  // The order matters: RunCachedBlocks runs scripts only once the entry was read and fully
  // decoded, so a false result leaves the walk to run them for the first time.
  const bool fromCache = cacheable && ReadFileCacheEntry(path, time, kDocumentScriptCacheKind, cached) &&
                         DecodeScriptBlocks(cached, blocks) && RunCachedBlocks(cx, document, scope, blocks);
  if (!fromCache) {
    // A list that was decoded but could not be run may still be here, and the walk appends to it.
    blocks.clear();
    WalkScriptElements(document, scope, cacheable, blocks);
    // A walk that stopped at an error would leave later scripts out of the
    // entry: only a complete walk is kept.
    if (cacheable && GetJSErrorLog().text.IsEmpty()) {
      const CString encoded = EncodeScriptBlocks(blocks);
      WriteFileCacheEntry(path, time, kDocumentScriptCacheKind, encoded, encoded.GetLength());
    }
  }
  // Done after either route, since both set sourceTime while running the files. Blocks without a
  // path are inline scripts and add nothing.
  if (host::KeepsScriptFiles(document)) {
    host::ClearScriptFiles(document);
    for (const DocJavaScriptBlock& block : blocks) {
      if (!block.sourcePath.IsEmpty()) host::AddScriptFile(document, block.sourcePath, block.sourceTime);
    }
  }
  const bool failed = !GetJSErrorLog().text.IsEmpty();
  if (failed) AppendLogTo(errorText);
  // An exception left pending would surface in the caller's next use of the context.
  JS_ClearPendingException(cx);
  JSErrorLog ours;
  RestoreJSErrorLog(before, ours);
  return failed ? 0 : 1;
}

void RunInlineScript(const CString& text, CorvelDoc* document, JS::HandleObject scope, int lineNumber,
                     CString* compiledText) {
  JSContext* cx = GetJSContext();
  if (!cx || !scope) return;
  JS::RootedScript script(
      cx, CompileScriptForScope(cx, scope, text, host::PathName(document), lineNumber, false, compiledText));
  if (!script) {
    // Emptied on failure so that the block does not carry compiled text for a script that did not
    // compile.
    if (compiledText) compiledText->Empty();
    return;
  }
  ExecuteCompiledScript(script, document, scope);
}

void ExecuteCompiledScript(JS::HandleScript script, CorvelDoc* document, JS::HandleObject scope) {
  // Only a command document's scripts are executed; for other documents RunInlineScript compiles
  // the text and stops here.
  if (!script || !scope || !host::IsCommandDocument(document)) return;
  JSContext* cx = GetJSContext();
  JSAutoRealm realm(cx, scope);
  JS::RootedValue ignored(cx);
  if (!JS_ExecuteScript(cx, script, &ignored)) ReportPendingJSException(cx);
}

// Leaves path empty when the element is null or its src is missing or blank, which callers take as
// "no script file".
void GetScriptSrcPath(CString& path, CorvelDoc* document, Run* scriptRun) {
  path.Empty();
  const char16_t* src = scriptRun ? AttrList::GetStringValue(&scriptRun->attrs, ATTR_SRC, nullptr) : nullptr;
  if (!src || !*src) return;
  CString link;
  // Unescaped before it is made absolute, so a src of a%20b.js names the file "a b.js".
  UnescapeURL(src, link, nullptr, CP_UTF8);
  CString folderURL, siteRootURL, absolute;
  const CString documentPath = host::PathName(document);
  // A document without a path has no folder to resolve against, so both base addresses go on as
  // null.
  if (!documentPath.IsEmpty()) MakeFolderFileURLs(documentPath, folderURL, siteRootURL);
  MakeAbsoluteURL(folderURL.IsEmpty() ? nullptr : folderURL.GetString(),
                  siteRootURL.IsEmpty() ? nullptr : siteRootURL.GetString(), link, absolute);
  URLToPath(absolute, path);
}

// Returns 0 both for an element without a src and for a failed read; ReadScriptFileText is given
// error only in the second case.
int ReadScriptSrcText(CorvelDoc* document, Run* scriptRun, CString& text, CFileException& error) {
  CString path;
  GetScriptSrcPath(path, document, scriptRun);
  if (path.IsEmpty()) return 0;
  return ReadScriptFileText(error, document, path, text) ? 1 : 0;
}

// Server scripts are included here, unlike in the walk that runs scripts. Paths are added in
// document order after whatever the vector holds, and repeated files stay repeated.
bool CollectScriptSrcPaths(CorvelDoc* document, std::vector<CString>& paths) {
  ForEachScriptElement(document, [&](Run* run) {
    CString path;
    GetScriptSrcPath(path, document, run);
    if (!path.IsEmpty()) paths.push_back(path);
  });
  return true;
}

bool HasClientScriptElements(CorvelDoc* document) {
  Run* root = host::RootRun(document);
  for (Run* run = root ? root->GetFirstChild() : nullptr; run; run = NextInDocument(run, root)) {
    if (IsScriptElement(run) && !RunsAtServer(run)) return true;
  }
  return false;
}

Run* FindScriptElementDefining(CorvelDoc* document, const CString& functionName) {
  return FindScriptElementDefining(host::RootRun(document), functionName);
}

// Returns the first client script below root that defines the function, or null. Only inline text
// is searched, not files named by src, and root itself is not examined.
Run* FindScriptElementDefining(Run* root, const CString& functionName) {
  for (Run* run = root ? root->GetFirstChild() : nullptr; run; run = NextInDocument(run, root)) {
    if (!IsScriptElement(run) || RunsAtServer(run)) continue;
    const CString text = InlineTextOf(run);
    CString name;
    int start = 0;
    // end carries over from one match to the next, so each search goes on behind the function
    // found before.
    for (int end = 0; FindNextScriptFunction(text, name, start, end, end);) {
      if (name == functionName) return run;
    }
  }
  return nullptr;
}
