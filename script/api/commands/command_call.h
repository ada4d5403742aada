// What every command native does with its call: the object it was called
// on, the name it was called by, and the command sent for it.
#pragma once

#include <string>

#include "platform/base/system/windef.h"
#include "script/runtime/js_api.h"

class CView;
class CorvelDoc;

JSObject* CommandTarget(const JS::CallArgs& args);
CorvelDoc* CommandPage(const JS::CallArgs& args);
// The page's first editing view, or null.
CView* CommandEditingView(const JS::CallArgs& args);
// The script name the native was called by, for its messages. Read it
// before the result is set: the two share a slot.
std::string CalledNativeName(JSContext* cx, const JS::CallArgs& args);
// RunDocumentCommand for the call, its result left undefined.
bool SendCommand(JSContext* cx, const JS::CallArgs& args, UINT command);
bool SendCommandAs(JSContext* cx, const JS::CallArgs& args, const char* nativeName, UINT command);
// For a slot ("Table.slot") the program left empty: noted in the debug log
// and reported as the command not carried out; false.
bool ReportEmptySlot(JSContext* cx, const char* slot, const char* nativeName);
