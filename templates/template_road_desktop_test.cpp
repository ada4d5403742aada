// The templates road walked as a user walks it, in the real window with the
// keyboard and the mouse, over the sample site on a loopback FTP server: a
// page made from the site's template with Page > New Page shows styled; a
// click in its locked footer and a key are refused with the message; it is
// published through the naming step, every link reaching its file from
// there (those in its editable regions too); so is a page made by File >
// New from the template, published into the news folder; after the template's footer
// changed on the server, Page > Update Pages while browsing publishes every
// instance the server holds with the new footer; the template itself,
// browsed, is taken into a draft by Page > Edit Page, typed into in this
// program, saved without a question and published, and Update Pages then
// brings the server's instances in line with it; Save as Template over an
// instance and over a plain page makes a new draft of the site, published
// into its Templates folder with its links written from there. The
// server's files are read afterwards, every byte outside the change
// compared.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/net/verir/dav_test_server.h"
#include "platform/net/verir/ftp_test_server.h"
#include "testing/loopback_ftp_site.h"
#include "testing/program_desktop_test.h"
#include "testing/program_process.h"
#include "testing/program_site_list.h"
#include "testing/shared_settings_file.h"

// Named: the program tests share unity batches.
namespace template_road_desktop_test {

namespace fs = std::filesystem;
using program_process::ReadFile;

constexpr char kHubName[] = "qlhub00112233445566780.qsi";

class TemplateRoadDesktopTest : public desktop_session::ProgramDesktopTest {
 protected:
  TemplateRoadDesktopTest() : ProgramDesktopTest("template-road"), ftp_(FtpOverWebRoot(web_)) {}

  void SetUp() override {
    ProgramDesktopTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    fs::copy(scratch_ / "site", Live(), fs::copy_options::recursive);
    // The role may change every folder of the site.
    for (const fs::path& folder : {Live() / "_qv", Local() / "_qv"})
      WriteSharedSettingsFile(folder, kHubName, {"<site_name value='Bakery' />"},
                              {{"Editors", {"<group_full_edit_access value='true' />"}}});
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(Live())) web_.handOver(entry.path());
    web_.handOver(Live());
    program_.AddEnvironment("no_proxy=*");
    program_.AddEnvironment("QUILLORY_DEBUG_LOG=" + DebugLog().string());
    fs::create_directories(scratch_ / "data");
    program_.AddEnvironment("XDG_DATA_HOME=" + (scratch_ / "data"));
    SaveProgramSiteList(scratch_.path(), [&](CSites& sites) {
      std::unique_ptr<CSiteInfo> site =
          MakeWwwFtpSite(u"Bakery", "http://127.0.0.1:" + std::to_string(web_.port()) + "/www/", Local(), ftp_.port(),
                         {u"Ann", u"Ann Lee", u"ann@site.test"});
      site->m_GroupName = u"Editors";
      site->m_HubFileName = CString(pl::FromUtf8(kHubName));
      sites.AddSite(std::move(site));
    });
  }

  // Page > Update Pages while browsing, started on what it offers first
  // (the whole site), run to its end; the summary the log was given.
  std::string UpdatePagesFromBrowsing();
  // Every instance of the template on the server carries newFooter, not
  // oldFooter, its own regions and parameters byte for byte as they were;
  // the template is templateNow; every other file is as it was; no lock.
  void ExpectServerInstancesFollow(const std::string& templateNow, const std::string& oldFooter,
                                   const std::string& newFooter);

  fs::path Live() const { return fs::path(web_.root()) / "www"; }
  fs::path DebugLog() const { return scratch_ / "debug.log"; }
  fs::path Local() const { return scratch_ / "bakery-local"; }
  void Shot(const std::string& name) { desktop_.Screenshot(ScreenshotFolder("template_road") / (name + ".xwd")); }

  // Folders browsed answer with their index page.
  QVVerIR::testing::DavTestServer web_{"DirectoryIndex index.html"};
  QVVerIR::testing::FtpTestServer ftp_;
};

