/*
 * Answers script queries over the run tree by walking the runs below a node, collecting matches in
 * document order and turning them into script objects. Tag queries also hang named elements on the
 * result as properties, while name queries give one element, an array or 0. Where the document
 * uses the navigation cache, results are stored under a key made from the object's address, and
 * setting a non-object attribute value clears that cache. The int functions return 0 for failure
 * and 1 for success, even when nothing was found; the two natives at the end check their arguments
 * and turn this into the engine's true or false.
 */
#include "script/nodes/element_queries.h"

#include <string_view>
#include <vector>

#include "engine/model/names/attr_ids.h"
#include "engine/model/names/attr_list.h"
#include "engine/model/names/attr_registry.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/names/tag_registry.h"
#include "engine/model/runs/run.h"
#include "engine/model/runs/value_pool.h"
#include "script/nodes/js_node_objects.h"
#include "script/runtime/js_classes.h"
#include "script/runtime/js_document_scope.h"
#include "script/runtime/js_report.h"
#include "script/runtime/script_host.h"

namespace {

// Containers whose contents a walk with skip leaves out. The container itself is still visited.
bool IsSkipContainer(int tag) {
  switch (tag) {
    case TAG_ILAYER:
    case TAG_LAYER:
    case TAG_SELECT:
    case TAG_PSEUDO_XLAYERDIVREL:
    case TAG_PSEUDO_XLAYERDIV:
    case TAG_PSEUDO_XLAYERSPANREL:
    case TAG_PSEUDO_XLAYERSPAN: return true;
    default: return false;
  }
}

// Visits the runs below root (not root itself) in document order.
template <typename Visit>
void WalkBelow(Run* root, bool skip, Visit&& visit) {
  for (Run* child = root->GetFirstChild(); child; child = child->NextRaw()) {
    visit(child);
    // The visit comes before this test, so with skip a SELECT is reported but its OPTIONs are not.
    // Recursion goes as deep as the containers nest.
    if (child->IsContainer() && !(skip && child->IsTagged() && IsSkipContainer(child->tag))) {
      WalkBelow(child, skip, visit);
    }
  }
}

// Converts any value as script would, so an object's own toString may run here and may throw. On
// false the caller must not use the text.
bool JSStringToCString(JSContext* cx, JS::HandleValue value, CString& text) {
  JS::RootedString string(cx, JS::ToString(cx, value));
  if (!string) return false;
  std::u16string chars(JS_GetStringLength(string), u'\0');
  if (!JS_CopyStringChars(cx, mozilla::Range<char16_t>(chars.data(), chars.size()), string)) return false;
  text = CString(chars.c_str(), static_cast<int>(chars.size()));
  return true;
}

const char16_t* NameTextOf(const Run* run) {
  const char16_t* name = AttrList::GetStringValue(&run->attrs, ATTR_NAME, nullptr);
  // An empty name counts as missing and falls back to the id. The result can still be null, or
  // empty when the id is.
  if (!name || !*name) name = AttrList::GetStringValue(&run->attrs, ATTR_ID, nullptr);
  return name;
}

CString NameOf(const Run* run) {
  const char16_t* name = NameTextOf(run);
  return name ? CString(name) : CString();
}

// Compared in place: a page's every element is asked on each lookup.
bool HasName(const Run* run, const CString& name) {
  const char16_t* own = NameTextOf(run);
  // The comparison is exact, case included. An element with neither name nor id matches the empty
  // name.
  return own ? name.View() == std::u16string_view(own) : name.IsEmpty();
}

// Element objects of the runs, in order; false when one cannot be made.
bool ObjectsOf(const std::vector<Run*>& runs, CorvelDoc* document, JS::MutableHandleValueVector out) {
  // Keeps out[i] the object of runs[i], on which DefineNamedMembers relies. The objects go into a
  // rooted vector because making the next one may start a garbage collection.
  for (Run* run : runs) {
    JSObject* element = GetJSObjectForNode(run, document);
    if (!element || !out.append(JS::ObjectValue(*element))) return false;
  }
  return true;
}

bool DefineNamedMembers(JSContext* cx, JS::HandleObject result, const std::vector<Run*>& runs,
                        JS::HandleValueVector objects) {
  std::vector<CString> names;
  names.reserve(runs.size());
  // The names are copied, since duplicates are blanked below and the runs must stay as they are.
  for (Run* run : runs) names.push_back(NameOf(run));
  JS::RootedValue member(cx);
  for (size_t i = 0; i < names.size(); ++i) {
    const CString name = names[i];
    // Skips elements without a name, duplicates already gathered, and names that start with a
    // digit, which could clash with the collection's indexes.
    if (name.IsEmpty() || (name[0] >= u'0' && name[0] <= u'9')) continue;
    JS::RootedValueVector same(cx);
    if (!same.append(objects[i])) return false;
    for (size_t j = i + 1; j < names.size(); ++j) {
      if (names[j] == name) {
        if (!same.append(objects[j])) return false;
        // Blanked so the outer loop passes over it later. For a, b, a the first round gathers
        // elements 0 and 2 under "a", the second defines "b", and the third finds an empty name.
        names[j].Empty();
      }
    }
    if (same.length() > 1) {
      JSObject* array = JS::NewArrayObject(cx, same);
      if (!array) return false;
      member.setObject(*array);
    } else {
      member = objects[i];
    }
    const std::u16string_view chars = name.View();
    // A name the collection cannot take (its "length") is left out.
    if (!JS_DefineUCProperty(cx, result, chars.data(), chars.size(), member, JSPROP_ENUMERATE)) {
      // A refused name is no failure of the query, and an exception left pending would disturb the
      // engine calls that follow.
      JS_ClearPendingException(cx);
    }
  }
  return true;
}

std::u16string WithLineBreaks(const char16_t* text, const char16_t* lineBreak) {
  std::u16string out;
  for (const char16_t* c = text; *c; ++c) {
    if (*c == u'\r' || *c == u'\n') {
      // A CR LF pair counts as one break. Looking one character ahead stays within the text, as
      // the terminator follows the last character.
      if (*c == u'\r' && c[1] == u'\n') ++c;
      out += lineBreak;
    } else {
      out.push_back(*c);
    }
  }
  return out;
}

// Joins the address in hex, a kind and the rest: object 0x1f0 with kind "n" and name "a" gives
// "1f0na". The kinds used, "t" and "n", are not hex digits, so the end of the address is
// unambiguous.
CString CacheKey(JSObject* object, const char16_t* kind, const CString& what) {
  CString key;
  key.Format(u"%llx%s%s", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(object)), kind,
             what.GetString());
  return key;
}

