#include "script/nodes/element_queries.h"

#include "engine/model/names/attr_list.h"
#include "engine/model/names/attr_registry.h"
#include "script/nodes/js_node_objects.h"
#include "script/runtime/js_roots.h"
#include "script/runtime/script_test_fixture.h"
#include "script/testing/utf8_text.h"

namespace script_test {
namespace {

using script_testing::Text;

// Natives are plain functions and cannot capture the fixture, so SetUp leaves the document here
// and TearDown clears it.
TestDocument* g_document = nullptr;
// One "name=value" entry for each edit that reached the service, in order.
std::vector<std::string> g_attributeSets;

bool BodyNative(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  JSObject* body = GetJSObjectForNode(g_document->body, g_document->Doc());
  if (!body) return false;
  args.rval().setObject(*body);
  // The body object may belong to another compartment than the caller, so it is wrapped before
  // script receives it.
  return JS_WrapValue(cx, args.rval());
}

bool SetAttributeNative(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  JS::RootedObject self(cx, JS::ToObject(cx, args.thisv()));
  args.rval().setUndefined();
  // A missing argument arrives as undefined through args.get, so the native needs no count check.
  return self && SetAttributeForScript(cx, self, args.get(0), args.get(1));
}

bool GetAttributeNative(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  JS::RootedObject self(cx, JS::ToObject(cx, args.thisv()));
  // GetAttributeForScript leaves the result alone when the attribute is absent, so this default is
  // what script then sees.
  args.rval().setNull();
  return self && GetAttributeForScript(cx, self, args.get(0), args.rval());
}

bool FindNamedNative(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  JS::RootedObject self(cx, JS::ToObject(cx, args.thisv()));
  return self && FindNamedElements(cx, self, args.get(0), args.rval());
}

bool AttributesNative(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  JS::RootedObject self(cx, JS::ToObject(cx, args.thisv()));
  // Passes no makers, which exercises the plain array and the bare Attr objects.
  return self && GetElementAttributesCollection(cx, self, args.rval());
}

// The object model's makers: a collection that says so, attributes as
// "name=value" texts in boxes.
JSObject* TaggedCollection(JSContext* cx, const JS::HandleValueArray& elements) {
  JS::RootedObject array(cx, JS::NewArrayObject(cx, elements));
  // The "made" mark lets a script prove that the maker was used. It is defined without the
  // enumerable flag.
  if (!array || !JS_DefineProperty(cx, array, "made", JS::TrueHandleValue, 0)) return nullptr;
  return array;
}

JSObject* TextAttribute(JSContext* cx, const CString& name, const CString& value) {
  const CString text = name + u"=" + value;
  JS::RootedString string(cx, JS_NewUCStringCopyN(cx, text.GetString(), text.GetLength()));
  // A maker has to return an object, so the text is boxed as a String object; join() in the test
  // turns it back into text.
  JS::RootedValue boxed(cx, JS::StringValue(string));
  return string ? JS::ToObject(cx, boxed) : nullptr;
}

bool MadeAttributesNative(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  JS::RootedObject self(cx, JS::ToObject(cx, args.thisv()));
  return self && GetElementAttributesCollection(cx, self, args.rval(), TaggedCollection, TextAttribute);
}

// Gives each test a fresh document with the queries installed as script functions, an empty edit
// log and the logging edit service.
class ElementQueryTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    d = NewDocument();
    g_document = d;
    g_attributeSets.clear();
    // Writes the value to the run as well as logging it; otherwise a script could not read back
    // what it had set.
    GetScriptHostServices().setAttributeUndoable = [](CorvelDoc*, ::Run* element, const CString& name,
                                                      const CString& value) {
      g_attributeSets.push_back(Text(name) + "=" + Text(value));
      element->attrs.SetStringValue(AttrNameToId(name, false, true), value);
    };
    DefineNative(d, "body", BodyNative);
    DefineNative(d, "byTag", JSGetElementsByTagName);
    DefineNative(d, "byAttribute", JSGetElementsByAttributeName);
    DefineNative(d, "setAttr", SetAttributeNative);
    DefineNative(d, "getAttr", GetAttributeNative);
    DefineNative(d, "findNamed", FindNamedNative);
    DefineNative(d, "attrs", AttributesNative);
    DefineNative(d, "madeAttrs", MadeAttributesNative);
  }
  void TearDown() override {
    g_document = nullptr;
    ScriptTest::TearDown();
  }

