// A draft sent for review as the user does it on a desktop of her own, by
// keyboard, over a page of a site on a loopback FTP server whose user list
// names Ann, Bo and Cy: Page > Edit Page takes the page as a draft, Page >
// Send for Review opens the recipient picker, where the comment is typed and
// Bo picked, and Send puts the draft's metadata and Bo's notice on the
// server. Her window takes input again; its status bar's Details, clicked,
// shows the draft's history. Ann holds the site's first role: Site >
// Workflow Console lists the draft, and Change Owner gives it to Cy with a
// mail (a stand-in mail program records it) and a notice in Cy's mailbox,
// which Cy's own program, on her own profile on the same desktop, announces
// as it starts; opened again, the console's Delete Workflow takes the
// draft's metadata and draft folder off the server and leaves no row.
// Alt+F4 ends the program. Bo's own program, beside Ann's, takes the draft
// from his inbox, shows its history and publishes it. The screens are left
// in the build folder's "screenshots".
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/fs/test_files.h"
#include "platform/net/loopback_http_server.h"
#include "platform/net/verir/dav_test_server.h"
#include "platform/net/verir/ftp_test_server.h"
#include "server/notification/notification_messages.h"
#include "server/notification/soap_test_service.h"
#include "testing/accessible_texts.h"
#include "testing/event_loop_ping.h"
#include "testing/files_under.h"
#include "testing/loopback_ftp_site.h"
#include "testing/loopback_sftp_login.h"
#include "testing/program_desktop_test.h"
#include "testing/program_process.h"
#include "testing/program_site_list.h"
#include "testing/served_folder.h"
#include "testing/shared_settings_file.h"
#include "testing/site_user_record.h"

// Named: the program tests share unity batches.
namespace draft_review_desktop_test {

namespace fs = std::filesystem;

constexpr char kHubName[] = "qlhub00112233445566778.qsi";
// The sidebar's chosen row, how far from the window's left its rows end,
// and where their texts lie.
constexpr uint32_t kChosenRowColour = 0x000080;
constexpr int kSidebarRight = 215;
constexpr int kRowTextX = 45;

class DraftReviewDesktopTest : public desktop_session::ProgramDesktopTest {
 protected:
  DraftReviewDesktopTest() : ProgramDesktopTest("review-desktop"), ftp_(FtpOverWebRoot(web_)) {}

  // How each user's site reaches the server's folder: by FTP unless a
  // test says otherwise.
  virtual void Reach(CRemoteAccess&) const {}
  // What else a user's home holds for that way.
  virtual void FurnishHome(const fs::path&) const {}
  // What the user answers when his program first meets the server.
  virtual void MeetServer() {}

  void SetUp() override {
    ProgramDesktopTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    fs::create_directories(ftp_.root() + "/www");
    std::ofstream(ftp_.root() + "/www/index.htm")
        << "<html><head><title>Shop home</title></head><body><p>Prices</p></body></html>";
    const fs::path local = scratch_ / "shop-local";
    WriteSettings(local);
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
    FurnishHome(scratch_ / "home");
    SaveProgramSiteList(scratch_.path(), [&](CSites& sites) {
      auto site =
          MakeWwwFtpSite(u"Shop", http_.Url("/"), local, ftp_.port(), {u"Ann", u"Ann Archer", u"ann@shop.test"});
      Reach(site->m_RemoteAccess);
      site->m_GroupName = u"Editors";
      site->m_HubFileName = CString(pl::FromUtf8(kHubName));
      sites.AddSite(std::move(site));
    });
  }

  // The site's shared settings; with the notification service, the
  // service is named there.
  std::vector<std::string> Settings() const {
    std::vector<std::string> settings{"<guard_index_filename value='index.htm' />"};
    if (service_) settings.push_back("<server_notification_url value='" + service_->address() + "' />");
    return settings;
  }
  void WriteSettings(const fs::path& local) const {
    for (const fs::path& folder : {fs::path(ftp_.root()) / "www/_qv", local / "_qv"})
      WriteSharedSettingsFile(folder, kHubName, "Shop", "Editors", Settings());
  }
  // The operations the notification service was told of, in order.
  std::vector<std::string> Told() const { return service_->Operations(); }

  void WriteUserRecord(const std::string& id, const std::string& name, const std::string& email) const {
    WriteSiteUserRecord(fs::path(ftp_.root()) / "www", id, name, email, "Editors");
  }

  // The message files of the kind on the server, one after another.
  std::string MessagesOnServer(const std::string& kind) const {
    std::string found;
    const fs::path store = fs::path(ftp_.root()) / "www/_qv";
    for (const fs::path& file : FilesUnder(store)) {
      if (file.extension() != ".qsi") continue;
      const std::string text = program_process::ReadFile(file.string());
      if (text.find("msg_type=\"" + kind + "\"") != std::string::npos) found += text;
    }
    return found;
  }

  // How many notices of drafts the server holds for the user.
  int NoticesFor(const std::string& email) const {
    const std::string notices = MessagesOnServer("Orvanel-QL-Notify WIP");
    const std::string mark = "recipient=\"" + email + "\"";
    int count = 0;
    for (size_t at = notices.find(mark); at != std::string::npos; at = notices.find(mark, at + 1)) ++count;
    return count;
  }
  // The draft's address on the server, as the metadata of the one draft
  // sent so far names it.
  std::string OnlyDraftAddress() const {
    const std::string metadata = MessagesOnServer("Orvanel-QL-WIP Meta Data");
    const std::string wip = "<filename_wip value=\"";
    const size_t at = metadata.find(wip);
    if (at == std::string::npos) return std::string();
    return metadata.substr(at + wip.size(), metadata.find('"', at + wip.size()) - at - wip.size());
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
    if (!ping_.Answered(console, kPatience)) return std::string();
    Keys("Tab");
    Keys("Home");
    Keys("space");
    if (!ping_.Answered(console, kPatience)) return std::string();
    return console;
  }

  // Another user's program on the same desktop, with a profile of his own
  // whose site list names him on the same site.
  struct OtherUser {
    explicit OtherUser(const std::string& name) : name(name), scratch("review-desktop-" + name) {}
    std::string name;
    pl::ScratchFolder scratch;
    program_process::ProgramProcess program{pl::BuiltProgramFile(), scratch};
    pid_t child = 0;
    ~OtherUser() {
      if (child <= 0) return;
      ::kill(child, SIGKILL);
      program_process::ProgramProcess::Wait(child);
    }
  };
  // With texts, his windows offer their texts to be read.
  void StartOtherUser(OtherUser& user, const LoopbackSiteUser& who,
                      const desktop_session::AccessibleTexts* texts = nullptr) {
    for (const std::string& entry : desktop_.Environment()) user.program.AddEnvironment(entry);
    if (texts)
      for (const std::string& entry : texts->Environment()) user.program.AddEnvironment(entry);
    user.program.AddEnvironment("no_proxy=*");
    fs::create_directories(user.scratch / "data");
    user.program.AddEnvironment("XDG_DATA_HOME=" + (user.scratch / "data"));
    FurnishHome(user.scratch / "home");
    const fs::path local = fs::path(user.scratch.path()) / "shop-local";
    WriteSharedSettingsFile(local / "_qv", kHubName, "Shop", "Editors", Settings());
    SaveProgramSiteList(user.scratch.path(), [&](CSites& sites) {
      auto site = MakeWwwFtpSite(u"Shop", http_.Url("/"), local, ftp_.port(), who);
      Reach(site->m_RemoteAccess);
      site->m_GroupName = u"Editors";
      site->m_HubFileName = CString(pl::FromUtf8(kHubName));
      sites.AddSite(std::move(site));
    });
    user.child = user.program.Start({});
  }
  // The box over the other user's window that tells him drafts wait, once
  // his window starts (the splash screen and the window, as wide as Ann's,
  // come first); "" when none came. The splash is as small, as named and
  // active while his program starts, without answering, and may go at any
  // moment: the box is the small window that answers and stays active.
  // With no other frame, the frame to come is as wide as the screen.
  std::string WaitForAnnouncement(program_process::ProgramProcess& program, const std::string& otherFrame) {
    constexpr auto kAnswerPatience = std::chrono::seconds(5);
    constexpr int kScreenWidth = 1024;
    std::string box;
    if (!WaitFor(
            [&] {
              box = desktop_.ActiveWindow();
              const int frameWidth = otherFrame.empty() ? kScreenWidth : GeometryOf(otherFrame).width;
              return box != otherFrame && desktop_.ActiveWindowName() == "Quillory" &&
                     GeometryOf(box).width < frameWidth / 2 && ping_.Answered(box, kAnswerPatience) &&
                     desktop_.ActiveWindow() == box;
            },
            {}, 2 * kPatience)) {
      ADD_FAILURE() << desktop_.ActiveWindowName() << program.Printed();
      return std::string();
    }
    return box;
  }

