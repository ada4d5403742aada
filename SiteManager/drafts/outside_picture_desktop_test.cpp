// A picture from elsewhere on the user's computer put into a draft of a
// site on a loopback FTP server, on a desktop of the test's own: Insert >
// Image... takes a file outside the site's local folder, or another
// program drops it on the page; the site gets a copy of it where and as
// its rules name pictures, the saved draft links the copy by a relative
// address, and Page > Publish sends it with the page. Nothing else on the
// server changes.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QMouseEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "platform/afx/wnd.h"
#include "platform/base/strings/utf.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/net/loopback_http_server.h"
#include "platform/net/verir/ftp_test_server.h"
#include "platform/win/clipboard/clipboard.h"
#include "platform/win/clipboard/drag_drop.h"
#include "platform/win/input/window_widget_qt.h"
#include "platform/win/testing/xvfb_session.h"
#include "platform/win/windows/window_automation.h"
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

// The picture and the screen point the other program drops it on, and
// where it writes the effect its drag ended with.
constexpr const char* kDropSourceFile = "QUILLORY_OUTSIDE_DROP_FILE";
constexpr const char* kDropSourcePoint = "QUILLORY_OUTSIDE_DROP_POINT";
constexpr const char* kDropSourceOut = "QUILLORY_OUTSIDE_DROP_OUT";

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

  // Page > Edit and a word typed into the page.
  void StartEditing() {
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
  }

  // The page holds the picture; the draft is then kept.
  void KeepTheDraftOnceThePictureIsIn() {
    std::string body;
    ASSERT_TRUE(WaitFor([&] {
      body = Evaluate(kActivePageBody);
      return body.find("<img") != std::string::npos && body.find("tart") != std::string::npos;
    })) << body;
    Keys("ctrl+s");
    ASSERT_TRUE(WaitForProgramIdle());
  }

  // The picture put in by Insert > Image..., its path typed into the
  // chooser.
  void EditAndInsertThePicture() {
    ASSERT_NO_FATAL_FAILURE(StartEditing());
    Keys("alt+i");
    ASSERT_TRUE(WaitFor([&] { return ProgramWindows() > 1; })) << "the Insert menu did not open";
    Keys("i");
    ASSERT_TRUE(desktop_.WaitForActiveWindow("Select Image")) << desktop_.ActiveWindowName() << program_.Printed();
    ASSERT_TRUE(WaitForProgramIdle());
    ASSERT_TRUE(desktop_.Xdotool({"type", "--delay", "50", picture_.string()}));
    Keys("Return");
    ASSERT_TRUE(desktop_.WaitForActiveWindow("[Harbour Street Bakery"))
        << desktop_.ActiveWindowName() << program_.Printed();
    ASSERT_NO_FATAL_FAILURE(KeepTheDraftOnceThePictureIsIn());
  }

  // The picture dragged by another program, a second X client, from its
  // window onto the middle of the program's window, and dropped there.
  void EditAndDropThePicture() {
    ASSERT_NO_FATAL_FAILURE(StartEditing());
    const std::string geometry = desktop_.Output({"xdotool", "getactivewindow", "getwindowgeometry", "--shell"});
    const auto value = [&](const std::string& name) {
      const size_t at = geometry.find(name + "=");
      return at == std::string::npos ? -1 : std::atoi(geometry.c_str() + at + name.size() + 1);
    };
    const int x = value("X") + value("WIDTH") / 2, y = value("Y") + value("HEIGHT") / 2;
    ASSERT_GT(x, 0) << geometry;
    const fs::path out = scratch_ / "drop-source";
    std::vector<std::string> env = desktop_.Environment();
    env.push_back(std::string(kDropSourceFile) + "=" + picture_.string());
    env.push_back(std::string(kDropSourcePoint) + "=" + std::to_string(x) + " " + std::to_string(y));
    env.push_back(std::string(kDropSourceOut) + "=" + out.string());
    const pid_t source =
        testkit::Spawn({testkit::SelfPath(), "--gtest_filter=OutsidePictureDropSource.DragsTheFile"}, env);
    ASSERT_GT(source, 0);
    int status = 0;
    if (!WaitFor([&] { return ::waitpid(source, &status, WNOHANG) != 0; })) {
      ::kill(source, SIGKILL);
      ::waitpid(source, &status, 0);
      FAIL() << "the other program's drag did not end";
    }
    ASSERT_EQ(testkit::Slurp(out), "1\n") << "the page took no copy of the dropped file";
    ASSERT_NO_FATAL_FAILURE(KeepTheDraftOnceThePictureIsIn());
  }

  // The draft links the site's own copy, in the folder the site gives its
  // pictures; Page > Publish then sends both, and every other file on the
  // server stays as it was, design notes of the two aside.
  void ExpectTheCopyLinkedAndPublished(const std::map<std::string, std::string>& before, const std::string& linked) {
    const std::string draft = ReadFile((local_ / "index.html").string());
    EXPECT_NE(draft.find(linked), std::string::npos) << draft;
    EXPECT_EQ(draft.find("file:"), std::string::npos) << draft;
    EXPECT_EQ(draft.find("pictures"), std::string::npos) << draft;
    EXPECT_EQ(ReadFile((local_ / "images/lemontart.gif").string()), std::string(kPicture, sizeof kPicture - 1));

    Keys("alt+p");
    Keys("p");
    ASSERT_TRUE(desktop_.WaitForActiveWindow("Published")) << desktop_.ActiveWindowName() << program_.Printed();
    Keys("Return");
    ASSERT_TRUE(WaitFor([&] { return WorkspaceState() == "browse"; })) << program_.Printed();

    std::map<std::string, std::string> after = FilesBelow(server_);
    ASSERT_EQ(after.count("images/lemontart.gif"), 1u) << testing::PrintToString(after);
    EXPECT_EQ(after["images/lemontart.gif"], std::string(kPicture, sizeof kPicture - 1));
    const std::string published = after["index.html"];
    EXPECT_NE(published.find(linked), std::string::npos) << published;
    EXPECT_EQ(published.find("file:"), std::string::npos) << published;
    for (const char* changed :
         {"index.html", "images/lemontart.gif", "_notes/index.html.qno", "images/_notes/lemontart.gif.qno"})
      after.erase(changed);
    std::map<std::string, std::string> unchanged = before;
    unchanged.erase("index.html");
    EXPECT_EQ(after, unchanged);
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
  desktop_.Screenshot(ScreenshotFolder("outside_picture") / "draft.xwd");
  ExpectTheCopyLinkedAndPublished(before, "Tart <img src=\"images/lemontart.gif\"");
}

