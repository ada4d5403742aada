#include <gtest/gtest.h>

#include <string>

#include "engine/markup/parser/server_languages.h"
#include "engine/model/names/tag_registry.h"
#include "foundation/markup_lexing/custom_tags.h"
#include "foundation/markup_lexing/server_markup_delimiters.h"
#include "foundation/markup_lexing/server_markup_scan.h"

namespace {

TEST(ServerMarkupDelimiterTrie, LongestStartOfAKindInEitherCase) {
  ServerMarkupDelimiterTrie trie;
  const unsigned generation = trie.Generation();
  EXPECT_FALSE(trie.Register({1, u"", u"x", 1}));
  EXPECT_FALSE(trie.Register({1, u"<\u00E9", u"x", 1}));
  EXPECT_EQ(trie.Generation(), generation);
  ASSERT_TRUE(trie.Register({1, u"<%", u"%>", 10}));
  ASSERT_TRUE(trie.Register({1, u"<%@", u"%>", 11}));
  ASSERT_TRUE(trie.Register({0, u"<cf", u">", 12}));
  EXPECT_GT(trie.Generation(), generation);

  EXPECT_EQ(trie.Match(u"a<%=x", 1, 1)->directiveType, 10);
  EXPECT_EQ(trie.Match(u"<%@ page %>", 0, 1)->directiveType, 11);
  EXPECT_EQ(trie.Match(u"<CFif", 0, 0)->directiveType, 12);
  EXPECT_EQ(trie.Match(u"<CFif", 0, 1), nullptr);
  EXPECT_EQ(trie.Match(u"<", 0, 1), nullptr);
  EXPECT_TRUE(trie.IsStartChar(u'<'));
  EXPECT_FALSE(trie.IsStartChar(u'%'));
  EXPECT_TRUE(trie.MayStartWith(u'<', u'%'));
  EXPECT_TRUE(trie.MayStartWith(u'<', u'C'));
  EXPECT_FALSE(trie.MayStartWith(u'<', u'p'));
  EXPECT_FALSE(trie.MayStartWith(u'<', -1));
  EXPECT_FALSE(trie.MayStartWith(-1, -1));
  ASSERT_TRUE(trie.Register({1, u"$", u"$", 14}));
  EXPECT_TRUE(trie.MayStartWith(u'$', -1));
  EXPECT_TRUE(trie.MayStartWith(u'$', u'x'));
  EXPECT_EQ(trie.Match(u"$x$", 0, 1)->directiveType, 14);

  // The node walk behind the matching.
  const int lt = trie.Child(ServerMarkupDelimiterTrie::kRoot, u'<');
  ASSERT_GE(lt, 0);
  EXPECT_EQ(trie.EntryOf(lt), nullptr);
  const int percent = trie.Child(lt, u'%');
  ASSERT_NE(trie.EntryOf(percent), nullptr);
  EXPECT_EQ(trie.EntryOf(percent)->end, u"%>");
  EXPECT_EQ(trie.Child(percent, u'x'), -1);
  EXPECT_EQ(trie.Child(lt, u'C'), trie.Child(lt, u'c'));

  ASSERT_TRUE(trie.Register({1, u"<%", u"%%>", 13}));
  EXPECT_EQ(trie.Match(u"<%", 0, 1)->end, u"%%>");
  trie.Clear();
  EXPECT_EQ(trie.Match(u"<%", 0, 1), nullptr);
  EXPECT_FALSE(trie.IsStartChar(u'<'));
}

TEST(ServerMarkupDelimiterTrie, ProgramTrieTakesTheServerLanguagesTypes) {
  const ServerMarkupDelimiterTrie& trie = ServerMarkupDelimiters();
  ASSERT_NE(trie.Match(u"<% x %>", 0, 1), nullptr);  // seen before the engine registers
  RegisterServerLanguageDelimiters(ServerMarkupDelimiters());
  const int asp = ServerLanguageDirectiveType(u"asp");
  const int php = ServerLanguageDirectiveType(u"php");
  EXPECT_GE(asp, kFirstRunTimeTagId);
  EXPECT_GE(php, kFirstRunTimeTagId);
  EXPECT_TRUE(std::u16string_view(TagIdToName(php)) == u"{#XDIRECTIVE-php}");
  EXPECT_EQ(trie.Match(u"<%= x %>", 0, 1)->directiveType, asp);
  EXPECT_EQ(trie.Match(u"<?PHP echo 1 ?>", 0, 1)->directiveType, php);
  EXPECT_EQ(trie.Match(u"<?= $x ?>", 0, 1)->directiveType, php);
  EXPECT_EQ(trie.Match(u"<?xml ?>", 0, 1), nullptr);
}

TEST(CustomTags, BuiltInAndRegisteredNames) {
  bool parsed = false;
  EXPECT_TRUE(IsKnownCustomTag(u"@item", parsed));
  EXPECT_TRUE(parsed);
  parsed = false;
  EXPECT_TRUE(IsKnownCustomTag(u"BQoutput", parsed));
  EXPECT_TRUE(parsed);
  EXPECT_FALSE(IsKnownCustomTag(u"bq", parsed));
  EXPECT_FALSE(IsKnownCustomTag(u"b", parsed));
  EXPECT_FALSE(IsKnownCustomTag(u"", parsed));

  RegisterCustomTag(u"RawThing", false);
  parsed = true;
  EXPECT_TRUE(IsKnownCustomTag(u"rawthing", parsed));
  EXPECT_FALSE(parsed);
  ClearCustomTags();
  EXPECT_FALSE(IsKnownCustomTag(u"rawthing", parsed));
  EXPECT_TRUE(IsKnownCustomTag(u"@x", parsed));
}

struct ScanCase {
  std::u16string text;
  int pos;
  int limit;
  int end;  // -1: nothing there
};

std::string Describe(const ScanCase& c) { return pl::ToUtf8(c.text) + " @" + std::to_string(c.pos); }

void ExpectScans(int (*scan)(std::u16string_view, CString&, int, int), const ScanCase& c) {
  CString out = u">";
  EXPECT_EQ(scan(c.text, out, c.pos, c.limit), c.end) << Describe(c);
  const std::u16string expected = c.end < 0 ? u">" : u">" + c.text.substr(c.pos, c.end - c.pos);
  EXPECT_TRUE(out.View() == expected) << Describe(c);
}

TEST(ServerMarkupScan, RegisteredBlocks) {
  const ScanCase cases[] = {
      {u"a<%=x%>b", 1, -1, 7},   {u"<% a %", 0, -1, 6}, {u"<%x%>yz", 0, 4, 4}, {u"a<%=x%>", 0, -1, -1},
      {u"<?php ?>?>", 0, -1, 8}, {u"<%", 5, -1, -1},    {u"<%", -1, -1, -1},
  };
  for (const ScanCase& c : cases) ExpectScans(&ScanRegisteredMarkupAt, c);
}

TEST(ServerMarkupScan, KnownCustomTags) {
  RegisterCustomTag(u"rawtag", false);
  const ScanCase cases[] = {
      {u"x<@item a='>'>rest", 1, -1, 14},
      {u"<bqoutput q=\"a>b\">#x#</bqoutput>", 0, -1, 18},
      {u"<b>", 0, -1, -1},
      {u"<1a>", 0, -1, -1},
      {u"< @a>", 0, -1, -1},
      {u"<@a x", 0, -1, 5},
      {u"<rawtag><b></rawtagx></RAWTAG >after", 0, -1, 31},
      {u"<rawtag>x</rawtag", 0, -1, 17},
      {u"<rawtag>no end", 0, 10, 10},
  };
  for (const ScanCase& c : cases) ExpectScans(&ExtractTagAt, c);
  ClearCustomTags();
}

class Scope : public IServerMarkupScope {
 public:
  explicit Scope(bool allows) : allows_(allows) {}
  bool AllowsHashExpressions() const override { return allows_; }

