// Edits against a fresh parse of their own output: after every edit the
// printed sheet must read back as the model says, and text outside the
// edited element must stay as it was.
#include <gtest/gtest.h>

#include <random>

#include "engine/css/parsing/style_test_support.h"

namespace {

// Writes one line for the selectors and an indented one per declaration, ending in " #" and the
// property id. ModelLines looks for that ending, so both must change together. The id tells a
// known property from an unknown one where the printed name and value are equal. A rule without a
// declaration list gives just its selector line.
void DescribeStyleRule(const Rule& rule, std::vector<std::string>& out) {
  CString selectors;
  rule.GetSelectorText(selectors);
  out.push_back("rule " + U8(selectors.View()));
  const DeclarationList* list = rule.GetDeclarations();
  for (int i = 0; list && i < list->GetCount(); ++i) {
    const Declaration& declaration = *list->GetDeclaration(i);
    CString name;
    CString value;
    declaration.GetValueText(value);
    out.push_back("  " + U8(declaration.GetPropertyText(name).View()) + ":" + U8(value.View()) +
                  (declaration.IsImportant() ? " !important" : "") + " #" +
                  std::to_string(declaration.GetPropertyId()));
  }
}

// What the model says of a sheet: imports, rules, @media blocks and every
// declaration.
std::vector<std::string> Describe(const StyleSheet& sheet) {
  std::vector<std::string> out;
  for (int i = 0; i < sheet.GetImportCount(); ++i) {
    CString url;
    sheet.GetImport(i)->GetImportURL(url);
    out.push_back("import " + U8(url.View()));
  }
  for (int i = 0; i < sheet.GetRuleCount(); ++i) {
    const Rule& rule = *sheet.GetRule(i);
    if (rule.GetKind() != StyleElementKind::kMediaRule) {
      DescribeStyleRule(rule, out);
      continue;
    }
    const auto& media = static_cast<const MediaRule&>(rule);
    // The count ties the nested rules to their block. Without it "@media x{p{}} q{}" and "@media
    // x{p{} q{}}" would both read media, rule p, rule q, and a rule that slipped into the block on
    // reparsing would go unseen.
    out.push_back("media " + std::to_string(media.GetRuleCount()));
    for (int j = 0; j < media.GetRuleCount(); ++j) DescribeStyleRule(*media.GetRule(j), out);
  }
  return out;
}

// What the model says of one rule of the sheet or of an @media block.
std::vector<std::string> DescribeRule(const Rule& rule) {
  std::vector<std::string> out;
  if (rule.GetKind() != StyleElementKind::kMediaRule) {
    DescribeStyleRule(rule, out);
    return out;
  }
  const auto& media = static_cast<const MediaRule&>(rule);
  // No count here, as in ModelLines: callers use just the number of lines, which must equal what
  // this rule adds to or takes from that list. An @media block holding p{a:1} gives three: media,
  // rule, declaration.
  out.push_back("media");
  for (int j = 0; j < media.GetRuleCount(); ++j) DescribeStyleRule(*media.GetRule(j), out);
  return out;
}

// A line with the string left open at its end closed as an edit closes it
// (an escaped end continues the string first): it reads the same.
std::string WithStringClosed(std::string line) {
  // Holds the quote character of the string being read, or 0 outside strings. Backslashes count
  // inside a string alone, so an escaped quote there does not close it.
  char quote = 0;
  bool escaped = false;
  for (char c : line) {
    if (escaped) {
      escaped = false;
    } else if (quote && c == '\\') {
      escaped = true;
    } else if (c == '"' || c == '\'') {
      // A quote opens a string when none is open, closes the one it matches, and is plain text
      // inside the other kind. In "a'b" the double quote opens, the apostrophe changes nothing and
      // the second double quote closes.
      quote = !quote ? c : quote == c ? 0 : quote;
    }
  }
  if (!quote) return line;
  if (escaped) line += '\n';
  return line + quote;
}

// Describe without the rule counts of @media blocks, so that an element
// added or taken away leaves the other lines as they were.
std::vector<std::string> ModelLines(const StyleSheet& sheet) {
  std::vector<std::string> lines = Describe(sheet);
  for (std::string& line : lines) {
    if (line.starts_with("media ")) line = "media";
    // Searching from the end finds the id even when the value itself holds " #". The string is
    // closed in front of the id, because the quote would otherwise land after the number and an
    // open value would differ from the same value once an edit has closed it.
    const std::size_t id = line.rfind(" #");
    if (id != std::string::npos) line = WithStringClosed(line.substr(0, id)) + line.substr(id);
  }
  return lines;
}

// Tells whether the lines of part occur in whole in the same order, with others between them
// allowed. Taking the first match is enough, since it leaves the most lines for the rest: for {a,
// c} in {a, b, c} the position goes 1, 1, 2. An empty part is always found.
bool IsSublist(const std::vector<std::string>& part, const std::vector<std::string>& whole) {
  std::size_t at = 0;
  for (const std::string& line : whole) {
    if (at < part.size() && part[at] == line) ++at;
  }
  return at == part.size();
}

// The offset of a token in the printed text of its list.
std::size_t OffsetOf(const StyleToken* token) {
  // Adds up the lengths of the tokens before this one, going back until a token of length zero,
  // which stands for the start of the list. The token must be linked into a list, as its Prev is
  // read without a null check.
  std::size_t offset = 0;
  for (const StyleToken* t = token->Prev(); t->Length() != 0; t = t->Prev()) offset += t->Length();
  return offset;
}

// Text before first and after last, as printed now.
struct Surroundings {
  std::string before;
  std::string after;
};

// The offsets index the UTF-16 text, so the cut is made there and U8 converts the two halves
// afterwards. Both tokens must belong to this sheet's own list, first not after last. The results
// are copies, so they stay valid while the sheet is edited.
Surroundings SurroundingsOf(const StyleSheet& sheet, const StyleToken* first, const StyleToken* last) {
  const std::u16string text = sheet.PrintText();
  const std::size_t start = OffsetOf(first);
  const std::size_t end = OffsetOf(last) + last->Length();
  return {U8(std::u16string_view(text).substr(0, start)), U8(std::u16string_view(text).substr(end))};
}

// The character form of IsSublist. It is a weak check by itself, but it holds wherever in the text
// an addition or removal takes place, where a fixed prefix and suffix could not be named
// beforehand.
bool IsSubsequence(std::string_view part, std::string_view whole) {
  std::size_t at = 0;
  for (char c : whole) {
    if (at < part.size() && part[at] == c) ++at;
  }
  return at == part.size();
}

// Sheets that end with something open, and plain ones.
const char16_t* const kSheets[] = {
    u"p{color:blue} q{margin:0}",
    u"p{x:1;color:url(",
    u"a{b:f(",
    u"p { color: red; margin: 0 }\n@media print { q { x: 1 } r{y:2;z:f(",
    u"@import url(a.css);\np{color:red}\nq{a:1; b:2}",
    u"p{a:1} q{b:\"x",
    u"p{a:1 /* open",
    u"p{a:1;b:[x",
    u"p{a:1}\nq{b:2;c:'x\\",
    u"p{a:1} x \"open",
    u"p{a:1;b:url( x.png",
    u"@media screen{p{a:1}",
    u"p{font:12px/1.5 serif !important; color : red}",
    u"p{a:f(1;b:2",
    u"a{x:url(}",
    u"@import url(",
    u"@import \"a.css",
    u"p{a:1}\n@import url(late.css);\nq{b:2}",
    u"@media print{p{}}\n@import \"m.css\";\nq{c:3}",
    u"@charset \"x\";\np{a:1} @IMPORT 'l.css' print;",
};

// Texts that close what they open, and texts that do not.
const char16_t* const kTexts[] = {
    u"red",
    u"\"x",
    u"'x",
    u"a\"",
    u"\"x\\",
    u"\"a\\\"",
    u"x/*",
    u"a/*",
    u"f(",
    u"url(",
    u"x)",
    u"[",
    u"}",
    u"{",
    u";",
    u"red /* c */",
    u"/* c */ red",
    u"\"ok\"",
    u" blue ",
    u"\\",
    u"x\\",
    u"-->",
    u"<!--",
    u"f(a;b)",
    u"f(])",
    u"a\\ ",
    u"\"a\\\n",
    u"1px 2px",
    u"red !important",
    u"a, b",
    u".c > d",
    u"url(x.png)",
    u"url( 'y.png' )",
    u"",
    u"0",
    u"rgb(1,2,3)",
    u"a:hover",
    u"#id.c",
    u"x\n",
    u"'a' \"b\"",
    u"f(g(1)",
    u"calc(1px + 2px)",
};

// The starting sheets declare color, margin and font but not width, so setting a property meets
// both the replacing and the adding path.
const int kProperties[] = {STYLE_PROP_COLOR, STYLE_PROP_MARGIN, STYLE_PROP_FONT, STYLE_PROP_WIDTH};

// Every style rule of the sheet, those inside @media blocks included.
std::vector<Rule*> StyleRulesOf(const StyleSheet& sheet) {
  // The pointers are borrowed from the sheet. The random test collects them anew at every step,
  // because the edit before may have added or removed rules.
  std::vector<Rule*> rules;
  for (int i = 0; i < sheet.GetRuleCount(); ++i) {
    Rule* rule = sheet.GetRule(i);
    if (rule->GetKind() != StyleElementKind::kMediaRule) {
      rules.push_back(rule);
      continue;
    }
    auto* media = static_cast<MediaRule*>(rule);
    for (int j = 0; j < media->GetRuleCount(); ++j) rules.push_back(media->GetRule(j));
  }
  return rules;
}

// Runs 1000 rounds of 8 edits. The 20 starting sheets take turns, so each is used 50 times with
// different edits, and the edits of a round pile up on one sheet: later steps work on text that
// earlier ones have closed, extended or cut.
TEST(StyleEditConsistency, RandomEditsReadBackAsTheModelSays) {
  // The fixed seed makes a failing round and step come back on the next run. The standard leaves
  // the mapping of uniform_int_distribution open, so another standard library may draw other
  // edits. Adding or removing a draw shifts all that follow.
  std::mt19937 random(56);
  // The count must not be 0: count - 1 would wrap round to the largest value and the index would
  // be out of range. The branches below test for an empty list before they draw from it.
  auto pick = [&random](std::size_t count) { return std::uniform_int_distribution<std::size_t>(0, count - 1)(random); };
  int refused = 0;
  int done = 0;
  for (int round = 0; round < 1000; ++round) {
    ParsedSheet parsed = ParseSheetText(kSheets[round % std::size(kSheets)]);
    StyleSheet& sheet = *parsed.sheet;
    for (int step = 0; step < 8; ++step) {
      const std::string before = Printed(sheet);
      const std::vector<std::string> modelBefore = ModelLines(sheet);
      // The lines the edit adds to the model (each other line stays), or
      // takes away from it when negative; kSame for an edit in place.
      constexpr int kSame = 1000;
      int modelChange = kSame;
      // Where the edit adds a rule, these name its place. Its lines are counted after the edit,
      // from the rule as it stands in the sheet, since the random text may add declarations of its
      // own or leave none.
      const StyleSheetElementArray* grown = nullptr;
      int grownAt = -1;
      const std::u16string text = kTexts[pick(std::size(kTexts))];
      const std::vector<Rule*> rules = StyleRulesOf(sheet);
      std::string edit;
      bool changed = false;
      bool append = false;
      // Stays empty for edits that set nothing here. Every text starts with an empty string, so
      // the prefix check then passes and the subsequence and model checks carry the weight.
      Surroundings kept;
      bool insertedInside = false;
      // A kind that cannot be done falls through to another: 5 and 6 append a rule when there is
      // none to work on, as do 1 to 3, and 2 sets a property when the chosen block has no
      // declaration to change.
      const int kind = static_cast<int>(pick(7));
      if (kind == 6 && sheet.GetRuleCount() > 0) {
        // Removing a rule, which may stand before a misplaced @import.
        const int index = static_cast<int>(pick(static_cast<std::size_t>(sheet.GetRuleCount())));
        edit = "remove rule " + std::to_string(index);
        // Counted before the removal, while the rule can still be read. For p{a:1} the lines are
        // the rule and its declaration, so the change is -2.
        modelChange = -static_cast<int>(DescribeRule(*sheet.GetRule(index)).size());
        changed = sheet.GetRules().RemoveAt(index);
        append = true;
      } else if (kind == 5 && !rules.empty()) {
        // Inserting a rule, whose text may be left open, after a rule.
        Rule& previous = *rules[pick(rules.size())];
        // The parent is the array that holds the rule: the sheet's own, or that of its @media
        // block. The new rule so lands beside the chosen one, inside the same block.
        auto& array = *static_cast<StyleSheetElementArray*>(previous.GetParent());
        const int index = array.IndexOf(&previous) + 1;
        edit = "insert rule q{x:" + U8(text) + "} at " + std::to_string(index);
        // Must be worked out before Insert makes the array longer. An insertion behind the last
        // rule counts as an append, where something left open may be closed first and the text
        // after need not stay.
        insertedInside = index < array.GetCount();
        const StyleTokenChain span = previous.GetSpan();
        kept = SurroundingsOf(sheet, span.first, span.last);
        // SurroundingsOf leaves the previous rule out, but that rule must stay too. For "a{} b{}"
        // with a chosen, the text after is " b{}", so the first 7 - 4 = 3 bytes, "a{}", are kept.
        kept.before = before.substr(0, before.size() - kept.after.size());
        std::unique_ptr<Rule> rule = ParseRuleText(u"q{x:" + text + (pick(2) ? u"}" : u""));
        changed = rule && array.Insert(index, std::move(rule)) == index;
        append = true;
        grown = &array;
        grownAt = index;
      } else if (kind == 4) {
        // Appending an @import whose media text may be left open.
        edit = "append import " + U8(text);
        StyleParser::UnderConstructionStack stack(u"@import url(n.css) " + text);
        std::unique_ptr<StyleImportRule> rule;
        StyleParser::ParseImport(stack, rule);
        changed = rule && sheet.GetImports().AppendImport(std::move(rule)) >= 0;
        append = true;
        // An import is described by its URL alone, so whatever the media text holds it adds one
        // line.
        modelChange = 1;
      } else if (kind == 0 || rules.empty()) {
        // Appending a rule whose text may itself be left open.
        edit = "append rule q{x:" + U8(text) + "}";
        std::unique_ptr<Rule> rule = ParseRuleText(u"q{x:" + text + (pick(2) ? u"}" : u""));
        changed = rule && sheet.GetRules().Append(std::move(rule)) >= 0;
        append = true;
        grown = &sheet.GetRules();
        grownAt = sheet.GetRuleCount() - 1;
      } else if (kind == 1) {
        Rule& rule = *rules[pick(rules.size())];
        edit = "selector " + U8(text);
        const StyleTokenChain span = rule.GetSelectors()->GetSpan();
        kept = SurroundingsOf(sheet, span.first, span.last);
        changed = rule.SetSelectorText(CString(text));
      } else {
        DeclarationList& list = *rules[pick(rules.size())]->GetDeclarations();
        const int property = kProperties[pick(std::size(kProperties))];
        Declaration* declaration = list.FindDeclaration(property);
        if (kind == 2 && list.GetCount() > 0) {
          declaration = list.GetDeclaration(static_cast<int>(pick(static_cast<std::size_t>(list.GetCount()))));
          edit = "value " + U8(text);
          const StyleValueVector& values = declaration->GetValues();
          // The kept text before ends at the colon, since the setter may replace the blanks
          // between the colon and the value. It resumes after the last value, so a priority such
          // as !important must survive this edit.
          const StyleToken* colon = values.front()->GetSpan().first->Prev();
          while (colon->Type() != StyleTokenType::kColon) colon = colon->Prev();
          kept = SurroundingsOf(sheet, colon->Next(), values.back()->GetSpan().last);
          changed = declaration->SetValueText(CString(text));
        } else {
          edit = "property " + std::to_string(property) + " " + U8(text);
          // Here append means that a declaration comes or goes. Setting a property that is listed,
          // with a text that is not blank, is an edit in place and is held to the stricter prefix
          // and suffix check.
          append = !declaration || TrimStyleBlankTokens(text).empty();
          if (TrimStyleBlankTokens(text).empty()) {
            // Just the sign is used. A blank text removes every duplicate of the property, so the
            // exact number is not predicted. The value cannot be 0, because modelBefore holds at
            // least the line of the chosen rule.
            modelChange = -static_cast<int>(modelBefore.size());  // only taken away
          } else if (!declaration) {
            modelChange = 1;
          }
          if (append && list.GetCount() > 0) {
            // Only the text before the block's declarations is held, as the new one may go in
            // front of trailing junk or an open comment rather than at the end.
            kept.before = SurroundingsOf(sheet, list.GetSpan().first, list.GetSpan().last).before;
          } else if (!append) {
            // Unlike the value edit, the replaced part runs to the end of the declaration: setting
            // a property also replaces its priority.
            kept =
                SurroundingsOf(sheet, declaration->GetValues().front()->GetSpan().first, declaration->GetSpan().last);
          }
          changed = list.SetPropertyText(property, CString(text));
        }
      }
      const std::string after = Printed(sheet);
      const std::string context = "round " + std::to_string(round) + " step " + std::to_string(step) + ": " +
                                  Visible(pl::FromUtf8(before)) + "  |" + Visible(pl::FromUtf8(edit)) + "|  -> " +
                                  Visible(pl::FromUtf8(after));
      if (!changed) {
        ++refused;
        ASSERT_EQ(after, before) << context;
      } else {
        ++done;
        if (append) {
          // Appends and removals only add or only take away.
          ASSERT_TRUE(after.starts_with(kept.before)) << context;
          // Removal may leave characters behind: p{a:1} in front of a misplaced @import becomes
          // {}, which is still a subsequence of the old text.
          ASSERT_TRUE(IsSubsequence(before, after) || IsSubsequence(after, before)) << context;
          // A rule put between others leaves the text around it as it was.
          if (insertedInside) {
            ASSERT_TRUE(after.starts_with(kept.before) && after.ends_with(kept.after)) << context;
          }
        } else {
          // The size check keeps the two parts from overlapping. "aba" starts with "ab" and ends
          // with "ba", yet at 3 characters it cannot hold both.
          ASSERT_TRUE(after.starts_with(kept.before) && after.ends_with(kept.after) &&
                      after.size() >= kept.before.size() + kept.after.size())
              << context;
        }
      }
      // Done after a refusal as well, so that a refused edit which altered the model but not the
      // text is caught.
      ParsedSheet reparsed = ParseSheetText(sheet.PrintText());
      ASSERT_EQ(Describe(sheet), Describe(*reparsed.sheet)) << context;
      // Nothing the edit did not touch comes into the model or leaves it.
      const std::vector<std::string> modelAfter = ModelLines(sheet);
      if (!changed) continue;
      if (grown) modelChange = static_cast<int>(DescribeRule(*static_cast<Rule*>(grown->GetAt(grownAt))).size());
      if (modelChange == kSame) {
        ASSERT_EQ(modelAfter.size(), modelBefore.size()) << context;
      } else if (modelChange >= 0) {
        // The two checks work together: the old lines are still there in their order, and exactly
        // the expected number has joined them.
        ASSERT_TRUE(IsSublist(modelBefore, modelAfter)) << context;
        ASSERT_EQ(modelAfter.size(), modelBefore.size() + static_cast<std::size_t>(modelChange)) << context;
      } else {
        ASSERT_TRUE(IsSublist(modelAfter, modelBefore)) << context;
        if (kind == 6) {
          ASSERT_EQ(modelAfter.size() + static_cast<std::size_t>(-modelChange), modelBefore.size()) << context;
        }
      }
    }
  }
  // Both outcomes are exercised.
  EXPECT_GT(refused, 100);
  EXPECT_GT(done, 100);
}

// The edit is a std::function so that lambdas of different types fit one table. It returns whether
// the sheet accepted the text.
struct RefusedEdit {
  const char16_t* sheet;
  std::function<bool(StyleSheet&, const CString&)> edit;
  const char16_t* text;
};

// Each text ends inside a string, comment, bracket or escape. Accepting it would let the rest of
// the sheet, here "} q{margin:0}", be read as part of the value or selector. The printed text is
// compared as well, since a setter could report a refusal after it had already changed something.
TEST(StyleEditConsistency, TextsThatLeaveSomethingOpenAreRefused) {
  const auto value = [](StyleSheet& s, const CString& t) {
    return s.GetRule(0)->GetDeclarations()->GetDeclaration(0)->SetValueText(t);
  };
  const auto property = [](StyleSheet& s, const CString& t) {
    return s.GetRule(0)->GetDeclarations()->SetPropertyText(STYLE_PROP_COLOR, t);
  };
  // The sheets declare no width, so this goes through adding a declaration, while the color setter
  // above replaces one.
  const auto added = [](StyleSheet& s, const CString& t) {
    return s.GetRule(0)->GetDeclarations()->SetPropertyText(STYLE_PROP_WIDTH, t);
  };
  const auto selector = [](StyleSheet& s, const CString& t) { return s.GetRule(0)->SetSelectorText(t); };
  const auto url = [](StyleSheet& s, const CString& t) { return s.GetImport(0)->SetURLText(t); };
  const RefusedEdit cases[] = {
      {u"p{color:blue} q{margin:0}", value, u"\"x"},     {u"p{color:blue} q{margin:0}", value, u"'x"},
      {u"p{color:blue} q{margin:0}", value, u"a\""},     {u"p{color:blue} q{margin:0}", value, u"\"x\\"},
      {u"p{color:blue} q{margin:0}", value, u"\"a\\\""}, {u"p{color:blue} q{margin:0}", value, u"x/*"},
      {u"p{color:blue} q{margin:0}", value, u"f(1"},     {u"p{color:blue} q{margin:0}", property, u"\"a\\\n"},
      {u"p{color:blue} q{margin:0}", property, u"x/*"},  {u"p{color:blue} q{margin:0}", added, u"'x"},
      {u"p{color:blue} q{margin:0}", added, u"url("},    {u"p{color:blue} q{margin:0}", selector, u"a/*"},
      {u"p{color:blue} q{margin:0}", selector, u"a[x"},  {u"p{color:blue} q{margin:0}", selector, u"a\\"},
      {u"@import url(a.css); p{}", url, u"\"b.css"},
  };
  for (const RefusedEdit& c : cases) {
    ParsedSheet parsed = ParseSheetText(c.sheet);
    const std::string before = Printed(*parsed.sheet);
    EXPECT_FALSE(c.edit(*parsed.sheet, CString(c.text))) << Visible(c.text);
    EXPECT_EQ(Printed(*parsed.sheet), before) << Visible(c.text);
  }
}

TEST(StyleEditConsistency, ClosingAnOpenBlockNeverCompletesWhatTheModelLacks) {
  // The url( left open is no declaration; closing the block would make it
  // the color declaration, so neither setting color nor adding after the
  // block may close it.
  ParsedSheet parsed = ParseSheetText(u"p{x:1;color:url(");
  DeclarationList& list = *parsed.sheet->GetRule(0)->GetDeclarations();
  // Only x is in the model. The text does hold a color, but as an unfinished url( that the parser
  // has not accepted.
  ASSERT_EQ(list.GetCount(), 1);
  EXPECT_FALSE(list.SetPropertyText(STYLE_PROP_COLOR, CString(u"red")));
  EXPECT_FALSE(list.SetPropertyText(STYLE_PROP_MARGIN, CString(u"0")));
  EXPECT_EQ(Printed(*parsed.sheet), "p{x:1;color:url(");
  EXPECT_EQ(list.GetCount(), 1);

  // The same across rules: closing f( and the block would give a the declaration b:f(), so even
  // the well-formed q{} is refused, with -1 as the index.
  ParsedSheet other = ParseSheetText(u"a{b:f(");
  EXPECT_EQ(other.sheet->GetRules().Append(ParseRuleText(u"q{}")), -1);
  EXPECT_EQ(Printed(*other.sheet), "a{b:f(");
  EXPECT_EQ(other.sheet->GetRule(0)->GetDeclarations()->GetCount(), 0);
  // A value that stays no declaration once closed is closed as before.
  ParsedSheet junk = ParseSheetText(u"a{b:[x");
  ASSERT_EQ(junk.sheet->GetRules().Append(ParseRuleText(u"q{}")), 1);
  EXPECT_EQ(Printed(*junk.sheet), "a{b:[x]}\nq{}");
  EXPECT_EQ(junk.sheet->GetRule(0)->GetDeclarations()->GetCount(), 0);
}

TEST(StyleEditConsistency, AddedDeclarationKeepsItsComment) {
  // The comment is part of the text set and stays, while the blank after it is trimmed, so the
  // closing brace follows directly. The inline list below has no braces and must end with the
  // comment itself.
  ParsedSheet parsed = ParseSheetText(u"p{x:1}");
  EXPECT_TRUE(parsed.sheet->GetRule(0)->GetDeclarations()->SetPropertyText(STYLE_PROP_COLOR, CString(u"red /* c */ ")));
  EXPECT_EQ(Printed(*parsed.sheet), "p{x:1; color: red /* c */}");
  std::unique_ptr<DeclarationList> inline_ = ParseInlineStyle(u"x:1");
  EXPECT_TRUE(inline_->SetPropertyText(STYLE_PROP_COLOR, CString(u"red /* c */")));
  EXPECT_EQ(Printed(*inline_), "x:1; color: red /* c */");
}

TEST(StyleEditConsistency, SetPropertyTextTrimsBlanksButNotEscapedOnes) {
  const struct {
    const char16_t* text;
    const char* printed;
  } cases[] = {
      {u" \n red \t", "p{color: red}"},
      {u"a\\ ", "p{color: a\\ }"},
      {u"\"a\\\nb\" ", "p{color: \"a\\\nb\"}"},
  };
  for (const auto& c : cases) {
    ParsedSheet parsed = ParseSheetText(u"p{}");
    EXPECT_TRUE(parsed.sheet->GetRule(0)->GetDeclarations()->SetPropertyText(STYLE_PROP_COLOR, CString(c.text)));
    EXPECT_EQ(Printed(*parsed.sheet), c.printed) << Visible(c.text);
  }
}

}  // namespace
