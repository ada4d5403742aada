// The script functions of QV, each of the native form.
#pragma once

#include "script/extensions/qv_extension_api.h"

namespace qv {

// A return of 0 makes the script call fail. A return of 1 means that the call was carried out,
// even if its work did not succeed; the outcome is then in rval, which the two cursor functions
// leave untouched.
int SetBusyCursor(JSContext* cx, QVObject self, unsigned argc, QVValue* argv, QVValue* rval);
int ClearBusyCursor(JSContext* cx, QVObject self, unsigned argc, QVValue* argv, QVValue* rval);
int GetTickCountNative(JSContext* cx, QVObject self, unsigned argc, QVValue* argv, QVValue* rval);
int ShellExecuteNative(JSContext* cx, QVObject self, unsigned argc, QVValue* argv, QVValue* rval);
int CreateProcessNative(JSContext* cx, QVObject self, unsigned argc, QVValue* argv, QVValue* rval);
int RegGetValue(JSContext* cx, QVObject self, unsigned argc, QVValue* argv, QVValue* rval);
int RegSetValue(JSContext* cx, QVObject self, unsigned argc, QVValue* argv, QVValue* rval);
int RunDataLinkDialog(JSContext* cx, QVObject self, unsigned argc, QVValue* argv, QVValue* rval);

}  // namespace qv