  // His sidebar's My Pages lists the draft sent to him in the row below the
  // browser's, which is the row chosen while he browses; a click on it
  // opens the draft from his inbox.
  void OpenSentDraftFromSidebar(const std::string& user, const std::string& window) {
    const Geometry place = GeometryOf(window);
    ASSERT_GT(place.width, 0) << window;
    const int right = place.x + kSidebarRight;
    int x = 0, top = 0;
    ASSERT_TRUE(WaitFor([&] { return desktop_.FindColour(kChosenRowColour, x, top, place.x, place.y, right); }))
        << "no row chosen";
    int bottom = top;
    while (desktop_.ColourAt(x, bottom) == kChosenRowColour) ++bottom;
    const int sentTop = bottom, sentBottom = bottom + (bottom - top);
    // The list fills once his program has read the drafts waiting for him.
    const uint32_t face = desktop_.ColourAt(right - 2, sentTop + 1);
    ASSERT_TRUE(WaitFor([&] { return desktop_.PixelsOtherThan(face, place.x, sentTop, right, sentBottom) > 20; }))
        << "no draft listed below the browser's row";
    ASSERT_TRUE(desktop_.WaitUntilStill());
    Shot("sidebar-" + user);
    ASSERT_TRUE(desktop_.Xdotool(
        {"mousemove", std::to_string(place.x + kRowTextX), std::to_string((sentTop + sentBottom) / 2), "click", "1"}));
    ASSERT_TRUE(desktop_.Xdotool({"mousemove", "700", "700"}));
  }

  // Bo's own program, started beside Ann's, tells him of the one draft
  // waiting; Return takes him to his window, where the draft opens from his
  // sidebar. His window, in boFrame.
  void OpenTheAnnouncedDraft(OtherUser& bo, desktop_session::AccessibleTexts& texts, const std::string& annFrame,
                             const std::string& draft, std::string& boFrame) {
    StartOtherUser(bo, {u"Bo", u"Bo Brand", u"bo@shop.test"}, &texts);
    ASSERT_NO_FATAL_FAILURE(MeetServer());
    const std::string announcement = WaitForAnnouncement(bo.program, annFrame);
    ASSERT_FALSE(announcement.empty());
    EXPECT_TRUE(TellsOfNewDrafts(texts, 1));
    Shot("bo-announced");
    Keys("Return");
    ASSERT_TRUE(desktop_.WaitForActiveWindow("[Shop home]"));
    boFrame = desktop_.WaitForActiveWindowOtherThan({annFrame, announcement});
    ASSERT_FALSE(boFrame.empty());
    ASSERT_TRUE(desktop_.WaitUntilStill());
    OpenSentDraftFromSidebar(bo.name, boFrame);
    ASSERT_TRUE(WaitFor([&] { return StateOf(bo) == "InBox"; })) << StateOf(bo);
    EXPECT_EQ(Asked(bo, "getURL()"), draft);
    ASSERT_TRUE(desktop_.WaitUntilStill());
    Shot("bo-inbox");
  }

  // What the box that tells of new drafts says for the count, as the
  // program's shipped texts word it.
  static std::string NewDraftsText(int count) {
    const std::string strings = program_process::ReadFile(pl::SourceDir() + "/config/Strings/workspace.xml");
    const std::string key = "id=\"workspace/new inbox items\" value=\"";
    const size_t at = strings.find(key);
    if (at == std::string::npos) return std::string();
    std::string text = strings.substr(at + key.size(), strings.find('"', at + key.size()) - at - key.size());
    const size_t number = text.find("%d");
    return number == std::string::npos ? std::string() : text.replace(number, 2, std::to_string(count));
  }
  // Whether the box tells of the count of new drafts.
  testing::AssertionResult TellsOfNewDrafts(desktop_session::AccessibleTexts& texts, int count) {
    const std::string expected = NewDraftsText(count);
    std::vector<std::string> labels;
    if (!expected.empty() && WaitFor([&] {
          labels = texts.Labels("Quillory");
          return std::find(labels.begin(), labels.end(), expected) != labels.end();
        }))
      return testing::AssertionSuccess();
    testing::AssertionResult failure = testing::AssertionFailure() << "not \"" << expected << "\" but:";
    for (const std::string& label : labels) failure << "\n  \"" << label << "\"";
    return failure;
  }

  // What the other user's active window answers to a script's question
  // about it ("getState()": as WorkspaceState).
  static std::string Asked(OtherUser& user, const std::string& question) {
    user.program.ForgetOutput({"asked.txt"});
    if (user.program.Run({user.program.CommandFileSwitch(
            "asked.htm", "tl.snapshotString('asked.txt', CZWorkspaceManager.getManager()." + question + ");")}) != 0)
      return std::string();
    return user.program.Snapshot("asked.txt");
  }
  static std::string StateOf(OtherUser& user) { return Asked(user, "getState()"); }
  // The place of a window on the screen and its size.
  struct Geometry {
    int x = -1, y = -1, width = 0, height = 0;
  };
  Geometry GeometryOf(const std::string& window) {
    const std::string shell = desktop_.Output({"xdotool", "getwindowgeometry", "--shell", window});
    const auto value = [&](const std::string& name) {
      const size_t at = shell.find(name + "=");
      return at == std::string::npos ? -1 : std::atoi(shell.c_str() + at + name.size() + 1);
    };
    return {value("X"), value("Y"), value("WIDTH"), value("HEIGHT")};
  }
  // A click on the status bar's Details, at the window's bottom, so far
  // from its left: the tracking pane has it at the left, the draft pane
  // in the middle.
  void ClickDetails(const std::string& window, int fromLeft) {
    const Geometry place = GeometryOf(window);
    ASSERT_GT(place.width, 0) << window;
    ASSERT_TRUE(desktop_.Xdotool(
        {"mousemove", std::to_string(place.x + fromLeft), std::to_string(place.y + place.height - 40), "click", "1"}));
  }

