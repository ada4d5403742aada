#include "script/documents/script_files.h"

#include <js/Transcoding.h>
#include <js/experimental/JSStencil.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/config/config_file.h"
#include "foundation/config/config_file_ops.h"
#include "foundation/config/file_cache.h"
#include "foundation/files/tl_file.h"
#include "foundation/strings/string_tables.h"
#include "foundation/strings/ui_text_format.h"
#include "platform/base/strings/blank_chars.h"
#include "platform/fs/native_path.h"
#include "platform/text/multibyte.h"
#include "script/extensions/trusted_folder.h"
#include "script/extensions/untrusted_folder_refusal.h"
#include "script/runtime/byte_units.h"
#include "script/runtime/js_compile_functions.h"
#include "script/runtime/js_engine.h"
#include "script/runtime/js_error_log.h"
#include "script/runtime/script_host.h"

const char16_t kCompiledScriptCacheKind[] = u"Compiled JavaScript";

namespace {

// The files that declared themselves shareable and have run, with their
// times; for the program run, across engine restarts.
std::unordered_map<std::u16string, ULONGLONG>& SharedScripts() {
  // Allocated once and never deleted, so the table stays usable while other static objects are
  // being destroyed at exit.
  static auto* scripts = new std::unordered_map<std::u16string, ULONGLONG>;
  return *scripts;
}

int g_compiledFromText = 0;

// Encoded form: the engine's version, a zero unit, the byte count in two
// units, the stencil bytes two to a unit (little-endian), the flag unit.
CString EngineVersion() { return CString(pl::FromUtf8(JS_GetImplementationVersion()).c_str()); }

// The options keep the pointer to the name, not a copy, so callers hold the string in a local that
// outlives the compile.
void SetOptions(JS::CompileOptions& options, const std::string& fileName, int line) {
  options.setFileAndLine(fileName.c_str(), static_cast<unsigned>(line));
}

JSScript* Instantiate(JSContext* cx, JS::Stencil* stencil) {
  JS::InstantiateOptions options;
  return JS::InstantiateGlobalStencil(cx, options, stencil);
}

// On failure the engine's exception is cleared and encoded is left as it was: the script itself is
// still good, it just cannot be cached.
bool EncodeStencilText(JSContext* cx, JS::Stencil* stencil, bool shareable, CString& encoded) {
  JS::TranscodeBuffer bytes;
  if (JS::EncodeStencil(cx, stencil, bytes) != JS::TranscodeResult::Ok) {
    JS_ClearPendingException(cx);
    return false;
  }
  std::u16string units(EngineVersion().View());
  units.push_back(u'\0');
  AppendBytesAsUnits(units, bytes.begin(), bytes.length());
  units.push_back(shareable ? u'\1' : u'\0');
  // The length is passed explicitly because the units contain zeros; the first one already stands
  // right after the version.
  encoded = CString(units.data(), static_cast<int>(units.size()));
  return true;
}

void LogError(JSContext* cx, const CString& message, const CString& path) {
  JSErrorSource source;
  source.file = path;
  ScriptErrorReporter(cx, message, source);
}

// Zero means the time could not be read, and RunScriptFile then leaves the cache out altogether.
ULONGLONG ScriptFileTime(const CString& path) {
  ULONGLONG lastWrite = 0;
  return GetFileTimeValues(path, nullptr, nullptr, &lastWrite) ? lastWrite : 0;
}

}  // namespace

bool IsSharedInMemoryScript(const CString& text) {
  static constexpr char16_t kMarker[] = u"SHARE-IN-MEMORY=TRUE";
  int i = 0;
  const int length = text.GetLength();
  while (i < length && IsAsciiSpace(text[i])) ++i;
  // The length test comes first, so an empty text or a lone "/" is refused before the second
  // character is read.
  if (i + 1 >= length || text[i] != u'/' || text[i + 1] != u'/') return false;
  i += 2;
  while (i < length && IsAsciiSpace(text[i])) ++i;
  const int markerLength = static_cast<int>(std::char_traits<char16_t>::length(kMarker));
  // Only as many units as the marker has, 20, are compared, so whatever follows it does not
  // matter. For "  // share-in-memory=true" the slashes are at 2 and 3, and the comparison starts
  // at 5. A text that ends early gives a shorter piece and does not match.
  return text.Mid(i, markerLength).CompareNoCase(kMarker) == 0;
}

