/*
 * Checks the shareable marker and how RunScriptFile behaves with real files in a scratch folder.
 * The fixture makes every document a configuration document, so the compiled cache comes into
 * play, and NewCommand adds the command flag that lets scripts run. The tests tell a cache hit
 * from a compile by how far CompiledScriptFileCount has moved since they began, and tell which
 * text ran by reading variables back from the document's scope or the global object.
 */
#include "script/documents/script_files.h"

#include "foundation/config/file_cache.h"
#include "script/extensions/extension_test_fixture.h"
#include "script/runtime/js_document_scope.h"
#include "script/testing/utf8_text.h"

namespace script_test {
namespace {

using script_testing::Text;

// The third case shows that line breaks may come before the marker and other text after it; the
// fifth, that code before the comment rules it out.
TEST(SharedInMemoryScriptTest, MarkerLeadsTheFileAfterBlanks) {
  const struct {
    const char16_t* text;
    bool shared;
  } cases[] = {
      {u"  // share-in-memory=true\nvar a;", true},
      {u"//SHARE-IN-MEMORY=TRUE", true},
      {u"\r\n//\tShare-In-Memory=True x", true},
      {u"// SHARE-IN-MEMORY=FALSE", false},
      {u"var a; // SHARE-IN-MEMORY=TRUE", false},
      {u"/* SHARE-IN-MEMORY=TRUE */", false},
      {u"// SHARE-IN-MEMORY", false},
      {u"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsSharedInMemoryScript(c.text), c.shared) << Text(c.text);
}

class ScriptFileTest : public ExtensionTest {
 protected:
  void SetUp() override {
    ExtensionTest::SetUp();
    GetScriptHostServices().isConfigurationDocument = [](CorvelDoc*) { return true; };
  }
  void TearDown() override {
    SaveFileCache(false);
    ExtensionTest::TearDown();
  }

  TestDocument* NewCommand() {
    TestDocument* d = NewDocument(u"C:\\cmd.htm");
    d->command = true;
    return d;
  }

  // Runs the file in the document's scope; returns the file's time.
  ULONGLONG RunFile(TestDocument* d, const CString& path) {
    // The scope must exist before it can be fetched and passed on, hence the check that it was set
    // up.
    CString ignored;
    EXPECT_EQ(EnsureDocumentJSScope(d->Doc(), ignored), 1);
    JSContext* cx = GetJSContext();
    JS::RootedObject scope(cx, GetDocumentScope(d->Doc()));
    ULONGLONG time = 0;
    RunScriptFile(scope, path, d->Doc(), &time);
    return time;
  }

  std::string GlobalText(const char* name) {
    JSContext* cx = GetJSContext();
    JS::RootedObject global(cx, GetJSGlobalObject());
    JSAutoRealm realm(cx, global);
    JS::RootedValue value(cx);
    // A failed lookup and an undefined value give the same text, so a missing variable shows up as
    // a plain mismatch in the test.
    if (!JS_GetProperty(cx, global, name, &value) || value.isUndefined()) return "undefined";
    JS::RootedString string(cx, JS::ToString(cx, value));
    JS::UniqueChars chars = JS_EncodeStringToUTF8(cx, string);
    return chars.get();
  }
};

// The script adds one to its own counter, so a second run in the global scope would leave 2. The
// last check shows that the variable did not land in the including document's scope.
TEST_F(ScriptFileTest, SharedFileIncludedTwiceRunsOnceInTheGlobalScope) {
  scratch_.Write("program/Shared/lib.js",
                 "  // share-in-memory=true\nvar sharedRuns = (typeof sharedRuns == 'number' ? "
                 "sharedRuns : 0) + 1;\n");
  const CString path = Shared(u"Shared\\lib.js");
  TestDocument* first = NewCommand();
  TestDocument* second = NewCommand();
  const ULONGLONG time = RunFile(first, path);
  // Zero would mean that the file's time could not be read.
  EXPECT_NE(time, 0u);
  EXPECT_EQ(RunFile(second, path), time);
  EXPECT_EQ(GlobalText("sharedRuns"), "1");
  EXPECT_EQ(Text(EvaluateToText(first, u"typeof sharedRuns")), "undefined");
}

TEST_F(ScriptFileTest, WarmRunDecodesTheCachedStencilUntilTheFileChanges) {
  const std::string native = scratch_.Write("program/Commands/cmd.js", "var ran = 'first';");
  const CString path = Shared(u"Commands\\cmd.js");
  const int compiled = CompiledScriptFileCount();
  TestDocument* cold = NewCommand();
  RunFile(cold, path);
  EXPECT_EQ(Text(EvaluateToText(cold, u"ran")), "first");
  EXPECT_EQ(CompiledScriptFileCount(), compiled + 1);

  // New content under the old time: the cached compiled form runs.
  const auto time = std::filesystem::last_write_time(native);
  // Writing the file moves its time, so the old time is put back afterwards. Only then does the
  // cache entry still match, and "first" can come only from the cache, as the file now says
  // "second".
  scratch_.Write("program/Commands/cmd.js", "var ran = 'second';");
  std::filesystem::last_write_time(native, time);
  TestDocument* warm = NewCommand();
  RunFile(warm, path);
  EXPECT_EQ(Text(EvaluateToText(warm, u"ran")), "first");
  EXPECT_EQ(CompiledScriptFileCount(), compiled + 1);

  // Five seconds is a wide enough step to show even where file times are coarse. The count then
  // reaches two compiles for three runs.
  std::filesystem::last_write_time(native, time + std::chrono::seconds(5));
  TestDocument* touched = NewCommand();
  RunFile(touched, path);
  EXPECT_EQ(Text(EvaluateToText(touched, u"ran")), "second");
  EXPECT_EQ(CompiledScriptFileCount(), compiled + 2);
}

TEST_F(ScriptFileTest, CacheEntryThatDoesNotDecodeIsAMiss) {
  scratch_.Write("program/Commands/bad.js", "var fine = 'yes';");
  const CString path = Shared(u"Commands\\bad.js");
  ULONGLONG lastWrite = 0;
  TestDocument* d = NewCommand();
  lastWrite = RunFile(d, path);
  // Replaces the good entry left by the first run, under the same time so that it is found. The
  // length 14 is given because of the zeros inside: 6 units up to the second zero and 8 for the
  // word. The final unit is not the shareable flag, so the document's own scope is kept.
  WriteFileCacheEntry(path, lastWrite, kCompiledScriptCacheKind, CString(u"1.0\0\x04\0garbage!", 14));
  const int compiled = CompiledScriptFileCount();
  TestDocument* again = NewCommand();
  RunFile(again, path);
  EXPECT_EQ(Text(EvaluateToText(again, u"fine")), "yes");
  EXPECT_EQ(CompiledScriptFileCount(), compiled + 1);
}

// The page lacks the command flag, so its script stops after compiling and the variable stays
// undefined.
TEST_F(ScriptFileTest, PageScriptsAreCompiledButNotRunAndMissingFilesAreLogged) {
  scratch_.Write("program/Commands/page.js", "var pageRan = 1;");
  TestDocument* page = NewDocument();
  RunFile(page, Shared(u"Commands\\page.js"));
  EXPECT_EQ(Text(EvaluateToText(page, u"typeof pageRan")), "undefined");
  // Emptied first, so that the name found below can come only from the missing file.
  ClearJSErrorLog();
  RunFile(page, Shared(u"Commands\\missing.js"));
  EXPECT_NE(GetJSErrorLog().text.Find(u"missing.js"), -1);
  ClearJSErrorLog();
}

}  // namespace
}  // namespace script_test
