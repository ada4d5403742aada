// A role's styling rules on the road, on a desktop of the test's own, over
// pages of a site on the loopback FTP server whose shared settings give the
// Writers role no fonts, no colour, no decoration and no styles. The site's
// administrator and a writer each run their own program, side by side on
// the same desktop, each with a profile of their own, and each edit a page
// of the site. The writer finds Text > Font, Text > Size, Format > Color...,
// Format > Bold, Italic and Underline and the headings greyed, Ctrl+B,
// Ctrl+I and Ctrl+U, the context menu's Bold and the Formatting toolbar's
// buttons do nothing, Insert > Hyperlink... to a file larger than the
// role lets a page depend on is refused with the file's size, and the draft
// stays as it was. The same steps in the
// administrator's window beside it write the bold, underline, italic, the
// size and the font as the role's styles, and the colour into the page.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/test_files.h"
#include "platform/net/loopback_http_server.h"
#include "platform/net/verir/ftp_test_server.h"
#include "testing/accessible_texts.h"
#include "testing/loopback_ftp_site.h"
#include "testing/program_desktop_test.h"
#include "testing/program_process.h"
#include "testing/program_site_list.h"
#include "testing/shared_settings_file.h"

// Named: the program tests share unity batches.
namespace role_road_desktop_test {

namespace fs = std::filesystem;
using program_process::ReadFile;

constexpr char kRoleSettingsName[] = "qlhub0a1b2c3d4e5f6roles.qsi";
// The height of the Formatting toolbar's row on the maximised window.
constexpr int kFormattingRow = 126;
constexpr char kPage[] = "<html><head><title>Shop</title></head><body><p>shop words</p></body></html>";

class RoleRoadDesktopTest : public desktop_session::ProgramDesktopTest {
 protected:
  RoleRoadDesktopTest() : ProgramDesktopTest("role-road-desktop") {}

  void SetUp() override {
    ProgramDesktopTest::SetUp();
    if (IsSkipped()) return;
    fs::create_directories(ftp_.root() + "/www");
    for (const char* page : {"/www/writer.htm", "/www/admin.htm"}) std::ofstream(ftp_.root() + page) << kPage;
    WriteSharedSettingsFile(
        ftp_.root() + "/www/_qv", kRoleSettingsName, {"<guard_index_filename value='index.htm' />"},
        {{"Admins", {}},
         {"Writers",
          {"<font_user_can_change value='false' />", "<style_color_user_can_change value='false' />",
           "<style_decoration_user_can_change value='false' />", "<style_user_can_change value='false' />",
           "<dep_files_restrict_size value='true' />", "<dep_files_max_size value='1000' />"}}});
    ASSERT_TRUE(texts_.Ready());
    for (const std::string& entry : desktop_.Environment()) admin_.program.AddEnvironment(entry);
    for (const std::string& entry : texts_.Environment()) writer_.program.AddEnvironment(entry);
    for (User* user : {&writer_, &admin_}) {
      fs::create_directories(user->scratch / "home/Documents");
      user->program.AddEnvironment("XDG_DOCUMENTS_DIR=" + (user->scratch / "home/Documents"));
      user->program.AddEnvironment("no_proxy=*");
    }
  }

  // A user's program on the shared desktop, with a profile of its own.
  struct User {
    User(pl::ScratchFolder& scratch, program_process::ProgramProcess& program, pid_t& child)
        : scratch(scratch), program(program), child(child) {}
    pl::ScratchFolder& scratch;
    program_process::ProgramProcess& program;
    pid_t& child;
    std::string window;  // its main window, once shown
  };
  // The administrator's program, beside the writer's (the test's own).
  struct AdminProgram {
    pl::ScratchFolder scratch{"role-road-admin"};
    program_process::ProgramProcess program{pl::BuiltProgramFile(), scratch};
    pid_t child = 0;
  };
  void TearDown() override {
    if (adminProgram_.child > 0) {
      ::kill(adminProgram_.child, SIGKILL);
      program_process::ProgramProcess::Wait(adminProgram_.child);
    }
    ProgramDesktopTest::TearDown();
  }

