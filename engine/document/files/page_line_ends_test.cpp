#include "engine/document/files/page_line_ends.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/base/strings/utf.h"

namespace {

TEST(PageLineEnds, KeptLinesKeepTheirEndsAndOthersTakeThePageStyle) {
  struct Case {
    const char16_t* read;
    const char16_t* written;  // LF line ends
    int pageStyle;
    const char16_t* expected;
  };
  const Case cases[] = {
      // One style: no record, the writer's text stands.
      {u"a\r\nb\r\n", u"a\nb\nc\n", 3338, u"a\nb\nc\n"},
      {u"a\r\nb\nc", u"a\nb\nc", 3338, u"a\r\nb\nc"},
      {u"a\n\rb", u"a\n\nb", 10, u"a\n\rb"},
      {u"a\r\nb\nc\rd\n", u"a\nb\nc\nd\n", 10, u"a\r\nb\nc\rd\n"},
      // A line changed keeps its end; added ones take the style.
      {u"a\r\nb\nc\rd\n", u"a\nB\nc\nd\n", 13, u"a\r\nB\nc\rd\n"},
      {u"a\r\nb\nc\rd\n", u"a\nB1\nB2\nc\nd\n", 13, u"a\r\nB1\rB2\nc\rd\n"},
      {u"a\r\nb\nc\rd\n", u"a\nbc\nd\n", 13, u"a\r\nbc\rd\n"},
      {u"a\r\nb\nc\rd\n", u"a\nb\nnew\nc\nd\n", 3338, u"a\r\nb\nnew\r\nc\rd\n"},
      {u"a\r\nb\nc\rd\n", u"a\nc\nd\n", 3338, u"a\r\nc\rd\n"},
      // Lines moving past each other: the longest run kept stays.
      {u"x\ny\r\nz\rw\n", u"z\nx\ny\nw\n", 3338, u"z\r\nx\ny\r\nw\n"},
      {u"a\r\nb\n", u"", 10, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pl::ToUtf8(std::u16string_view(c.read)));
    PageLineEnds ends;
    ends.Read(c.read);
    CString text(c.written);
    ends.Apply(text, c.pageStyle);
    EXPECT_EQ(std::u16string(text.View()), std::u16string(c.expected));
  }
}

// Past the diff's limit the changed stretch still stands line for line for
// the old one.
TEST(PageLineEnds, ARewriteTooLargeToDiffKeepsTheEndsLineForLine) {
  std::u16string read, written, expected;
  for (int i = 0; i < 20000; ++i) {
    const std::u16string line = u"line " + pl::FromUtf8(std::to_string(i));
    const std::u16string end = i % 2 ? u"\r\n" : u"\n";
    const std::u16string now = (i >= 5000 && i < 15000 ? u"new " : u"") + line;
    read += line + end;
    written += now + u"\n";
    expected += now + end;
  }
  PageLineEnds ends;
  ends.Read(read);
  CString text(written);
  ends.Apply(text, 13);
  EXPECT_TRUE(std::u16string(text.View()) == expected);
}

}  // namespace
