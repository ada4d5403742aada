/*
 * Drives SimpleParser through two small derived parsers and checks what it reports, measures and
 * counts. ElementStackParser pushes and pops every tag and collects the messages of the error
 * sink; AttributeRangeParser cuts each reported attribute out of the source by its ranges. The
 * tables hold short texts whose offsets can be counted by hand, and each row gets a new parser so
 * that no state passes between rows.
 */
#include "foundation/strings/simple_parser.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Keeps "div" and "param" elements; a "param" closes by itself. The trigger
// character is reported as an error where the parse then stands.
class ElementStackParser final : public SimpleParser {
 public:
  // A trigger of 0 occurs in none of the texts, so it turns the extra error off.
  explicit ElementStackParser(char16_t trigger) : SimpleParser(nullptr, nullptr, false), trigger_(trigger) {
    SetErrorSink([](void* user, const CString& message) { static_cast<ElementStackParser*>(user)->Add(message); },
                 this);
  }
  bool StartTag(std::u16string_view name) override {
    // Comes before the push, which would overwrite the pending mark of a "param" still open.
    if (!ClosePendingElement()) return false;
    SimpleParser::StartTag(name);
    PushElement(CurrentElementId(), CString(name), name == u"param");
    return true;
  }
  bool EndTag(std::u16string_view name) override {
    // The base method goes first: it ends a pending "param" and sets the current id that the pop
    // then uses. A false answer from the pop stops the parse.
    SimpleParser::EndTag(name);
    return PopElement(CurrentElementId(), CString(name));
  }
  int Character(char16_t ch) override {
    SimpleParser::Character(ch);
    if (ch == trigger_) Error(u"bang", 0);
    return ch;
  }
  void Add(const CString& message) { reports.push_back(pl::ToUtf8(message.View())); }

  std::vector<std::string> reports;

 private:
  char16_t trigger_;
};

