/*
 * Holds the chunked count against one conversion of the whole text, and checks short texts against
 * sizes worked out by hand.
 */
#include "foundation/files/byte_count_stream.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/text/multibyte.h"

namespace {

int64_t EncodedLength(UINT codePage, const std::u16string& text) {
  return WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
}

TEST(CorvelStreamByteCount, CountsTheBytesOfTheCodePageAcrossChunksAndSplitPairs) {
  // Several chunks of 65,536 units, a pair split by the first join.
  std::u16string text(65535, u'a');
  // After 65,535 units the high half of this pair is the last unit of the first chunk and has to
  // be held back for the next.
  text += u"\U0001F600";
  for (int i = 0; i < 2 * 65536; ++i) text += i % 7 ? u'a' : u'\u00E9';
  CorvelStreamByteCount utf8(65001);
  for (char16_t unit : text) utf8.PutChar(unit, 0);
  EXPECT_EQ(utf8.Bytes(), EncodedLength(65001, text));

  CorvelStreamByteCount sized(65001);
  sized.Write(u"<p>");
  sized.WriteSized(text.data(), text.size());
  sized.Write(nullptr);
  EXPECT_EQ(sized.Bytes(), 3 + EncodedLength(65001, text));

  CorvelStreamByteCount latin(1252);
  latin.Write(u"caf\u00E9");
  EXPECT_EQ(latin.Bytes(), 4);

  CorvelStreamByteCount wide(1200);
  wide.Write(u"caf\u00E9\U0001F600");
  // Four letters and a surrogate pair make six units of two bytes.
  EXPECT_EQ(wide.Bytes(), 12);
}

TEST(CorvelStreamByteCount, ACodePageThisSystemCannotWriteCountsAsUtf8) {
  CorvelStreamByteCount unknown(12345);
  unknown.Write(u"caf\u00E9");
  // Three plain letters and two bytes for the accented one.
  EXPECT_EQ(unknown.Bytes(), 5);
}

}  // namespace
