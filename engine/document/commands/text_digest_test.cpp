#include "engine/document/commands/text_digest.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TextDigest::Value DigestOf(std::initializer_list<std::u16string_view> pieces) {
  TextDigest digest;
  for (std::u16string_view piece : pieces) digest.Add(piece);
  return digest.Finish();
}

TEST(TextDigest, ATextCutAnywhereGivesItsDigestAndAnyChangeGivesAnother) {
  const std::u16string text = u"<a href=\"page.htm\">A page</a>\r\n<img src=i.gif>\u00e9\U0001F600";
  const TextDigest::Value whole = DigestOf({text});
  const std::u16string_view view(text);
  for (size_t first = 0; first <= text.size(); ++first) {
    for (size_t second = first; second <= text.size(); ++second) {
      EXPECT_EQ(DigestOf({view.substr(0, first), view.substr(first, second - first), view.substr(second)}), whole)
          << first << " " << second;
    }
  }
  for (size_t at = 0; at < text.size(); ++at) {
    std::u16string changed = text;
    changed[at] = static_cast<char16_t>(changed[at] ^ 1);
    EXPECT_NE(DigestOf({changed}), whole) << at;
    std::u16string swapped = text;
    if (at + 1 < text.size() && text[at] != text[at + 1]) {
      std::swap(swapped[at], swapped[at + 1]);
      EXPECT_NE(DigestOf({swapped}), whole) << at;
    }
    EXPECT_NE(DigestOf({view.substr(0, at)}), whole) << at;
  }
  // Units of nothing but zeros still tell their number.
  EXPECT_NE(DigestOf({text, std::u16string_view(u"\0", 1)}), whole);
  EXPECT_NE(DigestOf({std::u16string_view(u"\0", 1)}), DigestOf({}));
  EXPECT_NE(DigestOf({std::u16string_view(u"\0\0\0\0", 4)}), DigestOf({std::u16string_view(u"\0\0\0\0\0", 5)}));
}

}  // namespace
