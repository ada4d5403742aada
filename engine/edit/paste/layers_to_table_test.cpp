/*
 * Runs conversions on real test pages and compares the resulting markup or tree. The cases cover
 * the cells and their attributes, the faults that make Convert refuse, undo and redo as a single
 * step, and a page without layers. Pages are built from the Layer helper, and Converted wraps the
 * successful path, which expects no faults.
 */
#include "engine/edit/paste/layers_to_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/edit/contexts/edit_test_page.h"

namespace {

// The text in more lands directly behind the height inside the style attribute, so it has to begin
// with a semicolon.
std::string Layer(const char* id, int left, int top, int width, int height, const char* content,
                  const char* more = "") {
  return std::string("<div id=\"") + id + "\" style=\"position: absolute; left: " + std::to_string(left) +
         "px; top: " + std::to_string(top) + "px; width: " + std::to_string(width) +
         "px; height: " + std::to_string(height) + "px" + more + "\">" + content + "</div>";
}

std::vector<std::string> Utf8(const std::vector<CString>& texts) {
  std::vector<std::string> out;
  for (const CString& text : texts) out.push_back(pl::ToUtf8(text.View()));
  return out;
}

class LayersToTableTest : public EditTestPage {
 protected:
  // Line breaks are removed from the whole body because TableMarkup ends the table's opening tag
  // and each row with one; the expected strings are written without them.
  std::string Converted(const LayersToTableOptions& options) {
    KeepSourceLayout();
    LayersToTable conversion(*doc_);
    EXPECT_TRUE(conversion.Faults().empty());
    EXPECT_TRUE(conversion.Convert(options));
    std::string body = Body();
    std::erase(body, '\r');
    std::erase(body, '\n');
    return body;
  }
};

TEST_F(LayersToTableTest, LayersBecomeCellsSpanningTheirRectangles) {
  struct Case {
    const char* name;
    std::string body;
    LayersToTableOptions options;
    const char* table;
  };
  LayersToTableOptions spacers;
  spacers.spacerImage = u"transparent.gif";
  LayersToTableOptions centred;
  centred.center = true;
  LayersToTableOptions styles;
  styles.convertStyles = true;
  // In the spacer case the layer starts at y 10, so the rows are cut at 0, 10 and 30 and the first
  // one, 10 high, belongs to no layer. In the centred case the columns start at the layer's left
  // edge, 40, so no empty cell stands before it and the table is 20 wide, not 60.
  const Case cases[] = {
      {"two side by side",
       Layer("a", 0, 0, 100, 50, "<p>one</p>") + Layer("b", 100, 0, 80, 50, "two"),
       {},
       "<table border=\"0\" cellpadding=\"0\" cellspacing=\"0\" width=\"180\"><tr><td width=\"100\" height=\"50\" "
       "valign=\"top\"><p>one</p></td><td width=\"80\" height=\"50\" valign=\"top\">two</td></tr></table>"},
      {"a gap gets a spacer", Layer("a", 0, 10, 30, 20, "x"), spacers,
       "<table border=\"0\" cellpadding=\"0\" cellspacing=\"0\" width=\"30\"><tr><td width=\"30\" height=\"10\"><img "
       "src=\"transparent.gif\" width=\"30\" height=\"10\" alt=\"\"></td></tr><tr><td width=\"30\" height=\"20\" "
       "valign=\"top\">x</td></tr></table>"},
      {"a layer over two rows of another",
       Layer("a", 0, 0, 20, 40, "tall") + Layer("b", 20, 0, 20, 20, "b") + Layer("c", 20, 20, 20, 20, "c"),
       {},
       "<table border=\"0\" cellpadding=\"0\" cellspacing=\"0\" width=\"40\"><tr><td rowspan=\"2\" width=\"20\" "
       "height=\"40\" valign=\"top\">tall</td><td width=\"20\" height=\"20\" valign=\"top\">b</td></tr><tr><td "
       "width=\"20\" height=\"20\" valign=\"top\">c</td></tr></table>"},
      {"centred from the leftmost layer", Layer("a", 40, 0, 20, 20, "x"), centred,
       "<table border=\"0\" cellpadding=\"0\" cellspacing=\"0\" width=\"20\" align=\"center\"><tr><td width=\"20\" "
       "height=\"20\" valign=\"top\">x</td></tr></table>"},
      {"styles become markup", Layer("a", 0, 0, 20, 20, "x", "; color: red; font-weight: bold; text-align: center"),
       styles,
       "<table border=\"0\" cellpadding=\"0\" cellspacing=\"0\" width=\"20\"><tr><td width=\"20\" height=\"20\" "
       "valign=\"top\" align=\"center\"><font color=\"red\"><b>x</b></font></td></tr></table>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The paragraphs on both sides show that the table takes the layers' place and leaves its
    // neighbours alone.
    Open("<p>before</p>" + c.body + "<p>after</p>");
    EXPECT_EQ(Converted(c.options), std::string("<p>before</p>") + c.table + "<p>after</p>");
  }
}

TEST_F(LayersToTableTest, OverlappingNestedAndUnsizedLayersAreReportedAndLeftAsTheyAre) {
  struct Case {
    const char* name;
    std::string body;
    std::vector<std::string> faults;
  };
  // The overlapping layers share the square from 40 to 50. The nested one also lies within its
  // outer layer's rectangle, yet gives one fault only, since a nested layer is never kept for the
  // overlap check.
  const Case cases[] = {
      {"overlapping", Layer("a", 0, 0, 50, 50, "a") + Layer("b", 40, 40, 50, 50, "b"), {"a and b overlap."}},
      {"nested", Layer("outer", 0, 0, 50, 50, Layer("inner", 5, 5, 10, 10, "i").c_str()), {"inner lies inside outer."}},
      {"no size",
       "<div id=\"free\" style=\"position: absolute; left: 5px; top: 5px\">f</div>",
       {"free has no place and size in pixels."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(c.body);
    // Taken before the constructor runs, so the last comparison covers both reading the layers and
    // the refused Convert.
    const std::string before = Tree();
    LayersToTable conversion(*doc_);
    EXPECT_EQ(Utf8(conversion.Faults()), c.faults);
    EXPECT_FALSE(conversion.Convert({}));
    EXPECT_EQ(Tree(), before);
  }
}

TEST_F(LayersToTableTest, TheConversionIsOneStepThatUndoTakesBack) {
  Open(Layer("a", 0, 0, 100, 50, "one") + Layer("b", 100, 0, 80, 50, "two"));
  const std::string before = Tree();
  LayersToTable conversion(*doc_);
  ASSERT_TRUE(conversion.HasLayers());
  ASSERT_TRUE(conversion.Convert({}));
  const std::string after = Tree();
  // Without this check, a conversion that changed nothing would pass the undo and redo comparisons
  // below.
  EXPECT_NE(after, before);
  Undo();
  EXPECT_EQ(Tree(), before);
  Redo();
  EXPECT_EQ(Tree(), after);
}

TEST_F(LayersToTableTest, APageWithoutLayersHasNothingToConvert) {
  // A relative position does not make a layer, even with a left offset, so there is nothing to
  // collect and no fault either; Convert returns false for the empty list alone.
  Open("<p>text</p><div style=\"position: relative; left: 5px\">r</div>");
  const std::string before = Tree();
  LayersToTable conversion(*doc_);
  EXPECT_FALSE(conversion.HasLayers());
  EXPECT_FALSE(conversion.Convert({}));
  EXPECT_EQ(Tree(), before);
}

}  // namespace
