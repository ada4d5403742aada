/*
 * Gives scripts clipPaste and clipPasteHTML. Outside the text and html panels, clipPaste first
 * asks the canPasteRepeatEntry command and, on yes, lets the page's own pasteRepeatEntry do the
 * work; in all other cases it runs the normal paste command. clipPasteHTML skips these steps and
 * pastes straight into the selection of the running page's view.
 */
#include "script/api/application/paste_command.h"

#include "engine/document/core/corvel_doc.h"
#include "engine/edit/paste/selection_clipboard.h"
#include "script/api/application/application_commands.h"
#include "script/api/application/application_documents.h"
#include "script/api/application/application_neighbours.h"
#include "script/api/routines/view_selection_range.h"
#include "script/commands/command_map.h"
#include "script/commands/run_js_command.h"
#include "script/nodes/js_view_lookups.h"
#include "script/runtime/js_document_scope.h"
#include "script/runtime/js_interp.h"
#include "script/runtime/js_native_guard.h"
#include "shell/app/frames/focus_area.h"

namespace {

constexpr UINT kPasteCommandId = 57637;
// The clipboard's paste of markup (not of its text only).
constexpr int kPasteMarkup = 0;

CString FocusedPanelName() {
  CString area;
  const auto focusArea = GetApplicationNeighbours().focusAreaName;
  (focusArea ? focusArea : GetFocusAreaName)(area, true);
  return area;
}

// The command file's answer is the returnValue its run leaves in its
// window; anything but true is no.
bool CommandAnswersYes(JSContext* cx, const char16_t* name) {
  CorvelDoc* command = FindJSCommand(name);
  JS::RootedObject scope(cx, command ? GetDocumentScope(command) : nullptr);
  if (scope) {
    JSAutoRealm realm(cx, scope);
    // Removes the answer of an earlier run, which would otherwise be read as this run's if the
    // command sets none.
    if (!JS_DeleteProperty(cx, scope, "returnValue")) JS_ClearPendingException(cx);
  }
  if (!command) return false;
  RunJSCommand(command, nullptr, 0, nullptr);
  scope = GetDocumentScope(command);
  if (!scope) return false;
  JSAutoRealm realm(cx, scope);
  JS::RootedValue answer(cx);
  // A failed read counts as no, and its exception is cleared so that it does not surface in the
  // calling script.
  if (!JS_GetProperty(cx, scope, "returnValue", &answer)) {
    JS_ClearPendingException(cx);
    return false;
  }
  return answer.isTrue();
}

// The page's own pasteRepeatEntry, called with the arguments given; false
// when the page's document object has none.
bool CallPasteRepeatEntry(JSContext* cx, const JS::CallArgs& args, bool& called) {
  // The return value and called say different things: false is a script failure to pass on, while
  // true with called still false means that the page has no such function and the normal paste
  // should go ahead.
  called = false;
  JS::RootedValue document(cx);
  if (!CurrentDocumentValue(cx, &document) || !document.isObject()) return true;
  JS::RootedObject object(cx, &document.toObject());
  JS::RootedValue function(cx);
  if (!JS_GetProperty(cx, object, "pasteRepeatEntry", &function)) return false;
  if (!function.isObject() || !JS::IsCallable(&function.toObject())) return true;
  // A rooted vector keeps the copied arguments visible to the garbage collector while the call
  // runs.
  JS::RootedValueVector forwarded(cx);
  for (unsigned i = 0; i < args.length(); ++i) {
    if (!forwarded.append(args[i])) return false;
  }
  called = true;
  return JS_CallFunctionValue(cx, object, function, forwarded, args.rval());
}

bool ClipPaste(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  const CString panel = FocusedPanelName();
  // The panel is tested first, so the command does not run at all when the focus is in textView or
  // html.
  if (panel != u"textView" && panel != u"html" && CommandAnswersYes(cx, u"canPasteRepeatEntry")) {
    bool called = false;
    if (!CallPasteRepeatEntry(cx, args, called)) return false;
    if (called) return true;
  }
  return RunEditCommand(cx, "clipPaste", kPasteCommandId);
}

// The clipboard's markup into the running page, where its editing view has
// its selection.
bool ClipPasteHTMLIntoRunningPage(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgsFromVp(argc, vp).rval().setUndefined();
  CorvelDoc* page = GetJSCurrentDocument();
  CView* view = page ? FindFirstDocOfKind(page, false) : nullptr;
  RunRange range;
  bool complete = false;
  // Without a view or a selection range nothing is pasted, and the script still gets undefined.
  if (view && GetViewSelectionRange(view, range, complete)) {
    SelectionClipboard(*page).Paste(range, false, kPasteMarkup, true, nullptr, nullptr, false);
  }
  return true;
}

constexpr JSFunctionSpec kPasteFunctions[] = {
    JS_GUARDED_FN("clipPaste", ClipPaste, 0, 0),
    JS_GUARDED_FN("clipPasteHTML", ClipPasteHTMLIntoRunningPage, 0, 0),
};

}  // namespace

std::span<const JSFunctionSpec> ApplicationPasteFunctions() { return kPasteFunctions; }
