// Converting pages to layers over a layout that gives every block a place
// of its own: each element of BODY one row 20 pixels high, 30 apart, and each
// table cell 100 pixels wide.
#include "engine/edit/paste/evolver.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/edit/contexts/edit_test_page.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "platform/base/strings/utf.h"
#include "platform/win/system/message_box.h"

namespace {

// The fields are public so that RowLayout can fill one list as the page's and others as cells'.
// RowLayout sets whole for cell lists only.
class RowList : public LayerBlockList {
 public:
  const std::vector<LayerLayoutItem>& Items() const override { return items; }
  bool IsCellList() const override { return cell; }
  RunRange WholeRange() const override { return whole; }

  std::vector<LayerLayoutItem> items;
  bool cell = false;
  RunRange whole;
};

// The range runs from before the run to after it, so an element's own tags move with its content.
LayerLayoutItem ItemOf(::Run* run, RECT rect, LayerLayoutItem::Kind kind) {
  LayerLayoutItem item;
  item.kind = kind;
  item.run = run;
  item.start.Set(run, kOffsetBefore);
  item.end.Set(run, kOffsetAfter);
  item.rect = rect;
  return item;
}

// Owns everything its items point to: an item holds plain pointers to cells, and a cell holds one
// to its list. The layout must therefore outlive the conversion that reads it.
class RowLayout : public LayerConversionLayout {
 public:
  explicit RowLayout(CorvelDoc& doc) : doc_(doc) {}
  bool SuspendDisplay() override {
    ++suspended;
    return true;
  }
  void ResumeDisplay() override { ++resumed; }
  // Appends to the page's list without clearing it, so one layout serves one measurement. Convert
  // builds a new layout each time and expects a single call.
  void MeasureSourceLayout() override {
    ++measured;
    // A form's blocks lie in the page's list.
    std::vector<::Run*> rows;
    // Only BODY's direct children are looked at, and untagged ones are skipped, so text lying
    // directly in BODY gets no item.
    for (::Run* run = doc_.GetBodyRun()->FirstChildRaw(); run; run = run->NextRaw()) {
      // Scripts take no room.
      if (!run->IsTagged() || run->tag == TAG_SCRIPT) continue;
      if (run->tag != TAG_FORM) rows.push_back(run);
      // A FORM gets no row of its own. Its tagged children, one level down, take rows in its
      // place.
      for (::Run* inner = run->tag == TAG_FORM ? run->FirstChildRaw() : nullptr; inner; inner = inner->NextRaw())
        if (inner->IsTagged()) rows.push_back(inner);
    }
    int row = 0;
    for (::Run* run : rows) {
      // Row 0 spans 20 to 40 and row 1 spans 50 to 70, so a layer over both is 50 pixels high, gap
      // included. The width is 200 for every row.
      const RECT rect{10, 20 + 30 * row, 210, 40 + 30 * row};
      ++row;
      if (run->tag != TAG_TABLE) {
        page_.items.push_back(
            ItemOf(run, rect, run->tag == TAG_LAYER ? LayerLayoutItem::kLayer : LayerLayoutItem::kContent));
        continue;
      }
      LayerLayoutItem table = ItemOf(run, rect, LayerLayoutItem::kTable);
      int column = 0;
      // The column counts on through the whole table and doesn't start again at a new TR, so every
      // cell lies in one line at the table's height.
      CollectCells(run, [&](::Run* cellRun) {
        auto cell = std::make_unique<LayerLayoutCell>();
        auto list = std::make_unique<RowList>();
        cell->run = cellRun;
        cell->rect = {10 + 100 * column, rect.top, 110 + 100 * column, rect.bottom};
        // Narrower than the 48 pixels of the items below, so an expected width shows whether it
        // came from the cell's content width or from the items.
        cell->contentWidth = 40;
        ++column;
        list->cell = true;
        // Set for an empty cell too, which has no items but still needs a range for its layer.
        list->whole.Set(cellRun, kOffsetInsideStart, cellRun, kOffsetInsideEnd, 2);
        // Each child of a cell, text included, gets the same rectangle, 2 pixels inside the cell
        // and 48 by 16 in size. In the second cell of row 0 that is left 112, top 22.
        for (::Run* inner = cellRun->FirstChildRaw(); inner; inner = inner->NextRaw())
          list->items.push_back(ItemOf(inner, {cell->rect.left + 2, rect.top + 2, cell->rect.left + 50, rect.top + 18},
                                       LayerLayoutItem::kContent));
        // The plain pointers stay good after the moves below: moving a unique_ptr, or growing the
        // vector that holds it, leaves the object where it is.
        cell->blocks = list.get();
        table.cells.push_back(cell.get());
        cells_.push_back(std::move(cell));
        lists_.push_back(std::move(list));
      });
      page_.items.push_back(table);
    }
  }
  int BodyBottomMargin() override { return 15; }
  // The same name at every call, so a Layer2 in the result comes from the conversion's own
  // counting.
  CString NextFreeLayerName() override { return freeName; }
  LayerBlockList& BlockList() override { return page_; }

