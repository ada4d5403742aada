// Outside edits as the user makes them on a desktop of the test's own: a
// picture editor chosen on the Helper Applications page, the caret put in
// a page's link to a read-only picture of a defined site, Page > Open
// Linked Page, and Make Writable in the question that follows; the picture
// is writable on disk and the editor ran on it in its folder. The bitmap
// editor chosen there for GIF pictures is started on the sample page's logo
// by Format > Image > Edit in Outside Editor with a response file to answer
// in; when it answers with the logo saved anew as a PNG, the page shows
// that file, as the published page on disk says.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/base/strings/utf.h"
#include "platform/fs/file_url.h"
#include "platform/fs/native_path.h"
#include "platform/reg/registry.h"
#include "testing/program_desktop_test.h"
#include "testing/program_process.h"

// Named: the program tests share unity batches.
namespace outside_edit_desktop_test {

namespace fs = std::filesystem;
using program_process::ReadFile;

// Screen points of the preferences dialog as it opens over the maximised
// main window.
constexpr const char* kPngGroupRow[] = {"420", "361"};
constexpr const char* kAddEditorButton[] = {"597", "426"};
constexpr const char* kOkButton[] = {"692", "465"};

class OutsideEditDesktopTest : public desktop_session::ProgramDesktopTest {
 protected:
  OutsideEditDesktopTest() : ProgramDesktopTest("outside-edit-desktop") {}

