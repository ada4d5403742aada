/*
 * Exercises evaluation, compiling, function calls, the condition cache and the array proxies
 * against a fixture document. A native counter tells whether a script really ran, which is how
 * cache hits are told from misses. Messages shown and edits recorded are read back from the
 * fixture's host and document. Most tests set the current document first, because an evaluation
 * without one is refused.
 */
#include "script/runtime/js_evaluate.h"

#include "script/nodes/js_array_proxy.h"
#include "script/nodes/js_node_objects.h"
#include "script/runtime/js_call.h"
#include "script/runtime/js_report.h"
#include "script/runtime/js_strings.h"
#include "script/runtime/script_messages.h"
#include "script/runtime/script_test_fixture.h"

namespace {

using script_test::ScriptTest;
using script_test::TestDocument;

int g_evaluations = 0;

class EvaluateTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    // The counter is global and would otherwise carry over between tests.
    g_evaluations = 0;
    doc = NewDocument();
    // The lambda captures nothing because it must convert to a plain native function pointer,
    // which is why the counter is a global.
    DefineNative(doc, "count", [](JSContext*, unsigned argc, JS::Value* vp) {
      JS::CallArgsFromVp(argc, vp).rval().setInt32(++g_evaluations);
      return true;
    });
  }
  TestDocument* doc = nullptr;
};

TEST_F(EvaluateTest, WithoutCurrentDocumentNothingRuns) {
  auto* fresh = NewDocument(u"C:\\site\\fresh.htm");
  SetJSCurrentDocument(nullptr);
  EXPECT_EQ(JSEvaluateInDocument(nullptr, fresh->Doc(), u"count()", u"x.js", CString(), 1, u"x", nullptr, 0, true, true,
                                 true, true, 0, false),
            kJSEvalNoScope);
  EXPECT_EQ(g_evaluations, 0);
  // The current document is checked before the scope is looked up, and the lookup is what would
  // create a scope.
  EXPECT_EQ(fresh->scopeSlot, nullptr) << "not even a scope was made";
  EXPECT_EQ(JSEvaluateInDocument(nullptr, nullptr, u"1", u"x.js", CString(), 1, u"x", nullptr, 0, true, true, true,
                                 true, 0, false),
            kJSEvalNoScope);
}

TEST_F(EvaluateTest, BodyUsesTheDocumentScopeAndOtherNodesTheirObject) {
  ::Run* div = doc->AddElement(TAG_DIV);
  SetJSCurrentDocument(doc->Doc());
  CString result;
  ASSERT_EQ(JSEvaluateInDocument(doc->body, doc->Doc(), u"var inBody = 1; typeof document", u"x.js", CString(), 1, u"x",
                                 &result, 0, true, true, true, true, 0, false),
            0);
  EXPECT_EQ(result, u"object");
  // The result "number" proves two things: this is not the window, and inBody, set by the BODY
  // run, is still reachable behind the node's object.
  ASSERT_EQ(
      JSEvaluateInDocument(div, doc->Doc(), u"var onDiv = 2; this === document.parentWindow ? 'window' : typeof inBody",
                           u"x.js", CString(), 1, u"x", &result, 0, true, true, true, true, 0, false),
      0)
      << pl::ToUtf8(result.View());
  EXPECT_EQ(result, u"number") << "the node's object first, then the document scope";
  // A var declared with the node's object as scope lands on that object, so the document scope
  // does not see onDiv.
  EXPECT_EQ(EvaluateToText(doc, u"typeof inBody + ' ' + typeof onDiv"), u"number undefined");
}

