// Previewing pages in the listed outside browsers, the list stood in for
// by two entries and a recording preview.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "script/api/api_test_fixture.h"
#include "script/api/application/browser_preview.h"
#include "script/runtime/script_messages.h"

namespace {

using api_test::ScriptApiTest;

std::vector<BrowserEntry> g_browsers;
std::vector<std::string>* g_previews = nullptr;
std::function<void()> g_duringPreview;

class BrowserPreviewTest : public ScriptApiTest {
 protected:
  void SetUp() override {
    ScriptApiTest::SetUp();
    g_browsers = {{1, u"Lumen", u"/opt/lumen"}, {2, u"Vesper", u"/opt/vesper"}, {0, u"Other", u"/opt/other"}};
    g_previews = &previews_;
    BrowserNeighbours& n = GetBrowserNeighbours();
    n.browsers = [] { return g_browsers; };
    n.previewInBrowser = [](int index, const CString& path) {
      const int slash = std::max(path.ReverseFind(u'/'), path.ReverseFind(u'\\'));
      g_previews->push_back(std::to_string(index) + " " + api_test::Utf8(path.Mid(slash + 1)));
      if (g_duringPreview) g_duringPreview();
    };
    n.openInExternalBrowser = [](const CString& url) { g_previews->push_back("outside " + api_test::Utf8(url)); };
  }

  void TearDown() override {
    g_duringPreview = nullptr;
    g_previews = nullptr;
    ScriptApiTest::TearDown();
  }

  std::vector<std::string> previews_;
};

TEST_F(BrowserPreviewTest, EntriesAreFoundByKindOrName) {
  const struct {
    const char16_t* name;
    int index;
  } cases[] = {{u"", 0}, {u"PRIMARY", 0}, {u"Secondary", 1}, {u"other", 2}, {u"Nowhere", -1}};
  for (const auto& c : cases) EXPECT_EQ(FindBrowserIndex(c.name), c.index) << api_test::Utf8(c.name);
  const int before = BrowserListSignature();
  g_browsers[1].path = u"/opt/vesper2";
  EXPECT_NE(BrowserListSignature(), before);
  g_browsers[1].path = u"/opt/vesper";
  EXPECT_EQ(BrowserListSignature(), before);
}

TEST_F(BrowserPreviewTest, BrowsingAPageUsesTheNamedBrowserOnce) {
  CorvelDoc* page = OpenPage("browse.htm", "<html><body><p>x</p></body></html>");
  g_duringPreview = [this, page] { Evaluate(page, u"tl.browseDocument('nested.htm', 'Lumen')"); };
  Evaluate(page, u"tl.browseDocument('other.htm', 'Secondary')");
  EXPECT_EQ(previews_, std::vector<std::string>{"1 other.htm"});
  g_duringPreview = nullptr;
  const std::string error = Evaluate(page, u"tl.browseDocument('other.htm', 'Nowhere')", false);
  EXPECT_NE(error.find(api_test::Utf8(FormatScriptMessage(9523))), std::string::npos) << error;
  Evaluate(page, u"tl.browseDocument('http://example.test/site/')");
  EXPECT_EQ(previews_.back(), "outside http://example.test/site/");
  // The window's open is the same native.
  Evaluate(page, u"open('http://example.test/other/')");
  EXPECT_EQ(previews_.back(), "outside http://example.test/other/");
  Evaluate(page, u"open('page.htm', 'Vesper')");
  EXPECT_EQ(previews_.back(), "1 page.htm");
}

}  // namespace
