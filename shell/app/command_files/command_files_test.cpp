// The configuration folders' command files and the "-qvjs" switch, run by
// the program's real script services over a copy of the shipped
// configuration with shipped and user copies of the files. Every script
// scope has a native note(text) that collects texts for the test.
#include "shell/app/command_files/command_files.h"

#include <filesystem>
#include <string>
#include <vector>

#include "foundation/files/file_url_paths.h"
#include "platform/base/strings/utf.h"
#include "platform/win/system/message_box.h"
#include "script/runtime/js_classes.h"
#include "script/runtime/js_engine.h"
#include "script/runtime/js_interp.h"
#include "shell/app/corvel_app.h"
#include "shell/app/program_test_fixture.h"

namespace {

// A native script function gets no test object, so the notes are collected in a global that SetUp
// clears.
std::vector<std::string> g_commandNotes;

// A missing argument is noted as "undefined". When the conversion to a string throws, returning
// false passes the script's exception on.
bool NoteRun(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  JS::RootedString text(cx, JS::ToString(cx, args.get(0)));
  if (!text) return false;
  JS::UniqueChars chars = JS_EncodeStringToUTF8(cx, text);
  g_commandNotes.push_back(chars.get());
  args.rval().setUndefined();
  return true;
}

bool DefineNote(JSContext* cx, JS::HandleObject scope) { return JS_DefineFunction(cx, scope, "note", NoteRun, 1, 0); }

// The text goes into a double-quoted attribute unescaped, so scripts given here use single quotes.
std::string CommandFile(const std::string& onLoad) {
  return "<html><head><title>t</title></head><body onLoad=\"" + onLoad + "\"></body></html>";
}

// Runs each test on the program's services with note() defined in the script scopes and message
// boxes recorded instead of shown. TearDown also checks that closing the command documents let the
// script engine stop.
class CommandFilesTest : public ProgramServicesTest {
 protected:
  void SetUp() override {
    ProgramServicesTest::SetUp();
    UseResourceLibrary();
    g_commandNotes.clear();
    // This has to be in place before a command file is opened, since the hook adds note() to a
    // scope.
    GetScriptApiServices().defineGlobalProperties = DefineNote;
  }
  void TearDown() override {
    StopProgramServices();
    // Carries out the engine stop that may still be waiting, so the check below sees the final
    // state.
    RunPendingScriptEngineStop();
    EXPECT_FALSE(IsScriptEngineStarted()) << "a command file kept its scope";
    GetScriptApiServices() = ScriptApiServices{};
    ProgramServicesTest::TearDown();
  }

  // The folder the configuration folder sits in, as the program names it.
  CString ProgramFolder() const {
    // RunConfigurationScripts adds "Configuration\" itself, so those 14 characters are cut from
    // the end.
    return configFolder_.Left(configFolder_.GetLength() - CString(u"Configuration\\").GetLength());
  }

  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const pl::MessageBoxRequest& box : boxes_.Shown()) texts.push_back(pl::ToUtf8(box.text));
    return texts;
  }

  CorvelApp app_;
  pl::ScriptedMessageBoxes boxes_;
};

// Of the Startup files, ".htm" fails because its dot is the first character, and "htmx" because
// the extension must match whole. The rest sort as A.HTML, b.htm, QVinit.htm, and the last is then
// moved to the front. In Shutdown the lower-case "qvinit.htm" keeps its sorted place.
TEST_F(CommandFilesTest, HtmlFilesRunSortedWithoutCaseAndQVinitFirstOnlyInExactCase) {
  WriteShared("Startup/b.htm", CommandFile("note('b')"));
  WriteShared("Startup/A.HTML", CommandFile("note('A')"));
  WriteShared("Startup/c.txt", CommandFile("note('c')"));
  WriteShared("Startup/.htm", CommandFile("note('dot')"));
  WriteShared("Startup/d.htmx", CommandFile("note('htmx')"));
  WriteShared("Startup/QVinit.htm", CommandFile("note('init')"));
  WriteShared("Shutdown/b.htm", CommandFile("note('shut b')"));
  WriteShared("Shutdown/qvinit.htm", CommandFile("note('shut qvinit')"));
  WriteShared("Shutdown/a.htm", CommandFile("note('shut a')"));

  app_.RunConfigurationScripts(ProgramFolder(), u"Startup");
  EXPECT_EQ(g_commandNotes, (std::vector<std::string>{"init", "A", "b"}));
  g_commandNotes.clear();
  app_.RunConfigurationScripts(ProgramFolder(), u"Shutdown");
  EXPECT_EQ(g_commandNotes, (std::vector<std::string>{"shut a", "shut b", "shut qvinit"}));
  g_commandNotes.clear();
  // A folder that does not exist ends the call early, without a message.
  app_.RunConfigurationScripts(ProgramFolder(), u"Missing");
  EXPECT_TRUE(g_commandNotes.empty());
  EXPECT_TRUE(boxes_.Shown().empty());
  EXPECT_EQ(GetJSCurrentDocument(), nullptr);
}