bool CheckSingleStringArgument(JSContext* cx, const JS::CallArgs& args, const char* function) {
  if (args.length() != 1) {
    JSReportErrorFormat(cx, kMsgWrongArgumentCount, function);
    return false;
  }
  // The argument is not converted: a number is an error here, though JSStringToCString could turn
  // it into text.
  if (!args[0].isString()) {
    JSReportErrorFormat(cx, kMsgWrongArgumentType, function, 1);
    return false;
  }
  return true;
}

JSObject* NewBareAttribute(JSContext* cx, JS::HandleObject element, const CString& name, const CString& value) {
  // The prototype comes from the element's own global, so the attribute belongs to the same page
  // as the element. The element must not be a cross-compartment wrapper.
  JS::RootedObject proto(cx, GetJSClassPrototype(JS::GetNonCCWObjectGlobal(element), JSBuiltInClass::kAttr));
  JS::RootedObject attribute(cx, JS_NewObjectWithGivenProto(cx, nullptr, proto));
  JS::RootedString nameString(cx, JS_NewUCStringCopyN(cx, name.GetString(), name.GetLength()));
  JS::RootedString valueString(cx, JS_NewUCStringCopyN(cx, value.GetString(), value.GetLength()));
  if (!attribute || !nameString || !valueString ||
      !JS_DefineProperty(cx, attribute, "name", nameString, JSPROP_ENUMERATE) ||
      !JS_DefineProperty(cx, attribute, "value", valueString, JSPROP_ENUMERATE)) {
    return nullptr;
  }
  return attribute;
}

}  // namespace

// Puts the asked tag first, which the cache key in QueryElementsByTags relies on. The caller's
// array needs room for six, the LAYER case. The expansion runs one way: LAYER finds the layer
// forms of DIV and SPAN, but DIV does not find LAYER.
int ExpandQueryTag(int tagId, int* tags) {
  int count = 0;
  tags[count++] = tagId;
  switch (tagId) {
    case TAG_DIV:
      tags[count++] = TAG_PSEUDO_XLAYERDIV;
      tags[count++] = TAG_PSEUDO_XLAYERDIVREL;
      break;
    case TAG_LAYER:
      tags[count++] = TAG_ILAYER;
      tags[count++] = TAG_PSEUDO_XLAYERDIV;
      tags[count++] = TAG_PSEUDO_XLAYERDIVREL;
      tags[count++] = TAG_PSEUDO_XLAYERSPAN;
      tags[count++] = TAG_PSEUDO_XLAYERSPANREL;
      break;
    case TAG_SPAN:
      tags[count++] = TAG_PSEUDO_XLAYERSPAN;
      tags[count++] = TAG_PSEUDO_XLAYERSPANREL;
      break;
    default: break;
  }
  return count;
}

