/*
 * Checks the encoder against the built-in tables: how a code page selects a family, what each
 * family writes for a character, how names and codes are read, and how whole strings are encoded.
 * Most cases build their own encoder, but the document default is process-wide state, so the test
 * that changes it also puts it back.
 */
#include "foundation/markup_lexing/entity_encoder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(EntityEncoder, CodePageChoosesTheFamily) {
  EntityEncoder encoder(nullptr, 1252);
  EXPECT_EQ(encoder.GetFamily(), kEntityFamily1252);
  EXPECT_FALSE(encoder.NeedsEncodingDetection());
  // The last three have no family of their own and take the one of 65001, while GetCodePage still
  // answers the number given.
  for (int cp : {65001, 932, 1250, 28591}) {
    encoder.SetCodePage(cp);
    EXPECT_EQ(encoder.GetCodePage(), cp);
    EXPECT_EQ(encoder.GetFamily(), kEntityFamily65001) << cp;
  }
}

// -1 takes the document default and leaves the encoding to be detected.
TEST(EntityEncoder, MinusOneIsTheDocumentDefault) {
  EntityEncoder encoder(nullptr, -1);
  EXPECT_TRUE(encoder.NeedsEncodingDetection());
  EXPECT_EQ(encoder.GetCodePage(), 1252);
  EXPECT_EQ(encoder.GetFamily(), kEntityFamily1252);

  SetDocumentDefaultCodePage(932);
  // The encoder copied the default when it was built, so the new value counts only after this
  // call.
  encoder.SetCodePage(-1);
  EXPECT_EQ(encoder.GetCodePage(), 932);
  EXPECT_EQ(encoder.GetFamily(), kEntityFamily65001);
  // Left at 932, the default would reach later tests and a shared encoder first built after this
  // point.
  SetDocumentDefaultCodePage(1252);

  encoder.SetCodePage(65001);
  EXPECT_FALSE(encoder.NeedsEncodingDetection());
  EXPECT_EQ(&DocumentEntityEncoder(), &DocumentEntityEncoder());
}

TEST(EntityEncoder, EncodeCharByFamily) {
  const struct {
    int codePage;
    char32_t ch;
    const char16_t* expected;  // null: written as itself
  } cases[] = {
      {1252, U'a', nullptr},        {1252, U' ', nullptr},
      {1252, U'7', nullptr},        {1252, U'\'', nullptr},
      {1252, U'&', u"amp"},         {1252, U'<', u"lt"},
      {1252, U'>', u"gt"},          {1252, U'"', u"quot"},
      {1252, U'\u00A0', u"nbsp"},   {1252, U'\u00E9', u"eacute"},
      {1252, U'\u00FF', u"yuml"},   {1252, U'\u20AC', nullptr},
      {1252, U'\u017D', nullptr},   {1252, U'\u03B1', u"alpha"},
      {1252, U'\u4E2D', u"#20013"}, {1252, U'\U0001F600', u"#128512"},
      {1252, U'\xD800', nullptr},   {65001, U'&', u"amp"},
      {65001, U'\u00A0', u"nbsp"},  {65001, U'\u00E9', nullptr},
      {65001, U'\u03B1', nullptr},  {65001, U'\u4E2D', nullptr},
      {65001, U'\u20AC', nullptr},
  };
  for (const auto& c : cases) {
    EntityEncoder encoder(nullptr, c.codePage);
    // The old content shows that EncodeChar empties out before it writes.
    CString out = u"stale";
    const bool encoded = encoder.EncodeChar(c.ch, out);
    EXPECT_EQ(encoded, c.expected != nullptr) << c.codePage << " " << static_cast<unsigned>(c.ch);
    EXPECT_EQ(encoder.HasEntity(c.ch), encoded);
    if (c.expected) {
      EXPECT_EQ(out, c.expected) << static_cast<unsigned>(c.ch);
    }
  }
}

TEST(EntityEncoder, Lookups) {
  EntityEncoder encoder(nullptr, 65001);
  ASSERT_NE(encoder.LookupEntity(u"eacute;"), nullptr);
  EXPECT_EQ(encoder.LookupEntity(u"eacute;")->code, 0xE9);
  EXPECT_EQ(encoder.LookupEntity(u"Eacute")->code, 0xC9);
  EXPECT_EQ(encoder.LookupEntity(u"bogus"), nullptr);
  // Index 2 is the c after the ampersand. Index 1 is the ampersand itself, which cannot start a
  // name, and index 9 below lies past the end of its text.
  EXPECT_EQ(encoder.LookupEntity(u"x&copy;y", 2)->code, 0xA9);
  EXPECT_EQ(encoder.LookupEntity(u"x&copy;y", 1), nullptr);
  EXPECT_EQ(encoder.LookupEntity(u"copy", 9), nullptr);
  EXPECT_TRUE(std::u16string_view(encoder.EntityNameOf(0xE9)) == u"eacute");
  EXPECT_EQ(encoder.EntityNameOf(0x4E2D), nullptr);
  EXPECT_TRUE(encoder.IsNameChar(u'q'));
  EXPECT_TRUE(encoder.IsNameChar(u'4'));
  EXPECT_FALSE(encoder.IsNameChar(u';'));

  const struct {
    char32_t code;
    char32_t ch;
  } codes[] = {{65, 65},         {0x80, 0x20AC},   {0x81, 0x81},         {0x9F, 0x178},      {0, 0xFFFD},
               {0xD800, 0xFFFD}, {0xDFFF, 0xFFFD}, {0x10FFFF, 0x10FFFF}, {0x110000, 0xFFFD}, {0x4E2D, 0x4E2D}};
  for (const auto& c : codes) EXPECT_EQ(encoder.LookupEntityByCode(c.code), c.ch) << static_cast<unsigned>(c.code);
}

TEST(EntityEncoder, EncodeText) {
  // In the second case X2a lacks the number sign and is no known name, #12345 has too many digits
  // and the bare number sign has none, so only their ampersands are encoded. The reference copy is
  // kept although it has no semicolon.
  const struct {
    int codePage;
    bool asciiOnly;
    bool encodeAll;
    std::u16string in;
    std::u16string out;
  } cases[] = {
      {1252, false, false, u"a<b & c\u00E9\u20AC", u"a&lt;b &amp; c&eacute;\u20AC"},
      {1252, false, false, u"&amp; &#38; &#x26; &X2a; &copy &#12345; &bogus; &#;",
       u"&amp; &#38; &#x26; &amp;X2a; &copy &amp;#12345; &amp;bogus; &amp;#;"},
      {1252, false, true, u"&amp;", u"&amp;amp;"},
      {1252, false, false, u"\U0001F600", u"&#128512;"},
      {65001, false, false, u"\u00E9 & <\u00A0", u"\u00E9 &amp; &lt;&nbsp;"},
      {65001, true, false, u"a&b\u00E9\u4E2D\U0001F600<\x7F", u"a&b&eacute;&#20013;&#128512;<&#127;"},
      {65001, true, false, u"&amp;\u00A0", u"&amp;&nbsp;"},
  };
  for (const auto& c : cases) {
    EntityEncoder encoder(nullptr, c.codePage);
    // The leading character shows that EncodeText appends, and that output already present is not
    // encoded again.
    CString out = u">";
    encoder.EncodeText(c.in, out, c.asciiOnly, c.encodeAll);
    EXPECT_EQ(out, CString(u">") + CString(c.out)) << pl::ToUtf8(c.in);
  }
}

}  // namespace