TEST_F(TemplateRoadDesktopTest, NewPageFromTheTemplateRefusesLockedTypingAndPublishesWithEveryLinkRight) {
  child_ = program_.Start({});
  ASSERT_TRUE(desktop_.WaitForActiveWindow("[Harbour Street Bakery")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(WaitForSplashGone());
  ASSERT_TRUE(desktop_.CloseSidebar());
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("alt+p");
  Keys("n");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("New Page")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  // The tree opens on the site's blank page; the site's template is the
  // fourth row below it.
  Keys("shift+Tab");
  for (int row = 0; row < 4; ++row) Keys("Down");
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Shot("template-chosen");
  Keys("Tab");
  Keys("ctrl+a");
  ASSERT_TRUE(desktop_.Xdotool({"type", "--delay", "50", "Summer promo"}));
  ASSERT_TRUE(WaitForProgramIdle());
  Keys("Return");
  ASSERT_TRUE(WaitFor([&] { return WorkspaceState() == "edit"; })) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Shot("new-page-opened");
  // Styled, its pictures shown: the logo where the header puts it.
  EXPECT_TRUE(PictureDrawnIn(140, 200, 296, 243));
  const std::string before = Evaluate(kActivePageBody);
  ASSERT_NE(before.find("Page text goes here."), std::string::npos) << before;

  // A click in the locked footer, then a key: refused with the message,
  // the page as it was.
  ASSERT_TRUE(desktop_.Xdotool({"mousemove", "300", "468", "click", "1"}));
  ASSERT_TRUE(WaitForProgramIdle());
  ASSERT_TRUE(desktop_.Xdotool({"type", "--delay", "100", "Z"}));
  ASSERT_TRUE(WaitFor([&] { return ProgramWindows() == 2; })) << "typing in the locked footer was not refused";
  // The message comes up first, then takes the focus.
  ASSERT_TRUE(WaitFor([&] { return desktop_.ActiveWindowName() == "Quillory"; })) << desktop_.ActiveWindowName();
  Keys("Return");
  ASSERT_TRUE(WaitFor([&] { return ProgramWindows() == 1; }));
  EXPECT_EQ(Evaluate(kActivePageBody), before);

  // Page > Publish: Yes to publishing a page no other page links to yet,
  // then the naming step's own name.
  Keys("alt+p");
  Keys("p");
  ASSERT_TRUE(WaitFor([&] { return ProgramWindows() == 2; }));
  ASSERT_TRUE(WaitForProgramIdle());
  const std::string question = desktop_.ActiveWindow();
  Keys("Return");
  ASSERT_FALSE(desktop_.WaitForActiveWindowOtherThan({question}).empty());
  ASSERT_TRUE(WaitForProgramIdle());
  ASSERT_EQ(desktop_.ActiveWindowName(), "Name the New Page");
  Shot("naming");
  Keys("Return");
  const bool published = desktop_.WaitForActiveWindow("Published");
  Shot("published");
  ASSERT_TRUE(published) << desktop_.ActiveWindowName();
  ASSERT_TRUE(WaitForProgramIdle());
  Keys("Return");
  ASSERT_TRUE(WaitFor([&] { return WorkspaceState() == "browse"; }));

  // On the server: the page with the template's markup, every link from
  // the site's root, the editable regions' links too; no other file changed.
  const std::string page = ReadFile(Live() / "Summerpromo.htm");
  for (const char* part : {"<!-- InstanceBegin template=\"/Templates/main.dwt\"", "href=\"css/site.css\"",
                           "src=\"images/logo.gif\"", "<a href=\"contact.html\">Contact</a>",
                           "<!-- InstanceBeginEditable name=\"relatedLink\" --><a href=\"menu/index.html\">"})
    EXPECT_NE(page.find(part), std::string::npos) << part << " in\n" << page;
  EXPECT_EQ(page.find("Z"), std::string::npos);
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(scratch_ / "site")) {
    if (!entry.is_regular_file()) continue;
    const fs::path name = fs::relative(entry.path(), scratch_ / "site");
    EXPECT_EQ(ReadFile(Live() / name), ReadFile(entry.path())) << name;
  }
}

