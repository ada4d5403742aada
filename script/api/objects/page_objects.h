// The small script classes over page content that is not an ordinary
// element: Comment (a comment or other directive, its text as "data"), CSS
// (an absolutely or relatively positioned DIV or SPAN, its position, size,
// visibility and stacking), Attr (a name and value pair) and CSSStyleProps
// (the character style of a selection). Comment and CSS objects are bound
// to their run, so a run gives the same object while it lives; once the run
// goes, their properties fail without a message.
#pragma once

#include "platform/base/strings/cstring.h"
#include "script/runtime/js_api.h"

class StyleValuesSelection;
struct Run;

JSObject* InitCommentJSClass(JSContext* cx, JS::HandleObject window, JS::HandleObject parentProto);
JSObject* InitCSSJSClass(JSContext* cx, JS::HandleObject window, JS::HandleObject parentProto);
JSObject* InitAttrJSClass(JSContext* cx, JS::HandleObject window, JS::HandleObject parentProto);
JSObject* InitCSSStylePropsJSClass(JSContext* cx, JS::HandleObject window, JS::HandleObject parentProto);

// The node objects of a directive run and of a positioned DIV or SPAN, in
// the window of `parent`, bound to the run (replacing its earlier script
// object). Null on failure.
JSObject* NewCommentJSObject(JSContext* cx, JS::HandleObject parent, Run* run);
JSObject* NewCSSJSObject(JSContext* cx, JS::HandleObject parent, Run* run);

// An Attr with "name" and "value".
JSObject* NewAttrJSObject(JSContext* cx, JS::HandleObject parent, const CString& name, const CString& value);

// An empty CSSStyleProps, and its filling: each of fontFamily, fontSize,
// fontWeight, fontStyle, textAlign, color and backgroundColor becomes the
// selection's one value, "*" when it has several, and stays undefined when
// it has none.
JSObject* NewCSSStylePropsJSObject(JSContext* cx, JS::HandleObject parent);
bool FillCSSStylePropsJSObject(JSContext* cx, JS::HandleObject object, const StyleValuesSelection& values);
