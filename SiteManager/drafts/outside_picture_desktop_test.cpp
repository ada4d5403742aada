// A picture from elsewhere on the user's computer put into a draft of a
// site on a loopback FTP server, on a desktop of the test's own: Insert >
// Image... takes a file outside the site's local folder; the site gets a
// copy of it where and as its rules name pictures, the saved draft
// links the copy by a relative address, and Page > Publish sends it with
// the page. Nothing else on the server changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "platform/base/strings/utf.h"
#include "platform/net/loopback_http_server.h"
#include "platform/net/verir/ftp_test_server.h"
#include "testing/loopback_ftp_site.h"
#include "testing/program_desktop_test.h"
#include "testing/program_process.h"
#include "testing/program_site_list.h"
#include "testing/served_folder.h"
#include "testing/shared_settings_file.h"

// Named: the program tests share unity batches.
namespace outside_picture_desktop_test {

namespace fs = std::filesystem;
using program_process::ReadFile;

constexpr char kHubName[] = "qlhub00112233445566781.qsi";
constexpr char kPicture[] =
    "GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00!\xf9\x04\x01\x00\x00\x00\x00,"
    "\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;";

// Every file below a folder by its path relative to it, with its bytes.
std::map<std::string, std::string> FilesBelow(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) files[fs::relative(entry.path(), folder).string()] = ReadFile(entry.path().string());
  return files;
}

class OutsidePictureEditingMouseRoadTest : public desktop_session::ProgramDesktopTest {
 protected:
  OutsidePictureEditingMouseRoadTest() : ProgramDesktopTest("outside-picture-desktop") {}

  void SetUp() override {
    ProgramDesktopTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    fs::copy(scratch_ / "site", server_, fs::copy_options::recursive);
    fs::copy(scratch_ / "site", local_, fs::copy_options::recursive);
    for (const fs::path& folder : {server_ / "_qv", local_ / "_qv"})
      WriteSharedSettingsFile(folder, kHubName, "Bakery", "Editors");
    fs::create_directories(picture_.parent_path());
    std::ofstream(picture_, std::ios::binary) << std::string(kPicture, sizeof kPicture - 1);
    program_.AddEnvironment("no_proxy=*");
    SaveProgramSiteList(scratch_.path(), [&](CSites& sites) {
      auto site =
          MakeWwwFtpSite(u"Bakery", http_.Url("/"), local_, ftp_.port(), {u"RRoad", u"Rita Road", u"rita@bakery.test"});
      site->m_GroupName = u"Editors";
      site->m_HubFileName = CString(pl::FromUtf8(kHubName));
      sites.AddSite(std::move(site));
    });
  }

  // Page > Edit, a word typed and the picture put in by Insert > Image...,
  // its path typed into the chooser; the draft then kept.
  void EditAndInsertThePicture() {
    child_ = program_.Start({});
    ASSERT_TRUE(desktop_.WaitForActiveWindow("[Harbour Street Bakery"))
        << desktop_.ActiveWindowName() << program_.Printed();
    ASSERT_TRUE(WaitForSplashGone());
    ASSERT_TRUE(desktop_.CloseSidebar());
    ASSERT_TRUE(desktop_.WaitUntilStill());
    Keys("alt+p");
    Keys("e");
    ASSERT_TRUE(WaitFor([&] { return WorkspaceState() == "edit"; })) << program_.Printed();
    ASSERT_TRUE(desktop_.WaitUntilStill());
    ASSERT_NO_FATAL_FAILURE(TypeIntoPage("Tart "));
    Keys("alt+i");
    ASSERT_TRUE(WaitFor([&] { return ProgramWindows() > 1; })) << "the Insert menu did not open";
    Keys("i");
    ASSERT_TRUE(desktop_.WaitForActiveWindow("Select Image")) << desktop_.ActiveWindowName() << program_.Printed();
    ASSERT_TRUE(WaitForProgramIdle());
    ASSERT_TRUE(desktop_.Xdotool({"type", "--delay", "50", picture_.string()}));
    Keys("Return");
    ASSERT_TRUE(desktop_.WaitForActiveWindow("[Harbour Street Bakery"))
        << desktop_.ActiveWindowName() << program_.Printed();
    std::string body;
    ASSERT_TRUE(WaitFor([&] {
      body = Evaluate(kActivePageBody);
      return body.find("<img") != std::string::npos && body.find("tart") != std::string::npos;
    })) << body;
    Keys("ctrl+s");
    ASSERT_TRUE(WaitForProgramIdle());
  }

