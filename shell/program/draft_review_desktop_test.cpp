// A draft sent for review as the user does it on a desktop of her own, by
// keyboard, over a page of a site on a loopback FTP server whose user list
// names Ann, Bo and Cy: Page > Edit Page takes the page as a draft, Page >
// Send for Review opens the recipient picker, where the comment is typed and
// Bo picked, and Send puts the draft's metadata and Bo's notice on the
// server. Her window takes input again; its status bar's Details, clicked,
// shows the draft's history. Ann holds the site's first role: Site >
// Workflow Console lists the draft, and Change Owner gives it to Cy with a
// mail (a stand-in mail program records it) and a notice in Cy's mailbox;
// opened again, its Delete Workflow takes the draft's metadata and draft
// folder off the server and leaves no row. Alt+F4 ends the program. The
// screens are left in the build folder's "screenshots".
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/net/loopback_http_server.h"
#include "platform/net/verir/ftp_test_server.h"
#include "shell/app/testing/event_loop_ping.h"
#include "shell/app/testing/program_desktop_test.h"
#include "shell/app/testing/program_process.h"
#include "shell/program/testing/loopback_ftp_site.h"
#include "shell/program/testing/program_site_list.h"
#include "shell/program/testing/served_folder.h"
#include "shell/program/testing/shared_settings_file.h"

// Named: the program tests share unity batches.
namespace draft_review_desktop_test {

namespace fs = std::filesystem;
using desktop_session::WaitFor;

constexpr char kHubName[] = "qlhub00112233445566778.qsi";
constexpr char kUserList[] = "_qv/ql3beta/messaging/users/list";

class DraftReviewDesktopTest : public desktop_session::ProgramDesktopTest {
 protected:
  DraftReviewDesktopTest() : ProgramDesktopTest("review-desktop") {}

  void SetUp() override {
    ProgramDesktopTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    fs::create_directories(ftp_.root() + "/www");
    std::ofstream(ftp_.root() + "/www/index.htm")
        << "<html><head><title>Shop home</title></head><body><p>Prices</p></body></html>";
    const fs::path local = scratch_ / "shop-local";
    for (const fs::path& folder : {fs::path(ftp_.root()) / "www/_qv", local / "_qv"})
      WriteSharedSettingsFile(folder, kHubName, "Shop", "Editors", {"<guard_index_filename value='index.htm' />"});
    WriteUserRecord("ann", "Ann Archer", "ann@shop.test");
    WriteUserRecord("bo", "Bo Brand", "bo@shop.test");
    WriteUserRecord("cy", "Cy Cole", "cy@shop.test");
    // The mail program: a stand-in that records its arguments.
    fs::create_directories(scratch_ / "bin");
    std::ofstream(scratch_ / "bin/xdg-email")
        << "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0\".argv.part && mv \"$0\".argv.part \"" << (scratch_ / "bin/argv")
        << "\"\n";
    fs::permissions(scratch_ / "bin/xdg-email", fs::perms::owner_all);
    const char* path = std::getenv("PATH");
    program_.AddEnvironment("PATH=" + (scratch_ / "bin") + ":" + (path ? path : "/usr/bin:/bin"));
    program_.AddEnvironment("no_proxy=*");
    // The user's data folder, with her sent list.
    fs::create_directories(scratch_ / "data");
    program_.AddEnvironment("XDG_DATA_HOME=" + (scratch_ / "data"));
    SaveProgramSiteList(scratch_.path(), [&](CSites& sites) {
      auto site =
          MakeWwwFtpSite(u"Shop", http_.Url("/"), local, ftp_.port(), {u"Ann", u"Ann Archer", u"ann@shop.test"});
      site->m_GroupName = u"Editors";
      site->m_HubFileName = CString(pl::FromUtf8(kHubName));
      sites.AddSite(std::move(site));
    });
  }

  // A user's record in the site's user list on the server, as his program
  // writes it when he joins the site.
  void WriteUserRecord(const std::string& id, const std::string& name, const std::string& email) const {
    const fs::path folder = fs::path(ftp_.root()) / "www" / kUserList;
    fs::create_directories(folder);
    std::ofstream(folder / ("UserData." + id + ".qsi"), std::ios::binary)
        << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\r<qv_message_header version=\"1\"\r"
           "\tgenerator=\"Orvanel Quillory\"\r\t mailbox=\""
        << kUserList << "/\"\r\t id=\"UserData." << id << ".qsi\"\r\t sender=\"" << email
        << "\"\r\t recipient=\"\"\r\t date_sent=\"Thu, 01 Jan 1970 00:00:00 GMT\"\r"
           "\t msg_type=\"Orvanel-QL-User Data\"\r\t msg_version=\"1\"\r\t write_count=\"0\">\r\r"
           "\t<user_full_name value=\""
        << name << "\" />\r\t<user_e_mail value=\"" << email
        << "\" />\r\t<user_role value=\"Editors\" />\r\r</qv_message_header>\r";
  }