  ::Run* Named(int tag, const char16_t* name, ::Run* parent = nullptr) {
    ::Run* run = d->AddElement(tag, parent);
    // A null name leaves the element without the attribute, which differs from an empty one.
    if (name) run->attrs.SetStringValue(ATTR_NAME, name);
    return run;
  }

  TestDocument* d = nullptr;
};

// Nine sibling elements carry their index as id, so the expected lists can be read against the
// array of tags.
TEST_F(ElementQueryTest, LayerDivAndSpanQueriesFindTheirLayerTagsInDocumentOrder) {
  const int kinds[] = {TAG_LAYER,
                       TAG_PSEUDO_XLAYERDIV,
                       TAG_DIV,
                       TAG_ILAYER,
                       TAG_PSEUDO_XLAYERDIVREL,
                       TAG_SPAN,
                       TAG_PSEUDO_XLAYERSPAN,
                       TAG_PSEUDO_XLAYERSPANREL,
                       TAG_P};
  for (int i = 0; i < 9; ++i) {
    ::Run* run = d->AddElement(kinds[i]);
    run->attrs.SetStringValue(ATTR_ID, CString(pl::FromUtf8(std::to_string(i)).c_str()));
  }
  // A layer inside a layer is found too: tag queries enter every container.
  d->AddElement(TAG_LAYER, d->body->GetFirstChild())->attrs.SetStringValue(ATTR_ID, u"in");
  // Defined by the first script and still there for the later ones, which run in the same document
  // scope.
  const char16_t* ids =
      u"function ids(list) { var s = []; for (var i = 0; i < list.length; i++) "
      u"s.push(getAttr.call(list[i], 'id')); return s.join(); }";
  // "in" follows "0" because it lies inside the first layer, and a parent comes before its
  // contents. Indexes 2, 5 and 8 are missing: plain DIV, SPAN and P are no layers.
  EXPECT_EQ(Text(EvaluateToText(d, CString(ids) + u"ids(byTag.call(body(), 'LAYER'))")), "0,in,1,3,4,6,7");
  // The plain DIV at 2 and the two DIV layer forms at 1 and 4, whose order comes from the document
  // and not from the tag list.
  EXPECT_EQ(Text(EvaluateToText(d, u"ids(byTag.call(body(), 'div'))")), "1,2,4");
  EXPECT_EQ(Text(EvaluateToText(d, u"ids(byTag.call(body(), 'span'))")), "5,6,7");
  EXPECT_EQ(Text(EvaluateToText(d, u"ids(byTag.call(body(), 'p'))")), "8");
}

// Covers the named properties of a tag query and the one, several and none results of a name
// query.
TEST_F(ElementQueryTest, SharedNamesBecomeArraysAndDigitNamesNoProperty) {
  Named(TAG_INPUT, u"a");
  Named(TAG_INPUT, u"b");
  Named(TAG_INPUT, u"a");
  Named(TAG_INPUT, u"1x");
  ::Run* select = Named(TAG_SELECT, u"s");
  Named(TAG_OPTION, u"hidden", select);
  // Four inputs are found, and "a" is shared by the first and third, so r.a is an array of those
  // same objects, while r.b is the element itself. "1x" is in the list but gets no property.
  EXPECT_EQ(Text(EvaluateToText(d,
                                u"var r = byTag.call(body(), 'input'); "
                                u"r.length + ' ' + r.a.length + ' ' + (r.a[0] === r[0]) + (r.a[1] === r[2]) + "
                                u"' ' + (r.b === r[1]) + ' ' + typeof r['1x']")),
            "4 2 truetrue true undefined");
  // The option named "hidden" gives 0 because the name query does not enter SELECT, while the
  // SELECT itself is found as "s".
  EXPECT_EQ(Text(EvaluateToText(
                d,
                u"var one = findNamed.call(body(), 'b'); getAttr.call(one, 'name') + ' ' + "
                u"findNamed.call(body(), 'a').length + ' ' + findNamed.call(body(), 'zz') + ' ' + "
                u"findNamed.call(body(), 'hidden') + ' ' + getAttr.call(findNamed.call(body(), 's'), 'name')")),
            "b 2 0 0 s");
}

