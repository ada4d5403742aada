// Class CSS: a positioned DIV or SPAN with its position and size in pixels
// and its visibility and stacking as texts, read from the computed style
// and written to the element's STYLE as one undoable edit each.
#include <cmath>
#include <cstdlib>

#include "engine/css/matching/style_lookup_table.h"
#include "engine/css/rules/style_set.h"
#include "engine/css/rules/style_value.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/model/history/style_tables.h"
#include "engine/model/runs/run.h"
#include "platform/base/strings/utf.h"
#include "script/api/document/document_class.h"
#include "script/api/frame/native_stubs.h"
#include "script/api/objects/inline_style_setter.h"
#include "script/api/objects/page_objects.h"
#include "script/nodes/js_node_objects.h"
#include "script/runtime/js_classes.h"
#include "script/runtime/js_interp.h"
#include "script/runtime/js_name_fallback.h"
#include "script/runtime/js_native_guard.h"
#include "script/runtime/js_report.h"
#include "script/runtime/js_strings.h"

namespace {

// The run, then the layer's own Document object once it was asked for.
constexpr uint32_t kDocumentSlot = 1;
// The slot count must stay above kDocumentSlot, as writing a slot the class does not declare is
// invalid.
constexpr JSClass kCSSClass = {"CSS", JSCLASS_HAS_RESERVED_SLOTS(2), nullptr, nullptr, nullptr, nullptr};

enum class Axis { kHorizontal, kVertical };

struct LengthProperty {
  int propertyId;
  Axis axis;
};

// The accessors take these constants as template arguments by reference, which needs objects with
// static storage. The axis picks the length call that resolves the value.
constexpr LengthProperty kLeft{STYLE_PROP_LEFT, Axis::kHorizontal};
constexpr LengthProperty kTop{STYLE_PROP_TOP, Axis::kVertical};
constexpr LengthProperty kWidth{STYLE_PROP_WIDTH, Axis::kHorizontal};
constexpr LengthProperty kHeight{STYLE_PROP_HEIGHT, Axis::kVertical};

// What a property call works on: the element, its page and its computed
// style (a reference held for the call).
struct Layer {
  Run* run = nullptr;
  CorvelDoc* page = nullptr;
  // Can be null even when FindLayer succeeds, so Pixels and Printed test it before they read.
  SmartPointer<StyleSet> style;
};

// Shared first step of the accessors. It fails when "this" is no object, when its run is gone or
// when no page is found, and sets no message itself. The style is fetched after the refresh, so a
// read that follows a write in the same script sees the new value.
bool FindLayer(const JS::CallArgs& args, JS::MutableHandleObject self, Layer& layer) {
  if (!args.thisv().isObject()) return false;
  self.set(&args.thisv().toObject());
  layer.run = GetNativeFromJSObject(self, false);
  layer.page = layer.run ? GetJSObjectDocument(self) : nullptr;
  if (!layer.page) return false;
  StyleLookupTable& table = layer.page->GetStyleLookupTable();
  // Styles changed by earlier writes are computed afresh.
  table.GetComputedStyle(nullptr, kStyleLayout);
  layer.style = table.GetComputedStyle(layer.run, kStyleLayout);
  return true;
}

// False means that the style gives no value, and pixels then keeps what the caller put there.
bool Pixels(const Layer& layer, const LengthProperty& property, int& pixels) {
  StyleValueRef value;
  if (!layer.style || !layer.style->GetProperty(property.propertyId, value)) return false;
  const double length = property.axis == Axis::kHorizontal ? value.GetHorizontalLength() : value.GetVerticalLength();
  // The cast drops the fraction towards zero: 12.7 becomes 12 and -12.7 becomes -12.
  pixels = static_cast<int>(length);
  return true;
}

bool Printed(const Layer& layer, int propertyId, CString& text) {
  StyleValueRef value;
  if (!layer.style || !layer.style->GetProperty(propertyId, value)) return false;
  value.Print(text);
  return true;
}

// The result of Pixels is ignored on purpose of the default: a length the style does not give
// reads as 0.
template <const LengthProperty& Property>
bool GetLength(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  JS::RootedObject self(cx);
  Layer layer;
  if (!FindLayer(args, &self, layer)) return false;
  int pixels = 0;
  Pixels(layer, Property, pixels);
  args.rval().setInt32(pixels);
  return true;
}

// The answer is a string even for zIndex. Without a value in the style, visibility reads "inherit"
// and zIndex "0".
template <int PropertyId>
bool GetText(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  JS::RootedObject self(cx);
  Layer layer;
  if (!FindLayer(args, &self, layer)) return false;
  CString text;
  if (!Printed(layer, PropertyId, text)) text = PropertyId == STYLE_PROP_VISIBILITY ? u"inherit" : u"0";
  JSString* string = JSNewStringFromCString(cx, text);
  if (!string) return false;
  args.rval().setString(string);
  return true;
}

// A layer's own document: the same object while it still stands for this
// element.
bool GetDocument(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  JS::RootedObject self(cx);
  Layer layer;
  if (!FindLayer(args, &self, layer)) return false;
  const JS::Value& kept = JS::GetReservedSlot(self, kDocumentSlot);
  // The kept object must still resolve to this layer's run; otherwise a new one is made and takes
  // its place in the slot.
  if (kept.isObject() && GetNativeFromJSObject(&kept.toObject(), false) == layer.run) {
    args.rval().set(kept);
    return true;
  }
  JSObject* document = NewDocumentJSObject(cx, self, layer.page);
  if (!document) return false;
  // The slot keeps the document alive along with the layer object, and is what makes l.document
  // === l.document hold.
  JS::SetReservedSlot(self, kDocumentSlot, JS::ObjectValue(*document));
  args.rval().setObject(*document);
  return true;
}

// The running script may change its own page only when its call allows it.
bool MayChange(JSContext* cx, const Layer& layer) {
  // Three cases pass: the layer is on another page than the current one, the current page may be
  // edited, or no script evaluation is running. The message is set just for the remaining case.
  if (layer.page != GetJSCurrentDocument() || JSMayEditCurrentDocument() || JSEvaluationDepth() == 0) return true;
  JSReportErrorFormat(cx, kMsgScriptNotPermitted);
  return false;
}

// One undoable edit of the element's STYLE, over the user's selection when
// it is on this page.
void Apply(const Layer& layer, int propertyId, const CString& text) {
  RunRange range;
  // A failed lookup leaves range untouched, so it is set here to span the element alone. With a
  // selection on the page the range can lie outside the layer; the property is still written to
  // the layer's run.
  if (!ApplicationSelectionOnPage(*layer.page, range)) range.SetRunSpan(layer.run, layer.run);
  // Width, height and visibility are not position changes, so for them STYLE is written afresh
  // from its declarations.
  const bool positionChange =
      propertyId == STYLE_PROP_LEFT || propertyId == STYLE_PROP_TOP || propertyId == STYLE_PROP_Z_INDEX;
  SetInlineStyleProperty(*layer.page, range, layer.run, propertyId, text, positionChange);
}

// Accepts an integer or a text that starts with one. The permission check comes before the value
// is looked at, so a refused script fails even with a value that would change nothing.
template <const LengthProperty& Property>
bool SetLength(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  JS::RootedObject self(cx);
  Layer layer;
  if (!FindLayer(args, &self, layer) || !MayChange(cx, layer)) return false;
  int wanted = 0;
  const JS::Value value = args.get(0);
  // A number with a fraction is not an int32 and takes the text path, where 10.5 becomes "10.5"
  // and then 10.
  if (value.isInt32()) {
    wanted = value.toInt32();
  } else {
    CString text;
    if (!JSValueToCString(cx, args.get(0), text)) return true;
    const std::string digits = pl::ToUtf8(text.Trim().View());
    char* end = nullptr;
    // Reads the leading integer and ignores the rest: "25px" gives 25 and "12.5" gives 12. For
    // "wide" end stays at the start of the text, and the assignment is dropped without an error.
    const long parsed = std::strtol(digits.c_str(), &end, 10);
    if (digits.empty() || end == digits.c_str()) return true;
    wanted = static_cast<int>(parsed);
  }
  int present = 0;
  // An equal value makes no edit, so setting "10" after 10 adds no undo step. When the style gives
  // no value the write goes ahead, even for 0.
  if (Pixels(layer, Property, present) && present == wanted) return true;
  CString text;
  text.Format(u"%dpx", wanted);
  Apply(layer, Property.propertyId, text);
  return true;
}

// The text is written as given, apart from the two visibility words below. No check is made here
// that it is a valid value.
template <int PropertyId>
bool SetText(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  JS::RootedObject self(cx);
  Layer layer;
  if (!FindLayer(args, &self, layer) || !MayChange(cx, layer)) return false;
  CString text;
  if (!JSValueToCString(cx, args.get(0), text)) return true;
  // The comparison respects case, so "show" becomes "visible" while "Show" goes to STYLE
  // unchanged. For zIndex no word is replaced.
  if (PropertyId == STYLE_PROP_VISIBILITY) {
    if (text == u"show") text = u"visible";
    if (text == u"hide") text = u"hidden";
  }
  CString present;
  // Compared after the replacement, so "show" on a layer that already prints "visible" makes no
  // edit.
  if (Printed(layer, PropertyId, present) && present == text) return true;
  Apply(layer, PropertyId, text);
  return true;
}

// These accessors sit on the class prototype, so a script can call them on an object that is no
// layer; FindLayer catches that. "document" has a getter and no setter.
constexpr JSPropertySpec kCSSProperties[] = {
    JS_PSGS("left", JSGuardedNative<GetLength<kLeft>>, JSGuardedNative<SetLength<kLeft>>, JSPROP_ENUMERATE),
    JS_PSGS("top", JSGuardedNative<GetLength<kTop>>, JSGuardedNative<SetLength<kTop>>, JSPROP_ENUMERATE),
    JS_PSGS("width", JSGuardedNative<GetLength<kWidth>>, JSGuardedNative<SetLength<kWidth>>, JSPROP_ENUMERATE),
    JS_PSGS("height", JSGuardedNative<GetLength<kHeight>>, JSGuardedNative<SetLength<kHeight>>, JSPROP_ENUMERATE),
    JS_PSGS("visibility", JSGuardedNative<GetText<STYLE_PROP_VISIBILITY>>,
            JSGuardedNative<SetText<STYLE_PROP_VISIBILITY>>, JSPROP_ENUMERATE),
    JS_PSGS("zIndex", JSGuardedNative<GetText<STYLE_PROP_Z_INDEX>>, JSGuardedNative<SetText<STYLE_PROP_Z_INDEX>>,
            JSPROP_ENUMERATE),
    JS_PSG("document", JSGuardedNative<GetDocument>, JSPROP_ENUMERATE),
    JS_PS_END,
};

}  // namespace

JSObject* InitCSSJSClass(JSContext* cx, JS::HandleObject window, JS::HandleObject parentProto) {
  return JS_InitClass(cx, window, parentProto, &kCSSClass, JSNativeReturnTrue, 0, kCSSProperties, nullptr, nullptr,
                      nullptr);
}

// The prototype is looked up in the parent's window, so the object gets the accessors registered
// there. An object that cannot be bound to its run is not handed out, as its accessors would have
// no run to work on.
JSObject* NewCSSJSObject(JSContext* cx, JS::HandleObject parent, Run* run) {
  JS::RootedObject window(cx, JS::GetNonCCWObjectGlobal(parent));
  JSAutoRealm realm(cx, window);
  JS::RootedObject proto(cx, GetJSClassPrototype(window, JSBuiltInClass::kCSS));
  JS::RootedObject layer(cx, JS_NewObjectWithGivenProto(cx, &kCSSClass, proto));
  if (!layer || !BindJSObjectToRun(layer, run)) return nullptr;
  return layer;
}
