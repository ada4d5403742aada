// Editing roads a user walks on a copy of the sample site, on a desktop of
// the test's own: a picture cropped after its size was taken back and a
// press on it, a link given another address, a hotspot drawn on an
// XHTML page, a style sheet attached before its file exists, the text
// colour of the site's sheet in Page Properties, a picture's border wider
// than its column, and a picture inserted and taken back. Each road ends
// with the files on disk after Save and Publish, or with what the window
// shows; the screens are left in the build folder's "screenshots".
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "testing/program_desktop_test.h"
#include "testing/program_process.h"

// Named: the program tests share unity batches.
namespace editing_road_desktop_test {

namespace fs = std::filesystem;
using program_process::ReadFile;

// Where the page shows the logo and the word "coal" of its first
// paragraph, the side bar closed.
constexpr int kLogoX = 200, kLogoY = 215;
constexpr int kCoalX = 318, kCoalY = 376;
// The shop's picture in the side bar.
constexpr int kShopX = 770, kShopY = 370;
// The contact page's header is shorter: its logo stands higher.
constexpr int kContactLogoRise = 20;

class EditingRoadDesktopTest : public desktop_session::ProgramDesktopTest {
 protected:
  EditingRoadDesktopTest() : ProgramDesktopTest("editing-road-desktop") {}

