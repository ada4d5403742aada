// File > New... in the program on a desktop, by keyboard: the New Document
// dialog opens on its first type, Return makes the blank page, and the page
// typed into is saved under the name given in the save dialog; a page
// design chosen shows its page shrunk in the preview.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "shell/app/testing/program_desktop_test.h"
#include "shell/app/testing/program_process.h"

// Named: the program tests share unity batches.
namespace new_documents_desktop_test {

namespace fs = std::filesystem;
using desktop_session::WaitFor;
using program_process::ReadFile;

class NewDocumentsDesktopTest : public desktop_session::ProgramDesktopTest {
 protected:
  NewDocumentsDesktopTest() : ProgramDesktopTest("new-documents-desktop") {}
};

TEST_F(NewDocumentsDesktopTest, TheDialogMakesABlankPageThatIsSavedWhereTheUserSays) {
  child_ = program_.Start({scratch_ / "site/about.html"});
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [About us")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("alt+f");
  Keys("e");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("New Document")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("Return");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("(Untitled-")) << desktop_.ActiveWindowName() << "\n" << program_.Printed();
  // The action bar tells what the page allows once its state is known: the
  // page moves down then, and keys given meanwhile may be lost.
  ASSERT_TRUE(WaitFor([&] { return desktop_.ActionBarHeight() > 0; }));
  ASSERT_TRUE(desktop_.WaitUntilStill());
  ASSERT_TRUE(desktop_.Xdotool({"type", "--delay", "100", "Made new"}));
  Keys("ctrl+s");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Save")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  const fs::path saved = scratch_ / "site/fresh.html";
  ASSERT_TRUE(desktop_.Xdotool({"type", "--delay", "50", saved.string()}));
  Keys("Return");
  std::string text;
  ASSERT_TRUE(WaitFor([&] {
    text = fs::exists(saved) ? ReadFile(saved) : std::string();
    return text.find("</html>") != std::string::npos;
  })) << desktop_.ActiveWindowName()
      << "\n"
      << program_.Printed();
  EXPECT_NE(text.find("Made new"), std::string::npos) << text;
  EXPECT_NE(text.find("<body"), std::string::npos) << text;
}

// The dialog's preview area, in its client area, from its layout: 10
// pixels inside the place the thumbnail fills.
constexpr int kPreviewLeft = 392, kPreviewTop = 69, kPreviewRight = 608, kPreviewBottom = 195;

TEST_F(NewDocumentsDesktopTest, APageDesignShowsItsPageInThePreview) {
  child_ = program_.Start({scratch_ / "site/about.html"});
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [About us")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("alt+f");
  Keys("e");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("New Document")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  // From the list of types to the categories, whose last is the designs.
  Keys("shift+Tab");
  Keys("End");
  const std::string geometry = desktop_.Output({"xdotool", "getactivewindow", "getwindowgeometry", "--shell"});
  const size_t x = geometry.find("X="), y = geometry.find("Y=");
  ASSERT_TRUE(x != std::string::npos && y != std::string::npos) << geometry;
  const int left = std::atoi(geometry.c_str() + x + 2), top = std::atoi(geometry.c_str() + y + 2);
  const uint32_t face = desktop_.ColourAt(left + 5, top + 5);
  const size_t area = static_cast<size_t>(kPreviewRight - kPreviewLeft) * (kPreviewBottom - kPreviewTop);
  size_t drawn = 0;
  EXPECT_TRUE(WaitFor([&] {
    drawn = desktop_.PixelsOtherThan(face, left + kPreviewLeft, top + kPreviewTop, left + kPreviewRight,
                                     top + kPreviewBottom);
    return drawn > area / 2;
  })) << drawn
      << " of " << area << " pixels are not the dialog's face\n"
      << program_.Printed();
  desktop_.Screenshot(ScreenshotFolder("new-documents") / "page-design-preview.xwd");
  Keys("Escape");
}

}  // namespace new_documents_desktop_test