  // Ann takes the page as a draft and sends it to Bo by keyboard: the
  // comment first (its label's key), then the list above it, where typing
  // Bo's name picks him; Return is Send. Her frame's window, once it takes
  // the keyboard again.
  std::string SendToBoByKeyboard() {
    child_ = program_.Start({});
    if (!desktop_.WaitForActiveWindow("[Shop home]") || !WaitForSplashGone() || !desktop_.CloseSidebar() ||
        !desktop_.WaitUntilStill()) {
      ADD_FAILURE() << desktop_.ActiveWindowName() << program_.Printed();
      return std::string();
    }
    return SendShownPageToBo("Prices changed");
  }
  // The same for the page her window shows.
  std::string SendShownPageToBo(const std::string& comment) {
    return EditShownPage() ? SendEditedPageToBo(comment) : std::string();
  }
  // Page > Edit Page on the page her window shows.
  bool EditShownPage() {
    Keys("alt+p");
    Keys("e");
    if (!WaitFor([&] { return WorkspaceState() == "edit"; }) || !desktop_.WaitUntilStill()) {
      ADD_FAILURE() << "no draft: " << program_.Printed();
      return false;
    }
    return true;
  }
  // Her draft, sent to Bo with the comment as above.
  std::string SendEditedPageToBo(const std::string& comment) { return SendEditedPageTo("Bo", "bo@shop.test", comment); }
  // The draft the active window edits, sent so to the user named.
  std::string SendEditedPageTo(const std::string& name, const std::string& email, const std::string& comment) {
    const int noticesBefore = NoticesFor(email);
    const std::string frame = desktop_.ActiveWindow();
    Keys("alt+p");
    Keys("r");
    if (!desktop_.WaitForActiveWindow("Send for Review")) {
      ADD_FAILURE() << desktop_.ActiveWindowName() << program_.Printed();
      return std::string();
    }
    // The event's busy cursor stays up over the picker, which keeps the
    // screen from being still: its event loop tells when it took the input.
    const std::string picker = desktop_.ActiveWindow();
    EXPECT_TRUE(ping_.Answered(picker, kPatience));
    Shot("picker");
    Keys("alt+c");
    EXPECT_TRUE(desktop_.Xdotool({"type", "--delay", "50", comment}));
    Keys("shift+Tab");
    EXPECT_TRUE(desktop_.Xdotool({"type", "--delay", "50", name}));
    EXPECT_TRUE(ping_.Answered(picker, kPatience));
    Shot("picked");
    Keys("Return");

    if (!WaitFor([&] { return NoticesFor(email) > noticesBefore; })) {
      Shot("not-sent");
      ADD_FAILURE() << desktop_.ActiveWindowName() << program_.Printed();
      return std::string();
    }
    const std::string metadata = MessagesOnServer("Orvanel-QL-WIP Meta Data");
    EXPECT_NE(metadata.find(comment), std::string::npos) << metadata;
    EXPECT_NE(metadata.find(email), std::string::npos) << metadata;

    // The success box; its OK ends the send.
    if (!desktop_.WaitForActiveWindow("Sent for review") || !ping_.Answered(desktop_.ActiveWindow(), kPatience)) {
      ADD_FAILURE() << desktop_.ActiveWindowName() << program_.Printed();
      return std::string();
    }
    Shot("success");
    Keys("Return");
    if (!WaitFor([&] { return desktop_.ActiveWindow() == frame; }) || !desktop_.WaitUntilStill()) {
      ADD_FAILURE() << desktop_.ActiveWindowName() << " is active";
      return std::string();
    }
    Shot("sent");
    return frame;
  }

  // The site's own files on the server, by path, with their bytes: all
  // but the message store, the review copies and the reviewed page's lock.
  std::map<std::string, std::string> SiteFilesOnServer(const std::string& page = "index.htm") const {
    std::map<std::string, std::string> files;
    const fs::path root = fs::path(ftp_.root()) / "www";
    for (const fs::path& file : FilesUnder(root)) {
      const std::string path = fs::relative(file, root).string();
      if (!path.starts_with("_qv/") && !path.starts_with("QVWIP/") && path != page + ".LCK")
        files[path] = program_process::ReadFile(file);
    }
    return files;
  }
  // The end of the page's text, where the users type.
  void TypeAtTheEnd(const std::string& words) {
    Keys("ctrl+End");
    ASSERT_TRUE(desktop_.Xdotool({"type", "--delay", "50", words}));
    ASSERT_TRUE(desktop_.WaitUntilStill());
  }

  void Shot(const std::string& name) { desktop_.Screenshot(ScreenshotFolder("draft_review") / (name + ".xwd")); }

  std::unique_ptr<notification_testing::LoopbackSoapService> service_;
  // The server's folder, served by WebDAV and by FTP.
  QVVerIR::testing::DavTestServer web_;
  QVVerIR::testing::FtpTestServer ftp_;
  pl::LoopbackHttpServer http_{ServeFolderAsHtml(ftp_.root() + "/www")};
};

TEST_F(DraftReviewDesktopTest, PageSendForReviewByKeyboardLeavesBosNoticeAndTheWindowCloses) {
  const std::string frame = SendToBoByKeyboard();
  ASSERT_FALSE(frame.empty());

  // The status bar follows the draft she sent: a click on its Details
  // (the pane's button at the window's bottom left) opens its history.
  ClickDetails(frame, 80);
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
  ASSERT_TRUE(ping_.Answered(changeQuestion, kPatience));
  Shot("change-question");
  Keys("Return");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Change Owner")) << desktop_.ActiveWindowName();
  const std::string ownerPicker = desktop_.ActiveWindow();
  ASSERT_TRUE(ping_.Answered(ownerPicker, kPatience));
  // Cy is the list's last row (a C typed there would be the comment's key).
  Keys("alt+c");
  Keys("shift+Tab");
  Keys("End");
  Keys("alt+e");
  ASSERT_TRUE(ping_.Answered(ownerPicker, kPatience));
  Shot("owner-picked");
  Keys("Return");
  const std::string sureQuestion = desktop_.WaitForActiveWindowOtherThan({ownerPicker, changeQuestion});
  ASSERT_FALSE(sureQuestion.empty()) << "no question";
  ASSERT_TRUE(ping_.Answered(sureQuestion, kPatience));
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

  // Cy's own program, on her own profile, tells her the draft waits for
  // her; Ann's window has the keyboard again once Cy's program ends.
  {
    OtherUser cy("cy");
    StartOtherUser(cy, {u"Cy", u"Cy Cole", u"cy@shop.test"});
    const std::string announcement = WaitForAnnouncement(cy.program, frame);
    ASSERT_FALSE(announcement.empty());
    Shot("cy-start");
    Keys("Return");
    const std::string cyFrame = desktop_.WaitForActiveWindowOtherThan({frame, announcement});
    ASSERT_FALSE(cyFrame.empty());
    ASSERT_TRUE(desktop_.WaitUntilStill());
    Keys("alt+F4");
    EXPECT_EQ(program_process::ProgramProcess::Wait(cy.child), 0) << cy.program.Printed();
    cy.child = 0;
  }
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
  ASSERT_TRUE(ping_.Answered(deleteQuestion, kPatience));
  Shot("delete-question");
  Keys("Return");
  const std::string deleteSure = desktop_.WaitForActiveWindowOtherThan({again, deleteQuestion});
  ASSERT_FALSE(deleteSure.empty()) << "no second question";
  ASSERT_TRUE(ping_.Answered(deleteSure, kPatience));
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
  ASSERT_TRUE(ping_.Answered(again, kPatience));
  ASSERT_TRUE(desktop_.WaitUntilStill());
  EXPECT_EQ(desktop_.ActiveWindow(), again) << desktop_.ActiveWindowName() << " asks about a row left listed";
  Keys("Escape");
  ASSERT_TRUE(WaitFor([&] { return desktop_.ActiveWindow() == frame; })) << desktop_.ActiveWindowName() << " is active";
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("alt+F4");
  EXPECT_EQ(program_process::ProgramProcess::Wait(child_), 0) << program_.Printed();
  child_ = 0;
}

// Bo's own program, on his own profile, beside Ann's: his window's start
// tells him a draft waits, the draft opens from his inbox, its Details show
// its history, and his Publish puts it live and takes his notice away; at
// Ann's next refresh her sent list says the draft was published.
TEST_F(DraftReviewDesktopTest, BoPublishesTheDraftAnnSentHimAndHerSentListSaysPublished) {
  const std::string annFrame = SendToBoByKeyboard();
  ASSERT_FALSE(annFrame.empty());
  const std::string draft = OnlyDraftAddress();
  ASSERT_FALSE(draft.empty()) << MessagesOnServer("Orvanel-QL-WIP Meta Data");

  desktop_session::AccessibleTexts texts(scratch_, desktop_);
  ASSERT_TRUE(texts.Ready());
  OtherUser bo("bo");
  std::string boFrame;
  ASSERT_NO_FATAL_FAILURE(OpenTheAnnouncedDraft(bo, texts, annFrame, draft, boFrame));

  // The draft from his inbox: its Details show its history.
  ClickDetails(boFrame, 662);
  const bool tracking = desktop_.WaitForActiveWindow("Document Tracking");
  Shot("bo-details");
  ASSERT_TRUE(tracking) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("Escape");
  ASSERT_TRUE(WaitFor([&] { return desktop_.ActiveWindow() == boFrame; })) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());

