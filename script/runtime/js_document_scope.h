// Document scopes: the window object of every document that scripts have
// touched, a global of its own in which the page's scripts, command scripts
// and handlers run. The document holds its scope in a slot of its own; the
// engine stops when the last scope goes.
#pragma once

#include "platform/base/strings/cstring.h"

class CorvelDoc;
class JSObject;
struct Run;

// The document's scope object (null when it has none); made now for a page
// whose scope waits for its first use.
JSObject* GetDocumentScope(CorvelDoc* document);
// Makes the document's scope on its first script use and runs the
// document's own scripts; 1, or 0 on failure.
int EnsureDocumentJSScope(CorvelDoc* document, CString& errorText);
// At open: a page without client-side scripts is listed among the scoped
// documents, but its global is made only when a script first asks for it
// (GetDocumentScope, EnsureDocumentJSScope), without running scripts then;
// other documents get theirs now as by EnsureDocumentJSScope.
int PrepareDocumentJSScope(CorvelDoc* document, CString& errorText);
// Scoped documents whose global has been made.
int DocumentGlobalCount();
// Drops every script object of a closing document and its scope; the engine
// stops when this was the last scope. Always 1.
int ReleaseDocumentJSObjects(CorvelDoc* document);
int DocumentScopeCount();
// At exit: forgets every scope without touching the documents.
void ReleaseAllDocumentScopes();
// Before the engine stops: drops the navigation cache and the behavior's
// element.
void ForgetEngineBoundObjects();

// Whether the document defines a script function of that name: asked of
// its scope once its scripts are compiled; before that, found in the text
// of its client-side SCRIPT elements, whose run (the first defining one) is
// written to scriptRun (when given; null when none defines it).
bool JSDocDefinesFunction(CorvelDoc* document, const CString& functionName, Run** scriptRun);
inline bool JSDocDefinesFunction(CorvelDoc* document, const CString& functionName) {
  return JSDocDefinesFunction(document, functionName, nullptr);
}

// The cache of element queries, keyed by text, each entry a rooted object.
JSObject* FindInNavigationCache(const CString& key);
void StoreInNavigationCache(const CString& key, JSObject* obj);
void ClearNavigationCache();
int NavigationCacheSize();

// The behavior being run: its tag and event texts and its element, read by
// the script functions of behaviors.
void SetBehaviorContext(const CString& tag, const CString& event, Run* element);
const CString& GetBehaviorTag();
const CString& GetBehaviorEvent();
JSObject* GetBehaviorElement();

// Documents that scripts created or opened; closed at the end of the
// outermost evaluation, oldest first.
CorvelDoc* NewDocumentForScript();
void AddScriptOpenedDocument(CorvelDoc* document);
void CloseDocumentForScript(CorvelDoc* document);
void CloseScriptOpenedDocuments();
bool IsScriptOpenedDocument(CorvelDoc* document);

// The document with a scope whose path is this one (compared without case).
CorvelDoc* FindScopedDocumentByPath(const CString& path);
