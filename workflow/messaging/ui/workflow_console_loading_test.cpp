// The console reads its sites under one progress display of its own: its
// title, a step per site, the site's name while that site is read.
#include "workflow/messaging/ui/workflow_console_loading.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_info.h"
#include "platform/base/strings/utf.h"
#include "shell/dialogs/progress/progress.h"
#include "shell/dialogs/progress/progress_dialog.h"
#include "shell/dialogs/testing/program_dialog_test.h"

namespace {

class WorkflowConsoleLoadingTest : public ProgramDialogTest {
 protected:
  void SetUp() override {
    ProgramDialogTest::SetUp();
    SetUpDialogs(u"Quillory Console Test", {"messaging.xml"});
    // The test reads the display's entries through this dialog, so it must exist before any
    // QVProgress is made.
    ASSERT_NE(GetProgressDialog(), nullptr);
  }
  void TearDown() override {
    DestroyProgressDialog();
    ProgramDialogTest::TearDown();
  }
};

TEST_F(WorkflowConsoleLoadingTest, EverySiteIsAStepOfTheConsolesOwnProgressNamingIt) {
  // The site data keeps plain pointers to these two, so they are declared before the vector and
  // outlive it.
  CSiteInfo shop, garden;
  shop.m_SiteName = u"Shop";
  garden.m_SiteName = u"Garden";
  WorkflowConsoleSites sites;
  for (CSiteInfo* site : {&shop, &garden}) {
    sites.push_back(std::make_unique<GlobalWorkflowSiteData>());
    sites.back()->site = site;
  }
  std::vector<std::string> seen;
  // This callback takes the place of the real synchronisation, so no server is asked and the
  // display can be read in the middle of each step.
  SynchroniseWorkflowConsoleSites(sites, [&](GlobalWorkflowSiteData& data) {
    const std::vector<QVProgress*>& entries = GetProgressDialog()->Entries();
    ASSERT_EQ(entries.size(), 1u);
    const QVProgress& console = *entries.front();
    // The step is counted only after the callback returns, so the first site sees 0/2 and the
    // second 1/2.
    seen.push_back(pl::ToUtf8(data.site->m_SiteName.View()) + ": " + pl::ToUtf8(console.Title().View()) + ", " +
                   pl::ToUtf8(console.Text().View()) + " " + std::to_string(console.Position()) + "/" +
                   std::to_string(console.Total()));
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"Shop: Reading the workflow of your sites, Shop 0/2",
                                            "Garden: Reading the workflow of your sites, Garden 1/2"}));
  // The display belongs to a local object of the function under test, so it must be gone on
  // return.
  EXPECT_FALSE(IsProgressActive()) << "the progress ends with the last site";
}

}  // namespace
