// Class Element: attributes, tag name, inner and outer markup of an element
// run.
#include <cctype>
#include <climits>

#include "engine/document/core/corvel_doc.h"
#include "engine/edit/commands/doc_attribute_edits.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/attr_registry.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/names/tag_registry.h"
#include "engine/model/runs/run.h"
#include "script/api/frame/native_stubs.h"
#include "script/api/nodes/attribute_fallback.h"
#include "script/api/nodes/element_attribute_write.h"
#include "script/api/nodes/element_markup.h"
#include "script/api/nodes/node_classes.h"
#include "script/api/nodes/node_this.h"
#include "script/nodes/element_queries.h"
#include "script/nodes/js_node_objects.h"
#include "script/runtime/js_interp.h"
#include "script/runtime/js_native_guard.h"
#include "script/runtime/js_report.h"
#include "script/runtime/js_strings.h"
#include "script/runtime/script_host.h"
#include "script/runtime/script_messages.h"

namespace {

constexpr JSClass kElementClass = {"Element", JSCLASS_HAS_RESERVED_SLOTS(1), nullptr, nullptr, nullptr, nullptr};

// The element behind `this`, reported when it has left its page.
Run* ElementOf(JSContext* cx, const JS::CallArgs& args, JS::MutableHandleObject self) {
  if (!args.thisv().isObject()) return nullptr;
  // Set before the run is looked up, so callers may use self for the page as soon as a run comes
  // back.
  self.set(&args.thisv().toObject());
  (void)cx;
  return GetNativeFromJSObject(self, true);
}

bool ExactArguments(JSContext* cx, const JS::CallArgs& args, unsigned count, const char16_t* name) {
  // Surplus arguments are refused as well as missing ones. Callers index args directly after this
  // check.
  if (args.length() == count) return true;
  JSReportErrorFormat(cx, kMsgWrongArgumentCount, name);
  return false;
}

bool SetString(JSContext*, const CString& text, CorvelDoc* page, JS::MutableHandleValue out) {
  JSString* string = JSNewStringForDocument(text, page);
  if (!string) return false;
  out.setString(string);
  return true;
}

// Covers the content between the start and end tags, so replacing it leaves the element itself in
// place.
RunRange Inside(Run* run) {
  RunRange range;
  range.Set(run, kOffsetInsideStart, run, kOffsetInsideEnd, 2);
  return range;
}

// Covers the element together with its own tags, so replacing it replaces the element.
RunRange Span(Run* run) {
  RunRange range;
  range.SetRunSpan(run, run);
  return range;
}

// ---- properties ----

CString TagNameOf(const Run* run) {
  CString name;
  // The layer pseudo tags are internal ids, so scripts are given the HTML names instead.
  switch (run->tag) {
    case TAG_PSEUDO_XLAYERDIV:
    case TAG_PSEUDO_XLAYERDIVREL: name = u"DIV"; break;
    case TAG_PSEUDO_XLAYERSPAN:
    case TAG_PSEUDO_XLAYERSPANREL: name = u"SPAN"; break;
    default: {
      // The name as written in the source wins over the registry's, and an empty one counts as
      // missing. A tag written as "Div" is answered as "DIV" after the upper-casing below.
      const char16_t* written = run->internalAttrs.GetValue(ATTR_ORIG_START_TAG_NAME, nullptr);
      name = written && *written ? CString(written) : CString(TagIdToName(run->tag));
    }
  }
  name.MakeUpper();
  return name;
}

bool GetTagName(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  JS::RootedObject self(cx);
  Run* run = ElementOf(cx, args, &self);
  return run && SetString(cx, TagNameOf(run), GetJSObjectDocument(self), args.rval());
}

bool GetInnerHTML(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  JS::RootedObject self(cx);
  Run* run = ElementOf(cx, args, &self);
  if (!run) return false;
  CorvelDoc* page = GetJSObjectDocument(self);
  CString markup;
  // An element without content has no inner markup.
  if (run->IsContainer()) WriteRangeMarkup(page, Inside(run), markup);
  return SetString(cx, markup, page, args.rval());
}

bool GetOuterHTML(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  JS::RootedObject self(cx);
  Run* run = ElementOf(cx, args, &self);
  if (!run) return false;
  CorvelDoc* page = GetJSObjectDocument(self);
  CString markup;
  // For the html element the markup is everything inside the root run, so whatever stands beside
  // that element in the root is written too.
  if (run == page->GetHTMLRun()) {
    WriteRangeMarkup(page, Inside(page->GetRootRun()), markup);
  } else {
    WriteRangeMarkup(page, Span(run), markup);
  }
  return SetString(cx, markup, page, args.rval());
}

// One body serves both setters: Inner chooses between replacing the content and replacing the
// element. The permission check and the conversion of the value come before the edit, so a failure
// in either leaves the page as it was.
template <bool Inner>
bool SetMarkup(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  JS::RootedObject self(cx);
  Run* run = ElementOf(cx, args, &self);
  if (!run) return false;
  CorvelDoc* page = GetJSObjectDocument(self);
  if (!PageMayChange(cx, page)) return false;
  CString markup;
  // args.get(0) gives undefined when no argument was passed, where args[0] would need one to
  // exist.
  if (!JSValueToCString(cx, args.get(0), markup)) return false;
  // An element without content takes no inner markup.
  if (Inner && run->kind != RUN_ELEMENT) return true;
  // For outerHTML the replaced range contains run itself, so run must not be used after this call.
  ReplaceRangeWithMarkup(page, Inner ? Inside(run) : Span(run), markup);
  return true;
}

bool GetForm(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  JS::RootedObject self(cx);
  Run* run = ElementOf(cx, args, &self);
  if (!run) return false;
  Run* form = run->FindAncestorWithTag(TAG_FORM);
  JSObject* obj = form ? GetJSObjectForNode(form, GetJSObjectDocument(self)) : nullptr;
  if (obj) args.rval().setObject(*obj);
  return true;
}

// Handed to the attribute query as its list builder, so the node list belongs to the global the
// script is running in. Without a global it answers null.
JSObject* MakeNodeList(JSContext* cx, const JS::HandleValueArray& values) {
  JS::RootedObject global(cx, JS::CurrentGlobalOrNull(cx));
  return global ? NewNodeListJSObject(cx, global, values) : nullptr;
}

bool GetAttributes(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  JS::RootedObject self(cx);
  if (!ElementOf(cx, args, &self)) return false;
  return GetElementAttributesCollection(cx, self, args.rval(), MakeNodeList) != 0;
}

bool GetLinkedLockOuterHTML(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  JS::RootedObject self(cx);
  Run* run = ElementOf(cx, args, &self);
  if (!run) return false;
  CorvelDoc* page = GetJSObjectDocument(self);
  return SetString(cx, LinkedLockOuterHTML(page, run), page, args.rval());
}

// ---- functions ----

bool ElementGetAttribute(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  if (!ExactArguments(cx, args, 1, u"getAttribute")) return false;
  JS::RootedObject self(cx);
  if (!ElementOf(cx, args, &self)) return false;
  // This is the answer that remains when the query succeeds without finding a value.
  args.rval().setUndefined();
  return GetAttributeForScript(cx, self, args[0], args.rval()) != 0;
}

bool GetTranslatedAttribute(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  if (!ExactArguments(cx, args, 1, u"getTranslatedAttribute")) return false;
  JS::RootedObject self(cx);
  Run* run = ElementOf(cx, args, &self);
  CString name;
  if (!run || !JSValueToCString(cx, args[0], name)) return false;
  args.rval().setUndefined();
  const char16_t* value = run->GetAttributeByName(name, nullptr);
  // An attribute holding this marker, in upper or lower case, is answered as undefined, just like
  // a missing one.
  if (!value || CString(value).CompareNoCase(u"QV:NULL") == 0) return true;
  return SetString(cx, CString(value), GetJSObjectDocument(self), args.rval());
}

bool ElementSetAttribute(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  if (!ExactArguments(cx, args, 2, u"setAttribute")) return false;
  JS::RootedObject self(cx);
  // The order matters: ElementOf fills self, and the page is then taken from it for the permission
  // check.
  if (!ElementOf(cx, args, &self) || !PageMayChange(cx, GetJSObjectDocument(self))) return false;
  // This goes straight to the attribute, without the plugin step that a plain property write on a
  // plugin element goes through first.
  return WriteElementAttribute(cx, self, args[0], args[1]) != 0;
}

bool ElementRemoveAttribute(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  if (!ExactArguments(cx, args, 1, u"removeAttribute")) return false;
  if (!args.thisv().isObject()) return false;
  // ElementOf is not used here, because an element that has left its page is no failure for this
  // call.
  JS::RootedObject self(cx, &args.thisv().toObject());
  CorvelDoc* page = GetJSObjectDocument(self);
  if (!PageMayChange(cx, page)) return false;
  CString name;
  if (!JSValueToCString(cx, args[0], name)) return false;
  Run* run = GetNativeFromJSObject(self, true);
  if (!run) {
    // The lookup has reported the lost element, and the report is withdrawn so that the script
    // goes on as if the attribute had been removed. The permission and name checks above have
    // still been made.
    JS_ClearPendingException(cx);
    return true;
  }
  // The false keeps an unknown name out of the registry, unlike a write, which adds it. No element
  // can carry such an attribute, so an id of 0 ends the matter.
  const int attrId = AttrNameToId(name, host::IsXmlDocument(page), false);
  // The attribute is looked for first, so removing one that is not there makes no edit.
  if (attrId && run->GetAttribute(attrId, nullptr, false)) RemoveAttribute(*page, Span(run), run, attrId);
  return true;
}

bool HasTranslatedAttributes(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  if (!ExactArguments(cx, args, 0, u"hasTranslatedAttributes")) return false;
  JS::RootedObject self(cx);
  Run* run = ElementOf(cx, args, &self);
  if (!run) return false;
  bool found = false;
  // Only the run's ordinary attributes are walked, not its internalAttrs.
  const AttrEntry* cursor = run->attrs.entries;
  int id = 0, valueId = 0;
  // Testing found first ends the walk at the first match. NextEntry moves the cursor on and fills
  // both ids, of which only the name is used.
  while (!found && AttrList::NextEntry(cursor, &id, &valueId)) {
    // The prefix is 17 characters long, the same number that Left takes; changing one means
    // changing the other. The case is ignored, and any ending may follow the prefix.
    found = CString(AttrIdToName(id)).Left(17).CompareNoCase(u"qvTranslatedValue") == 0;
  }
  args.rval().setBoolean(found);
  return true;
}

// These accessors sit on the Element prototype, ahead of the attribute fallback, so their names
// never reach it. The read-only ones have a setter that does nothing: assigning to tagName is
// ignored, where an accessor without a setter would throw in strict mode.
constexpr JSPropertySpec kElementProperties[] = {
    JS_PSGS("tagName", JSGuardedNative<GetTagName>, JSNativeReturnTrue, 0),
    JS_PSGS("innerHTML", JSGuardedNative<GetInnerHTML>, JSGuardedNative<SetMarkup<true>>, 0),
    JS_PSGS("outerHTML", JSGuardedNative<GetOuterHTML>, JSGuardedNative<SetMarkup<false>>, 0),
    JS_PSGS("form", JSGuardedNative<GetForm>, JSNativeReturnTrue, 0),
    JS_PSGS("attributes", JSGuardedNative<GetAttributes>, JSNativeReturnTrue, 0),
    JS_PSGS("linkedLockOuterHTML", JSGuardedNative<GetLinkedLockOuterHTML>, JSNativeReturnTrue, 0),
    JS_PS_END,
};

// The numbers are only the length property that scripts see. Natives that insist on a count check
// it themselves through ExactArguments.
constexpr JSFunctionSpec kElementFunctions[] = {
    JS_GUARDED_FN("getAttribute", ElementGetAttribute, 1, 0),
    JS_GUARDED_FN("getTranslatedAttribute", GetTranslatedAttribute, 1, 0),
    JS_GUARDED_FN("setAttribute", ElementSetAttribute, 2, 0),
    JS_GUARDED_FN("removeAttribute", ElementRemoveAttribute, 1, 0),
    JS_GUARDED_FN("getElementsByTagName", JSGetElementsByTagName, 1, 0),
    JS_GUARDED_FN("getElementsByAttributeName", JSGetElementsByAttributeName, 1, 0),
    JS_GUARDED_FN("hasTranslatedAttributes", HasTranslatedAttributes, 0, 0),
    JS_FS_END,
};

}  // namespace

// Builds the chain from an element to the Element prototype, then the attribute fallback, then
// parentProto. Members declared here are therefore found first, and the fallback sees only names
// that neither the element nor this prototype has.
JSObject* InitElementJSClass(JSContext* cx, JS::HandleObject window, JS::HandleObject parentProto) {
  // A null parent is passed on as a null result, so a failure in setting up the parent class stops
  // here too.
  if (!parentProto) return nullptr;
  JS::RootedObject fallback(cx, NewAttributeFallbackPrototype(cx, parentProto));
  if (!fallback) return nullptr;
  // The constructor native does nothing but succeed. The object returned is the new Element
  // prototype, not the constructor.
  return JS_InitClass(cx, window, fallback, &kElementClass, JSNativeReturnTrue, 0, kElementProperties,
                      kElementFunctions, nullptr, nullptr);
}
