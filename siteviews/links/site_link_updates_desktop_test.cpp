// Links that follow a renamed picture, as the user meets it on a desktop of
// the test's own: the sample site is one of the program's sites and its
// page is named on the command line; the logo, edited in the outside bitmap
// editor (Format > Image > Edit), comes back saved as a PNG while the
// editor's own window had the user. Back in the program the site's cache is
// built, "Update Files" lists the pages that show the logo, and Update
// rewrites them on disk; the open page changes in the editor only, until
// the user saves it. The screens are left in the build folder's
// "screenshots".
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/reg/profile.h"
#include "platform/reg/registry.h"
#include "shell/app/prefs/helpers/helper_app_prefs.h"
#include "testing/program_desktop_test.h"
#include "testing/program_process.h"
#include "testing/program_site_list.h"

// Named: the program tests share unity batches.
namespace site_link_updates_desktop_test {

namespace fs = std::filesystem;
using program_process::ReadFile;

void SetMachineValue(const char16_t* path, const char16_t* name, const std::u16string& text) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  if (name)
    RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>((text.size() + 1) * sizeof(char16_t)));
  RegCloseKey(key);
}

class SiteLinkUpdatesDesktopTest : public desktop_session::ProgramDesktopTest {
 protected:
  SiteLinkUpdatesDesktopTest() : ProgramDesktopTest("site-link-updates-desktop") {}

  void SetUp() override {
    ProgramDesktopTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    const std::string editor = WriteBitmapEditor();
    SaveProgramSiteList(scratch_.path(), [&](CSites& sites) {
      auto site = std::make_unique<CSiteInfo>();
      site->m_SiteName = u"Bakery";
      site->m_LocalDirectory = CString(pl::FromNative(scratch_ / "site")) + u"\\";
      sites.AddSite(std::move(site));
      InstallBitmapEditor(editor);
      // The update-links preference: ask first.
      pl::AppProfile().WriteProfileInt(u"General Preferences", u"Update Links when file change", 1);
    });
  }

  // The bitmap editor: it saves the logo it is given as a PNG, answers with
  // the new file, and shows a window of its own a moment, which the user
  // leaves the program for.
  std::string WriteBitmapEditor() {
    const std::string logo = scratch_ / "site/images/logo.gif";
    const std::string renamed = scratch_ / "site/images/logo.png";
    const std::string editor = scratch_.Write(
        "tools/bitmap-editor.sh",
        "#!/bin/sh\n"
        "for a in \"$@\"; do case \"$a\" in -qvresponsefile=*) r=\"${a#-qvresponsefile=}\";; esac; done\n"
        "cp '" +
            logo + "' '" + renamed + "'\nprintf 'x D \"%s\"\\n' '" + renamed + "' >> \"$r\"\n" +
            "xmessage -timeout 5 'Saved as logo.png'\ntouch '" + (scratch_ / "answered") + "'\n");
    ::chmod(editor.c_str(), 0755);
    return editor;
  }

  // The installed bitmap editor, also the helper applications' editor of
  // GIF pictures.
  static void InstallBitmapEditor(const std::string& editor) {
    const std::u16string path = pl::FromUtf8(editor);
    SetMachineValue(u"Software\\Orvanel\\Tindral\\3.0", nullptr, {});
    SetMachineValue(u"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Tindral.exe", u"Path", path);
    HelperAppPrefs prefs;
    HelperExtensionGroup pictures;
    pictures.extensions = {u".gif"};
    EditorItem bitmapEditor;
    bitmapEditor.SetPath(CString(path));
    pictures.editors = {bitmapEditor};
    pictures.primaryEditor = 0;
    prefs.groups = {pictures};
    prefs.numberOfGroups = 1;
    ASSERT_TRUE(prefs.Save(true));
  }

