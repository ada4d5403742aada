// The script object model's node classes: Node (type, parent, children and
// the node-type constants, inherited by every node), Element (attributes,
// tag name, inner and outer markup; a property named like no member reads
// and writes the attribute of that name), Text (the text of adjacent text
// runs as "data"), TxtArea and TreeControl (the text area and tree control
// of an extension dialog), NodeList (an array with a cursor) and the
// window's event and navigator objects.
#pragma once

#include "platform/base/strings/cstring.h"
#include "script/runtime/js_api.h"

struct Run;

JSObject* InitNodeJSClass(JSContext* cx, JS::HandleObject window, JS::HandleObject parentProto);
JSObject* InitElementJSClass(JSContext* cx, JS::HandleObject window, JS::HandleObject parentProto);
JSObject* InitTextJSClass(JSContext* cx, JS::HandleObject window, JS::HandleObject parentProto);
JSObject* InitTxtAreaJSClass(JSContext* cx, JS::HandleObject window, JS::HandleObject parentProto);
JSObject* InitTreeControlJSClass(JSContext* cx, JS::HandleObject window, JS::HandleObject parentProto);
JSObject* InitNodeListJSClass(JSContext* cx, JS::HandleObject window, JS::HandleObject parentProto);
JSObject* InitEventJSClass(JSContext* cx, JS::HandleObject window, JS::HandleObject parentProto);
JSObject* InitNavigatorJSClass(JSContext* cx, JS::HandleObject window, JS::HandleObject parentProto);

// A NodeList of the values, in the window of `parent`, its cursor at 0.
JSObject* NewNodeListJSObject(JSContext* cx, JS::HandleObject parent, const JS::HandleValueArray& values);
JSObject* NewEventJSObject(JSContext* cx, JS::HandleObject window);
JSObject* NewNavigatorJSObject(JSContext* cx, JS::HandleObject window);

// The key event an extension dialog's form item raised last; the event
// object reads it.
struct ScriptEventRecord {
  CString type = u"nullevent";
  Run* source = nullptr;
  int keyCode = 0;
  bool alt = false;
  bool command = false;
  bool shift = false;
  bool ctrl = false;
};
void SetCurrentScriptEvent(const ScriptEventRecord& record);
const ScriptEventRecord& GetCurrentScriptEvent();