  // The site a former run left in the user's profile, in the role given,
  // under the user's own log-in.
  void StoreSite(User& user, const char16_t* role, const LoopbackSiteUser& who) {
    SaveProgramSiteList(user.scratch.path(), [&](CSites& sites) {
      auto site = MakeWwwFtpSite(u"Shop", http_.Url("/"), user.scratch / "home/sites/shop", ftp_.port(), who);
      site->m_GroupName = role;
      site->m_HubFileName = CString(pl::FromUtf8(kRoleSettingsName));
      sites.AddSite(std::move(site));
    });
  }

  // The user's program starts and browses the site's page over a page of
  // its own, and Page > Edit Page makes it a draft with the word "words"
  // selected.
  void EditTheSitesPage(User& user, const std::string& page) {
    current_ = &user;
    const std::string start = user.scratch.Write("pages/start.html", "<html><body><p>start</p></body></html>");
    user.child = user.program.Start({start});
    ASSERT_TRUE(Shown("Quillory - [start.html]")) << desktop_.ActiveWindowName();
    user.window = desktop_.ActiveWindow();
    HandOver("browse.htm", "tl.finishCurrentDocLater();");
    ASSERT_TRUE(WaitFor([&] { return desktop_.ActiveWindowName().find("start.html") == std::string::npos; }))
        << desktop_.ActiveWindowName();
    HandOver("shop.htm", "tl.getDocumentDOM(tl.getDocumentList()[0].URL).browser.openURL('" + http_.Url(page) + "');");
    ASSERT_TRUE(Shown("[Shop]")) << desktop_.ActiveWindowName();
    ASSERT_TRUE(desktop_.CloseSidebar());
    ASSERT_TRUE(desktop_.WaitUntilStill());
    Menu({"p", "e"});
    const bool editing = WaitFor([&] { return WorkspaceState() == "edit"; });
    if (!editing) Keep("edit");
    ASSERT_TRUE(editing) << desktop_.ActiveWindowName();
    ASSERT_TRUE(WaitFor([&] { return Evaluate(kActivePageBody) == "<p>shop words</p>"; })) << Evaluate(kActivePageBody);
    HandOver("select.htm",
             "var dom = tl.getDocumentList()[0];"
             "var at = dom.nodeToOffsets(dom.getElementsByTagName('P')[0].childNodes[0]);"
             "dom.setSelection(at[0] + 5, at[0] + 10);");
    ASSERT_TRUE(desktop_.WaitUntilStill());
  }

  // A menu of the bar opened by its access key and its item's key pressed;
  // a greyed item leaves the menu open.
  void PressInMenu(const std::string& menu, const std::string& item) {
    const size_t home = ProgramWindows();
    Keys("alt+" + menu);
    ASSERT_TRUE(WaitFor([&] { return ProgramWindows() > home; })) << Keep("menu");
    ASSERT_TRUE(desktop_.WaitUntilStill());
    Keys(item);
  }
  // The submenu opened by its key, and its entry chosen with Return once
  // `downs` presses of Down from its first entry reached it.
  void ChooseInSubmenu(const std::string& menu, const std::string& submenu, int downs) {
    const size_t home = ProgramWindows();
    ASSERT_NO_FATAL_FAILURE(PressInMenu(menu, submenu));
    ASSERT_TRUE(WaitFor([&] { return ProgramWindows() > home + 1; })) << Keep("submenu");
    ASSERT_TRUE(desktop_.WaitUntilStill());
    for (int i = 0; i < downs; ++i) Keys("Down");
    Keys("Return");
  }
  // Escape until only the two main windows show.
  void CloseMenus() {
    for (int i = 0; i < 4 && ProgramWindows() > kMainWindows; ++i) {
      ASSERT_TRUE(WaitForProgramIdle());
      Keys("Escape");
    }
    ASSERT_TRUE(WaitFor([&] { return ProgramWindows() == kMainWindows; })) << Keep("menus-open");
  }
  // The user's window brought to the front, taking the keys.
  void TurnTo(User& user) {
    current_ = &user;
    ASSERT_TRUE(desktop_.Xdotool({"windowactivate", "--sync", user.window}));
    ASSERT_TRUE(WaitFor([&] { return desktop_.ActiveWindow() == user.window; })) << desktop_.ActiveWindowName();
    ASSERT_TRUE(desktop_.WaitUntilStill());
  }

