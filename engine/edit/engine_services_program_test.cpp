// The engine's neighbours in the running program: a paragraph split at the
// caret writes its second half's margins as CSS when no role says otherwise.
#include <gtest/gtest.h>

#include <string>

#include "platform/fs/test_files.h"
#include "testing/program_process.h"

namespace {

using program_process::ProgramProcess;
using program_process::ReadFile;

TEST(EngineServicesProgramTest, ASplitParagraphsSecondHalfTakesZeroMarginsAsCss) {
  pl::ScratchFolder scratch("engine-services-program");
  ProgramProcess program(pl::BuiltProgramFile(), scratch);
  const std::string page = scratch.Write("pages/page.htm", "<html><body><p>ab</p></body></html>");
  const std::string script =
      "var dom = tl.getDocumentDOM(tl.getDocumentList()[0].URL);"
      "var at = dom.nodeToOffsets(dom.getElementsByTagName('P')[0].childNodes[0]);"
      "dom.setSelection(at[0] + 1, at[0] + 1);"
      "dom.newBlock();"
      "tl.saveDocument(dom);"
      "tl.doMenuCommand('TLMenu_Page_SaveAndPublish');"
      "tl.snapshotString('split.txt', 'done');"
      "tl.quitApplication();";
  ASSERT_EQ(program.Run({page, "-at", program.CommandFileSwitch("split.htm", script)}), 0) << program.Printed();
  ASSERT_EQ(program.Snapshot("split.txt"), "done");
  const std::string saved = ReadFile(page);
  EXPECT_NE(saved.find("<p>a</p>"), std::string::npos) << saved;
  EXPECT_NE(saved.find("<p style=\"margin-top: 0; margin-bottom: 0\">b</p>"), std::string::npos) << saved;
}

}  // namespace