int QueryElementsByTags(JSContext* cx, JS::HandleObject object, const int* tags, int count,
                        JS::MutableHandleValue result, JSCollectionMaker maker, bool skip, bool useCache) {
  Run* node = GetNativeFromJSObject(object, false);
  CorvelDoc* document = GetJSObjectDocument(object);
  if (!node || count < 1) return 0;
  const bool cached = useCache && host::UsesNavigationCache(document);
  CString key;
  if (cached) {
    key = CacheKey(object, u"t", CString());
    // The first tag stands for the whole list in the key.
    key.AppendFormat(u"%x", tags[0]);
    if (JSObject* hit = FindInNavigationCache(key)) {
      // The result is also an input: a hit counts when the caller already holds that very
      // collection, which then stays as it is. Otherwise a new one is made and takes the cached
      // one's place.
      if (result.isObject() && &result.toObject() == hit) return 1;
    }
  }
  std::vector<Run*> runs;
  WalkBelow(node, skip, [&](Run* run) {
    if (!run->IsTagged()) return;
    for (int i = 0; i < count; ++i) {
      if (run->tag == tags[i]) {
        runs.push_back(run);
        // Leaves the visitor at the first match, so a run is collected once even if a tag is
        // listed twice.
        return;
      }
    }
  });
  JS::RootedValueVector objects(cx);
  if (!ObjectsOf(runs, document, &objects)) return 0;
  JS::RootedObject made(cx, maker ? maker(cx, objects) : JS::NewArrayObject(cx, objects));
  if (!made) return 0;
  result.setObject(*made);
  if (!DefineNamedMembers(cx, made, runs, objects)) return 0;
  // Stored last, so the cache never receives a collection whose named members are still being
  // defined.
  if (cached) StoreInNavigationCache(key, made);
  return 1;
}

int FindNamedElements(JSContext* cx, JS::HandleObject object, JS::HandleValue nameValue,
                      JS::MutableHandleValue result) {
  Run* node = GetNativeFromJSObject(object, false);
  CorvelDoc* document = GetJSObjectDocument(object);
  CString name;
  if (!node || !JSStringToCString(cx, nameValue, name)) return 0;
  const bool cached = host::UsesNavigationCache(document);
  const CString key = CacheKey(object, u"n", name);
  if (cached) {
    if (JSObject* hit = FindInNavigationCache(key)) {
      // Unlike in the tag query, a hit is handed out whatever the caller held before.
      result.setObject(*hit);
      return 1;
    }
  }
  std::vector<Run*> runs;
  // Walks with skip, so names inside layers and SELECT are not found from outside them.
  WalkBelow(node, true, [&](Run* run) {
    if (run->IsTagged() && HasName(run, name)) runs.push_back(run);
  });
  if (runs.empty()) {
    // No match is a success with the number 0. It is not cached, so an element added later is
    // found at once.
    result.setInt32(0);
    return 1;
  }
  JS::RootedValueVector objects(cx);
  if (!ObjectsOf(runs, document, &objects)) return 0;
  if (objects.length() == 1) {
    result.set(objects[0]);
  } else {
    JSObject* array = JS::NewArrayObject(cx, objects);
    if (!array) return 0;
    result.setObject(*array);
  }
  // The result is an element or an array by now, so reading it as an object is valid.
  if (cached) StoreInNavigationCache(key, &result.toObject());
  return 1;
}

int GetAttributeForScript(JSContext* cx, JS::HandleObject object, JS::HandleValue nameValue,
                          JS::MutableHandleValue result) {
  Run* node = GetNativeFromJSObject(object, false);
  CString name;
  if (!node || !JSStringToCString(cx, nameValue, name)) return 0;
  const int attrId = AttrNameToId(name, host::IsXmlDocument(GetJSObjectDocument(object)), false);
  const char16_t* value = attrId ? AttrList::GetStringValue(&node->attrs, attrId, nullptr) : nullptr;
  // An unknown attribute name has id 0 and ends here as well. The result is left untouched, so
  // callers set their own default first.
  if (!value) return 1;
  const std::u16string text = WithLineBreaks(value, host::QueryAppInterfaceValue());
  JSString* string = JS_NewUCStringCopyN(cx, text.data(), text.size());
  if (!string) return 0;
  result.setString(string);
  return 1;
}

