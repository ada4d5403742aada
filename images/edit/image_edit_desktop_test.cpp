// Picture edits as the user makes them on a desktop of the test's own: the
// sample site's about page is opened from its file, and so edited as a
// draft; its logo is clicked, Format > Image > Brightness/Contrast...,
// Sharpen..., Crop and Rotate Right rewrite the draft's copy of the picture
// and the page, Undo puts the picture back as it was before the crop, a
// second Undo takes back the sharpening of a photograph, Revert to Original
// brings back the original bytes, and Save and Publish takes the edited
// picture to the site with the page. The screens are left in the build
// folder's "screenshots".
#include <gtest/gtest.h>

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "testing/event_loop_ping.h"
#include "testing/program_desktop_test.h"
#include "testing/program_process.h"

// Named: the program tests share unity batches.
namespace image_edit_desktop_test {

namespace fs = std::filesystem;
using program_process::ReadFile;

class ImageEditDesktopTest : public desktop_session::ProgramDesktopTest {
 protected:
  ImageEditDesktopTest() : ProgramDesktopTest("image-edit-desktop") {}

  // Format > Image, then the item of the key.
  void ImageMenu(const std::string& key) {
    const size_t shown = ProgramWindows();
    ASSERT_NO_FATAL_FAILURE(OpenFormatImageMenu(shown, ScreenshotFolder("image_edit") / ("menu-" + key + ".xwd")));
    Keys(key);
  }
  // The About page opened from its file, edited as a draft of the site the
  // program makes for its folder, and the logo on it selected by a click
  // (160 x 48 at the page's top left, the page centred in the window).
  void SelectTheLogo() {
    program_.QuitWithoutDraftsReminder();
    child_ = program_.Start({scratch_ / "site/about.html"});
    ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [About us")) << desktop_.ActiveWindowName();
    ASSERT_TRUE(WaitForSplashGone());
    ASSERT_TRUE(desktop_.CloseSidebar());
    desktop_.Screenshot(ScreenshotFolder("image_edit") / "page.xwd");
    ASSERT_TRUE(desktop_.ClickPage(200, 215));
    ASSERT_TRUE(desktop_.WaitUntilStill());
  }
  // A file beside the draft: the program's local copy of the site's file.
  fs::path DraftFile(const std::string& name) {
    const fs::path site = scratch_ / "site";
    std::error_code error;
    for (auto entry = fs::recursive_directory_iterator(scratch_.path(), error); entry != fs::end(entry);
         entry.increment(error)) {
      if (entry->path() == site) entry.disable_recursion_pending();
      if (entry->path().filename() == "about.html" && entry->path().parent_path() != site)
        return entry->path().parent_path() / name;
    }
    ADD_FAILURE() << "no draft of the page";
    return site / "(no draft)" / name;
  }
  // The width and height a GIF file's screen descriptor gives.
  static std::pair<int, int> GifSize(const std::string& bytes) {
    if (bytes.size() < 10) return {0, 0};
    const auto at = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    return {at(6) | at(7) << 8, at(8) | at(9) << 8};
  }
  // How much neighbouring pixels differ over the whole picture: sharpening
  // raises it.
  static long long EdgeStrength(const std::string& bytes) {
    const QImage image = QImage::fromData(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    long long sum = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 1; x < image.width(); ++x) sum += std::abs(qGray(image.pixel(x, y)) - qGray(image.pixel(x - 1, y)));
    return sum;
  }
  // The mean difference of grey levels of two pictures of one size.
  static double MeanDifference(const std::string& a, const std::string& b) {
    const QImage one = QImage::fromData(QByteArray(a.data(), static_cast<qsizetype>(a.size())));
    const QImage two = QImage::fromData(QByteArray(b.data(), static_cast<qsizetype>(b.size())));
    if (one.size() != two.size() || one.isNull()) return 255;
    long long sum = 0;
    for (int y = 0; y < one.height(); ++y)
      for (int x = 0; x < one.width(); ++x) sum += std::abs(qGray(one.pixel(x, y)) - qGray(two.pixel(x, y)));
    return static_cast<double>(sum) / (one.width() * one.height());
  }
  static QSize PictureSize(const std::string& bytes) {
    return QImage::fromData(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()))).size();
  }
  // The file once the program has finished the command given last: the
  // adjustment dialogs write the picture more than once as they close, and
  // the program's event loop answers only after the command's writes.
  std::string WhenDone(const fs::path& file) {
    EXPECT_TRUE(ping_.Answered(desktop_.ActiveWindow(), kPatience));
    return ReadFile(file);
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
  const std::string originalLogo = ReadFile(scratch_ / "site/images/logo.gif");
  ASSERT_NO_FATAL_FAILURE(SelectTheLogo());
  const fs::path page = DraftFile("about.html");
  const fs::path logo = DraftFile("images/logo.gif");
  const std::string originalPage = ReadFile(page);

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
  const std::string brightened = WhenDone(logo);
  EXPECT_NE(brightened, originalLogo) << "the picture's file was not rewritten";

  // Rotate Right turns the file and swaps the page's WIDTH and HEIGHT, which
  // Ctrl+S writes to the draft.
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
  const std::string originalLogo = ReadFile(scratch_ / "site/images/logo.gif");
  ASSERT_EQ(GifSize(originalLogo), std::make_pair(160, 48));
  ASSERT_NO_FATAL_FAILURE(SelectTheLogo());
  const fs::path logo = DraftFile("images/logo.gif");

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
  const std::string sharpened = WhenDone(logo);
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

TEST_F(ImageEditDesktopTest, SharpeningAPhotographIsOneUndoStepAndASecondUndoTakesItBack) {
  // The page shows the shop's photograph, which has edges to sharpen, in
  // the logo's place.
  const fs::path page = scratch_ / "site/about.html";
  std::string markup = ReadFile(page);
  const std::string logo = "images/logo.gif\" width=\"160\" height=\"48\"";
  ASSERT_NE(markup.find(logo), std::string::npos);
  markup.replace(markup.find(logo), logo.size(), "images/shopfront.jpg\" width=\"160\" height=\"120\"");
  scratch_.Write("site/about.html", markup);
  const std::string original = ReadFile(scratch_ / "site/images/shopfront.jpg");
  ASSERT_EQ(PictureSize(original), QSize(160, 120));
  ASSERT_NO_FATAL_FAILURE(SelectTheLogo());
  const fs::path photo = DraftFile("images/shopfront.jpg");

  const size_t shown = ProgramWindows();
  ImageMenu("s");
  ASSERT_TRUE(WaitFor([&] { return ProgramWindows() == shown + 1; })) << "no Sharpen dialog";
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("End");
  Keys("Return");
  ASSERT_TRUE(WaitFor([&] { return ProgramWindows() == shown; })) << "the dialog stayed";
  const std::string sharpened = WhenDone(photo);
  ASSERT_NE(sharpened, original) << "the photograph was not sharpened";
  EXPECT_EQ(PictureSize(sharpened), QSize(160, 120));
  EXPECT_GT(EdgeStrength(sharpened), EdgeStrength(original) * 11 / 10) << "the edges were not sharpened";

  ImageMenu("o");
  ASSERT_TRUE(WaitFor([&] { return ProgramWindows() == shown; })) << "the menu stayed";
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("Return");
  EXPECT_EQ(PictureSize(ChangedFrom(photo, sharpened)), QSize(144, 108)) << "the crop did not cut the picture";

  // The first Undo takes back the crop, the second the sharpening.
  Keys("ctrl+z");
  EXPECT_TRUE(WaitFor([&] { return ReadFile(photo) == sharpened; })) << "Undo did not take back the crop alone";
  Keys("ctrl+z");
  const std::string unsharpened = ChangedFrom(photo, sharpened);
  desktop_.Screenshot(ScreenshotFolder("image_edit") / "unsharpened.xwd");
  EXPECT_EQ(PictureSize(unsharpened), QSize(160, 120));
  // The original's pixels are back, written anew.
  EXPECT_LT(MeanDifference(unsharpened, original) * 4, MeanDifference(sharpened, original))
      << "the second Undo did not take back the sharpening";
  EXPECT_LT(EdgeStrength(unsharpened), EdgeStrength(original) * 21 / 20);
}

TEST_F(ImageEditDesktopTest, SaveAndPublishTakesTheRotatedLogoToTheSiteWithThePage) {
  const fs::path page = scratch_ / "site/about.html";
  const fs::path logo = scratch_ / "site/images/logo.gif";
  const std::string originalPage = ReadFile(page);
  ASSERT_EQ(GifSize(ReadFile(logo)), std::make_pair(160, 48));
  ASSERT_NO_FATAL_FAILURE(SelectTheLogo());

  ImageMenu("r");
  ASSERT_TRUE(WaitFor([&] { return GifSize(ReadFile(DraftFile("images/logo.gif"))) == std::make_pair(48, 160); }))
      << "the rotation did not rewrite the draft's picture";
  EXPECT_EQ(GifSize(ReadFile(logo)), std::make_pair(160, 48)) << "the site's picture waits for the publish";

  SaveAndPublish();
  const std::string published = ChangedFrom(page, originalPage);
  EXPECT_NE(published.find("<img src=\"images/logo.gif\" width=\"48\" height=\"160\""), std::string::npos) << published;
  EXPECT_TRUE(WaitFor([&] { return GifSize(ReadFile(logo)) == std::make_pair(48, 160); }))
      << "the rotated picture was not published with the page";
}

}  // namespace image_edit_desktop_test
