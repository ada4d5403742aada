// Classes Form, FormBut, FormElt, Select, Image, Layer and Plugin.
#include "script/api/forms/form_classes.h"

#include <cstdlib>
#include <vector>

#include "engine/document/core/corvel_doc.h"
#include "engine/edit/commands/doc_attribute_edits.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/attr_registry.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "platform/afx/frame_wnd.h"
#include "platform/base/strings/utf.h"
#include "platform/dlg/control_styles.h"
#include "script/api/document/document_class.h"
#include "script/api/forms/form_edits.h"
#include "script/api/forms/plugin_properties.h"
#include "script/api/frame/native_stubs.h"
#include "script/api/nodes/control_natives.h"
#include "script/api/nodes/node_this.h"
#include "script/api/objects/inline_style_setter.h"
#include "script/nodes/element_queries.h"
#include "script/nodes/js_node_objects.h"
#include "script/nodes/js_view_lookups.h"
#include "script/runtime/js_classes.h"
#include "script/runtime/js_interp.h"
#include "script/runtime/js_native_guard.h"
#include "script/runtime/js_parse_args.h"
#include "script/runtime/js_report.h"
#include "script/runtime/js_strings.h"
#include "script/runtime/script_host.h"
#include "script/runtime/script_messages.h"

namespace {

constexpr JSClass kFormClass = {"Form", JSCLASS_HAS_RESERVED_SLOTS(1), nullptr, nullptr, nullptr, nullptr};
constexpr JSClass kFormButClass = {"FormBut", JSCLASS_HAS_RESERVED_SLOTS(1), nullptr, nullptr, nullptr, nullptr};
constexpr JSClass kFormEltClass = {"FormElt", JSCLASS_HAS_RESERVED_SLOTS(1), nullptr, nullptr, nullptr, nullptr};
constexpr JSClass kSelectClass = {"Select", JSCLASS_HAS_RESERVED_SLOTS(1), nullptr, nullptr, nullptr, nullptr};
constexpr JSClass kImageClass = {"Image", JSCLASS_HAS_RESERVED_SLOTS(1), nullptr, nullptr, nullptr, nullptr};
constexpr JSClass kPluginClass = {"Plugin", JSCLASS_HAS_RESERVED_SLOTS(1), nullptr, nullptr, nullptr, nullptr};
// The run, then the layer's own Document object once it was asked for.
constexpr uint32_t kLayerDocumentSlot = 1;
// Layers need two slots where the other classes here have one, because kLayerDocumentSlot is index
// 1. The count must grow with any further slot.
constexpr JSClass kLayerClass = {"Layer", JSCLASS_HAS_RESERVED_SLOTS(2), nullptr, nullptr, nullptr, nullptr};

// A missing attribute reads as empty text, so callers cannot tell it from an empty one. Where that
// difference matters, as in GetChecked, GetAttribute is called with a null default instead.
CString FormAttributeText(const Run* run, int attrId) { return CString(run->GetAttribute(attrId, u"", false)); }

bool FormObjectsResult(JSContext* cx, const std::vector<Run*>& runs, CorvelDoc* page, JS::MutableHandleValue out) {
  // Rooted because making the next object, or the array, may start a garbage collection while the
  // earlier objects are held only here.
  JS::RootedValueVector values(cx);
  for (Run* run : runs) {
    JSObject* obj = GetJSObjectForNode(run, page);
    // One run without a script object fails the whole collection; a shortened array is never
    // returned.
    if (!obj || !values.append(JS::ObjectValue(*obj))) return false;
  }
  JSObject* array = JS::NewArrayObject(cx, values);
  if (!array) return false;
  out.setObject(*array);
  return true;
}

// ---- Form ----

template <int... Tags>
bool GetFormCollection(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  JS::RootedObject self(cx);
  NodeThis form;
  if (!NodeThisOf(args, &self, form)) return false;
  // The tags are fixed by the template, one instantiation for each property. Every read builds a
  // new array, so one that a script has kept does not follow later changes to the form.
  return FormObjectsResult(cx, ElementsBelow(form.run, {Tags...}), form.page, args.rval());
}

// The extra parentheses around the longer natives keep the commas of their template arguments from
// splitting the macro's arguments. An entry with a single tag needs none.
constexpr JSPropertySpec kFormProperties[] = {
    JS_PSG("elements", (JSGuardedNative<GetFormCollection<TAG_INPUT, TAG_SELECT, TAG_TEXTAREA>>), JSPROP_ENUMERATE),
    JS_PSG("layers",
           (JSGuardedNative<GetFormCollection<TAG_LAYER, TAG_ILAYER, TAG_PSEUDO_XLAYERDIV, TAG_PSEUDO_XLAYERDIVREL,
                                              TAG_PSEUDO_XLAYERSPAN, TAG_PSEUDO_XLAYERSPANREL>>),
           JSPROP_ENUMERATE),
    JS_PSG("images", JSGuardedNative<GetFormCollection<TAG_IMG>>, JSPROP_ENUMERATE),
    JS_PS_END,
};

// ---- FormBut ----

bool GetChecked(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  JS::RootedObject self(cx);
  NodeThis button;
  if (!NodeThisOf(args, &self, button)) return false;
  // Presence decides, not the value: a button with checked="false" in its markup still reads as
  // true.
  args.rval().setBoolean(button.run->GetAttribute(ATTR_CHECKED, nullptr, false) != nullptr);
  return true;
}

bool SetChecked(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  JS::RootedObject self(cx);
  NodeThis button;
  if (!NodeThisOf(args, &self, button) || !PageMayChange(cx, button.page)) return false;
  // Only a true or false changes the button.
  if (!args.get(0).isBoolean()) return true;
  const bool checked = args.get(0).toBoolean();
  {
    // The inner braces end this edit before the other radio buttons are touched, so the two
    // changes do not overlap.
    RunAttributeEdit edit(*button.page, button.run);
    if (checked) {
      edit.Set(button.run, ATTR_CHECKED, u"CHECKED");
    } else {
      edit.Remove(button.run, ATTR_CHECKED);
    }
  }
  // Only switching a radio button on affects its neighbours. Switching one off, or changing a
  // checkbox, stops here. The type is compared without regard to case, so "RADIO" in the markup
  // works too.
  if (checked && FormAttributeText(button.run, ATTR_TYPE).CompareNoCase(u"radio") == 0) {
    ClearOtherRadioButtons(*button.page, button.run);
  }
  return true;
}

constexpr JSPropertySpec kFormButProperties[] = {
    JS_PSGS("checked", JSGuardedNative<GetChecked>, JSGuardedNative<SetChecked>, JSPROP_ENUMERATE),
    JS_PS_END,
};

// Shared by FormBut and Select. FormElt has a table of its own because it adds select.
constexpr JSFunctionSpec kFocusFunctions[] = {
    JS_GUARDED_FN("focus", ControlFocus, 0, 0),
    JS_GUARDED_FN("blur", ControlBlur, 0, 0),
    JS_FS_END,
};

// ---- FormElt ----

bool GetFieldValue(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  JS::RootedObject self(cx);
  // A field without a value attribute reads as empty text, through FormAttributeText.
  NodeThis field;
  return NodeThisOf(args, &self, field) &&
         PageTextResult(FormAttributeText(field.run, ATTR_VALUE), field.page, args.rval());
}

bool SetFieldValue(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  JS::RootedObject self(cx);
  NodeThis field;
  if (!NodeThisOf(args, &self, field) || !PageMayChange(cx, field.page)) return false;
  CString value;
  // The conversion comes before the edit is opened, so a value that cannot become text fails the
  // call without leaving an edit behind.
  if (!JSValueToCString(cx, args.get(0), value)) return false;
  RunAttributeEdit edit(*field.page, field.run);
  edit.Set(field.run, ATTR_VALUE, value);
  return true;
}

// An assignment to the selection changes nothing.
constexpr JSPropertySpec kFormEltProperties[] = {
    JS_PSGS("value", JSGuardedNative<GetFieldValue>, JSGuardedNative<SetFieldValue>, JSPROP_ENUMERATE),
    JS_PSGS("selection", JSGuardedNative<GetControlSelection>, JSNativeReturnTrue, JSPROP_ENUMERATE),
    JS_PS_END,
};

// The end marker is required: the table is passed on as a bare pointer, without a count.
constexpr JSFunctionSpec kFormEltFunctions[] = {
    JS_GUARDED_FN("focus", ControlFocus, 0, 0),
    JS_GUARDED_FN("select", ControlSelect, 0, 0),
    JS_GUARDED_FN("blur", ControlBlur, 0, 0),
    JS_FS_END,
};

// ---- Select ----

bool GetSelectedIndex(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  JS::RootedObject self(cx);
  NodeThis select;
  if (!NodeThisOf(args, &self, select)) return false;
  const std::vector<Run*> options = ElementsBelow(select.run, {TAG_OPTION});
  // Stays -1 when no option is marked. The loop stops at the first mark, so with the second and
  // fourth options marked the answer is 1.
  int index = -1;
  for (size_t i = 0; i < options.size() && index < 0; ++i) {
    if (options[i]->GetAttribute(ATTR_SELECTED, nullptr, false)) index = static_cast<int>(i);
  }
  args.rval().setInt32(index);
  return true;
}

bool SetSelectedIndex(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  JS::RootedObject self(cx);
  NodeThis select;
  if (!NodeThisOf(args, &self, select) || !PageMayChange(cx, select.page)) return false;
  // Anything but an integer, such as the text "2" or 1.5, is ignored without an error.
  if (!args.get(0).isInt32()) return true;
  // The option is picked by its index, so the pointer that could name it directly is null.
  SelectOption(*select.page, select.run, nullptr, args.get(0).toInt32(), true);
  return true;
}

bool GetOptions(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  JS::RootedObject self(cx);
  NodeThis select;
  if (!NodeThisOf(args, &self, select)) return false;
  JS::RootedValueVector values(cx);
  for (Run* option : ElementsBelow(select.run, {TAG_OPTION})) {
    JSObject* obj = GetJSObjectForNode(option, select.page);
    if (!obj || !values.append(JS::ObjectValue(*obj))) return false;
  }
  // The select itself goes along into the options array, which is why this getter does not use
  // FormObjectsResult as the form's collections do.
  JSObject* array = NewOptionsArrayJSObject(cx, self, values);
  if (!array) return false;
  args.rval().setObject(*array);
  return true;
}

// Answers in three stages: an element found under the name editText is returned as an object,
// failing that the attribute of that name, and failing that an empty string. A script can
// therefore get either an object or a value here.
bool GetEditText(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  JS::RootedObject self(cx);
  NodeThis select;
  if (!NodeThisOf(args, &self, select)) return false;
  JS::RootedValue name(cx);
  JSString* editText = JS_NewStringCopyZ(cx, "editText");
  if (!editText) return false;
  name.setString(editText);
  args.rval().setUndefined();
  if (FindNamedElements(cx, self, name, args.rval()) && args.rval().isObject()) return true;
  // Clears whatever the element lookup left, so that the test for undefined below speaks for the
  // attribute alone.
  args.rval().setUndefined();
  GetAttributeForScript(cx, self, name, args.rval());
  if (args.rval().isUndefined()) args.rval().setString(JS_GetEmptyString(cx));
  return true;
}

bool SetEditText(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  JS::RootedObject self(cx);
  NodeThis select;
  if (!NodeThisOf(args, &self, select) || !PageMayChange(cx, select.page)) return false;
  JS::RootedValue name(cx);
  JSString* editText = JS_NewStringCopyZ(cx, "editText");
  if (!editText) return false;
  name.setString(editText);
  // Writing goes straight to the attribute, even where a read would have answered with an element.
  // A zero result fails the call.
  return SetAttributeForScript(cx, self, name, args.get(0)) != 0;
}

constexpr JSPropertySpec kSelectProperties[] = {
    JS_PSGS("selectedIndex", JSGuardedNative<GetSelectedIndex>, JSGuardedNative<SetSelectedIndex>, JSPROP_ENUMERATE),
    JS_PSG("options", JSGuardedNative<GetOptions>, JSPROP_ENUMERATE),
    JS_PSGS("editText", JSGuardedNative<GetEditText>, JSGuardedNative<SetEditText>, JSPROP_ENUMERATE),
    JS_PS_END,
};

// ---- Image and Layer ----

// One recorded change of the attribute, over the user's selection when it
// lies in this page; positions record as moves.
void ChangeFormAttribute(const NodeThis& element, const CString& name, const CString& value, bool positionChange) {
  // The id depends on whether the page is XML, so it is looked up for each change. Zero stands for
  // no such attribute.
  const int attrId = AttrNameToId(name, host::IsXmlDocument(element.page), false);
  // Assigning the present value records nothing. Since a missing attribute compares as empty text,
  // assigning "" to one that is not there does nothing either.
  if (!attrId || value == FormAttributeText(element.run, attrId)) return;
  RunRange range;
  // The fallback covers just the element itself, so the edit always has a range to work with.
  if (!ApplicationSelectionOnPage(*element.page, range)) range.SetRunSpan(element.run, element.run);
  SetAttributeValue(*element.page, range, element.run, attrId, value, positionChange);
}

bool GetSrc(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  JS::RootedObject self(cx);
  NodeThis image;
  if (!NodeThisOf(args, &self, image)) return false;
  const int attrId = AttrNameToId(u"src", host::IsXmlDocument(image.page), false);
  return PageTextResult(FormAttributeText(image.run, attrId), image.page, args.rval());
}

bool SetSrc(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  JS::RootedObject self(cx);
  NodeThis image;
  if (!NodeThisOf(args, &self, image) || !PageMayChange(cx, image.page)) return false;
  CString src;
  if (!JSValueToCString(cx, args.get(0), src)) return false;
  // Goes through the shared helper, so setting the same src again makes no edit.
  ChangeFormAttribute(image, u"src", src, false);
  return true;
}

constexpr JSPropertySpec kImageProperties[] = {
    JS_PSGS("src", JSGuardedNative<GetSrc>, JSGuardedNative<SetSrc>, JSPROP_ENUMERATE),
    JS_PS_END,
};

// Describes one layer property. Each row is a template argument of GetLayerAttribute and
// SetLayerAttribute, so a new property needs a row here and a line in kLayerProperties.
struct LayerAttribute {
  // The name in the markup, which can differ from the script's: zIndex is looked up as z-index.
  const char16_t* name;
  // True makes the getter answer with a number, false with text.
  bool numeric;
  // Answered for a missing attribute, but only by text properties; a numeric one gives the number
  // 0 without looking here.
  const char16_t* absent;
  // Handed on by the setter so that the change is recorded as a move.
  bool positionChange;
};

constexpr LayerAttribute kLayerLeft{u"left", true, u"0", true};
constexpr LayerAttribute kLayerTop{u"top", true, u"0", true};
constexpr LayerAttribute kLayerWidth{u"width", true, u"0", false};
constexpr LayerAttribute kLayerHeight{u"height", true, u"0", false};
constexpr LayerAttribute kLayerVisibility{u"visibility", false, u"inherit", false};
// Read as text although it holds a number: a layer without it gives the string "0", while left
// gives the number 0.
constexpr LayerAttribute kLayerZIndex{u"z-index", false, u"0", true};

template <const LayerAttribute& Attribute>
bool GetLayerAttribute(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  JS::RootedObject self(cx);
  NodeThis layer;
  if (!NodeThisOf(args, &self, layer)) return false;
  const int attrId = AttrNameToId(Attribute.name, host::IsXmlDocument(layer.page), false);
  // An unknown name is treated like a missing attribute instead of asking for id zero.
  const char16_t* value = attrId ? layer.run->GetAttribute(attrId, nullptr, false) : nullptr;
  if (Attribute.numeric) {
    // Conversion stops at the first character that is not part of a number: "120px" gives 120 and
    // "auto" gives 0.
    args.rval().setInt32(value ? std::atoi(pl::ToUtf8(std::u16string_view(value)).c_str()) : 0);
    return true;
  }
  return PageTextResult(value ? CString(value) : CString(Attribute.absent), layer.page, args.rval());
}

template <const LayerAttribute& Attribute>
bool SetLayerAttribute(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  JS::RootedObject self(cx);
  NodeThis layer;
  if (!NodeThisOf(args, &self, layer) || !PageMayChange(cx, layer.page)) return false;
  CString value;
  if (!JSValueToCString(cx, args.get(0), value)) return false;
  // Comparing addresses singles out the visibility row, so other properties keep such words as
  // they are. The match is exact, and the getter does not translate back: after "show" is
  // assigned, "visible" is read.
  if (&Attribute == &kLayerVisibility) {
    if (value == u"show") value = u"visible";
    if (value == u"hide") value = u"hidden";
  }
  ChangeFormAttribute(layer, Attribute.name, value, Attribute.positionChange);
  return true;
}

// A layer's own document: the same object while it still stands for this
// layer.
bool GetLayerDocument(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  JS::RootedObject self(cx);
  NodeThis layer;
  if (!NodeThisOf(args, &self, layer)) return false;
  // The getter may be reached with an object of another class, which need not have the second
  // slot. Such an object gets a new Document on every read.
  const bool keeps = JS::GetClass(self) == &kLayerClass;
  if (keeps) {
    const JS::Value& kept = JS::GetReservedSlot(self, kLayerDocumentSlot);
    // The kept Document counts only while it still leads to this layer's run; otherwise a new one
    // is made below and takes its place in the slot.
    if (kept.isObject() && GetNativeFromJSObject(&kept.toObject(), false) == layer.run) {
      args.rval().set(kept);
      return true;
    }
  }
  JSObject* document = NewDocumentJSObject(cx, self, layer.page);
  if (!document) return false;
  if (keeps) JS::SetReservedSlot(self, kLayerDocumentSlot, JS::ObjectValue(*document));
  args.rval().setObject(*document);
  return true;
}

// Pairs the getter and setter built from the same row, so the two cannot drift apart. The name is
// dropped again after the table.
#define LAYER_PROPERTY(name, attribute)                                                                       \
  JS_PSGS(name, JSGuardedNative<GetLayerAttribute<attribute>>, JSGuardedNative<SetLayerAttribute<attribute>>, \
          JSPROP_ENUMERATE)

constexpr JSPropertySpec kLayerProperties[] = {
    LAYER_PROPERTY("left", kLayerLeft),
    LAYER_PROPERTY("top", kLayerTop),
    LAYER_PROPERTY("width", kLayerWidth),
    LAYER_PROPERTY("height", kLayerHeight),
    LAYER_PROPERTY("visibility", kLayerVisibility),
    LAYER_PROPERTY("zIndex", kLayerZIndex),
    JS_PSG("document", JSGuardedNative<GetLayerDocument>, JSPROP_ENUMERATE),
    JS_PS_END,
};

#undef LAYER_PROPERTY

// The common path of all seven classes. A null table means the class adds no members of that kind,
// and the last two nulls say there are no static ones.
JSObject* InitFormNodeClass(JSContext* cx, JS::HandleObject window, JS::HandleObject parentProto, const JSClass* cls,
                            const JSPropertySpec* properties, const JSFunctionSpec* functions) {
  return JS_InitClass(cx, window, parentProto, cls, JSNativeReturnTrue, 0, properties, functions, nullptr, nullptr);
}

}  // namespace

