/*
 * Runs one table of texts through both copying functions, then through the two in turn.
 */
#include "SiteFTP/definitions/files/xml_copies.h"

#include <gtest/gtest.h>

#include "platform/base/strings/utf.h"

namespace {

TEST(XmlCopiesTest, EscapedAndUnescapedCopiesLeaveTheirArgument) {
  struct Case {
    const char16_t* text;
    const char16_t* escaped;
    // What unescaping text itself gives, not what unescaping the escaped column gives: "&amp;lt;"
    // becomes "&lt;" here.
    const char16_t* unescaped;
  };
  const Case cases[] = {
      {u"<", u"&lt;", u"<"},
      {u"&amp;lt;", u"&amp;amp;lt;", u"&lt;"},
      {u"A&B \"x\" 'y' >", u"A&amp;B &quot;x&quot; &apos;y&apos; &gt;", u"A&B \"x\" 'y' >"},
      {u"&lt;&gt;&quot;&apos;&amp;", u"&amp;lt;&amp;gt;&amp;quot;&amp;apos;&amp;amp;", u"<>\"'&"},
      {u"plain", u"plain", u"plain"},
  };
  for (const Case& c : cases) {
    const CString text = c.text;
    EXPECT_EQ(XMLEscapedCopy(text), CString(c.escaped)) << pl::ToUtf8(text.View());
    EXPECT_EQ(XMLUnescapedCopy(text), CString(c.unescaped)) << pl::ToUtf8(text.View());
    EXPECT_EQ(text, CString(c.text));
    // This holds for text that already looks escaped too, because its ampersands are escaped again
    // and one unescaping takes off just that layer.
    EXPECT_EQ(XMLUnescapedCopy(XMLEscapedCopy(text)), text) << "the round trip keeps the text";
  }
}

}  // namespace
