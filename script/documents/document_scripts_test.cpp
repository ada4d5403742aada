/*
 * Writes markup files into a scratch configuration folder, parses them into test documents, makes
 * each document's script scope and then evaluates expressions in that scope to see which scripts
 * ran. The fixture's service hooks decide whether a document is a command document and record the
 * script files in g_scriptFiles. The scratch file must exist before the scope is made, because
 * inline blocks are cached against it and "src" files are read from beside it. The last test needs
 * no document: it sends block lists through their cache form and back.
 */
#include "script/documents/document_scripts.h"

#include "foundation/config/file_cache.h"
#include "platform/fs/file_exception.h"
#include "script/documents/document_script_blocks.h"
#include "script/documents/html_test_document.h"
#include "script/documents/script_files.h"
#include "script/extensions/extension_test_fixture.h"
#include "script/testing/utf8_text.h"

namespace script_test {
namespace {

using script_testing::Text;

// The hooks that fill and clear this are lambdas without captures, so the list can't be a fixture
// member. An entry is the path followed by " timed" or " untimed".
std::vector<std::string> g_scriptFiles;
// Must be set before the scope of a document whose script calls dropScripts, since DropScripts has
// no other way to the tree.
TestDocument* g_loading = nullptr;

// Frees every SCRIPT element of the document being loaded.
bool DropScripts(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  // The search starts again from the root after each removal, because a freed run can't be stepped
  // from. Each run is unlinked before it is freed, so the tree never points to freed memory.
  while (::Run* script = FindTag(g_loading->root, TAG_SCRIPT)) {
    script->Unlink();
    g_loading->factory.Free(script);
  }
  args.rval().setUndefined();
  return true;
}

// Command and page documents whose markup comes from real files in the
// configuration folder; command documents are configuration documents.
class DocumentScriptTest : public ExtensionTest {
 protected:
  void SetUp() override {
    ExtensionTest::SetUp();
    PrepareMarkupParsing();
    g_scriptFiles.clear();
    ScriptHostServices& h = GetScriptHostServices();
    h.runDocumentScripts = nullptr;
    h.isConfigurationDocument = [](CorvelDoc* d) { return TestDocument::From(d)->command; };
    h.clearScriptFiles = [](CorvelDoc*) { g_scriptFiles.clear(); };
    h.addScriptFile = [](CorvelDoc*, const CString& path, ULONGLONG time) {
      // Any time other than zero counts as timed; the tests don't depend on the exact file time.
      g_scriptFiles.push_back(Text(path) + (time ? " timed" : " untimed"));
    };
    GetScriptApiServices().defineGlobalProperties = [](JSContext* cx, JS::HandleObject scope) {
      return JS_DefineFunction(cx, scope, "dropScripts", DropScripts, 0, 0) != nullptr;
    };
  }
  void TearDown() override {
    SaveFileCache(false);
    ExtensionTest::TearDown();
  }

  // The file written under the configuration folder and parsed into a new
  // document of that path.
  TestDocument* Open(const std::string& relative, const std::string& html, bool command) {
    const std::string native = scratch_.Write("program/" + relative, html);
    CString path = Shared(CString(pl::FromUtf8(relative).c_str()));
    // "Commands/cmd.htm" becomes a path ending in Commands\cmd.htm, the form the cache test uses
    // to open the same document again.
    path.Replace(u'/', u'\\');
    TestDocument* d = NewDocument(path);
    d->command = command;
    EXPECT_TRUE(LoadMarkup(d, html));
    return d;
  }

  // Makes the scope, which runs the document's scripts; the scripts' error
  // text.
  std::string Scope(TestDocument* d, int expected = 1) {
    CString errors;
    EXPECT_EQ(EnsureDocumentJSScope(d->Doc(), errors), expected) << Text(errors);
    return Text(errors);
  }

