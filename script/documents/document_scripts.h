// The SCRIPT elements of a document, run when the document gets its scope:
// inline scripts and "src" files are compiled into the scope and, for command
// documents only, run; an ordinary page only gets its functions defined.
// A configuration document keeps its list of blocks, with the compiled
// inline scripts, in the local file cache.
#pragma once

#include <vector>

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"
#include "script/runtime/js_api.h"

class CorvelDoc;
class CFileException;
struct Run;

// 1 when no script error was logged; otherwise 0 with the errors appended
// to errorText (when given). Errors logged before the call are kept apart.
int RunDocumentScripts(CorvelDoc* document, CString* errorText);

// Compiles the inline script (file name: the document's path) in the scope;
// with compiledText also encodes it (flag 0) for the cache of a
// configuration document. Run only for command documents.
void RunInlineScript(const CString& text, CorvelDoc* document, JS::HandleObject scope, int lineNumber,
                     CString* compiledText);
// Runs the script in the scope, only for a command document.
void ExecuteCompiledScript(JS::HandleScript script, CorvelDoc* document, JS::HandleObject scope);

// The SCRIPT run's "src", unescaped, made absolute against the document's
// folder and site, as a path; empty without "src".
void GetScriptSrcPath(CString& path, CorvelDoc* document, Run* scriptRun);
// 0 without "src"; otherwise whether the file was read.
int ReadScriptSrcText(CorvelDoc* document, Run* scriptRun, CString& text, CFileException& error);
// Adds the path of every SCRIPT with a non-empty "src"; true when the walk
// completed.
bool CollectScriptSrcPaths(CorvelDoc* document, std::vector<CString>& paths);

// The run after this one in document order inside root, or null.
Run* NextInDocument(Run* run, Run* root);
// A SCRIPT element not marked runat="server" (any case).
bool IsClientScriptElement(const Run* run);
// The text of the element's text runs, as written.
CString ScriptElementText(Run* script);

// Whether the document holds a client-side SCRIPT element (not
// runat="server"): what getting its scope would run.
bool HasClientScriptElements(CorvelDoc* document);

// The first client-side SCRIPT element (not runat="server") whose own text
// defines a top-level function of that name (compared with case), or null.
Run* FindScriptElementDefining(CorvelDoc* document, const CString& functionName);
// The same among the runs under root.
Run* FindScriptElementDefining(Run* root, const CString& functionName);
