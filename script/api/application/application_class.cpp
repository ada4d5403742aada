/*
 * Defines the script classes Tessaline and ProgressDialog and keeps the function rows their
 * prototypes are built from. Rows gather in two process-wide tables, and InitTessalineJSClass
 * reads them when it sets up a window, so rows have to be added before that. A ProgressDialog
 * object carries a native dialog and the function that ends it in two reserved slots. The dialog
 * is either taken out by its owner or ended when the object is collected, not both, because each
 * path empties the dialog slot.
 */
#include "script/api/application/application_class.h"

#include <vector>

#include "script/api/application/application_documents.h"
#include "script/api/frame/function_table.h"
#include "script/api/frame/native_stubs.h"
#include "script/runtime/js_classes.h"

namespace {

constexpr JSClass kTessalineClass = {"Tessaline", 0, nullptr, nullptr, nullptr, nullptr};

// The dialog and the function that ends it.
constexpr uint32_t kDialogSlot = 0;
constexpr uint32_t kDialogEndSlot = 1;

// Does nothing when a slot is undefined, which is the case after TakeProgressDialogOf has detached
// the dialog.
void FinalizeProgressDialog(JS::GCContext*, JSObject* obj) {
  const JS::Value& dialog = JS::GetReservedSlot(obj, kDialogSlot);
  const JS::Value& end = JS::GetReservedSlot(obj, kDialogEndSlot);
  if (dialog.isUndefined() || end.isUndefined()) return;
  auto* ending = reinterpret_cast<ProgressDialogEnd>(end.toPrivate());
  void* held = dialog.toPrivate();
  // The slot is emptied before the ending function runs, so the object no longer points to a
  // dialog that is being destroyed.
  JS::SetReservedSlot(obj, kDialogSlot, JS::UndefinedValue());
  ending(held);
}

constexpr JSClassOps kProgressDialogOps = {
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, FinalizeProgressDialog, nullptr, nullptr, nullptr,
};
// Foreground finalizing keeps FinalizeProgressDialog off the background sweeping thread, because
// it calls the owner's ending function. The two reserved slots are kDialogSlot and kDialogEndSlot.
constexpr JSClass kProgressDialogClass = {"ProgressDialog",
                                          JSCLASS_HAS_RESERVED_SLOTS(2) | JSCLASS_FOREGROUND_FINALIZE,
                                          &kProgressDialogOps,
                                          nullptr,
                                          nullptr,
                                          nullptr};

// These names exist for scripts to call, but each is bound to one of two shared natives and has no
// code of its own here.
constexpr JSFunctionSpec kOwnRows[] = {
    JS_FN("getSystemInfo", JSNativeReturnTrue, 0, 0),
    JS_FN("runAppleScript", JSNativeReturnTrue, 0, 0),
    JS_FN("showMemoryStats", JSNativeReturnTrue, 0, 0),
    JS_FN("setMDI", JSNativeReturnTrue, 0, 0),
    JS_FN("findAll", JSNativeReturnTrue, 0, 0),
    JS_FN("startStopwatch", JSNativeReturnTrue, 0, 0),
    JS_FN("stopStopwatch", JSNativeReturnTrue, 0, 0),
    JS_FN("forceAssertFailure", JSNativeReturnTrue, 0, 0),
    JS_FN("snapshotDocIgnoreWhitespace", JSNativeReturnTrue, 0, 0),
    JS_FN("snapshotDocIgnoreAttribOrderAndWhitespace", JSNativeReturnTrue, 0, 0),
    JS_FN("isOSX", JSNativeReturnFalse, 0, 0),
    JS_FN("isReporting", JSNativeReturnFalse, 0, 0),
    JS_FN("showTargetBrowsersDialog", JSNativeReturnFalse, 0, 0),
};

// Built on first use with the own rows followed by the document rows. It is allocated and never
// deleted, so no destructor runs at exit while something might still use the rows.
JSFunctionTable& Table() {
  static auto* table = [] {
    auto* made = new JSFunctionTable(kOwnRows);
    made->Add(ApplicationDocumentFunctions());
    return made;
  }();
  return *table;
}

// Holds just the end marker at first, so a window can be set up before the dialog's owner has
// supplied any rows.
std::vector<JSFunctionSpec>& ProgressRows() {
  static auto* rows = new std::vector<JSFunctionSpec>{JS_FS_END};
  return *rows;
}

}  // namespace

