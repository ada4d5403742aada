/*
 * Exercises spacer images from both ends: the row of images that TableCellRectManager keeps in a
 * table, and the lookup, prompt and file dialog behind the image's path. The table tests lay out a
 * page, build a manager over it and compare its grid with the document's markup. The prompt tests
 * need no page; they install lambdas in the shared services table and watch what
 * ConfirmSpacerImage does with their answers. Both the table and the on/off switch outlive a test,
 * so the fixture resets them before and after.
 */
#include "engine/tables/layout_mode/layout_spacer_images.h"

#include "engine/tables/layout_mode/spacer_gif.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/tables/items/table_geometry.h"
#include "engine/tables/items/table_test_page.h"
#include "engine/tables/layout_mode/layout_table_marks.h"
#include "engine/tables/layout_mode/spacer_gif.h"
#include "engine/tables/layout_mode/table_cell_rect_manager.h"
#include "foundation/files/file_url_paths.h"

namespace {

class LayoutSpacerImages : public TableTestPage {
 protected:
  // The slots are emptied before the switch is set, because an installed setUseSpacerImages would
  // otherwise receive the value and the fallback variable would keep its old one.
  void SetUp() override {
    TableTestPage::SetUp();
    GetSpacerImageServices() = SpacerImageServices{};
    SetUseSpacerImages(true);
    prompts = 0;
  }
  // Leaves spacer images off and no lambda installed for tests that run later in the same process.
  void TearDown() override {
    GetSpacerImageServices() = SpacerImageServices{};
    SetUseSpacerImages(false);
    TableTestPage::TearDown();
  }
  // Call it after Lay, since it measures the table of the page just laid out. A failed Build is
  // reported with EXPECT because the ASSERT macros cannot be used in a function that returns a
  // value.
  std::unique_ptr<TableCellRectManager> Manage() {
    FillTableGeometry(Table(), &geometry_);
    auto m = std::make_unique<TableCellRectManager>(*doc_, 0);
    EXPECT_TRUE(m->Build(Table()->run, geometry_));
    return m;
  }