JSObject* InitFormJSClass(JSContext* cx, JS::HandleObject window, JS::HandleObject parentProto) {
  return InitFormNodeClass(cx, window, parentProto, &kFormClass, kFormProperties, nullptr);
}

JSObject* InitFormButJSClass(JSContext* cx, JS::HandleObject window, JS::HandleObject parentProto) {
  return InitFormNodeClass(cx, window, parentProto, &kFormButClass, kFormButProperties, kFocusFunctions);
}

JSObject* InitFormEltJSClass(JSContext* cx, JS::HandleObject window, JS::HandleObject parentProto) {
  return InitFormNodeClass(cx, window, parentProto, &kFormEltClass, kFormEltProperties, kFormEltFunctions);
}

JSObject* InitSelectJSClass(JSContext* cx, JS::HandleObject window, JS::HandleObject parentProto) {
  return InitFormNodeClass(cx, window, parentProto, &kSelectClass, kSelectProperties, kFocusFunctions);
}

JSObject* InitImageJSClass(JSContext* cx, JS::HandleObject window, JS::HandleObject parentProto) {
  return InitFormNodeClass(cx, window, parentProto, &kImageClass, kImageProperties, nullptr);
}

JSObject* InitLayerJSClass(JSContext* cx, JS::HandleObject window, JS::HandleObject parentProto) {
  return InitFormNodeClass(cx, window, parentProto, &kLayerClass, kLayerProperties, nullptr);
}