// The query is called on the inner input, which has nothing below it, yet finds both named
// elements. Upper-case NAME finds them too, and an attribute nobody has gives undefined.
TEST_F(ElementQueryTest, AttributeQueryCoversTheWholeDocument) {
  ::Run* outer = Named(TAG_DIV, u"outer");
  Named(TAG_INPUT, u"inner", outer);
  EXPECT_EQ(
      Text(EvaluateToText(d,
                          u"var inner = findNamed.call(body(), 'inner'); "
                          u"byAttribute.call(inner, 'NAME').length + ' ' + typeof byAttribute.call(inner, 'href')")),
      "2 undefined");
}

// Covers too few arguments, too many, and one that is not a string. The number 5 is refused and
// not converted, and its message ends with the argument's position.
TEST_F(ElementQueryTest, WrongArgumentsAreScriptErrors) {
  const struct {
    const char16_t* script;
    const char16_t* message;
  } cases[] = {{u"byTag.call(body())", u"3058 getElementsByTagName"},
               {u"byTag.call(body(), 'a', 'b')", u"3058 getElementsByTagName"},
               {u"byAttribute.call(body(), 5)", u"3049 getElementsByAttributeName 1"}};
  for (const auto& c : cases) {
    CString result;
    EXPECT_NE(Evaluate(d, c.script, &result, u"test.js", false), 0);
    // Searches for the message inside the result, so text around it does not matter; the full
    // result is printed on failure.
    EXPECT_NE(result.Find(c.message), -1) << Text(result);
  }
}

TEST_F(ElementQueryTest, UnchangedOrObjectValuesMakeNoEdit) {
  ::Run* field = Named(TAG_INPUT, u"f");
  field->attrs.SetStringValue(ATTR_VALUE, u"Same");
  // Four calls lead to two edits: "Same" is already the value, {} is an object, "same" differs in
  // case, and title was absent before.
  EXPECT_EQ(Text(EvaluateToText(d,
                                u"var f = findNamed.call(body(), 'f'); setAttr.call(f, 'value', 'Same'); "
                                u"setAttr.call(f, 'value', {}); setAttr.call(f, 'value', 'same'); "
                                u"setAttr.call(f, 'title', 'T'); getAttr.call(f, 'value') + getAttr.call(f, 'title')")),
            "sameT");
  EXPECT_EQ(g_attributeSets, (std::vector<std::string>{"value=same", "title=T"}));
}

TEST_F(ElementQueryTest, AttributeLineBreaksFollowTheApplicationSetting) {
  // Holds each kind of break once: CR LF, LF and CR. All three must come out alike, with the pair
  // as a single break.
  Named(TAG_INPUT, u"f")->attrs.SetStringValue(ATTR_VALUE, u"a\r\nb\nc\rd");
  const char16_t* script = u"escape(getAttr.call(findNamed.call(body(), 'f'), 'VALUE'))";
  EXPECT_EQ(Text(EvaluateToText(d, script)), "a%0D%0Ab%0D%0Ac%0D%0Ad");
  // 10 is the character code of LF, so the same stored text now reads with %0A. The setting is
  // consulted on each read, and the attribute itself is unchanged.
  GetScriptHostServices().lineBreakSetting = [] { return 10; };
  EXPECT_EQ(Text(EvaluateToText(d, script)), "a%0Ab%0Ac%0Ad");
  // The null is the default set by the test's native, showing that an absent attribute leaves the
  // result alone.
  EXPECT_EQ(Text(EvaluateToText(d, u"getAttr.call(findNamed.call(body(), 'f'), 'title')")), "null");
}

