// File > New... in the program on a desktop, by keyboard: the New Document
// dialog opens on its first type, Return makes the blank page, and the page
// typed into is saved under the name given in the save dialog; a page
// design chosen shows its page shrunk in the preview, or its own picture.
// In a site, the design's page saved into the site brings its pictures and
// sheet along; the attach dialog's sample sheets show their preview and
// copy a sheet into the site; a page made from the site's template is saved
// as an instance of it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "SiteFTP/definitions/site_list.h"
#include "platform/fs/native_path.h"
#include "testing/program_desktop_test.h"
#include "testing/program_process.h"
#include "testing/program_site_list.h"

// Named: the program tests share unity batches.
namespace new_documents_desktop_test {

namespace fs = std::filesystem;
using program_process::ReadFile;

class NewDocumentsDesktopTest : public desktop_session::ProgramDesktopTest {
 protected:
  NewDocumentsDesktopTest() : ProgramDesktopTest("new-documents-desktop") {}

  // The copy of the sample site as a site of the site list.
  void DefineSampleSite() {
    SaveProgramSiteList(scratch_.path(), [&](CSites& sites) {
      auto site = std::make_unique<CSiteInfo>();
      site->m_SiteName = u"Bakery";
      site->m_LocalDirectory = CString(pl::FromNative(scratch_ / "site")) + u"\\";
      sites.AddSite(std::move(site));
    });
  }

