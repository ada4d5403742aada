/*
 * Takes document nodes to their script objects and back with a running script engine. The fixture
 * gives each test a document with a live script scope, because a node has no object without one.
 * Several tests then break the link between node and object by closing the scope, freeing the node
 * or moving it to another document's tree, and expect null where the node can no longer be
 * reached. The last ones cover neighbouring state: the navigation cache, the behavior element,
 * failing document scripts and the list of documents that scripts opened.
 */
#include "script/nodes/js_node_objects.h"

#include "script/runtime/script_messages.h"
#include "script/runtime/script_test_fixture.h"

namespace {

using script_test::ScriptTest;
using script_test::TestDocument;

class NodeObjectTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    doc = NewDocument();
    CString ignored;
    // The result 1 means a usable scope. The assertion is fatal, so a test body does not run when
    // the scope could not be made.
    ASSERT_EQ(EnsureDocumentJSScope(doc->Doc(), ignored), 1);
    SetJSCurrentDocument(doc->Doc());
  }
  ::Run* Input(const char16_t* type) {
    ::Run* input = doc->AddElement(TAG_INPUT);
    // A null type leaves the attribute off, so that an input without any type can be tested too.
    if (type) input->SetAttribute(ATTR_TYPE, type, nullptr);
    return input;
  }
  // JS::GetClass needs an object, so a node without one gives the text "none", which then shows as
  // an ordinary mismatch.
  const char* ClassOf(::Run* run) {
    JSObject* obj = GetJSObjectForNode(run, doc->Doc());
    return obj ? JS::GetClass(obj)->name : "none";
  }
  TestDocument* doc = nullptr;
};

TEST_F(NodeObjectTest, NodesGetTheClassOfTheirKind) {
  // The type picks the class of an input and its letter case does not count: "Submit" and "RADIO"
  // give FormBut, while "text" and a missing type give FormElt.
  EXPECT_STREQ(ClassOf(Input(u"Submit")), "FormBut");
  EXPECT_STREQ(ClassOf(Input(u"RADIO")), "FormBut");
  EXPECT_STREQ(ClassOf(Input(u"text")), "FormElt");
  EXPECT_STREQ(ClassOf(Input(nullptr)), "FormElt");
  EXPECT_STREQ(ClassOf(doc->AddElement(TAG_FORM)), "Form");
  EXPECT_STREQ(ClassOf(doc->AddElement(TAG_LAYER)), "Layer");
  EXPECT_STREQ(ClassOf(doc->AddElement(TAG_PSEUDO_XLAYERSPAN)), "CSS");
  EXPECT_STREQ(ClassOf(doc->AddElement(TAG_OBJECT)), "Plugin");
  EXPECT_STREQ(ClassOf(doc->AddElement(TAG_DIV)), "Element");
  ::Run* text = factory.CreateText(1);
  doc->body->AppendChild(text);
  EXPECT_STREQ(ClassOf(text), "Text");
  ::Run* comment = factory.CreateDirective();
  doc->body->AppendChild(comment);
  EXPECT_STREQ(ClassOf(comment), "Comment");
}

TEST_F(NodeObjectTest, SameNodeSameObjectAndBackToTheNode) {
  // Another scoped document keeps the engine running across the reopening.
  auto* keeper = NewDocument(u"C:\\site\\keeper.htm");
  CString ignored;
  ASSERT_EQ(EnsureDocumentJSScope(keeper->Doc(), ignored), 1);
  ::Run* div = doc->AddElement(TAG_DIV);
  JSContext* cx = GetJSContext();
  // The root keeps the object alive through the collection below and follows it if it moves, so
  // the comparison afterwards is still with the same object.
  JS::RootedObject obj(cx, GetJSObjectForNode(div, doc->Doc()));
  ASSERT_NE(obj, nullptr);
  JS_GC(cx);
  EXPECT_EQ(GetJSObjectForNode(div, doc->Doc()), obj);
  EXPECT_EQ(GetNativeFromJSObject(obj, true), div);
  EXPECT_EQ(GetJSObjectDocument(obj), doc->Doc());
  // No document is passed here; the node already has its object, and the cell must still lead back
  // to the node.
  JSNodeCell* cell = NewRootedJSNode(div, nullptr);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(JSObjectToRun(cell), div);
  // The release frees the cell, so this has to be the last use of it.
  EXPECT_EQ(ReleaseRootedJSNode(cell), div);

  // Closed and opened again: a new object.
  ReleaseDocumentJSObjects(doc->Doc());
  // Closing the scope takes the script data off the run, which is why the next lookup has to make
  // an object instead of finding the old one.
  EXPECT_EQ(div->GetScriptData(), nullptr);
  EXPECT_EQ(GetNativeFromJSObject(obj, false), nullptr) << "the object outlives its scope as an empty shell";
  ASSERT_EQ(EnsureDocumentJSScope(doc->Doc(), ignored), 1);
  JSObject* again = GetJSObjectForNode(div, doc->Doc());
  ASSERT_NE(again, nullptr);
  // The old object is still rooted, so its address cannot have been reused and a different pointer
  // really means a new object.
  EXPECT_NE(again, obj.get());
}

