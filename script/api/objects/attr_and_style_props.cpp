/*
 * Makes small script objects whose content is ordinary data properties, with no native getters
 * behind them. Creation enters the realm of the parent's window and uses the class prototype
 * registered there, so the prototypes must be set up before an object is asked for. An Attr gets
 * its two texts as it is made, while a CSSStyleProps starts empty and is filled by a separate call
 * from a style selection. The values are texts taken at that moment, so a later change of the page
 * does not show in them.
 */
#include "engine/css/matching/style_selection.h"
#include "engine/model/history/style_tables.h"
#include "script/api/frame/native_stubs.h"
#include "script/api/objects/page_objects.h"
#include "script/nodes/js_node_objects.h"
#include "script/runtime/js_classes.h"
#include "script/runtime/js_strings.h"

namespace {

constexpr JSClass kAttrClass = {"Attr", 0, nullptr, nullptr, nullptr, nullptr};
constexpr JSClass kCSSStylePropsClass = {"CSSStyleProps", 0, nullptr, nullptr, nullptr, nullptr};

// The global comes from the parent and not from the context, so the object lands in the parent's
// window whatever realm the caller is in. The parent must not be a cross-compartment wrapper.
JSObject* NewObjectOfClass(JSContext* cx, JS::HandleObject parent, const JSClass* clasp, JSBuiltInClass cls) {
  JS::RootedObject window(cx, JS::GetNonCCWObjectGlobal(parent));
  JSAutoRealm realm(cx, window);
  JS::RootedObject proto(cx, GetJSClassPrototype(window, cls));
  return JS_NewObjectWithGivenProto(cx, clasp, proto);
}

bool DefineText(JSContext* cx, JS::HandleObject object, const char* name, const CString& text) {
  JS::RootedString string(cx, JSNewStringForDocument(text.GetString(), GetJSObjectDocument(object)));
  return string && JS_DefineProperty(cx, object, name, string, JSPROP_ENUMERATE);
}

}  // namespace

JSObject* InitAttrJSClass(JSContext* cx, JS::HandleObject window, JS::HandleObject parentProto) {
  return JS_InitClass(cx, window, parentProto, &kAttrClass, JSNativeReturnTrue, 0, nullptr, nullptr, nullptr, nullptr);
}

JSObject* InitCSSStylePropsJSClass(JSContext* cx, JS::HandleObject window, JS::HandleObject parentProto) {
  return JS_InitClass(cx, window, parentProto, &kCSSStylePropsClass, JSNativeReturnTrue, 0, nullptr, nullptr, nullptr,
                      nullptr);
}

JSObject* NewAttrJSObject(JSContext* cx, JS::HandleObject parent, const CString& name, const CString& value) {
  JS::RootedObject attr(cx, NewObjectOfClass(cx, parent, &kAttrClass, JSBuiltInClass::kAttr));
  if (!attr) return nullptr;
  JSAutoRealm realm(cx, attr);
  if (!DefineText(cx, attr, "name", name) || !DefineText(cx, attr, "value", value)) return nullptr;
  return attr;
}

JSObject* NewCSSStylePropsJSObject(JSContext* cx, JS::HandleObject parent) {
  return NewObjectOfClass(cx, parent, &kCSSStylePropsClass, JSBuiltInClass::kCSSStyleProps);
}

bool FillCSSStylePropsJSObject(JSContext* cx, JS::HandleObject object, const StyleValuesSelection& values) {
  static constexpr struct {
    const char* name;
    int propertyId;
  } kStyleProperties[] = {
      {"fontFamily", STYLE_PROP_FONT_FAMILY},
      {"fontSize", STYLE_PROP_FONT_SIZE},
      {"fontWeight", STYLE_PROP_FONT_WEIGHT},
      {"fontStyle", STYLE_PROP_FONT_STYLE},
      {"textAlign", STYLE_PROP_TEXT_ALIGN},
      {"color", STYLE_PROP_COLOR},
      {"backgroundColor", STYLE_PROP_BACKGROUND_COLOR},
  };
  JSAutoRealm realm(cx, object);
  for (const auto& property : kStyleProperties) {
    CString text;
    // With one span in Arial and one in Courier, both red, fontFamily becomes "*" and color "red".
    // The default case continues the loop, which leaves the property undefined on a fresh object.
    switch (values.GetValue(property.propertyId, text)) {
      case 1: break;
      case 2: text = u"*"; break;
      default: continue;
    }
    JS::RootedString string(cx, JSNewStringFromCString(cx, text));
    if (!string || !JS_DefineProperty(cx, object, property.name, string, JSPROP_ENUMERATE)) return false;
  }
  return true;
}