  void Click(const char* const (&point)[2]) {
    ASSERT_TRUE(desktop_.Xdotool({"mousemove", point[0], point[1], "click", "1"}));
    ASSERT_TRUE(desktop_.WaitUntilStill());
  }
  // The sample site as a defined site whose server is a folder.
  std::string SiteDefinition() {
    fs::create_directories(scratch_ / "server");
    const std::string local = pl::ToUtf8(pl::FromNative(scratch_ / "site"));
    const std::string server = pl::ToUtf8(pl::FromNative(scratch_ / "server"));
    const std::string file = scratch_.Write("bakery.ste",
                                            "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n<site>\r\n"
                                            "<localinfo sitename=\"Bakery\" localroot=\"" +
                                                local +
                                                "\\\" httpaddress=\"http://bakery.example.test/\" />\r\n"
                                                "<remoteinfo accesstype=\"lan\" remoteroot=\"" +
                                                server + "\\\" />\r\n</site>\r\n");
    return pl::ToUtf8(pl::PathToFileURL(pl::FromNative(file)));
  }
  // An outside editor that records its folder and arguments.
  std::string RecordingEditor(const fs::path& record) {
    const std::string editor =
        scratch_.Write("tools/picture-editor", "#!/bin/sh\nout='" + record.string() +
                                                   ".tmp'\npwd > \"$out\"\n"
                                                   "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$out\"; done\n"
                                                   "mv \"$out\" '" +
                                                   record.string() + "'\n");
    ::chmod(editor.c_str(), 0755);
    return editor;
  }
  // Edit > Preferences, Helper Applications: the editor added to the .png
  // group, or to the group that many rows below it, OK.
  void ChooseEditorForPictures(const std::string& editor, int rowsBelow = 0) {
    Keys("alt+e");
    Keys("e");
    ASSERT_TRUE(desktop_.WaitForActiveWindow("Preferences")) << desktop_.ActiveWindowName();
    ASSERT_TRUE(desktop_.WaitUntilStill());
    Keys("h");
    ASSERT_TRUE(desktop_.WaitUntilStill());
    Click(kPngGroupRow);
    for (int row = 0; row < rowsBelow; ++row) Keys("Down");
    desktop_.Screenshot(ScreenshotFolder("outside_edit") / "helper-applications.xwd");
    // Told by id: a splash screen still waiting out its time when the
    // preferences opened stays, disabled with the other windows, until they close.
    const std::set<std::string> before = ProgramWindowIds();
    Click(kAddEditorButton);
    ASSERT_TRUE(WaitFor([&] { return WindowsBesides(before) == 1; })) << "the file dialog opened";
    ASSERT_TRUE(desktop_.WaitUntilStill());
    ASSERT_TRUE(desktop_.Xdotool({"type", "--delay", "60", editor}));
    Keys("Return");
    ASSERT_TRUE(WaitFor([&] { return WindowsBesides(before) == 0; }))
        << "the file dialog closed:" << DescribeWindowsBesides(before);
    ASSERT_TRUE(desktop_.WaitUntilStill());
    Click(kOkButton);
    ASSERT_TRUE(WaitFor([&] { return ProgramWindows() == 1; })) << "the preferences closed";
    ASSERT_TRUE(desktop_.WaitUntilStill());
  }
  // The bitmap editor installed on the machine: its version key and its
  // program's registered path, in the program's form of paths.
  void InstallBitmapEditor(const std::string& editor) {
    setenv("QUILLORY_REGISTRY_DIR", (scratch_ / "registry").c_str(), 1);
    const std::u16string path = pl::FromNative(editor);
    const std::pair<const char16_t*, const char16_t*> keys[] = {
        {u"Software\\Orvanel\\Tindral\\3.0", nullptr},
        {u"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Tindral.exe", u"Path"}};
    for (const auto& [name, value] : keys) {
      HKEY key = nullptr;
      EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, name, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                ERROR_SUCCESS);
      if (key && value)
        EXPECT_EQ(RegSetValueExW(key, value, 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                                 static_cast<DWORD>((path.size() + 1) * sizeof(char16_t))),
                  ERROR_SUCCESS);
      if (key) RegCloseKey(key);
    }
    unsetenv("QUILLORY_REGISTRY_DIR");
  }
  // The installed bitmap editor, whose script after finding its response
  // file is the one given, chosen for GIF pictures on the Helper
  // Applications page; then the sample about page's logo selected and
  // Format > Image > Edit in Outside Editor, until the file the script
  // writes last is there.
  void EditTheLogoOutside(const std::string& script, const fs::path& written) {
    const std::string editor = scratch_.Write(
        "tools/bitmap-editor",
        "#!/bin/sh\n"
        "for a in \"$@\"; do case \"$a\" in -qvresponsefile=*) r=\"${a#-qvresponsefile=}\";; esac; done\n" +
            script);
    ::chmod(editor.c_str(), 0755);
    InstallBitmapEditor(editor);
    program_.QuitWithoutDraftsReminder();

    child_ = program_.Start({scratch_ / "site/about.html"});
    ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [About us")) << desktop_.ActiveWindowName();
    ASSERT_TRUE(WaitForSplashGone());
    ASSERT_TRUE(desktop_.CloseSidebar());
    // The GIF group is the row below the PNG group.
    ASSERT_NO_FATAL_FAILURE(ChooseEditorForPictures(editor, 1));
    ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [About us"))
        << desktop_.ActiveWindowName() << program_.Printed();

    ASSERT_TRUE(desktop_.ClickPage(156, 221));
    ASSERT_TRUE(desktop_.WaitUntilStill());
    const size_t shown = ProgramWindows();
    ASSERT_NO_FATAL_FAILURE(OpenFormatImageMenu(shown, ScreenshotFolder("outside_edit") / "image-menu.xwd"));
    Keys("e");
    ASSERT_TRUE(WaitFor([&] { return fs::exists(written); })) << "the bitmap editor did not run\n"
                                                              << program_.Printed();
  }
};

TEST_F(OutsideEditDesktopTest, OpeningALinkedReadOnlyPictureMakesItWritableAndRunsTheEditorOnIt) {
  const fs::path picture = scratch_ / "site/images/badge.png";
  scratch_.Write("site/images/badge.png", "png");
  ::chmod(picture.c_str(), 0444);
  const std::string page = scratch_.Write("site/badge.html",
                                          "<html><head><title>Badge</title></head><body><p>"
                                          "<a href=\"images/badge.png\">the badge of the bakery</a></p></body></html>");
  const fs::path record = scratch_ / "editor-run.txt";
  const std::string editor = RecordingEditor(record);

  child_ = program_.Start({});
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [")) << desktop_.ActiveWindowName();
  HandOver("define.htm", "tl.snapshotString('defined.txt', '' + site.importSite('" + SiteDefinition() + "'));");
  ASSERT_EQ(program_.Snapshot("defined.txt"), "true");
  ASSERT_EQ(program_.Run({page}), 0) << program_.Printed();
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [Badge")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.CloseSidebar());
  ChooseEditorForPictures(editor);

  // A click in the link's text puts the caret there; then Page > Open
  // Linked Page.
  ASSERT_TRUE(desktop_.ClickPage(40, 170));
  ASSERT_TRUE(desktop_.WaitUntilStill());
  const size_t shown = ProgramWindows();
  Keys("alt+p");
  ASSERT_TRUE(WaitFor([&] { return ProgramWindows() > shown; })) << "the Page menu did not open";
  ASSERT_TRUE(desktop_.WaitUntilStill());
  desktop_.Screenshot(ScreenshotFolder("outside_edit") / "page-menu.xwd");
  Keys("l");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Read-Only File")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  desktop_.Screenshot(ScreenshotFolder("outside_edit") / "read-only.xwd");
  // Make Writable is the first choice and has the focus.
  Keys("space");

  ASSERT_TRUE(WaitFor([&] { return fs::exists(record); })) << "the editor did not run\n" << program_.Printed();
  const std::string run = ReadFile(record);
  EXPECT_EQ(run, fs::canonical(scratch_ / "site/images").string() + "\n" + picture.string() + "\n");
  EXPECT_NE(fs::status(picture).permissions() & fs::perms::owner_write, fs::perms::none)
      << "the picture was made writable";
}

TEST_F(OutsideEditDesktopTest, TheBitmapEditorChosenForPicturesEditsTheLogoThroughItsResponseFile) {
  const fs::path record = scratch_ / "editor-run.txt";
  // The bitmap editor records its arguments and answers that the user saved
  // the picture, in the response file its arguments name.
  ASSERT_NO_FATAL_FAILURE(EditTheLogoOutside(
      "printf 'x D \"%s\"\\n' \"$3\" >> \"$r\"\n"
      "for a in \"$@\"; do printf '%s\\n' \"$a\" >> '" +
          record.string() + ".tmp'; done\nmv '" + record.string() + ".tmp' '" + record.string() + "'\n",
      record));

  // The editor was started in the round trip's form: the response file is
  // one of the program's own, and the picture is the logo.
  std::vector<std::string> arguments;
  std::istringstream lines(ReadFile(record));
  for (std::string line; std::getline(lines, line);) arguments.push_back(line);
  ASSERT_EQ(arguments.size(), 3u) << ReadFile(record);
  EXPECT_EQ(arguments[0], "-qvlaunchandedit=.gif.jpg.png");
  EXPECT_EQ(arguments[1].rfind("-qvresponsefile=", 0), 0u) << arguments[1];
  // A page opened from a file is edited as a draft: the picture edited is
  // the draft's copy of the logo.
  EXPECT_EQ(fs::path(arguments[2]).filename(), "logo.gif");
  EXPECT_EQ(ReadFile(arguments[2]), ReadFile(scratch_ / "site/images/logo.gif")) << arguments[2];
  // The program goes on editing the page after the answer.
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [About us")) << desktop_.ActiveWindowName();
  EXPECT_EQ(WorkspaceState(), "edit");
}

TEST_F(OutsideEditDesktopTest, ALogoTheBitmapEditorSavedAnewIsThePublishedPagesPicture) {
  const fs::path answered = scratch_ / "answered";
  // The editor saves its edit as a PNG beside the picture it was given,
  // answers with that file, and shows a window of its own a moment, which
  // the user leaves the program for: back in the program, the answer is
  // read.
  ASSERT_NO_FATAL_FAILURE(EditTheLogoOutside("saved=\"$(dirname \"$3\")/logo.png\"\ncp '" +
                                                 (scratch_ / "site/images/paper.png") +
                                                 "' \"$saved\"\nprintf 'x D \"%s\"\\n' \"$saved\" >> \"$r\"\n"
                                                 "xmessage -timeout 2 'Saved as logo.png'\ntouch '" +
                                                 answered.string() + "'\n",
                                             answered));
  // Back in the program the page shows the new file; the site's cache, read
  // for the links that follow it, is rebuilt after a notice, which OK
  // closes.
  ASSERT_TRUE(WaitFor([&] { return desktop_.ActiveWindowName() == "Quillory"; })) << desktop_.ActiveWindowName();
  desktop_.Screenshot(ScreenshotFolder("outside_edit") / "question.xwd");
  Keys("Return");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [About us")) << desktop_.ActiveWindowName();
  desktop_.Screenshot(ScreenshotFolder("outside_edit") / "edited.xwd");

  const fs::path page = scratch_ / "site/about.html";
  const std::string before = ReadFile(page);
  SaveAndPublish();
  std::string saved;
  EXPECT_TRUE(WaitFor([&] {
    saved = ReadFile(page);
    return saved != before;
  })) << "the page was not published";
  EXPECT_NE(saved.find("src=\"images/logo.png\""), std::string::npos) << saved;
  EXPECT_EQ(saved.find("images/logo.gif"), std::string::npos) << saved;
}

}  // namespace outside_edit_desktop_test
