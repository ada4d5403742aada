// Links in the running program: a page saved into another folder keeps its
// relative links reaching the same files, and the files a page depends on
// are the ones the link scanner reports, never a target the page names
// outside its root.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "SiteFTP/definitions/commands/site_views.h"
#include "SiteFTP/definitions/site_cache/site_file.h"
#include "SiteFTP/definitions/site_cache/site_link.h"
#include "SiteFTP/definitions/site_cache/site_mgr.h"
#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "engine/document/commands/link_finder.h"
#include "engine/view/commands/preview_services.h"
#include "engine/view/frame/corvel_frame.h"
#include "engine/view/frames/frameset_view.h"
#include "platform/fs/native_path.h"
#include "shell/program/wiring/direct_edit_workspace_wiring.h"
#include "siteviews/files/site_window_link.h"
#include "testing/running_program.h"

namespace {

// Counts what the cache asks of the site window.
class CountingSiteWindow : public SiteWindowLink {
 public:
  bool SetOperationInProgress(bool) override { return true; }
  void SetStatusText(const CString&) override {}
  bool IsCollapsed() const override { return false; }
  bool CellTipsEnabled() const override { return false; }
  bool IsStopRequested() const override { return false; }
  int SiteBarMode() const override { return 1; }
  void RequestRefresh() override { ++refreshRequests; }
  int refreshRequests = 0;
};

// A site window that records how the cache holds its drawing.
class FreezeRecordingViews : public SiteViews {
 public:
  FreezeRecordingViews() : previous_(SetSiteViews(this)) {}
  ~FreezeRecordingViews() override { SetSiteViews(previous_); }
  bool SiteWindowExists() override { return true; }
  void MarkSiteWindowForRefresh() override { calls.push_back("mark"); }
  void ThawSiteMap(bool redraw) override { calls.push_back(redraw ? "thaw+redraw" : "thaw"); }
  std::vector<std::string> calls;