// Dropped from another program, the picture takes the same road.
TEST_F(OutsidePictureEditingMouseRoadTest, APictureDroppedFromOutsideTheSiteIsCopiedInLinkedRelativelyAndPublished) {
  const std::map<std::string, std::string> before = FilesBelow(server_);
  ASSERT_NO_FATAL_FAILURE(EditAndDropThePicture());
  desktop_.Screenshot(ScreenshotFolder("outside_picture") / "dropped.xwd");
  ExpectTheCopyLinkedAndPublished(before, "<img src=\"images/lemontart.gif\"");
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

// The other program: a window of its own from which it drags the file
// list, with the toolkit's real drag, the mouse moved as a hand moves it.
TEST(OutsidePictureDropSource, DragsTheFile) {
  if (!std::getenv(kDropSourceOut)) GTEST_SKIP() << "run by OutsidePictureEditingMouseRoadTest";
  gdi::EnsureGuiApplication();
  int x = 0, y = 0;
  std::istringstream(std::getenv(kDropSourcePoint)) >> x >> y;
  std::u16string names = pl::FromUtf8(std::getenv(kDropSourceFile)) + u'\0' + u'\0';
  DROPFILES header{sizeof(DROPFILES), {0, 0}, FALSE, TRUE};
  std::string block(reinterpret_cast<const char*>(&header), sizeof header);
  block.append(reinterpret_cast<const char*>(names.data()), names.size() * 2);
  DataObject data;
  data.SetBytes(CF_HDROP, block.data(), block.size());

  CWnd source;
  ASSERT_TRUE(source.CreateEx(0, nullptr, u"source", WS_POPUP | WS_VISIBLE, 20, 20, 100, 80, nullptr, nullptr));
  QWidget* widget = pl::WidgetOf(source.m_hWnd);
  ASSERT_TRUE(WaitFor([&] {
    PumpUntilIdle();
    return widget->windowHandle()->isExposed();
  }));
  const auto post = [widget](QEvent::Type type, QPoint global, Qt::MouseButtons buttons) {
    const QPoint local = widget->mapFromGlobal(global);
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QCoreApplication::postEvent(widget->windowHandle(),
                                new QMouseEvent(type, local, local, global, button, buttons, Qt::NoModifier));
  };
  const QPoint from(40, 40), over(x, y);
  post(QEvent::MouseButtonPress, from, Qt::LeftButton);
  PumpUntilIdle();
  SetCapture(source.m_hWnd);
  // The program answers each move through the X server: the moves are slow.
  for (int step = 0; step <= 10; ++step) {
    const QPoint at = from + (over - from) * step / 10;
    QTimer::singleShot(300 + step * 150, [=] { post(QEvent::MouseMove, at, Qt::LeftButton); });
  }
  QTimer::singleShot(2500, [=] { post(QEvent::MouseMove, over, Qt::LeftButton); });
  QTimer::singleShot(3500, [=] { post(QEvent::MouseButtonRelease, over, Qt::NoButton); });
  const DWORD effect = pl::ToolkitDragLoop(data, DROPEFFECT_COPY);
  std::ofstream(std::getenv(kDropSourceOut)) << effect << "\n";
  source.DestroyWindow();
  PumpUntilIdle();
  CWnd::DeleteTempMap();
}

}  // namespace outside_picture_desktop_test