  void OpenAboutPage() {
    program_.QuitWithoutDraftsReminder();
    child_ = program_.Start({page_});
    ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [About us")) << desktop_.ActiveWindowName();
    ASSERT_TRUE(WaitForSplashGone());
    ASSERT_TRUE(desktop_.CloseSidebar());
  }
  // The dialog a gesture opens, by its title: the keys pressed, the text
  // typed and Enter; done when the page's window is active again.
  void InDialog(const std::string& title, const std::vector<std::string>& keys, const std::string& typed) {
    ASSERT_TRUE(desktop_.WaitForActiveWindow(title)) << desktop_.ActiveWindowName() << "\n" << program_.Printed();
    ASSERT_TRUE(desktop_.WaitUntilStill());
    desktop_.Screenshot(ScreenshotFolder("editing_road") / (title + ".xwd"));
    std::vector<std::string> pressed{"key", "--delay", "100"};
    pressed.insert(pressed.end(), keys.begin(), keys.end());
    ASSERT_TRUE(desktop_.Xdotool(pressed));
    if (!typed.empty()) ASSERT_TRUE(desktop_.Xdotool({"type", "--delay", "100", typed}));
    Keys("Return");
    ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [")) << desktop_.ActiveWindowName();
    ASSERT_TRUE(desktop_.WaitUntilStill());
  }
  // The link dialog's controls in its template's units (the advanced part
  // folded away): a unit is the dialog's width or height over the template's.
  struct DialogPlace {
    int left = 0, top = 0, width = 0, height = 0;
    int X(double units) const { return left + static_cast<int>(units * width / 420); }
    int Y(double units) const { return top + static_cast<int>(units * height / 234); }
  };
  void Click(int x, int y) {
    ASSERT_TRUE(desktop_.Xdotool({"mousemove", std::to_string(x), std::to_string(y), "click", "1"}));
  }
  // Insert > Hyperlink... by its shortcut; fill() works in the dialog and
  // Enter closes it.
  void InLinkDialog(const std::function<void(const DialogPlace&)>& fill) {
    Keys("ctrl+k");
    const bool opened = WaitFor([&] { return desktop_.ActiveWindowName().find("Quillory - [") == std::string::npos; });
    desktop_.Screenshot(ScreenshotFolder("editing_road") / "link-dialog-opened.xwd");
    ASSERT_TRUE(opened) << "Ctrl+K did not open the link dialog\n" << program_.Printed();
    ASSERT_TRUE(desktop_.WaitUntilStill());
    const std::string geometry = desktop_.Output({"xdotool", "getactivewindow", "getwindowgeometry", "--shell"});
    const auto value = [&](const std::string& name) {
      const size_t at = geometry.find(name + "=");
      return at == std::string::npos ? -1 : std::atoi(geometry.c_str() + at + name.size() + 1);
    };
    const DialogPlace place{value("X"), value("Y"), value("WIDTH"), value("HEIGHT")};
    ASSERT_GT(place.width, 0);
    ASSERT_NO_FATAL_FAILURE(fill(place));
    desktop_.Screenshot(ScreenshotFolder("editing_road") / "link-dialog.xwd");
    Keys("Return");
    ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [")) << desktop_.ActiveWindowName();
    ASSERT_TRUE(desktop_.WaitUntilStill());
  }
  // A message box of the program is the active window: not the page's
  // window nor one of the style sheet dialogs.
  bool MessageBoxActive() {
    const std::string active = desktop_.ActiveWindowName();
    return !active.empty() && active.find("Quillory - [") == std::string::npos &&
           active.find("Style Sheet") == std::string::npos;
  }
  // A click selects the logo; the mouse then leaves the page, so that no
  // tip of the logo's link comes or goes while the menus are counted.
  void ClickTheLogo(int rise = 0) {
    ASSERT_TRUE(desktop_.ClickPage(kLogoX, kLogoY - rise));
    ASSERT_TRUE(desktop_.Xdotool({"mousemove", "1000", "700"}));
    ASSERT_TRUE(desktop_.WaitUntilStill());
    ASSERT_TRUE(WaitForProgramIdle());
  }
  // Format > Image, then the item of the key, the menus gone after it.
  void ImageMenu(const std::string& key) {
    const size_t shown = ProgramWindows();
    ASSERT_NO_FATAL_FAILURE(OpenFormatImageMenu(shown, ScreenshotFolder("editing_road") / ("menu-" + key + ".xwd")));
    Keys(key);
    ASSERT_TRUE(WaitFor([&] { return ProgramWindows() == shown; })) << "the menu stayed";
    ASSERT_TRUE(desktop_.WaitUntilStill());
  }
  // The page's file once Save and Publish has written it anew.
  std::string PublishedAfter(const std::string& before) {
    SaveAndPublish();
    std::string now;
    WaitFor([&] {
      now = ReadFile(page_);
      return now != before;
    });
    return now;
  }
  // The width and height a GIF file's screen descriptor gives.
  static std::pair<int, int> GifSize(const std::string& bytes) {
    if (bytes.size() < 10) return {0, 0};
    const auto at = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    return {at(6) | at(7) << 8, at(8) | at(9) << 8};
  }

  const fs::path page_ = scratch_ / "site/about.html";
  const fs::path logo_ = scratch_ / "site/images/logo.gif";
};

// A press on the selected picture hands it the view's gesture host, which
// lives for that press only: the crop started later repaints through the
// view. ASan is told to catch a use of the host's stack after the press.
TEST_F(EditingRoadDesktopTest, ACropAfterAPressOnTheSelectedPictureCutsThePicture) {
  ASSERT_EQ(GifSize(ReadFile(logo_)), std::make_pair(160, 48));
  program_.AddEnvironment("ASAN_OPTIONS=detect_stack_use_after_return=1");
  ASSERT_NO_FATAL_FAILURE(OpenAboutPage());

  // Width 80, taken back.
  ASSERT_TRUE(desktop_.ClickPage(kLogoX, kLogoY, "1", 2));
  ASSERT_NO_FATAL_FAILURE(InDialog("Image Properties", {"alt+w", "ctrl+a"}, "80"));
  ASSERT_TRUE(desktop_.ClickPage(kCoalX, kCoalY));
  Keys("ctrl+z");
  ASSERT_TRUE(WaitForProgramIdle());
  // The picture selected, then pressed once more; Escape ends the drag the
  // press may begin.
  ASSERT_TRUE(desktop_.ClickPage(kCoalX, kCoalY));
  ASSERT_NO_FATAL_FAILURE(ClickTheLogo());
  ASSERT_TRUE(desktop_.ClickPage(kLogoX, kLogoY));
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("Escape");
  ASSERT_TRUE(desktop_.Xdotool({"mousemove", "1000", "700"}));
  ASSERT_TRUE(WaitForProgramIdle());
  // Format > Image > Crop.
  ASSERT_NO_FATAL_FAILURE(ImageMenu("o"));
  ASSERT_TRUE(WaitForProgramIdle()) << "the program did not live through the crop\n" << program_.Printed();
  desktop_.Screenshot(ScreenshotFolder("editing_road") / "crop.xwd");

  // Enter cuts the picture to the rectangle a twentieth inside each edge.
  Keys("Return");
  ASSERT_TRUE(WaitForProgramIdle());
  SaveAndPublish();
  EXPECT_TRUE(WaitFor([&] { return GifSize(ReadFile(logo_)) == std::make_pair(144, 44); }))
      << "the published picture was not cropped\n"
      << program_.Printed();
}

// A link given another address is a change of the page like any other:
// Save writes it.
TEST_F(EditingRoadDesktopTest, ALinkGivenAnotherAddressIsSaved) {
  const std::string original = ReadFile(page_);
  ASSERT_NO_FATAL_FAILURE(OpenAboutPage());

  // "coal" linked to the first page of My Pages, the page itself.
  ASSERT_TRUE(desktop_.ClickPage(kCoalX, kCoalY, "1", 2));
  ASSERT_NO_FATAL_FAILURE(InLinkDialog([&](const DialogPlace& dialog) { Click(dialog.X(47), dialog.Y(70) + 23); }));
  const std::string linked = PublishedAfter(original);
  ASSERT_NE(linked.find("about.html\">coal</a>"), std::string::npos) << linked;

  // The linked word selected; the dialog's e-mail mode gives it another
  // address.
  ASSERT_TRUE(desktop_.ClickPage(kCoalX, kCoalY, "1", 2));
  ASSERT_NO_FATAL_FAILURE(InLinkDialog([&](const DialogPlace& dialog) {
    Click(dialog.X(7 + 406 * 3.5 / 5), dialog.Y(26 + 20));
    ASSERT_TRUE(desktop_.WaitUntilStill());
    Keys("ctrl+a");
    ASSERT_TRUE(desktop_.Xdotool({"type", "--delay", "100", "orders@harbour.test"}));
  }));
  const std::string changed = PublishedAfter(linked);
  const size_t link = linked.rfind("<a href=\"", linked.find("about.html\">coal</a>"));
  ASSERT_NE(link, std::string::npos);
  std::string expected = linked;
  expected.replace(link, linked.find("\">coal</a>", link) - link, "<a href=\"mailto:orders@harbour.test");
  EXPECT_EQ(changed, expected);
}

// A hotspot drawn on a picture of an XHTML page is written as the page's
// other empty elements are, with the ALT an AREA needs.
TEST_F(EditingRoadDesktopTest, AHotspotOnAnXhtmlPageKeepsThePageValid) {
  const fs::path contact = scratch_ / "site/contact.html";
  const std::string original = ReadFile(contact);
  ASSERT_NE(original.find("XHTML 1.0 Strict"), std::string::npos);
  program_.QuitWithoutDraftsReminder();
  child_ = program_.Start({contact});
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [Contact us")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(WaitForSplashGone());
  ASSERT_TRUE(desktop_.CloseSidebar());

  // The logo, then Format > Image > Rectangle Hotspot drawn over it.
  ASSERT_NO_FATAL_FAILURE(ClickTheLogo(kContactLogoRise));
  ASSERT_NO_FATAL_FAILURE(ImageMenu("h"));
  ASSERT_TRUE(desktop_.DragPage(160, 177 - kContactLogoRise, 230, 205 - kContactLogoRise));
  ASSERT_TRUE(WaitForProgramIdle());
  desktop_.Screenshot(ScreenshotFolder("editing_road") / "hotspot.xwd");

  SaveAndPublish();
  std::string saved;
  ASSERT_TRUE(WaitFor([&] {
    saved = ReadFile(contact);
    return saved != original;
  })) << "the page was not saved";
  const size_t area = saved.find("<area shape=\"rect\" coords=\"");
  ASSERT_NE(area, std::string::npos) << saved;
  const std::string written = saved.substr(area, saved.find('>', area) + 1 - area);
  EXPECT_TRUE(written.ends_with("href=\"#\" alt=\"\" />")) << written;
  // Before the picture nothing changed.
  const size_t logo = original.find("<img src=\"images/logo.gif\"");
  EXPECT_EQ(saved.substr(0, logo), original.substr(0, logo));
}

// A sheet not there yet, attached anyway, is linked, and the page says it
// cannot show it.
TEST_F(EditingRoadDesktopTest, ASheetAttachedAnywayIsLinkedAndThePageSaysItCannotLoadIt) {
  const fs::path home = scratch_ / "site/index.html";
  const std::string original = ReadFile(home);
  program_.QuitWithoutDraftsReminder();
  child_ = program_.Start({home});
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(WaitForSplashGone());
  ASSERT_TRUE(desktop_.CloseSidebar());

  // Format > Manage Style Sheets, Link..., an address of no file, Link, OK.
  Keys("alt+o");
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("y");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Edit Style Sheet")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("alt+l");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Attach Style Sheet")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("End");
  Keys("shift+Home");
  ASSERT_TRUE(desktop_.Xdotool({"type", "--delay", "100", "css/later.css"}));
  Keys("alt+l");
  Keys("Return");
  // "Attach it anyway?": Yes.
  ASSERT_TRUE(WaitFor([&] { return !desktop_.WindowNamed("Attach Style Sheet").empty() && MessageBoxActive(); }))
      << "no question about the missing sheet";
  ASSERT_TRUE(desktop_.WaitUntilStill());
  desktop_.Screenshot(ScreenshotFolder("editing_road") / "missing-sheet.xwd");
  Keys("Return");
  // The page cannot load the sheet it now links, and says so.
  ASSERT_TRUE(WaitFor([&] { return desktop_.WindowNamed("Attach Style Sheet").empty() && MessageBoxActive(); }))
      << "no word that the sheet cannot be shown: " << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  desktop_.Screenshot(ScreenshotFolder("editing_road") / "unloadable-sheet.xwd");
  Keys("Return");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Edit Style Sheet")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("Return");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [")) << desktop_.ActiveWindowName();

  SaveAndPublish();
  std::string saved;
  WaitFor([&] {
    saved = ReadFile(home);
    return saved != original;
  });
  // First in the head, closed as the XHTML page closes its empty elements;
  // nothing else changed.
  std::string expected = original;
  expected.insert(expected.find("<head>") + 6, "<link href=\"css/later.css\" type=\"text/css\" rel=\"stylesheet\" />");
  EXPECT_EQ(saved, expected);
}

// The site's sheet gives the page's text "color: #333": Page Properties >
// Appearance shows the swatch in the grey a browser draws, #333333.
TEST_F(EditingRoadDesktopTest, PagePropertiesShowsAThreeDigitColourOfTheSheetAsCSSReadsIt) {
  ASSERT_NE(ReadFile(scratch_ / "site/css/site.css").find("color: #333;"), std::string::npos);
  ASSERT_NO_FATAL_FAILURE(OpenAboutPage());
  Keys("alt+o");
  Keys("g");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Page Properties")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  // The list of pages has the keyboard: the next one is Appearance.
  Keys("Down");
  ASSERT_TRUE(desktop_.WaitUntilStill());
  desktop_.Screenshot(ScreenshotFolder("editing_road") / "appearance.xwd");
  const std::string geometry = desktop_.Output({"xdotool", "getactivewindow", "getwindowgeometry", "--shell"});
  const auto value = [&](const std::string& name) {
    const size_t at = geometry.find(name + "=");
    return at == std::string::npos ? -1 : std::atoi(geometry.c_str() + at + name.size() + 1);
  };
  const int left = value("X"), top = value("Y"), right = left + value("WIDTH"), bottom = top + value("HEIGHT");
  ASSERT_GT(right, left);
  const size_t area = static_cast<size_t>(right - left) * static_cast<size_t>(bottom - top);
  // The text colour's swatch is a block of some hundred pixels.
  const size_t grey = area - desktop_.PixelsOtherThan(0x333333, left, top, right, bottom);
  const size_t misread = area - desktop_.PixelsOtherThan(0x330300, left, top, right, bottom);
  EXPECT_GE(grey, 200u) << "no #333333 swatch";
  EXPECT_EQ(misread, 0u) << "the swatch shows #330300";
  Keys("Escape");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [")) << desktop_.ActiveWindowName();
}

// A border of a hundred pixels round the shop's picture makes the side
// bar's content wider than the bar: the bar keeps its width beside the
// text, and the footer, which clears both columns, stays below them instead
// of being drawn over the heading.
TEST_F(EditingRoadDesktopTest, AWideBorderGivenInImagePropertiesKeepsTheFooterBelowTheColumns) {
  ASSERT_NO_FATAL_FAILURE(OpenAboutPage());
  ASSERT_TRUE(desktop_.ClickPage(kShopX, kShopY, "1", 2));
  ASSERT_NO_FATAL_FAILURE(InDialog("Image Properties", {"alt+b", "ctrl+a"}, "100"));
  ASSERT_TRUE(WaitForProgramIdle());
  ASSERT_TRUE(desktop_.Xdotool({"mousemove", "1000", "700"}));
  ASSERT_TRUE(desktop_.WaitUntilStill());
  desktop_.Screenshot(ScreenshotFolder("editing_road") / "wide-border.xwd");
  ASSERT_NE(Evaluate(kActivePageBody).find("border=\"100\""), std::string::npos) << Evaluate(kActivePageBody);
  // The heading's band of the page shows the heading alone, in its brown:
  // no text in the footer's grey.
  constexpr uint32_t kFooterGrey = 0x777777;
  constexpr int kLeft = 130, kTop = 295, kRight = 680, kBottom = 335;
  const size_t area = static_cast<size_t>(kRight - kLeft) * (kBottom - kTop);
  EXPECT_EQ(area - desktop_.PixelsOtherThan(kFooterGrey, kLeft, kTop, kRight, kBottom), 0u)
      << "the footer is drawn over the heading";
}

// Insert > Image... is one change of the page: one Undo takes the whole
// picture away again and leaves the page as it was, with no empty box.
TEST_F(EditingRoadDesktopTest, OneUndoTakesAnInsertedPictureAway) {
  ASSERT_NO_FATAL_FAILURE(OpenAboutPage());
  ASSERT_TRUE(desktop_.ClickPage(kCoalX, kCoalY));
  ASSERT_TRUE(WaitFor([&] { return Evaluate(kCaretInBody) == "true"; })) << "the caret is not in the page";
  const std::string before = Evaluate(kActivePageBody);
  // Insert > Image...: the chooser comes up while the menu goes.
  Keys("alt+i");
  ASSERT_TRUE(WaitFor([&] { return ProgramWindows() > 1; })) << "the Insert menu did not open";
  Keys("i");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Select Image Source")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  ASSERT_TRUE(desktop_.Xdotool({"type", "--delay", "50", scratch_ / "site/images/croissant.jpg"}));
  Keys("Return");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [")) << desktop_.ActiveWindowName();
  std::string inserted;
  ASSERT_TRUE(WaitFor([&] {
    inserted = Evaluate(kActivePageBody);
    return inserted.find("croissant.jpg") != std::string::npos;
  })) << "no picture of the croissant:\n"
      << inserted;
  ASSERT_TRUE(WaitForProgramIdle());
  desktop_.Screenshot(ScreenshotFolder("editing_road") / "inserted-picture.xwd");

  Keys("ctrl+z");
  ASSERT_TRUE(WaitForProgramIdle());
  desktop_.Screenshot(ScreenshotFolder("editing_road") / "inserted-picture-undone.xwd");
  EXPECT_EQ(Evaluate(kActivePageBody), before);
}

}  // namespace editing_road_desktop_test