bool g_resolved = false;
CorvelDoc* g_objectDocument = nullptr;

TEST_F(NodeObjectTest, ObjectWithoutAWindowTakesTheDocumentOfTheRunningFunction) {
  doc->command = true;
  DefineNative(doc, "whose", [](JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    JS::RootedObject loose(cx);
    {
      // Inside the engine's own global the new object belongs to no document window. Made in the
      // caller's realm it would belong to the document directly, and the fallback to the running
      // function would not be tested. The realm is left again before the document is asked for.
      JSAutoRealm realm(cx, GetJSGlobalObject());
      loose = JS_NewPlainObject(cx);
    }
    g_objectDocument = loose ? GetJSObjectDocument(loose) : nullptr;
    args.rval().setUndefined();
    return loose != nullptr;
  });
  EXPECT_EQ(EvaluateToText(doc, u"function run() { whose(); } run(); 'ran'"), u"ran");
  EXPECT_EQ(g_objectDocument, doc->Doc());

  JSContext* cx = GetJSContext();
  JSAutoRealm realm(cx, GetJSGlobalObject());
  JS::RootedObject idle(cx, JS_NewPlainObject(cx));
  EXPECT_EQ(GetJSObjectDocument(idle), nullptr) << "no function runs";
}

TEST_F(NodeObjectTest, StaleElementGivesNullAndMessage3050) {
  ::Run* div = doc->AddElement(TAG_DIV);
  DefineNative(doc, "resolve", [](JSContext*, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    // The answer is also the native's return value: false with an error pending makes the engine
    // throw that error into the calling script.
    g_resolved = args.get(0).isObject() && GetNativeFromJSObject(&args.get(0).toObject(), true);
    args.rval().setUndefined();
    return g_resolved;
  });
  JSContext* cx = GetJSContext();
  JS::RootedObject obj(cx, GetJSObjectForNode(div, doc->Doc()));
  {
    JS::RootedObject scope(cx, GetDocumentScope(doc->Doc()));
    // The property has to be defined from within the scope's own realm; it makes the object
    // reachable for the scripts below as "kept".
    JSAutoRealm realm(cx, scope);
    JS::RootedValue value(cx, JS::ObjectValue(*obj));
    ASSERT_TRUE(JS_DefineProperty(cx, scope, "kept", value, JSPROP_ENUMERATE));
  }
  // Resolving works while the element lives, so the failure further down can only come from
  // freeing it.
  EXPECT_EQ(EvaluateToText(doc, u"resolve(kept); 'ok'"), u"ok");
  factory.Free(div);  // the element is deleted; the script still holds its object
  CString result;
  // The script catches the error itself, so the evaluation still ends with 0 and its result is the
  // text of the message.
  EXPECT_EQ(Evaluate(doc, u"var m; try { resolve(kept); } catch (e) { m = e.message; } m", &result), 0);
  EXPECT_EQ(result, FormatScriptMessage(kMsgNodeNotInDocument));
  EXPECT_EQ(GetNativeFromJSObject(obj, false), nullptr);
}

TEST_F(NodeObjectTest, ElementOfAnotherDocumentIsRefused) {
  auto* other = NewDocument(u"C:\\site\\other.htm");
  CString ignored;
  ASSERT_EQ(EnsureDocumentJSScope(other->Doc(), ignored), 1);
  ::Run* foreign = other->AddElement(TAG_DIV);
  // Moved into this document's tree: the object still belongs to the other
  // document's scope.
  JS::RootedObject obj(GetJSContext(), GetJSObjectForNode(foreign, other->Doc()));
  foreign->Detach();
  doc->body->AppendChild(foreign);
  // With report off the refusal is only the null; no script error is raised outside a running
  // script.
  EXPECT_EQ(GetNativeFromJSObject(obj, false), nullptr);
}

