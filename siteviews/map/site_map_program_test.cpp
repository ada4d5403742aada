// The site map in the running program, which makes no site window: the
// site-map pane's parts make the map view, the pane itself cannot be made
// without its breadcrumb strip, and the site object's link visibility reads
// the map's model, whose selection a hidden mark above a node makes hidden.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "SiteFTP/definitions/site_map/site_map_view.h"
#include "foundation/files/file_url_paths.h"
#include "platform/fs/test_files.h"
#include "siteviews/map/site_map_model.h"
#include "siteviews/map/site_map_node.h"
#include "siteviews/map/site_view.h"
#include "testing/running_program.h"

// Named: the program tests share unity batches.
namespace site_map_program_test {

class SiteMapProgramTest : public RunningProgramTest {
 protected:
  void AskLinkVisibility(const std::string& name) {
    const std::filesystem::path command = scratch_ / name;
    std::ofstream(command) << "<html><head><script>function run() { alert('links ' + site.getLinkVisibility()); }"
                              "</script></head><body onLoad=\"run()\"></body></html>";
    CString address;
    PathToFileURL(CString(pl::FromNative(command.string())), address);
    app_->RunScriptFromCommandLine(u"-qvjs=" + address);
    PumpUntilIdle();
  }
};

TEST_F(SiteMapProgramTest, ThePanePartsMakeTheMapViewAndTheScriptReadsTheMapsHiddenMarks) {
  SiteMapPaneParts* parts = GetSiteMapPaneParts();
  ASSERT_NE(parts, nullptr) << "installed at start-up";
  CView* view = parts->NewSiteView();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->IsKindOf(RUNTIME_CLASS(CSiteView)));
  delete view;
  EXPECT_EQ(parts->NewPagePane(), nullptr) << "the breadcrumb strip is not part of the program yet";
  EXPECT_FALSE(parts->HasCurrentElement());

  AskLinkVisibility("empty.htm");
  EXPECT_NE(messages_.find("links true"), std::string::npos) << messages_;

  SiteMapNode home;
  SiteMapNode* folder = home.AddChild(u"C:\\site\\news\\index.html");
  folder->AddChild(u"C:\\site\\news\\today.html");
  GetSiteMapModel().SelectPath(&home, u"C:\\site\\news\\today.html");
  folder->hidden = 1;
  AskLinkVisibility("hidden.htm");
  GetSiteMapModel().ClearSelection();
  EXPECT_NE(messages_.find("links false"), std::string::npos) << messages_;
}

}  // namespace site_map_program_test