TEST_F(EvaluateTest, FailureWithResultTextShowsOneMessageWithTheDocumentHeader) {
  CString result;
  // The document's own path serves as file name, so the path occurs in the log and the "in
  // document" header is chosen. The log has moved into the result, hence one message equal to it.
  EXPECT_EQ(Evaluate(doc, u"throw new Error('bad')", &result, doc->path), 1);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0], result);
  const CString header = FormatScriptMessage(kMsgScriptErrorInDocument, u"test", doc->path);
  EXPECT_EQ(result.Left(header.GetLength()), header);
  EXPECT_NE(result.Find(u"bad"), -1);
  // The same error under another file name leaves the document's path out of the log, which
  // selects the other header.
  EXPECT_EQ(Evaluate(doc, u"throw new Error('bad')", &result, u"elsewhere.js"), 1);
  EXPECT_EQ(result.Find(FormatScriptMessage(kMsgScriptErrorElsewhere, u"test", doc->path)), 0);
}

TEST_F(EvaluateTest, RecordedEditIsLabelledAndEnded) {
  doc->title = doc->AddElement(TAG_TITLE);
  ::Run* text = factory.CreateText(1);
  text->InsertText(0, u"My\nPage", 7);
  doc->title->AppendChild(text);
  SetJSCurrentDocument(doc->Doc());
  // The label is empty, so the title is used and its lone "\n" becomes "\r\n".
  JSEvaluateInDocument(nullptr, doc->Doc(), u"1", u"file.js", CString(), 1, u"x", nullptr, 0, true, false, true, true,
                       0, true);
  EXPECT_EQ(doc->events, (std::vector<std::string>{"begin edit My\r\nPage", "end edit"}));
  doc->events.clear();
  JSEvaluateInDocument(nullptr, doc->Doc(), u"1", u"file.js", u"Undo me", 1, u"x", nullptr, 0, false, false, true, true,
                       0, true);
  EXPECT_TRUE(doc->events.empty()) << "nothing is recorded without edit or open permission";
  // Mode 1 works with edit groups and takes no label, so "Undo me" does not appear among the
  // events.
  JSEvaluateInDocument(nullptr, doc->Doc(), u"1", u"file.js", u"Undo me", 1, u"x", nullptr, 1, true, false, true, true,
                       0, true);
  EXPECT_EQ(doc->events, (std::vector<std::string>{"reopen groups 0", "close groups"}));
}

// Each condition counts its run and returns its own text, so a wrong entry would show up as a
// wrong result. Seventeen conditions go through sixteen places: c16 pushes out c0, and running c0
// again pushes out c1.
TEST_F(EvaluateTest, CacheKeepsSixteenConditionsLeastRecentlyUsedOut) {
  SetJSCurrentDocument(doc->Doc());
  SetEvaluationCaching(true);
  int code = -1;
  auto condition = [](int i) {
    CString s;
    s.Format(u"count(); 'c%d'", i);
    return s;
  };
  for (int i = 0; i < 17; ++i) {
    CString expected;
    expected.Format(u"c%d", i);
    EXPECT_EQ(EvaluateCachedInDocument(condition(i), u"menu", doc->Doc(), &code), expected);
  }
  EXPECT_EQ(g_evaluations, 17);
  EvaluateCachedInDocument(condition(16), u"menu", doc->Doc(), &code);
  EXPECT_EQ(g_evaluations, 17) << "the 17th hits";
  EvaluateCachedInDocument(condition(0), u"menu", doc->Doc(), &code);
  EXPECT_EQ(g_evaluations, 18) << "the first was replaced by the 17th";
  EXPECT_EQ(code, 0);
  // This hit also moves c2 to the front, so the next miss replaces c3 and not c2.
  EvaluateCachedInDocument(condition(2), u"menu", doc->Doc(), &code);
  EXPECT_EQ(g_evaluations, 18) << "the third is still there";
  EvaluateCachedInDocument(condition(1), u"menu", doc->Doc(), &code);
  EXPECT_EQ(g_evaluations, 19) << "the first's new entry replaced the second's";
  SetEvaluationCaching(true);
  EvaluateCachedInDocument(condition(2), u"menu", doc->Doc(), &code);
  EXPECT_EQ(g_evaluations, 20) << "switching caching on empties the cache";
  SetEvaluationCaching(false);
  EvaluateCachedInDocument(condition(2), u"menu", doc->Doc(), &code);
  EvaluateCachedInDocument(condition(2), u"menu", doc->Doc(), &code);
  EXPECT_EQ(g_evaluations, 22);
}

