/*
 * Gives scripts the application functions that tie a running action to the behavior panel, the
 * site's pages, images and program exit. The natives reach the panel and the page updater through
 * function slots in one shared BehaviorNeighbours object, so whoever fills a slot changes what
 * later calls do. An empty slot makes popupAction and updatePages fail with a report, while
 * isReapplyingBehaviors just answers undefined. popupAction also depends on a file-wide flag that
 * has to be switched on first. The functions leave here as one table of guarded rows.
 */
#include "script/api/application/application_behavior_natives.h"

#include "engine/document/core/corvel_doc.h"
#include "foundation/neighbours/empty_slot.h"
#include "foundation/urls/url_escape.h"
#include "images/store/url_object_store.h"
#include "script/api/commands/command_call.h"
#include "script/nodes/js_node_objects.h"
#include "script/runtime/js_document_scope.h"
#include "script/runtime/js_interp.h"
#include "script/runtime/js_native_guard.h"
#include "script/runtime/js_parse_args.h"
#include "script/runtime/js_report.h"
#include "script/runtime/js_strings.h"
#include "script/runtime/script_messages.h"

namespace {

// Starts false, so popupAction refuses every call until SetActionDialogAllowed(true), and again
// after it is set back to false.
bool g_actionDialogAllowed = false;

// Masks of the pages to update.
constexpr int kLibraryItemUsers = 8;
// The masks are separate bits, so both kinds of user can be asked for at once: 8 | 32 = 40.
constexpr int kTemplateUsers = 32;

bool SetText(JSContext* cx, const CString& text, JS::MutableHandleValue out) {
  JSString* string = JSNewStringFromCString(cx, text);
  if (!string) return false;
  out.setString(string);
  return true;
}

bool BehaviorTagNative(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  return SetText(cx, ::GetBehaviorTag(), args.rval());
}

bool BehaviorEventNative(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  return SetText(cx, ::GetBehaviorEvent(), args.rval());
}

bool BehaviorElementNative(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  JSObject* element = ::GetBehaviorElement();
  if (!element) {
    args.rval().setNull();
    return true;
  }
  args.rval().setObject(*element);
  // The element may live in another compartment than the caller, so it is wrapped before the
  // script gets it.
  return JS_WrapValue(cx, args.rval());
}

bool IsReapplyingBehaviors(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  bool reapplying = false;
  const auto ask = GetBehaviorNeighbours().panelReapplying;
  // Without the behaviors panel nothing is being reapplied.
  if (!ask) NoteEmptySlot("BehaviorNeighbours.panelReapplying");
  // The result becomes a boolean only when the slot exists and returns true; otherwise the
  // undefined set above stands.
  if (ask && ask(reapplying)) args.rval().setBoolean(reapplying);
  return true;
}

// The action is named by its file: what follows the last "/", up to the
// first ".".
CString ActionName(const CString& file) {
  // ReverseFind gives -1 without a "/", so Mid starts at 0 and keeps the whole name.
  // "actions/Popup.htm" gives "Popup.htm" here and "Popup" after the cut at the dot.
  CString name = file.Mid(file.ReverseFind(u'/') + 1);
  const int dot = name.Find(u'.');
  return dot >= 0 ? name.Left(dot) : name;
}

bool PopupAction(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  // Permission is checked before the arguments, so a call outside the panel's context gets the
  // permission error even when its arguments are wrong too.
  if (!g_actionDialogAllowed) {
    JSReportErrorFormat(cx, kMsgScriptNotPermitted);
    return false;
  }
  if (args.length() < 1) {
    JSReportErrorFormat(cx, kMsgWrongArgumentCount, u"popupAction");
    return false;
  }
  CString file, callText;
  if (!JSValueToCString(cx, args[0], file)) return false;
  if (args.length() > 1 && !JSValueToCString(cx, args[1], callText)) return false;
  const auto run = GetBehaviorNeighbours().runAction;
  if (!run) return ReportEmptySlot(cx, "BehaviorNeighbours.runAction", "popupAction");
  CorvelDoc* page = args.thisv().isObject() ? GetJSObjectDocument(&args.thisv().toObject()) : nullptr;
  RunRange saved;
  const bool editOpen = page && page->GetEditStatus() == 2;
  // The selection is read before the action runs, because the action may move it. It is put back
  // only if the edit status was 2 beforehand and the saved range has a nonzero type.
  if (editOpen) page->GetSelection(&saved);
  const CString result = run(ActionName(file), callText);
  if (editOpen && saved.type) page->SetKeptSelection(saved);
  return SetText(cx, result, args.rval());
}

bool UpdatePages(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CString which = u"both";
  if (!ParseJSArgs(cx, argc, args.array(), "updatePages", u"%*S", &which)) return false;
  CorvelDoc* page = GetJSCurrentDocument();
  if (!page) {
    JSReportErrorFormat(cx, kMsgNoRunningDocument, u"updatePages", 1);
    return false;
  }
  // Only the exact words "library" and "template" narrow the mask. A missing argument, "both" or
  // any other text keeps 40.
  int mask = kLibraryItemUsers | kTemplateUsers;
  if (which == u"library") mask = kLibraryItemUsers;
  if (which == u"template") mask = kTemplateUsers;
  const auto update = GetBehaviorNeighbours().updatePages;
  if (!update) return ReportEmptySlot(cx, "BehaviorNeighbours.updatePages", "updatePages");
  update(page->GetPathName(), mask);
  return true;
}

bool GetNaturalSize(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  if (args.length() != 1) {
    JSReportErrorFormat(cx, kMsgWrongArgumentCount, u"getNaturalSize");
    return false;
  }
  CString url, unescaped;
  if (!JSValueToCString(cx, args[0], url)) return false;
  int position = 0;
  UnescapeURL(url, unescaped, &position, 65001);
  // Null is the answer for an image that can't be measured; the early returns below rely on it
  // being set here.
  args.rval().setNull();
  CorvelURLObjectStore* store = GetURLObjectStore();
  if (!store) return true;
  // Starting at -1 tells "not measured" from a real size: a width or height of 0 still yields an
  // array.
  SIZE size{-1, -1};
  store->GetImageDimensions(&size, CString(), CString(), unescaped, false, false);
  if (size.cx < 0 || size.cy < 0) return true;
  JS::RootedValueArray<2> values(cx);
  values[0].setInt32(size.cx);
  values[1].setInt32(size.cy);
  JSObject* array = JS::NewArrayObject(cx, values);
  if (!array) return false;
  args.rval().setObject(*array);
  return true;
}

bool QuitApplication(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgsFromVp(argc, vp).rval().setUndefined();
  RequestQuitAfterScripts();
  return true;
}

// No JS_FS_END row is needed here, since the table is handed out as a span that carries its
// length.
constexpr JSFunctionSpec kBehaviorFunctions[] = {
    JS_GUARDED_FN("getBehaviorTag", BehaviorTagNative, 0, 0),
    JS_GUARDED_FN("getBehaviorEvent", BehaviorEventNative, 0, 0),
    JS_GUARDED_FN("getBehaviorElement", BehaviorElementNative, 0, 0),
    JS_GUARDED_FN("isReapplyingBehaviors", IsReapplyingBehaviors, 0, 0),
    JS_GUARDED_FN("popupAction", PopupAction, 2, 0),
    JS_GUARDED_FN("updatePages", UpdatePages, 1, 0),
    JS_GUARDED_FN("getNaturalSize", GetNaturalSize, 1, 0),
    JS_GUARDED_FN("quitApplication", QuitApplication, 0, 0),
};

}  // namespace

std::span<const JSFunctionSpec> ApplicationBehaviorFunctions() { return kBehaviorFunctions; }

void SetActionDialogAllowed(bool allowed) { g_actionDialogAllowed = allowed; }

// Returns a reference to the single instance, so assigning a slot through it takes effect at the
// next native call. The slots are read afresh on each call.
BehaviorNeighbours& GetBehaviorNeighbours() {
  static BehaviorNeighbours neighbours;
  return neighbours;
}
