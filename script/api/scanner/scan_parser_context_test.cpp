// The markup scanner with handlers written in script: the calls each token
// makes, and how the handler's answers stop the scan.
#include <string>

#include "script/api/api_test_fixture.h"
#include "script/api/scanner/scan_parser_context.h"
#include "script/runtime/js_strings.h"

namespace {

using api_test::ScriptApiTest;

// scan(text, handler): the status of the scan; a parse error's text follows
// after a colon.
bool Scan(JSContext* cx, unsigned argc, JS::Value* vp) {
  // Answers with one string built from the status number and, after a colon, the error text: a
  // clean scan gives "0", an unclosed tag gives "1:A tag is not closed.".
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CString text;
  // args.get yields undefined past the last argument passed, so a call with too few arguments ends
  // at the isObject test and never reaches toObject.
  if (!JSValueToCString(cx, args.get(0), text) || !args.get(1).isObject()) return false;
  // The handler is rooted because its callbacks run script during the scan, and that script can
  // start a garbage collection.
  JS::RootedObject handler(cx, &args.get(1).toObject());
  CString error;
  CString answer;
  answer.Format(u"%d", static_cast<int>(ScanSourceText(cx, text, handler, error)));
  if (!error.IsEmpty()) answer += u":" + error;
  JSString* result = JSNewStringFromCString(cx, answer);
  if (!result) return false;
  args.rval().setString(result);
  return true;
}

// A handler whose every callback logs its name and arguments and answers
// what answers[name] holds (undefined when nothing).
constexpr char16_t kRecorder[] =
    u"function recorder(answers) {"
    u"  var h = {log: []};"
    u"  ['openTagBegin', 'attribute', 'openTagEnd', 'closeTagBegin', 'closeTagEnd', 'directive', 'text',"
    u"   'restartParse', 'xmlCDataStartTag', 'xmlCDataEndTag'].forEach(function (name) {"
    u"    h[name] = function () {"
    u"      h.log.push(name + '(' + Array.prototype.map.call(arguments, function (a) {"
    u"        return typeof a == 'string' ? JSON.stringify(a) : String(a); }).join(',') + ')');"
    u"      return answers && name in answers ? answers[name] : undefined;"
    u"    };"
    u"  });"
    u"  return h;"
    u"}"
    u"function run(text, answers) { var h = recorder(answers); var s = scan(text, h); return s + ' ' + h.log.join(' "
    u"'); }";

// Opens a fresh page for each test and gives its window three functions: the native scan, and the
// script's recorder and run. run joins the status and the logged calls with spaces, so one string
// compares both the outcome and the order of the calls.
class ScannerTest : public ScriptApiTest {
 protected:
  void SetUp() override {
    ScriptApiTest::SetUp();
    page_ = OpenPage("scan.htm", "<html><body></body></html>");
    CString ignored;
    // The window's scope is ensured before GetDocumentScope asks for it, and the fatal assertion
    // ends SetUp here if that fails.
    ASSERT_EQ(EnsureDocumentJSScope(page_, ignored), 1);
    JSContext* cx = GetJSContext();
    JS::RootedObject window(cx, GetDocumentScope(page_));
    // The realm of the page's window is entered first, so that the native function is created in
    // the realm where the tests' scripts call it.
    JSAutoRealm realm(cx, window);
    ASSERT_TRUE(JS_DefineFunction(cx, window, "scan", Scan, 2, 0));
    Evaluate(page_, kRecorder);
  }

