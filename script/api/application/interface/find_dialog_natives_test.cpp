// The find set-up natives over the program's search context: the query a
// script sets up reaches the context's dialog, which setUpFind marks as set
// up by a script.
#include "engine/document/search/search_test_support.h"
#include "script/api/api_test_fixture.h"
#include "script/api/application/interface/find_natives.h"

namespace {

using api_test::ScriptApiTest;

// Uses the engine's own find operations with a test host in place of the real dialog, so a
// script's call runs through to the search context.
class FindDialogNativesTest : public ScriptApiTest {
 protected:
  void SetUp() override {
    ScriptApiTest::SetUp();
    InstallSearchHost(&host_);
    page_ = OpenPage("find.htm", "<html><body><p>a cat</p></body></html>");
  }

  void TearDown() override {
    // The context goes before the host, whose dialog it refers to; the host pointer is then
    // cleared because host_ ends with the fixture.
    DestroySearchContext();
    InstallSearchHost(nullptr);
    ScriptApiTest::TearDown();
  }

  search_test::TestHost host_;
  CorvelDoc* page_ = nullptr;
};

TEST_F(FindDialogNativesTest, SetUpFindMarksTheContextsDialogAndSetUpFindReplaceDoesNot) {
  // The replacing form runs first, while the mark is still unset, so the check below can tell the
  // two forms apart.
  Evaluate(page_, u"tl.setUpFindReplace({searchString: 'cat', replaceString: 'dog', searchSource: false})");
  ASSERT_NE(GetSearchContext(), nullptr);
  EXPECT_EQ(GetSearchContext()->Dialog(), &host_.dialog);
  EXPECT_EQ(GetSearchContext()->Query().GetTopText(), CString(u"cat"));
  EXPECT_FALSE(host_.dialog.setUpByScript);

  // The new search text replaces the old one in the context, and this time the dialog is marked.
  Evaluate(page_, u"tl.setUpFind({searchString: 'sat', searchSource: false})");
  EXPECT_EQ(GetSearchContext()->Query().GetTopText(), CString(u"sat"));
  EXPECT_TRUE(host_.dialog.setUpByScript);
}

TEST_F(FindDialogNativesTest, AFailedSetUpLeavesTheDialogUnmarked) {
  Evaluate(page_, u"tl.setUpFindReplace({searchString: 'cat', replaceString: 'dog', searchSource: false})");
  ASSERT_NE(GetSearchContext(), nullptr);
  // Fails for want of searchSource. The query of the earlier call has to survive, which shows that
  // the parameters are checked before the context is touched.
  Evaluate(page_, u"tl.setUpFind({searchString: 'sat'})", false);
  EXPECT_FALSE(host_.dialog.setUpByScript);
  EXPECT_EQ(GetSearchContext()->Query().GetTopText(), CString(u"cat"));
}

}  // namespace
