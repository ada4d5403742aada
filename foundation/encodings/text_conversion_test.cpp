/*
 * Checks buffer sizes, conversions in both directions, and normalisation. The conversion test runs
 * twice, with the multi-language service and without it, to show that both routes give the same
 * bytes and text for known code pages. The normalisation test needs no such fixture, because
 * NormalizeUnicodeText works through ICU alone.
 */
#include "foundation/encodings/text_conversion.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct ConversionTest : ::testing::TestWithParam<bool> {
  void SetUp() override {
    // With the parameter false the service stays null; releasing it in TearDown is then harmless,
    // as the release checks for null.
    if (GetParam()) InitMultiLanguageService();
  }
  void TearDown() override { ReleaseMultiLanguageService(); }
};

TEST(EncodedBufferSizes, FitTheLongestFormOfEachCodePage) {
  EXPECT_EQ(EncodedBufferSize(65001, 3), 32);
  EXPECT_EQ(EncodedBufferSize(1252, 100), 200);
  EXPECT_EQ(EncodedBufferSize(65001, 100), 400);
  EXPECT_EQ(EncodedBufferSize(12000, 100), 400);
  EXPECT_GE(EncodedBufferSize(50220, 100), 600) << "shift sequences around every character";
  EXPECT_EQ(EncodedBufferSize(-1, 100), 200);
}

TEST_P(ConversionTest, RoundTripsThroughServiceOrSystemConverters) {
  struct Case {
    int codePage;
    std::u16string text;
    std::string bytes;
  };
  const Case cases[] = {
      {65001, u"a\u3042", "a\xE3\x81\x82"},
      {932, u"\u3042\uFF71", "\x82\xA0\xB1"},
      {12001, u"\u3042", std::string("\x00\x00\x30\x42", 4)},
      {50220, u"\u3042", "\x1B$B$\"\x1B(B"},
      {-1, u"\u00E9", "\xE9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codePage);
    BYTE bytes[64];
    HRESULT result = E_FAIL;
    const int written =
        ConvertFromUnicode(c.codePage, c.text.data(), int(c.text.size()), bytes, 64, result, kConvertAllowFallback);
    EXPECT_EQ(result, S_OK);
    // An ASSERT, because decoding wrong bytes below would say nothing about the decoder.
    ASSERT_EQ(std::string(reinterpret_cast<char*>(bytes), size_t(written)), c.bytes);
    // Each case leaves room in its buffer, so the terminator must be there, just past the counted
    // bytes.
    EXPECT_EQ(bytes[written], 0);
    char16_t text[16];
    const int count = ConvertToUnicode(c.codePage, bytes, written, text, 16, result);
    EXPECT_EQ(result, S_OK);
    EXPECT_EQ(std::u16string(text, size_t(count)), c.text);
    EXPECT_EQ(text[count], 0);
    CString decoded;
    EXPECT_EQ(DecodeToString(c.codePage, bytes, written, decoded), count);
    EXPECT_EQ(decoded.View(), c.text);
  }
  // A code page nobody knows: the service falls back to the system's
  // default one, the plain converters alone convert nothing.
  BYTE bytes[4];
  const int expected = GetParam() ? 1 : 0;
  EXPECT_EQ(ConvertFromUnicodeSimple(12345, u"\u00E9", 1, bytes, 4), expected);
  // When nothing is converted, the terminator lands in the first byte, which is why 0 is expected
  // there.
  EXPECT_EQ(bytes[0], GetParam() ? 0xE9 : 0);
  char16_t text[4];
  bytes[0] = 0xE9;
  EXPECT_EQ(ConvertToUnicodeSimple(12345, bytes, 1, text, 4), expected);
  EXPECT_EQ(text[0], GetParam() ? u'\u00E9' : u'\0');
  // An empty source writes a terminating zero.
  bytes[0] = 'x';
  EXPECT_EQ(ConvertFromUnicodeSimple(65001, u"", 0, bytes, 4), 0);
  EXPECT_EQ(bytes[0], 0);
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutService, ConversionTest, ::testing::Bool());

TEST(Normalization, FormsTwoToFive) {
  const std::u16string composed = u"\u00E9\uFB01";
  struct Case {
    int form;
    std::u16string expected;
  };
  // Forms 2 and 3 keep the ligature U+FB01, forms 4 and 5 split it into "fi", and form 1 returns
  // the text as it came.
  const Case cases[] = {
      {2, u"e\u0301\uFB01"}, {3, u"\u00E9\uFB01"}, {4, u"e\u0301fi"}, {5, u"\u00E9fi"}, {1, composed}};
  for (const Case& c : cases) {
    CString text(composed.c_str());
    EXPECT_EQ(NormalizeUnicodeText(c.form, text), int(c.expected.size())) << c.form;
    EXPECT_EQ(text.View(), c.expected) << c.form;
  }
}

}  // namespace
