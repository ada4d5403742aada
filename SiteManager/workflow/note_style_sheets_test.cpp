/*
 * Copies a page with a design note from an FTP test server and checks which of the style sheets
 * listed there arrive locally.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "SiteManager/workflow/workflow_test_fixture.h"
#include "platform/notes/notes_entry_points.h"
#include "platform/notes/notes_file_format.h"

namespace {

namespace fs = std::filesystem;

TEST_F(WorkflowTest, APagesNoteBringsItsStyleSheetsFromInsideTheSiteOnly) {
  BindBuiltInNotesLibrary();
  site_testing::SiteOnServer& server = AddSite("ftp");
  server.WriteServer("d/p.htm", "<p>p</p>");
  server.WriteServer("d/a.css", "a{}");
  server.WriteServer("b.css", "b{}");
  // The page lies in d/, so "../../x.css" climbs above the root and is dropped, "a.css" means
  // d/a.css and "../b.css" means b.css in the root. The double comma and the blanks check that
  // empty pieces do no harm.
  server.WriteServer("d/_notes/p.htm.qno", pl::WriteNotesText({{u"QV_css_include", u" ../../x.css, a.css ,, "},
                                                               {u"QV_css_exclude", u"../b.css"}}));
  ASSERT_EQ(
      manager_.CopyItem(server.Web("d/p.htm"), server.Web("d/p.htm"), kLocationLive, kLocationLocal, true, true, false),
      1);
  EXPECT_TRUE(server.LocalHas("d/_notes/p.htm.qno"));
  EXPECT_EQ(server.ReadLocal("d/a.css"), "a{}");
  EXPECT_EQ(server.ReadLocal("b.css"), "b{}");
  EXPECT_FALSE(fs::exists(fs::path(server.localFolder()).parent_path() / "x.css"));
}

}  // namespace