  CString freeName = u"Layer1";
  int suspended = 0;
  int resumed = 0;
  int measured = 0;

 private:
  template <class Each>
  static void CollectCells(::Run* parent, const Each& each) {
    // Doesn't descend into a cell once found, so the cells of a nested table take no column of the
    // outer one.
    for (::Run* run = parent->FirstChildRaw(); run; run = run->NextRaw()) {
      if (run->IsTagged() && (run->tag == TAG_TD || run->tag == TAG_TH))
        each(run);
      else if (run->IsContainer())
        CollectCells(run, each);
    }
  }

  CorvelDoc& doc_;
  RowList page_;
  std::vector<std::unique_ptr<LayerLayoutCell>> cells_;
  std::vector<std::unique_ptr<RowList>> lists_;
};

class EvolverTest : public EditTestPage {
 protected:
  // The hook answers message boxes with answer_ and records their texts, so no test waits for a
  // user. It captures this, which is why the destructor has to take it out again.
  EvolverTest() {
    pl::SetMessageBoxHook([this](const pl::MessageBoxRequest& request) {
      messages_.push_back(pl::ToUtf8(request.text));
      return answer_;
    });
  }
  ~EvolverTest() override { pl::SetMessageBoxHook(nullptr); }

  // Builds a fresh layout per call. The display must be resumed as often as it was suspended
  // whatever the outcome, so a cancelled conversion is checked for that as well.
  bool Convert(bool tables = false) {
    RowLayout layout(*doc_);
    const bool changed = Evolver::Run(*doc_, layout, tables);
    EXPECT_EQ(layout.measured, 1);
    EXPECT_EQ(layout.resumed, layout.suspended);
    return changed;
  }
  // Positioned DIVs are edited as layers.
  ::Run* Layer(int nth) { return FindTag(TAG_PSEUDO_XLAYERDIV, nth); }
  static bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
  int Steps() { return doc_->GetHistory().UndoCount(); }

