// The clipboard shared with another program on a desktop of the test's own,
// the other program being xclip: what the program copies reaches it as
// text/html with the selection's markup, the text/html it puts there pastes
// as markup, and Paste Text pastes a copy's text without its markup.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "testing/program_desktop_test.h"
#include "testing/program_process.h"

// Named: the program tests share unity batches.
namespace clipboard_exchange_desktop_test {

using program_process::ReadFile;

size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

class ClipboardEditingMouseRoadTest : public desktop_session::ProgramDesktopTest {
 protected:
  ClipboardEditingMouseRoadTest() : ProgramDesktopTest("clipboard-exchange-desktop") {}

  void SetUp() override {
    ProgramDesktopTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    if (desktop_.Run({"xclip", "-version"}) != 0) GTEST_SKIP() << "xclip is not installed";
  }

  // The program on the sample page, with the caret put in its first
  // paragraph by a click.
  void StartOnAboutPage() {
    child_ = program_.Start({page_});
    ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [About us")) << desktop_.ActiveWindowName();
    ASSERT_TRUE(desktop_.CloseSidebar());
    ASSERT_TRUE(desktop_.ClickPage(138, 357));
    ASSERT_TRUE(WaitForSplashGone());
  }
  // What the clipboard offers under the target, read by the other program.
  std::string ClipboardAs(const std::string& target) {
    return desktop_.Output({"xclip", "-selection", "clipboard", "-o", "-t", target});
  }
  // The page saved through the menus once it differs from what it was.
  std::string SavedPage(const std::string& original) {
    SaveAndPublish();
    std::string saved;
    EXPECT_TRUE(WaitFor([&] {
      saved = ReadFile(page_);
      return saved != original;
    })) << "nothing saved";
    return saved;
  }

  const std::string page_ = scratch_ / "site/about.html";
};

TEST_F(ClipboardEditingMouseRoadTest, ACopyOffersOtherProgramsTheSelectionsMarkupAsHtml) {
  StartOnAboutPage();
  Menu({"e", "l"});
  Menu({"e", "c"});
  std::string targets;
  ASSERT_TRUE(WaitFor([&] {
    targets = ClipboardAs("TARGETS");
    return targets.find("text/html") != std::string::npos;
  })) << "the clipboard offers:\n"
      << targets;
  const std::string html = ClipboardAs("text/html");
  EXPECT_NE(html.find("<h1>About us</h1>"), std::string::npos) << html;
  EXPECT_NE(html.find("<li><b>1952</b> "), std::string::npos) << html;
  EXPECT_NE(html.find("<!--StartFragment-->"), std::string::npos) << html;
  EXPECT_NE(ClipboardAs("text/plain").find("About us"), std::string::npos);
}

TEST_F(ClipboardEditingMouseRoadTest, HtmlFromAnotherProgramPastesAsMarkup) {
  const std::string original = ReadFile(page_);
  const std::string pasted = "<b>Flour</b> from the <em>mill</em>";
  const std::filesystem::path offered = scratch_ / "offered.html";
  std::ofstream(offered, std::ios::binary) << "<meta charset=\"utf-8\">" << pasted;
  StartOnAboutPage();
  // xclip stays to serve the clipboard until another program takes it.
  ASSERT_EQ(desktop_.Run({"xclip", "-selection", "clipboard", "-t", "text/html", "-i", offered}), 0);
  ASSERT_TRUE(WaitFor([&] { return ClipboardAs("text/html").find(pasted) != std::string::npos; }));
  Keys("ctrl+v");
  ASSERT_TRUE(WaitFor([&] { return Evaluate(kActivePageBody).find("<em>mill</em>") != std::string::npos; }))
      << Evaluate(kActivePageBody);
  const std::string saved = SavedPage(original);
  const size_t at = saved.find(pasted);
  ASSERT_NE(at, std::string::npos) << saved;
  // Nothing else of the page changed.
  EXPECT_EQ(std::string(saved).erase(at, pasted.size()), original);
}

TEST_F(ClipboardEditingMouseRoadTest, PasteTextPastesACopysTextWithoutItsMarkup) {
  const std::string original = ReadFile(page_);
  StartOnAboutPage();
  Menu({"e", "l"});
  Menu({"e", "c"});
  ASSERT_TRUE(WaitFor([&] { return ClipboardAs("TARGETS").find("text/html") != std::string::npos; }));
  ASSERT_TRUE(desktop_.ClickPage(138, 357));
  Keys("ctrl+shift+v");
  ASSERT_TRUE(WaitFor([&] { return Count(Evaluate(kActivePageBody), "Our history") == 2; }))
      << Evaluate(kActivePageBody);
  const std::string saved = SavedPage(original);
  EXPECT_EQ(Count(saved, "Our history"), 2u) << saved;
  EXPECT_EQ(Count(saved, "<h1>"), 1u) << saved;
  EXPECT_EQ(Count(saved, "<b>1952</b>"), 1u) << saved;
}

}  // namespace clipboard_exchange_desktop_test