  // The base's script hand-over and questions, sent to the program of the
  // user whose window the test works in.
  void HandOver(const std::string& name, const std::string& script) {
    ASSERT_EQ(current_->program.Run({current_->program.CommandFileSwitch(name, script)}), 0)
        << current_->program.Printed();
  }
  std::string Evaluate(const std::string& expression) {
    program_process::ProgramProcess& program = current_->program;
    program.ForgetOutput({"evaluated.txt"});
    if (program.Run({program.CommandFileSwitch("evaluate.htm", "var answer; try { answer = '' + (" + expression +
                                                                   "); } catch (e) { answer = 'failed: ' + e; } "
                                                                   "tl.snapshotString('evaluated.txt', answer);")}) !=
        0)
      return std::string();
    return program.Snapshot("evaluated.txt");
  }
  std::string WorkspaceState() { return Evaluate("CZWorkspaceManager.getManager().getState()"); }
  // The context menu of the selected word, opened by a right click on its
  // highlight (found below the action bar, right of "shop"), and its item
  // chosen by its key.
  void ContextMenuItem(const std::string& key) {
    const size_t home = ProgramWindows();
    ASSERT_TRUE(desktop_.WaitUntilStill());
    int x = 0, y = 0;
    ASSERT_TRUE(desktop_.FindColour(0xFFFFCC, x, y)) << Keep("no-action-bar");
    const int pageTop = y + desktop_.ActionBarHeight();
    ASSERT_TRUE(desktop_.FindColour(0x000000, x, y, 46, pageTop + 4, 400, pageTop + 60)) << Keep("no-selection");
    ASSERT_TRUE(desktop_.Xdotool({"mousemove", std::to_string(x + 12), std::to_string(y + 6), "click", "3"}));
    ASSERT_TRUE(WaitFor([&] { return ProgramWindows() > home; })) << Keep("context");
    ASSERT_TRUE(desktop_.WaitUntilStill());
    Keys(key);
  }
  std::string Page() {
    EXPECT_TRUE(WaitForProgramIdle());
    return Evaluate("tl.getDocumentList()[0].documentElement.outerHTML");
  }

  bool Shown(const std::string& title) {
    if (desktop_.WaitForActiveWindow(title)) return true;
    Keep("shown");
    return false;
  }
  std::string Keep(const std::string& what) {
    const fs::path file = ScreenshotFolder("role-road") / (what + ".xwd");
    desktop_.Screenshot(file);
    return "the screen: " + file.string();
  }

  // The window of the user's program that is not among `before`, once it
  // is the active one.
  std::string NewActiveWindow(const std::set<std::string>& before) {
    std::string found;
    WaitFor([&] {
      const std::string active = desktop_.ActiveWindow();
      if (before.contains(active) || !ProgramWindowIds().contains(active)) return false;
      found = active;
      return true;
    });
    return found;
  }

  // Both programs' main windows, once both started.
  static constexpr size_t kMainWindows = 2;