  // His Publish: the page goes live, his notice goes.
  Keys("alt+p");
  Keys("p");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Published")) << desktop_.ActiveWindowName() << bo.program.Printed();
  ASSERT_TRUE(ping_.Answered(desktop_.ActiveWindow(), kPatience));
  Shot("bo-published");
  Keys("Return");
  ASSERT_TRUE(WaitFor([&] { return desktop_.ActiveWindow() == boFrame; })) << desktop_.ActiveWindowName();
  ASSERT_TRUE(WaitFor([&] {
    return MessagesOnServer("Orvanel-QL-Notify WIP").find("bo@shop.test") == std::string::npos;
  })) << MessagesOnServer("Orvanel-QL-Notify WIP");
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("alt+F4");
  EXPECT_EQ(program_process::ProgramProcess::Wait(bo.child), 0) << bo.program.Printed();
  bo.child = 0;

  // Ann's window takes the keyboard back without a word of her page's
  // file, which her send took out of her local folder; her refresh finds
  // her sent list's entry published by Bo.
  const bool annBack = WaitFor([&] { return desktop_.ActiveWindow() == annFrame; });
  Shot("ann-back");
  ASSERT_TRUE(annBack) << desktop_.ActiveWindowName() << " is active";
  const pid_t refresh = program_.Start({program_.CommandFileSwitch("drafts.htm", "tl.gotoDraftsPage();")});
  const bool handed = WaitFor([&] { return ::waitpid(refresh, nullptr, WNOHANG) == refresh; });
  if (!handed) Shot("ann-refresh-stuck");
  ASSERT_TRUE(handed) << desktop_.ActiveWindowName() << " " << GeometryOf(desktop_.ActiveWindow()).width << "\n"
                      << program_.Printed();
  std::string sentList;
  const bool published = WaitFor([&] {
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(scratch_ / "data"))
      if (entry.path().filename() == "czSentPublished1.xml") sentList = program_process::ReadFile(entry.path());
    return sentList.find("state=\"published_WIP\"") != std::string::npos &&
           sentList.find("e_mail=\"bo@shop.test\"") != std::string::npos;
  });
  ASSERT_TRUE(published) << sentList;
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Shot("ann-drafts");
  Keys("alt+F4");
  EXPECT_EQ(program_process::ProgramProcess::Wait(child_), 0) << program_.Printed();
  child_ = 0;
}

// Ann sends a second page to Bo and takes it back from him; Bo's own
// program announces the one draft left for him, opens it from his inbox,
// edits it and passes it on to Ann with a comment. Each step leaves its
// metadata and notices on the server.
TEST_F(DraftReviewDesktopTest, AnnTakesBackOneDraftAndBoEditsTheOtherAndPassesItOnToHer) {
  service_ = std::make_unique<notification_testing::LoopbackSoapService>(ConfiguredNotificationNamespace());
  WriteSettings(scratch_ / "shop-local");
  std::ofstream(ftp_.root() + "/www/prices.htm")
      << "<html><head><title>Price list</title></head><body><p>Rye 3.20</p></body></html>";
  const std::string annFrame = SendToBoByKeyboard();
  ASSERT_FALSE(annFrame.empty());
  const std::string draft = OnlyDraftAddress();
  ASSERT_FALSE(draft.empty()) << MessagesOnServer("Orvanel-QL-WIP Meta Data");

  // The price list goes to Bo as well; Page > Take Back brings it back to
  // Ann's own inbox, with a notice to herself.
  HandOver("prices.htm",
           "CZWorkspaceManager.getManager().setURLAndState('" + http_.Url("/prices.htm") + "', 'browse');");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("[Price list]")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  ASSERT_FALSE(SendShownPageToBo("New prices").empty());
  EXPECT_EQ(NoticesFor("bo@shop.test"), 2);
  ASSERT_EQ(NoticesFor("ann@shop.test"), 0);
  Keys("alt+p");
  Keys("t");
  ASSERT_TRUE(WaitFor([&] { return NoticesFor("ann@shop.test") == 1; })) << program_.Printed();
  ASSERT_TRUE(WaitFor([&] { return WorkspaceState() == "InBox"; })) << WorkspaceState();
  EXPECT_NE(MessagesOnServer("Orvanel-QL-WIP Meta Data").find("Taken back."), std::string::npos);
  Shot("ann-taken-back");

  // Bo's program tells him of the one draft left for him.
  desktop_session::AccessibleTexts texts(scratch_, desktop_);
  ASSERT_TRUE(texts.Ready());
  OtherUser bo("bo");
  std::string boFrame;
  ASSERT_NO_FATAL_FAILURE(OpenTheAnnouncedDraft(bo, texts, annFrame, draft, boFrame));

  // He takes it into his editor with Page > Edit Page and adds a word at
  // its end.
  Keys("alt+p");
  Keys("e");
  ASSERT_TRUE(WaitFor([&] { return StateOf(bo) == "edit"; })) << StateOf(bo) << bo.program.Printed();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("ctrl+End");
  ASSERT_TRUE(desktop_.Xdotool({"type", "--delay", "50", " checked"}));
  Keys("ctrl+s");
  Shot("bo-edited");

  // Page > Send for Review passes it on to Ann with his comment.
  Keys("alt+p");
  Keys("r");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Send for Review")) << desktop_.ActiveWindowName();
  const std::string picker = desktop_.ActiveWindow();
  ASSERT_TRUE(ping_.Answered(picker, kPatience));
  Keys("alt+c");
  ASSERT_TRUE(desktop_.Xdotool({"type", "--delay", "50", "Looks right"}));
  Keys("shift+Tab");
  ASSERT_TRUE(desktop_.Xdotool({"type", "--delay", "50", "Ann"}));
  ASSERT_TRUE(ping_.Answered(picker, kPatience));
  Shot("bo-picked");
  desktop_.Screenshot(ScreenshotFolder("look-road") / "send-for-review.xwd");
  Keys("Return");
  ASSERT_TRUE(WaitFor([&] { return NoticesFor("ann@shop.test") == 2; })) << bo.program.Printed();
  const std::string metadata = MessagesOnServer("Orvanel-QL-WIP Meta Data");
  EXPECT_NE(metadata.find("Looks right"), std::string::npos) << metadata;
  EXPECT_NE(metadata.find("bo@shop.test"), std::string::npos) << metadata;
  // The draft on the server, beside its folder's guard page, carries his
  // word.
  std::string sent;
  for (const fs::path& folder : ServerDraftFolders())
    for (const fs::path& file : FilesUnder(folder)) sent += file.string() + ":\n" + program_process::ReadFile(file);
  EXPECT_NE(sent.find("checked"), std::string::npos) << sent;
  Shot("bo-passed-on");

  // The publishing server heard of each step, its connection tests
  // aside: Ann's two drafts and their sends, her take-back, Bo's edit of
  // the draft from his inbox and his send.
  const std::vector<std::string> steps{"edit",     "sendForReview", "edit",         "sendForReview",
                                       "undoSend", "inboxEdit",     "sendForReview"};
  std::vector<std::string> told;
  EXPECT_TRUE(WaitFor([&] {
    told = Told();
    std::erase(told, "test");
    return told.size() >= steps.size();
  }));
  EXPECT_EQ(told, steps);
}

