/*
 * Checks the XML escaping round trip and the encoder-driven functions on short literals, varying
 * nonASCIIOnly and encodeAll.
 */
#include "foundation/strings/xml_entities.h"

#include <gtest/gtest.h>

#include "foundation/markup_lexing/entity_encoder.h"

namespace {

TEST(XMLEntities, EscapeAndUnescapeInTheirOrder) {
  CString out;
  EscapeXMLEntities(u"a<b&c>\"'", out);
  EXPECT_EQ(out, u"a&lt;b&amp;c&gt;&quot;&apos;");
  // Input and output are the same string here, which works because the function copies text before
  // it writes out.
  UnescapeXMLEntities(out, out);
  EXPECT_EQ(out, u"a<b&c>\"'");
  UnescapeXMLEntities(u"&amp;lt;", out);
  EXPECT_EQ(out, u"&lt;") << "&amp; is replaced last";
}

TEST(XMLEntities, EncodesCharactersTheEncoderNames) {
  const EntityEncoder latin(nullptr, 1252);
  CString out;
  EncodeEntities(latin, u"caf\u00E9 & <b> &amp; &#233; &#x41;", out, false, false);
  EXPECT_EQ(out, u"caf&eacute; &amp; &lt;b&gt; &amp; &#233; &#x41;") << "existing references are kept";
  // With encodeAll the "&" of a reference already in the text is encoded like any other, so the
  // reference is escaped twice.
  EncodeEntities(latin, u"&amp;", out, false, true);
  EXPECT_EQ(out, u"&amp;amp;");
  EncodeEntities(latin, u"<\u00E9>", out, true, false);
  EXPECT_EQ(out, u"<&eacute;>") << "characters below 127 are copied";

  EncodeEntitiesForCodePage(65001, u"<\u00E9\u00A0>", out, false, false);
  EXPECT_EQ(out, u"&lt;\u00E9&nbsp;&gt;") << "the UTF-8 family names only markup and the no-break space";
}

}  // namespace
