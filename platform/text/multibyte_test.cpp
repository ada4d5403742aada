/*
 * Checks the plain converters, the code page table and the stateful converter under them. Expected
 * bytes are written out by hand, which holds encoding and decoding to known values and not merely
 * to each other. The Encode and Decode helpers ask for the length and then convert, so they also
 * compare the counting path with the writing path. The later tests call the converter directly,
 * cutting input and output at awkward places to see that its state survives.
 */
#include "platform/text/multibyte.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/text/code_page_converter.h"
#include "platform/text/code_page_table.h"

namespace {

std::string Encode(UINT codePage, std::u16string_view text) {
  // The target gets exactly the length asked for, so a count that is too small would make the
  // second call fail and one too large would differ from what is written.
  const int needed =
      WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<size_t>(needed), '\0');
  const int written = WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), bytes.data(), needed,
                                          nullptr, nullptr);
  EXPECT_EQ(written, needed);
  return bytes;
}

std::u16string Decode(UINT codePage, std::string_view bytes, DWORD flags = 0) {
  const int needed = MultiByteToWideChar(codePage, flags, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::u16string text(static_cast<size_t>(needed), u'\0');
  // Zero means empty or failed input. A second call with no capacity would only be another length
  // query.
  if (needed == 0) return text;
  const int written =
      MultiByteToWideChar(codePage, flags, bytes.data(), static_cast<int>(bytes.size()), text.data(), needed);
  EXPECT_EQ(written, needed);
  return text;
}

TEST(MultiByte, EncodesAndDecodesEveryFamilyByItsKnownBytes) {
  struct Case {
    UINT codePage;
    std::u16string text;
    std::string bytes;
  };
  // U+3042 shows the byte order: 42 30 in code page 1200 and 30 42 in 1201. Strings holding zero
  // bytes are given an explicit length, as a plain literal would end at the first zero. Literals
  // are split before a letter such as A, which would otherwise be read as part of the hexadecimal
  // escape. U+1F600 is a surrogate pair in the text but one four-byte unit in 12001, and U+FF71
  // takes a single byte in 932.
  const Case cases[] = {
      {65001, u"\u3042A",
       "\xE3\x81\x82"
       "A"},
      {1200, u"\u3042A", std::string("\x42\x30\x41\x00", 4)},
      {1201, u"\u3042A", std::string("\x30\x42\x00\x41", 4)},
      {12000, u"\u3042", std::string("\x42\x30\x00\x00", 4)},
      {12001, u"\U0001F600", std::string("\x00\x01\xF6\x00", 4)},
      {932, u"\u3042A\uFF71",
       "\x82\xA0"
       "A\xB1"},
      {51932, u"\u3042", "\xA4\xA2"},
      {50220, u"\u3042A", "\x1B$B$\"\x1B(BA"},
      {949, u"\uAC00", "\xB0\xA1"},
      {936, u"\u4E2D", "\xD6\xD0"},
      {950, u"\u4E2D", "\xA4\xA4"},
      {1252, u"\u20AC\u00E9", "\x80\xE9"},
      {1251, u"\u0416", "\xC6"},
      {20866, u"\u0416", "\xF6"},
      {CP_ACP, u"\u00E9", "\xE9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codePage);
    EXPECT_EQ(Encode(c.codePage, c.text), c.bytes);
    EXPECT_EQ(Decode(c.codePage, c.bytes), c.text);
  }
}

TEST(MultiByte, LengthsCapacitiesAndInvalidInput) {
  char16_t text[8];
  // -1 converts the NUL too and counts it.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "ab", -1, text, 8), 3);
  EXPECT_EQ(text[2], u'\0');
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abcd", 4, text, 3), 0) << "too small a target fails";
  // An empty source is refused, not converted to nothing.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "ab", 0, text, 8), 0);
  EXPECT_EQ(MultiByteToWideChar(12345, 0, "ab", 2, text, 8), 0);
  // Invalid UTF-8 becomes U+FFFD, or fails the strict conversion.
  EXPECT_EQ(Decode(CP_UTF8,
                   "a\xC3"
                   "b"),
            u"a\uFFFD"
            "b");
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS,
                                "a\xC3"
                                "b",
                                3, text, 8),
            0);
  EXPECT_EQ(Decode(932, "\x82\xA0\x82"), u"\u3042\uFFFD") << "a lead byte cut at the end";

  char bytes[8];
  BOOL usedDefault = FALSE;
  // U+3042 has no byte in 1252, so the question mark takes its place and the flag is raised.
  EXPECT_EQ(WideCharToMultiByte(1252, 0, u"a\u3042", 2, bytes, 8, nullptr, &usedDefault), 2);
  EXPECT_EQ(std::string(bytes, 2), "a?");
  EXPECT_TRUE(usedDefault);
  EXPECT_EQ(WideCharToMultiByte(1252, 0, u"\u3042", 1, bytes, 8, "*", nullptr), 1);
  EXPECT_EQ(bytes[0], '*');
  // A conversion without loss sets the flag back, so it need not be cleared between calls.
  EXPECT_EQ(WideCharToMultiByte(1252, 0, u"ab", 2, bytes, 8, nullptr, &usedDefault), 2);
  EXPECT_FALSE(usedDefault);
  // Asking for the flag is enough to be refused, even without a default character.
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"a", 1, bytes, 8, nullptr, &usedDefault), 0)
      << "UTF-8 has no default character";
  // D800 is half of a surrogate pair with nothing after it, which strict encoding rejects.
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, u"a\xD800", 2, bytes, 8, nullptr, nullptr), 0);
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"ab", -1, bytes, 8, nullptr, nullptr), 3);
}

