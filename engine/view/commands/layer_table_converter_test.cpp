// The layer-to-table converter the program installs, over pages in real
// views: the answers of its check and the conversion it then makes.
#include "engine/view/commands/layer_table_converter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/document/core/corvel_doc.h"
#include "engine/view/view/view_test_window.h"

namespace {

// Each layer is 40 pixels square and has its id as its text, so a test can find its cell again by
// looking for ">a</td>".
std::string Layer(const char* id, int left, int top) {
  return std::string("<div id=\"") + id + "\" style=\"position: absolute; left: " + std::to_string(left) +
         "px; top: " + std::to_string(top) + "px; width: 40px; height: 40px\">" + id + "</div>";
}

class LayerTableConverterTest : public ViewWindowTest {
 protected:
  // The page goes to disk before it is opened, so the document has a path, which the check demands
  // when spacers are wanted.
  CorvelView* OpenBody(const std::string& body) {
    WritePage("layers.html", "<html><head><title>t</title></head><body>" + body + "</body></html>");
    return Open("layers.html");
  }
  // Without convertLayers the check would pass without looking at the layers and Devolve would
  // return at once.
  static DevolverOptions Options(bool spacers) {
    DevolverOptions options;
    options.convertLayers = true;
    options.transparentSpacers = spacers;
    return options;
  }
};

TEST_F(LayerTableConverterTest, SideBySideLayersPassTheCheckAndBecomeOneRowOfCells) {
  // The first layer covers 0 to 40 across and the second starts at 40, so they touch without a gap
  // column or an overlap.
  CorvelView* view = OpenBody(Layer("a", 0, 0) + Layer("b", 40, 0));
  ASSERT_NE(view, nullptr);
  const std::string before = Body();
  std::unique_ptr<Devolver> converter = MakeLayerTableConverter(*view, Options(false));
  ASSERT_EQ(converter->Check(), kDevolveCheckPasses);
  converter->Devolve();
  PumpUntilIdle();
  const std::string body = Body();
  EXPECT_EQ(body.find("position: absolute"), std::string::npos) << body;
  const size_t a = body.find(">a</td>");
  const size_t b = body.find(">b</td>");
  ASSERT_NE(a, std::string::npos) << body;
  ASSERT_NE(b, std::string::npos) << body;
  EXPECT_LT(a, b);
  // The first and the last match fall on the same place only when there is no second row.
  EXPECT_EQ(body.find("<tr>"), body.rfind("<tr>")) << "one row: " << body;
  // The view lays the layers out again when the step is undone.
  ASSERT_EQ(doc_->Undo(RunRange(), 1), S_OK);
  PumpUntilIdle();
  EXPECT_EQ(Body(), before);
}

// Two pixels between the layers make a column of their own unless the
// smallest table is asked for.
TEST_F(LayerTableConverterTest, TheSmallestTableMergesColumnsNarrowerThanTheMinimum) {
  // The first layer ends at 40 and the second starts at 42. With accurate set mergeWithin is 0 and
  // the gap keeps its own cell, which makes three; otherwise the gap of 2 is below the minimum of
  // 5 and two cells remain.
  for (const bool accurate : {true, false}) {
    SCOPED_TRACE(accurate ? "accurate" : "smallest");
    CorvelView* view = OpenBody(Layer("a", 0, 0) + Layer("b", 42, 0));
    ASSERT_NE(view, nullptr);
    DevolverOptions options = Options(false);
    options.accurate = accurate;
    options.minimumColumnWidth = 5;
    std::unique_ptr<Devolver> converter = MakeLayerTableConverter(*view, options);
    ASSERT_EQ(converter->Check(), kDevolveCheckPasses);
    converter->Devolve();
    const std::string body = Body();
    size_t cells = 0;
    for (size_t at = body.find("<td"); at != std::string::npos; at = body.find("<td", at + 1)) ++cells;
    EXPECT_EQ(cells, accurate ? 3U : 2U) << body;
    // The next pass writes and opens layers.html again, so the view of this pass is closed first.
    CloseAll();
  }
}

TEST_F(LayerTableConverterTest, OverlappingLayersAnswerWithAReportNamingThem) {
  // The layers cover 0 to 40 and 20 to 60 in both directions, so they share a square of 20 by 20
  // pixels.
  CorvelView* view = OpenBody(Layer("a", 0, 0) + Layer("b", 20, 20));
  ASSERT_NE(view, nullptr);
  std::unique_ptr<Devolver> converter = MakeLayerTableConverter(*view, Options(false));
  EXPECT_EQ(converter->Check(), kDevolveCheckReport);
  EXPECT_EQ(pl::ToUtf8(converter->ReportText().View()), "a and b overlap.\r\n");
}

TEST_F(LayerTableConverterTest, SpacersAreATransparentImageWrittenBesideThePage) {
  // At 10, 10 the layer leaves room to its left and above it, which gives the table empty cells to
  // hold spacers.
  CorvelView* view = OpenBody(Layer("a", 10, 10));
  ASSERT_NE(view, nullptr);
  // Removed beforehand, so that the file found afterwards can only come from this conversion.
  std::filesystem::remove(SitePath("transparent.gif"));
  std::unique_ptr<Devolver> converter = MakeLayerTableConverter(*view, Options(true));
  ASSERT_EQ(converter->Check(), kDevolveCheckPasses);
  converter->Devolve();
  EXPECT_TRUE(std::filesystem::is_regular_file(SitePath("transparent.gif")));
  EXPECT_NE(Body().find("<img src=\"transparent.gif\""), std::string::npos) << Body();
}

}  // namespace
