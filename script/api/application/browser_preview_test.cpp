// Previewing pages in the listed outside browsers: the application's list
// holding stand-in browsers that record the arguments they are started with.
#include "script/api/application/browser_preview.h"

#include <string>
#include <vector>

#include "media/preview/browser_list.h"
#include "media/preview/testing/recording_browser.h"
#include "platform/fs/native_path.h"
#include "platform/win/system/message_box.h"
#include "script/api/api_test_fixture.h"
#include "script/runtime/script_messages.h"

namespace {

using api_test::ScriptApiTest;
using preview_testing::RecordingBrowser;

// Fills the shared browser list with three entries: Lumen at index 0 as primary, Vesper at 1 as
// secondary, and Other at 2 with no role. Lumen and Vesper record their arguments, while Other
// names a program that the fixture does not create.
class BrowserPreviewTest : public ScriptApiTest {
 protected:
  void SetUp() override {
    ScriptApiTest::SetUp();
    BrowserList& list = GetBrowserList();
    // The list outlives a test, so entries left from before would shift the indexes the tests rely
    // on.
    list.Clear();
    list.Append(u"Lumen", lumen_.Path(), 0);
    list.Append(u"Vesper", vesper_.Path(), 0);
    list.Append(u"Other", CString(pl::FromNative(scratch_ / "bin/other").c_str()), 0);
    list.SetRole(0, kBrowserRolePrimary);
    list.SetRole(1, kBrowserRoleSecondary);
  }

  void TearDown() override {
    GetBrowserList().Clear();
    ScriptApiTest::TearDown();
  }

  std::string NativeOfPage(const std::string& name) { return scratch_ / ("site/" + name); }

  RecordingBrowser lumen_{scratch_.path(), "lumen"};
  RecordingBrowser vesper_{scratch_.path(), "vesper"};
};

// Names match whatever their case, and an unknown name gives -1. The signature must follow a
// changed program path and return to its old value once the path is put back, since it depends on
// content alone.
TEST_F(BrowserPreviewTest, EntriesAreFoundByRoleOrName) {
  const struct {
    const char16_t* name;
    int index;
  } cases[] = {{u"", 0}, {u"PRIMARY", 0}, {u"Secondary", 1}, {u"other", 2}, {u"Nowhere", -1}};
  for (const auto& c : cases) EXPECT_EQ(FindBrowserIndex(c.name), c.index) << api_test::Utf8(c.name);
  BrowserList& list = GetBrowserList();
  const int before = BrowserListSignature();
  const CString path = list.At(1).programPath;
  list.At(1).programPath = u"/opt/vesper2";
  EXPECT_NE(BrowserListSignature(), before);
  list.At(1).programPath = path;
  EXPECT_EQ(BrowserListSignature(), before);
}

TEST_F(BrowserPreviewTest, BrowsingAPageStartsTheNamedBrowserOnce) {
  CorvelDoc* page = OpenPage("browse.htm", "<html><body><p>x</p></body></html>");
  scratch_.Write("site/other.htm", "<html></html>");
  Evaluate(page, u"tl.browseDocument('other.htm', 'Secondary')");
  // The relative URL was resolved against the folder of the calling page, browse.htm, and arrives
  // as a native path.
  EXPECT_EQ(vesper_.NextArgs(), std::vector<std::string>{NativeOfPage("other.htm")});

  // The missing program's message runs while the preview is under way; a
  // preview asked for meanwhile is ignored.
  pl::SetMessageBoxHook([&](const pl::MessageBoxRequest&) {
    // Runs inside the outer browseDocument call, whose guard is still set, so this call returns
    // before it looks up Lumen.
    Evaluate(page, u"tl.browseDocument('other.htm', 'Lumen')");
    return IDOK;
  });
  Evaluate(page, u"tl.browseDocument('other.htm', 'Other')");
  // The hook refers to this test's local page and must not stay installed.
  pl::SetMessageBoxHook(nullptr);
  EXPECT_TRUE(lumen_.NextArgs(1000).empty()) << "the nested preview started nothing";

  const std::string error = Evaluate(page, u"tl.browseDocument('other.htm', 'Nowhere')", false);
  EXPECT_NE(error.find(api_test::Utf8(FormatScriptMessage(9523))), std::string::npos) << error;
  // With no browser named, the URL skips the list lookup and must keep its final slash.
  Evaluate(page, u"tl.browseDocument('http://example.test/site/')");
  EXPECT_EQ(lumen_.NextArgs(), std::vector<std::string>{"http://example.test/site/"}) << "the primary browser";
  // The window's open is the same native.
  Evaluate(page, u"open('http://example.test/other')");
  EXPECT_EQ(lumen_.NextArgs(), std::vector<std::string>{"http://example.test/other"});
  // This test writes no page.htm: the path is handed over without a check that the file exists.
  Evaluate(page, u"open('page.htm', 'Vesper')");
  EXPECT_EQ(vesper_.NextArgs(), std::vector<std::string>{NativeOfPage("page.htm")});
}

}  // namespace