  CorvelDoc* page_ = nullptr;
};

// Numbers in the log are offsets into the source: "<P class=x>" takes 0 to 10, so openTagEnd
// reports 11, the place after the ">", and the text starts there too. Status 0 means the scan ran
// through, and 2 means an answer stopped it. A false closeTagBegin does not stop at once:
// closeTagEnd is still called, and its answer decides.
TEST_F(ScannerTest, CallsAndAnswers) {
  // For openTagEnd the answers 0, null and 3 stop the scan while 5 lets it go on, so truthiness
  // alone does not decide. Decoding does not shift offsets: "x&amp;y" is logged as three
  // characters, yet the next tag is at 7, its place in the source.
  const struct {
    const char16_t* script;
    const char* log;
  } cases[] = {
      {u"run('<P class=x>Hi</P>')",
       "0 openTagBegin(\"P\",0) attribute(\"class\",\"x\") openTagEnd(11,\"\") text(\"Hi\",11) "
       "closeTagBegin(\"p\",13) closeTagEnd(17)"},
      {u"run('<P class=x>Hi</P>', {openTagBegin: false})", "2 openTagBegin(\"P\",0)"},
      {u"run('<P>Hi</P><b>', {closeTagBegin: false, closeTagEnd: false})",
       "2 openTagBegin(\"P\",0) openTagEnd(3,\"\") text(\"Hi\",3) closeTagBegin(\"p\",5) closeTagEnd(9)"},
      {u"run('<P>Hi</P><b>', {closeTagBegin: false, closeTagEnd: true})",
       "0 openTagBegin(\"P\",0) openTagEnd(3,\"\") text(\"Hi\",3) closeTagBegin(\"p\",5) closeTagEnd(9) "
       "openTagBegin(\"b\",9) openTagEnd(12,\"\")"},
      {u"run('<i>a</i>', {openTagEnd: 0})", "2 openTagBegin(\"i\",0) openTagEnd(3,\"\")"},
      {u"run('<i>a</i>', {openTagEnd: null})", "2 openTagBegin(\"i\",0) openTagEnd(3,\"\")"},
      {u"run('<i>a</i>', {openTagEnd: 3})", "2 openTagBegin(\"i\",0) openTagEnd(3,\"\")"},
      {u"run('<i>a</i>', {openTagEnd: 5, text: 'go', closeTagBegin: {}})",
       "0 openTagBegin(\"i\",0) openTagEnd(3,\"\") text(\"a\",3) closeTagBegin(\"i\",4) closeTagEnd(8)"},
      {u"run('a<!-- c -->b')", "0 text(\"a\",0) directive(\"<!-- c -->\",1) text(\"b\",11)"},
      {u"run('<br />x')", "0 openTagBegin(\"br\",0) openTagEnd(6,\" /\") text(\"x\",6)"},
      // References come decoded, as part of the text around them.
      {u"run('x&amp;y</q>')", "0 text(\"x&y\",0) closeTagBegin(\"q\",7) closeTagEnd(11)"},
      {u"run('<?xml version=\"1.0\"?><!DOCTYPE html>')",
       "0 directive(\"<?xml version=\\\"1.0\\\"?>\",0) directive(\"<!DOCTYPE html>\",21)"},
  };
  // The script is streamed into the failure message, since all cases share this one line.
  for (const auto& c : cases) EXPECT_EQ(Evaluate(page_, c.script), c.log) << api_test::Utf8(c.script);
}

// A throwing callback gives status 1, not the 2 of a refused token, and no text follows because
// the markup itself has no error. seen stays false, which shows that text is not called after the
// throw.
TEST_F(ScannerTest, AFailingCallbackEndsTheScanWithStatusOne) {
  EXPECT_EQ(Evaluate(page_,
                     u"var h = {openTagBegin: function () { throw new Error('no'); },"
                     u" text: function () { seen = true; }}; var seen = false;"
                     u"scan('<p>x</p>', h) + ' ' + seen"),
            "1 false");
  // The script above went on to build its string, so the exception did not reach it; it has to
  // turn up among the messages instead.
  EXPECT_FALSE(Messages().empty());
}

// In the paragraph the quoted "<b>" splits the text: four characters at 3, a tag from 7 to 10,
// then three characters at 10.
TEST_F(ScannerTest, ServerExpressionRulesApplyInsideServerOutputElements) {
  // A "#...#" expression keeps its "<" as text inside bqoutput only.
  EXPECT_EQ(Evaluate(page_, u"run('<p>#f(\"<b>\")#</p>')"),
            "0 openTagBegin(\"p\",0) openTagEnd(3,\"\") text(\"#f(\\\"\",3) openTagBegin(\"b\",7) openTagEnd(10,\"\") "
            "text(\"\\\")#\",10) closeTagBegin(\"p\",13) closeTagEnd(17)");
  // Here the same ten characters come as one text token at 10, so the closing tag begins at 20.
  EXPECT_EQ(Evaluate(page_, u"run('<bqoutput>#f(\"<b>\")#</bqoutput>')"),
            "0 openTagBegin(\"bqoutput\",0) openTagEnd(10,\"\") text(\"#f(\\\"<b>\\\")#\",10) "
            "closeTagBegin(\"bqoutput\",20) closeTagEnd(31)");
}

// Callbacks the handler does not have are passed over without stopping the scan, so an empty
// object still yields the parse's own result. The last case has an unclosed comment as well, but
// answers "2" with no error text.
TEST_F(ScannerTest, AHandlerWithoutCallbacksRunsToTheEndAndReportsOnlyParseErrors) {
  const struct {
    const char16_t* script;
    const char* answer;
  } cases[] = {
      {u"scan('<p>a<i>b</i></p>', {})", "0"},
      {u"scan('<p>a<!-- open', {})", "1:A comment or directive is not closed."},
      {u"scan('<p class=\"x', {})", "1:A tag is not closed."},
      // A callback that stopped the scan decides over the parse's errors.
      {u"scan('<p>a<!-- open', {openTagBegin: function () { return false; }})", "2"},
  };
  for (const auto& c : cases) EXPECT_EQ(Evaluate(page_, c.script), c.answer) << api_test::Utf8(c.script);
}

}  // namespace
