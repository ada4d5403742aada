#include "shell/app/site_workflow_services.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/transfer/file_naming.h"
#include "SiteFTP/transfer/glue/new_page_files.h"
#include "SiteManager/checks/background_page_checks.h"
#include "SiteManager/drafts/site_file_naming.h"
#include "SiteManager/handlers/page_handlers.h"
#include "SiteManager/states/page_state_handlers.h"
#include "engine/document/core/cz_corvel_doc.h"
#include "platform/afx/doc_template.h"
#include "platform/fs/native_path.h"
#include "shell/app/corvel_app.h"
#include "shell/app/program_services.h"
#include "shell/app/program_test_fixture.h"

namespace {

using SiteWorkflowServicesTest = ProgramServicesTest;

// The started program acts on pages through the workflow's handlers and
// names files by the site list's answers; stopping it puts the idle ones
// back, so no handler outlives the services it calls.
TEST_F(SiteWorkflowServicesTest, TheRunningProgramActsThroughTheWorkflowAndItsNamingRules) {
  EXPECT_NE(dynamic_cast<PageWorkflowHandlers*>(&GetPageStateHandlers()), nullptr);
  EXPECT_NE(dynamic_cast<SiteFileNaming*>(&GetFileNamingSite()), nullptr);
  EXPECT_NE(dynamic_cast<BackgroundPageChecks*>(&GetPageCheckStarter()), nullptr);
  // Pages are what the site manager edits; no window shows one yet.
  EXPECT_TRUE(GetFileNamingSite().IsPageTypeName(u"about.htm"));
  EXPECT_EQ(GetFileNamingSite().ActivePageState(), -1);

  StopProgramServices();
  EXPECT_EQ(dynamic_cast<PageWorkflowHandlers*>(&GetPageStateHandlers()), nullptr);
  EXPECT_EQ(dynamic_cast<SiteFileNaming*>(&GetFileNamingSite()), nullptr);
  EXPECT_EQ(dynamic_cast<BackgroundPageChecks*>(&GetPageCheckStarter()), nullptr);
  StartProgramServices(problems_);
  EXPECT_NE(dynamic_cast<PageWorkflowHandlers*>(&GetPageStateHandlers()), nullptr);
}

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A new page is what the document writer makes of its type, not the plain
// default text the transfers fall back on without the program; a page the
// user has open with changes stays out of a transfer.
TEST_F(SiteWorkflowServicesTest, NewPagesComeFromTheDocumentWriterAndOpenChangedPagesStayOut) {
  UseResourceLibrary();
  const std::filesystem::path site = scratch_ / "site";
  std::filesystem::create_directories(site);
  const CString written(pl::FromNative((site / "written.htm").string()));
  ASSERT_EQ(NewLocalPageFile(written, CString(u"HTML")), 0);
  const std::string page = ReadAll(site / "written.htm");
  EXPECT_EQ(page, ReadAll(scratch_ / "program/DocumentTypes/NewDocuments/Default.html"))
      << "the HTML type's new document";
  StopProgramServices();
  const CString plain(pl::FromNative((site / "plain.htm").string()));
  ASSERT_EQ(NewLocalPageFile(plain, CString(u"HTML")), 0);
  EXPECT_NE(ReadAll(site / "plain.htm"), page) << "without the program the default text is written";
  StartProgramServices(problems_);

  CorvelApp app;
  auto* pages = new CMultiDocTemplate(0, RUNTIME_CLASS(CZCorvelDoc), nullptr, nullptr);
  app.AddDocTemplate(pages);
  auto* changed = new CZCorvelDoc;
  auto* unchanged = new CZCorvelDoc;
  ASSERT_TRUE(changed->OnOpenDocument(written));
  std::filesystem::copy_file(site / "written.htm", site / "other.htm");
  ASSERT_TRUE(unchanged->OnOpenDocument(CString(pl::FromNative((site / "other.htm").string()))));
  pages->AddDocument(changed);
  pages->AddDocument(unchanged);
  changed->SetModifiedFlag(TRUE);

  CSiteInfo owner;
  owner.m_LocalDirectory = CString(pl::FromNative(site.string())) + u"\\";
  std::vector<CString> paths{CString(u"written.htm"), CString(u"other.htm"), CString(u"new.htm")};
  DropOpenModifiedPages(paths, owner);
  EXPECT_EQ(paths, (std::vector<CString>{CString(u"other.htm"), CString(u"new.htm")}));
  changed->SetModifiedFlag(FALSE);
  for (CZCorvelDoc* document : {changed, unchanged}) {
    pages->RemoveDocument(document);
    document->OnCloseDocument();
    delete document;
  }
}

}  // namespace