// Review between two users as they walk it, on each kind of site: Ann
// edits the home page, types and sends it to Bo without a save; Bo's
// program tells him of it, he opens it from his inbox, takes it into his
// editor, types and publishes. The live page holds both users' words, and
// the server keeps no lock, no draft metadata and no review folder. In a
// second round Ann sends a new edit and takes it back.
// The review tests run on each kind of site; an SFTP site's users log in
// with the key in their homes and trust the server when they first meet it.
class SiteKindsReviewTest : public DraftReviewDesktopTest, public testing::WithParamInterface<std::string> {
 protected:
  SiteKindsReviewTest() {
    if (GetParam() == "Sftp") sftp_ = std::make_unique<QVVerIR::testing::SshTestServer>();
  }
  void FurnishHome(const fs::path& home) const override {
    if (sftp_) PutClientKeyInHome(*sftp_, home);
  }
  void MeetServer() override {
    if (sftp_) ASSERT_TRUE(TrustServerIdentity(desktop_, ping_));
  }

  std::unique_ptr<QVVerIR::testing::SshTestServer> sftp_;
};

class ReviewRoadDesktopTest : public SiteKindsReviewTest {
 protected:
  void SetUp() override {
    DraftReviewDesktopTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // The web server's user writes the files the test put there.
    web_.handOver(web_.root());
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(web_.root())) web_.handOver(entry);
  }
  void Reach(CRemoteAccess& access) const override {
    if (sftp_) {
      access.m_AccessType = kAccessSFTP;
      access.m_Host = CString(pl::FromUtf8("127.0.0.1:" + std::to_string(sftp_->port())));
      access.m_User = CString(pl::FromUtf8(sftp_->user()));
      access.m_Password.Empty();
      access.m_RemoteDirectory = CString(pl::FromUtf8(ftp_.root() + "/www/"));
      return;
    }
    if (GetParam() != "WebDav") return;
    access.m_AccessType = kAccessWebDAV;
    access.m_Host = CString(pl::FromUtf8("http://127.0.0.1:" + std::to_string(web_.port()) + "/basic/www/"));
    access.m_User = CString(pl::FromUtf8(QVVerIR::testing::DavTestServer::kUser));
    access.m_Password = CString(pl::FromUtf8(QVVerIR::testing::DavTestServer::kPassword));
    access.m_SavePassword = true;
    access.m_RemoteDirectory.Empty();
  }
  std::string LivePage() const { return program_process::ReadFile(ftp_.root() + "/www/index.htm"); }
};

TEST_P(ReviewRoadDesktopTest, AnnSendsHerEditToBoWhoAddsHisAndPublishesItLeavingNothingBehind) {
  const std::map<std::string, std::string> beforeReview = SiteFilesOnServer();
  child_ = program_.Start({});
  ASSERT_NO_FATAL_FAILURE(MeetServer());
  ASSERT_TRUE(desktop_.WaitForActiveWindow("[Shop home]")) << desktop_.ActiveWindowName() << program_.Printed();
  ASSERT_TRUE(WaitForSplashGone());
  ASSERT_TRUE(desktop_.CloseSidebar());
  ASSERT_TRUE(desktop_.WaitUntilStill());
  ASSERT_TRUE(EditShownPage());
  ASSERT_NO_FATAL_FAILURE(TypeAtTheEnd(" from Ann"));
  const std::string annFrame = SendEditedPageToBo("Please look");
  ASSERT_FALSE(annFrame.empty());
  const std::string draft = OnlyDraftAddress();
  ASSERT_FALSE(draft.empty()) << MessagesOnServer("Orvanel-QL-WIP Meta Data");
  EXPECT_EQ(LivePage().find("from Ann"), std::string::npos) << "the live page waits for the review";

  desktop_session::AccessibleTexts texts(scratch_, desktop_);
  ASSERT_TRUE(texts.Ready());
  OtherUser bo("bo");
  std::string boFrame;
  ASSERT_NO_FATAL_FAILURE(OpenTheAnnouncedDraft(bo, texts, annFrame, draft, boFrame));
  Keys("alt+p");
  Keys("e");
  ASSERT_TRUE(WaitFor([&] { return StateOf(bo) == "edit"; })) << StateOf(bo) << bo.program.Printed();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  ASSERT_NO_FATAL_FAILURE(TypeAtTheEnd(" and Bo"));
  Keys("alt+p");
  Keys("p");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Published")) << desktop_.ActiveWindowName() << bo.program.Printed();
  ASSERT_TRUE(ping_.Answered(desktop_.ActiveWindow(), kPatience));
  Keys("Return");
  ASSERT_TRUE(WaitFor([&] { return desktop_.ActiveWindow() == boFrame; })) << desktop_.ActiveWindowName();

  EXPECT_TRUE(WaitFor([&] { return LivePage().find("Prices from Ann and Bo") != std::string::npos; })) << LivePage();
  EXPECT_TRUE(WaitFor([&] { return !fs::exists(ftp_.root() + "/www/index.htm.LCK"); })) << "the page's lock went";
  EXPECT_TRUE(WaitFor([&] { return MessagesOnServer("Orvanel-QL-WIP Meta Data").empty(); }));
  EXPECT_TRUE(WaitFor([&] { return ServerDraftFolders().empty(); })) << ServerDraftFolders().size();
  // The page holds both users' words and its design note names Bo as its
  // publisher; every other file of the site is as it was, byte for byte.
  std::map<std::string, std::string> published = beforeReview;
  published["index.htm"] =
      "<html><head><title>Shop home</title></head><body><p>Prices from Ann and Bo</p></body></html>";
  std::map<std::string, std::string> afterPublish = SiteFilesOnServer();
  const std::string note = afterPublish["_notes/index.htm.qno"];
  afterPublish.erase("_notes/index.htm.qno");
  EXPECT_NE(note.find("<infoitem key=\"czLastSubmitterEmail\" value=\"bo@shop.test\" />"), std::string::npos) << note;
  EXPECT_EQ(afterPublish, published);
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("alt+F4");
  EXPECT_EQ(program_process::ProgramProcess::Wait(bo.child), 0) << bo.program.Printed();
  bo.child = 0;

  // A second round: Ann edits the live page again and sends it to Bo;
  // Page > Take Back brings the draft back to her own inbox, and the site's
  // files are as before the send: the live page, and every file outside
  // the message store, the review copies and the page's lock, which the
  // review keeps.
  ASSERT_TRUE(WaitFor([&] { return desktop_.ActiveWindow() == annFrame; })) << desktop_.ActiveWindowName();
  HandOver("live.htm", "CZWorkspaceManager.getManager().setURLAndState('" + http_.Url("/index.htm") + "', 'browse');");
  ASSERT_TRUE(WaitFor([&] { return WorkspaceState() == "browse"; })) << WorkspaceState();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  ASSERT_TRUE(EditShownPage());
  ASSERT_NO_FATAL_FAILURE(TypeAtTheEnd(" again"));
  const std::map<std::string, std::string> beforeSend = SiteFilesOnServer();
  ASSERT_FALSE(SendEditedPageToBo("Second look").empty());
  Keys("alt+p");
  Keys("t");
  ASSERT_TRUE(WaitFor([&] { return NoticesFor("ann@shop.test") == 1; })) << program_.Printed();
  ASSERT_TRUE(WaitFor([&] { return WorkspaceState() == "InBox"; })) << WorkspaceState();
  EXPECT_NE(MessagesOnServer("Orvanel-QL-WIP Meta Data").find("Taken back."), std::string::npos);
  EXPECT_EQ(SiteFilesOnServer(), beforeSend);
  EXPECT_NE(LivePage().find("Prices from Ann and Bo"), std::string::npos) << LivePage();
  EXPECT_EQ(LivePage().find("again"), std::string::npos) << LivePage();
}

