/*
 * The tests call a multi-language COM service through its interface and check the code page
 * records behind it. The fixture opens one service per test and releases it afterwards. EncodeAs
 * and Repeat build the detection input: known text is turned into bytes of one code page and then
 * repeated. The record parser is tested on its own, with XML written in the test.
 */
#include "platform/text/multi_language.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text/code_page_database.h"
#include "platform/text/multibyte.h"

namespace {

struct ServiceTest : ::testing::Test {
  void SetUp() override { ASSERT_EQ(CreateMultiLanguage(&service), S_OK); }
  // Release returns the count that is left, so a reference kept by a test fails here instead of
  // leaking unseen.
  void TearDown() override { EXPECT_EQ(service->Release(), 0u); }
  IMultiLanguage2* service = nullptr;
};

std::string Repeat(std::string_view piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

std::string EncodeAs(UINT codePage, std::u16string_view text) {
  // One UTF-16 unit takes at most three bytes in UTF-8 and no more in the East Asian code pages
  // used here, so four per unit is enough without asking for the length first.
  std::string bytes(text.size() * 4, '\0');
  const int n = WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), bytes.data(),
                                    static_cast<int>(bytes.size()), nullptr, nullptr);
  // A failed conversion returns 0 and so yields an empty string.
  bytes.resize(static_cast<size_t>(n));
  return bytes;
}

TEST_F(ServiceTest, CharsetNamesFamiliesAndConvertibility) {
  MIMECSETINFO info{};
  ASSERT_EQ(service->GetCharsetInfo(u"Shift_JIS", &info), S_OK);
  EXPECT_EQ(info.uiInternetEncoding, 932u);
  EXPECT_EQ(std::u16string(info.wszCharset), u"Shift_JIS");
  ASSERT_EQ(service->GetCharsetInfo(u"iso-8859-1", &info), S_OK);
  EXPECT_EQ(info.uiInternetEncoding, 28591u);
  // The internet encoding is the charset itself, 28591, while the code page field holds its
  // family, 1252.
  EXPECT_EQ(info.uiCodePage, 1252u);
  EXPECT_EQ(service->GetCharsetInfo(u"iso-x-sjis", &info), E_FAIL);

  UINT family = 0;
  ASSERT_EQ(service->GetFamilyCodePage(51932, &family), S_OK);
  EXPECT_EQ(family, 932u);
  EXPECT_EQ(service->GetFamilyCodePage(12345, &family), E_FAIL);
  EXPECT_EQ(service->IsConvertible(932, 1200), S_OK);
  // S_FALSE is a success code, so SUCCEEDED would not tell this answer from S_OK.
  EXPECT_EQ(service->IsConvertible(12345, 1200), S_FALSE);
}

TEST_F(ServiceTest, ConvertsWholeStringsAndReportsShortTargets) {
  // Two double-byte characters: 82 A0 is U+3042 and 82 A2 is U+3044.
  const std::string bytes = "\x82\xA0\x82\xA2";
  UINT read = 4, size = 0;
  ASSERT_EQ(service->ConvertStringToUnicode(932, bytes.data(), &read, nullptr, &size), S_OK);
  EXPECT_EQ(size, 2u);
  WCHAR text[4];
  // Both counts go in as limits and come back as the amounts used, so they are set again before
  // each call.
  read = 4;
  size = 4;
  ASSERT_EQ(service->ConvertStringToUnicode(932, bytes.data(), &read, text, &size), S_OK);
  EXPECT_EQ(std::u16string(text, size), u"\u3042\u3044");
  read = 4;
  size = 1;
  EXPECT_EQ(service->ConvertStringToUnicode(932, bytes.data(), &read, text, &size), E_OUTOFMEMORY);
  // The failed call still reports its progress: one unit written from the first two bytes.
  EXPECT_EQ(size, 1u);
  EXPECT_EQ(read, 2u);

  char out[16];
  UINT count = 2;
  size = sizeof(out);
  ASSERT_EQ(service->ConvertStringFromUnicode(50220, u"\u3042\u3044", &count, out, &size), S_OK);
  // Ten bytes: ESC $ B selects the two-byte set, two characters follow, and ESC ( B returns to
  // ASCII.
  EXPECT_EQ(std::string(out, size), "\x1B$B$\"$$\x1B(B");
  EXPECT_EQ(service->ConvertStringFromUnicode(12345, u"a", &count, out, &size), S_FALSE);
}