  QVVerIR::testing::FtpTestServer ftp_;
  const fs::path server_ = fs::path(ftp_.root()) / "www";
  pl::LoopbackHttpServer http_{ServeFolderAsHtml(server_.string())};
  const fs::path local_ = scratch_ / "bakery-local";
  // Its name has a blank, which no name in the site may have.
  const fs::path picture_ = fs::path(scratch_ / "pictures") / "lemon tart.gif";
};

TEST_F(OutsidePictureEditingMouseRoadTest, APictureFromOutsideTheSiteIsCopiedInLinkedRelativelyAndPublished) {
  const std::map<std::string, std::string> before = FilesBelow(server_);
  ASSERT_NO_FATAL_FAILURE(EditAndInsertThePicture());
  // The draft links the site's own copy, in the folder the site gives its
  // pictures.
  desktop_.Screenshot(ScreenshotFolder("outside_picture") / "draft.xwd");
  const std::string draft = ReadFile((local_ / "index.html").string());
  EXPECT_NE(draft.find("Tart <img src=\"images/lemontart.gif\""), std::string::npos) << draft;
  EXPECT_EQ(draft.find("file:"), std::string::npos) << draft;
  EXPECT_EQ(draft.find("pictures"), std::string::npos) << draft;
  EXPECT_EQ(ReadFile((local_ / "images/lemontart.gif").string()), std::string(kPicture, sizeof kPicture - 1));

  Keys("alt+p");
  Keys("p");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Published")) << desktop_.ActiveWindowName() << program_.Printed();
  Keys("Return");
  ASSERT_TRUE(WaitFor([&] { return WorkspaceState() == "browse"; })) << program_.Printed();

  // The server: the picture's bytes in the site's pictures, linked there;
  // every other file as it was, design notes of the two aside.
  std::map<std::string, std::string> after = FilesBelow(server_);
  ASSERT_EQ(after.count("images/lemontart.gif"), 1u) << testing::PrintToString(after);
  EXPECT_EQ(after["images/lemontart.gif"], std::string(kPicture, sizeof kPicture - 1));
  const std::string published = after["index.html"];
  EXPECT_NE(published.find("Tart <img src=\"images/lemontart.gif\""), std::string::npos) << published;
  EXPECT_EQ(published.find("file:"), std::string::npos) << published;
  for (const char* changed :
       {"index.html", "images/lemontart.gif", "_notes/index.html.qno", "images/_notes/lemontart.gif.qno"})
    after.erase(changed);
  std::map<std::string, std::string> unchanged = before;
  unchanged.erase("index.html");
  EXPECT_EQ(after, unchanged);
}

// Page > Cancel Draft takes the copy away again, with the name it held on
// the server, whose files are as they were.
TEST_F(OutsidePictureEditingMouseRoadTest, CancellingTheDraftTakesTheCopyAndItsNameAway) {
  const std::map<std::string, std::string> server = FilesBelow(server_);
  ASSERT_NO_FATAL_FAILURE(EditAndInsertThePicture());
  ASSERT_TRUE(fs::exists(local_ / "images/lemontart.gif"));
  const std::string main = desktop_.ActiveWindow();
  Keys("alt+p");
  Keys("c");
  ASSERT_FALSE(desktop_.WaitForActiveWindowOtherThan({main}).empty());
  ASSERT_TRUE(WaitForProgramIdle());
  Keys("y");
  ASSERT_TRUE(WaitFor([&] { return WorkspaceState() == "browse"; })) << program_.Printed();
  EXPECT_TRUE(WaitFor([&] { return FilesBelow(server_) == server; })) << testing::PrintToString(FilesBelow(server_));
  EXPECT_FALSE(fs::exists(local_ / "images/lemontart.gif"));
  EXPECT_FALSE(fs::exists(local_ / "images/_notes/lemontart.gif.qno"));
}

}  // namespace outside_picture_desktop_test