// File > New..., the Site Templates tab, Create: the page made from the
// site's template is a new draft of the site, styled and its pictures
// shown; Page > Publish names it into the news folder, and every link of
// the template and of its editable regions reaches its file from there.
TEST_F(TemplateRoadDesktopTest, FileNewFromTheSitesTemplateIsADraftPublishedIntoNewsWithEveryLinkRight) {
  child_ = program_.Start({});
  ASSERT_TRUE(desktop_.WaitForActiveWindow("[Harbour Street Bakery")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(WaitForSplashGone());
  ASSERT_TRUE(desktop_.CloseSidebar());
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("alt+f");
  Keys("e");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("New Document")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  // The Site Templates tab, the second of the bar along the dialog's top.
  const std::string geometry = desktop_.Output({"xdotool", "getactivewindow", "getwindowgeometry", "--shell"});
  const auto value = [&](const std::string& name) {
    const size_t at = geometry.find(name + "=");
    return at == std::string::npos ? -1 : std::atoi(geometry.c_str() + at + name.size() + 1);
  };
  const int left = value("X"), top = value("Y"), width = value("WIDTH");
  ASSERT_GT(width, 0) << geometry;
  ASSERT_TRUE(desktop_.Xdotool(
      {"mousemove", std::to_string(left + 85 * width / 420), std::to_string(top + 13 * width / 420), "click", "1"}));
  ASSERT_TRUE(desktop_.WaitForActiveWindow("New from Template")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Shot("site-templates");
  Keys("Return");
  ASSERT_TRUE(WaitFor([&] { return WorkspaceState() == "edit"; }))
      << "the new page is no draft of the site: " << desktop_.ActiveWindowName();
  ASSERT_TRUE(WaitForProgramIdle());
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Shot("file-new-opened");
  EXPECT_TRUE(PictureDrawnIn(140, 200, 296, 243));
  const std::string body = Evaluate(kActivePageBody);
  EXPECT_NE(body.find("Page text goes here."), std::string::npos) << body;

  // Page > Publish: Yes to a page no other page links to, then the name
  // typed and the news folder chosen through Folder...
  Keys("alt+p");
  ASSERT_TRUE(WaitFor([&] { return ProgramWindows() == 2; }));
  Keys("p");
  ASSERT_TRUE(WaitFor([&] { return ProgramWindows() == 2 && WaitForProgramIdle(); }));
  const std::string question = desktop_.ActiveWindow();
  Keys("Return");
  ASSERT_FALSE(desktop_.WaitForActiveWindowOtherThan({question}).empty());
  ASSERT_TRUE(WaitForProgramIdle());
  ASSERT_EQ(desktop_.ActiveWindowName(), "Name the New Page");
  const std::string naming = desktop_.ActiveWindow();
  Keys("ctrl+a");
  ASSERT_TRUE(desktop_.Xdotool({"type", "--delay", "50", "summer.html"}));
  ASSERT_TRUE(WaitForProgramIdle());
  ASSERT_TRUE(desktop_.Xdotool({"mousemove", "380", "134", "click", "1"}));
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Select Folder")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(WaitForProgramIdle());
  ASSERT_TRUE(desktop_.WaitUntilStill());
  // The list's first row, then the folder's initial, which only it has.
  ASSERT_TRUE(desktop_.Xdotool({"mousemove", "290", "282", "click", "1"}));
  ASSERT_TRUE(WaitForProgramIdle());
  Keys("n");
  ASSERT_TRUE(WaitForProgramIdle());
  Shot("news-picked");
  Keys("alt+s");
  ASSERT_TRUE(WaitFor([&] { return desktop_.ActiveWindow() == naming; })) << desktop_.ActiveWindowName();
  ASSERT_TRUE(WaitForProgramIdle());
  Shot("named-into-news");
  // Publish, clicked: the Folder... button has the focus.
  ASSERT_TRUE(desktop_.Xdotool({"mousemove", "210", "215", "click", "1"}));
  const bool published = desktop_.WaitForActiveWindow("Published");
  Shot("published-into-news");
  ASSERT_TRUE(published) << desktop_.ActiveWindowName();
  ASSERT_TRUE(WaitForProgramIdle());
  Keys("Return");
  EXPECT_TRUE(WaitFor([&] { return WorkspaceState() == "browse"; }))
      << WorkspaceState() << " " << desktop_.ActiveWindowName();
  Shot("after-publish-into-news");

  const std::string page = ReadFile(Live() / "news" / "summer.html");
  for (const char* part : {"<!-- InstanceBegin template=\"/Templates/main.dwt\"", "href=\"../css/site.css\"",
                           "src=\"../images/logo.gif\"", "<a href=\"../contact.html\">Contact</a>",
                           "<!-- InstanceBeginEditable name=\"relatedLink\" --><a href=\"../menu/index.html\">"})
    EXPECT_NE(page.find(part), std::string::npos) << part << " in\n" << page;
  EXPECT_EQ(page.find("=\"../../"), std::string::npos) << page;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(scratch_ / "site")) {
    if (!entry.is_regular_file()) continue;
    const fs::path name = fs::relative(entry.path(), scratch_ / "site");
    EXPECT_EQ(ReadFile(Live() / name), ReadFile(entry.path())) << name;
  }
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

void WriteFile(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

// What an instance holds of its own: its editable regions and parameters,
// in order, each from its marker to the end of its region.
std::vector<std::string> OwnParts(const std::string& page) {
  std::vector<std::string> parts;
  for (const auto& [begin, end] :
       {std::pair<std::string, std::string>{"<!-- InstanceBeginEditable", "<!-- InstanceEndEditable -->"},
        {"<!-- InstanceParam", "-->"}}) {
    for (size_t at = page.find(begin); at != std::string::npos; at = page.find(begin, at + 1)) {
      const size_t stop = page.find(end, at);
      if (stop == std::string::npos) break;
      parts.push_back(page.substr(at, stop - at));
    }
  }
  return parts;
}

// Whether a lock file is left anywhere on the server.
bool AnyLockIn(const fs::path& folder) {
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
    if (entry.path().extension() == ".lck") return true;
  return false;
}

std::string TemplateRoadDesktopTest::UpdatePagesFromBrowsing() {
  EXPECT_EQ(WorkspaceState(), "browse");
  Keys("alt+p");
  EXPECT_TRUE(WaitFor([&] { return ProgramWindows() == 2; }));
  EXPECT_TRUE(desktop_.WaitUntilStill());
  Keys("u");
  EXPECT_TRUE(desktop_.WaitForActiveWindow("Update Pages"))
      << "Page > Update Pages did not open while browsing: " << desktop_.ActiveWindowName();
  EXPECT_TRUE(WaitForProgramIdle());
  Shot("update-pages");
  Keys("alt+s");
  const bool finished = WaitFor([&] { return ReadFile(DebugLog()).find("Update Pages: ") != std::string::npos; });
  Shot("update-finished");
  EXPECT_TRUE(finished) << "the update never finished";
  const std::string log = ReadFile(DebugLog());
  Keys("Escape");
  return log.substr(std::min(log.size(), log.find("Update Pages: ")));
}

void TemplateRoadDesktopTest::ExpectServerInstancesFollow(const std::string& templateNow, const std::string& oldFooter,
                                                          const std::string& newFooter) {
  const std::vector<fs::path> instances{"wholesale.html", fs::path("menu") / "breads.html"};
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(scratch_ / "site")) {
    if (!entry.is_regular_file()) continue;
    const fs::path name = fs::relative(entry.path(), scratch_ / "site");
    const std::string original = ReadFile(entry.path());
    const std::string now = ReadFile(Live() / name);
    if (std::find(instances.begin(), instances.end(), name) == instances.end()) {
      EXPECT_EQ(now, name == fs::path("Templates") / "main.dwt" ? templateNow : original) << name;
      continue;
    }
    EXPECT_NE(now.find(newFooter), std::string::npos) << name << ":\n" << now;
    EXPECT_EQ(now.find(oldFooter), std::string::npos) << name;
    EXPECT_EQ(OwnParts(now), OwnParts(original)) << name;
    EXPECT_FALSE(OwnParts(original).empty()) << name;
  }
  EXPECT_FALSE(AnyLockIn(Live()));
}

TEST_F(TemplateRoadDesktopTest, UpdatePagesFromBrowsingPublishesTheServersInstancesWithTheNewFooter) {
  // The template's locked footer as its publish left it on the server.
  const std::string oldFooter = "&copy; 2004 Harbour Street Bakery";
  const std::string newFooter = "&copy; 2027 Harbour Street Bakery";
  const fs::path templateFile = Live() / "Templates" / "main.dwt";
  const std::string templateNow = Replaced(ReadFile(templateFile), oldFooter, newFooter);
  WriteFile(templateFile, templateNow);

  child_ = program_.Start({});
  ASSERT_TRUE(desktop_.WaitForActiveWindow("[Harbour Street Bakery")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(WaitForSplashGone());
  ASSERT_TRUE(desktop_.CloseSidebar());
  ASSERT_TRUE(desktop_.WaitUntilStill());
  const std::string summary = UpdatePagesFromBrowsing();
  EXPECT_NE(summary.find("Files updated: 2 "), std::string::npos) << summary;
  EXPECT_EQ(CloseByKeyboard(), 0);

  // Each instance on the server: the new footer, its own regions and
  // parameters byte for byte as they were. No other file changed, no lock
  // left.
  ExpectServerInstancesFollow(templateNow, oldFooter, newFooter);
}

TEST_F(TemplateRoadDesktopTest, TheBrowsedTemplateIsEditedPublishedAndItsInstancesOnTheServerFollow) {
  const std::string typed = " Open daily";
  child_ = program_.Start({});
  ASSERT_TRUE(desktop_.WaitForActiveWindow("[Harbour Street Bakery")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(WaitForSplashGone());
  ASSERT_TRUE(desktop_.CloseSidebar());
  ASSERT_TRUE(desktop_.WaitUntilStill());
  const std::string address = "http://127.0.0.1:" + std::to_string(web_.port()) + "/www/Templates/main.dwt";
  HandOver("template.htm", "CZWorkspaceManager.getManager().setURLAndState('" + address + "', 'browse');");
  ASSERT_TRUE(WaitFor([&] { return Evaluate("CZWorkspaceManager.getManager().getURL()") == address; }))
      << Evaluate("CZWorkspaceManager.getManager().getURL()");
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Shot("template-browsed");
  // Shown styled: the logo where the header puts it.
  EXPECT_TRUE(PictureDrawnIn(140, 200, 296, 243));

  // Page > Edit Page: the template's own draft, its footer the author's to
  // change. A click at the end of the footer's line, then the text.
  Menu({"p", "e"});
  ASSERT_TRUE(WaitFor([&] { return WorkspaceState() == "edit"; })) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitForActiveWindow("main.dwt")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Shot("template-editing");
  ASSERT_TRUE(desktop_.Xdotool({"mousemove", "300", "468", "click", "1"}));
  ASSERT_TRUE(WaitForProgramIdle());
  Keys("End");
  TypeIntoPage(typed);
  Shot("footer-typed");

  // Ctrl+S keeps the draft: the typed footer in the local copy, the
  // server's files as they were.
  Keys("ctrl+s");
  ASSERT_TRUE(WaitFor([&] { return ReadFile(Local() / "Templates" / "main.dwt").find(typed) != std::string::npos; }))
      << ReadFile(Local() / "Templates" / "main.dwt");
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(scratch_ / "site")) {
    if (!entry.is_regular_file()) continue;
    const fs::path name = fs::relative(entry.path(), scratch_ / "site");
    EXPECT_EQ(ReadFile(Live() / name), ReadFile(entry.path())) << name;
  }
  // A draft's save asks nothing of its pages: the server's follow the
  // template once it is published there.
  ASSERT_TRUE(WaitForProgramIdle());
  EXPECT_EQ(ProgramWindows(), 1U) << desktop_.ActiveWindowName();
  Shot("template-saved");
  const std::string draft = ReadFile(Local() / "Templates" / "main.dwt");

  // Page > Publish: the template goes to the server as the draft holds it.
  Menu({"p", "p"});
  const bool published = desktop_.WaitForActiveWindow("Published");
  Shot("template-published");
  ASSERT_TRUE(published) << desktop_.ActiveWindowName();
  ASSERT_TRUE(WaitForProgramIdle());
  Keys("Return");
  ASSERT_TRUE(WaitFor([&] { return WorkspaceState() == "browse"; }));
  EXPECT_EQ(ReadFile(Live() / "Templates" / "main.dwt"), draft);

  // Page > Update Pages: every instance on the server takes the typed
  // footer, the rest of it as it was.
  const std::string summary = UpdatePagesFromBrowsing();
  EXPECT_NE(summary.find("Files updated: 2 "), std::string::npos) << summary;
  EXPECT_EQ(CloseByKeyboard(), 0);
  ExpectServerInstancesFollow(draft, "Contact</a></p>", "Contact" + typed + "</a></p>");
}

// Save as Template over a page of the site, an instance of the site's
// template and a plain page: the window goes on with the new template as a
// new draft of the site, Page > Publish names it and sends it into the
// server's Templates folder, holding template markers only and its links
// written from there. No file the site had changes.
TEST_F(TemplateRoadDesktopTest, SaveAsTemplateMakesADraftOfTheSitePublishedIntoItsTemplates) {
  child_ = program_.Start({});
  ASSERT_TRUE(desktop_.WaitForActiveWindow("[Harbour Street Bakery")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(WaitForSplashGone());
  ASSERT_TRUE(desktop_.CloseSidebar());
  ASSERT_TRUE(desktop_.WaitUntilStill());
  const std::string site = "http://127.0.0.1:" + std::to_string(web_.port()) + "/www/";
  for (const auto& [page, name] :
       {std::pair<std::string, std::string>{"wholesale.html", "promo"}, {"about.html", "plain"}}) {
    SCOPED_TRACE(page);
    HandOver("browse.htm", "CZWorkspaceManager.getManager().setURLAndState('" + site + page + "', 'browse');");
    ASSERT_TRUE(WaitFor([&] { return Evaluate("CZWorkspaceManager.getManager().getURL()") == site + page; }));
    ASSERT_TRUE(desktop_.WaitUntilStill());
    Menu({"p", "e"});
    ASSERT_TRUE(WaitFor([&] { return WorkspaceState() == "edit"; })) << desktop_.ActiveWindowName();
    ASSERT_TRUE(WaitForProgramIdle());

    // File > Save as Template, the name typed.
    Keys("alt+f");
    ASSERT_TRUE(WaitFor([&] { return ProgramWindows() == 2; }));
    Keys("t");
    ASSERT_TRUE(desktop_.WaitForActiveWindow("Save as Template")) << desktop_.ActiveWindowName();
    ASSERT_TRUE(WaitForProgramIdle());
    ASSERT_TRUE(desktop_.Xdotool({"type", "--delay", "50", name}));
    Keys("Return");
    const std::string address = site + "Templates/" + name + ".dwt";
    if (name == "plain") {
      // A template without editable regions is saved only when the user
      // says so.
      ASSERT_TRUE(WaitFor([&] { return ProgramWindows() == 2 && WaitForProgramIdle(); }));
      Shot("no-regions-question");
      Keys("Return");
    }
    ASSERT_TRUE(WaitFor([&] { return Evaluate("CZWorkspaceManager.getManager().getURL()") == address; }))
        << "the window does not edit the template as a draft of the site: "
        << Evaluate("CZWorkspaceManager.getManager().getURL()");
    ASSERT_TRUE(WaitFor([&] { return ProgramWindows() == 1 && WaitForProgramIdle(); })) << desktop_.ActiveWindowName();
    Shot("saved-as-template-" + name);
    EXPECT_EQ(WorkspaceState(), "edit");

    // Page > Publish: Yes to a page no other page links to, the naming
    // step's own name, the success box.
    Keys("alt+p");
    ASSERT_TRUE(WaitFor([&] { return ProgramWindows() == 2; }));
    Keys("p");
    ASSERT_TRUE(WaitFor([&] { return ProgramWindows() == 2 && WaitForProgramIdle(); }));
    const std::string question = desktop_.ActiveWindow();
    Keys("Return");
    ASSERT_FALSE(desktop_.WaitForActiveWindowOtherThan({question}).empty());
    ASSERT_TRUE(WaitForProgramIdle());
    ASSERT_EQ(desktop_.ActiveWindowName(), "Name the New Page");
    Keys("Return");
    const bool published = desktop_.WaitForActiveWindow("Published");
    Shot("template-published-" + name);
    ASSERT_TRUE(published) << desktop_.ActiveWindowName();
    ASSERT_TRUE(WaitForProgramIdle());
    Keys("Return");
    ASSERT_TRUE(WaitFor([&] { return WorkspaceState() == "browse"; }));

    const std::string saved = ReadFile(Live() / "Templates" / (name + ".dwt"));
    EXPECT_EQ(saved.find("Instance"), std::string::npos) << saved;
    for (const char* part : {"<!-- TemplateBeginEditable name=\"doctitle\" -->", "href=\"../css/site.css\"",
                             "src=\"../images/logo.gif\"", "<a href=\"../contact.html\">Contact</a>"})
      EXPECT_NE(saved.find(part), std::string::npos) << part << " in\n" << saved;
    EXPECT_EQ(saved.find("href=\"css/"), std::string::npos) << saved;
  }
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(scratch_ / "site")) {
    if (!entry.is_regular_file()) continue;
    const fs::path name = fs::relative(entry.path(), scratch_ / "site");
    EXPECT_EQ(ReadFile(Live() / name), ReadFile(entry.path())) << name;
  }
}

}  // namespace template_road_desktop_test
