/*
 * Runs the replace actions against small pages and compares the markup of the body afterwards.
 * Most tests build a query from a find fragment and an action and send it through the search
 * context as a replace all. Others step by hand, with the searcher or the single replace command,
 * to see where the search stands between two matches. Besides the page itself they check undo, the
 * modified flag, the status text, the selection and the report on matches that were left alone.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/document/search/corvel_doc_searcher.h"
#include "engine/document/search/search_test_support.h"
#include "platform/base/strings/utf.h"

namespace {

using search_test::SearchPage;

class SearchReplace : public SearchPage {
 protected:
  // Replaces every match of the query with the action, as one edit.
  void ReplaceAll(const char16_t* find, int action, const char16_t* param1 = u"", const char16_t* param2 = u"",
                  bool regExp = false) {
    // The find fragment goes in as markup, so a caller has to escape what XML would read
    // otherwise.
    SetQuery(CString(u"<q><queryparams useregexp=\"") + (regExp ? u"true" : u"false") + u"\"/><find>" + find +
             u"</find></q>");
    // The query XML has no replace element, so the record is set on the query directly, after
    // loading.
    context_->Query().replace = ReplaceRecord{action, param1, param2};
    context_->DoCommand(kSearchQueryChanged, true);
    // A failed ASSERT leaves only this helper; the test that called it runs on.
    ASSERT_EQ(context_->DoCommand(kSearchReplaceAll, true), kSearchDone);
  }
  // The 6 is the length of "<body>", so this works for pages whose body tag is written without
  // attributes.
  std::string Body() {
    const std::string source = Source();
    const size_t from = source.find("<body>");
    const size_t to = source.find("</body>");
    return source.substr(from + 6, to - from - 6);
  }
};

// Each row is a page, a query, an action with its parameters and the body expected. The img rows
// show actions on an empty tag, which has no inside: stripping removes it, replacing its contents
// replaces the tag, and adding after the start adds behind it.
TEST_F(SearchReplace, ElementActions) {
  const struct {
    const char* page;
    const char16_t* find;
    int action;
    const char16_t* param1;
    const char16_t* param2;
    const char* body;
  } cases[] = {
      {"<p><b>x<i>y</i>z</b></p>", u"<qtag qname=\"b\"></qtag>", kStripTag, u"", u"", "<p>x<i>y</i>z</p>"},
      {"<p>a<img src=\"i.gif\">b</p>", u"<qtag qname=\"img\"></qtag>", kStripTag, u"", u"", "<p>ab</p>"},
      {"<p>a<img src=\"i.gif\">b</p>", u"<qtag qname=\"img\"></qtag>", kReplaceContents, u"<em>e</em>", u"",
       "<p>a<em>e</em>b</p>"},
      {"<p>a<img src=\"i.gif\">b</p>", u"<qtag qname=\"img\"></qtag>", kAddAfterStart, u"<br>", u"",
       "<p>a<img src=\"i.gif\"><br>b</p>"},
      {"<div class=\"c\">t</div>", u"<qtag qname=\"div\"></qtag>", kChangeTag, u"SPAN", u"",
       "<span class=\"c\">t</span>"},
      {"<p align=\"left\">t</p>", u"<qtag qname=\"p\"></qtag>", kChangeTag, u"HR", u"", "<hr align=\"left\">"},
      {"<p>a</p><p>b</p>", u"<qtag qname=\"p\"></qtag>", kRemoveTagAndContents, u"", u"", ""},
      {"<p>a</p>", u"<qtag qname=\"p\"></qtag>", kReplaceContents, u"<b>n</b>", u"", "<p><b>n</b></p>"},
      {"<p>a</p>", u"<qtag qname=\"p\"></qtag>", kReplaceTagAndContents, u"<h1>n</h1>", u"", "<h1>n</h1>"},
      {"<p>a</p>", u"<qtag qname=\"p\"></qtag>", kSetAttribute, u"id", u"x", "<p id=\"x\">a</p>"},
      {"<p id=\"x\">a</p>", u"<qtag qname=\"p\"></qtag>", kRemoveAttribute, u"ID", u"", "<p>a</p>"},
      {"<p>a</p>", u"<qtag qname=\"p\"></qtag>", kAddBeforeStart, u"<hr>", u"", "<hr><p>a</p>"},
      {"<p>a</p>", u"<qtag qname=\"p\"></qtag>", kAddAfterEnd, u"<hr>", u"", "<p>a</p><hr>"},
      {"<p>a</p>", u"<qtag qname=\"p\"></qtag>", kAddBeforeEnd, u"<i>e</i>", u"", "<p>a<i>e</i></p>"},
      {"<p>ab ab</p>", u"<qtext qname=\"ab\"></qtext>", kReplaceText, u"", u"", "<p> </p>"},
      {"<p>a<b>b</b>c</p>", u"<qtext qname=\"abc\"></qtext>", kReplaceText, u"xyz", u"", "<p>xyz</p>"},
  };
  for (const auto& c : cases) {
    Open(std::string("<html><body>") + c.page + "</body></html>");
    ReplaceAll(c.find, c.action, c.param1, c.param2);
    EXPECT_EQ(Body(), c.body) << c.page << " action " << c.action;
    EXPECT_TRUE(doc_.IsModified());
    // One undoable step.
    EXPECT_EQ(doc_.Undo(RunRange(), 1), S_OK);
    // A single undo has to bring back the page even in rows with two matches, such as "ab ab", so
    // a replace all must be one step.
    EXPECT_EQ(Body(), c.page) << "undo of " << c.page;
  }
}

TEST_F(SearchReplace, SubmatchesExpandInRegularExpressionMode) {
  Open("<html><body><p title=\"abc\">t</p><p>id-42</p></body></html>");
  // The pattern a.c matches "abc" and makes it group 1, so "$1-x" becomes "abc-x".
  ReplaceAll(u"<qtag qname=\"p\"><qattribute qname=\"title\" qcompare=\"=\" qvalue=\"(a.c)\"></qattribute></qtag>",
             kSetAttribute, u"title", u"$1-x", true);
  EXPECT_EQ(Body(), "<p title=\"abc-x\">t</p><p>id-42</p>");
  ReplaceAll(u"<qtext qname=\"id-(\\d+)\"></qtext>", kReplaceText, u"n$1", u"", true);
  EXPECT_EQ(Body(), "<p title=\"abc-x\">t</p><p>n42</p>");
  // The parameter is \$1 once C++ has read the literal. A backslash before the dollar stops the
  // expansion and stays in the value.
  ReplaceAll(u"<qtag qname=\"p\"><qattribute qname=\"title\" qcompare=\"=\" qvalue=\"(a.c)-x\"></qattribute></qtag>",
             kSetAttribute, u"title", u"\\$1", true);
  EXPECT_EQ(Body(), "<p title=\"\\$1\">t</p><p>n42</p>");
}

TEST_F(SearchReplace, ALockedMatchIsLeftAndReported) {
  Open("<html><body><p>cat<qv:beginlock>cat<qv:endlock>cat</p></body></html>");
  SetText(u"cat", true);
  context_->Query().replace = ReplaceRecord{kReplaceText, u"dog", u""};
  CorvelDocSearcher* searcher = context_->Searcher();
  // Steps through three matches by hand: the first is replaced, the second lies between the lock
  // markers and is refused, the third is replaced.
  searcher->ResetStart(true);
  CStringArray groups;
  ASSERT_TRUE(searcher->FindNext(context_->Query().TopCondition(), context_->Query().options, &groups, false));
  EXPECT_EQ(searcher->ReplaceMatch(context_->Query().replace, true, groups, nullptr), kReplaced);
  ASSERT_TRUE(searcher->FindNext(context_->Query().TopCondition(), context_->Query().options, &groups, true));
  EXPECT_EQ(searcher->ReplaceMatch(context_->Query().replace, true, groups, nullptr), kReplaceLocked);
  // Reaches the third "cat" only because the refusal moved the searcher to the end of the locked
  // match.
  ASSERT_TRUE(searcher->FindNext(context_->Query().TopCondition(), context_->Query().options, &groups, true));
  EXPECT_EQ(searcher->ReplaceMatch(context_->Query().replace, true, groups, nullptr), kReplaced);
  EXPECT_EQ(Body(), "<p>dog<qv:beginlock>cat<qv:endlock>dog</p>");

  // Replace all goes past it and lists it in the report.
  Open("<html><body><p>cat<qv:beginlock>cat<qv:endlock>cat</p></body></html>");
  ReplaceAll(u"<qtext qname=\"cat\"></qtext>", kReplaceText, u"dog", u"", true);
  EXPECT_EQ(Body(), "<p>dog<qv:beginlock>cat<qv:endlock>dog</p>");
  ASSERT_EQ(host_.reports.size(), 1u);
  EXPECT_NE(pl::ToUtf8(host_.reports[0].View()).find("cat"), std::string::npos);
}

TEST_F(SearchReplace, ReplaceAllRunsOncePerSearch) {
  Open("<html><body><p>a cat, a cat</p></body></html>");
  // The replacement contains the search text twice, so the count stays at 2 only if the search
  // goes on behind what was inserted.
  ReplaceAll(u"<qtext qname=\"cat\"></qtext>", kReplaceText, u"cat cat");
  EXPECT_EQ(Body(), "<p>a cat cat, a cat cat</p>");
  EXPECT_NE(pl::ToUtf8(host_.dialog.status.View()).find("2 replaced"), std::string::npos);
  // Again at once: the search has done its list.
  ASSERT_EQ(context_->DoCommand(kSearchReplaceAll, true), kSearchDone);
  EXPECT_EQ(Body(), "<p>a cat cat, a cat cat</p>");
  // A changed setting begins a new search.
  context_->DoCommand(kSearchSettingChanged, true);
  ASSERT_EQ(context_->DoCommand(kSearchReplaceAll, true), kSearchDone);
  // Each half held two cats after the first run, and each of them was doubled, which makes four.
  EXPECT_EQ(Body(), "<p>a cat cat cat cat, a cat cat cat cat</p>");
}

TEST_F(SearchReplace, ReplaceThenFindsTheNextMatch) {
  Open("<html><body><p>one two one</p></body></html>");
  SetText(u"one");
  context_->Query().replace = ReplaceRecord{kReplaceText, u"1", u""};
  ::Run* text = doc_.GetBodyRun()->FirstChildRaw()->FirstChildRaw();
  // Selects the first "one", characters 0 to 3, as the match the command is to replace.
  view_->selection.Set(text, 0, text, 3, 2);
  ASSERT_EQ(context_->DoCommand(kSearchReplace, true), kSearchDone);
  EXPECT_EQ(Body(), "<p>1 two one</p>");
  RunPos at = view_->selection.start;
  // The text is now "1 two one": the first word shrank by two characters, so the next match moved
  // from 8 to 6.
  EXPECT_EQ(at.offset, 6);  // the next "one" is selected
  ASSERT_EQ(context_->DoCommand(kSearchReplace, true), kSearchDone);
  EXPECT_EQ(Body(), "<p>1 two 1</p>");
  EXPECT_EQ(doc_.GetHistory().UndoCount() >= 2, true);
}

// A text match spans no element, so stripping is refused and the page isn't even marked as
// modified.
TEST_F(SearchReplace, AnElementActionOnTextIsNotPossibleAndReported) {
  Open("<html><body><p>cat and cat</p></body></html>");
  ReplaceAll(u"<qtext qname=\"cat\"></qtext>", kStripTag);
  EXPECT_EQ(Body(), "<p>cat and cat</p>");
  EXPECT_FALSE(doc_.IsModified());
  ASSERT_EQ(host_.reports.size(), 1u);
  // The report opens with 10830 because the test host answers with the number itself for ids it
  // has no text for.
  EXPECT_EQ(pl::ToUtf8(host_.reports[0].View()), "10830\r\n\r\n\tcat\r\n\r\n");
}

TEST_F(SearchReplace, AttributeValuesMatchRegularExpressionsWhole) {
  Open("<html><body><p class=\"note\">a</p><p class=\"notes\">b</p></body></html>");
  // The pattern "no.e" fits all of "note" but only the beginning of "notes", so the second
  // paragraph keeps its class.
  ReplaceAll(u"<qtag qname=\"p\"><qattribute qname=\"class\" qcompare=\"=\" qvalue=\"no.e\"></qattribute></qtag>",
             kRemoveAttribute, u"class", u"", true);
  EXPECT_EQ(Body(), "<p>a</p><p class=\"notes\">b</p>");
}

// The inner div is reached only if the search goes on inside the outer one after changing it, not
// behind it.
TEST_F(SearchReplace, TagQueryContinuesInsideTheElementAfterSettingAnAttribute) {
  Open("<html><body><div><div>x</div></div></body></html>");
  ReplaceAll(u"<qtag qname=\"div\"></qtag>", kSetAttribute, u"class", u"k");
  EXPECT_EQ(Body(), "<div class=\"k\"><div class=\"k\">x</div></div>");
}

}  // namespace
