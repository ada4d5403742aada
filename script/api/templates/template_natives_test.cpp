// The template, library-item and shared-asset rows of the Document object on
// a template instance and a site the tests define, the template engine, the
// workspace and the dialog stood in for.
#include <memory>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_list.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "script/api/editing/editing_natives.h"
#include "script/api/templates/template_natives.h"
#include "script/api/view_test_fixture.h"

namespace {

using api_test::Utf8;
using api_test::ViewNativesTest;

// Two regions, a and b, hold one paragraph each, with a locked paragraph before each. The leading
// words differ, so a test can select by wording and know where it lands: a has index 0, b index 1.
constexpr char kInstance[] =
    "<html><!-- InstanceBegin template=\"/Templates/main.dwt\" codeOutsideHTMLIsLocked=\"false\" -->"
    "<head><title>t</title></head><body><p>locked one</p>"
    "<!-- InstanceBeginEditable name=\"a\" --><p>first region</p><!-- InstanceEndEditable -->"
    "<p>locked two</p>"
    "<!-- InstanceBeginEditable name=\"b\" --><p>second region</p><!-- InstanceEndEditable -->"
    "</body><!-- InstanceEnd --></html>";

struct TemplateSide {
  api_test::AddressWorkspace workspace;
  std::vector<std::string> calls;
  bool directEdit = false;
  int listEmpty = 0;
};
TemplateSide* g_templates = nullptr;

class TemplateNativesTest : public ViewNativesTest {
 protected:
  void SetUp() override {
    ViewNativesTest::SetUp();
    g_templates = &side_;
    side_.workspace.url = u"http://www.example.test/site/page.htm";
    GetWorkflowNeighbours().activeWorkspace = []() -> IScriptWorkspace* { return &g_templates->workspace; };
    GetEditingNeighbours().siteDirectEdit = [](const CString&) { return g_templates->directEdit; };
    TemplateNeighbours& t = GetTemplateNeighbours();
    t.workspaceEditing = [] { return true; };
    t.sharedAssetListEmpty = [](const CString&) { return g_templates->listEmpty; };
    t.updateCurrentPage = [](CorvelDoc*, const RunRange&, bool library, bool fromTemplate,
                             const TemplateReplacement* replacement) {
      // Each call is noted as words, so a test can compare flags and order at once: both flags
      // true without a replacement gives "update library template".
      g_templates->calls.push_back(std::string("update") + (library ? " library" : "") +
                                   (fromTemplate ? " template" : "") +
                                   (replacement ? " after " + Utf8(replacement->secondText) : ""));
      return true;
    };
  }
  void TearDown() override {
    // The workspace slot is emptied before g_templates becomes null, because its lambda takes an
    // address through that pointer.
    GetWorkflowNeighbours() = WorkflowNeighbours{};
    if (site_) CSites::Get().RemoveSite(site_);
    g_templates = nullptr;
    ViewNativesTest::TearDown();
  }

  // Puts the workspace's page inside a site whose files lie in the scratch folder's local
  // directory. The site list takes over the object; site_ is kept so that TearDown can remove it,
  // and stays null in tests that define no site.
  void DefineSite() {
    auto site = std::make_unique<CSiteInfo>();
    site->m_RootURL = u"http://www.example.test/site/";
    site->m_LocalDirectory = CString(pl::FromNative(scratch_ / "local")) + u"\\";
    site_ = CSites::Get().InsertSiteAt(0, std::move(site));
  }

