/*
 * Parses a small configuration text with a reader that overrides two events, then checks what it
 * collected and that the tree stayed empty. The remaining calls ask the base class for its neutral
 * answers.
 */
#include "engine/readers/vtml_parser_context.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/markup/parser/parse_flags.h"
#include "engine/model/runs/run.h"
#include "engine/model/runs/run_test_tree.h"
#include "foundation/markup_lexing/entity_encoder.h"

namespace {

// A configuration reader that reads only tags and their attributes.
class TagListReader : public VTMLParserContext {
 public:
  using VTMLParserContext::VTMLParserContext;

  // The base handler is not called, since it would only return true.
  bool StartTag(std::u16string_view name) override {
    read.emplace_back(name);
    return true;
  }
  bool SetAttribute(std::u16string_view name, std::u16string_view value, std::u16string_view, std::u16string_view,
                    bool) override {
    read.push_back(std::u16string(name) + u"=" + std::u16string(value));
    return true;
  }

  // Holds copies, because the views passed to the events need not outlive the call.
  std::vector<std::u16string> read;
};

TEST(VTMLParserContextTest, ReadersGetTheirEventsAndNothingIsBuilt) {
  TestTree tree;
  ::Run* root = tree.Top();
  EntityEncoder encoder(nullptr, 65001);
  TagListReader reader(nullptr, nullptr, &encoder, &tree.Factory());
  const std::u16string text =
      u"<?xml version=\"1.0\"?><taglib name=\"a &amp; b\"><!-- note --><tag id='x'>text &lt;<![CDATA[raw]]></tag>"
      u"<script>if (a < b) {}</script></taglib>";
  EXPECT_EQ(reader.ParseString(text.data(), static_cast<int>(text.size()), root, kParseConfiguration, 0, 1), 0);
  // The declaration, comment, text and CDATA leave no entry, as their events are not overridden.
  // The entity in the name attribute arrives decoded, and the "<" inside the script starts no tag.
  const std::vector<std::u16string> expected = {u"taglib", u"name=a & b", u"tag", u"id=x", u"script"};
  EXPECT_EQ(reader.read, expected);
  // The root was handed to the parse, so its missing child shows that no event built a run.
  EXPECT_EQ(root->FirstChildRaw(), nullptr);
  EXPECT_EQ(reader.GetErrorCount(), 0);

  // The base answers: no raw text, no server markup; entities from the tables.
  EXPECT_FALSE(reader.InRawText());
  EXPECT_TRUE(reader.OutsideRawText());
  EXPECT_FALSE(reader.IsLiteralText());
  EXPECT_EQ(reader.Character(u'q'), u'q');
  EXPECT_FALSE(reader.EndOfInput());
  EXPECT_EQ(reader.ReportError(u"problem"), 0);
  EntityMatch match;
  EXPECT_TRUE(reader.LookupEntityByName(u"amp", match));
  EXPECT_EQ(match.ch, U'&');
  EXPECT_TRUE(reader.HasEntity(U'<'));
}

}  // namespace