int GetTranslatedAttributeForScript(JSContext* cx, JS::HandleObject object, JS::HandleValue nameValue,
                                    JS::MutableHandleValue result) {
  Run* node = GetNativeFromJSObject(object, false);
  CString name;
  if (!node || !JSStringToCString(cx, nameValue, name)) return 0;
  // Looks up by name through the run itself and passes line breaks on unchanged, unlike
  // GetAttributeForScript.
  const char16_t* value = node->GetAttributeByName(name, nullptr);
  if (!value) return 1;
  JSString* string = JS_NewUCStringCopyZ(cx, value);
  if (!string) return 0;
  result.setString(string);
  return 1;
}

int SetAttributeForScript(JSContext* cx, JS::HandleObject object, JS::HandleValue nameValue, JS::HandleValue value) {
  // Comes before the node lookup, so an object value succeeds even without a node. Null is not an
  // object here and goes on to be stored as the text "null".
  if (value.isObject()) return 1;
  Run* node = GetNativeFromJSObject(object, false);
  CorvelDoc* document = GetJSObjectDocument(object);
  CString name, text;
  if (!node || !JSStringToCString(cx, nameValue, name) || !JSStringToCString(cx, value, text)) return 0;
  const int attrId = AttrNameToId(name, host::IsXmlDocument(document), false);
  const char16_t* current = attrId ? AttrList::GetStringValue(&node->attrs, attrId, nullptr) : nullptr;
  // The comparison is case-sensitive, so "Same" to "same" is an edit. A name without an id has no
  // current value and is passed on as one too.
  if (!current || text != current) host::SetAttributeUndoable(document, node, name, text);
  // The whole cache goes, even when the value was unchanged, because a new name or id can alter
  // the results kept for other objects.
  if (host::UsesNavigationCache(document)) ClearNavigationCache();
  return 1;
}

int GetElementAttributesCollection(JSContext* cx, JS::HandleObject object, JS::MutableHandleValue result,
                                   JSCollectionMaker maker, JSAttributeMaker attributeMaker) {
  Run* node = GetNativeFromJSObject(object, false);
  if (!node) return 0;
  JS::RootedValueVector attributes(cx);
  // Rooted outside the loop and reused, so the current attribute survives the allocations made
  // while it is appended.
  JS::RootedObject attribute(cx);
  const AttrEntry* cursor = node->attrs.entries;
  int id = 0;
  int valueId = 0;
  while (AttrList::NextEntry(cursor, &id, &valueId)) {
    CString name = AttrIdToName(id);
    name.MakeLower();
    const CString value = ValuePool::GetString(valueId, u"");
    attribute = attributeMaker ? attributeMaker(cx, name, value) : NewBareAttribute(cx, object, name, value);
    if (!attribute || !attributes.append(JS::ObjectValue(*attribute))) return 0;
  }
  JSObject* made = maker ? maker(cx, attributes) : JS::NewArrayObject(cx, attributes);
  if (!made) return 0;
  result.setObject(*made);
  return 1;
}

bool JSGetElementsByTagName(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  if (!CheckSingleStringArgument(cx, args, "getElementsByTagName")) return false;
  JS::RootedObject self(cx, JS::ToObject(cx, args.thisv()));
  CString tagName;
  if (!self || !JSStringToCString(cx, args[0], tagName)) return false;
  const int tag = TagNameToId(tagName, false);
  int tags[6];
  const int count = ExpandQueryTag(tag, tags);
  // No maker, no skip and no cache: each call gives a new plain array and looks inside layers and
  // SELECT too.
  return QueryElementsByTags(cx, self, tags, count, args.rval(), nullptr, false, false) != 0;
}

bool JSGetElementsByAttributeName(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  if (!CheckSingleStringArgument(cx, args, "getElementsByAttributeName")) return false;
  JS::RootedObject self(cx, JS::ToObject(cx, args.thisv()));
  CString attrName;
  if (!self || !JSStringToCString(cx, args[0], attrName)) return false;
  CorvelDoc* document = GetJSObjectDocument(self);
  // The walk starts at the document's root, so the element the method is called on merely selects
  // the document.
  Run* root = host::RootRun(document);
  const int attrId = AttrNameToId(attrName, false, false);
  // Set before the early returns, so script gets undefined instead of an empty array when nothing
  // matches.
  args.rval().setUndefined();
  if (!root || !attrId) return true;
  std::vector<Run*> runs;
  WalkBelow(root, false, [&](Run* run) {
    if (run->IsTagged() && AttrList::GetStringValue(&run->attrs, attrId, nullptr)) runs.push_back(run);
  });
  if (runs.empty()) return true;
  JS::RootedValueVector objects(cx);
  if (!ObjectsOf(runs, document, &objects)) return false;
  JSObject* array = JS::NewArrayObject(cx, objects);
  if (!array) return false;
  args.rval().setObject(*array);
  return true;
}
