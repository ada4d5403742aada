// Server-side includes on a desktop of the test's own. The sample site's
// order page, opened on the command line in the site the user defined over
// it, and a page of a site on a loopback FTP server, taken as a draft: each
// include shows the included file as a locked region that typing does not
// change, and the page saved or published after an edit elsewhere is the
// file it was read from with that edit alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "SiteFTP/definitions/site_info.h"
#include "platform/fs/native_path.h"
#include "platform/net/loopback_http_server.h"
#include "platform/net/verir/ftp_test_server.h"
#include "testing/loopback_ftp_site.h"
#include "testing/program_desktop_test.h"
#include "testing/program_process.h"
#include "testing/program_site_list.h"
#include "testing/served_folder.h"

// Named: the program tests share unity batches.
namespace server_side_includes_desktop_test {

using program_process::ReadFile;

constexpr char kInclude[] = "<!--#include virtual=\"/includes/footer.html\" -->";
// Text of the included footer, which the page itself does not hold.
constexpr char kFooterText[] = "Our ingredients";

class ActiveContentRoadIncludeDesktopTest : public desktop_session::ProgramDesktopTest {
 protected:
  ActiveContentRoadIncludeDesktopTest() : ProgramDesktopTest("include-road-desktop") {}

  // The sample site's copy is a site of the user's: its root is where the
  // include's address starts.
  void SetUp() override {
    ProgramDesktopTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    SaveProgramSiteList(scratch_.path(), [&](CSites& sites) {
      auto site = std::make_unique<CSiteInfo>();
      site->m_SiteName = u"Bakery";
      site->m_LocalDirectory = CString(pl::FromNative((scratch_ / "site"))) + u"\\";
      site->m_UseMetafile = false;
      sites.AddSite(std::move(site));
    });
  }

