/*
 * Runs small command documents through the functions of run_js_command.h and checks what their
 * scripts reported. Load writes a command's HTML to a file, registers it and finds it by name; its
 * scripts then call note(), whose texts collect in the fixture's notes. Message boxes, dialogs and
 * host events are recorded in lists of their own, so a test can compare what ran, in which order,
 * with the result code. Switches such as uiFile are set before Load and decide which way the
 * command goes.
 */
#include "script/commands/run_js_command.h"

#include "foundation/memory/lazy_ptr_array.h"
#include "script/commands/busy_cursor.h"
#include "script/commands/command_test_fixture.h"

namespace script_test {
namespace {

// Reports each argument with its type, so that a number and a string of the same text can be told
// apart: (1, 'a') gives "received number:1|string:a".
const std::string kReceiveAll =
    "function receiveArguments() {"
    "  var parts = [];"
    "  for (var i = 0; i < arguments.length; ++i) parts.push(typeof arguments[i] + ':' + arguments[i]);"
    "  note('received ' + parts.join('|'));"
    "}";

class RunCommandTest : public CommandTest {
 protected:
  // Lets hooks without captures write into the running test's notes; null except while a test has
  // set it.
  static inline std::vector<std::string>* s_notes = nullptr;

  CorvelDoc* Load(const std::string& name, const std::string& html) {
    RegisterCommandFile(WriteCommand(name + ".htm", html));
    return FindJSCommand(CString(pl::FromUtf8(name).c_str()));
  }
};

TEST_F(RunCommandTest, ArgumentTextIsCalledAsReceiveArgumentsThenOnLoadRuns) {
  CorvelDoc* command = Load("Text", CommandHtml(Script(kReceiveAll), "note('onLoad')"));
  ASSERT_NE(command, nullptr);
  const CString arguments = u"1, 'a'";
  // Code 0 here comes from the onLoad evaluation, which runs after receiveArguments and overwrites
  // its result.
  EXPECT_EQ(RunJSCommand(command, &arguments, 0, nullptr), 0);
  EXPECT_EQ(notes, (std::vector<std::string>{"received number:1|string:a", "onLoad"}));
  EXPECT_TRUE(boxes.empty());
}

TEST_F(RunCommandTest, ValuesArePassedAsTheyAre) {
  CorvelDoc* command = Load("Values", CommandHtml(Script(kReceiveAll), ""));
  JSContext* cx = GetJSContext();
  // The array roots the values for the length of the run, as RunJSCommand expects of its caller.
  JS::RootedValueArray<2> values(cx);
  values[0].setInt32(7);
  values[1].setBoolean(true);
  EXPECT_EQ(RunJSCommand(command, nullptr, 2, values.begin()), 0) << "the call's result: onLoad is empty";
  EXPECT_EQ(notes, (std::vector<std::string>{"received number:7|boolean:true"}));
}

// The safe form: text from outside the program is data, never script.
TEST_F(RunCommandTest, OutsideArgumentsArriveAsOneStringEach) {
  Load("Outside", CommandHtml(Script(kReceiveAll + "function evil() { note('evil ran'); }"), "note('onLoad')"));
  CStringArray arguments;
  // Pasted into source, this text would read receiveArguments(1); evil() and leave an "evil ran"
  // note. The next ones try quotes, a line break with a comment mark, and an empty string, which
  // still has to count as an argument.
  arguments.Add(u"1); evil(");
  arguments.Add(u"'quoted' \"both\"\r\n// comment");
  arguments.Add(u"");
  // The command was loaded as "Outside": the lookup by name ignores case.
  EXPECT_EQ(RunJSCommandWithOutsideArguments(u"OUTSIDE", arguments), 0);
  EXPECT_EQ(notes, (std::vector<std::string>{"received string:1); evil(|string:'quoted' \"both\"\r\n// comment|string:",
                                             "onLoad"}));
  EXPECT_EQ(RunJSCommandWithOutsideArguments(u"absent", arguments), 2);
}

TEST_F(RunCommandTest, AbortFromReceiveArgumentsStopsTheCommand) {
  // Only the exact text "abort" stops a command; a capital letter or a trailing space makes it an
  // ordinary answer.
  const struct {
    const char* name;
    const char* answer;
    bool runs;
  } cases[] = {{"Abort", "abort", false}, {"Capital", "Abort", true}, {"Longer", "abort ", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CorvelDoc* command =
        Load(c.name, CommandHtml(Script(std::string("function receiveArguments(a) { return '") + c.answer + "'; }"),
                                 "note('onLoad')"));
    ASSERT_NE(command, nullptr);
    const CString text = u"1";
    // An integer value refers to nothing on the script heap, so it needs no rooting.
    const JS::Value one = JS::Int32Value(1);
    notes.clear();
    // An aborted command returns 0 as well, since the code tells only that receiveArguments ran
    // without failing. The answer is tried both as evaluated text and as a called function's
    // value, because PassArguments compares it differently in each.
    EXPECT_EQ(RunJSCommand(command, &text, 0, nullptr), 0);
    EXPECT_EQ(RunJSCommand(command, nullptr, 1, &one), 0);
    // Two runs leave two onLoad notes, or none when both were stopped.
    EXPECT_EQ(notes.size(), c.runs ? 2u : 0u);
  }
}

TEST_F(RunCommandTest, WithoutReceiveArgumentsTheArgumentsAreIgnored) {
  CorvelDoc* command = Load("NoReceiver", CommandHtml("", "note('onLoad')"));
  const CString text = u"1, 'a'";
  EXPECT_EQ(RunJSCommand(command, &text, 0, nullptr), 0);
  EXPECT_EQ(notes, (std::vector<std::string>{"onLoad"}));
  // The argument text is not evaluated at all without a receiver, so no error about an undefined
  // function is shown.
  EXPECT_TRUE(boxes.empty());
}

TEST_F(RunCommandTest, ServerScriptsAreSkipped) {
  CorvelDoc* command = Load(
      "Server", CommandHtml("<script runat=\"Server\">note('server ran');</script>" + Script("note('client ran');"),
                            "note('onLoad')"));
  ASSERT_NE(command, nullptr);
  EXPECT_EQ(RunJSCommand(command, nullptr, 0, nullptr), 0);
  // The server script leaves no note, although its runat value is written with a capital, and the
  // client script runs before onLoad.
  EXPECT_EQ(notes, (std::vector<std::string>{"client ran", "onLoad"}));
}

TEST_F(RunCommandTest, NothingRunGivesTwo) {
  CorvelDoc* command = Load("Empty", CommandHtml("", ""));
  // 2 is the value result starts with; with no arguments and an empty onLoad, nothing replaces it.
  EXPECT_EQ(RunJSCommand(command, nullptr, 0, nullptr), 2);
  EXPECT_EQ(TestDocument::From(command)->commandCloses, 1) << "closed after a dialog-less run all the same";
}

TEST_F(RunCommandTest, AFailingOnLoadIsShownOnce) {
  CorvelDoc* command = Load("Fails", CommandHtml("", "undefinedFunction()", "Failing"));
  EXPECT_EQ(RunJSCommand(command, nullptr, 0, nullptr), 1);
  // One box proves that RunJSCommand adds no message to the one the evaluation shows. The flags
  // value 0x10 is MB_ICONHAND.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find("onLoad"), std::string::npos) << boxes[0].text;
  EXPECT_EQ(boxes[0].flags, 0x10u);
}

TEST_F(RunCommandTest, ACommandWithAUserInterfaceFileShowsItsDialogInsteadOfOnLoad) {
  uiFile = true;
  CorvelDoc* command = Load("Dialog", CommandHtml(Script(kReceiveAll), "note('onLoad')", "Insert Thing"));
  const CString text = u"'x'";
  EXPECT_EQ(RunJSCommand(command, &text, 0, nullptr), 0);
  // The code 0 and this note both come from receiveArguments; the missing "onLoad" note shows that
  // the handler gave way to the dialog.
  EXPECT_EQ(notes, (std::vector<std::string>{"received string:x"}));
  EXPECT_EQ(dialogs, (std::vector<std::string>{"Insert Thing showing"}));
  EXPECT_EQ(GetShowingCommandDialog(), nullptr);
  EXPECT_EQ(TestDocument::From(command)->commandCloses, 1);

  // The same command again, now with a UI document that fails to open: the arguments are held back
  // too, and the dialog count stays at the 1 from the first run.
  uiFileOpens = false;
  notes.clear();
  EXPECT_EQ(RunJSCommand(command, &text, 0, nullptr), 2);
  EXPECT_TRUE(notes.empty()) << "no arguments, no dialog";
  EXPECT_EQ(dialogs.size(), 1u);
}

// Reloads asked for while the dialog shows wait until the command has ended.
TEST_F(RunCommandTest, ReloadsWaitForTheDialog) {
  GetScriptHostServices().commandDialogShowing = nullptr;  // the dialogs ShowCommandDialog shows
  GetCommandDocumentServices().runDialog = [](CFrameWnd*, CorvelDoc*, const CString&) {
    RequestJSReload(kReloadMenus);
    // The request was made just above, yet nothing may have reached the host while the dialog's
    // hook is still running.
    EXPECT_TRUE(g_host->events.empty());
  };
  uiFile = true;
  CorvelDoc* command = Load("Reloading", CommandHtml("", ""));
  RunJSCommand(command, nullptr, 0, nullptr);
  // A request for the menus alone brings the toolbars' reload with it, once the command has ended.
  EXPECT_EQ(host.events, (std::vector<std::string>{"reload menus", "reload toolbars"}));
}

TEST_F(RunCommandTest, ABusyCursorLeftOnEndsWithTheCommand) {
  // Static so that the handler, which captures nothing, can reach it; it outlives the test and is
  // therefore cleared first.
  static std::vector<bool> cursors;
  cursors.clear();
  SetWaitCursorHandler([](bool begin) { cursors.push_back(begin); });
  // Gives the command's scope a setBusyCursor function that begins a busy cursor and never ends
  // it, as a careless script would.
  GetScriptApiServices().defineGlobalProperties = [](JSContext* cx, JS::HandleObject scope) {
    return JS_DefineFunction(
               cx, scope, "setBusyCursor",
               [](JSContext*, unsigned argc, JS::Value* vp) {
                 BeginScriptBusyCursor();
                 JS::CallArgsFromVp(argc, vp).rval().setUndefined();
                 return true;
               },
               0, 0) != nullptr;
  };
  CorvelDoc* command = Load("Busy", CommandHtml("", "setBusyCursor()"));
  BeginScriptBusyCursor();  // one of the program's own, which stays
  EXPECT_EQ(RunJSCommand(command, nullptr, 0, nullptr), 0);
  EXPECT_EQ(GetScriptBusyCursorCount(), 1);
  // The first true is the program's cursor, the second the script's, and the false is RunJSCommand
  // ending the script's; the count falls from 2 to 1.
  EXPECT_EQ(cursors, (std::vector<bool>{true, true, false}));
  EndScriptBusyCursor();
  SetWaitCursorHandler(nullptr);
}

// The focus is in a page's editing view: a command that needs the document
// brings the current document's view forward first, and the focus goes back
// afterwards.
TEST_F(RunCommandTest, TheDocumentViewIsActivatedWhenTheCommandNeedsItAndTheFocusRestored) {
  static LazyPtrArray frameWatchers;
  // Only the addresses of these two are used, as stand-alone identities for the frame and the
  // view.
  static int frameObject, viewObject;
  FocusRestorerServices& f = GetFocusRestorerServices();
  f.focusAreaName = [] { return CString(u"html"); };
  f.activeDocumentFrame = [] { return reinterpret_cast<CFrameWnd*>(&frameObject); };
  f.frameWatchers = [](CFrameWnd*) { return &frameWatchers; };
  f.firstEditingView = [](CorvelDoc*) { return reinterpret_cast<CWnd*>(&viewObject); };
  f.focusView = [](CWnd*) { s_notes->push_back("focus view"); };
  f.focusFrame = [](CFrameWnd*) { s_notes->push_back("focus frame"); };
  s_notes = &notes;
  // A command that does not declare isDOMRequired is treated like one that returns true; only an
  // explicit false leaves the view alone. The focus notes must enclose those of the command.
  const struct {
    const char* name;
    std::string isDOMRequired;
    std::vector<std::string> expected;
  } cases[] = {
      {"Undeclared", "", {"focus view", "received number:1", "onLoad", "focus frame"}},
      {"Required",
       "function isDOMRequired() { return true; }",
       {"focus view", "received number:1", "onLoad", "focus frame"}},
      {"NotRequired", "function isDOMRequired() { return false; }", {"received number:1", "onLoad"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    notes.clear();
    CorvelDoc* command = Load(c.name, CommandHtml(Script(kReceiveAll + c.isDOMRequired), "note('onLoad')"));
    const CString text = u"1";
    EXPECT_EQ(RunJSCommand(command, &text, 0, nullptr), 0);
    EXPECT_EQ(notes, c.expected);
  }
  // notes belongs to this test's fixture object, so the static pointer must not outlive it.
  s_notes = nullptr;
}

}  // namespace
}  // namespace script_test
