/*
 * Tests the argument parser by running scripts that call natives defined on a test document. The
 * main native builds its outputs from the format it is given and answers them as text, so a table
 * row can pair a script call with its expected answer. Two further natives supply node objects,
 * and another appends to a list that the test reads after the call. The natives are plain
 * functions, so they reach the document, the loose run and the list through globals, the first two
 * of which are set before each test.
 */
#include "script/runtime/js_parse_args.h"

#include <memory>
#include <string>
#include <vector>

#include "script/nodes/js_node_objects.h"
#include "script/runtime/js_strings.h"
#include "script/runtime/script_test_fixture.h"

namespace {

using script_test::ScriptTest;
using script_test::TestDocument;

TestDocument* g_parsed = nullptr;
// Created without being placed in the document; passed to "%R" it produces message 3050.
Run* g_looseRun = nullptr;

// probe(format, arguments...): parses the arguments after the format with
// outputs made for its conversions, each preset to a value of its own, and
// answers them as text ("S=x d=7 ...").
bool Probe(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CString format;
  // The format is argument 0 and the parse starts after it, so "3049 probe 1" refers to the second
  // argument of the script's call.
  if (argc < 1 || !JSValueToCString(cx, args[0], format)) return false;
  // Stable addresses: reserved up front for every conversion.
  const int count = format.GetLength();
  // Slots are indexed by where the "%" stands, not by conversion number: "%S %*d" uses slots 0 and
  // 3. The format's length is therefore a sufficient size, and the slots between stay unused.
  std::vector<CString> texts(count, CString(u"preset"));
  std::vector<CStringArray> lists(count);
  std::vector<int> numbers(count, -7);
  std::vector<std::vector<int>> numberLists(count);
  // A std::vector<bool> packs its elements and could not give out a bool pointer, hence the plain
  // array. The trailing parentheses start every flag as false.
  std::unique_ptr<bool[]> flags(new bool[count]());
  JS::RootedObject object(cx);  // the tests use one "O" a format at most
  // The address 1 is a marker that is compared but never dereferenced; it tells an untouched
  // output from the null that "%N" writes.
  std::vector<Run*> nodes(count, reinterpret_cast<Run*>(1));
  std::vector<JSArgOut> outs;
  std::vector<std::string> letters;
  for (int i = 0; i < count; ++i) {
    if (format[i] != u'%') continue;
    int at = i + 1;
    while (format[at] == u'*' || format[at] == u'0') ++at;
    const bool array = format[at] == u'@';
    const char16_t letter = format[array ? at + 1 : at];
    // Recorded even for letters without an output, so that the second loop can pair the nth "%"
    // with the nth entry.
    letters.push_back((array ? "@" : "") + std::string(1, static_cast<char>(letter)));
    switch (letter) {
      case u'S': outs.push_back(array ? JSArgOut(&lists[i]) : JSArgOut(&texts[i])); break;
      case u'd': outs.push_back(array ? JSArgOut(&numberLists[i]) : JSArgOut(&numbers[i])); break;
      case u'B': outs.push_back(&flags[i]); break;
      case u'O': outs.push_back(&object); break;
      case u'R':
      case u'N': outs.push_back(&nodes[i]); break;
      default: break;  // any other letter takes no output
    }
  }
  if (!ParseJSArgList(cx, argc - 1, args.array() + 1, "probe", format.GetString(), outs)) return false;
  std::u16string answer;
  for (int i = 0, n = 0; i < count; ++i) {
    if (format[i] != u'%') continue;
    const std::string& letter = letters[n++];
    // A letter without an output shows as its name alone, which is why "%x%S" answers "x= S=b".
    answer += pl::FromUtf8((answer.empty() ? "" : " ") + letter + "=");
    if (letter == "S") answer += texts[i].View();
    if (letter == "@S") {
      for (INT_PTR k = 0; k < lists[i].GetSize(); ++k) answer += (k ? u"," : u"") + std::u16string(lists[i][k].View());
    }
    if (letter == "d") answer += pl::FromUtf8(std::to_string(numbers[i]));
    if (letter == "@d") {
      for (size_t k = 0; k < numberLists[i].size(); ++k) {
        answer += pl::FromUtf8((k ? "," : "") + std::to_string(numberLists[i][k]));
      }
    }
    if (letter == "B") answer += flags[i] ? u"1" : u"0";
    if (letter == "O") answer += object ? u"object" : u"none";
    if (letter == "R" || letter == "N") {
      Run* node = nodes[i];
      // The marker has to be tested first, before the pointer is taken for a real node.
      answer += node == reinterpret_cast<Run*>(1) ? u"preset"
                : node == nullptr                 ? u"null"
                : node == g_parsed->body          ? u"body"
                                                  : u"other";
    }
  }
  JSString* result = JS_NewUCStringCopyN(cx, answer.data(), answer.size());
  if (!result) return false;
  args.rval().setString(result);
  return true;
}

bool NodeObject(JSContext* cx, unsigned argc, JS::Value* vp, Run* run) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  JSObject* obj = GetJSObjectForNode(run, g_parsed->Doc());
  if (!obj) return false;
  args.rval().setObject(*obj);
  // Brings the object into the caller's compartment; an object from another one must not be handed
  // back unwrapped.
  return JS_WrapValue(cx, args.rval());
}

bool Body(JSContext* cx, unsigned argc, JS::Value* vp) { return NodeObject(cx, argc, vp, g_parsed->body); }
bool Loose(JSContext* cx, unsigned argc, JS::Value* vp) { return NodeObject(cx, argc, vp, g_looseRun); }