bool ReadScriptFileText(CFileException& error, CorvelDoc* document, const CString& path, CString& text) {
  if (host::IsConfigurationDocument(document)) {
    ConfigFile file;
    file.AssignCodePage(CP_UTF8);
    if (!file.Open(path, CFile::modeRead, &error)) return false;
    file.ReadText(text, FALSE);
    file.Close();
    return true;
  }
  TLFile file(CP_UTF8);
  if (!file.Open(path, CFile::modeRead, &error)) return false;
  file.ReadText(text, FALSE);
  file.Close();
  return true;
}

bool EncodeCompiledScript(JSContext* cx, const CString& text, const CString& fileName, int line, bool shareable,
                          CString& encoded) {
  const std::string name = pl::ToUtf8(fileName.View());
  JS::CompileOptions options(cx);
  SetOptions(options, name, line);
  JS::SourceText<char16_t> source;
  // Borrowed: the engine reads the string's own buffer, so the text must stay unchanged until the
  // compile is over.
  if (!source.init(cx, text.GetString(), text.GetLength(), JS::SourceOwnership::Borrowed)) return false;
  RefPtr<JS::Stencil> stencil = JS::CompileGlobalScriptToStencil(cx, options, source);
  return stencil && EncodeStencilText(cx, stencil, shareable, encoded);
}

JSScript* DecodeCompiledScript(JSContext* cx, const CString& encoded, bool* shareable) {
  const CString version = EngineVersion();
  const int header = version.GetLength() + 1;
  // The smallest form has two count units and the flag after the header: with a version of 5 units
  // the header is 6 and anything under 9 is refused. Testing the length first also keeps the index
  // of the zero unit in range.
  if (encoded.GetLength() < header + 3 || encoded.Left(version.GetLength()) != version ||
      encoded[version.GetLength()] != u'\0') {
    return nullptr;
  }
  // The last unit is the shareable flag, not part of the bytes.
  const std::u16string_view units = encoded.View().substr(header, encoded.GetLength() - header - 1);
  std::vector<std::uint8_t> bytes;
  if (!ReadBytesFromUnits(units, bytes)) return nullptr;
  JS::CompileOptions options(cx);
  JS::DecodeOptions decodeOptions(options);
  JS::Stencil* raw = nullptr;
  if (JS::DecodeStencil(cx, decodeOptions, JS::TranscodeRange(bytes.data(), bytes.size()), &raw) !=
          JS::TranscodeResult::Ok ||
      !raw) {
    // The caller goes on to compile from text after a miss, and must not do so with this exception
    // still pending.
    JS_ClearPendingException(cx);
    return nullptr;
  }
  // The decoder hands over a reference along with the raw pointer; this adopts it without adding a
  // second one.
  RefPtr<JS::Stencil> stencil = already_AddRefed<JS::Stencil>(raw);
  JSScript* script = Instantiate(cx, stencil);
  if (!script) {
    JS_ClearPendingException(cx);
    return nullptr;
  }
  // Written only on success, so after a null result the caller's value is unchanged.
  if (shareable) *shareable = encoded[encoded.GetLength() - 1] == u'\1';
  return script;
}

JSScript* CompileScriptForScope(JSContext* cx, JS::HandleObject scope, const CString& text, const CString& fileName,
                                int line, bool shareable, CString* encoded) {
  JSAutoRealm realm(cx, scope);
  if (ScopeDefinesFunctionsOnCompile(cx, scope)) {
    DefineTopLevelFunctions(cx, scope, text.GetString(), text.GetLength(), fileName, line);
  }
  const std::string name = pl::ToUtf8(fileName.View());
  JS::CompileOptions options(cx);
  SetOptions(options, name, line);
  JS::SourceText<char16_t> source;
  if (!source.init(cx, text.GetString(), text.GetLength(), JS::SourceOwnership::Borrowed)) {
    ReportPendingJSException(cx);
    return nullptr;
  }
  RefPtr<JS::Stencil> stencil = JS::CompileGlobalScriptToStencil(cx, options, source);
  JS::RootedScript script(cx, stencil ? Instantiate(cx, stencil) : nullptr);
  if (!script) {
    ReportPendingJSException(cx);
    return nullptr;
  }
  ++g_compiledFromText;
  // A failed encoding does not fail the compile. The emptied string tells RunScriptFile that there
  // is nothing to store.
  if (encoded && !EncodeStencilText(cx, stencil, shareable, *encoded)) encoded->Empty();
  return script;
}

