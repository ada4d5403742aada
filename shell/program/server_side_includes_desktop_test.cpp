// The sample site's order page, opened on the command line on a desktop of
// the test's own in the site the user defined over it: its server-side include shows the included footer as a
// locked region that typing does not change, and the page saved after an
// edit elsewhere is the file it was read from with that edit alone.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "SiteFTP/definitions/site_info.h"
#include "platform/fs/native_path.h"
#include "shell/app/testing/program_desktop_test.h"
#include "shell/app/testing/program_process.h"
#include "shell/program/testing/program_site_list.h"

// Named: the program tests share unity batches.
namespace server_side_includes_desktop_test {

using desktop_session::WaitFor;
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

  // Keys typed with the caret inside the included footer land before it:
  // the locked region keeps its text.
  ASSERT_EQ(PlaceCaretIn(kFooterText), "set");
  ASSERT_TRUE(WaitFor([&] { return ReadyForKeys(); }));
  ASSERT_TRUE(desktop_.Xdotool({"type", "--delay", "100", "Zq"}));
  ASSERT_TRUE(WaitFor([&] { return ProgramWindows() == 1 && WaitForProgramIdle(); }))
      << desktop_.ActiveWindowName() << DescribeWindowsBesides({});
  // Then an edit in the page's own text: once it is in, the keys before it
  // were handled too.
  ASSERT_EQ(PlaceCaretIn("Order for collection"), "set");
  ASSERT_TRUE(WaitFor([&] { return ReadyForKeys(); }));
  ASSERT_TRUE(desktop_.Xdotool({"type", "--delay", "100", "Fresh"}));
  std::string body;
  ASSERT_TRUE(WaitFor([&] {
    body = Evaluate(kActivePageBody);
    return body.find("OrdFresher for collection") != std::string::npos;
  })) << body;
  const size_t lock = body.find("QV_SSI");
  ASSERT_NE(lock, std::string::npos) << body;
  EXPECT_LT(body.find("Zq"), lock) << body;
  EXPECT_NE(body.find(kFooterText, lock), std::string::npos) << body;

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

}  // namespace server_side_includes_desktop_test
