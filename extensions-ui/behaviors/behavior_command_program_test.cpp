// Behaviors reached from the shipped menus in the running program: an
// action's dialog asked for by a script adds or edits a call, and the
// Behavior command with an action of Insert > Behavior puts the call on the
// selected image, its function in the page's head, both saved to disk and
// taken back by Undo. The action's copy here answers the test hook, so its
// dialog closes as OK after onLoad.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/fs/test_files.h"
#include "testing/program_process.h"

// Named: the program tests share unity batches.
namespace behavior_command_program_test {

namespace fs = std::filesystem;
using program_process::ProgramProcess;
using program_process::ReadFile;

// The action's copy adds "!" to the message it writes, so an edited call
// shows that the dialog opened with the call's own text; run again after an
// edit, it gives back the call it was shown, as the shipped one does.
void WriteProgramFolder(pl::ScratchFolder& scratch, const std::string& commandHook) {
  const fs::path configuration = scratch / "program/Configuration";
  fs::create_directories(configuration.parent_path());
  fs::copy(pl::SourceDir() + "/config", configuration, fs::copy_options::recursive);
  const auto hook = [&](const std::string& file, const std::string& function) {
    const fs::path path = configuration / file;
    std::string text = ReadFile(path);
    text.insert(text.find("</script>"), function);
    fs::remove(path);
    scratch.Write("program/Configuration/" + file, text);
  };
  hook("Behaviors/Actions/Popup Message.htm",
       "function QV_testScript() { return true; }\n"
       "var QV_shippedApply = applyBehavior;\n"
       "applyBehavior = function(name, tag, event) {\n"
       "  var call = QV_shippedApply(name, tag, event);\n"
       "  return tl.isReapplyingBehaviors() ? call : call.replace(\"')\", \"!')\");\n"
       "};\n");
  hook("Commands/Behavior.htm", "function QV_testScript() { return " + commandHook + "; }\n");
}

ProgramProcess StartedOver(pl::ScratchFolder& scratch) {
  ProgramProcess program(pl::BuiltProgramFile(), scratch);
  program.AddEnvironment("QUILLORY_PROGRAM_DIR=" + (scratch / "program"));
  program.AddEnvironment("QUILLORY_SOURCE_DIR=" + pl::SourceDir());
  return program;
}

TEST(BehaviorCommandProgramTest, AnActionsDialogAddsACallOrEditsTheOneItIsGiven) {
  struct Case {
    const char* name;
    const char* call;
    const char* expected;
  } cases[] = {
      {"add", "''", "QV_popupMsg('!')"},
      {"edit", "\"QV_popupMsg('old');QV_popupMsg('second')\"", "QV_popupMsg('old!');QV_popupMsg('second')"},
      {"folder", "\"QV_popupMsg('f')\"", "QV_popupMsg('f!')"},
  };
  pl::ScratchFolder scratch("behavior-command-program");
  WriteProgramFolder(scratch, "true");
  ProgramProcess program = StartedOver(scratch);
  const std::string page = scratch.Write("pages/page.htm", "<html><body><p>Words</p></body></html>");
  std::string script = "var results = [];";
  for (const Case& c : cases) {
    const std::string file = std::string(c.name) == "folder" ? "Actions/Popup Message.htm" : "Popup Message.htm";
    script += "results.push(tl.popupAction('" + file + "', " + c.call + "));";
  }
  script += "tl.snapshotString('calls.txt', results.join('|')); tl.quitApplication();";
  ASSERT_EQ(program.Run({page, "-at", program.CommandFileSwitch("calls.htm", script)}), 0) << program.Printed();
  std::string expected;
  for (const Case& c : cases) expected += std::string(expected.empty() ? "" : "|") + c.expected;
  EXPECT_EQ(program.Snapshot("calls.txt"), expected) << program.Printed();
}

// A text area the action fills from the call it is shown: the dialog shows
// that text and hands it back to the action on OK, line breaks included.
TEST(BehaviorCommandProgramTest, ATextAreaShowsTheValueTheActionSetAndGivesBackWhatItHolds) {
  pl::ScratchFolder scratch("behavior-command-program");
  WriteProgramFolder(scratch, "true");
  scratch.Write("program/Configuration/Behaviors/Actions/Area.htm",
                "<html><head><title>Area</title><script>\n"
                "function QV_area(text) {}\n"
                "function behaviorFunction() { return 'QV_area'; }\n"
                "function QV_testScript() { return true; }\n"
                "function inspectBehavior(call) {\n"
                "  document.forms[0].notes.value = call.substring(9, call.length - 2).replace(/\\\\n/g, '\\n');\n"
                "}\n"
                "function applyBehavior() {\n"
                "  return \"QV_area('\" + document.forms[0].notes.value.replace(/\\n/g, '\\\\n') + \"!')\";\n"
                "}\n"
                "</script></head><body><form><textarea name=\"notes\" rows=\"3\" cols=\"30\">shipped</textarea>"
                "</form></body></html>");
  ProgramProcess program = StartedOver(scratch);
  const std::string page = scratch.Write("pages/page.htm", "<html><body><p>Words</p></body></html>");
  const std::string script =
      "var results = [tl.popupAction('Area.htm', ''), tl.popupAction('Area.htm', \"QV_area('old')\"),"
      " tl.popupAction('Area.htm', \"QV_area('a\\\\nb')\")];"
      "tl.snapshotString('calls.txt', results.join('|')); tl.quitApplication();";
  ASSERT_EQ(program.Run({page, "-at", program.CommandFileSwitch("area.htm", script)}), 0) << program.Printed();
  EXPECT_EQ(program.Snapshot("calls.txt"), "QV_area('shipped!')|QV_area('old!')|QV_area('a\\nb!')")
      << program.Printed();
}

TEST(BehaviorCommandProgramTest, InsertBehaviorPutsTheCallOnTheImageAndUndoTakesItBack) {
  pl::ScratchFolder scratch("behavior-command-program");
  WriteProgramFolder(scratch, "true");
  ProgramProcess program = StartedOver(scratch);
  const std::string page = scratch.Write(
      "pages/page.htm",
      "<html><head><title>t</title></head><body><p>Words <a href=\"x.htm\"><img src=\"a.gif\"></a></p></body></html>");
  const std::string script =
      "var dom = tl.getDocumentDOM(tl.getDocumentList()[0].URL);"
      "var at = dom.nodeToOffsets(dom.getElementsByTagName('IMG')[0]);"
      "dom.setSelection(at[0], at[1]);"
      // What choosing the action in Insert > Behavior runs.
      "tl.runCommand('Behavior.htm', 'Popup Message.htm');"
      "tl.doMenuCommand('TLMenu_Page_SaveAndPublish');"
      "tl.snapshotString('added.txt', tl.getDocumentDOM(tl.getDocumentList()[0].URL).documentElement.outerHTML);"
      "tl.doMenuCommand('TLMenu_Edit_Undo');"
      "tl.doMenuCommand('TLMenu_Page_SaveAndPublish');"
      "tl.quitApplication();";
  ASSERT_EQ(program.Run({page, "-at", program.CommandFileSwitch("insert.htm", script)}), 0) << program.Printed();
  const std::string added = program.Snapshot("added.txt");
  EXPECT_NE(added.find("<img src=\"a.gif\" onClick=\"QV_popupMsg('!')\">"), std::string::npos) << added;
  EXPECT_NE(added.find("function QV_popupMsg(text)"), std::string::npos) << added;
  const std::string saved = ReadFile(page);
  EXPECT_EQ(saved.find("QV_popupMsg"), std::string::npos) << "Undo takes call and function back:\n" << saved;
}

}  // namespace behavior_command_program_test