// The review's set-up walked as an administrator does it on a site of each
// kind that has no administration yet: Ann connects with the wizard from her
// welcome page, browses the site, sets up its administration and makes a
// Writers role limited to /news/ and exports its key; Bo imports the key
// from his own welcome page. The server's shared settings hold the role,
// and its user list holds her as administrator and him as a writer. Then
// they review the news page: Bo sends his edit to Ann, who adds hers and
// publishes it, and a second send of his he takes back.
class ReviewRoadSetUpDesktopTest : public SiteKindsReviewTest {
 protected:
  void SetUp() override {
    ProgramDesktopTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    const fs::path www = fs::path(ftp_.root()) / "www";
    fs::create_directories(www / "news");
    std::ofstream(www / "index.htm") << "<html><head><title>Shop home</title></head><body><p>Prices</p></body></html>";
    std::ofstream(www / "news/index.html")
        << "<html><head><title>Shop news</title></head><body><p>News</p></body></html>";
    web_.handOver(web_.root());
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(web_.root())) web_.handOver(entry);
    program_.AddEnvironment("no_proxy=*");
    fs::create_directories(scratch_ / "data");
    program_.AddEnvironment("XDG_DATA_HOME=" + (scratch_ / "data"));
    fs::create_directories(scratch_ / "home/Documents");
    FurnishHome(scratch_ / "home");
  }
  // The wizard's server page: the kind (FTP, the kind shown chosen, then
  // SFTP, a local folder and WebDAV), the server and its login; Next.
  void FillTheServerPage() {
    const std::string& kind = GetParam();
    const int downs = kind == "Ftp" ? 0 : kind == "Sftp" ? 1 : 3;
    for (int i = 0; i < downs; ++i) Keys("Down");
    Keys("Tab");
    Keys("ctrl+a");
    if (kind == "WebDav") {
      Type(DavAddress());
      Keys("Tab");
      Type(QVVerIR::testing::DavTestServer::kUser);
      Keys("Tab");
      Type(QVVerIR::testing::DavTestServer::kPassword);
    } else if (kind == "Ftp") {
      Type("127.0.0.1:" + std::to_string(ftp_.port()));
      Keys("Tab");
      Type(QVVerIR::testing::FtpTestServer::kUser);
      Keys("Tab");
      Type(QVVerIR::testing::FtpTestServer::kPassword);
    } else {
      Type("127.0.0.1:" + std::to_string(sftp_->port()));
      Keys("Tab");
      Type(sftp_->user());
    }
    Keys("Return");
    ASSERT_NO_FATAL_FAILURE(MeetServer());
    ASSERT_TRUE(desktop_.WaitUntilStill(4));
    Shot("setup-server-" + kind);
    // The SFTP server's folders are its machine's: the site's is not
    // found on its own, and Ann types it on the page that asks for it.
    if (sftp_) {
      ASSERT_TRUE(Ready());
      Type(ftp_.root() + "/www/");
      Keys("Return");
      ASSERT_TRUE(desktop_.WaitUntilStill(4));
    }
  }
  void Type(const std::string& text) { ASSERT_TRUE(desktop_.Xdotool({"type", "--delay", "60", text})); }
  // The welcome page's last link, the one to a new connection, clicked:
  // the left end of the lowest row of link colour is its underline.
  bool ClickTheWelcomePagesLastLink() {
    if (!desktop_.WaitUntilStill()) return false;
    int x = 0, y = 0, lastX = -1, lastY = -1;
    for (int top = 190; desktop_.FindColour(0x0000CC, x, y, 0, top); top = y + 1) {
      lastX = x;
      lastY = y;
    }
    return lastY >= 0 &&
           desktop_.Xdotool({"mousemove", std::to_string(lastX + 3), std::to_string(lastY - 3), "click", "1"});
  }
  // The site's shared settings files on the server, one after another.
  std::string SharedSettingsOnServer() const {
    std::string found;
    const fs::path store = fs::path(ftp_.root()) / "www/_qv";
    if (!fs::exists(store)) return found;
    for (const fs::directory_entry& entry : fs::directory_iterator(store))
      if (entry.path().filename().string().starts_with("qlhub")) found += program_process::ReadFile(entry.path());
    return found;
  }
  // The site's user records on the server, one after another.
  std::string UserRecordsOnServer() const {
    std::string found;
    const fs::path list = fs::path(ftp_.root()) / "www/_qv/ql3beta/messaging/users/list";
    if (!fs::exists(list)) return found;
    for (const fs::directory_entry& entry : fs::directory_iterator(list))
      if (entry.path().filename().string().starts_with("UserData.")) found += program_process::ReadFile(entry.path());
    return found;
  }
  // The active window has taken the input given so far.
  bool Ready() { return ping_.Answered(desktop_.ActiveWindow(), kPatience); }
  std::string DavAddress() const { return "http://127.0.0.1:" + std::to_string(web_.port()) + "/basic/www/"; }
  std::string NewsPage() const { return program_process::ReadFile(ftp_.root() + "/www/" + kNewsPage); }
  // The user's window browses the news page.
  void BrowseTheNewsPage(OtherUser& user) {
    ASSERT_EQ(user.program.Run(
                  {user.program.CommandFileSwitch("news.htm", "CZWorkspaceManager.getManager().setURLAndState('" +
                                                                  http_.Url("/news/index.html") + "', 'browse');")}),
              0)
        << user.program.Printed();
    ASSERT_TRUE(desktop_.WaitForActiveWindow("[Shop news]")) << desktop_.ActiveWindowName();
    ASSERT_TRUE(desktop_.WaitUntilStill());
  }
  // Page > Edit Page in the user's window.
  bool EditTheShownPage(OtherUser& user) {
    Keys("alt+p");
    Keys("e");
    if (!WaitFor([&] { return StateOf(user) == "edit"; }) || !desktop_.WaitUntilStill()) {
      ADD_FAILURE() << "no draft: " << StateOf(user) << user.program.Printed();
      return false;
    }
    return true;
  }

  static constexpr char kNewsPage[] = "news/index.html";
};

