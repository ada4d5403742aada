#include "shell/app/site_workflow_services.h"

#include <gtest/gtest.h>

#include "SiteFTP/transfer/file_naming.h"
#include "SiteManager/checks/background_page_checks.h"
#include "SiteManager/drafts/site_file_naming.h"
#include "SiteManager/handlers/page_handlers.h"
#include "SiteManager/states/page_state_handlers.h"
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

}  // namespace
