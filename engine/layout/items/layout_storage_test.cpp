#include "engine/layout/items/layout_storage.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/layout/lines/line_layout_test_support.h"

namespace {

TEST(LayoutStorage, APagesLayoutLivesInThePoolAndGivesItBackWhenItGoes) {
  if (LayoutPool().ReleaseUnusedChunks() == false) GTEST_SKIP() << "layouts of other tests are still alive";
  {
    auto page = std::make_unique<LinePage>();
    for (int i = 0; i < 200; ++i) {
      ::Run* paragraph = page->Element(page->body, TAG_P);
      page->Text(paragraph, u"A paragraph of words long enough to wrap onto a second line at this width.");
    }
    page->Layout(200);
    ASSERT_GE(page->Items().size(), 400u);
    EXPECT_GE(LayoutPool().ChunkCount(), 1u);
    // The items, their boxes and the elements' caches are pieces of the pool.
    EXPECT_FALSE(LayoutPool().ReleaseUnusedChunks());
  }
  // The list, its items and the runs with their caches are gone.
  EXPECT_EQ(LayoutPool().ChunkCount(), 0u);
}

}  // namespace