// A lead byte whose pair maps to nothing becomes U+FFFD; an ASCII byte
// after it is a character of its own, as the encodings say, and is kept.
TEST(MultiByte, AsciiAfterAnUnmappedLeadByteIsKept) {
  // 85 40 gives U+FFFD and then the @ that 40 stands for. In 85 A0 the second byte is not ASCII,
  // so it is swallowed with the lead byte and one U+FFFD covers both. The last row is a mapped
  // pair, which must stay whole.
  const struct {
    UINT codePage;
    std::string bytes;
    std::u16string text;
  } cases[] = {
      {932, "\x85\x40", u"\uFFFD@"},  {932, "\x85\x41\x85\x7E", u"\uFFFDA\uFFFD~"},
      {932, "\x85\xA0x", u"\uFFFDx"}, {51932, "\xAC-x", u"\uFFFD-x"},
      {949, "\xC9\x41", u"\uFFFDA"},  {932, "\x82\xA0", u"\u3042"},
  };
  for (const auto& c : cases) EXPECT_EQ(Decode(c.codePage, c.bytes), c.text) << c.codePage << " " << c.bytes;
}

TEST(MultiByte, SystemCodePages) {
  EXPECT_EQ(GetACP(), 1252u);
  EXPECT_EQ(GetOEMCP(), 437u);
  EXPECT_TRUE(IsValidCodePage(932));
  EXPECT_TRUE(IsValidCodePage(65001));
  // CP_ACP can be converted with, but it does not count as a code page of its own.
  EXPECT_FALSE(IsValidCodePage(CP_ACP));
  EXPECT_FALSE(IsValidCodePage(12345));
}

TEST(CodePageTable, EveryConverterOpensAndCharsetNamesResolve) {
  // Keeps the table consistent when rows are added: each row must open a converter, its charset
  // name must lead back to the same number, and its family must have a row too.
  for (const pl::CodePageEntry& entry : pl::CodePageEntries()) {
    pl::CodePageConverter converter(static_cast<UINT>(entry.codePage));
    EXPECT_TRUE(converter) << entry.codePage << " " << entry.converter;
    EXPECT_EQ(pl::CodePageOfCharsetName(entry.charset), entry.codePage) << entry.charset;
    EXPECT_NE(pl::FindCodePageEntry(static_cast<UINT>(entry.familyCodePage)), nullptr) << entry.codePage;
  }
  EXPECT_EQ(pl::CodePageOfCharsetName("Shift_JIS"), 932);
  EXPECT_EQ(pl::CodePageOfCharsetName("X-SJIS"), 932);
  EXPECT_EQ(pl::CodePageOfCharsetName("ks_c_5601-1987"), 949);
  EXPECT_EQ(pl::CodePageOfCharsetName("euc-kr"), 51949);
  EXPECT_EQ(pl::CodePageOfCharsetName("ibm866"), 866) << "an alias only ICU knows";
  // Unknown and empty names both give -1, which is not a code page number.
  EXPECT_EQ(pl::CodePageOfCharsetName("iso-x-sjis"), -1);
  EXPECT_EQ(pl::CodePageOfCharsetName(""), -1);
  EXPECT_EQ(pl::CodePageOfCharsetName("no-such-charset"), -1);
}

TEST(CodePageConverter, KeepsStateAcrossCalls) {
  // A UTF-8 character cut between two inputs is decoded whole.
  pl::CodePageConverter utf8(CP_UTF8);
  char16_t out[8];
  auto first = utf8.Decode("a\xE3\x81", out, 8, false);
  // All three bytes count as read although one unit was written: the converter holds E3 81 until
  // the rest arrives. The last argument, false, says that more input follows.
  EXPECT_EQ(first.read, 3u);
  ASSERT_EQ(first.written, 1u);
  auto second = utf8.Decode(
      "\x82"
      "b",
      out + 1, 7, true);
  ASSERT_EQ(second.written, 2u);
  EXPECT_EQ(std::u16string(out, 3), u"a\u3042b");

  // The shift state of ISO-2022-JP carries over to the next input.
  pl::CodePageConverter jis(50220);
  first = jis.Decode("\x1B$B$\"", out, 8, false);
  // This piece opens with the bytes 24 22 and no escape before them. They decode to U+3042 only
  // because the converter is still in the two-byte set; in ASCII they would be a dollar sign and a
  // quote.
  second = jis.Decode("$\"\x1B(BA", out + first.written, 8 - first.written, true);
  EXPECT_EQ(std::u16string(out, first.written + second.written), u"\u3042\u3042A");

  // Encoding needs room for shift sequences and four-byte units.
  EXPECT_GE(pl::CodePageConverter(12000).MaxBytesPerUnit(), 4);
  EXPECT_GT(pl::CodePageConverter(50220).MaxBytesPerUnit(), 2);
  // An unknown code page leaves a converter that tests as false.
  EXPECT_FALSE(pl::CodePageConverter(12345));
}

