/*
 * Connects the script methods of TLBrowser to the browser behind the object they are called on.
 * Each native first resolves that browser through ScriptBrowserOf: the one the object holds, or
 * else the one of its document's frame, created on demand. Without a browser the native returns
 * false and the script stops. Readers then turn the browser's answer into a text, a pair or a
 * boolean, while the navigation methods share one template and return undefined.
 */
#include "script/api/application/tl_browser_class.h"

#include "foundation/neighbours/empty_slot.h"
#include "media/browser/tl_browser.h"
#include "platform/afx/view.h"
#include "platform/afx/wnd.h"
#include "script/api/application/browser_objects.h"
#include "script/api/commands/command_call.h"
#include "script/api/frame/native_stubs.h"
#include "script/api/routines/page_windows.h"
#include "script/runtime/js_native_guard.h"
#include "script/runtime/js_parse_args.h"
#include "script/runtime/js_strings.h"

namespace {

// Call it before the result is set: the native's name is read for the report.
TLBrowser* ScriptBrowserOf(JSContext* cx, const JS::CallArgs& args) {
  // A method can be called on any value, so one that is not an object must be turned away before
  // the lookup.
  JSObject* object = args.thisv().isObject() ? &args.thisv().toObject() : nullptr;
  if (!object) return nullptr;
  // A held browser is tried first, so such an object works even when the frameBrowser slot is
  // unset and nothing is reported for it.
  if (TLBrowser* held = GetBrowserOfJSObject(object)) return held;
  if (!GetTLBrowserNeighbours().frameBrowser) {
    const std::string name = CalledNativeName(cx, args);
    ReportEmptySlot(cx, "TLBrowserNeighbours.frameBrowser", name.c_str());
    return nullptr;
  }
  // This can still be null when the page has no frame or the frame gives no browser. Nothing is
  // reported here then; the caller just fails.
  return GetBrowserForScriptObject(object);
}

bool BrowserTextResult(JSContext* cx, const CString& text, JS::MutableHandleValue out) {
  JSString* string = JSNewStringFromCString(cx, text);
  if (!string) return false;
  out.setString(string);
  return true;
}

// Both numbers are stored in a rooted array before the script array is created, as that allocation
// may run the garbage collector.
bool BrowserPairResult(JSContext* cx, long first, long second, JS::MutableHandleValue out) {
  JS::RootedValueArray<2> values(cx);
  values[0].setNumber(static_cast<double>(first));
  values[1].setNumber(static_cast<double>(second));
  JSObject* array = JS::NewArrayObject(cx, values);
  if (!array) return false;
  out.setObject(*array);
  return true;
}

bool GetBrowserSelection(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  TLBrowser* browser = ScriptBrowserOf(cx, args);
  if (!browser) return false;
  // The start values reach the script if the browser leaves them alone, so a browser without a
  // selection can answer -1,-1.
  long start = -1, end = -1;
  browser->GetSelection(&start, &end);
  return BrowserPairResult(cx, start, end, args.rval());
}

bool SetBrowserSelection(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  TLBrowser* browser = ScriptBrowserOf(cx, args);
  // The result may be set only after ScriptBrowserOf, since setting it overwrites the slot that
  // holds the called function.
  args.rval().setUndefined();
  if (!browser) return false;
  int start = -1, end = -1;
  if (!ParseJSArgs(cx, args.length(), args.array(), "setSelection", u"%d, %d", &start, &end)) return false;
  browser->SetSelection(start, end);
  return true;
}

bool GetPageBusy(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  TLBrowser* browser = ScriptBrowserOf(cx, args);
  if (!browser) return false;
  // BOOL is an integer type, so the comparison turns any nonzero value into a real script boolean.
  args.rval().setBoolean(browser->IsBusy() != FALSE);
  return true;
}

// One native body for the text getters. The member to call is fixed at compile time, but a call
// through a pointer to a virtual member still reaches the override of the actual browser.
template <void (TLBrowser::*Read)(CString&)>
bool GetBrowserText(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  TLBrowser* browser = ScriptBrowserOf(cx, args);
  if (!browser) return false;
  CString text;
  (browser->*Read)(text);
  return BrowserTextResult(cx, text, args.rval());
}

bool GetPageDownloadProgress(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  TLBrowser* browser = ScriptBrowserOf(cx, args);
  if (!browser) return false;
  // As with the selection, -1,-1 means that the browser filled in nothing.
  long progress = -1, maximum = -1;
  browser->GetProgress(&progress, &maximum);
  return BrowserPairResult(cx, progress, maximum, args.rval());
}

// 0 for a name that is no browser command.
int BrowserCommandNamed(const CString& name) {
  static constexpr struct {
    const char16_t* name;
    int command;
  } kCommands[] = {
      {u"cut", kBrowserCut},         {u"copy", kBrowserCopy},           {u"paste", kBrowserPaste},
      {u"clear", kBrowserClear},     {u"selectAll", kBrowserSelectAll}, {u"find", kBrowserFind},
      {u"undo", kBrowserUndo},       {u"redo", kBrowserRedo},           {u"print", kBrowserPrint},
      {u"back", kBrowserBack},       {u"forward", kBrowserForward},     {u"stop", kBrowserStop},
      {u"refresh", kBrowserRefresh}, {u"setURL", kBrowserSetURL},
  };
  // Names match without regard to case, so SELECTALL finds selectAll, but they must match in full:
  // print2 is not print.
  for (const auto& row : kCommands) {
    if (name.CompareNoCase(row.name) == 0) return row.command;
  }
  return 0;
}

// An empty name leaves the result undefined and does not ask the browser. An unknown name is
// passed on as command 0, so the browser decides the answer for it.
bool IsCmdEnabled(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  TLBrowser* browser = ScriptBrowserOf(cx, args);
  args.rval().setUndefined();
  CString name;
  // The browser is tested first, so no argument is converted for a call that fails anyway.
  // args.get(0) gives undefined when the argument is missing, instead of reading past the end.
  if (!browser || !JSValueToCString(cx, args.get(0), name)) return false;
  // The browser's answer is a number, not a flag: 3, for example, must also become true.
  if (!name.IsEmpty()) args.rval().setBoolean(browser->IsCommandEnabled(BrowserCommandNamed(name)) != 0);
  return true;
}

// Shared body of the methods without arguments or answer; Act is the step that differs. It runs
// only once a browser is found, so it can take a reference.
template <void (*Act)(TLBrowser&)>
bool NavigateBrowser(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  TLBrowser* browser = ScriptBrowserOf(cx, args);
  args.rval().setUndefined();
  if (!browser) return false;
  Act(*browser);
  return true;
}

void BrowserBack(TLBrowser& browser) { browser.GoBack(TRUE); }
void BrowserForward(TLBrowser& browser) { browser.GoForward(TRUE); }
void BrowserStop(TLBrowser& browser) { browser.Stop(); }
void BrowserReload(TLBrowser& browser) { browser.Refresh(); }
void BrowserHome(TLBrowser& browser) { browser.GoHome(); }
// Bound to scrollToSelection: the call succeeds without moving anything, yet still fails when the
// object has no browser.
void BrowserNothing(TLBrowser&) {}

// openURL(address, [focus])
bool OpenBrowserURL(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  TLBrowser* browser = ScriptBrowserOf(cx, args);
  args.rval().setUndefined();
  if (!browser) return false;
  CString address;
  bool focus = false;
  // The star marks focus as optional, so it stays false when omitted. Parsing comes before any
  // effect: a call without an address neither clears the workspace navigation nor navigates.
  if (!ParseJSArgs(cx, args.length(), args.array(), "openURL", u"%S %*B", &address, &focus)) return false;
  // Without workspaces there is no workspace navigation to clear.
  if (auto clear = GetTLBrowserNeighbours().clearWorkspaceNavigation) {
    clear();
  } else {
    NoteEmptySlot("TLBrowserNeighbours.clearWorkspaceNavigation");
  }
  browser->Navigate(address, 0);
  // Focus moves only on request and after the navigation has been started; a browser without a
  // view window is left as it is.
  if (CWnd* window = focus ? browser->GetView() : nullptr) window->SetFocus();
  return true;
}

constexpr JSFunctionSpec kTLBrowserFunctions[] = {
    JS_GUARDED_FN("getSelection", GetBrowserSelection, 0, 0),
    JS_GUARDED_FN("setSelection", SetBrowserSelection, 2, 0),
    JS_GUARDED_FN("getPageBusy", GetPageBusy, 0, 0),
    JS_GUARDED_FN("getURL", GetBrowserText<&TLBrowser::GetURL>, 0, 0),
    JS_GUARDED_FN("getPageDownloadProgress", GetPageDownloadProgress, 0, 0),
    JS_GUARDED_FN("getStatusText", GetBrowserText<&TLBrowser::GetStatusText>, 0, 0),
    JS_GUARDED_FN("getSource", GetBrowserText<&TLBrowser::GetSource>, 0, 0),
    JS_GUARDED_FN("isCmdEnabled", IsCmdEnabled, 1, 0),
    JS_GUARDED_FN("backPage", NavigateBrowser<BrowserBack>, 0, 0),
    JS_GUARDED_FN("forwardPage", NavigateBrowser<BrowserForward>, 0, 0),
    JS_GUARDED_FN("stopPage", NavigateBrowser<BrowserStop>, 0, 0),
    JS_GUARDED_FN("refreshPage", NavigateBrowser<BrowserReload>, 0, 0),
    JS_GUARDED_FN("homePage", NavigateBrowser<BrowserHome>, 0, 0),
    JS_GUARDED_FN("openURL", OpenBrowserURL, 0, 0),
    JS_GUARDED_FN("scrollToSelection", NavigateBrowser<BrowserNothing>, 0, 0),
    JS_FS_END,
};

}  // namespace

// The one shared table of slots. Both start as null, so readers test them before each call.
TLBrowserNeighbours& GetTLBrowserNeighbours() {
  static TLBrowserNeighbours neighbours;
  return neighbours;
}

// The class comes from GetBrowserJSClass and is not defined here, so other code that uses that
// class must agree with this one on it.
JSObject* InitTLBrowserJSClass(JSContext* cx, JS::HandleObject window, JS::HandleObject parentProto) {
  return JS_InitClass(cx, window, parentProto, GetBrowserJSClass(), JSNativeReturnTrue, 0, nullptr, kTLBrowserFunctions,
                      nullptr, nullptr);
}

// Unlike ScriptBrowserOf, this returns null for an unset slot without reporting it. The frame is
// looked up only when the slot can use it, and passing true lets a frame without a browser get
// one.
TLBrowser* GetBrowserForScriptObject(JSObject* object) {
  if (TLBrowser* held = GetBrowserOfJSObject(object)) return held;
  auto frameBrowser = GetTLBrowserNeighbours().frameBrowser;
  CorvelFrame* frame = frameBrowser ? GetDocumentCorvelFrame(object) : nullptr;
  return frame ? frameBrowser(frame, true) : nullptr;
}
