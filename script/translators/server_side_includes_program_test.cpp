// Server-side includes in the running program: as a page is opened, the
// shipped include translator has the Inclusor extension put each included
// file into it as a locked region, and the page is saved with its include
// comments as they were.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "platform/fs/native_path.h"
#include "platform/fs/program_folder.h"
#include "platform/fs/test_files.h"
#include "testing/running_program.h"

namespace {

// The locked region of a server-side include and the text inside it.
struct IncludeRegion {
  const Run* lock = nullptr;
  bool ended = false;
  std::string text;
};

void FindIncludeRegion(const Run* run, IncludeRegion& found) {
  for (; run && !found.ended; run = run->GetNextSibling()) {
    if (run->tag == TAG_QV_BEGINLOCK && !found.lock &&
        CString(run->GetAttribute(ATTR_TRANSLATORCLASS, u"", false)) == u"QV_SSI") {
      found.lock = run;
    } else if (run->tag == TAG_QV_ENDLOCK && found.lock) {
      found.ended = true;
    } else if (found.lock && run->IsText()) {
      const TextRun* text = run->AsText();
      if (text->text) found.text += pl::ToUtf8(std::u16string_view(text->text, text->length));
    }
    FindIncludeRegion(run->GetFirstChild(), found);
  }
}

class ServerSideIncludesProgramTest : public RunningProgramTest {
 protected:
  void AdjustConfiguration(const std::filesystem::path& program) override {
    std::filesystem::create_directories(program / "Extensions");
    std::filesystem::permissions(program / "Extensions", std::filesystem::perms::owner_all);
    std::filesystem::copy_file(pl::BuiltFile("Extensions/Inclusor.so"), program / "Extensions/Inclusor.so");
  }
  void TearDown() override {
    CSites::Get().RemoveAll();
    RunningProgramTest::TearDown();
  }
};

TEST_F(ServerSideIncludesProgramTest, TheSampleSitesIncludeShowsTheIncludedFileAsALockedRegion) {
  std::filesystem::copy(pl::GetProgramLocation().sampleSite, PagePath("site"),
                        std::filesystem::copy_options::recursive);
  CSiteInfo site;
  site.m_SiteName = u"Samples";
  site.m_LocalDirectory = CString(pl::FromNative(PagePath("site"))) + u"\\";
  CSites::Get().Add(std::move(site));
  std::ifstream in(PagePath("site/order.asp"), std::ios::binary);
  std::ostringstream page;
  page << in.rdbuf();
  ASSERT_NE(page.str().find("<!--#include virtual=\"/includes/footer.html\" -->"), std::string::npos);
  ASSERT_EQ(page.str().find("Our ingredients"), std::string::npos) << "the footer's text is the include's only";

  // Opened by its path in the site, as the site's file list opens it.
  auto* frame = dynamic_cast<CZCorvelFrame*>(
      app_->GetFrameManager()->OpenDocument(CString(pl::FromNative(PagePath("site/order.asp"))), u"HTML", true, false));
  ASSERT_NE(frame, nullptr) << messages_;
  app_->GetFrameManager()->ActivateFrame(frame);
  PumpUntilIdle();
  CorvelView* view = GetActiveCorvelView();
  ASSERT_NE(view, nullptr);
  IncludeRegion region;
  FindIncludeRegion(view->GetCorvelDocument()->GetRootRun(), region);
  ASSERT_NE(region.lock, nullptr) << messages_;
  EXPECT_TRUE(region.ended);
  EXPECT_EQ(pl::ToUtf8(region.lock->GetAttribute(ATTR_TYPE, u"", false)), "ssi_include");
  EXPECT_NE(pl::ToUtf8(region.lock->GetAttribute(ATTR_DEPFILES, u"", false)).find("includes\\footer.html"),
            std::string::npos);
  EXPECT_NE(region.text.find("Our ingredients"), std::string::npos) << region.text;
  EXPECT_FALSE(view->GetCorvelDocument()->IsModified()) << "showing the include is no edit";
}

// Pages whose includes resolve from the site's root and from the page's
// folder, miss their file, or include a file that includes another: each
// readable include shows its file's text in a locked region, and the page
// saved unedited is the file it was read from, byte for byte.
TEST_F(ServerSideIncludesProgramTest, AwkwardIncludesShowTheirFilesAndSaveAsTheyWereRead) {
  scratch_.Write("pages/inc/footer.html", "<p>Footer text</p>\r\n<p>Second line</p>\r\n");
  scratch_.Write("pages/inc/outer.html", "<p>Outer text</p>\n<!--#include file=\"inner.html\" -->\n");
  scratch_.Write("pages/inc/inner.html", "<p>Inner text</p>\n");
  CSiteInfo site;
  site.m_SiteName = u"Includes";
  site.m_LocalDirectory = CString(pl::FromNative(scratch_ / "pages")) + u"\\";
  CSites::Get().Add(std::move(site));
  const struct {
    const char* name;
    const char* page;
    const char* shown;  // the text of the first locked region; none when empty
  } cases[] = {
      {"news/virtual.html",
       "<html>\r\n<head><title>V</title></head>\r\n<body>\r\n<p>Before</p>\r\n"
       "<!--#include virtual=\"/inc/footer.html\" -->\r\n<p>After</p>\r\n</body>\r\n</html>\r\n",
       "Footer text"},
      {"news/file.html",
       "<html><head><title>F</title></head><body><div><!--#INCLUDE  FILE = \"../inc/footer.html\"--></div>"
       "<!-- an ordinary comment --></body></html>\n",
       "Second line"},
      {"news/missing.html",
       "<html><head><title>M</title></head><body><p>x</p><!--#include file=\"nothere.html\" -->"
       "<!--#include virtual=\"/inc/footer.html\" --><!--#includefile=\"footer.html\"--></body></html>",
       "Footer text"},
      {"nested.html",
       "<html><head><title>N</title></head><body><!--#include file=\"inc/outer.html\" --><p>y</p></body></html>",
       "Outer text"},
      {"climbs.html",
       "<html><head><title>C</title></head><body><!--#include file=\"../../../../x.html\" --></body></html>", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = scratch_.Write(std::string("pages/") + c.name, c.page);
    auto* frame = dynamic_cast<CZCorvelFrame*>(
        app_->GetFrameManager()->OpenDocument(CString(pl::FromNative(path)), u"HTML", true, false));
    ASSERT_NE(frame, nullptr) << messages_;
    PumpUntilIdle();
    CorvelDoc* page = dynamic_cast<CorvelDoc*>(frame->GetActiveDocument());
    ASSERT_NE(page, nullptr);
    IncludeRegion region;
    FindIncludeRegion(page->GetRootRun(), region);
    if (*c.shown) {
      ASSERT_NE(region.lock, nullptr) << messages_;
      EXPECT_TRUE(region.ended);
      EXPECT_NE(region.text.find(c.shown), std::string::npos) << region.text;
      EXPECT_EQ(region.text.find('\r'), std::string::npos) << "an included file's lines end in LF";
    } else {
      EXPECT_EQ(region.lock, nullptr);
    }
    EXPECT_FALSE(page->IsModified());
    ASSERT_TRUE(page->OnSaveDocument(page->GetPathName())) << messages_;
    EXPECT_EQ(pl::ReadFileBytes(path), c.page);
    frame->SendMessage(WM_CLOSE);
    PumpUntilIdle();
  }
}

}  // namespace