// Encodes the text in as many calls as a buffer of the capacity needs.
std::string EncodeInPieces(pl::CodePageConverter& converter, std::u16string_view text, size_t capacity,
                           bool& substituted) {
  std::string bytes;
  std::string buffer(capacity, '\0');
  substituted = false;
  // Input that did not fit is offered again in the next pass, and the loop ends when a pass no
  // longer fills the buffer. The smallest capacity used is four, the length of the longest UTF-8
  // character, so a pass can get ahead.
  for (;;) {
    const auto progress = converter.Encode(text, buffer.data(), capacity, true);
    bytes.append(buffer.data(), progress.written);
    text.remove_prefix(progress.read);
    substituted = substituted || progress.substituted;
    if (!progress.full) return bytes;
  }
}

TEST(CodePageConverter, EncodesUtf8WholeAndInPieces) {
  struct Case {
    std::u16string text;
    std::string bytes;
    bool substituted;
  };
  // U+07FF is the last character of two bytes and U+0800 the first of three. Lone surrogates
  // become EF BF BD and raise the flag, including a low one just before a real pair, which must
  // stay intact, and a high one at the very end.
  const Case cases[] = {
      {u"plain <p>text</p>", "plain <p>text</p>", false},
      {u"caf\u00E9 \u2019q\u2019 \u00A0", "caf\xC3\xA9 \xE2\x80\x99q\xE2\x80\x99 \xC2\xA0", false},
      {u"a\U0001F600b\uFFFF\u07FF\u0800",
       "a\xF0\x9F\x98\x80"
       "b\xEF\xBF\xBF\xDF\xBF\xE0\xA0\x80",
       false},
      {u"x\xD800y", "x\xEF\xBF\xBDy", true},
      {u"x\xDC00\U0001F600", "x\xEF\xBF\xBD\xF0\x9F\x98\x80", true},
      {u"end\xD83D", "end\xEF\xBF\xBD", true},
  };
  pl::CodePageConverter utf8(CP_UTF8);
  for (const Case& c : cases) {
    // Every capacity from one character's room up cuts the text elsewhere.
    for (size_t capacity : {size_t{4}, size_t{5}, size_t{7}, size_t{64}}) {
      bool substituted = false;
      EXPECT_EQ(EncodeInPieces(utf8, c.text, capacity, substituted), c.bytes)
          << "case " << (&c - cases) << " capacity " << capacity;
      EXPECT_EQ(substituted, c.substituted) << "case " << (&c - cases);
      // The next run must start without anything held over from this one.
      utf8.Reset();
    }
  }

  // Long ASCII stretches go sixteen units at a time: a wider character is
  // found wherever it falls in them.
  for (size_t at = 0; at < 40; ++at) {
    // The text is 41 units long throughout, so the wide character passes through two full blocks
    // of sixteen and into the rest.
    const std::u16string text = std::u16string(at, u'a') + u"\u00E9" + std::u16string(40 - at, u'b');
    const std::string bytes = std::string(at, 'a') + "\xC3\xA9" + std::string(40 - at, 'b');
    // Seven bytes leave no room for a block of sixteen, while 64 hold the whole result of 42.
    for (size_t capacity : {size_t{7}, size_t{64}}) {
      bool substituted = false;
      EXPECT_EQ(EncodeInPieces(utf8, text, capacity, substituted), bytes) << "at " << at << " capacity " << capacity;
    }
  }

  // A pair cut between two inputs is written whole by the second.
  char out[16];
  // D83D is read but held back, since its other half may open the next input. With DE00 it makes
  // U+1F600.
  auto first = utf8.Encode(u"a\xD83D", out, sizeof out, false);
  EXPECT_EQ(first.read, 2u);
  auto second = utf8.Encode(
      u"\xDE00"
      u"b",
      out + first.written, sizeof out - first.written, true);
  EXPECT_EQ(std::string(out, first.written + second.written),
            "a\xF0\x9F\x98\x80"
            "b");
  EXPECT_FALSE(second.substituted);

  // Strict encoding stops at the lone surrogate after what precedes it.
  utf8.Reset();
  utf8.SetStrict(true);
  const auto strict = utf8.Encode(
      u"ab\xDC00"
      u"c",
      out, sizeof out, true);
  EXPECT_TRUE(strict.invalid);
  // The converter keeps what it wrote before the error, whereas WideCharToMultiByte would return
  // 0.
  EXPECT_EQ(std::string(out, strict.written), "ab");
}

}  // namespace