  // Scripts that run leave their mark in the array order, so its content shows both which ran and
  // in what sequence. The odd spelling "Server" checks that the runat value is compared without
  // case. A test using this page has to write lib.js beside it first.
  static constexpr const char* kOrderPage =
      "<html><head><script>var order = ['inline1'];</script>"
      "<script runat=\"Server\">order.push('server');</script>"
      "<script src=\"lib.js\"></script><script>order.push('inline2');</script></head><body></body></html>";
};

TEST_F(DocumentScriptTest, CommandDocumentRunsItsScriptsInOrderSkippingServerScripts) {
  scratch_.Write("program/Commands/lib.js", "order.push('lib');");
  TestDocument* d = Open("Commands/cmd.htm", kOrderPage, true);
  Scope(d);
  // The file's mark stands between the two inline ones, so "src" scripts take their turn in
  // document order and aren't run first or last.
  EXPECT_EQ(Text(EvaluateToText(d, u"order.join()")), "inline1,lib,inline2");
  EXPECT_EQ(g_scriptFiles, std::vector<std::string>{Text(Shared(u"Commands\\lib.js")) + " timed"});
}

TEST_F(DocumentScriptTest, PageScriptsDefineTheirFunctionsWithoutRunning) {
  scratch_.Write("program/Pages/lib.js", "var libRan = 1; function fromFile() { return 'file'; }");
  TestDocument* d = Open("Pages/page.htm",
                         "<html><head><script>var ran = 1; function inline() { return 'inline'; }</script>"
                         "<script src=\"lib.js\"></script></head><body></body></html>",
                         false);
  Scope(d);
  // typeof is needed for the two variables: naming an undeclared variable directly would throw,
  // while typeof gives "undefined". The two calls succeed because the functions were defined
  // without running the blocks around them.
  EXPECT_EQ(Text(EvaluateToText(d, u"typeof ran + ' ' + typeof libRan + ' ' + inline() + ' ' + fromFile()")),
            "undefined undefined inline file");
}

TEST_F(DocumentScriptTest, DefinedFunctionsAreFoundBeforeAndAfterCompiling) {
  TestDocument* d = Open("Pages/defines.htm",
                         "<html><head><script runat=\"SERVER\">function onServer() {}</script>"
                         "<script>var s = 'it\\'s {'; function first() {}</script>"
                         "<script>function second() { return '}'; }</script></head><body></body></html>",
                         false);
  // The string in the first client block holds an escaped quote and an unmatched "{"; counting
  // that brace would put first() inside a block, no longer at top level. "First" checks the case
  // of the name and "s" that a variable isn't taken for a function.
  const struct {
    const char16_t* name;
    int script;  // the defining SCRIPT, counted from 0; -1 for none
  } cases[] = {{u"first", 1}, {u"second", 2}, {u"onServer", -1}, {u"First", -1}, {u"s", -1}};
  std::vector<::Run*> scripts;
  // Steps from sibling to sibling, which works because the three SCRIPT elements stand directly
  // side by side in the head; the size check below guards that.
  for (::Run* run = FindTag(d->root, TAG_SCRIPT); run; run = run->NextRaw()) scripts.push_back(run);
  ASSERT_EQ(scripts.size(), 3u);
  for (const auto& c : cases) {
    ::Run* found = reinterpret_cast<::Run*>(1);
    // The pointer starts as a value that is neither null nor a run, so a null afterwards proves
    // the search wrote its "not found" answer.
    EXPECT_EQ(JSDocDefinesFunction(d->Doc(), c.name, &found), c.script >= 0) << Text(c.name);
    EXPECT_EQ(found, c.script >= 0 ? scripts[c.script] : nullptr) << Text(c.name);
  }

  Scope(d);
  for (const auto& c : cases) {
    ::Run* untouched = reinterpret_cast<::Run*>(1);
    // With a scope the answer no longer names an element: the marker value must come back
    // unchanged even when the function is found.
    EXPECT_EQ(JSDocDefinesFunction(d->Doc(), c.name, &untouched), c.script >= 0) << "compiled: " << Text(c.name);
    EXPECT_EQ(untouched, reinterpret_cast<::Run*>(1));
  }
}

TEST_F(DocumentScriptTest, UnchangedDocumentRunsFromItsCachedBlocksWithoutAWalk) {
  scratch_.Write("program/Commands/lib.js", "order.push('lib');");
  Scope(Open("Commands/cmd.htm", kOrderPage, true));
  // Taken after the first scope has compiled lib.js, so an equal count later shows that the second
  // scope compiled no file again.
  const int compiled = CompiledScriptFileCount();

  // Same file, same time; the tree holds no SCRIPT at all, so only the
  // cached blocks can run the scripts.
  TestDocument* again = NewDocument(Shared(u"Commands\\cmd.htm"));
  again->command = true;
  ASSERT_TRUE(LoadMarkup(again, "<html><body></body></html>"));
  Scope(again);
  EXPECT_EQ(Text(EvaluateToText(again, u"order.join()")), "inline1,lib,inline2");
  EXPECT_EQ(CompiledScriptFileCount(), compiled);
  // Without clearing the list before the second scope records its files, the path would stand here
  // twice.
  EXPECT_EQ(g_scriptFiles, std::vector<std::string>{Text(Shared(u"Commands\\lib.js")) + " timed"});

  // A touched file walks its tree again.
  const std::string native = Native("program/Commands/cmd.htm");
  // The content stays the same and just the time moves, so the time alone must make the cached
  // blocks stale. The walk then finds a tree without scripts and order is never defined.
  std::filesystem::last_write_time(native, std::filesystem::last_write_time(native) + std::chrono::seconds(5));
  TestDocument* touched = NewDocument(Shared(u"Commands\\cmd.htm"));
  touched->command = true;
  ASSERT_TRUE(LoadMarkup(touched, "<html><body></body></html>"));
  Scope(touched);
  EXPECT_EQ(Text(EvaluateToText(touched, u"typeof order")), "undefined");
}

TEST_F(DocumentScriptTest, EqualityWarningIsDroppedButAnErrorStopsTheWalk) {
  // The thrown message has the wording of the engine's equality warning, which must neither reach
  // the error text nor keep the next block from running.
  TestDocument* warned = Open("Commands/warned.htm",
                              "<html><head><script>throw new Error('test for equality (==) mistyped as "
                              "assignment (=)?\\nAssuming equality test');</script>"
                              "<script>var after = 'ran';</script></head><body></body></html>",
                              true);
  EXPECT_EQ(Scope(warned), "");
  EXPECT_EQ(Text(EvaluateToText(warned, u"after")), "ran");

  // Errors logged before belong to someone else and stay.
  JSErrorLog prior;
  prior.text = u"prior";
  JSErrorLog replaced;
  RestoreJSErrorLog(prior, replaced);
  TestDocument* failing = Open("Commands/failing.htm",
                               "<html><head><script>throw new Error('boom');</script>"
                               "<script>var after = 'ran';</script></head><body></body></html>",
                               true);
  const std::string errors = Scope(failing, 0);
  EXPECT_NE(errors.find("boom"), std::string::npos) << errors;
  // The new error went into the returned text, while the log still holds what was there before the
  // call.
  EXPECT_EQ(Text(GetJSErrorLog().text), "prior");
  // The log outlives this document, so the planted entry is taken out before other tests run.
  ClearJSErrorLog();
  EXPECT_EQ(Text(EvaluateToText(failing, u"typeof after")), "undefined");
}

TEST_F(DocumentScriptTest, ScriptThatFreesItsOwnElementEndsTheWalk) {
  g_loading = Open("Commands/dropping.htm",
                   "<html><head><script>dropScripts(); var first = 1;</script>"
                   "<script>var second = 2;</script></head><body></body></html>",
                   true);
  // The first script goes on after its element is freed and still sets first. The second element
  // is gone by then, so its script must not run.
  Scope(g_loading);
  EXPECT_EQ(Text(EvaluateToText(g_loading, u"first + ' ' + typeof second")), "1 undefined");
  g_loading = nullptr;
}

TEST_F(DocumentScriptTest, ScriptSourcesResolveAgainstTheDocument) {
  TestDocument* d = NewDocument(u"C:\\site\\page.htm");
  ASSERT_TRUE(LoadMarkup(d,
                         "<html><head><script src=\"sub/a%20b.js\"></script><script>1</script>"
                         "<script src=\"/root.js\"></script><script src=\"\"></script></head><body></body></html>"));
  std::vector<CString> paths;
  EXPECT_TRUE(CollectScriptSrcPaths(d->Doc(), paths));
  // Four elements give two paths: the inline script has no "src" and the last one's is empty.
  ASSERT_EQ(paths.size(), 2u);
  EXPECT_EQ(Text(paths[0]), "C:\\site\\sub\\a b.js");
  ::Run* inlineScript = FindTag(d->root, TAG_SCRIPT)->NextRaw();
  CString text;
  CFileException error;
  EXPECT_EQ(ReadScriptSrcText(d->Doc(), inlineScript, text, error), 0);
  // The result is 0 here as well, so it doesn't tell a missing "src" from a file that couldn't be
  // read.
  EXPECT_EQ(ReadScriptSrcText(d->Doc(), FindTag(d->root, TAG_SCRIPT), text, error), 0) << "no such file";
}

TEST(DocumentScriptBlocksTest, BlockListsSurviveTheirCacheForm) {
  const CString folder = GetAppConfigurationFolder();
  // A path inside the configuration folder has the folder replaced by the character \1; a path
  // elsewhere is kept whole.
  EXPECT_EQ(CompactCacheKey(folder + u"Commands\\x.js"), CString(u"\1Commands\\x.js"));
  EXPECT_EQ(CompactCacheKey(u"D:\\elsewhere\\x.js"), CString(u"D:\\elsewhere\\x.js"));
  CString longText;
  // 70000 characters are more than a 16-bit length can count. The values run from 1 to 0xD000 and
  // then start again, so the text holds neither a zero nor a surrogate.
  for (int i = 0; i < 70000; ++i) longText += static_cast<char16_t>(i % 0xD000 + 1);
  DocJavaScriptBlockList blocks(4);
  blocks[0].sourcePath = folder + u"Commands\\x.js";
  // The length 9 is given because the text has a zero in the middle (4 + 1 + 4); without it the
  // string would end after "with".
  blocks[1].compiledInline = CString(u"with\0zero", 9);
  blocks[2].compiledInline = CString(u'c', 300);
  blocks[3].sourcePath = u"D:\\x.js";
  blocks[3].compiledInline = longText;
  DocJavaScriptBlockList read;
  ASSERT_TRUE(DecodeScriptBlocks(EncodeScriptBlocks(blocks), read));
  ASSERT_EQ(read.size(), blocks.size());
  for (size_t i = 0; i < blocks.size(); ++i) {
    EXPECT_EQ(read[i].sourcePath, blocks[i].sourcePath) << i;
    EXPECT_EQ(read[i].compiledInline, blocks[i].compiledInline) << i;
  }
  const char16_t* broken[] = {u"", u"\x0005", u"\xFFFF\xFFFF"};
  for (const char16_t* text : broken) EXPECT_FALSE(DecodeScriptBlocks(text, read));
}

}  // namespace
}  // namespace script_test