  // The message files of the kind on the server, one after another.
  std::string MessagesOnServer(const std::string& kind) const {
    std::string found;
    const fs::path store = fs::path(ftp_.root()) / "www/_qv";
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(store)) {
      if (!entry.is_regular_file() || entry.path().extension() != ".qsi") continue;
      const std::string text = program_process::ReadFile(entry.path().string());
      if (text.find("msg_type=\"" + kind + "\"") != std::string::npos) found += text;
    }
    return found;
  }

  // The draft folders on the server.
  std::vector<fs::path> ServerDraftFolders() const {
    std::vector<fs::path> found;
    const fs::path root = fs::path(ftp_.root()) / "www/QVWIP";
    if (!fs::exists(root)) return found;
    for (const fs::directory_entry& entry : fs::directory_iterator(root))
      if (entry.is_directory()) found.push_back(entry.path());
    return found;
  }

  // Site > Workflow Console from the frame, its first row selected by
  // keyboard: Tab reaches the list, Home makes the row current, Space
  // selects it. Gives the console's window, or nothing.
  std::string OpenConsoleWithFirstRowSelected() {
    Keys("alt+s");
    Keys("c");
    if (!desktop_.WaitForActiveWindow("Workflow Console")) return std::string();
    const std::string console = desktop_.ActiveWindow();
    if (!ping_.Answered(console, desktop_session::kPatience)) return std::string();
    Keys("Tab");
    Keys("Home");
    Keys("space");
    if (!ping_.Answered(console, desktop_session::kPatience)) return std::string();
    return console;
  }

  void Shot(const std::string& name) { desktop_.Screenshot(ScreenshotFolder("draft_review") / (name + ".xwd")); }

  desktop_session::EventLoopPing ping_{desktop_.Display()};
  QVVerIR::testing::FtpTestServer ftp_;
  pl::LoopbackHttpServer http_{ServeFolderAsHtml(ftp_.root() + "/www")};
};

