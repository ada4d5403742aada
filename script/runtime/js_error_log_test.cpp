/*
 * Checks the error log from both ends: by handing reports straight to the reporter, and by running
 * scripts whose exceptions travel through the pending-exception path. The log is global, so tests
 * that leave text in it clear it or expect the exact remaining text. The last test covers the
 * saver that gives a nested run a log of its own.
 */
#include "script/runtime/js_error_log.h"

#include "script/runtime/js_error_state_saver.h"
#include "script/runtime/script_test_fixture.h"

namespace {

using script_test::ScriptTest;
using ErrorLogTest = ScriptTest;

TEST_F(ErrorLogTest, TwoErrorsAreLoggedInOrderWithTheFirstKeptApart) {
  JSErrorSource first;
  first.file = u"first.js";
  first.line = 3;
  first.sourceLine = u"x = ;";
  JSErrorSource second;
  second.file = u"second.js";
  second.line = 9;
  // The reporter ignores its context argument, so null is enough here.
  ScriptErrorReporter(nullptr, u"first message", first);
  ScriptErrorReporter(nullptr, u"second message", second);
  const JSErrorLog& log = GetJSErrorLog();
  EXPECT_EQ(log.firstFile, u"first.js");
  EXPECT_EQ(log.firstLine, 3);
  EXPECT_EQ(log.firstMessage, u"first message");
  const int at1 = log.text.Find(u"first message");
  const int at2 = log.text.Find(u"second message");
  ASSERT_NE(at1, -1);
  ASSERT_NE(at2, -1);
  EXPECT_LT(at1, at2);
  EXPECT_NE(log.text.Find(u"x = ;\n"), -1) << "the source line ends with a line break";
  ClearJSErrorLog();
  EXPECT_TRUE(GetJSErrorLog().text.IsEmpty());
  EXPECT_EQ(GetJSErrorLog().firstLine, 0);
}

TEST_F(ErrorLogTest, ReportWithoutFileIsTheMessageBetweenLineBreaks) {
  ScriptErrorReporter(nullptr, u"lonely", JSErrorSource{});
  EXPECT_EQ(GetJSErrorLog().text, u"\nlonely\n");
  EXPECT_TRUE(GetJSErrorLog().firstFile.IsEmpty());
  EXPECT_EQ(GetJSErrorLog().firstMessage, u"lonely");
}

TEST_F(ErrorLogTest, SerialisationComplaintIsQuietOnlyWhileAsked) {
  JSErrorSource source;
  source.errorNumber = kJSErrorCantSerialise;
  SetJSXdrQuiet(true);
  ScriptErrorReporter(nullptr, u"can't serialise", source);
  EXPECT_TRUE(GetJSErrorLog().text.IsEmpty());
  // The flag is global too, so it has to be off again before the test ends. The same report then
  // gets through.
  SetJSXdrQuiet(false);
  ScriptErrorReporter(nullptr, u"can't serialise", source);
  EXPECT_EQ(GetJSErrorLog().text, u"\ncan't serialise\n");
}

TEST_F(ErrorLogTest, ScriptErrorsReachTheLogThroughThePendingException) {
  auto* doc = NewDocument();
  CString result;
  // Without a result text the log itself is shown and then cleared.
  EXPECT_EQ(Evaluate(doc, u"var a = 1;\nundefinedName();", nullptr, u"page.js"), 1);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_NE(host.messages[0].Find(u"undefinedName is not defined"), -1);
  EXPECT_NE(host.messages[0].Find(u"page.js"), -1);
  EXPECT_TRUE(GetJSErrorLog().text.IsEmpty());

  // Two errors in one run: the first is caught and reported by a native,
  // the second ends the script.
  DefineNative(doc, "report", [](JSContext* cx, unsigned argc, JS::Value* vp) {
    // Nothing is pending yet, so this call must add nothing. Otherwise the first message below
    // would not be "first error".
    ReportPendingJSException(cx);
    JS_ReportErrorASCII(cx, "first error");
    ReportPendingJSException(cx);
    JS::CallArgsFromVp(argc, vp).rval().setUndefined();
    return true;
  });
  JSContext* cx = GetJSContext();
  JS::RootedObject scope(cx, GetDocumentScope(doc->Doc()));
  SetJSCurrentDocument(doc->Doc());
  EXPECT_EQ(EvaluateScriptText(nullptr, scope, u"report();\nthrow new Error('second error');", u"two.js", 10, u"x"), 1);
  const JSErrorLog& log = GetJSErrorLog();
  EXPECT_EQ(log.firstMessage, u"first error");
  EXPECT_EQ(log.firstFile, u"two.js");
  EXPECT_EQ(log.firstLine, 10);
  EXPECT_LT(log.text.Find(u"first error"), log.text.Find(u"second error"));
  ClearJSErrorLog();
}

TEST_F(ErrorLogTest, SaverSetsTheOuterLogAsideForAnInnerRun) {
  ScriptErrorReporter(nullptr, u"outer", JSErrorSource{});
  {
    JSErrorStateSaver saver;
    EXPECT_TRUE(GetJSErrorLog().text.IsEmpty());
    ScriptErrorReporter(nullptr, u"inner", JSErrorSource{});
    JSErrorLog inner;
    // Swaps the logs: the inner report moves into the record and the outer one is current again.
    // The destructor then does nothing.
    saver.Restore(inner);
    EXPECT_EQ(inner.firstMessage, u"inner");
    EXPECT_EQ(GetJSErrorLog().firstMessage, u"outer");
  }
  {
    // No Restore call here, so the destructor brings the outer log back and drops "lost".
    JSErrorStateSaver discarding;
    ScriptErrorReporter(nullptr, u"lost", JSErrorSource{});
  }
  EXPECT_EQ(GetJSErrorLog().text, u"\nouter\n");
}

}  // namespace