  // Static because the service slots are plain function pointers: the lambdas put there can
  // capture nothing and reach only static data. SetUp resets only the counter, so a test sets the
  // others before relying on them.
  static inline int prompts = 0;
  static inline int promptAnswer = -1;
  static inline std::string chosen;
  static inline CString stored;
  TableGeometry geometry_;
};

// Columns 0 and 2 have fixed widths and column 1 stretches, so the row added below the only row
// must hold images in its outer cells and none in the middle one.
TEST_F(LayoutSpacerImages, TheSpacerRowHoldsTheFixedColumnsAtTheirWidths) {
  view_.layoutMode = true;
  GetSpacerImageServices().preferenceSpacerImagePath = [] { return CString(u"images/spacer.gif"); };
  Lay("<table border=\"0\" cellspacing=\"0\" cellpadding=\"0\" width=\"100%\"><tr><td width=\"80\" height=\"30\">a"
      "</td><td width=\"100%\">b</td><td width=\"40\">c</td></tr></table>");
  auto m = Manage();
  ASSERT_EQ(m->Queries().FindAutostretchColumn(), 1);
  const int row = m->UpdateSpacerImages();
  ASSERT_EQ(row, 1) << Body();
  EXPECT_TRUE(m->Queries().IsSpacerRow(1)) << Body();
  // Kept for comparison with the body after the second update, which must not change the markup.
  const std::string body = Body();
  // Inset 0: each image is its column's width; the stretching column's cell
  // stays empty and collapses.
  for (unsigned column : {0u, 2u}) {
    ::Run* image = GetSpacerImage(m->Grid().CellAt(column, 1)->cellRun);
    ASSERT_NE(image, nullptr) << body;
    int left = 0, right = 0;
    // The expected width is the column's laid-out extent, right minus left, rather than the 80 and
    // 40 written in the markup.
    m->ColumnExtent(column, &left, &right);
    EXPECT_EQ(CString(image->GetAttribute(ATTR_WIDTH, nullptr, false)),
              CString(pl::FromUtf8(std::to_string(right - left))));
    EXPECT_EQ(CString(image->GetAttribute(ATTR_HEIGHT, nullptr, false)), CString(u"1"));
    EXPECT_EQ(CString(image->GetAttribute(ATTR_SRC, nullptr, false)), CString(u"images/spacer.gif"));
    EXPECT_EQ(CString(image->GetAttribute(ATTR_ALT, nullptr, false)), CString(u""));
  }
  EXPECT_EQ(GetSpacerImage(m->Grid().CellAt(1, 1)->cellRun), nullptr);
  EXPECT_NE(m->Grid().CellAt(1, 1)->cellRun->internalAttrs.GetValue(ATTR_PARA_COLLAPSIBLE, nullptr), nullptr);
  EXPECT_EQ(m->GetSpacerImagePath(1), CString(u"images/spacer.gif"));

  // Again: the images are kept and only resized.
  EXPECT_EQ(m->UpdateSpacerImages(), 1);
  EXPECT_EQ(Body(), body);
  m->RemoveSpacerImages(1);
  EXPECT_EQ(Body().find("<img"), std::string::npos);
}

TEST_F(LayoutSpacerImages, WithoutSpacerImagesNoRowIsAdded) {
  view_.layoutMode = true;
  Lay("<table border=\"0\" cellspacing=\"0\" cellpadding=\"0\" width=\"100%\"><tr><td width=\"80\">a</td>"
      "<td width=\"100%\">b</td></tr></table>");
  auto m = Manage();
  SetUseSpacerImages(false);
  const std::string body = Body();
  // Zero says that no spacer row was made; the unchanged body confirms it.
  EXPECT_EQ(m->UpdateSpacerImages(), 0);
  EXPECT_EQ(Body(), body);
  // Used, but no image known: the row is there to carry them later.
  SetUseSpacerImages(true);
  // No path function is installed and no path has been stored, so the row is added without images.
  EXPECT_EQ(m->UpdateSpacerImages(), 1);
  EXPECT_EQ(Body().find("<img"), std::string::npos);
}

// Each case puts a different last row under the same first row and trims. Only an empty row of
// spacer height with neither a width nor an image may go, because a width or an image there still
// holds a column.
TEST_F(LayoutSpacerImages, SpacersThatCarryNothingAreTrimmed) {
  struct Case {
    const char* name;
    const char* lastRow;  // the table's last row; its first row holds "a" and "b"
    bool rowGoes;
  } cases[] = {
      {"a spacer row carrying no width", "<tr><td height=\"5\"></td><td></td></tr>", true},
      {"a spacer row carrying a width", "<tr><td height=\"5\" width=\"30\"></td><td></td></tr>", false},
      {"a spacer row holding an image",
       "<tr><td height=\"5\"><img src=\"s.gif\" height=\"1\" width=\"30\"></td><td></td></tr>", false},
      {"a row of another height", "<tr><td height=\"9\"></td><td></td></tr>", false},
      {"a row with content", "<tr><td height=\"5\">c</td><td></td></tr>", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view_.layoutMode = true;
    // CELLPADDING 2 and BORDER 0 give inset 2, so a spacer row is 2 x 2 + 1 = 5 high. That is why
    // the cases use height 5, and why 9 marks an ordinary row.
    Lay(std::string("<table border=\"0\" cellspacing=\"0\" cellpadding=\"2\"><tr><td width=\"40\">a</td>"
                    "<td width=\"60\">b</td></tr>") +
        c.lastRow + "</table>");
    auto m = Manage();
    // Two rows before trimming, so that a count of one afterwards can only come from TrimSpacers.
    ASSERT_EQ(m->Grid().rowCount, 2u);
    m->TrimSpacers(true);
    // The grid and the document are checked separately, since the row has to leave both.
    EXPECT_EQ(m->Grid().rowCount, c.rowGoes ? 1u : 2u) << Body();
    EXPECT_EQ(FindTag(TAG_TR, 1) == nullptr, c.rowGoes) << Body();
  }
  // A spacer column of WIDTH "1" carrying no height goes; the table's
  // width follows.
  view_.layoutMode = true;
  Lay("<table border=\"0\" cellspacing=\"0\" cellpadding=\"0\"><tr><td width=\"40\" height=\"20\">a</td>"
      "<td width=\"1\"></td></tr></table>");
  auto m = Manage();
  m->TrimSpacers(true);
  EXPECT_EQ(m->Grid().columnCount, 1u) << Body();
  EXPECT_EQ(FindTag(TAG_TD, 1), nullptr) << Body();
  EXPECT_NE(Body().find("width=\"40\""), std::string::npos) << Body();
}

// Follows the prompt count through five calls. The cancelled call and the one answered with 2 each
// prompt; the third finds spacer images off, and the later ones find a path, so the count stays at
// 2.
TEST_F(LayoutSpacerImages, ThePromptDecidesWhetherAnOperationGoesOn) {
  SpacerImageServices& s = GetSpacerImageServices();
  // The quiet argument must reach the prompt as it was given to ConfirmSpacerImage.
  s.promptForSpacerImage = [](bool quiet) {
    EXPECT_TRUE(quiet);
    ++prompts;
    return promptAnswer;
  };
  // Cancelled: the operation stops.
  promptAnswer = -1;
  // A negative answer returns before anything is changed, so spacer images are still on
  // afterwards.
  EXPECT_FALSE(ConfirmSpacerImage(CString(u"C:\\site\\page.htm"), true));
  EXPECT_TRUE(UseSpacerImages());
  // Doing without switches spacer images off; later quiet asks need no prompt.
  promptAnswer = 2;
  EXPECT_TRUE(ConfirmSpacerImage(CString(u"C:\\site\\page.htm"), true));
  EXPECT_FALSE(UseSpacerImages());
  EXPECT_TRUE(ConfirmSpacerImage(CString(u"C:\\site\\page.htm"), true));
  EXPECT_EQ(prompts, 2);

  // A document in a site whose spacer image is known asks nothing.
  SetUseSpacerImages(true);
  // Spacer images are on again, so a quiet call can pass only by finding a path. The finder gives
  // index 4 and the path function answers only for 4, which shows that the index is handed on.
  s.findSiteIndexByLocalPath = [](const CString& path) { return path.Find(u"site") >= 0 ? 4 : -1; };
  s.siteSpacerImagePath = [](int index) { return index == 4 ? CString(u"/img/s.gif") : CString(); };
  EXPECT_TRUE(ConfirmSpacerImage(CString(u"C:\\site\\page.htm"), true));
  EXPECT_EQ(prompts, 2);
  EXPECT_EQ(SpacerImagePathForDocument(CString(u"C:\\site\\page.htm")), CString(u"/img/s.gif"));
}

// Goes the whole way from the prompt to the file on disk and the stored link, for a document that
// belongs to no site.
TEST_F(LayoutSpacerImages, CreatingASpacerImageWritesItAndRemembersIt) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "quillory-spacer-test";
  // Remains of an earlier run must go, because an image already at that place would be taken and
  // the test would no longer show that one is written.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  chosen = (folder / "spacer.gif").string();
  SpacerImageServices& s = GetSpacerImageServices();
  stored = CString();
  s.preferenceSpacerImagePath = [] { return stored; };
  s.setPreferenceSpacerImagePath = [](const CString& path) { stored = path; };
  s.promptForSpacerImage = [](bool) { return 0; };
  // Answer 0 asks for a new image, so the dialog must come in save mode with the proposed name.
  // The lambda returns the chosen file as a URL, as the real dialog does.
  s.browseForFileURL = [](const CString&, bool save, const CString& proposed, CString& url) {
    EXPECT_TRUE(save);
    EXPECT_EQ(proposed, CString(u"spacer.gif"));
    PathToFileURL(CString(pl::FromUtf8(chosen)), url);
    return true;
  };
  ASSERT_TRUE(ConfirmSpacerImage(CString(u"C:\\elsewhere\\page.htm"), true));
  std::ifstream written(chosen, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes, SpacerGifBytes(1, 1));
  // Remembered for documents in no site.
  EXPECT_FALSE(stored.IsEmpty());
  EXPECT_EQ(SpacerImagePathForDocument(CString(u"C:\\elsewhere\\page.htm")), stored);
  // The stored path is found first, so neither the prompt nor the dialog is reached.
  EXPECT_TRUE(ConfirmSpacerImage(CString(u"C:\\elsewhere\\other.htm"), true));

  // A cancelled file dialog stores nothing and stops the operation.
  GetSpacerImageServices() = SpacerImageServices{};
  // The reference still holds after the assignment above, which replaced the contents of the
  // shared table and not the table itself. Answer 1 asks for an existing image.
  s.promptForSpacerImage = [](bool) { return 1; };
  s.preferenceSpacerImagePath = [] { return CString(); };
  s.browseForFileURL = [](const CString&, bool, const CString&, CString&) { return false; };
  EXPECT_FALSE(ConfirmSpacerImage(CString(u"C:\\elsewhere\\page.htm"), true));
  std::filesystem::remove_all(folder);
}

}  // namespace