TEST_F(ElementQueryTest, NavigationCacheAnswersUntilAnAttributeIsSet) {
  // Replaced for this test so that the name lookups and the direct tag queries below go through
  // the cache.
  GetScriptHostServices().usesNavigationCache = [](CorvelDoc*) { return true; };
  Named(TAG_INPUT, u"a");
  // The globals b and first stay defined for the scripts further down. Keeping b also keeps the
  // same body object, whose address is part of the key.
  EXPECT_EQ(Text(EvaluateToText(d,
                                u"var b = body(); var first = findNamed.call(b, 'a'); "
                                u"(findNamed.call(b, 'a') === first) + ''")),
            "true");
  // Two lookups of the same name share a single entry.
  EXPECT_EQ(NavigationCacheSize(), 1);
  // Added straight to the tree and not through setAttr, so nothing clears the cache.
  Named(TAG_INPUT, u"a");
  // The cache still answers with the one element until an attribute changes.
  EXPECT_EQ(Text(EvaluateToText(d, u"typeof findNamed.call(b, 'a').length")), "undefined");
  // The title has nothing to do with the name, but setting it empties the whole cache, and the
  // next lookup finds both elements as an array.
  EXPECT_EQ(Text(EvaluateToText(d, u"setAttr.call(first, 'title', 'x'); findNamed.call(b, 'a').length")), "2");

  CString ignored;
  ASSERT_EQ(EnsureDocumentJSScope(d->Doc(), ignored), 1);
  JSContext* cx = GetJSContext();
  JS::RootedObject scope(cx, GetDocumentScope(d->Doc()));
  // Direct engine calls need a current realm, which a script evaluation would otherwise have
  // entered. The objects are kept in rooted variables because each query allocates.
  JSAutoRealm realm(cx, scope);
  JS::RootedObject body(cx, GetJSObjectForNode(d->body, d->Doc()));
  const int tags[] = {TAG_INPUT};
  JS::RootedValue result(cx);
  ASSERT_EQ(QueryElementsByTags(cx, body, tags, 1, &result, nullptr, true, true), 1);
  // Starts out holding the first collection, which is the condition for a tag query to accept its
  // cache hit.
  JS::RootedValue again(cx, result);
  ASSERT_EQ(QueryElementsByTags(cx, body, tags, 1, &again, nullptr, true, true), 1);
  EXPECT_EQ(&again.toObject(), &result.toObject());
  // Starts as undefined, so the hit is refused and a new collection is built even though nothing
  // changed.
  JS::RootedValue fresh(cx);
  ASSERT_EQ(QueryElementsByTags(cx, body, tags, 1, &fresh, nullptr, true, true), 1);
  EXPECT_NE(&fresh.toObject(), &result.toObject());
}

TEST_F(ElementQueryTest, AttributeCollectionListsLiveEntriesInOrderWithLowerCaseNames) {
  ::Run* field = Named(TAG_INPUT, u"f");
  field->attrs.SetStringValue(ATTR_ID, u"gone");
  field->attrs.SetStringValue(ATTR_VALUE, u"V 1");
  // An attribute with an empty value must still be listed, and its mixed-case name must come back
  // in lower case.
  field->attrs.SetStringValue(AttrNameToId(u"Data-Extra", false, true), u"");
  field->attrs.Remove(ATTR_ID);  // leaves a free slot the collection skips
  // Name, value and data-extra appear in the order they were set, and the removed id leaves no gap
  // in the indexes.
  EXPECT_EQ(Text(EvaluateToText(d,
                                u"var a = attrs.call(findNamed.call(body(), 'f')); var s = []; "
                                u"for (var i = 0; i < a.length; i++) s.push(a[i].name + '=' + a[i].value); "
                                u"s.join() + ' ' + Array.isArray(a)")),
            "name=f,value=V 1,data-extra= true");
  // The same attributes through the makers: "made" shows the custom collection, and join() reads
  // the boxed texts.
  EXPECT_EQ(Text(EvaluateToText(d, u"var m = madeAttrs.call(findNamed.call(body(), 'f')); m.made + ' ' + m.join()")),
            "true name=f,value=V 1,data-extra=");
  // An element without attributes gives an empty collection and not a failure.
  EXPECT_EQ(Text(EvaluateToText(d, u"attrs.call(body()).length")), "0");
}

}  // namespace
}  // namespace script_test