  // The site's pages (the open one aside) that show the picture.
  // (Templates are no document type of the shipped configuration: the
  // site's cache holds no links of theirs.)
  std::vector<std::string> PagesShowing(const std::string& name) {
    std::vector<std::string> pages;
    const std::regex picture("src=\"[^\"]*images/" + name + "\"", std::regex::icase);
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(scratch_ / "site")) {
      const fs::path extension = entry.path().extension();
      if (entry.path().filename() == "about.html" ||
          (extension != ".html" && extension != ".asp" && extension != ".php"))
        continue;
      if (std::regex_search(ReadFile(entry.path()), picture))
        pages.push_back(fs::relative(entry.path(), scratch_ / "site").generic_string());
    }
    std::sort(pages.begin(), pages.end());
    return pages;
  }

  // Answers the program's message box that follows the window given with
  // its default button, as soon as it is up: the work behind it goes on
  // drawing, so the screen does not keep still. Answers the box's window.
  std::string AnswerQuestion(const std::string& after) {
    std::string question;
    EXPECT_TRUE(WaitFor([&] {
      question = desktop_.ActiveWindow();
      return !question.empty() && question != after && desktop_.ActiveWindowName() == "Quillory";
    })) << desktop_.ActiveWindowName();
    desktop_.Screenshot(ScreenshotFolder("site_links") / ("question-" + std::to_string(++questions_) + ".xwd"));
    Keys("Return");
    return question;
  }

  // The about page open, its logo goes through Format > Image > Edit, and
  // the program's questions that follow are answered up to the Update Files
  // dialog, whose Update is pressed.
  void RenameTheLogoThroughTheOutsideEditor(const fs::path& page) {
    child_ = program_.Start({page});
    ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [About us")) << desktop_.ActiveWindowName();
    ASSERT_TRUE(WaitForSplashGone());
    ASSERT_TRUE(desktop_.CloseSidebar());
    desktop_.Screenshot(ScreenshotFolder("site_links") / "page.xwd");
    const std::string mainWindow = desktop_.ActiveWindow();

    // The logo selected, then Format > Image > Edit.
    ASSERT_TRUE(desktop_.ClickPage(156, 221));
    ASSERT_TRUE(desktop_.WaitUntilStill());
    const size_t shown = ProgramWindows();
    ASSERT_NO_FATAL_FAILURE(OpenFormatImageMenu(shown, ScreenshotFolder("site_links") / "image-menu.xwd"));
    Keys("e");
    ASSERT_TRUE(WaitFor([&] { return fs::exists(scratch_ / "answered"); })) << "the bitmap editor did not answer";

    // Back in the program: the site's cache is asked for, and is rebuilt
    // with a notice, before the pages are listed.
    AnswerQuestion(AnswerQuestion(mainWindow));
    ASSERT_TRUE(desktop_.WaitForActiveWindow("Update Files")) << desktop_.ActiveWindowName() << program_.Printed();
    ASSERT_TRUE(desktop_.WaitUntilStill());
    desktop_.Screenshot(ScreenshotFolder("site_links") / "update-files.xwd");
    Keys("alt+u");
  }

  int questions_ = 0;
};

TEST_F(SiteLinkUpdatesDesktopTest, APictureTheOutsideEditorRenamedIsFollowedByTheSitesPagesAfterUpdateFiles) {
  const fs::path page = scratch_ / "site/about.html";
  const std::string originalPage = ReadFile(page);
  const std::vector<std::string> showing = PagesShowing("logo\\.gif");
  ASSERT_GE(showing.size(), 5u);
  ASSERT_NO_FATAL_FAILURE(RenameTheLogoThroughTheOutsideEditor(page));
  WaitFor([&] { return PagesShowing("logo\\.png") == showing; });
  ASSERT_EQ(PagesShowing("logo\\.png"), showing) << "the linking pages were not rewritten" << program_.Printed();
  EXPECT_EQ(PagesShowing("logo\\.gif"), std::vector<std::string>{});
  EXPECT_EQ(ReadFile(page), originalPage) << "the open page is changed in the editor only";

  ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [About us")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  desktop_.Screenshot(ScreenshotFolder("site_links") / "updated.xwd");
  Keys("ctrl+s");
  std::string saved;
  EXPECT_TRUE(WaitFor([&] {
    saved = ReadFile(page);
    return saved.find("images/logo.png") != std::string::npos;
  })) << saved;
  EXPECT_EQ(saved.find("images/logo.gif"), std::string::npos) << saved;
}

}  // namespace site_link_updates_desktop_test

