/*
 * Implements the script functions that size or close the window around a document's view and that
 * set and clear its timers. Each native parses its arguments, takes the first view of the document
 * it is called on and, for sizing and closing, climbs the parent windows to find the frame, dialog
 * or panel concerned. Timers are held by a ScriptTimers object reached through a neighbour slot.
 * Without a suitable view or window a call does nothing and returns undefined, while wrong
 * arguments raise an error even then.
 */
#include "engine/document/core/corvel_doc.h"
#include "platform/afx/view.h"
#include "platform/dlg/afx_dialog.h"
#include "platform/win/messages/window_messages.h"
#include "platform/win/system/message_box.h"
#include "platform/win/windows/window_pos.h"
#include "script/api/commands/command_call.h"
#include "script/api/frame/api_neighbours.h"
#include "script/api/frame/window_members.h"
#include "script/api/window/script_timers.h"
#include "script/api/window/window_natives.h"
#include "script/nodes/js_node_objects.h"
#include "script/runtime/js_engine.h"
#include "script/runtime/js_native_guard.h"
#include "script/runtime/js_parse_args.h"
#include "shell/controls/panels/dock/floater_mini_frame.h"
#include "shell/controls/panels/floater_frame.h"
#include "shell/controls/panels/manager/floater_manager.h"

namespace {

constexpr int kHidePanel = 0;

// Null when there is no window object, no document or no view; callers take this as nothing to act
// on.
CView* FirstView(const JS::CallArgs& args) {
  JSObject* window = args.thisv().isObject() ? &args.thisv().toObject() : GetJSGlobalObject();
  CorvelDoc* document = window ? GetJSObjectDocument(window) : nullptr;
  if (!document || document->GetViews().empty()) return nullptr;
  return document->GetViews().front();
}

template <typename Window>
Window* FirstAncestor(CWnd* window) {
  // The search begins with the window itself and ends at the nearest match, so an inner frame is
  // found before an outer one.
  for (CWnd* at = window; at; at = at->GetParent()) {
    if (auto* found = dynamic_cast<Window*>(at)) return found;
  }
  return nullptr;
}

bool ResizeToNative(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  int width = 0, height = 0;
  if (!ParseJSArgs(cx, argc, args.array(), "resizeTo", u"%d%d", &width, &height)) return false;
  CView* view = FirstView(args);
  // Only a panel floating in its own frame is sized: a docked one takes the
  // dock's size.
  CFloaterMiniFrame* frame = view ? FirstAncestor<CFloaterMiniFrame>(view) : nullptr;
  if (!frame) return true;
  RECT frameRect{}, client{};
  frame->GetWindowRect(&frameRect);
  view->GetClientRect(&client);
  // A client rectangle starts at 0,0, so its right edge is its width. The difference between frame
  // and client is kept: a frame of 240 with a client of 150 becomes 390 for a width of 300.
  const int frameWidth = frameRect.right - frameRect.left - client.right + width;
  const int frameHeight = frameRect.bottom - frameRect.top - client.bottom + height;
  // The zero position and the null window are ignored because of the flags: the frame keeps its
  // place and stacking order and is not activated.
  frame->SetWindowPos(nullptr, 0, 0, frameWidth, frameHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  return true;
}

bool ResizeToContentsNative(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  int width = -1;
  if (!ParseJSArgs(cx, argc, args.array(), "resizeToContents", u"%*d", &width)) return false;
  CView* view = FirstView(args);
  const auto fit = GetScriptApiNeighbours().fitFormDialogToContents;
  // The empty slot is an error only when there is a view to fit; without one the call would do
  // nothing anyway.
  if (view && !fit) return ReportEmptySlot(cx, "ScriptApiNeighbours.fitFormDialogToContents", "resizeToContents");
  if (view) fit(view, width);
  return true;
}

bool CloseNative(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CView* view = FirstView(args);
  if (!view) return true;
  // A dialog is looked for first, so a view inside both a dialog and a panel cancels the dialog.
  if (CDialog* dialog = FirstAncestor<CDialog>(view)) {
    // Posted rather than sent, so the calling script can finish before the dialog handles the
    // cancel command and takes its windows down.
    dialog->PostMessage(WM_COMMAND, IDCANCEL, 0);
    return true;
  }
  CFloaterFrame* panel = FirstAncestor<CFloaterFrame>(view);
  CFloaterManager* manager = GetFloaterManager();
  // A panel is hidden through the manager under its id; its window is not destroyed here.
  if (panel && manager) manager->ShowFloater(panel->GetPanelId(), kHidePanel, CString());
  return true;
}

ScriptTimers* FirstViewTimers(const JS::CallArgs& args) {
  CView* view = FirstView(args);
  const auto timers = GetScriptApiNeighbours().formViewTimers;
  return view && timers ? timers(view) : nullptr;
}

template <bool OneShot>
bool SetTimerNative(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CString script;
  int delay = 0;
  if (!ParseJSArgs(cx, argc, args.array(), OneShot ? "setTimeout" : "setInterval", u"%S%d", &script, &delay)) {
    return false;
  }
  if (FirstView(args) && !GetScriptApiNeighbours().formViewTimers) {
    return ReportEmptySlot(cx, "ScriptApiNeighbours.formViewTimers", OneShot ? "setTimeout" : "setInterval");
  }
  ScriptTimers* timers = FirstViewTimers(args);
  // Undefined is returned instead of an id, so a script can tell that no timer was set.
  if (!timers) return true;
  // A negative delay becomes 0; cast directly, -1 would turn into the largest UINT.
  const UINT elapse = delay > 0 ? static_cast<UINT>(delay) : 0;
  // A function is called when the timer fires; its source text would only
  // declare it again.
  const bool isFunction = args[0].isObject() && JS_ObjectIsFunction(&args[0].toObject());
  const int id = isFunction ? timers->Add(args[0], elapse, OneShot) : timers->Add(script, elapse, OneShot);
  args.rval().setInt32(id);
  return true;
}

// A string literal cannot be a template argument, but a named array can. It lets one template
// report errors under either function's name.
constexpr char kClearTimeout[] = "clearTimeout";
constexpr char kClearInterval[] = "clearInterval";

template <const char* Name>
bool ClearTimerNative(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  int id = 0;
  if (!ParseJSArgs(cx, argc, args.array(), Name, u"%d", &id)) return false;
  // Both clearing functions end here, so each can stop a timeout or an interval.
  if (ScriptTimers* timers = FirstViewTimers(args)) timers->Clear(id);
  return true;
}

}  // namespace

void BindWindowViewNatives() {
  SetWindowFunctionNative("resizeTo", JSGuardedNative<ResizeToNative>);
  SetWindowFunctionNative("resizeToContents", JSGuardedNative<ResizeToContentsNative>);
  SetWindowFunctionNative("close", JSGuardedNative<CloseNative>);
  SetWindowFunctionNative("setTimeout", JSGuardedNative<SetTimerNative<true>>);
  SetWindowFunctionNative("setInterval", JSGuardedNative<SetTimerNative<false>>);
  SetWindowFunctionNative("clearTimeout", JSGuardedNative<ClearTimerNative<kClearTimeout>>);
  SetWindowFunctionNative("clearInterval", JSGuardedNative<ClearTimerNative<kClearInterval>>);
}