TEST_F(EvaluateTest, CallsFunctionsByName) {
  EvaluateToText(doc,
                 u"function twice(s) { return s + s; } function fail() { throw new Error('no'); }"
                 u"function list() { return ['a', 1, null]; } var notFn = 3;");
  JSContext* cx = GetJSContext();
  JS::RootedValue result(cx);
  JS::RootedValueArray<1> args(cx);
  args[0].setInt32(21);
  EXPECT_EQ(JSCallFunctionInDocument(nullptr, doc->Doc(), u"twice", 1, args.begin(), &result, false, false, false,
                                     false, 0, true),
            kJSEvalDone);
  EXPECT_EQ(result.toInt32(), 42);
  EXPECT_EQ(
      JSCallFunctionInDocument(nullptr, doc->Doc(), u"notFn", 0, nullptr, &result, false, false, false, false, 0, true),
      kJSEvalNotAFunction);
  // When the name holds something other than a function, its value is still handed back, here 3.
  EXPECT_EQ(result.toInt32(), 3);
  EXPECT_EQ(
      JSCallFunctionInDocument(nullptr, nullptr, u"twice", 0, nullptr, &result, false, false, false, false, 0, true),
      kJSEvalNoScope);
  EXPECT_TRUE(result.isNull());
  EXPECT_TRUE(host.messages.empty()) << "calls show nothing themselves";

  const char16_t* strings[] = {u"ab"};
  CString text;
  EXPECT_EQ(
      JSCallFunctionWithStrings(nullptr, doc->Doc(), u"twice", 1, strings, &text, false, false, false, false, 0, 0),
      kJSEvalDone);
  EXPECT_EQ(text, u"abab");
  EXPECT_EQ(
      JSCallFunctionWithStrings(nullptr, doc->Doc(), u"fail", 0, strings, &text, false, false, false, false, 0, 0),
      kJSEvalFailed);
  EXPECT_NE(text.Find(u"no"), -1);
  EXPECT_EQ(text.Find(FormatScriptMessage(kMsgScriptErrorElsewhere, u"fail", doc->path)), 0);
  // The array holds a single string, so the call has to be refused before eleven strings are read
  // from it.
  EXPECT_EQ(
      JSCallFunctionWithStrings(nullptr, doc->Doc(), u"twice", 11, strings, &text, false, false, false, false, 0, 0),
      kJSEvalFailed);

  CStringArray texts;
  EXPECT_EQ(
      JSCallFunctionReturningStrings(nullptr, doc->Doc(), u"list", 0, nullptr, texts, false, false, false, false, 0),
      kJSEvalDone);
  ASSERT_EQ(texts.GetSize(), 3);
  EXPECT_EQ(texts[0], u"a");
  EXPECT_EQ(texts[1], u"1");
  EXPECT_EQ(texts[2], u"null");

  JSCallRecord record;
  record.document = doc->Doc();
  record.functionName = u"notFn";
  // The record form reports a non-function as a plain failure, unlike the call by name above,
  // which returns kJSEvalNotAFunction.
  EXPECT_EQ(JSCallFunctionWithRecord(record), kJSEvalFailed);
  record.functionName = u"twice";
  // With no arguments, s + s is undefined + undefined, which is NaN and therefore a number.
  EXPECT_EQ(JSCallFunctionWithRecord(record), kJSEvalDone);
  EXPECT_TRUE(record.result.Get().isNumber()) << "undefined + undefined";
  ClearJSErrorLog();
}

