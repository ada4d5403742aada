// The setup steps of a command: a command with nothing left to do runs
// without the dialog; the page the steps make, with their marks.
#include "extensions-ui/forms/instructions_dialog.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/model/names/tag_ids.h"
#include "engine/view/view/paint/view_links.h"
#include "extensions-ui/forms/form_dialog_test_fixture.h"
#include "extensions-ui/forms/instructions_view.h"
#include "extensions-ui/ui_documents.h"
#include "foundation/encodings/code_pages.h"
#include "platform/afx/wnd.h"

namespace {

// The search resumes one character after each hit, so overlapping matches count too: "aa" is found
// twice in "aaa".
int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Drives RunSetupStepsIfNeeded from inside its own modal loop: Command makes the document whose
// script answers for the steps, RunSteps hands the open dialog to the test, and the static helpers
// read the page, click its links and look at OK.
class InstructionsDialogTest : public form_test::FormDialogTest {
 protected:
  // A command with three steps, of which `done` are completed; each step's
  // link completes one more.
  JSMfcDoc* Command(const std::string& done) {
    // The argument is pasted in as script source, so it may be a number or a quoted string. The
    // array has four entries, but the first is the introduction, which leaves three steps.
    return Form("var done = " + done +
                    ", asked = 0;\n"
                    "function getSetupSteps() { asked++; return ['Before you go on:',"
                    " '<a href=\"#\" onClick=\"done++\">Define a site</a>', 'Pick a server',"
                    " '<a href=\"#\" onClick=\"event:done=0\">Look around</a>']; }\n"
                    "function setupStepsCompleted() { return done; }",
                "");
  }
  // Runs the command's steps; the steps see the dialog, which is cancelled
  // after them when they left it open.
  bool RunSteps(JSMfcDoc* command, const std::function<void(HWND, InstructionsView*)>& steps, bool* shown) {
    *shown = false;
    // The call under test does not return while the dialog is open, so the test acts from this
    // hook. The flag is set before the steps run, which makes any repeated call do nothing.
    pl::SetDialogAutomation([&](HWND dialog) {
      if (*shown) return;
      *shown = true;
      // A dialog of another class leaves box null: the steps are skipped, but the dialog is still
      // told to cancel.
      auto* box = dynamic_cast<InstructionsDialog*>(CWnd::FromHandlePermanent(dialog));
      // The cancel is posted, so it is handled after the hook returns. A dialog that the steps
      // have already ended gets WM_NULL in its place.
      if (steps && box) steps(dialog, box->StepsView());
      ::PostMessageW(dialog, pl::DialogEnded(dialog) ? WM_NULL : WM_COMMAND, IDCANCEL, 0);
    });
    // RunSetupStepsIfNeeded looks at the edit depth of the current document, so one is set for the
    // run and cleared again afterwards.
    SetJSCurrentDocument(command);
    const bool goOn = RunSetupStepsIfNeeded(command);
    SetJSCurrentDocument(nullptr);
    pl::SetDialogAutomation(nullptr);
    return goOn;
  }
  static std::string Page(InstructionsView* view) {
    CString source;
    // Written with the same arguments that BuildStepsPage uses for its comparison, so the tests
    // read the same form of the page.
    if (view && view->GetCorvelDocument()) view->GetCorvelDocument()->WriteDocumentToString(source, 1, 0, nullptr, 10);
    return api_test::Utf8(source);
  }
  // A press and release on the step link whose onClick is the handler, as
  // the mouse gives them.
  static bool ClickLink(InstructionsView* view, const char16_t* handler) {
    RECT client;
    view->GetClientRect(&client);
    // Scanning every second pixel finds a link wherever the layout puts it, as long as it is at
    // least two pixels wide and high.
    for (int y = client.top; y < client.bottom; y += 2) {
      for (int x = client.left; x < client.right; x += 2) {
        ::Run* run = RunAtClientPoint(*view, POINT{x, y});
        ::Run* link = run && run->IsTagged() && run->tag == TAG_A ? run
                      : run                                       ? run->FindAncestorWithTag(TAG_A)
                                                                  : nullptr;
        if (!link || CString(link->GetAttribute(ATTR_ONCLICK, u"", false)) != handler) continue;
        // Both messages carry the same point, because the view runs the handler only when the
        // release finds the link that was pressed.
        view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        view->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
        // The click may have replaced the page's content, so the runs found above are not used
        // again.
        return true;
      }
    }
    return false;
  }
  static bool OKEnabled(HWND dialog) { return ::IsWindowEnabled(::GetDlgItem(dialog, IDOK)) != FALSE; }
};

TEST_F(InstructionsDialogTest, ACommandWithAllStepsDoneRunsWithoutTheDialog) {
  // The word in quotes is no integer, and SetupStepsCount turns it into -1 as well.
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
  // Counted after the command's own document exists, so the generated page alone makes the
  // difference: one more while shown, none after closing.
  const std::size_t documents = UIDocumentList().size();
  std::size_t shownDocuments = 0;
  std::string page;
  bool shown = false;
  // The steps leave the dialog open, so RunSteps cancels it and the answer is false.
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
  // The handler has to reach the page exactly as the command wrote it, since FireEvent reads it
  // back from there.
  EXPECT_NE(page.find("onClick=\"done++\""), std::string::npos) << page;
  EXPECT_EQ(UIDocumentList().size(), documents);
}

TEST_F(InstructionsDialogTest, StepsShowTheirMarksAndLinksCompleteThemUntilOkIsAvailable) {
  JSMfcDoc* command = Command("1");
  struct Seen {
    int checks;
    bool ok;
  };
  std::vector<Seen> seen;
  std::string doneAfterEvent;
  bool shown = false;
  const bool goOn = RunSteps(
      command,
      [&](HWND dialog, InstructionsView* view) {
        ASSERT_NE(view, nullptr);
        const auto note = [&] {
          const std::string page = Page(view);
          seen.push_back({Count(page, "check.gif"), OKEnabled(dialog)});
          // Each step's row holds one of the two images, so together they make three however many
          // steps are done.
          EXPECT_EQ(Count(page, "check.gif") + Count(page, "space.gif"), 3) << page;
        };
        note();
        // The script raises done from 1 to 2, and the page is generated again before the click
        // returns, because this view does not defer.
        EXPECT_TRUE(ClickLink(view, u"done++"));
        note();
        EXPECT_TRUE(ClickLink(view, u"done++"));
        note();
        // The "event:" handler would undo every step if it ran as script.
        Evaluate(command, u"done = 1");
        // The part after the prefix goes to OnStepEvent, which does nothing here. The page is
        // generated again all the same, now from the count of 1 set above.
        EXPECT_TRUE(ClickLink(view, u"event:done=0"));
        note();
        // Still "1" when the handler was not run as script. The OK click that follows ends the
        // dialog with something other than IDCANCEL, which makes goOn true.
        doneAfterEvent = Evaluate(command, u"String(done)");
        ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDOK)));
      },
      &shown);
  EXPECT_TRUE(shown);
  EXPECT_TRUE(goOn);
  // Fatal when it fails, because the indexes below need all four entries.
  ASSERT_EQ(seen.size(), 4u);
  // One check at first, one more per link; OK once all three are done,
  // and it stays available when the page shows fewer again.
  EXPECT_EQ(seen[0].checks, 1);
  EXPECT_FALSE(seen[0].ok);
  EXPECT_EQ(seen[1].checks, 2);
  EXPECT_FALSE(seen[1].ok);
  EXPECT_EQ(seen[2].checks, 3);
  EXPECT_TRUE(seen[2].ok);
  EXPECT_EQ(seen[3].checks, 1);
  // A build that finds steps undone merely skips EnableParentOK; it does not disable the button.
  EXPECT_TRUE(seen[3].ok);
  EXPECT_EQ(doneAfterEvent, "1");
}