namespace link_road_desktop_test {

namespace fs = std::filesystem;
using program_process::ReadFile;

// Every file of the folder by its path there, with its bytes.
std::map<std::string, std::string> FilesOf(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) files[fs::relative(entry.path(), folder).generic_string()] = ReadFile(entry.path());
  }
  return files;
}

std::string ReplacedEverywhere(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// The rename road over the sample site and pages that write the logo's
// address in other ways (STYLE elements, style attributes and sheets,
// unquoted values, names in another case, among line breaks the editor
// would make paragraphs of): afterwards each file is as it was, byte for
// byte, but for the addresses that led to the logo.
class LinkRoadDesktopTest : public site_link_updates_desktop_test::SiteLinkUpdatesDesktopTest {
 protected:
  void SetUp() override {
    SiteLinkUpdatesDesktopTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    scratch_.Write("site/styled.html",
                   "<html><head><title>Styled</title>\n"
                   "<link rel=\"stylesheet\" type=\"text/css\" href=\"css/extra.css\">\n"
                   "<style type=\"text/css\">\n.a{background:url(images/logo.gif)}\n"
                   ".b { background: url( images/logo.gif ) }\n"
                   ".c {\n  background-image:\n    url(\"images/logo.gif\");\n}\n</style>\n"
                   "</head>\r\n<body>\r\n<p>How should we answer?<br />\n"
                   "<p>line one<br>line two<br>\nline three</p>\n"
                   "<img SRC=images/logo.gif WIDTH=160><img src=\"IMAGES/logo.gif\"><img src=\"images/Logo.GIF\">\n"
                   "<div style=\"background-image:url(images/logo.gif)\">x</div>\n</body></html>\n");
    scratch_.Write("site/css/extra.css",
                   "li { list-style: square outside url(../images/logo.gif) }\n"
                   ".d { background : url( '../images/logo.gif' ) no-repeat }\n");
    // Another picture, whose name differs from the logo's in case only.
    scratch_.Write("site/images/Logo.GIF", "GIF89a another picture");
  }
};

TEST_F(LinkRoadDesktopTest, ALinkUpdateChangesEveryFileOfTheSiteOnlyWhereItsAddressesToTheRenamedPictureStand) {
  const fs::path site = scratch_ / "site";
  const std::map<std::string, std::string> before = FilesOf(site);
  std::map<std::string, std::string> expected;
  for (const auto& [name, bytes] : before) {
    const std::string extension = fs::path(name).extension().string();
    // The open page changes in the editor only; a text file carries no
    // links.
    const bool linking = (extension == ".html" || extension == ".asp" || extension == ".php" || extension == ".css" ||
                          extension == ".dwt") &&
                         name != "about.html";
    expected[name] = linking ? ReplacedEverywhere(bytes, "images/logo.gif", "images/logo.png") : bytes;
  }
  ASSERT_NE(expected["styled.html"], before.at("styled.html"));
  ASSERT_NE(expected["css/extra.css"], before.at("css/extra.css"));

  ASSERT_NO_FATAL_FAILURE(RenameTheLogoThroughTheOutsideEditor(site / "about.html"));
  const auto rewritten = [&] {
    for (const auto& [name, bytes] : expected) {
      if (ReadFile(site / name) != bytes) return false;
    }
    return true;
  };
  if (!WaitFor(rewritten)) desktop_.Screenshot(ScreenshotFolder("site_links") / "link-road-not-rewritten.xwd");
  for (const auto& [name, bytes] : expected) {
    ASSERT_TRUE(fs::exists(site / name)) << name;
    EXPECT_EQ(ReadFile(site / name), bytes) << name << program_.Printed();
  }
}

}  // namespace link_road_desktop_test