  // The active window's place on the screen; false when there is none.
  struct Place {
    int left = 0, top = 0, width = 0, height = 0;
    // A point given in the units of a dialog template that many units
    // wide; a unit is as many pixels down as across, near enough, and the
    // window's height also holds its caption strip.
    int X(double units, double templateWidth) const { return left + static_cast<int>(units * width / templateWidth); }
    int Y(double units, double templateWidth) const { return top + static_cast<int>(units * width / templateWidth); }
  };
  bool ActivePlace(Place& place) {
    const std::string geometry = desktop_.Output({"xdotool", "getactivewindow", "getwindowgeometry", "--shell"});
    const auto value = [&](const std::string& name) {
      const size_t at = geometry.find(name + "=");
      return at == std::string::npos ? -1 : std::atoi(geometry.c_str() + at + name.size() + 1);
    };
    place = {value("X"), value("Y"), value("WIDTH"), value("HEIGHT")};
    return place.width > 0 && place.height > 0;
  }
  // File > New..., waiting for the dialog; it opens on the tab used last.
  void OpenNewDocumentDialog(const std::string& title) {
    Keys("alt+f");
    Keys("e");
    ASSERT_TRUE(desktop_.WaitForActiveWindow(title)) << desktop_.ActiveWindowName();
    ASSERT_TRUE(desktop_.WaitUntilStill());
  }
  // Create, waiting for the new page's window and its action bar: the page
  // moves down as the bar shows, and keys given meanwhile may be lost.
  void CreateNewPage() {
    Keys("Return");
    ASSERT_TRUE(desktop_.WaitForActiveWindow("(Untitled-")) << desktop_.ActiveWindowName() << "\n"
                                                            << program_.Printed();
    ASSERT_TRUE(WaitFor([&] { return desktop_.ActionBarHeight() > 0; }));
    ASSERT_TRUE(desktop_.WaitUntilStill());
  }
  // File > Save of the new page, typing its path into the save dialog.
  void SaveNewPageAs(const fs::path& path) {
    Keys("ctrl+s");
    ASSERT_TRUE(desktop_.WaitForActiveWindow("Save")) << desktop_.ActiveWindowName();
    ASSERT_TRUE(desktop_.WaitUntilStill());
    ASSERT_TRUE(desktop_.Xdotool({"type", "--delay", "50", path.string()}));
    Keys("Return");
  }
  // The file's text once it is whole.
  std::string WrittenPage(const fs::path& path) {
    std::string text;
    EXPECT_TRUE(WaitFor([&] {
      text = fs::exists(path) ? ReadFile(path) : std::string();
      return text.find("</html>") != std::string::npos;
    })) << desktop_.ActiveWindowName()
        << "\n"
        << program_.Printed();
    return text;
  }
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
  OpenNewDocumentDialog("New Document");
  // From the list of types to the categories, whose last is the designs.
  Keys("shift+Tab");
  Keys("End");
  Place dialog;
  ASSERT_TRUE(ActivePlace(dialog));
  EXPECT_TRUE(PictureDrawnIn(dialog.left + kPreviewLeft, dialog.top + kPreviewTop, dialog.left + kPreviewRight,
                             dialog.top + kPreviewBottom));
  desktop_.Screenshot(ScreenshotFolder("new-documents") / "page-design-preview.xwd");
  Keys("Escape");
}

TEST_F(NewDocumentsDesktopTest, InASiteADesignShowsItsPictureAndItsPageBringsItsFilesAlongWhenSaved) {
  DefineSampleSite();
  child_ = program_.Start({scratch_ / "site/about.html"});
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [About us")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());

  // Page Designs, the last category; Story, the last of its pages.
  OpenNewDocumentDialog("New Document");
  Keys("shift+Tab");
  Keys("End");
  Keys("Tab");
  Keys("End");
  // The design's own preview picture, centred in the preview area.
  Place dialog;
  ASSERT_TRUE(ActivePlace(dialog));
  const int middleX = dialog.left + (kPreviewLeft + kPreviewRight) / 2;
  const int middleY = dialog.top + (kPreviewTop + kPreviewBottom) / 2;
  EXPECT_TRUE(PictureDrawnIn(middleX - 50, middleY - 35, middleX + 50, middleY + 35));
  desktop_.Screenshot(ScreenshotFolder("new-documents") / "story-chosen.xwd");
  CreateNewPage();
  const fs::path story = scratch_ / "site/news.html";
  SaveNewPageAs(story);
  // The files the page uses that the site does not have are offered for
  // copying beside it.
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Copy Dependent Files")) << desktop_.ActiveWindowName() << "\n"
                                                                    << program_.Printed();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  desktop_.Screenshot(ScreenshotFolder("new-documents") / "copy-dependents.xwd");
  Keys("Return");
  const std::string page = WrittenPage(story);
  EXPECT_NE(page.find("Write the story here."), std::string::npos) << page;
  EXPECT_NE(page.find("src=\"banner.gif\""), std::string::npos) << page;
  EXPECT_NE(page.find("href=\"story.css\""), std::string::npos) << page;
  for (const char* copied : {"banner.gif", "photo.gif"}) {
    EXPECT_EQ(ReadFile(fs::path(scratch_ / "site") / copied),
              ReadFile(fs::path(pl::SourceDir()) / "config/BuiltIn/Pages/images" / copied))
        << copied;
  }
  // The sheet comes along with its own link to the banner rewritten.
  EXPECT_NE(ReadFile(scratch_ / "site/story.css").find("url(\"banner.gif\")"), std::string::npos);
}

// The Site Templates tab, the second of the bar along the dialog's top,
// takes a click; its site's template makes a page kept in step with it.
TEST_F(NewDocumentsDesktopTest, ThePageMadeFromTheSitesTemplateIsSavedAsAnInstanceOfIt) {
  DefineSampleSite();
  child_ = program_.Start({scratch_ / "site/about.html"});
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [About us")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  OpenNewDocumentDialog("New Document");
  Place dialog;
  ASSERT_TRUE(ActivePlace(dialog));
  ASSERT_TRUE(desktop_.Xdotool(
      {"mousemove", std::to_string(dialog.X(85, 420)), std::to_string(dialog.Y(13, 420)), "click", "1"}));
  ASSERT_TRUE(desktop_.WaitUntilStill());
  desktop_.Screenshot(ScreenshotFolder("new-documents") / "site-templates.xwd");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("New from Template")) << desktop_.ActiveWindowName();
  CreateNewPage();
  const fs::path made = scratch_ / "site/made.html";
  SaveNewPageAs(made);
  const std::string page = WrittenPage(made);
  EXPECT_NE(page.find("<!-- InstanceBegin template=\"/Templates/main.dwt\""), std::string::npos) << page;
  EXPECT_NE(page.find("<!-- InstanceBeginEditable name=\"content\" -->"), std::string::npos) << page;
  EXPECT_NE(page.find("<!-- InstanceEnd -->"), std::string::npos) << page;
  EXPECT_NE(page.find("Baking on Harbour Street since 1952"), std::string::npos) << "the locked regions";
  EXPECT_EQ(page.find("TemplateBeginEditable"), std::string::npos) << page;
}

TEST_F(NewDocumentsDesktopTest, TheAttachDialogsSampleSheetsShowTheirPreviewAndCopyASheetIntoTheSite) {
  DefineSampleSite();
  const fs::path page = scratch_ / "site/index.html";
  child_ = program_.Start({page});
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());

  // Format > Manage Style Sheets, its Link... button, and the attach
  // dialog's link to the samples, which takes the mouse.
  Keys("alt+o");
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("y");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Edit Style Sheet")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("alt+l");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Attach Style Sheet")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Place attach;
  ASSERT_TRUE(ActivePlace(attach));
  ASSERT_TRUE(desktop_.Xdotool(
      {"mousemove", std::to_string(attach.X(7 + 30, 280)), std::to_string(attach.Y(74, 280)), "click", "1"}));
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Sample Style Sheets")) << desktop_.ActiveWindowName();
  // The first sample shown on the sample page, within the preview's border.
  Place samples;
  ASSERT_TRUE(ActivePlace(samples));
  EXPECT_TRUE(PictureDrawnIn(samples.X(133, 340) + 4, samples.Y(18, 340) + 4, samples.X(278, 340) - 4,
                             samples.Y(118, 340) - 4));
  desktop_.Screenshot(ScreenshotFolder("new-documents") / "sample-sheets.xwd");
  Keys("Return");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Edit Style Sheet")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("Return");
  ASSERT_TRUE(WaitFor([&] { return desktop_.WindowNamed("Edit Style Sheet").empty(); })) << desktop_.ActiveWindowName();

  // The site's own "css" folder takes the copy, whatever its case.
  EXPECT_EQ(ReadFile(scratch_ / "site/css/bold.css"),
            ReadFile(fs::path(pl::SourceDir()) / "config/BuiltIn/CSS/bold.css"));
  const std::string before = ReadFile(page);
  Keys("ctrl+s");
  std::string saved;
  EXPECT_TRUE(WaitFor([&] {
    saved = ReadFile(page);
    return saved != before;
  })) << program_.Printed();
  EXPECT_NE(saved.find("href=\"CSS/bold.css\""), std::string::npos) << saved;
}

}  // namespace new_documents_desktop_test
