// The page documents' services in the running program: what a page asks of
// the program around it is answered, not passed over.
#include <gtest/gtest.h>

#include <string>

#include "platform/fs/scratch_folder.h"
#include "platform/fs/test_files.h"
#include "testing/program_process.h"

namespace {

using program_process::ProgramProcess;

std::string Noted(ProgramProcess& process, pl::ScratchFolder& scratch, const std::string& body,
                  const std::string& script) {
  const std::string page = scratch.Write("pages/page.htm", "<html><body>" + body + "</body></html>");
  const std::string command =
      "var out; try { var d = tl.openDocument('" + program_process::ProgramFileAddress(page) +
      "');"
      " function selectText(tag, index) {"
      "   var at = d.nodeToOffsets(d.getElementsByTagName(tag)[index].childNodes[0]); d.setSelection(at[0], at[1]); }"
      " out = (function() {" +
      script +
      "})(); } catch (e) { out = 'error ' + e; }"
      " tl.snapshotString('noted.txt', '' + out); tl.quitApplication();";
  EXPECT_EQ(process.Run({"-at", process.CommandFileSwitch("command.htm", command)}), 0) << process.Printed();
  return process.Snapshot("noted.txt");
}

// Redo without a step to redo repeats the last step: its recorded script
// runs again on the new selection.
TEST(DocumentServicesTest, RedoRepeatsTheLastStepOnTheNewSelection) {
  pl::ScratchFolder scratch{"document-services-repeat"};
  ProgramProcess process{pl::BuiltProgramFile(), scratch};
  EXPECT_EQ(Noted(process, scratch, "<p>first</p><p>second</p>",
                  "selectText('P', 0); d.applyCharacterMarkup('b'); selectText('P', 1); tl.redo();"
                  " return d.getElementsByTagName('B').length + d.getElementsByTagName('STRONG').length;"),
            "2");
}

// A script names a page by its absolute path: that file opens.
TEST(DocumentServicesTest, AnAbsolutePathOpensThatFile) {
  pl::ScratchFolder scratch{"document-services-absolute"};
  ProgramProcess process{pl::BuiltProgramFile(), scratch};
  const std::string page = scratch.Write("pages/plain.html", "<html><body><p>plain</p><p>page</p></body></html>");
  const std::string command =
      "var out; try { var d = tl.openDocument('" + page +
      "'); out = d.URL.split('/').pop() + ' ' + d.getElementsByTagName('P').length; }"
      " catch (e) { out = 'error ' + e; } tl.snapshotString('noted.txt', out); tl.quitApplication();";
  EXPECT_EQ(process.Run({"-at", process.CommandFileSwitch("command.htm", command)}), 0) << process.Printed();
  EXPECT_EQ(process.Snapshot("noted.txt"), "plain.html 2") << process.Printed();
}

}  // namespace
