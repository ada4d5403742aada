// The start page object's lists over the application's recent files, the
// start page's document types and template categories (doubles), and its
// actions.
#include <string>
#include <vector>

#include "platform/afx/recent_file_list.h"
#include "platform/afx/win_app.h"
#include "script/api/api_test_fixture.h"
#include "script/api/application/start_page_class.h"

namespace {

using api_test::ScriptApiTest;

// Owns the application object whose recent file list the RecentFileList native reads.
class StartPageTest : public ScriptApiTest {
 protected:
  CWinApp app_;
};

TEST_F(StartPageTest, ListsAndActions) {
  CorvelDoc* page = OpenPage("start.htm", "<html><body></body></html>");
  // No recent file list has been set yet, so this covers the null branch: an empty array.
  EXPECT_EQ(Evaluate(page, u"tl.startPage.recentFileList.length"), "0");
  app_.m_pRecentFileList = std::make_unique<CRecentFileList>(0, u"Recent File List", u"File%d", 4, 40);
  // The file added last comes first, which is why two.htm leads the expected labels.
  app_.m_pRecentFileList->Add(u"/site/a/one.htm");
  app_.m_pRecentFileList->Add(u"");
  app_.m_pRecentFileList->Add(u"/site/b/two.htm");
  EXPECT_EQ(Evaluate(page, u"var r = tl.startPage.recentFileList; r.map(function(e) { return e.label; }).join()"),
            "b/two.htm,a/one.htm")
      << "the empty entry leaves no hole";
  EXPECT_EQ(Evaluate(page, u"/^qvinternal:opendocument=file:.*\\/site\\/b\\/two.htm$/.test(r[0].url)"), "true");

  // The slots are plain function pointers, so the lambdas cannot capture; what they share with the
  // test has to be static.
  static std::vector<CString> categories;
  static CString navigated;
  StartPageNeighbours& n = GetStartPageNeighbours();
  n.templateCategories = [] { return categories; };
  n.newFileTypeIds = [] { return std::vector<CString>{u"HTML", u"NoSuchType"}; };
  n.navigate = [](const CString& address) { navigated = address; };
  categories = {u"A", u"B", u"C", u"D", u"E", u"F", u"G"};
  // Each label is joined with the last digit of its link. Seven categories go in and G is dropped,
  // so the numbers run from 4 to 9 and stay single digits.
  EXPECT_EQ(Evaluate(page, u"tl.startPage.templateList.map(function(e) { return e.label + e.url.slice(-1); }).join()"),
            "A4,B5,C6,D7,E8,F9");
  // NoSuchType has no document type, so one entry of the two ids remains.
  EXPECT_EQ(Evaluate(page, u"var f = tl.startPage.newFileList; f.length + ':' + f[0].url"),
            "1:qvinternal:newdocument=HTML");
  EXPECT_EQ(Evaluate(page, u"typeof tl.startPage.doAction('qvinternal:newdocument=HTML')"), "undefined");
  EXPECT_EQ(navigated, CString(u"qvinternal:newdocument=HTML"));
  // The missing argument must be reported under the script name of the native.
  EXPECT_NE(Evaluate(page, u"tl.startPage.doAction()", false).find("doAction"), std::string::npos);

  static int asked = 0;
  n.internetConnected = [] { return ++asked > 0; };
  // Two reads of 1 add up to 2, which also shows that the getter returns numbers. The double
  // counts its calls, so the check after this proves that the second read used the remembered
  // answer.
  EXPECT_EQ(Evaluate(page, u"tl.startPage.isConnectedToInternet + tl.startPage.isConnectedToInternet"), "2");
  EXPECT_EQ(asked, 1) << "asked once per run";
  EXPECT_EQ(Evaluate(page, u"tl.startPage.shouldShow"), "1");
  EXPECT_EQ(Evaluate(page, u"tl.startPage.gradientColors.length"), "2");
}

}  // namespace
