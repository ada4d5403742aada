/*
 * Moves the focus and reads or sets the text selection of the window behind a form control's
 * script object. Each call looks the window up afresh from `this` and keeps nothing between calls.
 * A missing window yields undefined without an error; bad arguments to select, or a `this` that
 * NodeThisOf refuses, make the call fail.
 */
#include "script/api/nodes/control_natives.h"

#include "platform/afx/frame_wnd.h"
#include "platform/dlg/control_styles.h"
#include "script/api/nodes/node_this.h"
#include "script/nodes/js_view_lookups.h"
#include "script/runtime/js_parse_args.h"

bool ControlFocus(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CWnd* control = args.thisv().isObject() ? GetJSFormElementControl(&args.thisv().toObject()) : nullptr;
  if (control) control->SetFocus();
  return true;
}

bool ControlBlur(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CWnd* control = args.thisv().isObject() ? GetJSFormElementControl(&args.thisv().toObject()) : nullptr;
  // Focus is not just dropped but handed to the frame around the control; without a frame it stays
  // where it is.
  if (CWnd* frame = control ? control->GetParentFrame() : nullptr) frame->SetFocus();
  return true;
}

bool ControlSelect(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  // With these defaults a bare select() marks the whole text, as EM_SETSEL takes 0 and -1 for
  // everything.
  int start = 0, end = -1;
  bool scroll = false;
  // Parsed before the window is looked up, so wrong arguments fail even when there is no control.
  if (!ParseJSArgs(cx, args.length(), args.array(), "select", u"%*d %*d %*B", &start, &end, &scroll)) return false;
  CWnd* control = args.thisv().isObject() ? GetJSFormElementControl(&args.thisv().toObject()) : nullptr;
  if (!control) return true;
  ::SendMessageW(control->m_hWnd, EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(end));
  if (scroll) ::SendMessageW(control->m_hWnd, EM_SCROLLCARET, 0, 0);
  return true;
}

bool GetControlSelection(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  JS::RootedObject self(cx);
  NodeThis node;
  if (!NodeThisOf(args, &self, node)) return false;
  args.rval().setUndefined();
  CWnd* control = GetJSFormElementControl(self);
  if (!control) return true;
  // EM_GETSEL fills both through pointers. The end is the position after the last selected
  // character: [2, 5] covers three characters, and equal numbers are a bare caret.
  DWORD start = 0, end = 0;
  ::SendMessageW(control->m_hWnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  JS::RootedValueArray<2> pair(cx);
  pair[0].setNumber(static_cast<double>(start));
  pair[1].setNumber(static_cast<double>(end));
  JSObject* array = JS::NewArrayObject(cx, pair);
  if (!array) return false;
  args.rval().setObject(*array);
  return true;
}
