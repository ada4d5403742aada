#include "foundation/encodings/utf8_text.h"

#include <gtest/gtest.h>

namespace {

TEST(UTF8Text, ConvertsBothWays) {
  EXPECT_EQ(ToUTF8String(nullptr), "");
  EXPECT_EQ(ToUTF8String(u"caf\u00E9 \U0001F600"), "caf\xC3\xA9 \xF0\x9F\x98\x80");
  CString text;
  UTF8ToCString("caf\xC3\xA9", text);
  EXPECT_EQ(text, u"caf\u00E9");
}

TEST(UTF8Text, AppendGrowsByTheCapacityUpToOneMebibyte) {
  CString text;
  text.Preallocate(100);
  ASSERT_EQ(text.GetAllocLength(), 100);
  const CString hundred(u'x', 100);
  StringAppendGrow(text, hundred, 100);
  EXPECT_EQ(text.GetAllocLength(), 100) << "it fitted";
  StringAppendGrow(text, u"y", 1);
  EXPECT_EQ(text.GetAllocLength(), 356);
  EXPECT_EQ(text.GetLength(), 101);
  EXPECT_EQ(text[100], u'y');
  StringAppendGrow(text, u"zz", 0);
  EXPECT_EQ(text.GetLength(), 101);

  CString large;
  large.Preallocate(4'000'000);
  const int capacity = large.GetAllocLength();
  large.GetBufferSetLength(capacity);
  StringAppendGrow(large, u"a", 1);
  EXPECT_EQ(large.GetAllocLength(), capacity + (1 << 20));
  EXPECT_EQ(large[capacity], u'a');

  CString small;
  const CString block(u'b', 600);
  StringAppendGrow(small, block, 600);
  EXPECT_GE(small.GetAllocLength(), 600) << "a long append grows by its own length";
  EXPECT_EQ(small, block);
}

}  // namespace
