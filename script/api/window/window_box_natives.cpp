/*
 * Implements the script functions that show message, question and prompt boxes, escape and
 * unescape URLs, and switch the busy cursor. The box functions find an owner window from the
 * document of the object they are called on, convert their arguments, show the box and then have
 * the running document's editing view repainted. A native returns false to stop the script with an
 * error and true to let it go on with the value left in rval. The busy cursor is the one piece of
 * state kept between calls. BindWindowBoxNatives enters each function in the Window table behind a
 * guard wrapper.
 */
#include "engine/document/core/corvel_doc.h"
#include "engine/view/view/corvel_view.h"
#include "foundation/urls/url_escape.h"
#include "platform/afx/wnd.h"
#include "platform/win/input/activation.h"
#include "platform/win/system/message_box.h"
#include "script/api/commands/command_call.h"
#include "script/api/frame/api_neighbours.h"
#include "script/api/frame/window_members.h"
#include "script/api/window/window_natives.h"
#include "script/nodes/js_node_objects.h"
#include "script/runtime/js_engine.h"
#include "script/runtime/js_interp.h"
#include "script/runtime/js_native_guard.h"
#include "script/runtime/js_report.h"
#include "script/runtime/js_strings.h"
#include "shell/app/corvel_app.h"
#include "shell/app/messages/app_message_box.h"

namespace {

constexpr int kUtf8CodePage = 65001;
constexpr int kSystemCodePage = -1;

// Shared by all documents, so restoreCursor called from one page ends the busy cursor set by
// another.
int g_busyCursorLevel = 0;

CorvelDoc* WindowDocument(const JS::CallArgs& args) {
  // Called as a plain function, a native may have no object as its this value; the global object
  // then stands for the window.
  JSObject* window = args.thisv().isObject() ? &args.thisv().toObject() : GetJSGlobalObject();
  return window ? GetJSObjectDocument(window) : nullptr;
}

// The window of the document's first view; the active window without one.
CWnd* BoxOwner(CorvelDoc* document) {
  if (document && !document->GetViews().empty()) return document->GetViews().front();
  return CWnd::FromHandle(GetActiveWindow());
}

// Boxes leave the page under them unpainted until it is drawn again.
void RepaintRunningEditingView() {
  // This is the document whose script is running, which may differ from the one whose window owns
  // the box.
  CorvelDoc* running = GetJSRunningDocument();
  if (!running) return;
  for (CView* view : running->GetViews()) {
    if (auto* editing = dynamic_cast<CorvelView*>(view)) {
      // Only the first editing view is marked for repainting; views of other kinds are passed
      // over.
      editing->Invalidate();
      return;
    }
  }
}

// The box natives report a missing argument without their name.
bool ReportMissingArgument(JSContext* cx) {
  JSReportErrorFormat(cx, kMsgWrongArgumentCount, CString());
  return false;
}

bool AlertNative(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  // Tested before the argument count, so where alerts are forbidden even alert() without an
  // argument passes quietly and the script goes on.
  if (!JSMayAlert()) return true;
  CWnd* owner = BoxOwner(WindowDocument(args));
  if (args.length() == 0) return ReportMissingArgument(cx);
  CString text;
  if (!JSValueToCString(cx, args[0], text)) return false;
  AppMessageBox(owner, text, MB_OK, 0);
  RepaintRunningEditingView();
  return true;
}

bool ConfirmNative(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CWnd* owner = BoxOwner(WindowDocument(args));
  if (args.length() == 0) return ReportMissingArgument(cx);
  CString text;
  if (!JSValueToCString(cx, args[0], text)) return false;
  // Any answer other than OK counts as false.
  const bool ok = AppMessageBox(owner, text, MB_OKCANCEL, 0) == IDOK;
  RepaintRunningEditingView();
  args.rval().setBoolean(ok);
  return true;
}

bool PromptNative(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CWnd* owner = BoxOwner(WindowDocument(args));
  if (args.length() == 0) return ReportMissingArgument(cx);
  CString message, value;
  if (!JSValueToCString(cx, args[0], message)) return false;
  // A preset that cannot be converted is treated as if none were given. The exception has to be
  // cleared, or it would still be pending when the native reports success.
  if (args.length() > 1 && !JSValueToCString(cx, args[1], value)) {
    JS_ClearPendingException(cx);
    value.Empty();
  }
  const auto prompt = GetScriptApiNeighbours().promptForText;
  if (!prompt) return ReportEmptySlot(cx, "ScriptApiNeighbours.promptForText", "prompt");
  // value works both ways: it carries the preset in and the entered text out.
  const bool ok = prompt(owner, message, value);
  RepaintRunningEditingView();
  // Cancelling gives null, which a script can tell from an empty text that was accepted with OK.
  if (!ok) {
    args.rval().setNull();
    return true;
  }
  JSString* result = JSNewStringFromCString(cx, value);
  if (!result) return false;
  args.rval().setString(result);
  return true;
}

template <bool Escape>
bool EscapingNative(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  if (args.length() == 0) return ReportMissingArgument(cx);
  CString text, result;
  if (!JSValueToCString(cx, args[0], text)) return false;
  if constexpr (Escape) {
    // Characters outside ASCII are escaped byte by byte from their UTF-8 form: U+00E9 becomes
    // %C3%A9.
    EscapeURL(text, result, false, kUtf8CodePage);
  } else {
    UnescapeURL(text, result, nullptr, kSystemCodePage);
  }
  JSString* string = JSNewStringFromCString(cx, result);
  if (!string) return false;
  args.rval().setString(string);
  return true;
}

bool SetBusyCursorNative(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  // Repeated calls do not add up: after two calls of setBusyCursor the level is 1, and one
  // restoreCursor ends it.
  if (g_busyCursorLevel != 0) return true;
  g_busyCursorLevel = 1;
  if (CorvelApp* app = GetCorvelApp()) app->DoWaitCursor(1);
  return true;
}

bool RestoreCursorNative(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  // A restoreCursor without a matching setBusyCursor must not lower the application's wait count,
  // which other code may be holding.
  if (g_busyCursorLevel <= 0) return true;
  --g_busyCursorLevel;
  if (CorvelApp* app = GetCorvelApp()) app->DoWaitCursor(-1);
  return true;
}

}  // namespace

int GetScriptBusyCursorLevel() { return g_busyCursorLevel; }

void BindWindowBoxNatives() {
  SetWindowFunctionNative("alert", JSGuardedNative<AlertNative>);
  SetWindowFunctionNative("confirm", JSGuardedNative<ConfirmNative>);
  SetWindowFunctionNative("prompt", JSGuardedNative<PromptNative>);
  SetWindowFunctionNative("escape", JSGuardedNative<EscapingNative<true>>);
  SetWindowFunctionNative("unescape", JSGuardedNative<EscapingNative<false>>);
  SetWindowFunctionNative("setBusyCursor", JSGuardedNative<SetBusyCursorNative>);
  SetWindowFunctionNative("restoreCursor", JSGuardedNative<RestoreCursorNative>);
}
