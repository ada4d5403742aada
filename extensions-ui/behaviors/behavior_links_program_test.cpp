// Behavior calls in the running program: a page saved into another folder
// moves the addresses its behaviors are given, Edit > Undo moves them back,
// and the site's link scan finds them. The behaviors panel is not in the
// program yet: two behavior documents, made and scripted as it makes them,
// stand in for its list.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_cache/site_file.h"
#include "SiteFTP/definitions/site_cache/site_file_link_processor.h"
#include "SiteFTP/definitions/site_cache/site_link.h"
#include "SiteFTP/definitions/site_cache/site_mgr.h"
#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "platform/fs/native_path.h"
#include "script/documents/installed_behaviors.h"
#include "script/runtime/js_evaluate.h"
#include "script/runtime/js_interp.h"
#include "script/runtime/script_host.h"
#include "templates/apply/apply_template.h"
#include "testing/running_program.h"

namespace {

const InstalledBehaviorList* g_programBehaviors = nullptr;

class BehaviorLinksProgramTest : public RunningProgramTest {
 protected:
  void SetUp() override {
    RunningProgramTest::SetUp();
    AddBehavior(u"QV_swapImage", "function identifyBehaviorArguments(call) { return 'NS,IE,URL,other'; }");
    AddBehavior(u"QV_popupMsg", "function identifyBehaviorArguments(call) { return 'other'; }");
    g_programBehaviors = &behaviors_;
    GetBehaviorListServices().installedBehaviors = [] { return g_programBehaviors; };
  }
  void TearDown() override {
    GetBehaviorListServices() = BehaviorListServices();
    g_programBehaviors = nullptr;
    for (const InstalledBehavior& behavior : behaviors_) GetScriptHostServices().closeDocument(behavior.document);
    CSites::Get().RemoveAll();
    RunningProgramTest::TearDown();
  }

  // A behavior file of the configuration's kind, opened as a command
  // document.
  void AddBehavior(const char16_t* functionName, const std::string& script) {
    const std::string path = PagePath(pl::ToUtf8(functionName) + ".htm");
    std::ofstream(path) << "<html><head><title>behavior</title><script>" << script
                        << "</script></head><body></body></html>";
    const ScriptHostServices& host = GetScriptHostServices();
    CorvelDoc* document = host.newDocumentForOpening(true);
    ASSERT_NE(document, nullptr);
    behaviors_.push_back({functionName, document});
    ASSERT_TRUE(host.openDocument(document, CString(pl::FromUtf8(path))));
  }
  // A site whose local root is the "site" folder of the pages, in the
  // Windows form the site cache takes.
  CSiteInfo* AddSite() {
    std::filesystem::create_directories(PagePath("site"));
    CSiteInfo definition;
    definition.m_SiteName = u"Behaviors";
    definition.m_LocalDirectory = CString(pl::FromNative(PagePath("site"))) + u"\\";
    return CSites::Get().Add(std::move(definition));
  }
  CorvelDoc* OpenDocument(const std::string& name, const std::string& markup) {
    if (!OpenPage(name, markup)) return nullptr;
    CorvelView* view = GetActiveCorvelView();
    return view ? view->GetCorvelDocument() : nullptr;
  }
  static std::string Written(CorvelDoc* doc) {
    CString text;
    EXPECT_TRUE(doc->WriteSource(text));
    return pl::ToUtf8(text.View());
  }
  std::string Evaluate(CorvelDoc* page, const char16_t* script) {
    SetJSCurrentDocument(page);
    CString result;
    EXPECT_EQ(JSEvaluateInDocument(nullptr, page, script, u"undo.js", CString(), 1, u"test", &result, 0, true, true,
                                   true, true, 0, false),
              0)
        << pl::ToUtf8(result.View());
    return pl::ToUtf8(result.View());
  }

