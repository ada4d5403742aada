/*
 * Checks the UTF-8 and UTF-16 conversions and the append helpers used to build up strings. The
 * decoder is not held to fixed answers: its output over one long generated text, cut at many
 * lengths, must equal that of the general conversion. The append tests look at allocated capacity
 * as well as content, because the growth step is itself under test.
 */
#include "foundation/encodings/utf8_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>

#include "platform/base/strings/utf.h"

namespace {

TEST(UTF8Text, ConvertsBothWays) {
  EXPECT_EQ(ToUTF8String(nullptr), "");
  EXPECT_EQ(ToUTF8String(u"caf\u00E9 \U0001F600"), "caf\xC3\xA9 \xF0\x9F\x98\x80");
  CString text;
  UTF8ToCString("caf\xC3\xA9", text);
  EXPECT_EQ(text, u"caf\u00E9");
}

// The one-pass decoder against the general conversion, across the lengths
// where the sixteen- and eight-byte steps meet every kind of sequence, into a buffer of
// its own and in place.
TEST(UTF8Text, WellFormedDecodingMatchesTheGeneralConversion) {
  const std::string pieces[] = {"a",
                                "<p class=\"x\">",
                                "<a href=\"a/long/path/of/plain/ascii.html\">",
                                "\r\n",
                                std::string(1, '\0'),
                                "\xC3\xA9",
                                "\xE2\x82\xAC",
                                "\xEF\xBF\xBD",
                                "\xEF\xBB\xBF",
                                "\xF0\x9F\x98\x80",
                                "\xF4\x8F\xBF\xBF"};
  std::string all;
  for (int round = 0; round < 1200; ++round) {
    // The index moves by 7 through eleven pieces, and round / 10 shifts it by one more every tenth
    // round, so a piece also meets other neighbours. The runs of z, 0 to 12 long, move what
    // follows to new offsets.
    all += pieces[static_cast<size_t>(round * 7 + round / 10) % std::size(pieces)];
    if (round % 97 == 0) all += std::string(static_cast<size_t>(round % 13), 'z');
  }
  for (size_t length = 0; length <= all.size(); length += length < 40 ? 1 : 333) {
    // A cut can fall inside a sequence, so bytes are dropped until the text is well formed, which
    // the decoder requires.
    std::string bytes = all.substr(0, length);
    while (!pl::IsWellFormedUtf8(bytes)) bytes.pop_back();
    // One unit per byte is enough room: one to three bytes become one unit, four become two.
    std::u16string text(bytes.size(), u'?');
    text.resize(WellFormedUTF8ToUTF16(bytes, text.data()));
    EXPECT_EQ(text, pl::FromUtf8(bytes)) << length;
    // In place: the bytes in the back half of the text's own buffer.
    std::u16string shared(bytes.size(), u'?');
    // The buffer holds 2N bytes and the input fills the upper N. After n input bytes at most 2n
    // are written, while reading stands at N + n, so output cannot overtake input.
    char* back = reinterpret_cast<char*>(shared.data()) + bytes.size();
    std::memcpy(back, bytes.data(), bytes.size());
    shared.resize(WellFormedUTF8ToUTF16(std::string_view(back, bytes.size()), shared.data()));
    EXPECT_EQ(shared, text) << length;
  }
}

TEST(UTF8Text, ACharacterIsAppendedAsOneUnitWhateverTheCharset) {
  CString western(u"caf"), other(u"caf");
  AppendCharacterForCharset(western, u'\u00E9', 0);
  AppendCharacterForCharset(other, u'\u00E9', 128);
  EXPECT_EQ(western, CString(u"caf\u00E9"));
  EXPECT_EQ(other, western);
  EXPECT_EQ(AppendCharacter(western, u'!'), CString(u"caf\u00E9!"));
}

TEST(UTF8Text, AppendGrowsByHalfTheCapacityAtLeast256) {
  CString text;
  text.Preallocate(100);
  ASSERT_EQ(text.GetAllocLength(), 100);
  const CString hundred(u'x', 100);
  StringAppendGrow(text, hundred, 100);
  EXPECT_EQ(text.GetAllocLength(), 100) << "it fitted";
  StringAppendGrow(text, u"y", 1);
  // Half of 100 is only 50, so the minimum step applies: 100 + 256 = 356.
  EXPECT_EQ(text.GetAllocLength(), 356);
  EXPECT_EQ(text.GetLength(), 101);
  EXPECT_EQ(text[100], u'y');
  StringAppendGrow(text, u"zz", 0);
  EXPECT_EQ(text.GetLength(), 101);

  CString large;
  large.Preallocate(4'000'000);
  const int capacity = large.GetAllocLength();
  // The string is filled to its capacity so that one more character has to grow it, here by half.
  large.GetBufferSetLength(capacity);
  StringAppendGrow(large, u"a", 1);
  EXPECT_EQ(large.GetAllocLength(), capacity + capacity / 2);
  EXPECT_EQ(large[capacity], u'a');

  CString small;
  const CString block(u'b', 600);
  StringAppendGrow(small, block, 600);
  EXPECT_GE(small.GetAllocLength(), 600) << "a long append grows by its own length";
  EXPECT_EQ(small, block);
}

}  // namespace