// Five names are run in order: a from the user's copy, b with a script error, c, d which cannot be
// opened, and e. Notes from c and e show that neither kind of failure stops the loop.
TEST_F(CommandFilesTest, AUserCopyHidesTheShippedOneAndFailuresAreShownWhileTheNextFileRuns) {
  WriteShared("Startup/a.htm", CommandFile("note('shipped a')"));
  WriteUser("Startup/a.htm", CommandFile("note('user a')"));
  WriteShared("Startup/b.htm", CommandFile("missing()"));
  WriteShared("Startup/c.htm", CommandFile("note('c')"));
  // The link's target does not exist, so d.htm is listed in the folder but fails to open.
  std::filesystem::create_symlink(scratch_ / "program/Startup/nowhere.htm", scratch_ / "program/Startup/d.htm");
  WriteShared("Startup/e.htm", CommandFile("note('e')"));

  app_.RunConfigurationScripts(ProgramFolder(), u"Startup");
  EXPECT_EQ(g_commandNotes, (std::vector<std::string>{"user a", "c", "e"}));
  // One box for b's script error, then one for d's failed opening, in the order the files ran.
  ASSERT_EQ(boxes_.Shown().size(), 2u);
  EXPECT_NE(Texts()[0].find("missing"), std::string::npos) << Texts()[0];
  CString cannotOpen;
  cannotOpen.LoadString(3040);
  // rfind with position 0 tests only the start of the text, so this means "begins with".
  EXPECT_EQ(Texts()[1].rfind(pl::ToUtf8(cannotOpen.View()), 0), 0u) << Texts()[1];
  EXPECT_GT(Texts()[1].size(), pl::ToUtf8(cannotOpen.View()).size()) << "the open error follows the text";
  for (const pl::MessageBoxRequest& box : boxes_.Shown()) {
    EXPECT_EQ(box.type & MB_ICONMASK, MB_ICONSTOP);
    EXPECT_EQ(box.caption, u"Quillory");
  }
}

// Covers the ways the switch's value is read: none, blank, quoted, bare, and a file address that
// is accepted, refused or not recognized.
TEST_F(CommandFilesTest, TheSwitchRunsScriptTextOrAnHtmlCommandFileAddress) {
  WriteShared("Commands/cmd.htm", CommandFile("note('cmd file')"));
  WriteShared("Commands/cmd.txt", CommandFile("note('text file')"));
  CString htm, txt;
  PathToFileURL(Shared(u"Commands\\cmd.htm"), htm);
  PathToFileURL(Shared(u"Commands\\cmd.txt"), txt);
  // These eight characters are the prefix RunScriptFromCommandLine compares.
  ASSERT_EQ(htm.Left(8), CString(u"file:///"));
  CString upper = htm;
  // As script, "FILE:" is a label and "//" starts a comment, so no statement follows the label and
  // a syntax error results.
  upper.SetAt(0, u'F');
  upper.SetAt(1, u'I');
  upper.SetAt(2, u'L');
  upper.SetAt(3, u'E');

  // boxes counts the message boxes this one case adds.
  struct Case {
    CString commandLine;
    std::vector<std::string> notes;
    size_t boxes;
  };
  // In the quoted case the value runs from the first quote to the last, leaving note('f') and
  // dropping "more words". The .txt address has the file prefix, so it is refused quietly and is
  // not tried as script text.
  const Case cases[] = {
      {u"-qvjs note('no equals')", {}, 0},
      {u"-qvjs=", {}, 0},
      {u"-qvjs=   ", {}, 0},
      {u"page.htm -qvjs=\"note('f')\" more words", {"f"}, 0},
      {u"-qvjs= note('bare')  ", {"bare"}, 0},
      {u"-qvjs=" + txt, {}, 0},
      {u"-qvjs=" + htm, {"cmd file"}, 0},
      // The address prefix is matched in case: this is script text, and bad.
      {u"-qvjs=" + upper, {}, 1},
  };
  CorvelDoc* const before = GetJSCurrentDocument();
  for (const Case& c : cases) {
    SCOPED_TRACE(pl::ToUtf8(c.commandLine.View()));
    g_commandNotes.clear();
    // The recorded boxes add up over the loop, so each case is measured from its own start.
    const size_t shown = boxes_.Shown().size();
    app_.RunScriptFromCommandLine(c.commandLine);
    EXPECT_EQ(g_commandNotes, c.notes);
    EXPECT_EQ(boxes_.Shown().size() - shown, c.boxes);
    // Both ways of running put the previous current document back, also after a script error.
    EXPECT_EQ(GetJSCurrentDocument(), before);
  }
  // The last case is the one that shows a box, so back() is its script error.
  EXPECT_EQ(boxes_.Shown().back().type & MB_ICONMASK, MB_ICONSTOP);
}

// Needs no fixture, as only the name's text is examined. In "C:\x\.htm" the name starts at 5,
// where the dot also is, so it fails. In "C:\x.htm\a" the only dot, at 4, lies before the name's
// start at 9 and belongs to the folder.
TEST(CommandFileNames, OnlyHtmAndHtmlWithADotAfterTheNamesStart) {
  EXPECT_TRUE(IsHTMLCommandFileName(u"C:\\x\\a.htm"));
  EXPECT_TRUE(IsHTMLCommandFileName(u"C:\\x\\A.HTML"));
  EXPECT_FALSE(IsHTMLCommandFileName(u"C:\\x\\.htm"));
  EXPECT_FALSE(IsHTMLCommandFileName(u"C:\\x\\a.txt"));
  EXPECT_FALSE(IsHTMLCommandFileName(u"C:\\x\\a.ht"));
  EXPECT_FALSE(IsHTMLCommandFileName(u"C:\\x.htm\\a"));
}

}  // namespace