// With neither table, a Plugin object has only what the parent prototype gives it.
JSObject* InitPluginJSClass(JSContext* cx, JS::HandleObject window, JS::HandleObject parentProto) {
  return InitFormNodeClass(cx, window, parentProto, &kPluginClass, nullptr, nullptr);
}

// Built on the first call and kept until the program ends. Callers share the one object by
// reference, so a hook set through it is seen by all of them.
PluginPropertyNeighbours& GetPluginPropertyNeighbours() {
  static PluginPropertyNeighbours neighbours;
  return neighbours;
}

JSObject* NewLayerJSObject(JSContext* cx, JS::HandleObject parent, Run* run) {
  // The parent serves only to find the window it belongs to; it is not linked to the new object
  // here.
  JS::RootedObject window(cx, JS::GetNonCCWObjectGlobal(parent));
  // Must be entered before the object is made, so that the layer is created in the same realm as
  // the window whose prototype it takes.
  JSAutoRealm realm(cx, window);
  JS::RootedObject proto(cx, GetJSClassPrototype(window, JSBuiltInClass::kLayer));
  JS::RootedObject layer(cx, JS_NewObjectWithGivenProto(cx, &kLayerClass, proto));
  // A layer that cannot be bound to its run is not handed out, so callers must be ready for null.
  if (!layer || !BindJSObjectToRun(layer, run)) return nullptr;
  return layer;
}
