// The setup steps of a command: a command with nothing left to do runs
// without the dialog; the page the steps make, with their marks.
#include "extensions-ui/forms/instructions_dialog.h"

#include <gtest/gtest.h>

#include <string>

#include "extensions-ui/forms/form_dialog_test_fixture.h"
#include "extensions-ui/forms/instructions_view.h"
#include "extensions-ui/ui_documents.h"

namespace {

int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

class InstructionsDialogTest : public form_test::FormDialogTest {
 protected:
  // A command with three steps, of which `done` are completed; each step's
  // link completes one more.
  JSMfcDoc* Command(const std::string& done) {
    return Form("var done = " + done +
                    ", asked = 0;\n"
                    "function getSetupSteps() { asked++; return ['Before you go on:',"
                    " '<a href=\"#\" onClick=\"done++\">Define a site</a>', 'Pick a server',"
                    " '<a href=\"#\" onClick=\"event:nothing\">Look around</a>']; }\n"
                    "function setupStepsCompleted() { return done; }",
                "");
  }
  // Runs the command's steps; the steps see the dialog, which is cancelled
  // after them when they left it open.
  bool RunSteps(JSMfcDoc* command, const std::function<void(HWND, InstructionsView*)>& steps, bool* shown) {
    *shown = false;
    pl::SetDialogAutomation([&](HWND dialog) {
      if (*shown) return;
      *shown = true;
      auto* box = dynamic_cast<InstructionsDialog*>(CWnd::FromHandlePermanent(dialog));
      if (steps && box) steps(dialog, box->StepsView());
      ::PostMessageW(dialog, pl::DialogEnded(dialog) ? WM_NULL : WM_COMMAND, IDCANCEL, 0);
    });
    SetJSCurrentDocument(command);
    const bool goOn = RunSetupStepsIfNeeded(command);
    SetJSCurrentDocument(nullptr);
    pl::SetDialogAutomation(nullptr);
    return goOn;
  }
};

TEST_F(InstructionsDialogTest, ACommandWithAllStepsDoneRunsWithoutTheDialog) {
  for (const char* done : {"-1", "'soon'"}) {
    bool shown = true;
    EXPECT_TRUE(RunSteps(Command(done), nullptr, &shown)) << done;
    EXPECT_FALSE(shown) << done;
  }
}

// The page the dialog shows, with its step links and their handlers, goes
// with the dialog.
TEST_F(InstructionsDialogTest, TheStepsPageIsFreedWhenTheDialogCloses) {
  JSMfcDoc* command = Command("1");
  const std::size_t documents = UIDocumentList().size();
  std::size_t shownDocuments = 0;
  std::string page;
  bool shown = false;
  EXPECT_FALSE(RunSteps(
      command,
      [&](HWND, InstructionsView* view) {
        shownDocuments = UIDocumentList().size();
        CString source;
        if (view && view->GetCorvelDocument())
          view->GetCorvelDocument()->WriteDocumentToString(source, 1, 0, nullptr, 10);
        page = api_test::Utf8(source);
      },
      &shown));
  EXPECT_TRUE(shown);
  EXPECT_EQ(shownDocuments, documents + 1);
  EXPECT_NE(page.find("onClick=\"done++\""), std::string::npos) << page;
  EXPECT_EQ(UIDocumentList().size(), documents);
}

TEST(SetupStepsPageTest, StepsCarryTheirMarksNumbersAndTheInterfacesListMargin) {
  StepsPageStyle style;
  style.charset = u"iso-8859-1";
  style.background = u"#F0F0F0";
  style.imageFolder = u"file:///C:/Configuration/shared/QV/Images";
  const std::vector<CString> texts{u"Before you go on:", u"<a href=\"#\">Define a site</a>", u"Pick a server",
                                   u"Look around"};
  const struct {
    int completed;
    int listMargin;
    int checks;
  } cases[] = {{1, -12, 1}, {2, 0, 2}, {-1, -12, 3}, {0, -12, 0}};
  for (const auto& c : cases) {
    style.listMargin = c.listMargin;
    const std::string page = api_test::Utf8(SetupStepsPage(texts, c.completed, style));
    SCOPED_TRACE(page);
    EXPECT_EQ(Count(page, "check.gif"), c.checks);
    EXPECT_EQ(Count(page, "space.gif"), 3 - c.checks);
    EXPECT_EQ(Count(page, "<li style=\"margin-left: " + std::to_string(c.listMargin) + "px\">"), 3);
    EXPECT_NE(page.find("<td colspan=\"2\">Before you go on:</td>"), std::string::npos);
    EXPECT_NE(page.find("<ol start=\"3\">\n<li style"), std::string::npos);
    EXPECT_NE(page.find("<img src=\"file:///C:/Configuration/shared/QV/Images/"), std::string::npos);
    EXPECT_NE(page.find("charset=iso-8859-1"), std::string::npos);
    EXPECT_NE(page.find("background-color: #F0F0F0;"), std::string::npos);
  }
  EXPECT_EQ(SetupStepsCount(u" 2 "), 2);
  EXPECT_EQ(SetupStepsCount(u"soon"), -1);
  EXPECT_EQ(SetupStepsCount(u""), -1);
  EXPECT_EQ(SetupStepsCount(u"-1"), -1);
}

}  // namespace
