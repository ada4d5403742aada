/*
 * Gives scripts a progress dialog wrapped in an object of their own. openProgressDialog makes the
 * dialog through a neighbour slot, hands it to a new script object and starts it; update and
 * setMessage then find it again through their this value. The script object owns the dialog, which
 * ends through EndDialog either on close or when the object is collected. After close the object
 * is empty, and the other two methods fail on it.
 */
#include "script/api/application/interface/progress_natives.h"

#include <algorithm>

#include "SiteFTP/definitions/site_status.h"
#include "script/api/application/application_class.h"
#include "script/api/application/application_neighbours.h"
#include "script/api/commands/command_call.h"
#include "script/runtime/js_native_guard.h"
#include "script/runtime/js_parse_args.h"
#include "script/runtime/js_watchdog.h"

namespace {

// Shared by close and by the script object, which receives it as its cleanup function. The pointer
// must be the one given to NewProgressDialogJSObject.
void EndDialog(void* held) {
  auto* dialog = static_cast<SiteStatusReporter*>(held);
  // The object goes with it, so nothing is left to close later.
  dialog->EndOperation(true);
  delete dialog;
}

// Null when this is not an object or its dialog has already been taken by close.
SiteStatusReporter* DialogOf(const JS::CallArgs& args) {
  return args.thisv().isObject() ? static_cast<SiteStatusReporter*>(GetProgressDialogOf(&args.thisv().toObject()))
                                 : nullptr;
}

bool OpenProgressDialog(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CString title, message;
  int count = 0;
  if (!ParseJSArgs(cx, argc, args.array(), "openProgressDialog", u"%S%S%d", &title, &message, &count)) return false;
  args.rval().setNull();
  const auto make = GetApplicationNeighbours().newSiteStatusDialog;
  if (!make) return ReportEmptySlot(cx, "ApplicationNeighbours.newSiteStatusDialog", "openProgressDialog");
  SiteStatusReporter* dialog = make();
  // A slot that declines to make a dialog gives the script null, not an error.
  if (!dialog) return true;
  JS::RootedObject window(cx, JS::CurrentGlobalOrNull(cx));
  JSObject* object = window ? NewProgressDialogJSObject(cx, window, dialog, EndDialog) : nullptr;
  if (!object) {
    // The operation has not begun yet, so the dialog is deleted without EndOperation.
    delete dialog;
    return true;
  }
  // A negative count becomes 0; cast to UINT directly, -1 would be a delay of over four billion.
  dialog->BeginOperation(static_cast<UINT>(std::max(count, 0)), nullptr, title.GetString());
  dialog->SetFileName(message);
  dialog->ShowIfDue();
  args.rval().setObject(*object);
  return true;
}

bool Update(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  SiteStatusReporter* dialog = DialogOf(args);
  if (!dialog) return false;
  int done = 0, total = 0;
  if (!ParseJSArgs(cx, argc, args.array(), "update", u"%d%d", &done, &total)) return false;
  // A script that keeps reporting progress restarts the watchdog's count, so a long job is not
  // taken for an endless loop.
  ResetScriptLoopCounter();
  // One negative number is enough: update(-5, 10) passes -1 and -1, the indeterminate bar.
  if (done < 0 || total < 0) done = total = -1;
  dialog->SetProgress(done, total);
  dialog->ShowIfDue();
  // Cancelling does not stop the script; it has to look at this result and stop by itself.
  args.rval().setBoolean(dialog->IsCancelled());
  return true;
}

bool SetMessage(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  SiteStatusReporter* dialog = DialogOf(args);
  if (!dialog) return false;
  CString message;
  if (!ParseJSArgs(cx, argc, args.array(), "setMessage", u"%S", &message)) return false;
  ResetScriptLoopCounter();
  dialog->SetFileName(message);
  return true;
}

bool Close(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  // Taking the dialog out of the object before ending it means a second close finds null and
  // answers false.
  void* dialog = args.thisv().isObject() ? TakeProgressDialogOf(&args.thisv().toObject()) : nullptr;
  if (dialog) EndDialog(dialog);
  args.rval().setBoolean(dialog != nullptr);
  return true;
}

constexpr JSFunctionSpec kProgressFunctions[] = {
    JS_GUARDED_FN("openProgressDialog", OpenProgressDialog, 3, 0),
};

constexpr JSFunctionSpec kDialogFunctions[] = {
    JS_GUARDED_FN("update", Update, 2, 0),
    JS_GUARDED_FN("setMessage", SetMessage, 1, 0),
    JS_GUARDED_FN("close", Close, 0, 0),
};

}  // namespace

std::span<const JSFunctionSpec> ApplicationProgressFunctions() { return kProgressFunctions; }
std::span<const JSFunctionSpec> ProgressDialogFunctions() { return kDialogFunctions; }
