// A page from a folder outside every site, edited and saved with Ctrl+S,
// lives in its draft until it is published to the user's file. Alt+F4
// reminds of the draft, Quit asks whether to write the edit into the
// user's file, naming it, and No ends the program with the file as it was
// and the draft kept; the next run on the same file opens the draft, and
// Page > Save and Publish writes the edit into the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "testing/accessible_texts.h"
#include "testing/program_desktop_test.h"
#include "testing/program_process.h"

// Named: the program tests share unity batches.
namespace outside_page_quit_reliability_desktop_test {

namespace fs = std::filesystem;
using program_process::ReadFile;

constexpr char kPage[] = "<html><body><p>Plain words</p></body></html>\n";

class OutsidePageQuitReliabilityRoadTest : public desktop_session::ProgramDesktopTest {
 protected:
  OutsidePageQuitReliabilityRoadTest() : ProgramDesktopTest("outside-quit-road") {}

  void SetUp() override {
    ProgramDesktopTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    page_ = scratch_.Write("letters/kbd.htm", kPage);
    program_.AddEnvironment("no_proxy=*");
  }

  // The program's copies of the page: its drafts, wherever the program
  // keeps them.
  std::vector<fs::path> Drafts() const {
    std::vector<fs::path> found;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(scratch_.path()))
      if (entry.path().filename() == "kbd.htm" && entry.path() != fs::path(page_)) found.push_back(entry.path());
    return found;
  }
  bool ADraftHolds(const std::string& text) const {
    const std::vector<fs::path> drafts = Drafts();
    return std::any_of(drafts.begin(), drafts.end(),
                       [&](const fs::path& draft) { return ReadFile(draft.string()).find(text) != std::string::npos; });
  }

  void StartOnThePage(desktop_session::AccessibleTexts& texts) {
    for (const std::string& entry : texts.Environment()) program_.AddEnvironment(entry);
    child_ = program_.Start({page_});
    ASSERT_TRUE(desktop_.WaitForActiveWindow("[kbd.htm]")) << desktop_.ActiveWindowName() << program_.Printed();
    ASSERT_TRUE(WaitForSplashGone());
    ASSERT_TRUE(WaitFor([&] { return WorkspaceState() == "edit"; })) << program_.Printed();
    ASSERT_TRUE(desktop_.WaitUntilStill());
  }

  // Whether a box of the program shows a label holding the text.
  bool ShowsLabelWith(desktop_session::AccessibleTexts& texts, const std::string& text) {
    return WaitFor([&] {
      for (const std::string& label : texts.Labels("Quillory"))
        if (label.find(text) != std::string::npos) return true;
      return false;
    });
  }

  std::string page_;
};

TEST_F(OutsidePageQuitReliabilityRoadTest, NoToWritingASavedEditIntoTheFileKeepsItsDraftForTheNextRun) {
  desktop_session::AccessibleTexts texts(scratch_, desktop_);
  ASSERT_TRUE(texts.Ready());
  ASSERT_NO_FATAL_FAILURE(StartOnThePage(texts));
  ASSERT_NO_FATAL_FAILURE(TypeIntoPage("Typed"));
  Keys("ctrl+s");
  ASSERT_TRUE(WaitFor([&] { return ADraftHolds("Typed"); })) << "Ctrl+S keeps the edit in the page's draft";
  EXPECT_EQ(ReadFile(page_), kPage);

  // Alt+F4: the reminder of drafts, Quit, then the question, which names
  // the user's file; No.
  ASSERT_TRUE(WaitFor([&] { return ProgramWindows() == 1 && WaitForProgramIdle(); }));
  Keys("alt+F4");
  ASSERT_TRUE(WaitFor([&] { return desktop_.ActiveWindowName() == "Quillory"; })) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("alt+q");
  ASSERT_TRUE(ShowsLabelWith(texts, "kbd.htm")) << "the question names the file it writes";
  EXPECT_TRUE(ShowsLabelWith(texts, "letters")) << "by its folder too";
  desktop_.Screenshot(ScreenshotFolder("outside-quit") / "question.xwd");
  Keys("alt+n");
  EXPECT_EQ(program_process::ProgramProcess::Wait(child_), 0);
  child_ = 0;
  EXPECT_EQ(ReadFile(page_), kPage) << "No leaves the user's file as it was";
  EXPECT_TRUE(ADraftHolds("Typed")) << "the saved edit stays in its draft";

  // The next run on the file takes the draft up; Save and Publish writes
  // it into the file.
  ASSERT_NO_FATAL_FAILURE(StartOnThePage(texts));
  ASSERT_TRUE(WaitFor([&] { return Evaluate(kActivePageBody).find("Typed") != std::string::npos; }))
      << Evaluate(kActivePageBody);
  ASSERT_NO_FATAL_FAILURE(SaveAndPublish());
  ASSERT_TRUE(WaitFor([&] { return ReadFile(page_).find("Typed") != std::string::npos; })) << ReadFile(page_);
}

}  // namespace outside_page_quit_reliability_desktop_test
