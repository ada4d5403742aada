// An outside edit as the user makes one on a desktop of the test's own: a
// picture editor chosen on the Helper Applications page, the caret put in
// a page's link to a read-only picture of a defined site, Page > Open
// Linked Page, and Make Writable in the question that follows; the picture
// is writable on disk and the editor ran on it in its folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "platform/base/strings/utf.h"
#include "platform/fs/file_url.h"
#include "platform/fs/native_path.h"
#include "shell/app/testing/program_desktop_test.h"
#include "shell/app/testing/program_process.h"

// Named: the program tests share unity batches.
namespace outside_edit_desktop_test {

namespace fs = std::filesystem;
using desktop_session::WaitFor;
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
  // group, OK.
  void ChooseEditorForPictures(const std::string& editor) {
    Keys("alt+e");
    Keys("e");
    ASSERT_TRUE(desktop_.WaitForActiveWindow("Preferences")) << desktop_.ActiveWindowName();
    ASSERT_TRUE(desktop_.WaitUntilStill());
    Keys("h");
    ASSERT_TRUE(desktop_.WaitUntilStill());
    Click(kPngGroupRow);
    Click(kAddEditorButton);
    ASSERT_TRUE(WaitFor([&] { return ProgramWindows() >= 3; })) << "the file dialog opened";
    ASSERT_TRUE(desktop_.WaitUntilStill());
    ASSERT_TRUE(desktop_.Xdotool({"type", "--delay", "60", editor}));
    Keys("Return");
    ASSERT_TRUE(WaitFor([&] { return ProgramWindows() == 2; })) << "the file dialog closed";
    ASSERT_TRUE(desktop_.WaitUntilStill());
    Click(kOkButton);
    ASSERT_TRUE(WaitFor([&] { return ProgramWindows() == 1; })) << "the preferences closed";
    ASSERT_TRUE(desktop_.WaitUntilStill());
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

}  // namespace outside_edit_desktop_test
