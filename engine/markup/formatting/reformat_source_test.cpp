/*
 * Checks the reformatter by building small run trees, editing them between its two brackets and
 * comparing the written source as text. The fixture supplies a profile kept in a scratch folder, a
 * page with its white space already in place and an Insert step that plays the part of an edit.
 * Most expected strings are the untouched page with the inserted table in the middle, so a change
 * to old markup fails a test just as wrong indentation does. Further tests cover whole documents,
 * ranges, wrapping and the rules of single runs.
 */
#include "engine/markup/formatting/reformat_source.h"

#include <stdlib.h>

#include <gtest/gtest.h>

#include "engine/markup/formatting/source_format_profile.h"
#include "engine/markup/writer/html_generator.h"
#include "engine/markup/writer/markup_test_runs.h"
#include "foundation/markup_lexing/entity_encoder.h"
#include "foundation/markup_lexing/parser_context.h"
#include "platform/fs/scratch_folder.h"
#include "platform/reg/profile.h"

namespace {

// Tests share para_, the paragraph after which Insert puts its table. Page() sets it anew, so it
// must run before Insert, and its latest call decides which page is edited.
class ReformatSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder is set before the key is chosen and the profile is built, so that settings saved
    // by a test land in the scratch folder.
    setenv("QUILLORY_REGISTRY_DIR", (scratch_ / "registry").c_str(), 1);
    pl::AppProfile().SetRegistryKey(u"Orvn", u"Quillory 3");
    profile_ = std::make_unique<SourceFormatProfile>(pl::AppProfile());
  }
  void TearDown() override {
    // The profile was built on AppProfile(), so it goes before the key and the folder setting are
    // taken back.
    profile_.reset();
    pl::AppProfile().SetRegistryKey(u"", u"");
    unsetenv("QUILLORY_REGISTRY_DIR");
  }

  std::u16string Write(::Run* top) {
    HTMLGenerator generator(profile_.get(), nullptr, &encoder_, nullptr, 10);
    RunRange all;
    // Runs from inside-start to inside-end, so what is written is the contents of top.
    all.Set(top, kOffsetInsideStart, top, kOffsetInsideEnd, 2);
    CString out;
    EXPECT_TRUE(generator.GenerateToString(out, all));
    return std::u16string(out.View());
  }

  // A table of one cell, made the way an edit makes runs: no kept forms.
  ::Run* NewTable(::Run* after, std::u16string_view cell) {
    ::Run* table = runs_.Element(nullptr, TAG_TABLE);
    ::Run* tr = runs_.Element(table, TAG_TR);
    runs_.Text(runs_.Element(tr, TAG_TD), cell);
    // The table is complete before it joins the page, so the commit sees one new root with
    // everything below it.
    table->InsertAfterSibling(after);
    return table;
  }

  // "<body>\n<p>a</p>\n<div>\n  <p>x</p>\n</div>\n</body>", as read.
  ::Run* Page() {
    ::Run* top = runs_.Top();
    ::Run* body = runs_.Element(top, TAG_BODY, u"body");
    runs_.Text(body, u"\n", TEXT_BLANK);
    runs_.Text(runs_.Element(body, TAG_P, u"p"), u"a");
    runs_.Text(body, u"\n", TEXT_BLANK);
    ::Run* div = runs_.Element(body, TAG_DIV, u"div");
    // The two spaces before the paragraph are the indentation that the inserted table is expected
    // to match.
    runs_.Text(div, u"\n  ", TEXT_BLANK);
    para_ = runs_.Element(div, TAG_P, u"p");
    runs_.Text(para_, u"x");
    runs_.Text(div, u"\n", TEXT_BLANK);
    runs_.Text(body, u"\n", TEXT_BLANK);
    return top;
  }

  void Insert(ReformatSource& reformat, ::Run* top, std::u16string_view cell = u"cell") {
    RunRange caret;
    // A collapsed range after the paragraph has the paragraph and the following blank text as its
    // neighbours, with nothing between them. Whatever stands there at the commit is therefore new.
    caret.Set(para_, kOffsetAfter, para_, kOffsetAfter, 2);
    reformat.BeforeChange(caret);
    ::Run* table = NewTable(para_, cell);
    RunRange after;
    after.Set(table, kOffsetAfter, table, kOffsetAfter, 2);
    // Asks for new runs and not for the range, so the selection passed here has no influence on
    // the result.
    EXPECT_TRUE(reformat.FormatAfterCommit(after, 1, 0));
    (void)top;
  }

  pl::ScratchFolder scratch_;
  std::unique_ptr<SourceFormatProfile> profile_;
  EntityEncoder encoder_{nullptr, 65001};
  MarkupTestRuns runs_;
  ::Run* para_ = nullptr;
};

