// A page made from a template, typed into on a desktop of the test's own
// where the typing would change a locked part: its content region stands
// inside a paragraph whose other text is locked, so Return there would carry
// the locked end of the paragraph into a new one. The program undoes that
// edit and says why; the typing inside the region stays, and the page saved
// keeps the locked paragraph whole.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "testing/program_desktop_test.h"
#include "testing/program_process.h"

// Named: the program tests share unity batches.
namespace locked_typing_desktop_test {

using program_process::ReadFile;

constexpr char kRegion[] =
    "<p>Wholesale: <!-- InstanceBeginEditable name=\"content\" -->We deliver<!-- InstanceEndEditable --> before 7 "
    "am.</p>";

class LockedTypingDesktopTest : public desktop_session::ProgramDesktopTest {
 protected:
  LockedTypingDesktopTest() : ProgramDesktopTest("locked-typing-desktop") {}

  // The sample page with its content region narrowed to a stretch of one
  // locked paragraph.
  std::string WritePage() {
    const std::string page = scratch_ / "site/wholesale.html";
    std::string text = ReadFile(page);
    const std::string from = "<!-- InstanceBeginEditable name=\"content\" -->";
    const std::string to = "<!-- InstanceEndEditable -->";
    const size_t begin = text.find(from);
    const size_t end = text.find(to, begin);
    if (begin == std::string::npos || end == std::string::npos) return {};
    text.replace(begin, end + to.size() - begin, kRegion);
    std::ofstream(page, std::ios::binary) << text;
    return page;
  }
};

TEST_F(LockedTypingDesktopTest, ReturnThatWouldSplitALockedParagraphIsUndoneWithTheLockedRegionMessage) {
  const std::string page = WritePage();
  ASSERT_FALSE(page.empty());
  const std::string original = ReadFile(page);
  child_ = program_.Start({page});
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Choose the Site's Root Folder")) << desktop_.ActiveWindowName();
  Keys("Return");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [Wholesale bread")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(WaitFor([&] { return desktop_.ActionBarHeight() > 0; }));
  ASSERT_TRUE(desktop_.WaitUntilStill());
  ASSERT_TRUE(WaitForSplashGone());
  // The caret starts in the content region, which no key takes it out of.
  ASSERT_TRUE(desktop_.Xdotool({"type", "--delay", "100", "Now "}));
  Keys("Return");
  ASSERT_TRUE(WaitFor([&] { return ProgramWindows() == 2; })) << "the split of the locked paragraph was not refused";
  // The message comes up first, then takes the focus.
  ASSERT_TRUE(WaitFor([&] { return desktop_.ActiveWindowName() == "Quillory"; })) << desktop_.ActiveWindowName();
  Keys("Return");
  ASSERT_TRUE(WaitFor([&] { return ProgramWindows() == 1; }));
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [Wholesale bread")) << desktop_.ActiveWindowName();
  SaveAndPublish();
  std::string saved;
  ASSERT_TRUE(WaitFor([&] {
    saved = ReadFile(page);
    return saved != original;
  })) << "nothing saved\n"
      << ReadFile(scratch_ / "out-0");
  EXPECT_NE(saved.find("<p>Wholesale: <!-- InstanceBeginEditable name=\"content\" -->Now We deliver<!-- "
                       "InstanceEndEditable --> before 7 am.</p>"),
            std::string::npos)
      << saved;
}

}  // namespace locked_typing_desktop_test
