// The classes of form elements, images, layers, options and plug-ins
// (Form, FormBut, FormElt, Select, Option with its OptionsArray, Image,
// Layer, Plugin): node objects whose properties read their element and
// write it as recorded edits, so that the controls of an extension dialog
// follow. Names a class does not declare read and write the element's
// attributes (a form's fields also read as its properties).
#pragma once

#include "script/runtime/js_api.h"

struct Run;

JSObject* InitFormJSClass(JSContext* cx, JS::HandleObject window, JS::HandleObject parentProto);
JSObject* InitFormButJSClass(JSContext* cx, JS::HandleObject window, JS::HandleObject parentProto);
JSObject* InitFormEltJSClass(JSContext* cx, JS::HandleObject window, JS::HandleObject parentProto);
JSObject* InitSelectJSClass(JSContext* cx, JS::HandleObject window, JS::HandleObject parentProto);
JSObject* InitOptionJSClass(JSContext* cx, JS::HandleObject window, JS::HandleObject parentProto);
JSObject* InitOptionsArrayJSClass(JSContext* cx, JS::HandleObject window, JS::HandleObject parentProto);
JSObject* InitImageJSClass(JSContext* cx, JS::HandleObject window, JS::HandleObject parentProto);
JSObject* InitLayerJSClass(JSContext* cx, JS::HandleObject window, JS::HandleObject parentProto);
JSObject* InitPluginJSClass(JSContext* cx, JS::HandleObject window, JS::HandleObject parentProto);

// A layer's node object keeps its own Document object beside its run.
JSObject* NewLayerJSObject(JSContext* cx, JS::HandleObject parent, Run* run);

// The select's options as an OptionsArray: storing an Option or null at an
// index writes the options back to the select.
JSObject* NewOptionsArrayJSObject(JSContext* cx, JS::HandleObject select, const JS::HandleValueArray& options);
// The options of the array become the select's: runs added or removed to
// match its length, free Options bound to the runs at their places.
void WriteOptionsToSelect(JSContext* cx, JS::HandleObject select, JS::HandleObject options);
