// Random trees of the tags that steer lines, laid out at random widths in
// every list mode: each layout must reach the end of its page.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/layout/lines/line_layout_test_support.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"

namespace {

class StressRandom {
 public:
  explicit StressRandom(std::uint64_t seed) : state_(seed) {}
  // Steps the state modulo 2^64 and reduces its top 31 bits modulo n, giving 0 to n - 1; n must
  // not be 0. A seed fixes the whole sequence, so the seed a failure prints is enough to rebuild
  // its tree.
  unsigned Next(unsigned n) {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<unsigned>(state_ >> 33) % n;
  }

 private:
  std::uint64_t state_;
};

// Adds one to five children to parent and calls itself for elements that can hold more. The order
// of the draws is part of the tree: adding or moving one changes what the seeds after it build.
void Grow(LinePage& page, ::Run* parent, StressRandom& random, int depth) {
  static const char16_t* const kTexts[] = {
      u"aaa bbb", u"  ", u"ab-cd ef", u"\u4e00\u4e8c\u4e09", u"x\ty\r\nz", u"\n", u"word", u"a\u00a0b c", u""};
  static const int kElements[] = {TAG_P,      TAG_B,  TAG_DIV, TAG_PRE,  TAG_A,      TAG_TABLE, TAG_TD,
                                  TAG_SCRIPT, TAG_LI, TAG_UL,  TAG_SPAN, TAG_CENTER, TAG_H2,    TAG_NOBR};
  static const int kEmpty[] = {TAG_BR, TAG_IMG, TAG_HR, TAG_INPUT, TAG_WBR};
  const unsigned children = 1 + random.Next(5);
  for (unsigned i = 0; i < children; ++i) {
    // Past depth 3 only cases 0 to 2 can come up, so the recursion ends at depth 4.
    switch (random.Next(depth > 3 ? 3 : 5)) {
      case 0:
      // The literal bounds here and below are the array lengths: 9 texts, 5 empty tags, 14
      // elements.
      case 1: page.Text(parent, kTexts[random.Next(9)]); break;
      case 2: {
        ::Run* e = page.tree.EmptyTag(parent, kEmpty[random.Next(5)]);
        if (random.Next(3) == 0) e->SetAttribute(ATTR_ALIGN, random.Next(2) ? u"left" : u"right", nullptr);
        if (random.Next(4) == 0) e->SetAttribute(ATTR_CLEAR, u"all", nullptr);
        break;
      }
      default: {
        ::Run* e = page.Element(parent, kElements[random.Next(14)]);
        if (random.Next(4) == 0) e->SetAttribute(ATTR_ALIGN, u"center", nullptr);
        Grow(page, e, random, depth + 1);
        break;
      }
    }
  }
}

TEST(LineLayouterStress, RandomTreesReachTheirEnd) {
  Registered floats(kItemFloatBox, &FloatImage::Make);
  Registered images(kItemGraphic, &InlineImage::Make);
  Registered tables(kItemTable, &Table::Make);
  for (std::uint64_t seed = 1; seed <= 300; ++seed) {
    StressRandom random(seed);
    LinePage page;
    Grow(page, page.body, random, 0);
    // Widths run from 1 to 300, so some are narrower than a single character.
    const int width = 1 + static_cast<int>(random.Next(300));
    const int mode = static_cast<int>(random.Next(4));
    ASSERT_NO_THROW(page.Layout(width, mode)) << "seed " << seed;
    ASSERT_TRUE(page.list.complete) << "seed " << seed;
  }
}

}  // namespace