 private:
  bool allows_;
};

TEST(ServerMarkupScan, HashExpressions) {
  const ScanCase cases[] = {
      {u"#a#", 0, -1, 3},
      {u"x#a b#y", 1, -1, 6},
      {u"#f(\"x\")#", 0, -1, 8},
      {u"#f(\"#\")#", 0, -1, 8},
      {u"#f(#g()#, 'a;')#", 0, -1, 16},
      {u"#a\"b#", 0, -1, -1},
      {u"#a%b#", 0, -1, -1},
      {u"#a&b#", 0, -1, -1},
      {u"#a;b#", 0, -1, -1},
      {u"#a<b#", 0, -1, -1},
      {u"#a>b#", 0, -1, -1},
      {u"#f(';')#", 0, -1, 8},
      {u"#abc", 0, -1, -1},
      {u"#(a#", 0, -1, -1},
      {u"#abc#", 0, 3, -1},
      {u"a#", 0, -1, -1},
  };
  const Scope allows(true);
  for (const ScanCase& c : cases) {
    CString out = u">";
    EXPECT_EQ(ScanHashExpression(&allows, c.text, out, c.pos, c.limit), c.end) << Describe(c);
    EXPECT_EQ(ScanHashExpression(nullptr, c.text, out, c.pos, c.limit), c.end) << Describe(c);
  }
  const Scope refuses(false);
  CString out;
  EXPECT_EQ(ScanHashExpression(&refuses, u"#a#", out, 0, -1), -1);
  EXPECT_TRUE(out.IsEmpty());
}

TEST(ServerMarkupScan, AnySpan) {
  const Scope refuses(false);
  const struct {
    std::u16string text;
    int pos;
    const IServerMarkupScope* scope;
    int end;
  } cases[] = {
      {u"page<%=id%>.htm", 4, nullptr, 11},
      {u"<?php echo 1 ?>", 0, nullptr, 15},
      {u"<@tag>", 0, nullptr, 6},
      {u"a#b#", 1, nullptr, 4},
      {u"a#b#", 1, &refuses, -1},
      {u"<p>", 0, nullptr, -1},
      {u"abc", 1, nullptr, -1},
      {u"abc", 3, nullptr, -1},
  };
  for (const auto& c : cases) {
    CString out;
    EXPECT_EQ(ScanServerMarkupAt(c.scope, c.text, out, c.pos, -1), c.end) << pl::ToUtf8(c.text);
    if (c.end >= 0) {
      EXPECT_TRUE(out.View() == std::u16string_view(c.text).substr(c.pos, c.end - c.pos));
    }
  }
}

}  // namespace