// The page of Page() cut at the insertion point: kBefore stops right after the inner paragraph,
// and kAfter starts with the line break that already followed it.
const char16_t kBefore[] = u"<body>\n<p>a</p>\n<div>\n  <p>x</p>";
const char16_t kAfter[] = u"\n</div>\n</body>";

TEST_F(ReformatSourceTest, ANewTableIsIndentedAndTheRestStaysAsItWas) {
  ::Run* top = Page();
  ReformatSource reformat(profile_.get(), nullptr, &runs_.Factory());
  Insert(reformat, top);
  // The break after the closing table tag is the page's own, from kAfter; a second one would leave
  // an empty line.
  EXPECT_EQ(Write(top),
            std::u16string(kBefore) + u"\n  <table>\n    <tr>\n      <td>cell</td>\n    </tr>\n  </table>" + kAfter);
}

TEST_F(ReformatSourceTest, IndentFollowsTheProfile) {
  SourceFormatValues values;
  values.indentSize = 4;
  values.useTabs = true;
  profile_->Save(values);
  pl::AppProfile().WriteProfileBool(u"Source Format", u"Ignore In Cell", false);
  ::Run* top = Page();
  ReformatSource reformat(profile_.get(), nullptr, &runs_.Factory());
  EXPECT_TRUE(reformat.Settings().tabsOn);
  // Tabs advance to the next multiple of 4: the first tab reaches 4, two spaces reach 6 and the
  // second tab reaches 8. Counting a tab as a fixed 4 would give 10.
  EXPECT_EQ(reformat.Settings().LeadingWhitespaceWidth(u"\t  \tx"), 8);
  EXPECT_EQ(reformat.Settings().LeadingWhitespaceWidth(u""), 0);
  Insert(reformat, top);
  // The table keeps the 2 columns of its surroundings and each level adds 4. The row stands at 6,
  // written as a tab and two spaces, and the cell at 10, written as two tabs and two spaces.
  EXPECT_EQ(Write(top),
            std::u16string(kBefore) + u"\n  <table>\n\t  <tr>\n\t\t  <td>cell</td>\n\t  </tr>\n  </table>" + kAfter);

  values.indentEnabled = false;
  profile_->Save(values);
  ::Run* flat = Page();
  // Saving the profile does not reach a reformatter that already exists; it must load its settings
  // again.
  reformat.LoadSettings();
  Insert(reformat, flat);
  // With indentation off the tags still get lines of their own, but all stay at the 2 columns
  // where the table begins.
  EXPECT_EQ(Write(flat),
            std::u16string(kBefore) + u"\n  <table>\n  <tr>\n  <td>cell</td>\n  </tr>\n  </table>" + kAfter);
}

