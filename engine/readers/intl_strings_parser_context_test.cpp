/*
 * Checks that the filter turns marked text into the same events as text with its strings already
 * written in place. Filtered sends the tokenizer's events through the filter into a recording
 * context, Plain records the expected text directly, and each test compares the two joined
 * recordings. The fixture writes and loads the string table first, because look-ups by id, such as
 * dlg/ok, depend on it.
 */
#include "engine/readers/intl_strings_parser_context.h"

#include <gtest/gtest.h>

#include <regex>

#include "foundation/config/config_test_fixture.h"
#include "foundation/markup_lexing/entity_encoder.h"
#include "foundation/markup_lexing/markup_text_source.h"
#include "foundation/markup_lexing/markup_tokenizer.h"
#include "foundation/markup_lexing/recording_parser_context.h"

namespace {

class IntlStringsParserContextTest : public ConfigurationTest {
 protected:
  void SetUp() override {
    ConfigurationTest::SetUp();
    WriteShared("Strings/t.xml",
                "<strings><string id=\"dlg/ok\" value=\"Okay\"/>"
                "<string id=\"dlg/markup\" value=\"a &amp;amp; &lt;b&gt;bold&lt;/b&gt;\"/></strings>");
    LoadStringTables();
  }

  // The events the inner context sees when the filter reads the text.
  std::string Filtered(const std::u16string& text, IntlStringsParserContext::State* state = nullptr) {
    RecordingParserContext inner(&encoder_);
    // Both helpers switch merging off, so that the two recordings are cut up alike and can be
    // compared as strings.
    inner.MergeCharacters(false);
    MarkupTextSource source(text);
    inner.SetTextSource(&source);
    {
      IntlStringsParserContext filter(&inner);
      MarkupTokenizer tokenizer(&filter, 0);
      tokenizer.Run();
      // The filter ends with this block, so its state has to be copied out here, after the
      // tokenizer has run.
      if (state) *state = filter.GetState();
    }
    return inner.Joined();
  }
  // The events of the text read without the filter.
  std::string Plain(const std::u16string& text) {
    RecordingParserContext inner(&encoder_);
    inner.MergeCharacters(false);
    // This run records positions such as " @12", which are stripped below. Literal text of that
    // shape would be stripped too, so expected texts must not contain it.
    inner.Run(text, 0);
    // The filtered run's inner context has no tokenizer to give positions.
    return std::regex_replace(inner.Joined(), std::regex(" @[0-9]+"), "");
  }

  EntityEncoder encoder_{nullptr, -1};
};

// The id dlg/ok is in the table, so the unchanged output comes from the undeclared prefix and not
// from a missing string.
TEST_F(IntlStringsParserContextTest, WithoutTheDeclarationTheMarkupIsUnchanged) {
  const std::u16string text =
      u"<p title=\"t\"><qvstring:loadstring id=\"dlg/ok\">x</qvstring:loadstring>"
      u"<a qvstring:title=\"dlg/ok\">y</a></p>";
  IntlStringsParserContext::State state;
  EXPECT_EQ(Filtered(text, &state), Plain(text));
  EXPECT_EQ(state, IntlStringsParserContext::kDeclarationMissed);
}

TEST_F(IntlStringsParserContextTest, LoadStringsAndAttributesTakeTheirTexts) {
  struct Case {
    std::u16string marked;
    std::u16string expected;
  };
  const std::u16string head = u"<p xmlns:qvstring=\"urn:q\">";
  // A known id replaces the element and its content; an unknown one leaves the fallback, or
  // nothing if there is none. Without an id attribute the content serves as the id. A prefixed
  // attribute loses its prefix even when the id is unknown, and then keeps the id as its value.
  const Case cases[] = {
      {head + u"<qvstring:loadstring id=\"dlg/ok\"/>!</p>", head + u"Okay!</p>"},
      {head + u"<qvstring:loadstring id=\"dlg/ok\">fallback</qvstring:loadstring></p>", head + u"Okay</p>"},
      {head + u"<qvstring:loadstring id=\"dlg/none\">fallback</qvstring:loadstring></p>", head + u"fallback</p>"},
      {head + u"<qvstring:loadstring id=\"dlg/none\"/>.</p>", head + u".</p>"},
      {head + u"<qvstring:loadstring>dlg/ok</qvstring:loadstring></p>", head + u"Okay</p>"},
      {head + u"<qvstring:loadstring id=\"dlg/markup\"/></p>", head + u"a &amp; <b>bold</b></p>"},
      {head + u"<a qvstring:title=\"dlg/ok\" href=\"h\">y</a></p>", head + u"<a title=\"Okay\" href=\"h\">y</a></p>"},
      {head + u"<a qvstring:title=\"dlg/none\">y</a></p>", head + u"<a title=\"dlg/none\">y</a></p>"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Filtered(c.marked), Plain(c.expected)) << pl::ToUtf8(c.marked);
  }
}

// The declaration also counts as plain comment text, after other markup has passed. The comment
// itself still reaches the inner context.
TEST_F(IntlStringsParserContextTest, DeclarationInACommentActivatesTheFilter) {
  EXPECT_EQ(Filtered(u"<p>a</p><!-- xmlns:qvstring --><qvstring:loadstring id=\"dlg/ok\"/>"),
            Plain(u"<p>a</p><!-- xmlns:qvstring -->Okay"));
}

}  // namespace
