// Pages nested far deeper than any written by hand: opened into the view,
// laid out to the end, drawn, typed into at their deepest text and closed,
// with the process still alive after each.
#include "engine/model/runs/run_test_tree.h"
#include "engine/view/view/view_test_window.h"

namespace {

// The opening and closing markup of one level, and how many levels are written round the text.
struct DeepPage {
  const char* open;
  const char* close;
  int depth;
};

std::string DeepPageSource(const DeepPage& page) {
  std::string source = "<html><head><title>Deep</title></head><body>\r\n";
  // The closing part already lists its tags in reverse, so plain repetition nests properly: depth
  // 2 of bold italics gives <b><i><b><i>deep</i></b></i></b>.
  for (int i = 0; i < page.depth; ++i) source += page.open;
  source += "deep";
  for (int i = 0; i < page.depth; ++i) source += page.close;
  return source + "\r\n</body></html>\r\n";
}

class DeepPagesReliabilityRoad : public ViewWindowTest {
 protected:
  void OpenDrawTypeAndClose(const DeepPage& page);
};

// A failed ASSERT leaves only this helper, and then CloseAll below is not reached.
void DeepPagesReliabilityRoad::OpenDrawTypeAndClose(const DeepPage& page) {
  WritePage("deep.html", DeepPageSource(page));
  CorvelView* view = Open("deep.html");
  ASSERT_NE(view, nullptr);
  double_.RunIdleUntilDone();
  EXPECT_TRUE(view->GetBlockList()->complete);
  const QImage drawn = GrabWithoutCaret(view, "deep");
  EXPECT_FALSE(drawn.isNull());
  ::Run* text = FindTextStartingWith(doc_->GetBodyRun(), u"deep");
  ASSERT_NE(text, nullptr);
  // The caret goes behind the last character, so typing "er" turns "deep" into "deeper", which is
  // looked up afterwards.
  ASSERT_TRUE(view->PlaceCaret(RunPos{text, text->TextLengthFrom(0)}));
  Type(view, "er");
  PumpUntilIdle();
  double_.RunIdleUntilDone();
  // The picture is not compared with anything; drawing the edited page without a crash is the
  // check.
  GrabWithoutCaret(view, "typed");
  EXPECT_NE(FindTextStartingWith(doc_->GetBodyRun(), u"deeper"), nullptr);
  CloseAll();
}

TEST_F(DeepPagesReliabilityRoad, ThirtyThousandNestedDivs) { OpenDrawTypeAndClose({"<div>", "</div>", 30000}); }
TEST_F(DeepPagesReliabilityRoad, HundredThousandNestedDivs) { OpenDrawTypeAndClose({"<div>", "</div>", 100000}); }
TEST_F(DeepPagesReliabilityRoad, TwentyThousandNestedTables) {
  OpenDrawTypeAndClose({"<table><tr><td>", "</td></tr></table>", 20000});
}
// Each level opens two elements, so 50000 levels nest 100000 deep.
TEST_F(DeepPagesReliabilityRoad, FiftyThousandNestedBoldItalics) {
  OpenDrawTypeAndClose({"<b><i>", "</i></b>", 50000});
}

}  // namespace