bool UsesCompiledScriptCache(JSContext* cx, CorvelDoc* document, JS::HandleObject scope) {
  if (!host::IsConfigurationDocument(document)) return false;
  JSAutoRealm realm(cx, scope);
  return !ScopeDefinesFunctionsOnCompile(cx, scope);
}

void RunScriptFile(JS::HandleObject scope, const CString& path, CorvelDoc* document, ULONGLONG* fileTime) {
  const std::u16string key(path.View());
  // A shared file that has run is answered from the table before its time is read, so a later
  // change to it goes unnoticed until the program restarts. The caller gets the time recorded at
  // the run.
  if (auto ran = SharedScripts().find(key); ran != SharedScripts().end()) {
    if (fileTime) *fileTime = ran->second;
    return;
  }
  JSContext* cx = GetJSContext();
  if (!cx || !scope) return;
  const bool command = host::IsCommandDocument(document);
  const bool configuration = host::IsConfigurationDocument(document);
  const ULONGLONG time = ScriptFileTime(path);
  if (fileTime) *fileTime = time;
  // This comes before the cache lookup, so a refused file is neither decoded nor compiled.
  if (configuration) {
    std::string native;
    if (pl::ToNative(path.View(), pl::PathLookup::kExisting, native) == 0 && !IsInTrustedFolder(native)) {
      LogError(cx, ShowUntrustedFolderRefusal(u"script file", u"run", path), path);
      return;
    }
  }
  // A scope that defines functions while compiling needs the text, so it
  // never takes a cached compiled form.
  const bool useCache = time && UsesCompiledScriptCache(cx, document, scope);
  JS::RootedObject global(cx, GetJSGlobalObject());
  // Starts as the document's scope and moves to the global object for a shareable file; compiling
  // and running both use it.
  JS::RootedObject target(cx, scope);
  JS::RootedScript script(cx);
  bool shareable = false;
  CString cached;
  if (useCache && ReadFileCacheEntry(path, time, kCompiledScriptCacheKind, cached)) {
    bool flag = false;
    // The flag counts only for command documents; the scope decides the realm.
    const bool sharedForm = command && !cached.IsEmpty() && cached[cached.GetLength() - 1] == u'\1';
    // The flag is read from the raw entry ahead of decoding, because decoding instantiates the
    // script in the realm entered next.
    if (sharedForm && global) target = global;
    JSAutoRealm realm(cx, target);
    script = DecodeCompiledScript(cx, cached, &flag);
    shareable = script && sharedForm;
    // The entry is void, and so is its flag: the scope is put back and the marker in the text
    // decides afresh below.
    if (!script) target = scope;
  }
  if (!script) {
    CString text;
    CFileException error;
    if (!ReadScriptFileText(error, document, path, text)) {
      LogUnreadableScriptFile(path, error.m_cause);
      return;
    }
    shareable = command && IsSharedInMemoryScript(text);
    if (shareable && global) target = global;
    CString encoded;
    script = CompileScriptForScope(cx, target, text, path, 1, shareable, useCache ? &encoded : nullptr);
    if (!script) return;
    // The entry goes under the time taken before the text was read. If the file changes in
    // between, the new text is stored under the old time, and the next run sees another time and
    // misses.
    if (!encoded.IsEmpty()) WriteFileCacheEntry(path, time, kCompiledScriptCacheKind, encoded, encoded.GetLength());
  }
  // For other documents the work ends here: errors have been logged and the cache filled, but
  // nothing runs.
  if (!command) return;
  // Entered before the script runs, so a script that throws is not tried again, and one that leads
  // back to its own file finds it here instead of recursing.
  if (shareable) SharedScripts()[key] = time;
  JSAutoRealm realm(cx, target);
  JS::RootedValue ignored(cx);
  if (!JS_ExecuteScript(cx, script, &ignored)) ReportPendingJSException(cx);
}

void LogUnreadableScriptFile(const CString& path, int cause) {
  const char16_t* format = LookupLocalizedString(u"js/error/can't open script");
  CString message;
  FormatUIText(message, *format ? format : u"%s (%d)", path, cause);
  JSErrorLog log;
  TakeJSErrorLog(log);
  // The first message, file and line belong to the earliest error, so they are set only when the
  // log was empty; the new message is appended either way.
  if (log.text.IsEmpty()) {
    log.firstMessage = LookupLocalizedString(u"js/error/opening file");
    log.firstFile = path;
    log.firstLine = 0;
  }
  log.text += message;
  JSErrorLog replaced;
  RestoreJSErrorLog(log, replaced);
}

int CompiledScriptFileCount() { return g_compiledFromText; }