  desktop_session::AccessibleTexts texts_{scratch_, desktop_};
  AdminProgram adminProgram_;
  User writer_{scratch_, program_, child_};
  User admin_{adminProgram_.scratch, adminProgram_.program, adminProgram_.child};
  User* current_ = &writer_;
  QVVerIR::testing::FtpTestServer ftp_;
  pl::LoopbackHttpServer http_{[this](const pl::LoopbackRequest& request) {
    pl::LoopbackResponse response;
    response.headers = {{"Content-Type", "text/html"}};
    response.body = pl::ReadFileBytes(ftp_.root() + "/www" + request.target);
    return response;
  }};
};

TEST_F(RoleRoadDesktopTest, AWriterBesideTheAdministratorFindsStylingGreyedWhereTheAdministratorsStepsWrite) {
  StoreSite(admin_, u"Admins", {u"ann", u"Ann Lee", u"ann@shop.test"});
  StoreSite(writer_, u"Writers", {u"bo", u"Bo Berg", u"bo@shop.test"});
  ASSERT_NO_FATAL_FAILURE(EditTheSitesPage(admin_, "/admin.htm"));
  ASSERT_NO_FATAL_FAILURE(EditTheSitesPage(writer_, "/writer.htm"));
  ASSERT_NE(admin_.window, writer_.window) << "two programs, one window each";
  ASSERT_EQ(Evaluate("tl.getDocumentList()[0].getCZSharedSetting_ColorLetUserChange()"), "false")
      << "the page is the writer's";
  const std::string before = Page();

  // The writer's window.
  for (const char* shortcut : {"ctrl+b", "ctrl+i", "ctrl+u"}) {
    Keys(shortcut);
    EXPECT_EQ(Page(), before) << shortcut;
  }
  // Format: Bold, Italic, Underline and Color...; Text: each font list and
  // each size, reached by Down.
  for (const char* item : {"b", "i", "u", "c"}) {
    PressInMenu("o", item);
    CloseMenus();
    EXPECT_EQ(Page(), before) << "Format " << item;
  }
  ChooseInSubmenu("o", "p", 1);
  CloseMenus();
  EXPECT_EQ(Page(), before) << "Format > Paragraph Format > Heading 1";
  for (const char* menu : {"f", "z"}) {
    for (int downs = 0; downs < 3; ++downs) {
      ChooseInSubmenu("x", menu, downs);
      CloseMenus();
      EXPECT_EQ(Page(), before) << "Text " << menu << " entry " << downs;
    }
  }
  ContextMenuItem("b");
  CloseMenus();
  EXPECT_EQ(Page(), before) << "the context menu's Bold";
  // The Formatting toolbar's Bold, Italic, Underline and Color.
  for (const int x : {30, 80, 140, 200}) {
    ASSERT_TRUE(desktop_.Xdotool({"mousemove", std::to_string(x), std::to_string(kFormattingRow), "click", "1"}));
    EXPECT_EQ(Page(), before) << "the toolbar at " << x;
    EXPECT_EQ(ProgramWindows(), kMainWindows) << "no picker opened";
  }

  // Insert > Hyperlink... to a file on the computer over the role's limit
  // for files a page depends on: My Computer, the fifth mode, the file's
  // path typed and Return. The role's reason names the file's size in a box
  // over the dialog; Return closes it, the dialog stays for another choice,
  // and Escape leaves the draft as it was.
  const std::string report = scratch_.Write("pages/report.pdf", std::string(2500, 'r'));
  const std::set<std::string> mainWindows = ProgramWindowIds();
  PressInMenu("i", "h");
  const std::string dialog = NewActiveWindow(mainWindows);
  ASSERT_FALSE(dialog.empty()) << Keep("no-link-dialog");
  ASSERT_TRUE(WaitForProgramIdle());
  const std::string dialogGeometry = desktop_.Output({"xdotool", "getwindowgeometry", "--shell", dialog});
  const auto value = [&](const std::string& name) {
    const size_t at = dialogGeometry.find(name + "=");
    return at == std::string::npos ? -1 : std::atoi(dialogGeometry.c_str() + at + name.size() + 1);
  };
  // The mode buttons share the dialog's top row, 406 of its 420 units wide.
  ASSERT_TRUE(desktop_.Xdotool({"mousemove", std::to_string(value("X") + (7 + 406 * 4.5 / 5) * value("WIDTH") / 420),
                                std::to_string(value("Y") + 46 * value("HEIGHT") / 234), "click", "1"}));
  ASSERT_TRUE(WaitForProgramIdle());
  ASSERT_TRUE(desktop_.Xdotool({"type", "--delay", "20", report}));
  ASSERT_TRUE(WaitForProgramIdle());
  const std::set<std::string> withDialog = ProgramWindowIds();
  Keys("Return");
  const std::string refusal = NewActiveWindow(withDialog);
  ASSERT_FALSE(refusal.empty()) << Keep("no-refusal");
  std::vector<std::string> labels;
  EXPECT_TRUE(WaitFor([&] {
    labels = texts_.Labels(desktop_.ActiveWindowName());
    return std::find(labels.begin(), labels.end(),
                     "The file is 3 KB, more than your role allows for files a page depends on.") != labels.end();
  })) << testing::PrintToString(labels);
  Keys("Return");
  ASSERT_TRUE(WaitFor([&] { return desktop_.ActiveWindow() == dialog; })) << Keep("refusal-stays");
  ASSERT_TRUE(WaitForProgramIdle());
  Keys("Escape");
  ASSERT_TRUE(WaitFor([&] { return ProgramWindows() == kMainWindows; })) << Keep("link-dialog-stays");
  EXPECT_EQ(Page(), before) << "the link is not written";

  // The administrator's window beside it: the same steps write.
  ASSERT_NO_FATAL_FAILURE(TurnTo(admin_));
  Keys("ctrl+b");
  ASSERT_TRUE(WaitFor([&] { return Page().find("<strong>words</strong>") != std::string::npos; })) << Page();
  ContextMenuItem("u");
  ASSERT_TRUE(WaitFor([&] { return Page().find("<u>") != std::string::npos; })) << Page();
  // The Formatting toolbar's Italic.
  ASSERT_TRUE(desktop_.Xdotool({"mousemove", "80", std::to_string(kFormattingRow), "click", "1"}));
  ASSERT_TRUE(WaitFor([&] { return Page().find("<em>") != std::string::npos; })) << Page();
  // Text > Size: None, 8px, 9px, 10px, 11px, 12px.
  ChooseInSubmenu("x", "z", 5);
  ASSERT_TRUE(WaitFor([&] { return Page().find("font-size: 12px") != std::string::npos; })) << Page();
  // Text > Font: Default Font, then the first font list.
  ChooseInSubmenu("x", "f", 1);
  ASSERT_TRUE(WaitFor([&] { return Page().find("font-family: Arial, Helvetica, sans-serif") != std::string::npos; }))
      << Page();
  // Format > Color...: the picker's black swatch.
  const std::set<std::string> shown = ProgramWindowIds();
  Keys("alt+o");
  Keys("c");
  std::string picker;
  ASSERT_TRUE(WaitFor([&] {
    for (const std::string& id : ProgramWindowIds())
      if (!shown.contains(id)) picker = id;
    return !picker.empty();
  })) << Keep("no-picker");
  const std::string geometry = desktop_.Output({"xdotool", "getwindowgeometry", picker});
  int x = 0, y = 0;
  const size_t at = geometry.find("Position: ");
  ASSERT_TRUE(at != std::string::npos && std::sscanf(geometry.c_str() + at, "Position: %d,%d", &x, &y) == 2)
      << geometry;
  ASSERT_TRUE(desktop_.WaitUntilStill());
  ASSERT_TRUE(desktop_.Xdotool({"mousemove", std::to_string(x + 24), std::to_string(y + 89), "click", "1"}));
  ASSERT_TRUE(WaitFor([&] { return ProgramWindows() == kMainWindows; })) << "the picker closed";
  ASSERT_TRUE(WaitFor([&] { return Page().find("#000000") != std::string::npos; })) << Page();
  EXPECT_NE(Page().find("<strong>"), std::string::npos) << Page();

  // The writer's draft is still as it was.
  ASSERT_NO_FATAL_FAILURE(TurnTo(writer_));
  EXPECT_EQ(Page(), before);
}

}  // namespace role_road_desktop_test
