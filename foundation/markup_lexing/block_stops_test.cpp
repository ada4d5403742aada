#include "foundation/markup_lexing/block_stops.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string_view>

namespace {

// Skip passes no stop, and stops short only of a stop or of the last
// (fewer than eight) characters; with the processor's vectors it finds each
// stop that lies in a whole block, with every count of stops it takes.
TEST(BlockStops, SkipsToTheFirstStopOfWholeBlocks) {
  const struct {
    std::u16string_view stops;
    std::u16string_view text;
  } cases[] = {
      {u"<", u"plain text without it, then < here"},
      {u"<&", u"0123456789abcdef&x<"},
      {u"\"&<'", u"a value's quote"},
      {u"<&%#$", u"0123456789abcdef0123#"},
      {u"<&%#$@![", u"0123456789[abcdef"},
      {u"<", u"short<"},
      {u"<", u"no stop at all in sixteen+"},
      {std::u16string_view(u"\r\0", 2), std::u16string_view(u"line one\0line two\r", 18)},
  };
  for (size_t k = 0; k < std::size(cases); ++k) {
    const auto& c = cases[k];
    const BlockStops stops(c.stops);
    const size_t end = c.text.size();
    for (size_t at = 0; at < end; ++at) {
      const size_t found = stops.Skip(c.text.data(), at, end);
      const size_t first = std::min(c.text.find_first_of(c.stops, at), end);
      ASSERT_LE(found, first) << "case " << k << " from " << at;
#if defined(__SSE2__)
      EXPECT_TRUE(found == first || found + 8 > end) << "case " << k << " from " << at;
      if (at + (first - at) / 8 * 8 + 8 <= end) EXPECT_EQ(found, first) << "case " << k << " from " << at;
#else
      EXPECT_EQ(found, at);
#endif
    }
  }
}

TEST(BlockStops, WithoutStopsOrWithTooManyLooksAtNothing) {
  const std::u16string_view text = u"0123456789abcdef<<<<<<<<";
  EXPECT_EQ(BlockStops().Skip(text.data(), 3, text.size()), 3u);
  EXPECT_EQ(BlockStops(u"<&%#$@![?*").Skip(text.data(), 3, text.size()), 3u);
}

}  // namespace
