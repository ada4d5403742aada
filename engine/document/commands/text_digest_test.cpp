/*
 * Checks the digest from both sides: cutting a sample text into pieces must leave it alone, while
 * flipping, swapping, dropping or appending bytes must change it.
 */
#include "engine/document/commands/text_digest.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TextDigest::Value DigestOf(std::initializer_list<std::string_view> pieces) {
  TextDigest digest;
  for (std::string_view piece : pieces) digest.Add(piece);
  return digest.Finish();
}

TEST(TextDigest, ATextCutAnywhereGivesItsDigestAndAnyChangeGivesAnother) {
  const std::string text = "<a href=\"page.htm\">A page</a>\r\n<img src=i.gif>\xc3\xa9\xf0\x9f\x98\x80";
  const TextDigest::Value whole = DigestOf({text});
  const std::string_view view(text);
  // Both cuts run from 0 to the full size, so empty pieces and pieces that end in the middle of a
  // sixteen-byte block are tried too.
  for (size_t first = 0; first <= text.size(); ++first) {
    for (size_t second = first; second <= text.size(); ++second) {
      EXPECT_EQ(DigestOf({view.substr(0, first), view.substr(first, second - first), view.substr(second)}), whole)
          << first << " " << second;
    }
  }
  for (size_t at = 0; at < text.size(); ++at) {
    std::string changed = text;
    changed[at] = static_cast<char>(changed[at] ^ 1);
    EXPECT_NE(DigestOf({changed}), whole) << at;
    std::string swapped = text;
    // Swapping two equal neighbours would give the same text, so such pairs are skipped.
    if (at + 1 < text.size() && text[at] != text[at + 1]) {
      std::swap(swapped[at], swapped[at + 1]);
      EXPECT_NE(DigestOf({swapped}), whole) << at;
    }
    EXPECT_NE(DigestOf({view.substr(0, at)}), whole) << at;
  }
  // Bytes of nothing but zeros still tell their number.
  EXPECT_NE(DigestOf({text, std::string_view("\0", 1)}), whole);
  // One zero byte and no bytes pad to the same last block; only the length mixed in separates
  // them.
  EXPECT_NE(DigestOf({std::string_view("\0", 1)}), DigestOf({}));
  EXPECT_NE(DigestOf({std::string_view("\0\0\0\0", 4)}), DigestOf({std::string_view("\0\0\0\0\0", 5)}));
}

}  // namespace
