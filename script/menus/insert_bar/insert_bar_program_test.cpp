// The insert bar in the running program: the panel made at start-up with
// the objects folder's bar, whose objects go into the page at the caret from
// the Insert menu and from a script that names them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "foundation/files/zip_test_support.h"
#include "platform/fs/test_files.h"
#include "testing/program_process.h"

namespace {

namespace fs = std::filesystem;
using program_process::ProgramProcess;
using program_process::ReadFile;

// The shipped configuration, beside a program folder of the test's own,
// with an objects folder and an Insert menu item for its one object.
void WriteProgramFolder(pl::ScratchFolder& scratch) {
  // The program folder is the "program" subfolder of the scratch folder, the same path StartedOver
  // hands over in QUILLORY_PROGRAM_DIR. Its parent has to exist before the recursive copy.
  const fs::path configuration = scratch / "program/Configuration";
  fs::create_directories(configuration.parent_path());
  fs::copy(pl::SourceDir() + "/config", configuration, fs::copy_options::recursive);
  // The file attribute is relative to the Objects folder, so Common/Rule.htm is the page written
  // next; the menu item added below uses the same relative path.
  scratch.Write("program/Configuration/Objects/insertbar.xml",
                "<insertbar><category folder=\"Common\" name=\"Common\">"
                "<button id=\"rule\" file=\"Common/Rule.htm\"/></category></insertbar>");
  // The object has no dialog and no other functions: objectTag returns fixed markup, and its class
  // from-bar lets the tests tell it from markup the page already had.
  scratch.Write("program/Configuration/Objects/Common/Rule.htm",
                "<html><head><title>Rule</title><script>"
                "function objectTag() { return '<hr class=\"from-bar\">'; }"
                "</script></head><body></body></html>");
  // The menu file is edited as text so that the shipped menus stay as they are apart from one
  // extra item.
  const fs::path menus = configuration / "Menus/czmenus.xml";
  std::string text = ReadFile(menus);
  const std::string insertMenu = "id=\"TLMenu_Insert\">";
  // The item becomes the first child of the Insert menu. This relies on the shipped file holding
  // that exact text, with id as the last attribute of the menu's tag.
  text.insert(text.find(insertMenu) + insertMenu.size(),
              "<MENUITEM name=\"_Rule\" file=\"Common/Rule.htm\" id=\"TLMenu_Insert_BarRule\"/>");
  fs::remove(menus);
  scratch.Write("program/Configuration/Menus/czmenus.xml", text);
}

// The program run with that program folder.
ProgramProcess StartedOver(pl::ScratchFolder& scratch) {
  // A test must fill the scratch folder before the program runs, since the configuration is read
  // from there.
  ProgramProcess program(pl::BuiltProgramFile(), scratch);
  program.AddEnvironment("QUILLORY_PROGRAM_DIR=" + (scratch / "program"));
  program.AddEnvironment("QUILLORY_SOURCE_DIR=" + pl::SourceDir());
  return program;
}

// Gives the count as text, so it is compared with "2" and not with 2.
std::string CountOf(const std::string& text, const std::string& part) {
  int count = 0;
  // Each search resumes one character after the last match began, so overlapping matches count
  // separately: "aa" is found twice in "aaa". The markers searched for here cannot overlap.
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return std::to_string(count);
}

// Covers both ways in with one page: the menu command and insertObject must each place the same
// object once.
TEST(InsertBarProgramTest, TheMenuItemAndTheNamedObjectGoInAtTheCaret) {
  pl::ScratchFolder scratch("insert-bar-program");
  WriteProgramFolder(scratch);
  ProgramProcess program = StartedOver(scratch);
  const std::string page = scratch.Write("pages/page.htm", "<html><body><p>first</p><p>last</p></body></html>");
  // The caret is put at the end offset of the first paragraph's text before each insertion,
  // because the first one moves it. The variable named becomes true only when insertObject returns
  // without throwing; otherwise the snapshot carries the error text. Saving comes before quitting
  // so that the file on disk can be checked.
  const std::string script =
      "var dom = tl.getDocumentDOM(tl.getDocumentList()[0].URL);"
      "function caretAfterFirst() {"
      "  var at = dom.nodeToOffsets(dom.getElementsByTagName('P')[0].childNodes[0]);"
      "  dom.setSelection(at[1], at[1]); }"
      "caretAfterFirst();"
      "var ran = tl.doMenuCommand('TLMenu_Insert_BarRule');"
      "caretAfterFirst();"
      "var named = 'failed';"
      "try { dom.insertObject('Rule'); named = true; } catch (e) { named = 'error ' + e; }"
      "tl.saveDocument(dom);"
      "tl.doMenuCommand('TLMenu_Page_SaveAndPublish');"
      "tl.snapshotString('inserted.txt', ran + ' ' + named);"
      "tl.quitApplication();";
  ASSERT_EQ(program.Run({page, "-at", program.CommandFileSwitch("insert.htm", script)}), 0) << program.Printed();
  // The first word is what doMenuCommand returned, the second the outcome of insertObject.
  EXPECT_EQ(program.Snapshot("inserted.txt"), "true true");
  const std::string saved = ReadFile(page);
  // One rule comes from the menu item and one from the named object; the whole page is printed on
  // a mismatch.
  EXPECT_EQ(CountOf(saved, "<hr class=\"from-bar\">"), "2") << saved;
  const size_t first = saved.find("first");
  const size_t rule = saved.find("<hr class=\"from-bar\">");
  EXPECT_LT(first, rule) << saved;
  // A missing rule would make find return npos, the largest value, so this check fails then too.
  EXPECT_LT(rule, saved.find("last")) << "at the caret after the first paragraph's text: " << saved;
}

// An object package: an archive whose object sits in a folder of its own
// inside; it is unpacked flat when its button is made.
TEST(InsertBarProgramTest, APackagedObjectIsUnpackedAndGoesInAtTheCaret) {
  pl::ScratchFolder scratch("insert-bar-package");
  WriteProgramFolder(scratch);
  // Replaces the bar written by WriteProgramFolder, so the packaged object is the only one on it.
  scratch.Write("program/Configuration/Objects/insertbar.xml",
                "<insertbar><category folder=\"Common\" name=\"Common\">"
                "<button id=\"packed\" file=\"Common/Packed.vyc\"/></category></insertbar>");
  scratch.Write("program/Configuration/Objects/Common/Packed.vyc",
                zip_test::ZipArchive({{"Packed/Packed.htm",
                                       "<html><head><title>Packed</title><script>"
                                       "function objectTag() { return '<hr class=\"from-package\">'; }"
                                       "</script></head><body></body></html>",
                                       true}}));
  ProgramProcess program = StartedOver(scratch);
  const std::string page = scratch.Write("pages/page.htm", "<html><body><p>first</p><p>last</p></body></html>");
  // The object is named without folder or extension, as in the other test, although its page
  // exists only inside the archive.
  const std::string script =
      "var dom = tl.getDocumentDOM(tl.getDocumentList()[0].URL);"
      "var at = dom.nodeToOffsets(dom.getElementsByTagName('P')[0].childNodes[0]);"
      "dom.setSelection(at[1], at[1]);"
      "var named = 'failed';"
      "try { dom.insertObject('Packed'); named = true; } catch (e) { named = 'error ' + e; }"
      "tl.saveDocument(dom);"
      "tl.doMenuCommand('TLMenu_Page_SaveAndPublish');"
      "tl.snapshotString('inserted.txt', '' + named);"
      "tl.quitApplication();";
  ASSERT_EQ(program.Run({page, "-at", program.CommandFileSwitch("insert.htm", script)}), 0) << program.Printed();
  // Adding the empty string in the script turns the boolean into the text "true".
  EXPECT_EQ(program.Snapshot("inserted.txt"), "true");
  const std::string saved = ReadFile(page);
  EXPECT_EQ(CountOf(saved, "<hr class=\"from-package\">"), "1") << saved;
  // Only the upper bound is checked here: the rule must come before the second paragraph's text.
  EXPECT_LT(saved.find("from-package"), saved.find("last")) << saved;
}

}  // namespace
