/*
 * Gathers editable region names from a page's run tree, compares wide strings with narrow text and
 * defines script properties under UTF-16 names. The three jobs are independent of each other. Only
 * the list of region names outlives a call.
 */
#include "script/api/routines/document_helpers.h"

#include <cstring>

#include "engine/document/core/corvel_doc.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/runs/run.h"

namespace {

// An outer region's name is added before the walk goes down into it, which gives document order.
// Equal names are all kept.
void CollectRegions(CorvelDoc& page, Run* container, std::vector<CString>& names) {
  for (Run* child = container->GetFirstChild(); child; child = child->NextRaw()) {
    if (page.IsEditableRegionRun(child) || page.IsTemplateEditableRegionRun(child)) {
      const char16_t* name = child->GetAttribute(ATTR_NAME, nullptr, false);
      names.push_back(name ? CString(name) : CString());
    }
    if (child->IsContainer()) CollectRegions(page, child, names);
  }
}

}  // namespace

const std::vector<CString>& CollectEditableRegionNames(CorvelDoc* page) {
  // Allocated once and not freed, so the reference itself stays good to the end of the program
  // even though each call replaces the contents.
  static auto* names = new std::vector<CString>;
  names->clear();
  if (page && page->GetRootRun()) CollectRegions(*page, page->GetRootRun(), *names);
  return *names;
}

int TextDiffers(const CString& string, const char* text) {
  const int length = string.GetLength();
  const size_t available = text ? std::strlen(text) : 0;
  // Text shorter than the string differs at once, which also keeps the loop inside the text. Null
  // text counts as empty, so it equals only an empty string.
  if (available < static_cast<size_t>(length)) return 1;
  for (int i = 0; i < length; ++i) {
    // Going through unsigned char stops sign extension: byte 0xE9 compares as U+00E9, not as
    // U+FFE9.
    if (string[i] != static_cast<char16_t>(static_cast<unsigned char>(text[i]))) return 1;
  }
  return 0;
}

bool DefineJSPropertyByWideName(JSContext* cx, JS::HandleObject object, const CString& name, JS::HandleValue value,
                                JSNative getter, JSNative setter, unsigned attributes) {
  const std::u16string_view chars = name.View();
  if (!getter && !setter) return JS_DefineUCProperty(cx, object, chars.data(), chars.size(), value, attributes);
  // Rooted because making the setter's function can start a garbage collection while the getter's
  // object is held only here. With either accessor given, value is not used.
  JS::RootedObject getterObject(cx), setterObject(cx);
  if (getter) {
    JSFunction* made = JS_NewFunction(cx, getter, 0, 0, nullptr);
    if (!made) return false;
    getterObject = JS_GetFunctionObject(made);
  }
  if (setter) {
    JSFunction* made = JS_NewFunction(cx, setter, 1, 0, nullptr);
    if (!made) return false;
    setterObject = JS_GetFunctionObject(made);
  }
  return JS_DefineUCProperty(cx, object, chars.data(), chars.size(), getterObject, setterObject, attributes);
}