TEST_F(ServiceTest, EnumeratesTheShippedRecordsByFlag) {
  IEnumCodePage* records = nullptr;
  ASSERT_EQ(service->EnumCodePages(MIMECONTF_EXPORT, &records), S_OK);
  std::vector<MIMECPINFO> all;
  MIMECPINFO batch[7];
  ULONG fetched = 0;
  HRESULT hr;
  do {
    hr = records->Next(7, batch, &fetched);
    // The last batch may be short and comes with S_FALSE, so its records are added before the
    // result is tested.
    all.insert(all.end(), batch, batch + fetched);
  } while (hr == S_OK);
  EXPECT_EQ(hr, S_FALSE);
  EXPECT_EQ(records->Release(), 0u);

  ASSERT_GT(all.size(), 40u);
  // The checks on the UTF-8 record sit inside the loop and would pass unseen if it were missing;
  // this flag catches that.
  bool sawUtf8 = false;
  for (const MIMECPINFO& info : all) {
    EXPECT_TRUE(info.dwFlags & MIMECONTF_EXPORT);
    EXPECT_TRUE(info.dwFlags & MIMECONTF_VALID);
    if (info.uiCodePage == 65001) {
      sawUtf8 = true;
      EXPECT_EQ(std::u16string(info.wszDescription), u"Unicode (UTF-8)");
      EXPECT_EQ(std::u16string(info.wszWebCharset), u"utf-8");
      EXPECT_EQ(info.uiFamilyCodePage, 1200u);
      EXPECT_TRUE(info.dwFlags & MIMECONTF_BROWSER);
    }
    if (info.uiCodePage == 932) {
      EXPECT_EQ(info.bGDICharset, 128);
    }
  }
  EXPECT_TRUE(sawUtf8);
}

TEST(CodePageDatabase, ParsesRecordsSkippingCommentsAndNumberless) {
  // Two of the five candidates count. The one in the XML comment, the one without a number and the
  // element whose name merely begins with codepage are passed over. Single quotes, entities and
  // both ways of closing an element are accepted.
  const auto records = pl::ParseCodePageDatabase(
      "<?xml version=\"1.0\"?><!-- <codepage number=\"1\"/> --><codepages>\n"
      "<codepage number='932' charset=\"shift_jis\" description=\"Japanese &amp; &#x41;\" flags=\"export browser\"/>"
      "<codepage charset=\"none\"/><codepages2 number=\"5\"/>"
      "<codepage number=\"65001\" fixedfont=\"Mono\" proportionalfont=\"Sans\" flags=\"mailnews\"></codepage>"
      "</codepages>");
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].codePage, 932);
  EXPECT_EQ(records[0].description, u"Japanese & A");
  EXPECT_EQ(records[0].flags, MIMECONTF_EXPORT | MIMECONTF_BROWSER);
  EXPECT_EQ(records[1].fixedWidthFont, u"Mono");
  EXPECT_EQ(records[1].proportionalFont, u"Sans");
  EXPECT_EQ(records[1].flags, MIMECONTF_MAILNEWS);
  std::vector<pl::CodePageRecord> none;
  EXPECT_FALSE(pl::ReadCodePageDatabase("/nonexistent/encodings.xml", none));
}

TEST_F(ServiceTest, DetectsMultibyteFamiliesFromText) {
  const std::u16string japanese = u"日本語のテキストです。これは文字コードの判定を試すための文章です。";
  const std::u16string korean = u"한국어 텍스트입니다. 이것은 문자 인코딩을 판별하기 위한 문장입니다. ";
  struct Case {
    std::string bytes;
    UINT codePage;
  };
  // The Korean text is encoded as 51949 but reported as 949, which encodes these syllables with
  // the same bytes. Repeating the text gives the detector more to judge by.
  const Case cases[] = {
      {Repeat(EncodeAs(932, japanese), 20), 932},
      {Repeat(EncodeAs(51932, japanese), 20), 51932},
      {Repeat(EncodeAs(65001, japanese), 20), 65001},
      {Repeat(EncodeAs(51949, korean), 20), 949},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codePage);
    DetectEncodingInfo candidates[5];
    // Goes in as the room in the array and comes back as the number of candidates; the first one
    // is the answer tested.
    INT count = 5;
    const HRESULT hr =
        service->DetectInputCodepage(c.bytes.data(), static_cast<INT>(c.bytes.size()), candidates, &count);
    ASSERT_TRUE(SUCCEEDED(hr));
    ASSERT_GE(count, 1);
    EXPECT_EQ(candidates[0].nCodePage, c.codePage);
  }
  DetectEncodingInfo candidate;
  INT one = 1;
  EXPECT_EQ(service->DetectInputCodepage("x", 0, &candidate, &one), E_INVALIDARG);
}

}  // namespace
