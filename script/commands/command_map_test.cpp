/*
 * Exercises the command map from registration through loading, running, replacement and unloading,
 * using command files that the fixture writes into a scratch folder. The evidence is in the
 * fixture's records: opens counts reads by native path, notes holds what the scripts reported,
 * boxes holds the messages, and each TestDocument counts closes apart from commandCloses, which
 * only release its scope. The fixture's close counts and releases script objects without deleting
 * the document, so a test can still inspect a document that the map has closed.
 */
#include "script/commands/command_map.h"

#include "foundation/files/file_url_paths.h"
#include "script/commands/command_test_fixture.h"
#include "script/commands/run_js_command.h"
#include "script/nodes/js_document_reference.h"
#include "script/testing/utf8_text.h"

namespace script_test {
namespace {

using script_testing::Text;

// The folder is cut off before the dot is looked for, so the dots in "dir.with.dots" do not
// shorten "NoExtension". Only the last dot counts, which keeps "foo.bar", and a name that is all
// extension comes out empty.
TEST(CommandNameOfPathTest, NameWithoutFolderAndLastExtensionInLowerCase) {
  const struct {
    const char16_t* path;
    const char16_t* name;
  } cases[] = {
      {u"C:\\Config\\Commands\\Foo.Bar.htm", u"foo.bar"},
      {u"C:\\Other\\foo.bar.HTM", u"foo.bar"},
      {u"C:\\dir.with.dots\\NoExtension", u"noextension"},
      {u"Insert Table.html", u"insert table"},
      {u"C:\\Commands\\.htm", u""},
      {u"C:\\Commands\\", u""},
  };
  for (const auto& c : cases) EXPECT_EQ(Text(CommandNameOfPath(c.path)), Text(c.name)) << Text(c.path);
}

// Both paths reduce to "foo.bar", so the second registration overwrites the first before anything
// is loaded. The single note "second" shows that the first file's handler never ran.
TEST_F(CommandTest, NamesDifferingInCaseAreOneCommandAndTheLaterRegistrationWins) {
  RegisterCommandFile(WriteCommand("Foo.Bar.htm", CommandHtml("", "note('first')")));
  const CString later = WriteCommand("More/foo.bar.HTM", CommandHtml("", "note('second')"));
  RegisterCommandFile(later);
  TestDocument* command = Command(u"FOO.bar");
  ASSERT_NE(command, nullptr);
  EXPECT_EQ(Text(command->path), Text(later));
  EXPECT_EQ(FindJSCommand(u"foo.bar"), command->Doc());
  RunJSCommandByName(u"Foo.Bar", 0, nullptr);
  EXPECT_EQ(notes, (std::vector<std::string>{"second"}));
}

TEST_F(CommandTest, ACommandFileIsReadOnceHoweverOftenItRuns) {
  const std::string html = CommandHtml(Script("function receiveArguments(a) { note('args ' + a); }"), "note('run')");
  RegisterCommandFile(WriteCommand("Twice.htm", html));
  const JS::Value one = JS::Int32Value(1);
  const JS::Value two = JS::Int32Value(2);
  EXPECT_EQ(RunJSCommandByName(u"twice", 1, &one), 1);
  EXPECT_EQ(RunJSCommandByName(u"TWICE", 1, &two), 1);
  // One entry with a count of one means that a single file was read a single time, although the
  // command ran twice under differently cased names.
  EXPECT_EQ(opens.size(), 1u);
  EXPECT_EQ(opens.begin()->second, 1);
  EXPECT_EQ(Command(u"twice")->commandCloses, 2) << "each run releases the scope; the document stays loaded";
  // The released scope is made again, so the second run gets its arguments too.
  EXPECT_EQ(notes, (std::vector<std::string>{"args 1", "run", "args 2", "run"}));
}

TEST_F(CommandTest, UnknownCommandsAreUnavailableAndRunNothing) {
  EXPECT_EQ(FindJSCommand(u"nothing"), nullptr);
  EXPECT_FALSE(IsJSCommandAvailable(u"nothing"));
  // Running an unknown name still returns 1; only the empty list of boxes and the null lookup show
  // that nothing was found.
  EXPECT_EQ(RunJSCommandByName(u"nothing", 0, nullptr), 1);
  EXPECT_EQ(UnloadJSCommand(u"nothing"), 0);
  EXPECT_TRUE(boxes.empty());
}

// Covers two ways to fail: a path with no file behind it, and a file that is read but whose script
// does not compile. Both must end in one message, one closed document and no remaining
// registration.
TEST_F(CommandTest, AFileThatCannotBeOpenedIsReportedOnceAndStaysUnavailable) {
  const struct {
    const char* name;
    std::string html;  // empty: no file
    const char* error;
  } cases[] = {
      {"Missing", "", "no such file"},
      {"Broken", CommandHtml(Script("function ("), ""), "requires a name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    boxes.clear();
    const CString path =
        c.html.empty() ? Shared(u"Commands\\Missing.htm") : WriteCommand(std::string(c.name) + ".htm", c.html);
    RegisterCommandFile(path);
    EXPECT_FALSE(IsJSCommandAvailable(CString(pl::FromUtf8(c.name).c_str())));
    ASSERT_EQ(boxes.size(), 1u);
    // Searching backwards from position 0 can only match at the start, so this checks that the
    // text begins with the formatted message; the document's own error text follows it.
    EXPECT_EQ(boxes[0].text.rfind("3040", 0), 0u) << boxes[0].text;
    EXPECT_NE(boxes[0].text.find(c.error), std::string::npos) << boxes[0].text;
    // The value of MB_ICONEXCLAMATION, the flag that LoadCommandFile passes.
    EXPECT_EQ(boxes[0].flags, 0x30u);
    EXPECT_EQ(documents.back()->closes, 1) << "the failed document is closed";
    EXPECT_FALSE(IsJSCommandAvailable(CString(pl::FromUtf8(c.name).c_str())));
    EXPECT_EQ(boxes.size(), 1u) << "not registered any more: not tried again";
  }
  // Registered again, and mended, it loads.
  const CString path = WriteCommand("Broken.htm", CommandHtml("", ""));
  RegisterCommandFile(path);
  EXPECT_TRUE(IsJSCommandAvailable(u"broken"));
}

// Nothing is registered here. The second load returns 1 because the path's name is already in the
// map, and the count of one proves that the file was not read again.
TEST_F(CommandTest, LoadingKeepsTheFirstDocumentOfAName) {
  const CString path = WriteCommand("Load.htm", CommandHtml("", ""));
  EXPECT_EQ(LoadCommandFile(path), 1);
  EXPECT_EQ(LoadCommandFile(path), 1);
  EXPECT_EQ(opens.size(), 1u);
  EXPECT_EQ(opens.begin()->second, 1);
  EXPECT_TRUE(IsJSCommandAvailable(u"LOAD"));
}

// Documents are stored under their own names; a second document of the same
// own name replaces the first, which is closed rather than lost.
TEST_F(CommandTest, ADocumentOfTheSameOwnNameReplacesTheEarlierOne) {
  // Gives every document the same own name. The early check in LoadCommandFile looks for "a" and
  // then "b", finds neither, and so both files are opened and the second reaches the replacement
  // step.
  GetCommandDocumentServices().name = [](CorvelDoc*) { return CString(u"Shared"); };
  EXPECT_EQ(LoadCommandFile(WriteCommand("A.htm", CommandHtml("", ""))), 1);
  TestDocument* first = Command(u"shared");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(LoadCommandFile(WriteCommand("B.htm", CommandHtml("", ""))), 1);
  TestDocument* second = Command(u"shared");
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  EXPECT_EQ(first->closes, 1);
  EXPECT_EQ(second->closes, 0);
}

TEST_F(CommandTest, UnloadingClosesTheDocumentAndTheNextUseReadsTheFileAgain) {
  const CString path = WriteCommand("Reload.htm", CommandHtml("", "note('run')"));
  RegisterCommandFile(path);
  TestDocument* first = Command(u"reload");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(UnloadJSCommand(u"RELOAD"), 1);
  EXPECT_EQ(first->closes, 1);
  EXPECT_EQ(UnloadJSCommand(u"reload"), 0);
  // Unloading does not restore a registration, so the command stays unknown until its path is
  // registered again.
  EXPECT_EQ(FindJSCommand(u"reload"), nullptr) << "its registration was used up by the first load";
  RegisterCommandFile(path);
  TestDocument* second = Command(u"reload");
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  // The same native path was read twice. This is checked before Other.htm is opened, while the map
  // still has one entry and begin() can only mean Reload.htm.
  EXPECT_EQ(opens.begin()->second, 2);

  // Loaded directly, without a registration, so once everything is unloaded there is no path from
  // which "other" could come back.
  LoadCommandFile(WriteCommand("Other.htm", CommandHtml("", "")));
  TestDocument* other = Command(u"other");
  UnloadAllJSCommands();
  EXPECT_EQ(second->closes, 1);
  EXPECT_EQ(other->closes, 1);
  EXPECT_FALSE(IsJSCommandAvailable(u"other"));
}

// A command run from inside a script is closed when the outermost script
// ends; unloading it meanwhile must leave no close pending for a document
// that is gone.
TEST_F(CommandTest, UnloadingWhileTheCloseIsPendingClosesOnce) {
  RegisterCommandFile(WriteCommand("Inner.htm", CommandHtml("", "note('inner')")));
  // Runs and unloads the command within one native call, while the page's script is still on the
  // stack, so the unload comes before the outermost script has ended.
  DefineNative(page, "runInner", [](JSContext*, unsigned argc, JS::Value* vp) {
    RunJSCommandByName(u"inner", 0, nullptr);
    UnloadJSCommand(u"inner");
    JS::CallArgsFromVp(argc, vp).rval().setUndefined();
    return true;
  });
  // Loaded ahead of the script so that the test holds the document's pointer and can read its
  // counters after the unload.
  TestDocument* inner = Command(u"inner");
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(Evaluate(page, u"runInner()"), 0);
  EXPECT_EQ(notes, (std::vector<std::string>{"inner"}));
  EXPECT_EQ(inner->closes, 1);
  EXPECT_EQ(inner->commandCloses, 0) << "the pending close was dropped with the document";
}

// The document a script names by the command file's URL is the command
// map's: one document, one read of the file.
TEST_F(CommandTest, AScriptOpeningACommandFileLoadsItIntoTheCommandMap) {
  const CString path = WriteCommand("Opened.htm", CommandHtml("", ""));
  CString url;
  PathToFileURL(path.GetString(), url);
  CString ignored;
  // The test calls OpenDocumentForScript from outside any script, so it has to make the page's
  // scope and enter its realm itself.
  ASSERT_EQ(EnsureDocumentJSScope(page->Doc(), ignored), 1);
  JSContext* cx = GetJSContext();
  JS::RootedObject scope(cx, GetDocumentScope(page->Doc()));
  JSAutoRealm realm(cx, scope);
  CorvelDoc* opened = OpenDocumentForScript(url, scope);
  ASSERT_NE(opened, nullptr);
  // The path was never registered, so FindJSCommand can only succeed if opening the URL put the
  // document into the command map.
  EXPECT_EQ(opened, FindJSCommand(u"opened"));
  EXPECT_EQ(opens.size(), 1u);
  EXPECT_EQ(opens.begin()->second, 1);
}

}  // namespace
}  // namespace script_test