  TemplateSide side_;
  CSiteInfo* site_ = nullptr;
};

TEST_F(TemplateNativesTest, EditableRegionOfTheSelection) {
  CorvelDoc* page = OpenPage("instance.htm", kInstance);
  // Select searches for the second text from the place of the first, so "second" to "region" ends
  // in b, not at the earlier word in a. For "locked one" to "first", both ends are outside b, then
  // only the end is in a, hence -2.
  const struct {
    const char* from;
    const char* to;
    const char* index;
  } cases[] = {
      {"first", "region", "0"},    {"second", "region", "1"},     {"first", "second", "-2"},
      {"locked two", "two", "-1"}, {"locked one", "first", "-2"},
  };
  for (const auto& c : cases) {
    Select(page, c.from, c.to);
    EXPECT_EQ(Evaluate(page, u"String(document.getSelectedEditableRegion())"), c.index) << c.from << " " << c.to;
  }
  EXPECT_EQ(Evaluate(page, u"document.getEditableRegionList().length"), "2");
  EXPECT_EQ(Evaluate(page, u"String(document.isTemplateInstance())"), "true");
  EXPECT_EQ(Evaluate(page, u"document.getAttachedTemplate()"), "/Templates/main.dwt");
}

TEST_F(TemplateNativesTest, UpdatesChooseLibraryItemsOrTemplate) {
  CorvelDoc* page = OpenPage("update.htm", kInstance);
  Select(page, "first", "first");
  // No argument means both sources, and the mixed case of the words shows that they are compared
  // without case.
  for (const char16_t* script :
       {u"document.updateCurrentPage()", u"document.updateCurrentPage('Template')",
        u"document.updateCurrentPage('LIBRARY')", u"document.editDocAndUpdateFromTemplate(1, 2, 'a', 3, 4, 'b')"}) {
    EXPECT_EQ(Evaluate(page, (CString(u"String(") + script + u")").GetString()), "true");
  }
  EXPECT_EQ(side_.calls, (std::vector<std::string>{"update library template", "update template", "update library",
                                                   "update template after b"}));
}

TEST_F(TemplateNativesTest, SharedAssetsFollowTheSiteAndItsLists) {
  CorvelDoc* page = OpenPage("assets.htm", "<html><body><p>x</p></body></html>");
  // No site is found, so the asset is allowed before the list is asked for.
  EXPECT_EQ(Evaluate(page, u"String(document.allowInsertSharedAsset())"), "true") << "no site";
  DefineSite();
  side_.listEmpty = 1;
  EXPECT_EQ(Evaluate(page, u"String(document.allowInsertSharedAsset())"), "false") << "an empty list";
  side_.listEmpty = 0;
  EXPECT_EQ(Evaluate(page, u"String(document.allowInsertSharedAsset())"), "true");
  // The same call gave true just before, so this false comes from the direct-edit answer alone.
  side_.directEdit = true;
  EXPECT_EQ(Evaluate(page, u"String(document.allowInsertSharedAsset())"), "false") << "a direct-edit site";
  EXPECT_EQ(Evaluate(page, u"document.getExtension()"), ".htm");
}

TEST_F(TemplateNativesTest, ChosenImagesGoInThroughTheInsertBar) {
  // Static, because the dialog lambda has no captures yet must hand out the choice and record the
  // kind.
  static int openedOn = -1;
  static SharedAssetChoice choice;
  TemplateNeighbours& t = GetTemplateNeighbours();
  t.sharedAssetDialog = [](int kind, SharedAssetChoice& chosen) {
    openedOn = kind;
    chosen = choice;
    return true;
  };
  t.insertBarObject = [](const CString& kind, const CString& address, const CString* text) {
    g_templates->calls.push_back(Utf8(kind) + " " + Utf8(address) + (text ? " " + Utf8(*text) : ""));
    return true;
  };
  DefineSite();
  scratch_.Write("local/images/a.gif", "GIF89a");
  CorvelDoc* page = OpenPage("insert.htm", "<html><body><p>x</p></body></html>");
  choice = {2, u"http://www.example.test/site/images/a.gif", u"the alt", true};
  EXPECT_EQ(Evaluate(page, u"String(document.doInsertSharedAssetDialog('image'))"), "true");
  EXPECT_EQ(openedOn, 2);
  EXPECT_EQ(side_.calls, (std::vector<std::string>{"Image images/a.gif the alt"}));

  pl::ScriptedMessageBoxes boxes;
  // This file was never written to the site's folder, so the existence check ends the call before
  // the insert bar and the count of calls stays at one.
  choice = {2, u"http://www.example.test/site/images/gone.gif", u"", true};
  EXPECT_EQ(Evaluate(page, u"String(document.doInsertSharedAssetDialog())"), "undefined");
  // Called without a word, the dialog opens on kind 0; 'image' above gave 2.
  EXPECT_EQ(openedOn, 0);
  ASSERT_EQ(boxes.Shown().size(), 1u) << "a missing asset is told to the user";
  EXPECT_EQ(side_.calls.size(), 1u);
}

}  // namespace
