#include <gtest/gtest.h>

#include <vector>

#include "engine/layout/lines/line_layout_test_support.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"

namespace {

// A layout pass keeps what the walk up found from each element; a table's
// own ALIGN places the table alone, so what is kept for it must not reach
// the lines inside it. Every order of asking answers as outside a pass.
TEST(ViewBlockListAlignment, AnswersInAPassAsOutsideItInAnyOrder) {
  LinePage page;
  ::Run* div = page.Element(page.body, TAG_DIV);
  div->SetAttribute(ATTR_ALIGN, u"center", nullptr);
  ::Run* table = page.Element(div, TAG_TABLE);
  table->SetAttribute(ATTR_ALIGN, u"right", nullptr);
  ::Run* row = page.Element(table, TAG_TR);
  ::Run* cell = page.Element(row, TAG_TD);
  ::Run* paragraph = page.Element(cell, TAG_P);
  ::Run* text = page.Text(paragraph, u"words");
  ::Run* heading = page.Element(row, TAG_TH);
  ::Run* headingText = page.Text(heading, u"title");
  ::Run* right = page.Element(div, TAG_P);
  right->SetAttribute(ATTR_ALIGN, u"right", nullptr);
  ::Run* rightText = page.Text(right, u"more");
  page.Layout(400);

  const std::vector<::Run*> runs = {table, paragraph, text, cell, heading, headingText, right, rightText, div};
  std::vector<int> outside;
  for (::Run* run : runs) outside.push_back(page.list.GetAlignment(run));
  EXPECT_EQ(outside[0], 2);
  EXPECT_EQ(outside[2], 1);
  EXPECT_EQ(outside[5], 3);
  EXPECT_EQ(outside[7], 2);
  for (const bool backwards : {false, true}) {
    LayoutPassScope pass(&page.resolver);
    for (int round = 0; round < 2; ++round) {
      for (size_t k = 0; k < runs.size(); ++k) {
        const size_t i = backwards ? runs.size() - 1 - k : k;
        EXPECT_EQ(page.list.GetAlignment(runs[i]), outside[i]) << "run " << i << ", round " << round;
      }
    }
  }
}

}  // namespace