// CR LF, a lone CR and a lone LF each end a line; an error has the column of
// the character it is about, so one on a line's first character is in column
// 1, and one just past a line end is in the next line's first column.
TEST(SimpleParserPositions, ErrorsStandWhereTheParseStands) {
  const struct {
    const char16_t* text;
    char16_t trigger;
    bool ok;
    const char* lastReport;
  } cases[] = {
      {u"a\r\nb\rc\nd", u'\n', true, "t.xml(4,1) [7]: bang"},
      {u"a\r\nb\rc\n!d", u'!', true, "t.xml(4,1) [8]: bang"},
      {u"a\r\nb\rc\nd!", u'!', true, "t.xml(4,2) [9]: bang"},
      {u"<div>\r\n</span></div>", 0, false, "t.xml(2,7) [14]: "},
      {u"<div>\n\r<div>\r</span>", 0, false, "t.xml(4,7) [20]: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(pl::ToUtf8(c.text));
    ElementStackParser parser(c.trigger);
    EXPECT_EQ(parser.ParseText(c.text, u"t.xml"), c.ok);
    ASSERT_FALSE(parser.reports.empty());
    // Only the start is compared, since a localised message follows the place in the last two
    // rows.
    EXPECT_EQ(parser.reports.back().rfind(c.lastReport, 0), 0u) << parser.reports.back();
  }
}

// Notes, for each attribute, the text of its range and of its value's range.
class AttributeRangeParser final : public SimpleParser {
 public:
  AttributeRangeParser() : SimpleParser(nullptr, nullptr, false) {}
  bool SetAttribute(std::u16string_view, std::u16string_view, std::u16string_view, std::u16string_view rawValue,
                    bool) override {
    int start = 0, end = 0;
    // The ranges are worked out from the tokenizer's position, so they must be asked for during
    // this event.
    LastAttributeRange(&start, &end);
    attributes.push_back(Text(start, end));
    AttributeValueRange(rawValue, &start, &end);
    values.push_back(Text(start, end));
    return true;
  }
  // An end before the start would become a huge length as an unsigned number, and substr would
  // return the rest of the source; the limit gives an empty text.
  std::string Text(int start, int end) const { return pl::ToUtf8(GetSource().substr(start, std::max(end - start, 0))); }

  std::vector<std::string> attributes;
  std::vector<std::string> values;
};

TEST(SimpleParserPositions, AttributeRangesAreFoundInTheSource) {
  AttributeRangeParser parser;
  ASSERT_TRUE(
      parser.ParseText(u"<a href=\"../x.html\" title='it\"s' name=plain></a><img\n src=\"p.gif\" />"
                       u"<b class=\"\" id=last/>",
                       u"t.xml"));
  // The title passes over a double quote inside single quotes, src follows a line break instead of
  // a space, and the last two tags end in "/>", which belongs to no range.
  EXPECT_EQ(parser.attributes, (std::vector<std::string>{"href=\"../x.html\"", "title='it\"s'", "name=plain",
                                                         "src=\"p.gif\"", "class=\"\"", "id=last"}));
  EXPECT_EQ(parser.values, (std::vector<std::string>{"../x.html", "it\"s", "plain", "p.gif", "", "last"}));
  EXPECT_TRUE(parser.GetSource().empty()) << "the text is not held after the parse";
}

TEST(SimpleParserReader, CountsWhatTheReaderDelivered) {
  const struct {
    std::u16string text;
    bool ok;
    int count;
    int line;
    int lineStart;
  } cases[] = {
      {u"", true, 0, 1, 0},         {u"a\r\nb", true, 4, 2, 3},
      {u"a\rb", true, 3, 2, 2},     {u"\n\r", true, 2, 3, 2},
      {u"\nx", true, 2, 2, 1},      {std::u16string(u"a") + char16_t(0xFFFF) + u"b", true, 2, 1, 0},
      {u"<div>\n", false, 6, 2, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(pl::ToUtf8(c.text));
    ElementStackParser parser(0);
    EXPECT_EQ(parser.ParseText(CString(c.text), u"t.xml"), c.ok);
    EXPECT_EQ(parser.CharacterCount(), c.count);
    EXPECT_EQ(parser.LineNumber(), c.line);
    EXPECT_EQ(parser.LineStartCount(), c.lineStart);
    EXPECT_EQ(parser.PreviousChar(), char16_t(0xFFFF)) << "the end was read";
  }
}

TEST(SimpleParserReader, KeepsNoHoldOnTheTextAndStartsAgainOnTheNextParse) {
  ElementStackParser parser(0);
  EXPECT_EQ(parser.LineNumber(), -1) << "no place before a parse";
  EXPECT_EQ(parser.CharacterCount(), -1);
  {
    // The text is freed at the end of this block, so the checks below can rest only on what the
    // parser itself kept.
    auto text = std::make_unique<CString>(u"<div>\r\n\r\nx</div>");
    EXPECT_TRUE(parser.ParseText(*text, u"first.xml"));
  }
  char16_t ch = u'?';
  EXPECT_FALSE(parser.ReadNextChar(ch)) << "the freed text is not read";
  EXPECT_EQ(ch, u'?');
  EXPECT_EQ(parser.LineNumber(), 3);
  // 5 for "<div>", 4 for the two line ends, 1 for "x" and 6 for "</div>".
  EXPECT_EQ(parser.CharacterCount(), 16);
  EXPECT_TRUE(parser.ParseText(u"y", u"second.xml"));
  EXPECT_EQ(parser.LineNumber(), 1);
  EXPECT_EQ(parser.CharacterCount(), 1);
}

// In the third row "</param>" first ends the pending "param" and then finds none open, so it is
// unbalanced at 5 + 7 + 8 = 20. In the fifth, "div" is open below "span", which makes it an early
// close. The last row is found after the input's end and reported by line alone.
TEST(SimpleParserElements, PendingCloseAndUnbalancedEnds) {
  const struct {
    const char16_t* text;
    bool ok;
    const char* position;  // the start of the one report, or empty
    const char16_t* key;   // the report's text
  } cases[] = {
      {u"<div><param>x</div>", true, "", u""},
      {u"<div><param></div>", true, "", u""},
      {u"<div><param></param></div>", false, "t.xml(1,20) [20]: ", u"templates/parse/unbalanced tag"},
      {u"<div><div></span></div></div>", false, "t.xml(1,17) [17]: ", u"templates/parse/unbalanced tag"},
      {u"<div><span></div>", false, "t.xml(1,17) [17]: ", u"templates/parse/early close"},
      {u"<div>\n<span>", false, "t.xml(2,-1) [-1]: ", u"templates/error/unbalanced tag"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(pl::ToUtf8(c.text));
    ElementStackParser parser(0);
    EXPECT_EQ(parser.ParseText(c.text, u"t.xml"), c.ok);
    // At most one report: after an element error the tokenizer's own failure adds none.
    ASSERT_EQ(parser.reports.size(), *c.position ? 1u : 0u);
    if (*c.position) {
      const std::string text = pl::ToUtf8(LookupLocalizedString(c.key));
      // The shipped text is compared up to its first "%", where the names and lines are filled in.
      EXPECT_EQ(parser.reports[0].rfind(c.position + text.substr(0, text.find('%')), 0), 0u) << parser.reports[0];
    }
  }
}

TEST(SimpleParserNames, TemplateTagsAreShownInAngleBrackets) {
  EXPECT_EQ(SimpleParser::StartTagDisplayName(u"QVTInstance:Param"), u"<QVTInstance:Param>");
  EXPECT_EQ(SimpleParser::EndTagDisplayName(u"QVTemplate:If"), u"</QVTemplate:If>");
  // The prefix is compared with its case, so a lower-case one is shown as a plain name.
  EXPECT_EQ(SimpleParser::StartTagDisplayName(u"qvtinstance:Param"), u"qvtinstance:Param");
  EXPECT_TRUE(IsSelfClosingTail(u" /"));
  EXPECT_FALSE(IsSelfClosingTail(u""));
}

}  // namespace