TEST_P(ReviewRoadSetUpDesktopTest, AnnSetsUpTheSiteAndAWritersRoleWhoseKeyBoImportsAndTheyReviewTheNewsPage) {
  // With no site yet the program opens on its welcome page, whose last
  // link runs the wizard: the site's address, WebDAV (the list's fourth
  // kind) with its server and login, her name and e-mail, and Done.
  child_ = program_.Start({});
  ASSERT_TRUE(desktop_.WaitForActiveWindow("[Welcome]")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(WaitForSplashGone());
  ASSERT_TRUE(ClickTheWelcomePagesLastLink());
  ASSERT_TRUE(desktop_.WaitForActiveWindow("New Site Connection")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("Return");
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Type(http_.Url("/"));
  Keys("Return");
  ASSERT_TRUE(desktop_.WaitUntilStill());
  ASSERT_NO_FATAL_FAILURE(FillTheServerPage());
  Type("Ann Archer");
  Keys("Tab");
  Type("ann@shop.test");
  Keys("Return");
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("Return");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("[Welcome]")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  // The page's first link browses the new site; Site > Administer Site...
  // offers its first-time set-up.
  int x = 0, y = 0;
  ASSERT_TRUE(desktop_.FindColour(0x0000CC, x, y, 0, 190));
  ASSERT_TRUE(desktop_.Xdotool({"mousemove", std::to_string(x + 2), std::to_string(y + 2), "click", "1"}));
  ASSERT_TRUE(desktop_.WaitForActiveWindow("[Shop home]")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("alt+s");
  Keys("a");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Set Up Site Administration")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(ping_.Answered(desktop_.ActiveWindow(), kPatience));
  Keys("alt+a");
  Keys("Return");
  // The loopback web server names no page for a folder: Ann names it.
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Guard Page")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(ping_.Answered(desktop_.ActiveWindow(), kPatience));
  Type("index.htm");
  Keys("Return");
  // It answers a folder's address with nothing; Ann keeps her answer.
  ASSERT_TRUE(WaitFor([&] { return desktop_.ActiveWindowName() == "Quillory"; })) << desktop_.ActiveWindowName();
  ASSERT_TRUE(ping_.Answered(desktop_.ActiveWindow(), kPatience));
  Keys("alt+y");
  const std::string administration = " - " + http_.Url("/");
  const bool opened = desktop_.WaitForActiveWindow(administration);
  Shot("setup-administer");
  ASSERT_TRUE(opened) << desktop_.ActiveWindowName();
  // The wait cursor of the administration's start stays over its window
  // until the mouse moves, so the window's answers tell it is ready.
  ASSERT_TRUE(Ready());
  // New Role... names the role; Edit Writers Settings... limits it.
  Keys("alt+n");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("New Role")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(Ready());
  Type("Writers");
  Keys("Return");
  ASSERT_TRUE(desktop_.WaitForActiveWindow(administration)) << desktop_.ActiveWindowName();
  ASSERT_TRUE(Ready());
  Keys("alt+e");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Writers Settings")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(Ready());
  // Folders, the second page of the sheet's page list: only the listed
  // folders, and /news/ added from the server.
  Keys("ctrl+Tab");
  Keys("Down");
  ASSERT_TRUE(Ready());
  Keys("alt+l");
  // The role's dependent files go into fixed folders, which are listed
  // with it: a notice says so.
  ASSERT_TRUE(WaitFor([&] { return desktop_.ActiveWindowName() == "Quillory"; })) << desktop_.ActiveWindowName();
  ASSERT_TRUE(Ready());
  Keys("Return");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Writers Settings")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(Ready());
  Keys("alt+a");
  const bool picker = desktop_.WaitForActiveWindow("Select Folder");
  Shot("setup-folders");
  ASSERT_TRUE(picker) << desktop_.ActiveWindowName();
  ASSERT_TRUE(Ready());
  Keys("n");
  Keys("Return");
  ASSERT_TRUE(Ready());
  ASSERT_TRUE(desktop_.WaitUntilStill(2));
  Keys("alt+s");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Writers Settings")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(Ready());
  Keys("Return");
  ASSERT_TRUE(desktop_.WaitForActiveWindow(administration)) << desktop_.ActiveWindowName();
  ASSERT_TRUE(Ready());
  Shot("setup-role-set");
  // Export Key... with Writers chosen: the site's connection with its
  // login, the role, a password, and the file in her documents.
  Keys("alt+k");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Export Connection Key")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(Ready());
  Keys("alt+i");
  Keys("Return");
  ASSERT_TRUE(Ready());
  Keys("Return");
  ASSERT_TRUE(Ready());
  Keys("alt+s");
  Keys("alt+p");
  Type("open sesame");
  Keys("alt+o");
  Type("open sesame");
  Keys("Return");
  ASSERT_TRUE(Ready());
  Shot("setup-export-summary");
  Keys("Return");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Save Connection Key")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(Ready());
  // The file dialog opens in her documents, not in the program's folder.
  const std::string key = scratch_ / "home/Documents/Writers.stc";
  Keys("ctrl+a");
  Type("Writers.stc");
  ASSERT_TRUE(Ready());
  Keys("Return");
  const bool saved = WaitFor([&] { return fs::exists(key); });
  Shot("setup-key-saved");
  ASSERT_TRUE(saved) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitForActiveWindow(administration)) << desktop_.ActiveWindowName();
  ASSERT_TRUE(Ready());
  Keys("Return");
  // The site has no administrator password: OK goes on without one.
  ASSERT_TRUE(WaitFor([&] { return desktop_.ActiveWindowName() == "Quillory"; })) << desktop_.ActiveWindowName();
  ASSERT_TRUE(Ready());
  Keys("Return");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("[Shop home]")) << desktop_.ActiveWindowName();
  std::string settings;
  ASSERT_TRUE(WaitFor([&] {
    settings = SharedSettingsOnServer();
    return settings.find("Writers") != std::string::npos && settings.find("news/") != std::string::npos;
  })) << settings;
  // The role holds /news/ beside the folder its dependent files go to.
  const size_t role = settings.find("<group_name value='Writers' />");
  ASSERT_NE(role, std::string::npos) << settings;
  const std::string writers = settings.substr(role);
  EXPECT_NE(writers.find("news/"), std::string::npos) << writers;
  EXPECT_NE(writers.find("<group_full_edit_access value='false' />"), std::string::npos) << writers;
  // Ann is in the site's user list, as its administrator.
  const std::string users = UserRecordsOnServer();
  EXPECT_NE(users.find("<user_e_mail value=\"ann@shop.test\" />"), std::string::npos) << users;
  ASSERT_TRUE(Ready());
  Keys("alt+F4");
  EXPECT_EQ(program_process::ProgramProcess::Wait(child_), 0) << program_.Printed();
  child_ = 0;

  // Bo's program, on a profile of his own, opens on its welcome page,
  // where Site > Import Connection Key... takes the key; the server's user
  // list holds him once he is in.
  OtherUser bo("bo");
  for (const std::string& entry : desktop_.Environment()) bo.program.AddEnvironment(entry);
  bo.program.AddEnvironment("no_proxy=*");
  fs::create_directories(bo.scratch / "data");
  bo.program.AddEnvironment("XDG_DATA_HOME=" + (bo.scratch / "data"));
  FurnishHome(bo.scratch / "home");
  bo.child = bo.program.Start({});
  ASSERT_TRUE(desktop_.WaitForActiveWindow("[Welcome]")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(WaitForSplashGone());
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("alt+s");
  Keys("i");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Import Connection Key")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(Ready());
  Type(key);
  Keys("Return");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Import Connection to Shop home")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(Ready());
  Keys("alt+n");
  Type("Bo Brand");
  ASSERT_TRUE(Ready());
  Keys("alt+e");
  Type("bo@shop.test");
  ASSERT_TRUE(Ready());
  Keys("alt+p");
  Type("open sesame");
  ASSERT_TRUE(Ready());
  Shot("setup-import");
  Keys("Return");
  ASSERT_NO_FATAL_FAILURE(MeetServer());
  const bool imported = desktop_.WaitForActiveWindow("[Shop home]");
  Shot("setup-imported");
  ASSERT_TRUE(imported) << desktop_.ActiveWindowName() << "\n" << bo.program.Printed();
  ASSERT_TRUE(WaitFor([&] { return UserRecordsOnServer().find("bo@shop.test") != std::string::npos; }))
      << UserRecordsOnServer();
  EXPECT_NE(UserRecordsOnServer().find("<user_role value=\"Writers\" />"), std::string::npos) << UserRecordsOnServer();
  ASSERT_TRUE(Ready());

  // Bo takes the news page into his editor, types and sends it to Ann
  // without a save: the picker lists her.
  const std::map<std::string, std::string> beforeReview = SiteFilesOnServer(kNewsPage);
  ASSERT_NO_FATAL_FAILURE(BrowseTheNewsPage(bo));
  ASSERT_TRUE(EditTheShownPage(bo));
  ASSERT_NO_FATAL_FAILURE(TypeAtTheEnd(" from Bo"));
  ASSERT_FALSE(SendEditedPageTo("Ann", "ann@shop.test", "Please look").empty()) << bo.program.Printed();
  const std::string draft = OnlyDraftAddress();
  ASSERT_FALSE(draft.empty()) << MessagesOnServer("Orvanel-QL-WIP Meta Data");
  EXPECT_EQ(NewsPage().find("from Bo"), std::string::npos) << "the live page waits for the review";
  Keys("alt+F4");
  EXPECT_EQ(program_process::ProgramProcess::Wait(bo.child), 0) << bo.program.Printed();
  bo.child = 0;

  // Ann's program tells her of the draft as it starts; her sidebar opens
  // it from her inbox, she adds to it and publishes it. The live page
  // holds both users' words; the server keeps no lock, no draft metadata
  // and no review folder, and every other file is as it was.
  // Each user trusted the server's key when he first met it.
  child_ = program_.Start({});
  const std::string announcement = WaitForAnnouncement(program_, std::string());
  ASSERT_FALSE(announcement.empty());
  Shot("setup-ann-announced");
  Keys("Return");
  const std::string annFrame = desktop_.WaitForActiveWindowOtherThan({announcement});
  ASSERT_FALSE(annFrame.empty());
  ASSERT_TRUE(desktop_.WaitUntilStill());
  ASSERT_NO_FATAL_FAILURE(OpenSentDraftFromSidebar("ann", annFrame));
  ASSERT_TRUE(WaitFor([&] { return WorkspaceState() == "InBox"; })) << WorkspaceState();
  EXPECT_EQ(Evaluate("CZWorkspaceManager.getManager().getURL()"), draft);
  ASSERT_TRUE(desktop_.WaitUntilStill());
  ASSERT_TRUE(EditShownPage());
  ASSERT_NO_FATAL_FAILURE(TypeAtTheEnd(" and Ann"));
  Keys("alt+p");
  Keys("p");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Published")) << desktop_.ActiveWindowName() << program_.Printed();
  ASSERT_TRUE(Ready());
  Keys("Return");
  ASSERT_TRUE(WaitFor([&] { return desktop_.ActiveWindow() == annFrame; })) << desktop_.ActiveWindowName();
  EXPECT_TRUE(WaitFor([&] { return NewsPage().find("News from Bo and Ann") != std::string::npos; })) << NewsPage();
  EXPECT_TRUE(WaitFor([&] { return !fs::exists(ftp_.root() + "/www/news/index.html.LCK"); })) << "the lock went";
  EXPECT_TRUE(WaitFor([&] { return MessagesOnServer("Orvanel-QL-WIP Meta Data").empty(); }));
  EXPECT_TRUE(WaitFor([&] { return ServerDraftFolders().empty(); })) << ServerDraftFolders().size();
  std::map<std::string, std::string> published = beforeReview;
  published[kNewsPage] = "<html><head><title>Shop news</title></head><body><p>News from Bo and Ann</p></body></html>";
  std::map<std::string, std::string> afterPublish = SiteFilesOnServer(kNewsPage);
  const std::string note = afterPublish["news/_notes/index.html.qno"];
  afterPublish.erase("news/_notes/index.html.qno");
  EXPECT_NE(note.find("<infoitem key=\"czLastSubmitterEmail\" value=\"ann@shop.test\" />"), std::string::npos) << note;
  EXPECT_EQ(afterPublish, published);
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("alt+F4");
  EXPECT_EQ(program_process::ProgramProcess::Wait(child_), 0) << program_.Printed();
  child_ = 0;

  // A second round: Bo edits the live page again and sends it to Ann;
  // Page > Take Back brings the draft back to his own inbox, and the
  // site's files are as before the send.
  bo.child = bo.program.Start({});
  ASSERT_TRUE(desktop_.WaitForActiveWindow("[Welcome]")) << desktop_.ActiveWindowName() << bo.program.Printed();
  ASSERT_TRUE(WaitForSplashGone());
  ASSERT_TRUE(desktop_.WaitUntilStill());
  ASSERT_NO_FATAL_FAILURE(BrowseTheNewsPage(bo));
  ASSERT_TRUE(EditTheShownPage(bo));
  ASSERT_NO_FATAL_FAILURE(TypeAtTheEnd(" again"));
  const std::map<std::string, std::string> beforeSend = SiteFilesOnServer(kNewsPage);
  ASSERT_FALSE(SendEditedPageTo("Ann", "ann@shop.test", "Second look").empty()) << bo.program.Printed();
  Keys("alt+p");
  Keys("t");
  ASSERT_TRUE(WaitFor([&] { return NoticesFor("bo@shop.test") == 1; })) << bo.program.Printed();
  ASSERT_TRUE(WaitFor([&] { return StateOf(bo) == "InBox"; })) << StateOf(bo);
  EXPECT_NE(MessagesOnServer("Orvanel-QL-WIP Meta Data").find("Taken back."), std::string::npos);
  EXPECT_EQ(SiteFilesOnServer(kNewsPage), beforeSend);
  EXPECT_EQ(NewsPage().find("again"), std::string::npos) << NewsPage();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("alt+F4");
  EXPECT_EQ(program_process::ProgramProcess::Wait(bo.child), 0) << bo.program.Printed();
  bo.child = 0;
}

INSTANTIATE_TEST_SUITE_P(SiteKinds, ReviewRoadDesktopTest, testing::Values("Ftp", "Sftp", "WebDav"),
                         [](const testing::TestParamInfo<std::string>& kind) { return kind.param; });
INSTANTIATE_TEST_SUITE_P(SiteKinds, ReviewRoadSetUpDesktopTest, testing::Values("Ftp", "Sftp", "WebDav"),
                         [](const testing::TestParamInfo<std::string>& kind) { return kind.param; });

}  // namespace draft_review_desktop_test
