// Script objects of document nodes, bound to their runs both ways: the run
// owns a JSRunData that keeps the object alive, and the object's private
// pointer names the run until the run lets go of it.
#pragma once

#include "engine/model/runs/run_data.h"
#include "script/runtime/js_api.h"

class CorvelDoc;
struct Run;

// The script kind of a node, 1 to 14 (see the node classes).
int NodeScriptKind(const Run* run);

// The node's object, made in the document's scope on first use (null when
// the document has no scope or the node has no kind).
JSObject* GetJSObjectForNode(Run* run, CorvelDoc* document);
// The node's object with its kind's class and prototype and the scope as
// parent, bound to the run: the creator of the kinds without one of their
// own.
JSObject* NewNodeJSObject(JSContext* cx, JS::HandleObject scope, Run* run);
// Binds a new object to its run; the node object creators call it.
bool BindJSObjectToRun(JSObject* obj, Run* run);
// The run behind an object that a script handed back, when it still belongs
// to the object's document; with report, a failure raises numbered text
// 3050 as a script error.
Run* GetNativeFromJSObject(JSObject* obj, bool report);

// A rooted one-object cell holding a node's object.
using JSNodeCell = JS::Heap<JSObject*>;
JSNodeCell* NewRootedJSNode(Run* run, CorvelDoc* document);
// The node behind the cell; the cell is unregistered and freed in any case.
Run* ReleaseRootedJSNode(JSNodeCell* cell);
Run* JSObjectToRun(const JSNodeCell* cell);

// The document whose window the object belongs to; for an object of the
// engine's own window, or of a window whose document has closed, the
// document whose script is running (null when none).
CorvelDoc* GetJSObjectDocument(JSObject* obj);
// The document of the innermost running script frame, else of the innermost
// evaluation or call that runs in a document's scope (null when none).
CorvelDoc* GetJSRunningDocument();

// Removes the script data of every run of a tree, nested trees included.
void RemoveScriptDataOfTree(Run* root);

// The object of a Document class keeps the object it belongs to (its scope,
// or a layer element for a nested document) in this reserved slot.
constexpr uint32_t kJSDocumentParentSlot = 1;