TEST_F(InstructionsDialogTest, ListItemsHaveNoMarginInASimplifiedChineseInterface) {
  // Put back at the end, so that tests run later find the character set they expect.
  const int before = GetUICharSet();
  // PageStyle asks for the character set at each build, so a new dialog for each case is enough to
  // show its margin.
  for (const auto& [charSet, margin] : {std::pair{GB2312_CHARSET, 0}, std::pair{ANSI_CHARSET, -12}}) {
    OverrideUICharSet(charSet);
    std::string page;
    bool shown = false;
    RunSteps(
        Command("0"), [&](HWND, InstructionsView* view) { page = Page(view); }, &shown);
    EXPECT_TRUE(shown);
    EXPECT_NE(page.find("li { margin-left: " + std::to_string(margin) + "px; }"), std::string::npos) << page;
  }
  OverrideUICharSet(before);
}

TEST_F(InstructionsDialogTest, AStaleViewIsMadeAgainAtItsNextIdleTurn) {
  JSMfcDoc* command = Command("1");
  int checksWhenMarked = 0;
  int checksAfterIdle = 0;
  bool staleAfterIdle = true;
  bool shown = false;
  RunSteps(
      command,
      [&](HWND dialog, InstructionsView* view) {
        ASSERT_NE(view, nullptr);
        // Changing the count directly, without a link, gives the view no cause to generate its
        // page, so the next call has to mark it.
        Evaluate(command, u"done = 2");
        MarkInstructionsViewsStale();
        EXPECT_TRUE(view->IsStale());
        // Marking sets a flag and nothing more: the page still shows the single check of its first
        // build.
        checksWhenMarked = Count(Page(view), "check.gif");
        // The turn the modal loop gives when its queue is empty.
        ::SendMessageW(dialog, WM_KICKIDLE, 0, 0);
        checksAfterIdle = Count(Page(view), "check.gif");
        // OnIdle clears the flag once it has generated the page.
        staleAfterIdle = view->IsStale();
      },
      &shown);
  EXPECT_TRUE(shown);
  EXPECT_EQ(checksWhenMarked, 1);
  EXPECT_EQ(checksAfterIdle, 2);
  EXPECT_FALSE(staleAfterIdle);
}