TEST_F(DraftReviewDesktopTest, PageSendForReviewByKeyboardLeavesBosNoticeAndTheWindowCloses) {
  child_ = program_.Start({});
  ASSERT_TRUE(desktop_.WaitForActiveWindow("[Shop home]")) << desktop_.ActiveWindowName() << program_.Printed();
  ASSERT_TRUE(WaitForSplashGone());
  ASSERT_TRUE(desktop_.CloseSidebar());
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("alt+p");
  Keys("e");
  ASSERT_TRUE(WaitFor([&] { return WorkspaceState() == "edit"; })) << program_.Printed();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  const std::string frame = desktop_.ActiveWindow();

  // The picker: the comment first (its label's key), then the list above
  // it, where typing Bo's name picks him; Return is Send.
  Keys("alt+p");
  Keys("r");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Send for Review")) << desktop_.ActiveWindowName() << program_.Printed();
  // The event's busy cursor stays up over the picker, which keeps the
  // screen from being still: its event loop tells when it took the input.
  const std::string picker = desktop_.ActiveWindow();
  ASSERT_TRUE(ping_.Answered(picker, desktop_session::kPatience));
  Shot("picker");
  Keys("alt+c");
  ASSERT_TRUE(desktop_.Xdotool({"type", "--delay", "50", "Prices changed"}));
  Keys("shift+Tab");
  ASSERT_TRUE(desktop_.Xdotool({"type", "--delay", "50", "Bo"}));
  ASSERT_TRUE(ping_.Answered(picker, desktop_session::kPatience));
  Shot("picked");
  Keys("Return");

  std::string notices;
  const bool noticed = WaitFor([&] {
    notices = MessagesOnServer("Orvanel-QL-Notify WIP");
    return !notices.empty();
  });
  if (!noticed) Shot("not-sent");
  ASSERT_TRUE(noticed) << desktop_.ActiveWindowName() << program_.Printed();
  EXPECT_NE(notices.find("recipient=\"bo@shop.test\""), std::string::npos) << notices;
  const std::string metadata = MessagesOnServer("Orvanel-QL-WIP Meta Data");
  EXPECT_NE(metadata.find("Prices changed"), std::string::npos) << metadata;
  EXPECT_NE(metadata.find("bo@shop.test"), std::string::npos) << metadata;

  // The success box; its OK ends the send.
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Sent for review")) << desktop_.ActiveWindowName() << program_.Printed();
  ASSERT_TRUE(ping_.Answered(desktop_.ActiveWindow(), desktop_session::kPatience));
  Shot("success");
  Keys("Return");

  // Her window has the keyboard again: Alt+F4 ends the program.
  ASSERT_TRUE(WaitFor([&] { return desktop_.ActiveWindow() == frame; })) << desktop_.ActiveWindowName() << " is active";
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Shot("sent");

  // The status bar follows the draft she sent: a click on its Details
  // (the pane's button at the window's bottom left) opens its history.
  ASSERT_TRUE(desktop_.Xdotool({"mousemove", "80", "748", "click", "1"}));
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Document Tracking")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Shot("tracking");
  Keys("Escape");
  ASSERT_TRUE(WaitFor([&] { return desktop_.ActiveWindow() == frame; })) << desktop_.ActiveWindowName() << " is active";
  ASSERT_TRUE(desktop_.WaitUntilStill());

  // Ann holds the site's first role: Site > Workflow Console lists her
  // draft; Change Owner gives it to Cy, with a mail.
  const std::string console = OpenConsoleWithFirstRowSelected();
  ASSERT_FALSE(console.empty()) << desktop_.ActiveWindowName();
  Shot("console");
  Keys("alt+o");
  const std::string changeQuestion = desktop_.WaitForActiveWindowOtherThan({console});
  ASSERT_FALSE(changeQuestion.empty()) << "no question";
  ASSERT_TRUE(ping_.Answered(changeQuestion, desktop_session::kPatience));
  Shot("change-question");
  Keys("Return");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Change Owner")) << desktop_.ActiveWindowName();
  const std::string ownerPicker = desktop_.ActiveWindow();
  ASSERT_TRUE(ping_.Answered(ownerPicker, desktop_session::kPatience));
  // Cy is the list's last row (a C typed there would be the comment's key).
  Keys("alt+c");
  Keys("shift+Tab");
  Keys("End");
  Keys("alt+e");
  ASSERT_TRUE(ping_.Answered(ownerPicker, desktop_session::kPatience));
  Shot("owner-picked");
  Keys("Return");
  const std::string sureQuestion = desktop_.WaitForActiveWindowOtherThan({ownerPicker, changeQuestion});
  ASSERT_FALSE(sureQuestion.empty()) << "no question";
  ASSERT_TRUE(ping_.Answered(sureQuestion, desktop_session::kPatience));
  Shot("sure-question");
  Keys("Return");
  std::string cyNotice;
  ASSERT_TRUE(WaitFor([&] {
    cyNotice = MessagesOnServer("Orvanel-QL-Notify WIP");
    return cyNotice.find("recipient=\"cy@shop.test\"") != std::string::npos;
  })) << cyNotice
      << program_.Printed();
  ASSERT_TRUE(WaitFor([&] { return fs::exists(scratch_ / "bin/argv"); }));
  const std::string argv = program_process::ReadFile((scratch_ / "bin/argv"));
  EXPECT_NE(argv.find("cy@shop.test"), std::string::npos) << argv;
  // The console reads the messages again before it takes input.
  ASSERT_TRUE(WaitFor([&] { return desktop_.ActiveWindow() == console; })) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill(2));
  ASSERT_EQ(desktop_.ActiveWindow(), console) << desktop_.ActiveWindowName();
  Shot("console-after");
  Keys("Escape");
  ASSERT_TRUE(WaitFor([&] { return desktop_.ActiveWindow() == frame; })) << desktop_.ActiveWindowName() << " is active";
  ASSERT_TRUE(desktop_.WaitUntilStill());

  // Delete Workflow on the draft's row, with both questions answered Yes,
  // takes its metadata and its draft folder off the server and out of the
  // console's list.
  const std::vector<fs::path> draftFolders = ServerDraftFolders();
  ASSERT_EQ(draftFolders.size(), 1u);
  const std::string again = OpenConsoleWithFirstRowSelected();
  ASSERT_FALSE(again.empty()) << desktop_.ActiveWindowName();
  Keys("alt+d");
  const std::string deleteQuestion = desktop_.WaitForActiveWindowOtherThan({again});
  ASSERT_FALSE(deleteQuestion.empty()) << "no question";
  ASSERT_TRUE(ping_.Answered(deleteQuestion, desktop_session::kPatience));
  Shot("delete-question");
  Keys("Return");
  const std::string deleteSure = desktop_.WaitForActiveWindowOtherThan({again, deleteQuestion});
  ASSERT_FALSE(deleteSure.empty()) << "no second question";
  ASSERT_TRUE(ping_.Answered(deleteSure, desktop_session::kPatience));
  Shot("delete-sure");
  Keys("Return");
  ASSERT_TRUE(WaitFor([&] { return MessagesOnServer("Orvanel-QL-WIP Meta Data").empty(); })) << program_.Printed();
  ASSERT_TRUE(WaitFor([&] { return !fs::exists(draftFolders.front()); })) << draftFolders.front();
  ASSERT_TRUE(WaitFor([&] { return desktop_.ActiveWindow() == again; })) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill(2));
  Shot("console-deleted");
  // No row is left to select: Delete Workflow stays disabled and asks
  // nothing.
  Keys("Tab");
  Keys("Home");
  Keys("space");
  Keys("alt+d");
  ASSERT_TRUE(ping_.Answered(again, desktop_session::kPatience));
  ASSERT_TRUE(desktop_.WaitUntilStill());
  EXPECT_EQ(desktop_.ActiveWindow(), again) << desktop_.ActiveWindowName() << " asks about a row left listed";
  Keys("Escape");
  ASSERT_TRUE(WaitFor([&] { return desktop_.ActiveWindow() == frame; })) << desktop_.ActiveWindowName() << " is active";
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("alt+F4");
  EXPECT_EQ(program_process::ProgramProcess::Wait(child_), 0) << program_.Printed();
  child_ = 0;
}

}  // namespace draft_review_desktop_test
