// Script files of command and page documents: reading them, the compiled
// form kept in the local file cache (the engine's stencils, valid for one
// engine version and one file time), and the files that declare themselves
// shareable, which run once per program run in the global scope.
#pragma once

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"
#include "script/runtime/js_api.h"

class CorvelDoc;
class CFileException;

// The file cache kind of compiled script files.
extern const char16_t kCompiledScriptCacheKind[];

// The text begins, after white space, with "//", white space and
// "SHARE-IN-MEMORY=TRUE" (any case).
bool IsSharedInMemoryScript(const CString& text);
// Reads the whole file (UTF-8 unless it says otherwise), through the
// configuration overlay for configuration documents. False with the error
// filled when it cannot be opened.
bool ReadScriptFileText(CFileException& error, CorvelDoc* document, const CString& path, CString& text);

// The serialised compiled form of a script text, and back. A form of
// another engine version, or one that does not decode, gives null: it is a
// miss, never run.
bool EncodeCompiledScript(JSContext* cx, const CString& text, const CString& fileName, int line, bool shareable,
                          CString& encoded);
JSScript* DecodeCompiledScript(JSContext* cx, const CString& encoded, bool* shareable);

// Runs one script file in the scope for the document: compiled (from the
// cache for configuration documents); run only for command documents, a
// shareable file once per program run in the global scope. The file's time
// goes to fileTime. Errors go to the script error log.
void RunScriptFile(JS::HandleObject scope, const CString& path, CorvelDoc* document, ULONGLONG* fileTime);
// Compiles the text into the scope (defining its top-level functions first
// when the scope asks for that); with encoded also gives the encoded form
// (empty when the engine cannot encode it). Errors go to the script error
// log; null then.
JSScript* CompileScriptForScope(JSContext* cx, JS::HandleObject scope, const CString& text, const CString& fileName,
                                int line, bool shareable, CString* encoded);
// Whether the document's scripts take and leave compiled forms in the cache:
// configuration documents whose scope does not define functions while
// compiling (such a scope needs the script text).
bool UsesCompiledScriptCache(JSContext* cx, CorvelDoc* document, JS::HandleObject scope);
// Logs a script file that cannot be read, with the file error's cause.
void LogUnreadableScriptFile(const CString& path, int cause);
// How many scripts were compiled from text rather than from the cache. were compiled from text rather than from the
// cache.
int CompiledScriptFileCount();