// Calls the page generator and the count parser directly, with neither a dialog nor script.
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
  // For completed 2, steps 1 and 2 get a check and step 3 a space; -1 checks all three and 0 none.
  for (const auto& c : cases) {
    style.listMargin = c.listMargin;
    const std::string page = api_test::Utf8(SetupStepsPage(texts, c.completed, style));
    SCOPED_TRACE(page);
    EXPECT_EQ(Count(page, "check.gif"), c.checks);
    EXPECT_EQ(Count(page, "space.gif"), 3 - c.checks);
    EXPECT_NE(page.find("<style type=\"text/css\">\nli { margin-left: " + std::to_string(c.listMargin) + "px; }\n"),
              std::string::npos);
    EXPECT_NE(page.find("<td colspan=\"2\">Before you go on:</td>"), std::string::npos);
    // This text has index 3 in the list, and the index serves as the step's number because the
    // introduction takes 0.
    EXPECT_NE(page.find("<ol start=\"3\">\n<li>Look around</li>"), std::string::npos);
    EXPECT_NE(page.find("<img src=\"file:///C:/Configuration/shared/QV/Images/"), std::string::npos);
    EXPECT_NE(page.find("charset=iso-8859-1"), std::string::npos);
    EXPECT_NE(page.find("body,td,th { background-color: #F0F0F0; }\n</style>"), std::string::npos);
  }
  // Blanks around the number are trimmed; text without a valid integer reads the same as a plain
  // -1.
  EXPECT_EQ(SetupStepsCount(u" 2 "), 2);
  EXPECT_EQ(SetupStepsCount(u"soon"), -1);
  EXPECT_EQ(SetupStepsCount(u""), -1);
  EXPECT_EQ(SetupStepsCount(u"-1"), -1);
}

}  // namespace