  std::vector<std::string> messages_;
  int answer_ = IDOK;
};

// Neighbouring rows join into one layer: tops 20 and 50 with 20 pixels each give 20 to 70, hence
// the height of 50. A single undo has to bring back the exact tree.
TEST_F(EvolverTest, TwoParagraphsBecomeOneLayerAsOneStep) {
  Open("<p>one</p><p>two</p>");
  const std::string before = Tree();
  const int steps = Steps();
  ASSERT_TRUE(Convert());
  const std::string body = Body();
  EXPECT_TRUE(Has(body,
                  "<div id=\"Layer1\" style=\"position: absolute; left: 10px; top: 20px; width: 200px; "
                  "height: 50px; z-index: 1\">"))
      << body;
  EXPECT_TRUE(Has(body, "<p>one</p>")) << body;
  EXPECT_TRUE(Has(body, "<p>two</p></div>")) << body;
  EXPECT_EQ(Layer(1), nullptr) << "one layer";
  EXPECT_EQ(FindTag(TAG_P, 0)->parent, Layer(0));
  EXPECT_EQ(Steps(), steps + 1);
  ASSERT_NE(doc_->GetUndoDescriptor(), nullptr);
  EXPECT_EQ(doc_->GetUndoDescriptor()->GetOpcode(), 30);
  Undo();
  EXPECT_EQ(Tree(), before);
}

TEST_F(EvolverTest, TablesComeApartCellByCellUnlessMarkedToStay) {
  // A table marked to stay is content like any other.
  Open("<p>a</p><table QV_noConvert><tr><td>x</td></tr></table>");
  ASSERT_TRUE(Convert());
  ASSERT_NE(FindTag(TAG_TABLE, 0), nullptr);
  EXPECT_EQ(FindTag(TAG_TABLE, 0)->parent, Layer(0));
  EXPECT_EQ(FindTag(TAG_P, 0)->parent, Layer(0));
  EXPECT_EQ(Layer(1), nullptr);

  // Each cell its layer: the coloured, centred cell stretched to its height
  // and as wide as its content, the header bold.
  Open("<table><tr><td bgcolor=\"#ff0000\" align=\"center\">x</td><th>y</th></tr></table>");
  ASSERT_TRUE(Convert());
  EXPECT_EQ(FindTag(TAG_TABLE, 0), nullptr);
  const std::string body = Body();
  // The coloured cell takes its top and height from the cell (20 and 20), but its left from the
  // content (10 + 2) and its width from contentWidth (40). The plain header cell below keeps its
  // content's rectangle throughout.
  EXPECT_TRUE(Has(body,
                  "<div id=\"Layer1\" style=\"position: absolute; left: 12px; top: 20px; width: 40px; "
                  "height: 20px; z-index: 1; background: #FF0000; text-align: center\">x</div>"))
      << body;
  EXPECT_TRUE(Has(body,
                  "<div id=\"Layer2\" style=\"position: absolute; left: 112px; top: 22px; width: 48px; "
                  "height: 16px; z-index: 2; font-weight: bold\">y</div>"))
      << body;

  // An empty cell with a background is still a layer, of the cell's size.
  Open("<table><tr><td bgcolor=\"#00ff00\"></td><td>y</td></tr></table>");
  // Without items there is no content rectangle to use, so the layer takes the cell's own: 10, 20,
  // 100 by 20.
  ASSERT_TRUE(Convert());
  const std::string empty = Body();
  EXPECT_TRUE(Has(empty,
                  "<div id=\"Layer1\" style=\"position: absolute; left: 10px; top: 20px; width: 100px; "
                  "height: 20px; z-index: 1; background: #00FF00\"></div>"))
      << empty;
  EXPECT_NE(Layer(1), nullptr);
}

TEST_F(EvolverTest, KeptMarkupAndRefusedTables) {
  // A layer and a behavior block stay as they were, before the layers.
  Open("<layer id=\"old\">L</layer><!-- #BeginBehavior b --><script>beh()</script><!-- #EndBehavior --><p>text</p>");
  ASSERT_TRUE(Convert());
  std::string body = Body();
  const size_t layer = body.find("<layer id=\"old\">L</layer>");
  const size_t behavior = body.find("<!-- #BeginBehavior b --><script>beh()</script><!-- #EndBehavior -->");
  const size_t div = body.find("<div id=\"Layer1\"");
  ASSERT_NE(layer, std::string::npos) << body;
  ASSERT_NE(behavior, std::string::npos) << body;
  ASSERT_NE(div, std::string::npos) << body;
  EXPECT_LT(layer, div);
  EXPECT_LT(behavior, div);
  // The search starts at the new DIV, so the kept script before it doesn't count.
  EXPECT_EQ(body.find("beh", div), std::string::npos) << "the behavior is not also in the layer";

  // A table in a form stays, with one warning however many tables.
  Open("<form><table><tr><td>1</td></tr></table><table><tr><td>2</td></tr></table></form>");
  // Messages add up over a test, so earlier ones must go before the count below means anything.
  messages_.clear();
  ASSERT_TRUE(Convert());
  // Index 1 is the second table, so finding it shows that both are still there.
  EXPECT_NE(FindTag(TAG_TABLE, 1), nullptr);
  EXPECT_EQ(messages_.size(), 1u);
}

TEST_F(EvolverTest, CancellingAtTwoHundredLayersChangesNothing) {
  std::string cells;
  // One cell gives one layer, so this many cells just reach the number at which the conversion
  // asks.
  for (int i = 0; i < kLayerCountToConfirm; ++i) cells += "<td>c" + std::to_string(i) + "</td>";
  Open("<table><tr>" + cells + "</tr></table>");
  const std::string before = Tree();
  const int steps = Steps();
  answer_ = IDCANCEL;
  EXPECT_FALSE(Convert());
  EXPECT_EQ(messages_.size(), 1u);
  EXPECT_EQ(Tree(), before);
  EXPECT_EQ(Steps(), steps);
  EXPECT_FALSE(doc_->IsModified());

  // The same page then converts on OK, which shows that the cancelled attempt left it usable.
  answer_ = IDOK;
  ASSERT_TRUE(Convert());
  EXPECT_NE(Layer(kLayerCountToConfirm - 1), nullptr);
  EXPECT_EQ(FindTag(TAG_TABLE, 0), nullptr);
}

// Covers both places a script can stand: a SCRIPT in the HEAD, outside every layer, and an event
// attribute on the moved element itself. Both need the path through Layer1.
TEST_F(EvolverTest, ScriptReferencesFollowNamedElementsIntoTheirLayers) {
  OpenPage(
      "<html><head><title>t</title><script>function f() { document.pic.src = 'b.gif'; }</script></head>"
      "<body><p><img name=\"pic\" src=\"a.gif\" onclick=\"document.pic.src='c.gif'\"></p></body></html>");
  ASSERT_TRUE(Convert());
  CString source;
  // The whole source is written out because one of the two scripts lies in the HEAD.
  ASSERT_TRUE(doc_->WriteSource(source));
  const std::string text = pl::ToUtf8(source.View());
  EXPECT_TRUE(Has(text, "function f() { document.layers['Layer1'].document.pic.src = 'b.gif'; }")) << text;
  EXPECT_TRUE(Has(text, "onclick=\"document.layers['Layer1'].document.pic.src='c.gif'\"")) << text;
}

}  // namespace
