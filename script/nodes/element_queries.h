// The element queries of the script object model: elements by tag (with the
// layer tags that stand for DIV, SPAN and LAYER), by attribute and by name,
// over the run tree below an object's node; results of documents that use
// the navigation cache are remembered until an attribute changes.
#pragma once

#include "platform/base/strings/cstring.h"
#include "script/runtime/js_api.h"

// Makes a collection of element objects (the object model's collections);
// without one a plain array is made.
using JSCollectionMaker = JSObject* (*)(JSContext* cx, const JS::HandleValueArray& elements);

// The tag ids a tag query for tagId finds; returns their count (at most 6).
int ExpandQueryTag(int tagId, int* tags);

// The elements below the object's node whose tag is in the list, in document
// order; with skip the contents of layers and SELECT are not entered. Each
// element with a name (or id) that does not begin with a digit is also a
// property of the result (an array when several share the name). 0 when the
// result cannot be made.
int QueryElementsByTags(JSContext* cx, JS::HandleObject object, const int* tags, int count,
                        JS::MutableHandleValue result, JSCollectionMaker maker, bool skip, bool useCache);
// The elements below the node whose "name" (else "id") is exactly the name:
// one gives the element, several an array; none leaves the result 0.
int FindNamedElements(JSContext* cx, JS::HandleObject object, JS::HandleValue name, JS::MutableHandleValue result);

// The attribute of the object's node as a string, its line breaks those of
// the application's setting; an absent attribute
// leaves the result as it was. 0 without a node.
int GetAttributeForScript(JSContext* cx, JS::HandleObject object, JS::HandleValue name, JS::MutableHandleValue result);
// The value the node's run gives for the attribute name through its own
// lookup (translated values included).
int GetTranslatedAttributeForScript(JSContext* cx, JS::HandleObject object, JS::HandleValue name,
                                    JS::MutableHandleValue result);
// Makes the attribute object of one attribute (the object model's Attr).
using JSAttributeMaker = JSObject* (*)(JSContext* cx, const CString& name, const CString& value);
// The element's attributes in list order, each an attribute object of its
// lower-cased name and its value, in a collection. Without makers: objects
// of the Attr class with "name" and "value", in a plain array. 0 without a
// node or when a value cannot be made.
int GetElementAttributesCollection(JSContext* cx, JS::HandleObject object, JS::MutableHandleValue result,
                                   JSCollectionMaker maker = nullptr, JSAttributeMaker attributeMaker = nullptr);
// An object value changes nothing; an unchanged value makes no edit.
int SetAttributeForScript(JSContext* cx, JS::HandleObject object, JS::HandleValue name, JS::HandleValue value);

// The natives of the Document and Element classes.
bool JSGetElementsByTagName(JSContext* cx, unsigned argc, JS::Value* vp);
bool JSGetElementsByAttributeName(JSContext* cx, unsigned argc, JS::Value* vp);