// appendNumbers(array): parses "%@d", as a document's native does, into a
// list that starts with 0 and outlives the call.
std::vector<int> g_appended;
bool AppendNumbers(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  // Set before the parse, so a successful call answers undefined.
  args.rval().setUndefined();
  return ParseJSArgsForDocument(cx, nullptr, 2, argc, args.array(), "appendNumbers", u"%@d", &g_appended);
}

// Gives each test a fresh document with the four natives defined on it, and a loose run for the
// 3050 case.
class ParseJSArgsTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    d = NewDocument();
    g_parsed = d;
    g_looseRun = factory.CreateElement(TAG_P, nullptr, nullptr);
    DefineNative(d, "probe", Probe);
    DefineNative(d, "appendNumbers", AppendNumbers);
    DefineNative(d, "body", Body);
    DefineNative(d, "loose", Loose);
  }
  void TearDown() override {
    ScriptTest::TearDown();
    // The run is in no document, so the fixture that created it frees it.
    factory.Free(g_looseRun);
  }
  TestDocument* d = nullptr;
};

// Rows share one document and run in turn. When the script succeeds, the whole answer must match.
// When it fails, the expected string need only occur in the message, so "3049 probe 2" checks
// number, native and position without fixing the wording around them. A row that expects an error
// also fails if the call succeeds, because its answer then differs.
TEST_F(ParseJSArgsTest, ConversionsOfATable) {
  const struct {
    const char16_t* call;
    const char* answer;  // the outputs, or the error message the call reports
  } cases[] = {
      // A missing optional argument ends the parse with success, its output
      // and the later ones left as preset.
      {u"probe('%S %*d', 'x')", "S=x d=-7"},
      {u"probe('%S %*d', 'x', 12)", "S=x d=12"},
      {u"probe('%S %*d')", "3058 probe"},
      {u"probe('%S,%*d,%B', 'x')", "S=x d=-7 B=0"},  // a required one after it is not asked for
      {u"probe('%S %*d %*B', 'x')", "S=x d=-7 B=0"},
      // Integers: int32 values and integral doubles only.
      {u"probe('%d', 2.5)", "3049 probe 1"},
      {u"probe('%d', '2')", "3049 probe 1"},
      {u"probe('%d', '3')", "3049 probe 1"},
      {u"probe('%d', undefined)", "3049 probe 1"},
      {u"probe('%S%d', 'a', true)", "3049 probe 2"},
      {u"probe('%d', 4/2)", "d=2"},
      {u"probe('%d', 2147483648)", "3049 probe 1"},
      {u"probe('%d', -3)", "d=-3"},
      // Anything converts to a boolean or a text.
      {u"probe('%B', {})", "B=1"},
      {u"probe('%B', '')", "B=0"},
      {u"probe('%B', null)", "B=0"},
      {u"probe('%B', 'false')", "B=1"},
      {u"probe('%S', function f() { return 1; })", "S=function f() { return 1; }"},
      {u"probe('%S', null)", "S=null"},
      {u"probe('%0S', null)", "S=preset"},
      {u"probe('%0S', 'y')", "S=y"},
      {u"probe('%SW', 5)", "S=5"},
      {u"probe('%S', {toString: function() { throw 1; }})", "3049 probe 1"},
      // Arrays.
      {u"probe('%@S', ['a', 2, null])", "@S=a,2,null"},
      {u"probe('%@S', 'a')", "3049 probe 1"},
      {u"probe('%@d', [3, 1, 3])", "@d=3,1,3"},
      {u"probe('%@d', 3)", "3049 probe 1"},
      // Objects and nodes.
      {u"probe('%O', {})", "O=object"},
      {u"probe('%O', null)", "3049 probe 1"},
      {u"probe('%R', body())", "R=body"},
      {u"probe('%R', {})", "3049 probe 1"},
      {u"probe('%R', loose())", "3050"},
      {u"probe('%N', {})", "N=null"},
      {u"probe('%N', null)", "N=null"},
      {u"probe('%N', body())", "N=body"},
      {u"probe('%N', 5)", "N=null"},
      {u"probe('%R', 5)", "3049 probe 1"},
      // Extra arguments are ignored; an unknown letter takes its argument.
      {u"probe('%S', 'a', 'b')", "S=a"},
      {u"probe('%x%S', 'a', 'b')", "x= S=b"},
      {u"probe('%*S %*d', 'a')", "S=a d=-7"},
  };
  for (const auto& c : cases) {
    CString result;
    const int code = Evaluate(d, c.call, &result, u"test.js", false);
    const std::string text = pl::ToUtf8(result.View());
    if (code == 0) {
      EXPECT_EQ(text, c.answer) << pl::ToUtf8(c.call);
    } else {
      EXPECT_NE(text.find(c.answer), std::string::npos) << pl::ToUtf8(c.call) << ": " << text;
    }
  }
}

// A bad element must fail the call without the wrong-type or the missing-argument message, unlike
// a value that is no array at all, which is refused with 3049.
TEST_F(ParseJSArgsTest, ANonIntegerArrayElementFailsWithoutAMessage) {
  CString result;
  EXPECT_NE(Evaluate(d, u"probe('%@d', [1, 'x'])", &result, u"test.js", false), 0);
  const std::string text = pl::ToUtf8(result.View());
  EXPECT_EQ(text.find("3049"), std::string::npos) << text;
  EXPECT_EQ(text.find("3058"), std::string::npos) << text;

  // Assigned anew so that the check below sees exactly one call's work: 1 is added after the 0,
  // 'a' stops the parse and 3 is not reached.
  g_appended = {0};
  EXPECT_NE(Evaluate(d, u"appendNumbers([1, 'a', 3])", &result, u"test.js", false), 0);
  EXPECT_EQ(g_appended, (std::vector<int>{0, 1})) << "appended up to the bad element, nothing cleared";
  EXPECT_EQ(pl::ToUtf8(result.View()).find("3049"), std::string::npos);
}

}  // namespace
