// Server-side includes in the running program: the shipped include
// translator has the Inclusor extension put each included file into the
// page as a locked region.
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
#include "shell/program/testing/running_program.h"

namespace {

// The locked region of a server-side include and the text inside it.
struct IncludeRegion {
  // Points into the document's run tree and owns nothing, so it holds only while that tree is left
  // as it is.
  const Run* lock = nullptr;
  bool ended = false;
  std::string text;
};

// Walks the runs depth first in document order: a run, then its children, then its next sibling.
// All levels of the recursion share found, so a region that begins in one branch can end in
// another, and once ended is set the loop stops at every level. Only the first QV_SSI region is
// collected.
void FindIncludeRegion(const Run* run, IncludeRegion& found) {
  for (; run && !found.ended; run = run->GetNextSibling()) {
    if (run->tag == TAG_QV_BEGINLOCK && !found.lock &&
        CString(run->GetAttribute(ATTR_TRANSLATORCLASS, u"", false)) == u"QV_SSI") {
      found.lock = run;
    } else if (run->tag == TAG_QV_ENDLOCK && found.lock) {
      // An end lock counts only once the lock was found, so other locked regions earlier in the
      // page are passed over.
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
    // create_directories leaves the mode of an existing folder alone, so the owner's right to
    // write is set before the copy adds a file.
    std::filesystem::permissions(program / "Extensions", std::filesystem::perms::owner_all);
    std::filesystem::copy_file(pl::BuiltFile("Extensions/Inclusor.so"), program / "Extensions/Inclusor.so");
  }
  void TearDown() override {
    // A site the test adds goes into the list behind CSites::Get(), not into the fixture, so it
    // has to be taken out here.
    CSites::Get().RemoveAll();
    RunningProgramTest::TearDown();
  }
};

TEST_F(ServerSideIncludesProgramTest, TheSampleSitesIncludeShowsTheIncludedFileAsALockedRegion) {
  // Without recursive only the files directly in the folder would be copied, and
  // includes/footer.html would be missing.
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
  // Null also when the opened frame is of another type, because of the dynamic_cast.
  ASSERT_NE(frame, nullptr) << messages_;
  app_->GetFrameManager()->ActivateFrame(frame);
  PumpUntilIdle();
  CorvelView* view = GetActiveCorvelView();
  ASSERT_NE(view, nullptr);
  app_->GetFrameManager()->TranslateAllDocuments(nullptr);
  IncludeRegion region;
  FindIncludeRegion(view->GetCorvelDocument()->GetRootRun(), region);
  // An ASSERT rather than an EXPECT, since the lines below read through lock.
  ASSERT_NE(region.lock, nullptr) << messages_;
  EXPECT_TRUE(region.ended);
  EXPECT_EQ(pl::ToUtf8(region.lock->GetAttribute(ATTR_TYPE, u"", false)), "ssi_include");
  // Looks for the end of the path within the value, so the site's root before it does not matter.
  EXPECT_NE(pl::ToUtf8(region.lock->GetAttribute(ATTR_DEPFILES, u"", false)).find("includes\\footer.html"),
            std::string::npos);
  EXPECT_NE(region.text.find("Our ingredients"), std::string::npos) << region.text;
}

}  // namespace
