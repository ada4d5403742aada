// A send's files go into a folder on the server that is made, and guarded,
// before the first of them; a server that cannot be reached says so.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "SiteManager/workflow/test_workflow_settings.h"
#include "SiteManager/workflow/workflow_test_fixture.h"

// Named: the folder's tests share unity batches.
namespace guard_pages_test {

TEST_F(WorkflowTest, PreparingAPublishMakesThePrimaryFilesFolderGuardedOrThrows) {
  TestWorkflowSettings settings;
  settings.guardName = u"index.htm";
  site_testing::SiteOnServer& server = AddSite("ftp");
  manager_.PreparePublish(server.Web("QVWIP/0123456789abcdef/page.htm"));
  EXPECT_TRUE(std::filesystem::is_directory(server.serverFolder() + "/QVWIP/0123456789abcdef"));
  ASSERT_EQ(settings.written.size(), 1u);
  EXPECT_TRUE(settings.written.front().ends_with("/www/QVWIP/0123456789abcdef/|index.htm")) << settings.written.front();

  // A server that has gone away.
  server.StopServer();
  settings.written.clear();
  EXPECT_THROW(manager_.PreparePublish(server.Web("QVWIP/fedcba9876543210/page.htm")), CZSiteManagerException);
  EXPECT_TRUE(settings.written.empty());
}

}  // namespace guard_pages_test
