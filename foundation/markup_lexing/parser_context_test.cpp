/*
 * Checks the base context from both sides: directly, by calling its questions and source
 * functions, and through a MarkupTokenizer that runs over it. Small derived classes collect the
 * forwarded events or count the source notices so that the tests can compare them. The last tests
 * cover the two text handlers and the stop character marks, which the tokenizer relies on. In the
 * tests that parse, the source is set on the context before the tokenizer is built and run.
 */
#include "foundation/markup_lexing/parser_context.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/markup_lexing/markup_chunk_source.h"
#include "foundation/markup_lexing/markup_text_source.h"
#include "foundation/markup_lexing/markup_tokenizer.h"
#include "foundation/markup_lexing/stop_characters.h"

namespace {

// The base context accepts every event, so a tokenizer over it reads any
// page to the end.
TEST(IHTMLParserContext, DefaultsAcceptEverything) {
  IHTMLParserContext context(&DocumentEntityEncoder());
  const std::u16string page =
      u"<!DOCTYPE html><?xml?><html><script>a<b</script><p class=x>&amp;&#65;<![CDATA[c]]><%x%></p><!--";
  MarkupTextSource source(page);
  context.SetTextSource(&source);
  // The tokenizer enters itself in the context when it is built and takes itself out when it is
  // destroyed. The inner scope makes both ends of that visible.
  EXPECT_EQ(context.GetTokenizer(), nullptr);
  {
    MarkupTokenizer tokenizer(&context, MarkupTokenizer::kFlagServerMarkup);
    EXPECT_EQ(context.GetTokenizer(), &tokenizer);
    EXPECT_EQ(tokenizer.Run(), MarkupTokenizer::kDone);
    // The page ends inside an open comment, yet the position still equals the page size: unclosed
    // markup is read to the end and the run counts as done.
    EXPECT_EQ(tokenizer.GetPosition(), static_cast<int>(page.size()));
  }
  EXPECT_EQ(context.GetTokenizer(), nullptr);
  EXPECT_EQ(context.GetCodePage(), DocumentEntityEncoder().GetCodePage());
  EXPECT_EQ(context.GetEntityEncoder(), &DocumentEntityEncoder());
}

// Entity references reach Text and processing instructions Directive unless
// a context reads them itself.
class TextAndDirectives : public IHTMLParserContext {
 public:
  TextAndDirectives() : IHTMLParserContext(&DocumentEntityEncoder()) {}
  bool Text(std::u16string_view text) override {
    texts.emplace_back(text);
    return true;
  }
  bool Directive(int type, std::u16string_view text, int length, bool unclosed) override {
    // Each entry is type, text, length and unclosed flag joined by colons, so "0:x:1:0" is a
    // closed declaration with the one-character text "x".
    directives.push_back(std::to_string(type) + ":" + pl::ToUtf8(text) + ":" + std::to_string(length) + ":" +
                         (unclosed ? "1" : "0"));
    return true;
  }
  std::vector<std::u16string> texts;
  std::vector<std::string> directives;
};

TEST(IHTMLParserContext, DefaultForwarding) {
  TextAndDirectives context;
  MarkupTextSource source(u"&lt;&#x263A;<?xml version=\"1.0\"?><!x>");
  context.SetTextSource(&source);
  MarkupTokenizer tokenizer(&context, 0);
  EXPECT_EQ(tokenizer.Run(), MarkupTokenizer::kDone);
  // The two references stand side by side but arrive as two Text calls, one per reference, not as
  // one joined text.
  EXPECT_EQ(context.texts, (std::vector<std::u16string>{u"<", u"\u263A"}));
  // A processing instruction keeps its brackets, so its length is 21: 5 for "<?xml", 1 for the
  // space, 13 for the version attribute and 2 for "?>". The declaration loses "<!" and ">", which
  // leaves length 1.
  EXPECT_EQ(context.directives, (std::vector<std::string>{"2:<?xml version=\"1.0\"?>:21:0", "0:x:1:0"}));
}

TEST(IHTMLParserContext, EntityQueriesGoThroughTheEncoder) {
  IHTMLParserContext context(&DocumentEntityEncoder());
  EntityMatch match;
  ASSERT_TRUE(context.LookupEntityByName(u"hellip", match));
  EXPECT_EQ(match.ch, U'\u2026');
  EXPECT_TRUE(match.name == u"hellip");
  EXPECT_FALSE(context.LookupEntityByName(u"nope", match));
  // As in windows-1252, code 0x85 stands for the ellipsis, so a numeric reference to it decodes to
  // U+2026 and not to the control character.
  EXPECT_EQ(context.LookupEntityByCode(0x85), U'\u2026');
  EXPECT_TRUE(context.HasEntity(U'&'));
  EXPECT_NE(context.LookupEntityAt(u"&amp;", 1), nullptr);

  // With no encoder each question must fall back without touching the null pointer: lookups fail,
  // the code page is -1 and names are ASCII letters and digits.
  IHTMLParserContext bare(nullptr);
  EXPECT_FALSE(bare.LookupEntityByName(u"amp", match));
  EXPECT_EQ(bare.LookupEntityByCode(65), 0u);
  EXPECT_FALSE(bare.HasEntity(U'&'));
  EXPECT_EQ(bare.GetCodePage(), -1);
  EXPECT_TRUE(bare.IsNameChar(u'a'));
  EXPECT_FALSE(bare.IsNameChar(u'-'));
}

TEST(IHTMLParserContext, ReleaseCallbackRunsAtDestruction) {
  int released = 0;
  {
    IHTMLParserContext context(nullptr);
    context.SetReleaseCallback([](void* user) { ++*static_cast<int*>(user); }, &released);
    EXPECT_EQ(released, 0);
  }
  EXPECT_EQ(released, 1);
}

class SourceChangeCounter : public ITextSourceListener {
 public:
  void OnTextSourceChanged(IHTMLParserContext& context) override {
    ++notices;
    // Removing itself here changes the context's list while SetTextHandler is still telling
    // listeners, the case its copied list exists for.
    if (removeSelf) context.RemoveTextSourceListener(this);
  }
  int notices = 0;
  bool removeSelf = false;
};

TEST(IHTMLParserContext, SourceChangesAreAnnounced) {
  IHTMLParserContext context(nullptr);
  SourceChangeCounter first, second;
  first.removeSelf = true;
  context.AddTextSourceListener(&first);
  context.AddTextSourceListener(&second);
  // The second add must have no effect; otherwise the counts below would be doubled.
  context.AddTextSourceListener(&second);
  MarkupTextSource source(u"ab");
  context.SetTextSource(&source);
  char16_t ch = 0;
  EXPECT_TRUE(context.ReadChar(ch));
  EXPECT_EQ(ch, u'a');
  // Clearing the handler is a source change too, so it is announced like any other.
  context.SetTextHandler(nullptr, nullptr);
  EXPECT_FALSE(context.ReadChar(ch));
  EXPECT_EQ(first.notices, 1);
  // The two changes so far reach second both times, while first left the list during the first one
  // and stays at 1.
  EXPECT_EQ(second.notices, 2);
  context.RemoveTextSourceListener(&second);
  context.SetTextSource(&source);
  EXPECT_EQ(second.notices, 2);
}

class TwoPieces final : public MarkupChunkSource {
 protected:
  bool ReadNext(std::u16string& out) override {
    if (given_ == 2) return false;
    // The first call gives "a" and the second U+FFFF with "b", so the odd unit opens a new piece;
    // the third call answers false.
    out += given_++ ? u"\uFFFFb" : u"a";
    return true;
  }