 private:
  SiteViews* previous_;
};

std::vector<std::string> TargetsOf(const SiteFile& node) {
  std::vector<std::string> names;
  for (const SiteLink* link : node.Outgoing()) names.push_back(pl::ToUtf8(link->GetTarget()->GetPath()));
  return names;
}

std::string ReadPage(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class SiteLinksProgramTest : public RunningProgramTest {
 protected:
  void TearDown() override {
    CSites::Get().RemoveAll();
    RunningProgramTest::TearDown();
  }

  // A site whose local root is the "site" folder of the pages.
  CSiteInfo* AddSite() {
    std::filesystem::create_directories(PagePath("site/sub"));
    CSiteInfo site;
    site.m_SiteName = u"Links";
    site.m_LocalDirectory = CString(pl::FromUtf8(PagePath("site/")));
    return CSites::Get().Add(std::move(site));
  }
  std::vector<std::string> DependentsOf(CorvelDoc* doc) {
    std::vector<std::string> names;
    for (const CString& link : GetPreviewServices().dependentFiles(doc)) names.push_back(pl::ToUtf8(link));
    return names;
  }
  CorvelDoc* OpenDocument(const std::string& name, const std::string& markup) {
    if (!OpenPage(name, markup)) return nullptr;
    CorvelView* view = GetActiveCorvelView();
    return view ? view->GetCorvelDocument() : nullptr;
  }
  SiteMgr* ManagerOf(CSiteInfo* site) {
    site->m_LocalDirectory = CString(pl::FromNative(PagePath("site"))) + u"\\";
    return SiteMgr::GetForSite(site, true);
  }
  // Closed as the user closes it after declining to save.
  void Close(CorvelDoc* doc) {
    doc->SetModifiedFlag(FALSE);
    doc->OnCloseDocument();
    PumpUntilIdle();
  }
};

TEST_F(SiteLinksProgramTest, SavingIntoASubfolderRebasesTheRelativeLinks) {
  CorvelDoc* doc = OpenDocument(
      "page.html",
      "<html><head><link rel=\"stylesheet\" href=\"css/s.css\"></head><body><a href=\"other.html\">o</a>"
      "<img src=\"images/i.gif\"><a href=\"http://x.test/a.html\">x</a><a href=\"#top\">t</a></body></html>");
  ASSERT_NE(doc, nullptr);
  std::filesystem::create_directories(PagePath("sub"));
  ASSERT_TRUE(doc->OnSaveDocument(CString(pl::FromUtf8(PagePath("sub/page.html")))));
  const std::string saved = ReadPage(PagePath("sub/page.html"));
  for (const char* expected : {"href=\"../css/s.css\"", "href=\"../other.html\"", "src=\"../images/i.gif\"",
                               "href=\"http://x.test/a.html\"", "href=\"#top\""}) {
    EXPECT_NE(saved.find(expected), std::string::npos) << expected << " in " << saved;
  }
}

// The shipped include translator shows "<!--#include" comments as
// placeholders of its own, so the page names its included files through
// template includes here.
TEST_F(SiteLinksProgramTest, ThePagesDependentFilesAreTheScannedOnesInsideItsRoot) {
  CorvelDoc* doc = OpenDocument(
      "deps.html",
      "<html><head><link rel=\"stylesheet\" href=\"css/s.css\"><style>body { background: url(bg.png) }</style>"
      "</head><body><bqinclude template=\"inc/head.html\"><bqinclude template=\"../../x.html\">"
      "<a href=\"a.html\">a</a><img src=\"images/i.gif\"><img src=\"../../etc/p.gif\">"
      "<img src=\"http://x.test/r.gif\"></body></html>");
  ASSERT_NE(doc, nullptr);
  ASSERT_NE(GetPreviewServices().dependentFiles, nullptr);
  EXPECT_EQ(DependentsOf(doc),
            (std::vector<std::string>{"css/s.css", "bg.png", "inc/head.html", "images/i.gif", "http://x.test/r.gif"}));
}

TEST_F(SiteLinksProgramTest, InsideASiteItsLocalRootBoundsThePagesDependentFiles) {
  AddSite();
  CorvelDoc* doc = OpenDocument("site/sub/page.html",
                                "<html><body><img src=\"../images/i.gif\"><img src=\"../../p.gif\">"
                                "<bqinclude template=\"/inc/nav.html\"></body></html>");
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(DependentsOf(doc), (std::vector<std::string>{"../images/i.gif", "/inc/nav.html"}));
}

TEST_F(SiteLinksProgramTest, TheSiteCacheReadsItsPagesWithThePageParser) {
  CSiteInfo* site = AddSite();
  std::ofstream(PagePath("site/index.html"))
      << "<html><head><title>Home</title></head><body bgcolor=\"#FFFFFF\">"
         "<!-- #BeginLibraryItem \"/Library/nav.lbi\" --><a href=\"sub/about.html#team\">a</a>"
         "<img src=\"images/logo.gif\"><a name=\"top\">t</a></body></html>";
  // The site cache takes local paths in their Windows form.
  site->m_LocalDirectory = CString(pl::FromNative(PagePath("site"))) + u"\\";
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
  EXPECT_EQ(targets, (std::vector<std::string>{"Library/nav.lbi", "sub/about.html", "images/logo.gif"}));
  ASSERT_EQ(manager->GetColors().size(), 1u);
  EXPECT_EQ(pl::ToUtf8(CString(std::u16string_view(manager->GetColors()[0]->Text()))), "#ffffff");
  manager->Release();
}

// While the cache reads a site again the site window stops drawing it, and
// draws it anew once the cache stands.
TEST_F(SiteLinksProgramTest, TheSiteWindowHoldsItsDrawingWhileTheCacheLoads) {
  CSiteInfo* site = AddSite();
  std::ofstream(PagePath("site/index.html")) << "<html><body><a href=\"sub/a.html\">a</a></body></html>";
  FreezeRecordingViews views;
  SiteMgr* manager = ManagerOf(site);
  ASSERT_NE(manager, nullptr);
  views.calls.clear();
  manager->LoadCache();
  EXPECT_EQ(views.calls, (std::vector<std::string>{"mark", "thaw+redraw"}));
  manager->Release();
}

// The editor's open page stands for its file: while it is modified the site
// cache reads its links from the editor and follows its edits.
TEST_F(SiteLinksProgramTest, TheSiteCacheFollowsAModifiedOpenPage) {
  CSiteInfo* site = AddSite();
  CorvelDoc* doc = OpenDocument("site/open.html", "<html><body><a href=\"a.html\">a</a></body></html>");
  ASSERT_NE(doc, nullptr);
  CorvelLinkValidator validator;
  ASSERT_TRUE(validator.ReplaceLink(doc, u"a.html", 0, u"b.html"));
  ASSERT_TRUE(doc->IsModified());
  SiteMgr* manager = ManagerOf(site);
  ASSERT_NE(manager, nullptr);
  SiteFile* page = manager->GetFileForLocalPath(site->m_LocalDirectory + u"open.html", false);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->Update(true, 0, false, false, false), 1);
  EXPECT_EQ(TargetsOf(*page), (std::vector<std::string>{"b.html"})) << "read from the editor, not the file";
  ASSERT_TRUE(validator.ReplaceLink(doc, u"b.html", 0, u"c.html"));
  EXPECT_TRUE(page->GetFlags() & SiteFile::kLinksStale) << "its watcher saw the edit";
  page->Update(true, 0, false, false, false);
  EXPECT_EQ(TargetsOf(*page), (std::vector<std::string>{"c.html"}));
  Close(doc);
  EXPECT_EQ(TargetsOf(*page), (std::vector<std::string>{"a.html"})) << "read again from the file as its view closed";
  manager->Release();
}

// A frameset page is shown by the frameset view alone, which the cache
// follows as it follows an editing view.
TEST_F(SiteLinksProgramTest, TheSiteCacheFollowsAModifiedFramesetPageUntilItCloses) {
  CSiteInfo* site = AddSite();
  std::ofstream(PagePath("site/top.html")) << "<html><body>t</body></html>";
  std::ofstream(PagePath("site/main.html")) << "<html><body>m</body></html>";
  std::ofstream(PagePath("site/frames.html"))
      << "<html><head><title>F</title></head><frameset rows=\"50%,*\"><frame src=\"top.html\">"
         "<frame src=\"main.html\"></frameset></html>";
  // Opened where no workspace takes it (a workspace would ask for one of
  // its frames), the whole frameset is in the editor.
  UnwireDirectEditWorkspace();
  CDocument* opened = app_->OpenDocumentFile(CString(pl::FromUtf8(PagePath("site/frames.html"))));
  WireDirectEditWorkspace();
  ASSERT_NE(opened, nullptr);
  PumpUntilIdle();
  auto* frame = dynamic_cast<CorvelFrame*>(GetActiveCorvelView()->GetParentFrame());
  ASSERT_NE(frame, nullptr);
  CorvelFramesetView* frameset = frame->GetFramesetView();
  ASSERT_NE(frameset, nullptr);
  ASSERT_TRUE(frameset->IsShowingFrameset());
  CorvelDoc* doc = frameset->GetListenedDocument();
  ASSERT_NE(doc, nullptr);
  CorvelLinkValidator validator;
  ASSERT_TRUE(validator.ReplaceLink(doc, u"top.html", 0, u"head.html"));
  ASSERT_TRUE(doc->IsModified());
  SiteMgr* manager = ManagerOf(site);
  ASSERT_NE(manager, nullptr);
  SiteFile* page = manager->GetFileForLocalPath(site->m_LocalDirectory + u"frames.html", false);
  ASSERT_NE(page, nullptr);
  page->Update(true, 0, false, false, false);
  EXPECT_EQ(TargetsOf(*page), (std::vector<std::string>{"head.html", "main.html"}));
  ASSERT_TRUE(validator.ReplaceLink(doc, u"main.html", 0, u"body.html"));
  EXPECT_TRUE(page->GetFlags() & SiteFile::kLinksStale) << "its watcher saw the edit";
  Close(doc);
  EXPECT_FALSE(page->GetFlags() & SiteFile::kLinksStale);
  EXPECT_EQ(TargetsOf(*page), (std::vector<std::string>{"top.html", "main.html"}));
  manager->Release();
}

// A moved file's links are changed in the editor's open page, where the
// user can undo them; the site's style sheets report their addresses, and
// a sheet rewritten on disk is listed again by the site window.
TEST_F(SiteLinksProgramTest, RetargetingChangesTheOpenPageAndStyleSheetsReportTheirLinks) {
  CSiteInfo* site = AddSite();
  std::ofstream(PagePath("site/moved.html")) << "<html><body>m</body></html>";
  std::ofstream(PagePath("site/sub/style.css")) << "body { background: url(../images/bg.gif) }\n";
  const std::string markup = "<html><body><a href=\"../moved.html#top\">m</a></body></html>";
  CorvelDoc* doc = OpenDocument("site/sub/open.html", markup);
  ASSERT_NE(doc, nullptr);
  site->m_LocalDirectory = CString(pl::FromNative(PagePath("site"))) + u"\\";
  SiteMgr* manager = SiteMgr::GetForSite(site, true);
  ASSERT_NE(manager, nullptr);
  SiteFile* page = manager->GetFileForLocalPath(site->m_LocalDirectory + u"sub\\open.html", false);
  ASSERT_NE(page, nullptr);
  page->Update(true, 0, false, false, false);
  ASSERT_EQ(page->Outgoing().size(), 1u);
  EXPECT_TRUE(page->RetargetLinks(*page->Outgoing()[0], u"/new/moved.html", true, false));
  CorvelLinkValidator validator;
  int attr = 0;
  EXPECT_NE(validator.FindLink(doc->GetRootRun(), u"../new/moved.html#top", 0, attr), nullptr);
  EXPECT_TRUE(doc->CanUndo(0));
  EXPECT_NE(ReadPage(PagePath("site/sub/open.html")).find("../moved.html#top"), std::string::npos)
      << "the user's page is left for him to save";

  SiteFile* sheet = manager->GetFileForLocalPath(site->m_LocalDirectory + u"sub\\style.css", false);
  ASSERT_NE(sheet, nullptr);
  sheet->Update(true, 0, false, false, false);
  ASSERT_EQ(sheet->Outgoing().size(), 1u);
  EXPECT_EQ(pl::ToUtf8(sheet->Outgoing()[0]->GetTarget()->GetPath()), "images/bg.gif");
  CountingSiteWindow window;
  SiteWindowLink* former = SetSiteWindowLink(&window);
  EXPECT_TRUE(sheet->RetargetLinks(*sheet->Outgoing()[0], u"/art/bg.gif", true, false));
  SetSiteWindowLink(former);
  EXPECT_EQ(ReadPage(PagePath("site/sub/style.css")), "body { background: url(../art/bg.gif) }\n")
      << "only the address changes";
  EXPECT_EQ(window.refreshRequests, 1);
  manager->Release();
}

}  // namespace
