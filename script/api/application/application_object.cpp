/*
 * Builds the object from which a window's scripts read facts about the program: a new object on
 * that window's own class prototype, given three read-only text properties. A failure at any of
 * these properties gives up the whole object, so a caller gets either all three or null.
 */
#include "script/api/application/application_object.h"

#include "foundation/encodings/code_pages.h"
#include "script/api/application/application_class.h"
#include "script/runtime/js_classes.h"
#include "script/runtime/js_strings.h"
#include "shell/dialogs/base/product_name.h"

namespace {

constexpr UINT kVersionFormatText = 3063;
constexpr const char16_t* kProgramVersion = u"3.11.0.2419";

const char16_t* InterfaceScript() {
  // The first matching character set wins, and any other one falls through to "en": 136 gives
  // "zh_tw", 238 gives "en".
  if (IsUICharSetJapanese()) return u"ja";
  if (IsUICharsetHangul()) return u"ko";
  if (IsUICharSetTraditionalChinese()) return u"zh_tw";
  if (IsUICharSetSimplifiedChinese()) return u"zh_cn";
  return u"en";
}

bool DefineApplicationText(JSContext* cx, JS::HandleObject object, const char* name, const CString& text) {
  JS::RootedString string(cx, JSNewStringFromCString(cx, text));
  return string && JS_DefineProperty(cx, object, name, string, JSPROP_ENUMERATE | JSPROP_READONLY);
}

}  // namespace

JSObject* NewApplicationJSObject(JSContext* cx, JS::HandleObject window) {
  JS::RootedObject proto(cx, GetJSClassPrototype(window, JSBuiltInClass::kTessaline));
  JS::RootedObject application(cx, JS_NewObjectWithGivenProto(cx, GetTessalineJSClass(), proto));
  if (!application) return nullptr;
  CString productName, versionFormat, version;
  GetProductName(productName);
  versionFormat.LoadString(kVersionFormatText);
  // The loaded text carries the wording and the constant fills in the number: the English text
  // gives "qvl-en-US 3.11.0.2419".
  version.Format(versionFormat.GetString(), kProgramVersion);
  if (!DefineApplicationText(cx, application, "appName", productName) ||
      !DefineApplicationText(cx, application, "appVersion", version) ||
      !DefineApplicationText(cx, application, "systemScript", InterfaceScript()))
    return nullptr;
  return application;
}