 private:
  int given_ = 0;
};

// Every unit of the text, U+FFFF too, reads as itself through either text
// handler; only the end answers false.
TEST(MarkupTextSource, HandlersReadEveryUnitUntilTheEnd) {
  MarkupTextSource source(u"a\uFFFFb");
  TwoPieces pieces;
  for (IHTMLParserContext::TextHandler handler : {&MarkupTextSource::Read, &MarkupChunkSource::Read}) {
    // Each Read function casts the owner back to its own source type, so handler and owner must be
    // paired correctly.
    void* owner = handler == &MarkupTextSource::Read ? static_cast<void*>(&source) : &pieces;
    std::u16string read;
    // The loop ends on the handler's answer and not on a character value, which is why U+FFFF does
    // not cut the text short.
    for (char16_t ch = 0; handler(owner, ch);) read += ch;
    EXPECT_EQ(read, u"a\uFFFFb");
  }
  // A position past the end is clamped to the text length, here from 99 to 3.
  source.SetPosition(99);
  EXPECT_EQ(source.Position(), 3u);
}

TEST(StopCharacters, TokenizerMarksItsOwn) {
  // Code 300 comes back unchanged but is not marked, so the return value alone does not tell
  // whether a mark was set.
  EXPECT_EQ(MarkStopCharacter(300), 300);
  EXPECT_FALSE(IsStopCharacterMarked(300));
  IHTMLParserContext context(nullptr);
  // Building the tokenizer is enough to mark its characters; Run is not needed.
  MarkupTokenizer tokenizer(&context, 0);
  for (char16_t ch : std::u16string_view(u"#<>\"'&/")) EXPECT_TRUE(IsStopCharacterMarked(ch)) << static_cast<char>(ch);
  EXPECT_EQ(MarkStopCharacter(u'%'), u'%');
  EXPECT_TRUE(IsStopCharacterMarked(u'%'));
}

}  // namespace