TEST_F(ReformatSourceTest, TypingBatchesAndTheOptionWordLeaveChangesAlone) {
  // What an insertion looks like without layout: the tags run together directly after the
  // paragraph.
  const std::u16string bare = std::u16string(kBefore) + u"<table><tr><td>cell</td></tr></table>" + kAfter;
  {
    ::Run* top = Page();
    ReformatSource reformat(profile_.get(), nullptr, &runs_.Factory());
    // The change is still noted under the hint; it is the commit that skips the layout and reports
    // success.
    reformat.SetTypingHint(true);
    Insert(reformat, top);
    EXPECT_EQ(Write(top), bare);
  }
  {
    ::Run* top = Page();
    ReformatSource reformat(profile_.get(), nullptr, &runs_.Factory());
    reformat.BeginBatch();
    EXPECT_TRUE(reformat.IsBatchInProgress());
    Insert(reformat, top);
    // Closing the batch does not catch up on what was inserted during it, so the table stays bare.
    reformat.EndBatch();
    EXPECT_FALSE(reformat.IsBatchInProgress());
    EXPECT_EQ(Write(top), bare);
  }
  {
    ::Run* top = Page();
    ReformatSource reformat(profile_.get(), nullptr, &runs_.Factory());
    // The return value is the former option word, 0 on a new reformatter, which lets a caller
    // restore it later.
    EXPECT_EQ(reformat.SetOption(ReformatSource::kOptionOff), 0);
    EXPECT_EQ(reformat.GetOption(), ReformatSource::kOptionOff);
    Insert(reformat, top);
    EXPECT_EQ(Write(top), bare);
  }
}

TEST_F(ReformatSourceTest, TheWholeDocumentAndRanges) {
  ::Run* top = runs_.Top();
  ::Run* table = runs_.Element(top, TAG_TABLE, u"table");
  runs_.Text(runs_.Element(runs_.Element(table, TAG_TR, u"tr"), TAG_TD, u"td"), u"x");
  runs_.Text(runs_.Element(top, TAG_PRE, u"pre"), u" a\n  b");
  ::Run* ul = runs_.Element(top, TAG_UL, u"ul");
  for (const char16_t* item : {u"one", u"two"}) {
    ::Run* li = runs_.Element(ul, TAG_LI, u"li");
    // Marks the end tag as left out in the source, so the expected text has no closing li tags and
    // the formatting must not bring them in.
    MarkupTestRuns::Internal(li, ATTR_OMIT_END_TAG, u"1");
    runs_.Text(li, item);
  }
  // Trailing blanks in the list must give way to a single line break before its end tag.
  runs_.Text(ul, u"   ", TEXT_BLANK);
  const std::u16string formatted =
      u"<table>\n  <tr>\n    <td>x</td>\n  </tr>\n</table>\n<pre> a\n  b</pre>\n<ul>\n  <li>one\n  <li>two\n</ul>";
  ReformatSource reformat(profile_.get(), nullptr, &runs_.Factory());
  ASSERT_TRUE(reformat.FormatDocument(top));
  EXPECT_EQ(Write(top), formatted);
  // A second pass must change nothing; otherwise repeated formatting would pile up white space.
  ASSERT_TRUE(reformat.FormatDocument(top));
  EXPECT_EQ(Write(top), formatted);

  // Formatting a range lays out what it holds, white space that was there
  // included.
  ::Run* second = runs_.Top();
  ::Run* div = runs_.Element(second, TAG_DIV, u"div");
  runs_.Text(div, u" ", TEXT_BLANK);
  runs_.Text(runs_.Element(div, TAG_P, u"p"), u"in");
  runs_.Text(second, u"tail");
  RunRange range;
  range.SetRunSpan(div, div);
  reformat.BeforeChange(range);
  // Here the new-run part is off and the range part is on, so the existing div is laid out
  // although nothing was added.
  ASSERT_TRUE(reformat.FormatAfterCommit(range, 0, 1));
  // The blank in the div is replaced by a break and indentation, while the text after it gains
  // just the break that follows the div.
  EXPECT_EQ(Write(second), u"<div>\n  <p>in</p>\n</div>\ntail");
}