TEST_F(EvaluateTest, ReportedTextArrivesUnchanged) {
  DefineNative(doc, "percent", [](JSContext* cx, unsigned, JS::Value*) {
    // The message contains percent signs of its own. Passed as an argument to "%s", it must not be
    // read as a format again, or the "%d" would be expanded.
    JSReportErrorFormat(cx, CString(u"%s"), u"100% sure %d");
    return false;
  });
  EXPECT_EQ(EvaluateToText(doc, u"var m; try { percent(); } catch (e) { m = e.message; } m"), u"100% sure %d");
}

// Compiling alone makes top-level functions callable, including async and generator functions. The
// script never runs, so x stays undefined, and inner is left out because it sits inside a block.
TEST_F(EvaluateTest, CompilingDefinesTopLevelFunctionsInDocumentScopes) {
  JSContext* cx = GetJSContext();
  JS::RootedObject scope(cx, GetDocumentScope(doc->Doc()));
  const CString later =
      u"var x = 1;\n  function later(a) { return a * 2; }\nif (true) { function inner() {} }\r\n"
      u"async  function\tasynchronous() {}\nfunction *generator() { yield 1; }";
  ASSERT_TRUE(CompileScriptText(later.GetLength(), scope, later.GetString(), u"later.js", 5));
  EXPECT_EQ(EvaluateToText(doc,
                           u"later(21) + ' ' + typeof x + ' ' + typeof inner + ' ' + typeof asynchronous + ' ' +"
                           u"generator().next().value"),
            u"42 undefined undefined function 1");

  auto* command = NewDocument(u"C:\\config\\commands\\c.htm");
  command->command = true;
  CString ignored;
  ASSERT_EQ(EnsureDocumentJSScope(command->Doc(), ignored), 1);
  JS::RootedObject commandScope(cx, GetDocumentScope(command->Doc()));
  // The same text compiles here as well, but the scope of a command document does not get the
  // functions defined, so later stays undefined until the script is run.
  ASSERT_TRUE(CompileScriptText(later.GetLength(), commandScope, later.GetString(), u"later.js", 5));
  CString result;
  SetJSCurrentDocument(command->Doc());
  EXPECT_EQ(JSEvaluateInDocument(nullptr, command->Doc(), u"typeof later", u"x.js", CString(), 1, u"x", &result, 0,
                                 true, true, true, true, 0, false),
            0);
  EXPECT_EQ(result, u"undefined") << "command documents get the engine's ordinary behaviour";
  // The second line lacks a function name, which is a syntax error. The compile reports it under
  // the given file name.
  const CString broken = u"function ok() {}\nfunction (";
  EXPECT_FALSE(CompileScriptText(broken.GetLength(), scope, broken.GetString(), u"broken.js", 1));
  EXPECT_NE(GetJSErrorLog().text.Find(u"broken.js"), -1);
  ClearJSErrorLog();
}

TEST_F(EvaluateTest, ArrayProxyHoldsTextsAndNodes) {
  JSContext* cx = GetJSContext();
  JS::RootedObject scope(cx, GetDocumentScope(doc->Doc()));
  JSAutoRealm realm(cx, scope);
  CStringArray texts;
  texts.Add(u"one");
  texts.Add(u"two");
  JSArrayProxy proxy(cx, texts);
  // Forces a collection while only the proxy holds the new array, so an array the proxy failed to
  // root would be lost here.
  JS_GC(cx);
  JS::RootedValue array(cx, JS::ObjectValue(*proxy.Array()));
  ASSERT_TRUE(JS_DefineProperty(cx, scope, "fromProgram", array, 0));
  ::Run* nodes[] = {doc->body, nullptr};
  JSArrayProxy nodeProxy(cx, nodes, doc->Doc());
  JS::RootedValue nodeArray(cx, JS::ObjectValue(*nodeProxy.Array()));
  ASSERT_TRUE(JS_DefineProperty(cx, scope, "nodes", nodeArray, 0));
  EXPECT_EQ(EvaluateToText(doc, u"fromProgram.join('+') + ' ' + nodes.length + ' ' + (1 in nodes)"),
            u"one+two 2 false");
}

}  // namespace
