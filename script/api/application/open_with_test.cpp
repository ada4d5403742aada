// Opening a page or a site's file with a program the user picks, the
// open-with operation and the site's file view stood in for.
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_list.h"
#include "script/api/api_test_fixture.h"
#include "script/api/application/open_with.h"

namespace {

using api_test::ScriptApiTest;

// The hooks are plain function pointers, so their lambdas cannot capture the fixture; they reach
// its list through this pointer.
std::vector<std::string>* g_opened = nullptr;

TEST(JoinSiteRelativePathTest, PathsStayInsideTheSiteRoot) {
  // Covers both kinds of slash, doubled slashes and "." segments. In "a/../../x.htm" the first
  // ".." only undoes a, and the second one leaves the root. The path is compared only for cases
  // that stay inside.
  const struct {
    const char16_t* relative;
    bool inside;
    const char* path;
  } cases[] = {
      {u"a/b.htm", true, "C:\\site\\a\\b.htm"},
      {u"./a/../b.htm", true, "C:\\site\\b.htm"},
      {u"a//b.htm", true, "C:\\site\\a\\b.htm"},
      {u"../other/x.htm", false, ""},
      {u"a/../../x.htm", false, ""},
      {u"a\\..\\..\\x.htm", false, ""},
  };
  for (const auto& c : cases) {
    CString path;
    EXPECT_EQ(JoinSiteRelativePath(u"C:\\site", c.relative, path), c.inside) << api_test::Utf8(c.relative);
    if (c.inside) {
      EXPECT_EQ(api_test::Utf8(path), c.path) << api_test::Utf8(c.relative);
    }
  }
}

// Defines one site and installs hooks that record instead of acting. Opened paths and shown
// messages go into the same list, messages with a "message " prefix, so a test can tell a refusal
// from an open.
class OpenWithTest : public ScriptApiTest {
 protected:
  void SetUp() override {
    ScriptApiTest::SetUp();
    g_opened = &opened_;
    CSiteInfo site;
    site.m_SiteName = u"Bakery";
    site.m_LocalDirectory = u"C:\\bakery";
    CSites::Get().Add(std::move(site));
    OpenWithNeighbours& n = GetOpenWithNeighbours();
    n.fetchSiteFile = [](const CString&, const CString&) { return true; };
    n.refreshSiteFiles = [](const CString&) {};
    n.openWith = [](const CString& path) {
      g_opened->push_back(api_test::Utf8(path));
      return 0;
    };
    n.showMessage = [](const CString& text) { g_opened->push_back("message " + api_test::Utf8(text)); };
  }

  void TearDown() override {
    CSites::Get().RemoveAll();
    // Cleared because the list it points to goes away with the fixture.
    g_opened = nullptr;
    ScriptApiTest::TearDown();
  }

  std::vector<std::string> opened_;
};

// The script writes bakery while the site is Bakery, so the lookup's disregard for case is
// exercised too. The call without arguments and the call without an openWith hook must both fail
// without adding to the list.
TEST_F(OpenWithTest, ASiteFileOpensFromTheSiteRootOnly) {
  CorvelDoc* page = OpenPage("open.htm", "<html><body></body></html>");
  Evaluate(page, u"tl.openWithBrowseDialog('%%SERVER%%bakery/images/a.gif')");
  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_EQ(opened_[0], "C:\\bakery\\images\\a.gif");
  Evaluate(page, u"tl.openWithBrowseDialog('%%SERVER%%bakery/../../secret.txt')");
  ASSERT_EQ(opened_.size(), 2u);
  EXPECT_EQ(opened_[1].rfind("message ", 0), 0u) << "refused, not opened";
  Evaluate(page, u"tl.openWithBrowseDialog()", false);
  EXPECT_EQ(opened_.size(), 2u);
  GetOpenWithNeighbours().openWith = nullptr;
  const std::string refused = Evaluate(page, u"tl.openWithBrowseDialog('file:///C|/bakery/a.gif')", false);
  EXPECT_NE(refused.find("openWithBrowseDialog could not be carried out"), std::string::npos) << refused;
  EXPECT_EQ(opened_.size(), 2u);
}

}  // namespace