// Line breaks go only where white space does not show: a script among words
// stays where it is; in the head it gets a line of its own.
TEST_F(ReformatSourceTest, BreaksGoOnlyWhereTheyDoNotShow) {
  ::Run* top = runs_.Top();
  ::Run* head = runs_.Element(top, TAG_HEAD, u"head");
  ::Run* title = runs_.Element(head, TAG_TITLE, u"title");
  runs_.Text(title, u"T");
  ::Run* p = runs_.Element(top, TAG_P, u"p");
  ::Run* word = runs_.Text(p, u"a");
  runs_.Text(p, u"b");
  ReformatSource reformat(profile_.get(), nullptr, &runs_.Factory());
  // The same insertion is made at two places: between two texts of a paragraph, and after the
  // title at the end of the head.
  for (::Run* after : {word, title}) {
    RunRange caret;
    caret.Set(after, kOffsetAfter, after, kOffsetAfter, 2);
    reformat.BeforeChange(caret);
    runs_.Element(nullptr, TAG_SCRIPT)->InsertAfterSibling(after);
    ASSERT_TRUE(reformat.FormatAfterCommit(caret, 1, 0));
  }
  // No break follows the head's end tag, since the head itself is old and only the script in it
  // was laid out.
  EXPECT_EQ(Write(top), u"<head><title>T</title>\n<script></script>\n</head><p>a<script></script>b</p>");
}

TEST_F(ReformatSourceTest, NewTextIsWrappedAtTheColumn) {
  SourceFormatValues values;
  values.lineWrapEnabled = true;
  values.lineWrapColumn = 20;
  profile_->Save(values);
  ::Run* top = runs_.Top();
  ::Run* old = runs_.Text(top, u"kept as it was, however long the line may be");
  ReformatSource reformat(profile_.get(), nullptr, &runs_.Factory());
  RunRange caret;
  caret.Set(old, kOffsetAfter, old, kOffsetAfter, 2);
  reformat.BeforeChange(caret);
  ::Run* div = runs_.Element(nullptr, TAG_DIV);
  runs_.Text(div, u"one two three four five six seven");
  div->InsertAfterSibling(old);
  ASSERT_TRUE(reformat.FormatAfterCommit(caret, 1, 0));
  // The limit is inclusive and counts the indentation: two spaces and "one two three four" make
  // exactly 20 columns, so "five" moves to the next line.
  EXPECT_EQ(Write(top),
            u"kept as it was, however long the line may be\n<div>\n  one two three four\n  five six seven\n</div>");
}

TEST_F(ReformatSourceTest, RulesOfRunsAndDirectives) {
  ReformatSource reformat(profile_.get(), nullptr, &runs_.Factory());
  ::Run* top = runs_.Top();
  // The numbers are line breaks before and after the tag and at the start and end of its contents;
  // none means that the run has no rule at all.
  struct Case {
    ::Run* run;
    int before, after, beforeContents, afterContents;
    bool none;
  } cases[] = {
      {runs_.Directive(top, kDirectiveDeclaration, u"DOCTYPE html"), 0, 1, 0, 0, false},
      {runs_.Directive(top, kDirectiveProcessingInstruction, u"xml version=\"1.0\"?"), 0, 1, 0, 0, false},
      {runs_.Directive(top, kDirectiveProcessingInstruction, u"php echo 1 ?"), 0, 0, 0, 0, true},
      {runs_.Directive(top, kDirectiveDeclaration, u"-- note --"), 0, 0, 0, 0, true},
      {runs_.Element(top, TAG_TABLE), 1, 1, 1, 1, false},
      {runs_.Element(top, TAG_TD), 1, 1, 0, 0, false},
      {runs_.Element(top, TAG_B), 0, 0, 0, 0, true},
      {runs_.Text(top, u"t"), 0, 0, 0, 0, true},
  };
  for (const Case& c : cases) {
    DWORD rule = 0;
    // Runs without a rule still return S_OK, so callers must look at the rule and not at the
    // result code.
    EXPECT_EQ(reformat.FormatRuleForRun(c.run, &rule), S_OK);
    EXPECT_EQ(rule == kFormatRuleNone, c.none);
    EXPECT_EQ(RuleNewlinesBeforeTag(rule), c.before);
    EXPECT_EQ(RuleNewlinesAfterTag(rule), c.after);
    EXPECT_EQ(RuleNewlinesBeforeContents(rule), c.beforeContents);
    EXPECT_EQ(RuleNewlinesAfterContents(rule), c.afterContents);
  }
  DWORD pre = 0;
  reformat.FormatRuleForRun(runs_.Element(top, TAG_PRE), &pre);
  EXPECT_TRUE(pre & kFormatRuleKeepsWhitespace);
}

}  // namespace
