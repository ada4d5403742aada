#include "engine/css/tokens/style_token_arena.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/css/parsing/style_test_support.h"
#include "engine/css/tokens/style_token_list.h"

namespace {

TEST(StyleTokenArena, PiecesAreSeparateAndReusedBySize) {
  // Small, and large enough to be split from and merged into the free ones.
  const std::uint32_t sizes[] = {1, 8, 9, 300, 4096, (1u << 20) + 1, 3u << 20};
  std::vector<std::pair<std::uint32_t, std::uint32_t>> pieces;
  for (int round = 0; round < 3; ++round) {
    for (const std::uint32_t size : sizes) {
      const std::uint32_t first = style_arena::TakeText(size);
      ASSERT_NE(first, 0u);
      const auto fill = static_cast<char16_t>(pieces.size() + 1);
      style_arena::textBase[first] = style_arena::textBase[first + size - 1] = fill;
      pieces.emplace_back(first, size);
    }
  }
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const auto [first, size] = pieces[i];
    EXPECT_EQ(style_arena::textBase[first], static_cast<char16_t>(i + 1));
    EXPECT_EQ(style_arena::textBase[first + size - 1], static_cast<char16_t>(i + 1));
  }
  for (const auto& [first, size] : pieces) style_arena::GiveText(first, size);
  // A freed piece serves the next request of its size class.
  const std::uint32_t again = style_arena::TakeText(7);
  EXPECT_NE(std::find_if(pieces.begin(), pieces.end(), [&](const auto& p) { return p.first == again; }), pieces.end());
  style_arena::GiveText(again, 7);

  const std::uint32_t token = style_arena::TakeTokens(8);
  ASSERT_NE(token, 0u);
  std::memset(StyleToken::At(token), 0, 8 * sizeof(StyleToken));
  style_arena::GiveTokens(token, 8);
  EXPECT_EQ(style_arena::TakeTokens(5), token);
  style_arena::GiveTokens(token, 5);
}

TEST(StyleTokenArena, MemoryGoesBackOnlyWhenNoTokenIsInUse) {
  if (!style_arena::ReleaseUnused()) GTEST_SKIP() << "tokens of other tests are still in use";
  {
    ParsedSheet parsed = ParseSheetText(u"p { color: red }");
    EXPECT_FALSE(style_arena::ReleaseUnused());
    EXPECT_EQ(parsed.sheet->PrintText(), u"p { color: red }");
  }
  EXPECT_TRUE(style_arena::ReleaseUnused());
  // The ranges start over afterwards.
  ParsedSheet parsed = ParseSheetText(u"q { margin: 0 }");
  EXPECT_EQ(parsed.sheet->PrintText(), u"q { margin: 0 }");
}

TEST(StyleTokenArena, TheTextAListIsMadeFromStaysWhereItIs) {
  std::u16string text(1000, u' ');
  text += u"p{}";
  const char16_t* where = text.data();
  StyleTokenList list(std::move(text));
  const StyleToken* blank = list.Head()->Next();
  EXPECT_EQ(blank->TextData(), where);
  EXPECT_EQ(blank->Length(), 1000u);
  EXPECT_EQ(blank->Next()->TextData(), where + 1000);
  // Text added later lives in the text range, beside the list's own.
  const StyleTokenChain added = list.MakeChain(u"q{}");
  StyleTokenList::LinkAfter(list.Head()->Prev(), added);
  EXPECT_EQ(StyleTokenList::PrintChain(list.Head()->Next(), list.Head()->Prev()),
            std::u16string(1000, u' ') + u"p{}q{}");
}

// The text of a list read front to back, and back to front.
std::pair<std::u16string, std::u16string> ReadBothWays(const StyleTokenList& list) {
  std::u16string forward, backward;
  for (const StyleToken* t = list.Head()->Next(); t != list.Head(); t = t->Next()) forward += t->Text();
  for (const StyleToken* t = list.Head()->Prev(); t != list.Head(); t = t->Prev()) backward.insert(0, t->Text());
  return {forward, backward};
}

TEST(StyleTokenArena, TokensTakenAgainKeepNothingOfTheListThatHadThem) {
  const std::u16string text = u"a b c d e f";
  std::uint32_t head = 0;
  {
    StyleTokenList list{std::u16string(text)};
    head = list.Head()->Index();
    // "b " moves to the end, "d" grows past the length field: links and a
    // length kept aside.
    StyleToken* b = list.Head()->Next()->Next()->Next();
    StyleTokenList::Unlink({b, b->Next()});
    StyleTokenList::LinkAfter(list.Head()->Prev(), {b, b->Next()});
    StyleToken* d = list.Head()->Next()->Next()->Next()->Next()->Next();
    ASSERT_EQ(d->Text(), u"d");
    list.ExtendToken(d, std::u16string(StyleToken::kLongLength, u'd'));
    const std::u16string moved = u"a c " + std::u16string(StyleToken::kLongLength + 1, u'd') + u" e fb ";
    EXPECT_EQ(ReadBothWays(list), std::make_pair(moved, moved));
  }
  StyleTokenList again{std::u16string(text)};
  ASSERT_EQ(again.Head()->Index(), head) << "the room of the list before is taken again";
  EXPECT_EQ(ReadBothWays(again), std::make_pair(text, text));
  for (const StyleToken* t = again.Head()->Next(); t != again.Head(); t = t->Next()) EXPECT_EQ(t->Length(), 1u);
}

TEST(StyleTokenArena, TokensLongerThanTheLengthFieldKeepTheirLength) {
  // An open comment in an open block at the end, too long for a token's
  // length field, stays long when appending a rule closes it, and is printed
  // whole.
  std::u16string text = u"p { x: 1 /*";
  text.append(StyleToken::kLongLength + 3, u'c');
  const std::size_t size = text.size();
  ParsedSheet parsed = ParseSheetText(std::move(text));
  ASSERT_TRUE(parsed.sheet);
  const StyleToken* comment = parsed.sheet->GetSpan().last;
  EXPECT_EQ(comment->Type(), StyleTokenType::kComment);
  EXPECT_EQ(comment->Length(), StyleToken::kLongLength + 5);

  StyleParser::UnderConstructionStack stack(std::u16string(u"q { y: 2 }"));
  std::unique_ptr<Rule> rule;
  ASSERT_TRUE(StyleParser::ParseRule(stack, rule));
  ASSERT_EQ(parsed.sheet->GetRules().Append(std::move(rule)), 1);
  EXPECT_EQ(comment->Length(), StyleToken::kLongLength + 7);
  const std::u16string printed = parsed.sheet->PrintText();
  EXPECT_EQ(printed.size(), size + 3 + 11);
  EXPECT_TRUE(printed.ends_with(u"ccc*/}\nq { y: 2 }")) << Visible(printed.substr(printed.size() - 20));
}

}  // namespace