  InstalledBehaviorList behaviors_;
};

constexpr char kSwapPage[] =
    "<html><head><title>Swap</title></head><body>"
    "<a href=\"other.html\" onMouseOver=\"QV_swapImage('logo','','images/a.gif',1);QV_popupMsg('images/a.gif')\">"
    "<img name=\"logo\" src=\"images/logo.gif\"></a></body></html>";

// The save keeps its relocation out of the page's history: the page stays
// right for its new folder.
TEST_F(BehaviorLinksProgramTest, SavingIntoASubfolderMovesTheAddressesBehaviorsAreGiven) {
  CorvelDoc* doc = OpenDocument("page.html", kSwapPage);
  ASSERT_NE(doc, nullptr);
  std::filesystem::create_directories(PagePath("sub"));
  ASSERT_TRUE(doc->OnSaveDocument(CString(pl::FromUtf8(PagePath("sub/page.html")))));
  std::ifstream in(PagePath("sub/page.html"), std::ios::binary);
  std::ostringstream saved;
  saved << in.rdbuf();
  EXPECT_NE(saved.str().find("onMouseOver=\"QV_swapImage('logo','','../images/a.gif',1);QV_popupMsg('images/a.gif')\""),
            std::string::npos)
      << "only the declared address moves: " << saved.str();
  EXPECT_NE(saved.str().find("src=\"../images/logo.gif\""), std::string::npos) << saved.str();
}

// A file renamed in the site has the links to it rewritten in the open page
// as the user's own edit.
TEST_F(BehaviorLinksProgramTest, RenamingAnImageInTheSiteRewritesTheBehaviorsArgumentAndUndoPutsItBack) {
  CSiteInfo* site = AddSite();
  CorvelDoc* doc = OpenDocument("site/page.html", kSwapPage);
  ASSERT_NE(doc, nullptr);
  const std::string before = Written(doc);
  SiteMgr* manager = SiteMgr::GetForSite(site, true);
  ASSERT_NE(manager, nullptr);
  SiteFile* page = manager->GetFileForLocalPath(site->m_LocalDirectory + u"page.html", false);
  ASSERT_NE(page, nullptr);
  {
    SiteFileLinkProcessor processor(*page);
    EXPECT_TRUE(processor.ReplaceLinks(u"images/a.gif", u"images/renamed.gif"));
  }
  const std::string renamed = Written(doc);
  EXPECT_NE(renamed.find("QV_swapImage('logo','','images/renamed.gif',1);QV_popupMsg('images/a.gif')"),
            std::string::npos)
      << renamed;
  Evaluate(doc, u"tl.doMenuCommand('TLMenu_Edit_Undo')");
  EXPECT_EQ(Written(doc), before);
  manager->Release();
}

TEST_F(BehaviorLinksProgramTest, TheSiteCacheFindsTheAddressesBehaviorsAreGiven) {
  CSiteInfo* site = AddSite();
  std::ofstream(PagePath("site/index.html")) << kSwapPage;
  SiteMgr* manager = SiteMgr::GetForSite(site, true);
  ASSERT_NE(manager, nullptr);
  SiteFile* page = manager->GetFileForLocalPath(site->m_LocalDirectory + u"index.html", false);
  ASSERT_NE(page, nullptr);
  page->MarkLinksStale();
  page->Update(true, 0, false, false, false);
  std::vector<std::string> targets;
  for (const SiteLink* link : page->Outgoing()) {
    targets.push_back(link->GetTarget() ? pl::ToUtf8(link->GetTarget()->GetPath()) : "-");
  }
  EXPECT_EQ(targets, (std::vector<std::string>{"other.html", "images/a.gif", "images/logo.gif"}));
  manager->Release();
}

// A template's behavior calls, in its event handlers and its scripts, name
// addresses from the template's folder: the page made from it names them
// from its own. Calls of no installed behavior and template expressions are
// left as written.
TEST_F(BehaviorLinksProgramTest, APageMadeFromATemplateGetsTheBehaviorAddressesOfItsOwnFolder) {
  std::filesystem::create_directories(PagePath("site/Templates"));
  std::filesystem::create_directories(PagePath("site/news"));
  std::ofstream(PagePath("site/Templates/main.dwt"))
      << "<html><head><title>T</title><script>function go() { QV_swapImage('j','','../images/b.gif',1); "
         "other('../images/b.gif'); }</script></head><body>"
         "<a href=\"../index.html\" onMouseOver=\"QV_swapImage('logo','','../images/a.gif',1)\">"
         "<img name=\"logo\" src=\"../images/logo.gif\"></a>"
         "<!-- TemplateBeginEditable name=\"content\" -->c<!-- TemplateEndEditable --></body></html>";
  TemplateApplication page;
  page.pagePath = CString(pl::FromNative(PagePath("site/news/page.html")));
  page.newTemplatePath = CString(pl::FromNative(PagePath("site/Templates/main.dwt")));
  ASSERT_LT(ApplyTemplateToText(page), kApplyFileError);
  const std::string text = pl::ToUtf8(page.pageText.View());
  EXPECT_NE(text.find("onMouseOver=\"QV_swapImage('logo','','../images/a.gif',1)\""), std::string::npos) << text;
  EXPECT_NE(text.find("QV_swapImage('j','','../images/b.gif',1); other('../images/b.gif');"), std::string::npos)
      << text;

  std::ofstream(PagePath("site/top.html")) << "";
  TemplateApplication top;
  top.pagePath = CString(pl::FromNative(PagePath("site/top.html")));
  top.newTemplatePath = page.newTemplatePath;
  ASSERT_LT(ApplyTemplateToText(top), kApplyFileError);
  const std::string rooted = pl::ToUtf8(top.pageText.View());
  EXPECT_NE(rooted.find("onMouseOver=\"QV_swapImage('logo','','images/a.gif',1)\""), std::string::npos) << rooted;
  EXPECT_NE(rooted.find("QV_swapImage('j','','images/b.gif',1); other('../images/b.gif');"), std::string::npos)
      << "only the installed behavior's address moves: " << rooted;
  EXPECT_NE(rooted.find("src=\"images/logo.gif\""), std::string::npos) << rooted;
  ClearTemplateCache();
}

}  // namespace
