/*
 * Runs scripts against a real test library to check when libraries load, how values cross the host
 * table and which files are turned down. Most cases install the library first, then create a
 * document and compare the text a script evaluates to. The case on duplicate names calls
 * CreateExtensionObject directly with paths that need no file behind them, since creating an
 * object does not load anything.
 */
#include "script/extensions/extension_libraries.h"

#include <sys/stat.h>

#include "script/extensions/extension_test_fixture.h"
#include "script/runtime/js_api.h"
#include "script/testing/utf8_text.h"

namespace script_test {
namespace {

using script_testing::Text;

TEST_F(ExtensionTest, LibraryLoadsOnFirstReadOnceAndNamesWithoutAWordGetNoObject) {
  InstallLibrary("QVTest.so");
  // The leading hyphen leaves an empty script name, so this file gets no object.
  InstallLibrary("-hyphen.so");
  TestDocument* d = NewDocument();
  EXPECT_EQ(Text(EvaluateToText(d, u"typeof QVTest + ' ' + typeof hyphen")), "object undefined");
  // Naming the object in typeof is already a read.
  EXPECT_EQ(Text(EvaluateToText(d, u"QVTest.QV_loaded + ' ' + QVTest.name")), "true QVTest");
  // Both calls return 1, since the library was initialised once; a second initialisation would
  // raise the sum above 2.
  EXPECT_EQ(Text(EvaluateToText(d, u"QVTest.initCalls() + QVTest.initCalls()")), "2");
  EXPECT_EQ(Text(EvaluateToText(d, u"this.QVTest.initCalls()")), "1");
}

// Looks at the property from outside script, because any script that names the global would itself
// load the library.
TEST_F(ExtensionTest, LibraryIsNotLoadedBeforeItsGlobalIsRead) {
  InstallLibrary("QVTest.so");
  TestDocument* d = NewDocument();
  EXPECT_EQ(Text(EvaluateToText(d, u"1")), "1");
  JSContext* cx = GetJSContext();
  JS::RootedObject global(cx, GetJSGlobalObject());
  JSAutoRealm realm(cx, global);
  JS::Rooted<mozilla::Maybe<JS::PropertyDescriptor>> descriptor(cx);
  JS::RootedObject holder(cx);
  // Fetching the descriptor does not run the getter, so the library stays unloaded.
  ASSERT_TRUE(JS_GetPropertyDescriptor(cx, global, "QVTest", &descriptor, &holder));
  ASSERT_TRUE(descriptor.isSome() && descriptor->hasGetter());
  // Slot 0 of the getter holds the extension object, which gives access to QV_loaded without a
  // read of the global.
  JS::RootedObject extension(cx, js::GetFunctionNativeReserved(descriptor->getter(), 0).toObjectOrNull());
  ASSERT_TRUE(extension);
  JS::RootedValue loaded(cx);
  ASSERT_TRUE(JS_GetProperty(cx, extension, "QV_loaded", &loaded));
  EXPECT_TRUE(loaded.isFalse());
}

TEST_F(ExtensionTest, ValuesCrossTheTableBothWays) {
  InstallLibrary("QVTest.so");
  TestDocument* d = NewDocument();
  // Each script covers one or more table functions. The 2.5 and -2.5 pair fixes the rounding of
  // halves away from zero, and the object with a length property shows that only real arrays are
  // counted.
  const struct {
    const char16_t* script;
    const char* expected;
  } cases[] = {
      {u"QVTest.valueToLong(2.5)", "3"},
      {u"QVTest.valueToLong(-2.5)", "-3"},
      {u"QVTest.valueToLong(7)", "7"},
      {u"QVTest.valueToLong('4.4')", "4"},
      // Outside the integer words' range a number travels as a double.
      {u"QVTest.half(-1073741824) + ' ' + QVTest.valueToLong(1073741823)", "-536870912 1073741823"},
      {u"QVTest.arrayCount([1, 2, 3])", "3"},
      {u"QVTest.arrayCount({length: 3})", "-1"},
      {u"QVTest.typeName([]) + ' ' + QVTest.typeName(QVTest)", "Array Extension"},
      {u"QVTest.half(5)", "2.5"},
      {u"QVTest.truth('') + ' ' + QVTest.truth('x')", "false true"},
      {u"QVTest.echoNarrow('abc') + QVTest.echoNarrow(12)", "abc12"},
      {u"QVTest.echoWide('\\u00e9\\u20ac') == '\\u00e9\\u20ac'", "true"},
      {u"QVTest.echoWide('')", ""},
      {u"var p = QVTest.pair(1, 'a', null); p.length + ':' + p[0] + p[1] + p[2]", "3:1anull"},
      {u"var a = [1, 2, 3]; QVTest.sumAndDouble(a) + ':' + a", "6:2,4,6"},
      {u"typeof QVTest.undefined()", "undefined"},
      // The library's scope is the engine's own global, not the document.
      {u"QVTest.runHere('var ranHere = 5; ranHere * 2') + ':' + QVTest.runHere('ranHere') + typeof ranHere",
       "10:5undefined"},
  };
  for (const auto& c : cases) EXPECT_EQ(Text(EvaluateToText(d, c.script)), c.expected) << Text(CString(c.script));
}

TEST_F(ExtensionTest, RaisedErrorTextIsTakenLiterally) {
  InstallLibrary("QVTest.so");
  TestDocument* d = NewDocument();
  CString result;
  // A nonzero return means that the script failed, and result then holds the error text. The
  // percent signs would be altered if the message were treated as a format.
  EXPECT_NE(Evaluate(d, u"QVTest.raise('bad %s %d value'); 1", &result, u"test.js", false), 0);
  EXPECT_NE(result.Find(u"bad %s %d value"), -1) << Text(result);
}

TEST_F(ExtensionTest, FirstFileOfAScriptNameWins) {
  TestDocument* d = NewDocument();
  // Evaluating something first makes sure that the engine is running; without a context
  // CreateExtensionObject returns null.
  EXPECT_EQ(Text(EvaluateToText(d, u"1")), "1");
  JSContext* cx = GetJSContext();
  JS::RootedObject first(cx, CreateExtensionObject(u"my-lib.so", u"C:\\x\\my-lib.so"));
  ASSERT_TRUE(first);
  // Both "my-lib.so" and "my.so" are cut to "my", so the second call must return the first object.
  EXPECT_EQ(CreateExtensionObject(u"my.so", u"C:\\x\\my.so"), first.get());
  EXPECT_EQ(CreateExtensionObject(u"-x.so", u"C:\\x\\-x.so"), nullptr);
  JSAutoRealm realm(cx, first);
  JS::RootedValue path(cx);
  // The path has to remain that of the first file, as it decides which library would be loaded.
  ASSERT_TRUE(JS_GetProperty(cx, first, "QV_path", &path));
  JS::RootedString pathString(cx, path.toString());
  EXPECT_TRUE(JS_LinearStringEqualsAscii(JS_EnsureLinearString(cx, pathString), "C:\\x\\my-lib.so"));
}

// Opens the extension folder to writing by everyone before the first read, so the folder check has
// to stop the load.
TEST_F(ExtensionTest, LibraryInAFolderOthersCanWriteIsRefused) {
  InstallLibrary("QVTest.so");
  ::chmod(Native("program/Extensions").c_str(), 0777);
  TestDocument* d = NewDocument();
  // QV_loaded is true even though the load was refused, because it is set before the folder check;
  // the missing initCalls shows that the initialiser did not run.
  EXPECT_EQ(Text(EvaluateToText(d, u"QVTest.QV_loaded + ' ' + typeof QVTest.initCalls")), "true undefined");
  // The script reads the global twice, but the second read does not try again, so there is one
  // message.
  ASSERT_EQ(host.messages.size(), 1u);
  // The refusal names the folder to put right, not only the file.
  EXPECT_NE(host.messages[0].Find(u"other users can change the folder \""), -1) << pl::ToUtf8(host.messages[0].View());
  EXPECT_NE(host.messages[0].Find(u"Extensions\" it is in."), -1) << pl::ToUtf8(host.messages[0].View());
}

}  // namespace
}  // namespace script_test