TEST_F(NodeObjectTest, DocumentObjectResolvesToTheRootRun) {
  JSContext* cx = GetJSContext();
  JS::RootedObject scope(cx, GetDocumentScope(doc->Doc()));
  // Reading a property can run engine code, which needs the realm of the scope to be entered
  // first.
  JSAutoRealm realm(cx, scope);
  JS::RootedValue document(cx);
  ASSERT_TRUE(JS_GetProperty(cx, scope, "document", &document));
  ASSERT_TRUE(document.isObject());
  // The document object has no element of its own, so it stands for the root of the run tree.
  EXPECT_EQ(GetNativeFromJSObject(&document.toObject(), false), doc->root);
  EXPECT_EQ(EvaluateToText(doc, u"document.parentWindow === this"), u"true");
}

TEST_F(NodeObjectTest, NavigationCacheAndBehaviorElementAreRooted) {
  ::Run* div = doc->AddElement(TAG_DIV);
  JS::RootedObject obj(GetJSContext(), GetJSObjectForNode(div, doc->Doc()));
  StoreInNavigationCache(u"div", obj);
  SetBehaviorContext(u"DIV", u"onClick", div);
  // If the collection moves the object, the root above follows it; the cache and the behavior
  // element must do the same for the comparisons below to hold.
  JS_GC(GetJSContext());
  EXPECT_EQ(FindInNavigationCache(u"div"), obj);
  EXPECT_EQ(GetBehaviorElement(), obj);
  EXPECT_EQ(GetBehaviorEvent(), u"onClick");
  ClearNavigationCache();
  EXPECT_EQ(NavigationCacheSize(), 0);
  // A null node drops the behavior element, so the object is not held on to after the test.
  SetBehaviorContext(CString(), CString(), nullptr);
  EXPECT_EQ(GetBehaviorElement(), nullptr);
}

// The same script failure has two outcomes: a command document gets 0 and an error text, while an
// ordinary page still gets 1.
TEST_F(NodeObjectTest, CommandDocumentWhoseScriptsFailHasNoUsableScope) {
  auto* command = NewDocument(u"C:\\config\\commands\\c.htm");
  command->command = true;
  command->failScripts = true;
  CString error;
  EXPECT_EQ(EnsureDocumentJSScope(command->Doc(), error), 0);
  EXPECT_EQ(error, u"document scripts failed");
  auto* page = NewDocument(u"C:\\site\\failing.htm");
  page->failScripts = true;
  EXPECT_EQ(EnsureDocumentJSScope(page->Doc(), error), 1) << "a page keeps its scope";
}

TEST_F(NodeObjectTest, ScriptOpenedDocumentsCloseOldestFirst) {
  // The lambdas below capture nothing and can reach these lists only because they are static.
  static std::vector<TestDocument*> s_made;
  static std::vector<TestDocument*> s_closed;
  s_made = {NewDocument(u"C:\\a.htm"), NewDocument(u"C:\\b.htm"), NewDocument(u"C:\\c.htm")};
  // Static lists survive a repeated run in the same process, so the closed ones must be dropped
  // first.
  s_closed.clear();
  GetScriptHostServices().newPageDocument = [] {
    static size_t next = 0;
    // Hands out the documents in turn: calls 0, 1 and 2 give a, b and c, and call 3 would start
    // again with a.
    return s_made[next++ % s_made.size()]->Doc();
  };
  GetScriptHostServices().closeDocument = [](CorvelDoc* d) { s_closed.push_back(TestDocument::From(d)); };
  CorvelDoc* a = NewDocumentForScript();
  CorvelDoc* b = NewDocumentForScript();
  CorvelDoc* c = NewDocumentForScript();
  CloseDocumentForScript(b);
  CloseDocumentForScript(b);  // no longer in the list: nothing
  EXPECT_EQ(s_closed.size(), 1u);
  // With b already closed by itself, a and c are left and close in the order they were opened, so
  // the whole sequence is b, a, c.
  CloseScriptOpenedDocuments();
  ASSERT_EQ(s_closed.size(), 3u);
  EXPECT_EQ(s_closed[1]->Doc(), a);
  EXPECT_EQ(s_closed[2]->Doc(), c);
  EXPECT_FALSE(IsScriptOpenedDocument(a));
}

}  // namespace
