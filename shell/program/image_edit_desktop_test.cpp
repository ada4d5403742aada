// Picture edits as the user makes them on a desktop of the test's own: the
// sample site's logo is clicked, Format > Image > Brightness/Contrast...,
// Sharpen..., Crop and Rotate Right rewrite its file and the page, Undo puts
// the picture back as it was before the crop, and Revert to Original brings
// back the original bytes. The screens are left in the build folder's
// "screenshots".
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

#include "platform/base/strings/utf.h"
#include "platform/fs/file_url.h"
#include "platform/fs/native_path.h"
#include "shell/app/testing/program_desktop_test.h"
#include "shell/app/testing/program_process.h"

// Named: the program tests share unity batches.
namespace image_edit_desktop_test {

namespace fs = std::filesystem;
using desktop_session::WaitFor;
using program_process::ReadFile;

class ImageEditDesktopTest : public desktop_session::ProgramDesktopTest {
 protected:
  ImageEditDesktopTest() : ProgramDesktopTest("image-edit-desktop") {}

  // The sample site as a defined site, so that its pictures have an assets
  // folder for their original copies; its pages are edited where they lie.
  std::string SampleSiteDefinition() {
    const std::string local = pl::ToUtf8(pl::FromNative(scratch_ / "site"));
    const std::string file = scratch_.Write("bakery.ste",
                                            "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n<site>\r\n"
                                            "<localinfo sitename=\"Bakery\" localroot=\"" +
                                                local +
                                                "\\\" httpaddress=\"http://bakery.example.test/\" />\r\n"
                                                "</site>\r\n");
    return pl::ToUtf8(pl::PathToFileURL(pl::FromNative(file)));
  }
  // Format > Image, then the item of the key.
  void ImageMenu(const std::string& key) {
    const size_t shown = ProgramWindows();
    Keys("alt+o");
    ASSERT_TRUE(WaitFor([&] { return ProgramWindows() > shown; })) << "the Format menu did not open";
    Keys("m");
    ASSERT_TRUE(WaitFor([&] { return ProgramWindows() > shown + 1; })) << "the Image menu did not open";
    ASSERT_TRUE(desktop_.WaitUntilStill());
    desktop_.Screenshot(ScreenshotFolder("image_edit") / ("menu-" + key + ".xwd"));
    Keys(key);
  }
  // The sample site defined, its About page shown and the logo on it
  // selected by a click.
  void SelectTheLogo() {
    child_ = program_.Start({});
    ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [")) << desktop_.ActiveWindowName();
    ASSERT_EQ(program_.Run(
                  {program_.CommandFileSwitch("define.htm", "tl.snapshotString('defined.txt', '' + site.importSite('" +
                                                                SampleSiteDefinition() + "'));")}),
              0)
        << program_.Printed();
    ASSERT_EQ(program_.Snapshot("defined.txt"), "true");
    // The page handed over afterwards is one of the defined site's files.
    ASSERT_EQ(program_.Run({scratch_ / "site/about.html"}), 0) << program_.Printed();
    ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [About us")) << desktop_.ActiveWindowName();
    ASSERT_TRUE(desktop_.CloseSidebar());
    desktop_.Screenshot(ScreenshotFolder("image_edit") / "page.xwd");
    ASSERT_TRUE(desktop_.ClickPage(80, 195));
    ASSERT_TRUE(desktop_.WaitUntilStill());
  }
  // The width and height a GIF file's screen descriptor gives.
  static std::pair<int, int> GifSize(const std::string& bytes) {
    if (bytes.size() < 10) return {0, 0};
    const auto at = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    return {at(6) | at(7) << 8, at(8) | at(9) << 8};
  }
  std::string ChangedFrom(const fs::path& file, const std::string& before) {
    std::string now;
    WaitFor([&] {
      now = ReadFile(file);
      return now != before;
    });
    return now;
  }
};

TEST_F(ImageEditDesktopTest, TheImageMenuAdjustsAndRotatesTheSelectedPictureAndRevertRestoresIt) {
  const fs::path page = scratch_ / "site/about.html";
  const fs::path logo = scratch_ / "site/images/logo.gif";
  const std::string originalPage = ReadFile(page);
  const std::string originalLogo = ReadFile(logo);
  ASSERT_NO_FATAL_FAILURE(SelectTheLogo());

  // Brightness/Contrast...: the brightness slider has the focus; a page up
  // brightens by ten, and OK applies it.
  const size_t shown = ProgramWindows();
  ImageMenu("b");
  ASSERT_TRUE(WaitFor([&] { return ProgramWindows() == shown + 1; })) << "no Brightness/Contrast dialog";
  ASSERT_TRUE(desktop_.WaitUntilStill());
  desktop_.Screenshot(ScreenshotFolder("image_edit") / "brightness.xwd");
  Keys("Prior");
  Keys("Return");
  ASSERT_TRUE(WaitFor([&] { return ProgramWindows() == shown; })) << "the dialog stayed";
  const std::string brightened = ChangedFrom(logo, originalLogo);
  EXPECT_NE(brightened, originalLogo) << "the picture's file was not rewritten";

  // Rotate Right turns the file and swaps the page's WIDTH and HEIGHT.
  ImageMenu("r");
  ASSERT_TRUE(WaitFor([&] { return ProgramWindows() == shown; })) << "the menu stayed";
  EXPECT_NE(ChangedFrom(logo, brightened), brightened) << "the rotation did not rewrite the picture";
  Keys("ctrl+s");
  const std::string saved = ChangedFrom(page, originalPage);
  EXPECT_NE(saved.find("<img src=\"images/logo.gif\" width=\"48\" height=\"160\""), std::string::npos) << saved;

  // Revert to Original puts the first bytes back.
  ImageMenu("v");
  EXPECT_TRUE(WaitFor([&] { return ReadFile(logo) == originalLogo; })) << "Revert did not restore the picture";
}

TEST_F(ImageEditDesktopTest, SharpenAndCropRewriteTheSelectedPictureAndUndoPutsItBack) {
  const fs::path logo = scratch_ / "site/images/logo.gif";
  const std::string originalLogo = ReadFile(logo);
  ASSERT_EQ(GifSize(originalLogo), std::make_pair(160, 48));
  ASSERT_NO_FATAL_FAILURE(SelectTheLogo());

  // Sharpen...: the slider has the focus; End takes it to the strongest
  // sharpening, and OK applies it.
  const size_t shown = ProgramWindows();
  ImageMenu("s");
  ASSERT_TRUE(WaitFor([&] { return ProgramWindows() == shown + 1; })) << "no Sharpen dialog";
  ASSERT_TRUE(desktop_.WaitUntilStill());
  desktop_.Screenshot(ScreenshotFolder("image_edit") / "sharpen.xwd");
  Keys("End");
  Keys("Return");
  ASSERT_TRUE(WaitFor([&] { return ProgramWindows() == shown; })) << "the dialog stayed";
  const std::string sharpened = ChangedFrom(logo, originalLogo);
  ASSERT_NE(sharpened, originalLogo) << "the picture's file was not sharpened";
  EXPECT_EQ(GifSize(sharpened), std::make_pair(160, 48));

  // Crop lays its rectangle a twentieth inside each edge; Enter cuts the
  // picture to it.
  ImageMenu("o");
  ASSERT_TRUE(WaitFor([&] { return ProgramWindows() == shown; })) << "the menu stayed";
  ASSERT_TRUE(desktop_.WaitUntilStill());
  desktop_.Screenshot(ScreenshotFolder("image_edit") / "crop.xwd");
  Keys("Return");
  const std::string cropped = ChangedFrom(logo, sharpened);
  EXPECT_EQ(GifSize(cropped), std::make_pair(144, 44)) << "the crop did not cut the picture";

  // Undo takes back the crop alone: the sharpened picture is back.
  Keys("ctrl+z");
  EXPECT_TRUE(WaitFor([&] { return GifSize(ReadFile(logo)) == std::make_pair(160, 48); }))
      << "Undo did not take back the crop";
  EXPECT_EQ(ReadFile(logo), sharpened);
}

}  // namespace image_edit_desktop_test
