// Class Tessaline, the application object every window knows as "tl"
// (also "tessaline", "App", "app"), and class ProgressDialog. The owners
// of the application's natives add their rows before the engine starts.
#pragma once

#include <span>

#include "script/runtime/js_api.h"

JSObject* InitTessalineJSClass(JSContext* cx, JS::HandleObject window, JS::HandleObject parentProto);
const JSClass* GetTessalineJSClass();

void AddApplicationFunctions(std::span<const JSFunctionSpec> rows);
// Back to this room's own rows.
void ResetApplicationFunctions();
const JSFunctionSpec* GetApplicationFunctions();

// The rows of ProgressDialog are its owner's (update, setMessage, close).
void SetProgressDialogFunctions(std::span<const JSFunctionSpec> rows);
// A progress dialog object holding the dialog, which it ends and deletes
// when it is collected (the dialog's owner gives its ending).
using ProgressDialogEnd = void (*)(void* dialog);
JSObject* NewProgressDialogJSObject(JSContext* cx, JS::HandleObject window, void* dialog, ProgressDialogEnd end);
// The dialog a progress dialog object holds (null: none, or not such an
// object); taking it detaches it, so the collection ends nothing.
void* GetProgressDialogOf(JSObject* object);
void* TakeProgressDialogOf(JSObject* object);