const JSClass* GetTessalineJSClass() { return &kTessalineClass; }

void AddApplicationFunctions(std::span<const JSFunctionSpec> rows) { Table().Add(rows); }

void ResetApplicationFunctions() {
  Table().Reset();
  // The initializer in Table() runs only once, so the document rows have to be added again after a
  // reset.
  Table().Add(ApplicationDocumentFunctions());
  ProgressRows() = {JS_FS_END};
}

const JSFunctionSpec* GetApplicationFunctions() { return Table().Rows(); }

// Replaces the earlier rows rather than adding to them. The end marker is appended because
// JS_InitClass gets a bare pointer and reads until it finds one.
void SetProgressDialogFunctions(std::span<const JSFunctionSpec> rows) {
  std::vector<JSFunctionSpec>& table = ProgressRows();
  table.assign(rows.begin(), rows.end());
  table.push_back(JS_FS_END);
}

JSObject* InitTessalineJSClass(JSContext* cx, JS::HandleObject window, JS::HandleObject parentProto) {
  // Rooted because setting up the second class allocates and may trigger a collection.
  JS::RootedObject application(cx, JS_InitClass(cx, window, parentProto, &kTessalineClass, JSNativeReturnTrue, 0,
                                                nullptr, GetApplicationFunctions(), nullptr, nullptr));
  if (!application) return nullptr;
  JS::RootedObject progress(cx, JS_InitClass(cx, window, nullptr, &kProgressDialogClass, JSNativeReturnTrue, 0, nullptr,
                                             ProgressRows().data(), nullptr, nullptr));
  // Both classes must succeed; if ProgressDialog fails, the caller gets null even though Tessaline
  // was already defined on the window.
  return progress ? application.get() : nullptr;
}

// Creates the object in the window's realm with that window's own prototype. On a null return no
// object has taken the dialog, so it stays with the caller.
JSObject* NewProgressDialogJSObject(JSContext* cx, JS::HandleObject window, void* dialog, ProgressDialogEnd end) {
  JSAutoRealm realm(cx, window);
  // The class keeps its prototype where its initializer put it: on the
  // window's constructor.
  JS::RootedValue constructor(cx), proto(cx);
  if (!JS_GetProperty(cx, window, kProgressDialogClass.name, &constructor) || !constructor.isObject()) return nullptr;
  JS::RootedObject constructorObject(cx, &constructor.toObject());
  if (!JS_GetProperty(cx, constructorObject, "prototype", &proto) || !proto.isObject()) return nullptr;
  JS::RootedObject prototype(cx, &proto.toObject());
  JSObject* made = JS_NewObjectWithGivenProto(cx, &kProgressDialogClass, prototype);
  if (!made) return nullptr;
  // Nothing between creating the object and filling its slots can trigger a collection, so the
  // unrooted pointer stays valid.
  JS::SetReservedSlot(made, kDialogSlot, JS::PrivateValue(dialog));
  JS::SetReservedSlot(made, kDialogEndSlot, JS::PrivateValue(reinterpret_cast<void*>(end)));
  return made;
}

void* GetProgressDialogOf(JSObject* object) {
  // The class is checked before the slot is read, because another class may have no such slot or
  // keep something else in it.
  if (!object || JS::GetClass(object) != &kProgressDialogClass) return nullptr;
  const JS::Value& dialog = JS::GetReservedSlot(object, kDialogSlot);
  return dialog.isUndefined() ? nullptr : dialog.toPrivate();
}

// Empties only the dialog slot; the ending function stays, but the finalizer stops when either
// slot is undefined. A second call returns null.
void* TakeProgressDialogOf(JSObject* object) {
  void* dialog = GetProgressDialogOf(object);
  if (dialog) JS::SetReservedSlot(object, kDialogSlot, JS::UndefinedValue());
  return dialog;
}