  // The caret put into the first text of the page's BODY that holds the
  // words, a few characters in.
  std::string PlaceCaretIn(const std::string& words) {
    return Evaluate(
        "(function () { var dom = tl.getDocumentDOM(tl.getDocumentList()[0].URL);"
        " function find(node) { if (node.nodeType == 3 && node.data.indexOf('" +
        words +
        "') >= 0) return node;"
        " for (var i = 0; i < node.childNodes.length; i++) { var f = find(node.childNodes[i]); if (f) return f; }"
        " return null; }"
        " var text = find(dom.body); if (!text) return 'not found';"
        " var at = dom.nodeToOffsets(text); dom.setSelection(at[0] + 3, at[0] + 3); return 'set'; })()");
  }
  // Whether the keyboard is in the page and the program took all input.
  bool ReadyForKeys() { return Evaluate("tl.getFocus(true)") == "document" && WaitForProgramIdle(); }
  // Typed at a few characters into the page's first text holding the words,
  // once the page shows them.
  void TypeInto(const std::string& words, const std::string& text) {
    ASSERT_EQ(PlaceCaretIn(words), "set");
    ASSERT_TRUE(WaitFor([&] { return ReadyForKeys(); }));
    ASSERT_TRUE(desktop_.Xdotool({"type", "--delay", "100", text}));
  }
  // Keys typed with the caret inside the included footer land before it,
  // the locked region keeping its text; then an edit in the page's own
  // text: once it is in, the keys before it were handled too.
  void TypeBesideTheLockedFooter() {
    TypeInto(kFooterText, "Zq");
    ASSERT_TRUE(WaitFor([&] { return ProgramWindows() == 1 && WaitForProgramIdle(); }))
        << desktop_.ActiveWindowName() << DescribeWindowsBesides({});
    TypeInto("Order for collection", "Fresh");
    std::string body;
    ASSERT_TRUE(WaitFor([&] {
      body = Evaluate(kActivePageBody);
      return body.find("OrdFresher for collection") != std::string::npos;
    })) << body;
    const size_t lock = body.find("QV_SSI");
    ASSERT_NE(lock, std::string::npos) << body;
    EXPECT_LT(body.find("Zq"), lock) << body;
    EXPECT_NE(body.find(kFooterText, lock), std::string::npos) << body;
  }
};

TEST_F(ActiveContentRoadIncludeDesktopTest, TheOrderPagesIncludeShowsLockedAndThePageSavesAsItWasRead) {
  const std::string page = scratch_ / "site/order.asp";
  const std::string original = ReadFile(page);
  ASSERT_NE(original.find(kInclude), std::string::npos);
  ASSERT_EQ(original.find(kFooterText), std::string::npos);
  child_ = program_.Start({page});
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [Order online")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  ASSERT_TRUE(WaitForSplashGone());
  const std::string shown = Evaluate(kActivePageBody);
  ASSERT_NE(shown.find(kFooterText), std::string::npos) << "the include shows nothing:\n" << shown;

  ASSERT_NO_FATAL_FAILURE(TypeBesideTheLockedFooter());

  // The file is the page as read, the include comment and all, with the
  // typed keys alone added.
  Keys("ctrl+s");
  std::string saved;
  ASSERT_TRUE(WaitFor([&] {
    saved = ReadFile(page);
    return saved != original;
  })) << "nothing saved";
  std::string expected = original;
  expected.insert(expected.find(kInclude), "Zq");
  expected.insert(expected.find("Order for collection") + 3, "Fresh");
  EXPECT_EQ(saved, expected);
}

class ActiveContentRoadIncludeDraftDesktopTest : public ActiveContentRoadIncludeDesktopTest {
 protected:
  static constexpr char kPage[] =
      "<html><head><title>Loop home</title></head><body>\n<h1>Order for collection</h1>\n"
      "<!--#include virtual=\"/includes/footer.html\" -->\n</body></html>\n";
  static constexpr char kFooter[] = "<p>Our ingredients are local.</p>\n";

  // The site's page and its footer on the server; the footer in the local
  // folder too, as the site's copy holds it.
  void SetUp() override {
    ProgramDesktopTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    std::filesystem::create_directories(ftp_.root() + "/www/includes");
    std::ofstream(ftp_.root() + "/www/index.htm", std::ios::binary) << kPage;
    std::ofstream(ftp_.root() + "/www/includes/footer.html", std::ios::binary) << kFooter;
    std::filesystem::create_directories(scratch_ / "loop-local/includes");
    std::ofstream(scratch_ / "loop-local/includes/footer.html", std::ios::binary) << kFooter;
    program_.AddEnvironment("no_proxy=*");
    SaveProgramSiteList(scratch_.path(), [&](CSites& sites) {
      sites.AddSite(MakeWwwFtpSite(u"Loop", http_.Url("/"), scratch_ / "loop-local", ftp_.port(),
                                   {u"Ann", u"Ann", u"ann@site.test"}));
    });
  }

  QVVerIR::testing::FtpTestServer ftp_;
  pl::LoopbackHttpServer http_{ServeFolderAsHtml(ftp_.root() + "/www")};
};

TEST_F(ActiveContentRoadIncludeDraftDesktopTest, ADraftsIncludeShowsLockedAndThePagePublishesAsItWasRead) {
  child_ = program_.Start({});
  ASSERT_TRUE(desktop_.WaitForActiveWindow("[Loop home]")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(WaitForSplashGone());
  ASSERT_TRUE(desktop_.CloseSidebar());
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("alt+p");
  Keys("e");
  ASSERT_TRUE(WaitFor([&] { return WorkspaceState() == "edit"; })) << program_.Printed();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  std::string body;
  ASSERT_TRUE(WaitFor([&] {
    body = Evaluate(kActivePageBody);
    return body.find("QV_SSI") != std::string::npos;
  })) << "the draft's include shows nothing:\n"
      << body;
  EXPECT_NE(body.find(kFooterText, body.find("QV_SSI")), std::string::npos) << body;

  ASSERT_NO_FATAL_FAILURE(TypeBesideTheLockedFooter());

  // Saved, the draft in the site's local folder is the page as read with
  // the typed keys alone added; Page > Publish sends it so.
  std::string expected = kPage;
  expected.insert(expected.find(kInclude), "Zq");
  expected.insert(expected.find("Order for collection") + 3, "Fresh");
  Keys("ctrl+s");
  std::string draft;
  EXPECT_TRUE(WaitFor([&] {
    draft = ReadFile(scratch_ / "loop-local/index.htm");
    return draft == expected;
  })) << draft;
  Keys("alt+p");
  Keys("p");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Published")) << desktop_.ActiveWindowName() << program_.Printed();
  Keys("Return");
  EXPECT_EQ(ReadFile(ftp_.root() + "/www/index.htm"), expected);
}

}  // namespace server_side_includes_desktop_test
