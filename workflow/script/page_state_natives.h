// The natives of the FileStateManager script class, by table.
#pragma once

#include "platform/base/strings/cstring.h"
#include "script/runtime/js_api.h"

class FileStateManager;

// The manager in the private slot of the object the native runs on; null
// on the prototype.
FileStateManager* PageStateManagerOf(JSContext* cx, const JS::CallArgs& args);
bool SetPageStateText(JSContext* cx, const CString& text, JS::MutableHandleValue out);

extern const JSFunctionSpec kPageStateNatives[];
extern const JSFunctionSpec kPageStateDebugNatives[];
