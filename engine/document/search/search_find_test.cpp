/*
 * Checks the search from its text comparison and stepping helpers up to whole find commands on
 * small pages. Some tests call the helpers directly; the fixture tests open a page, set a query
 * and read the matches from the rows of FindAll, from the view's selection or from the searcher
 * itself. The counter view_->shown goes up when a match is shown and stays when the summary comes
 * instead, which tells a test that the search is back at its first match.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/document/search/corvel_doc_searcher.h"
#include "engine/document/search/search_test_support.h"
#include "engine/document/search/search_text_match.h"
#include "engine/markup/formatting/source_format_profile.h"
#include "engine/markup/writer/html_generator.h"
#include "engine/model/tag_rules/html_tag_rules.h"
#include "platform/base/strings/testing/wide_text.h"
#include "platform/base/strings/utf.h"

namespace {

using search_test::SearchPage;

using text_testing::Utf8;

std::vector<std::string> Texts(const std::vector<CString>& rows) {
  std::vector<std::string> out;
  for (const CString& row : rows) out.push_back(Utf8(row));
  return out;
}

// When white space is ignored, a run of it equals any other run but not its absence: "a b" equals
// "a  b" and not "ab". A blank before a comma may be missing from the pattern, one after it may
// not. A carriage return equals a line feed even in an exact comparison.
TEST(SearchTextCompare, WhiteSpaceCaseAndLineEnds) {
  const struct {
    const char16_t* subject;
    const char16_t* pattern;
    bool matchCase;
    bool ignoreWhitespace;
    bool equal;
  } cases[] = {
      {u"a b", u"a  b", false, true, true},   {u"a\nb", u"a  b", false, true, true},
      {u"a b", u"ab", false, true, false},    {u"a ,b", u"a,b", false, true, true},
      {u"a, b", u"a,b", false, true, false},  {u"a\rb", u"a\nb", true, false, true},
      {u"ABC", u"abc", false, false, true},   {u"ABC", u"abc", true, false, false},
      {u"a  b", u"a b", false, false, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TextEquals(c.pattern, c.subject, c.matchCase, c.ignoreWhitespace), c.equal)
        << Utf8(c.subject) << " / " << Utf8(c.pattern);
  int taken = 0;
  // The subject comes first here, while TextEquals takes the pattern first. The length handed back
  // counts subject characters: "a", three blanks and "b" make 5, although the pattern has 3.
  EXPECT_TRUE(TextStartsWith(u"a   bcd", u"a b", false, true, &taken));
  EXPECT_EQ(taken, 5);
}

// $1 stands for the group at index 0, so "$2$1" gives "de" and then "abc". A reference without a
// group stays as written, and so does an escaped one, backslash included. "$12" is not read as $1
// followed by a 2.
TEST(SearchTextCompare, SubmatchReferences) {
  CStringArray groups;
  groups.Add(u"abc");
  groups.Add(u"de");
  const struct {
    const char16_t* text;
    const char* expanded;
  } cases[] = {{u"$1-x", "abc-x"},      {u"\\$1-x", "\\$1-x"}, {u"$2$1", "deabc"},
               {u"$3 $0 $", "$3 $0 $"}, {u"$12", "$12"},       {u"a$", "a$"}};
  for (const auto& c : cases) EXPECT_EQ(Utf8(ExpandSubmatchReferences(c.text, groups)), c.expanded);
  EXPECT_EQ(Utf8(ExpandSubmatchReferences(u"$1", CStringArray())), "$1");
}

TEST(SearchStep, StepsOneCodePointAndOutOfRuns) {
  DocumentTestServices services;
  ScratchFolder scratch("search_step");
  CorvelDoc doc;
  // The literal is split after \x80 because the "b" that follows would otherwise be read as
  // another digit of the escape.
  ASSERT_TRUE(doc.OnOpenDocument(scratch.Write("p.html",
                                               "<html><body><p>a\xF0\x9F\x98\x80"
                                               "b<br>c</p></body></html>")));
  ::Run* text = doc.GetBodyRun()->FirstChildRaw()->FirstChildRaw();
  ASSERT_TRUE(text->IsText());
  // The text is "a", a surrogate pair at 1 and 2, and "b" at 3. Stepping over "b" reaches the end
  // of the run, which is given as kOffsetAfter and not as 4.
  RunPos pos{text, 1};
  StepForward(pos);
  EXPECT_EQ(pos.run, text);
  EXPECT_EQ(pos.offset, 3);  // the surrogate pair as one
  StepForward(pos);
  EXPECT_EQ(pos.offset, kOffsetAfter);
  StepForward(pos);  // before the BR, then after it
  EXPECT_EQ(pos.offset, kOffsetAfter);
  EXPECT_EQ(pos.run->tag, TAG_BR);
}

class SearchFind : public SearchPage {};

TEST_F(SearchFind, PlainTextAcrossRunsButNotAcrossBlocks) {
  Open("<html><body><p>xa<b>b</b> a<br>b a</p><p>b ab</p></body></html>");
  SetText(u"ab");
  // The three matches are "a" with the bold "b", "a" and "b" on either side of the BR, and the one
  // inside the second paragraph. The "a" ending the first paragraph does not join the "b" that
  // begins the next.
  EXPECT_EQ(Texts(FindAll()), (std::vector<std::string>{"ab", "ab", "ab"}));
  EXPECT_NE(Utf8(host_.dialog.status).find("3"), std::string::npos);
}

TEST_F(SearchFind, IgnoringWhiteSpace) {
  Open("<html><body><p>a ,b and a, b and a\n  ,b</p></body></html>");
  SetText(u"a,b");
  // The rows show their texts with white space collapsed.
  EXPECT_EQ(Texts(FindAll()), (std::vector<std::string>{"a ,b", "a ,b"}));
  // With white space no longer ignored, nothing on the page is exactly "a,b".
  SetText(u"a,b", false, false);
  EXPECT_TRUE(FindAll().empty());
  SetText(u"a  b");
  Open("<html><body><p>a b, a\nb, ab</p></body></html>");
  SetText(u"a  b");
  EXPECT_EQ(FindAll().size(), 2u);
}

TEST_F(SearchFind, LockedTextOnlyByRegularExpression) {
  Open("<html><body><p>one secret two</p><p><qv:beginlock>hidden<qv:endlock> secret</p></body></html>");
  SetText(u"hidden");
  EXPECT_TRUE(FindAll().empty());
  SetText(u"hidden", true);
  EXPECT_EQ(Texts(FindAll()), (std::vector<std::string>{"hidden"}));
  SetText(u"secret");
  // The second "secret" follows the end of the lock, so a plain search finds it again.
  EXPECT_EQ(FindAll().size(), 2u);
}

TEST_F(SearchFind, RegularExpressionsSpanRunsAndGiveSubmatches) {
  Open("<html><body><p>xa</p><p>by</p><p>id-42 and id-7</p></body></html>");
  // To a regular expression the border between two paragraphs is a line feed, so "a\nb" matches
  // from "xa" into "by", which a plain search cannot do.
  SetText(u"a\\nb", true);
  EXPECT_EQ(FindAll().size(), 1u);
  SetText(u"id-(\\d+)", true);
  EXPECT_EQ(Texts(FindAll()), (std::vector<std::string>{"id-42", "id-7"}));
}

TEST_F(SearchFind, AnEmptyMatchStepsForward) {
  Open("<html><body><p>abc</p></body></html>");
  SetText(u"x*", true);
  CorvelDocSearcher* searcher = context_->Searcher();
  ASSERT_NE(searcher, nullptr);
  searcher->ResetStart(true);
  std::vector<int> offsets;
  CStringArray groups;
  // The limit of 10 keeps a search that never stops from hanging the test; ending with fewer
  // offsets proves that FindNext itself returned false.
  for (int i = 0;
       i < 10 && searcher->FindNext(context_->Query().TopCondition(), context_->Query().options, &groups, false); ++i) {
    RunPos at = searcher->Current().start;
    at.NormalizeForward();
    offsets.push_back(at.run->IsText() ? at.offset : -1);
  }
  // Every place once, then the wrap stops the search.
  ASSERT_GE(offsets.size(), 3u);
  EXPECT_LT(offsets.size(), 10u);
  // Each search after an empty match has to start one place further on, or offset 0 would be found
  // again and again.
  EXPECT_EQ(offsets[0], 0);
  EXPECT_EQ(offsets[1], 1);
  EXPECT_EQ(offsets[2], 2);
}

TEST_F(SearchFind, FindNextWrapsOnceAndSelectsTheMatch) {
  Open("<html><body><p>cat one</p><p>cat two</p></body></html>");
  SetText(u"cat");
  ::Run* second = doc_.GetBodyRun()->LastChildRaw()->FirstChildRaw();
  // The caret stands behind the second "cat", so the first search has nothing left below it and
  // must wrap to the first paragraph.
  view_->selection.Set(second, 4, second, 4, 2);
  ASSERT_EQ(context_->DoCommand(kSearchFindNext, true), kSearchDone);
  EXPECT_EQ(view_->selection.start.run, doc_.GetBodyRun()->FirstChildRaw()->FirstChildRaw());  // wrapped
  EXPECT_EQ(view_->shown, 1);
  ASSERT_EQ(context_->DoCommand(kSearchFindNext, true), kSearchDone);
  EXPECT_EQ(view_->selection.start.run, second);
  ASSERT_EQ(context_->DoCommand(kSearchFindNext, true), kSearchDone);
  EXPECT_EQ(view_->shown, 2);  // back at the first match: the summary instead
  EXPECT_NE(Utf8(host_.dialog.status).find("2"), std::string::npos);
}

TEST_F(SearchFind, TagQueriesAndTheirConditions) {
  Open(
      "<html><head><title>t</title></head><body>"
      "<div id=\"a\" width=\"10\"><p>in <b>bold</b></p></div><div width=\"9\">x<img src=\"i.gif\"></div>"
      "<div width=\"abc\"><span>s</span></div></body></html>");
  // Widths compare as numbers: 9 is below 10, which a text comparison would deny. "abc" counts as
  // below 10 and not above 9, giving 2 and 1 matches. The four tags inside a div are p, b, img and
  // span, at any depth.
  const struct {
    const char16_t* find;
    size_t matches;
  } cases[] = {
      {u"<qtag qname=\"div\"></qtag>", 3},
      {u"<qtag qname=\"title\"></qtag>", 1},  // the head too
      {u"<qtag qname=\"[any tag]\"><qtag qname=\"div\" qinside=\"true\"></qtag></qtag>", 4},
      {u"<qtag qname=\"div\"><qattribute qname=\"width\" qcompare=\"&lt;\" qvalue=\"10\"></qattribute></qtag>", 2},
      {u"<qtag qname=\"div\"><qattribute qname=\"width\" qcompare=\">\" qvalue=\"9\"></qattribute></qtag>", 1},
      {u"<qtag qname=\"div\"><qattribute qname=\"id\" qnegate=\"true\"></qattribute></qtag>", 2},
      {u"<qtag qname=\"div\"><qtext qname=\"bold\"></qtext></qtag>", 1},
      {u"<qtag qname=\"div\"><qtag qname=\"img\" qnegate=\"true\"></qtag></qtag>", 2},
      {u"<qtext qname=\"s\"><qtag qname=\"span\" qinside=\"true\"></qtag></qtext>", 1},
      {u"<qcomment qname=\"x\"></qcomment>", 0},
  };
  for (const auto& c : cases) {
    SetQuery(CString(u"<q><find>") + c.find + u"</find></q>");
    EXPECT_EQ(FindAll().size(), c.matches) << Utf8(c.find);
  }
}

TEST_F(SearchFind, LocationsMeasuredDownThePageEqualWholePageOnes) {
  // The page mixes entities, a two-byte letter, omitted end tags, a script and a comment, where an
  // offset carried from match to match could drift from the written source.
  Open(
      "<html><head><title>cat</title><script>var cat = '<cat>';</script></head><body>\n"
      "<p>cat &amp; <b>cat</b>&nbsp;cat</p><!-- cat --><table><tr><td>cat<td>x cat</table>\n"
      "<ul><li>cat<li><i>the cat</i></ul><p>caf\xC3\xA9 cat</p></body></html>");
  const struct {
    const char16_t* find;
  } queries[] = {{u"<qtext qname=\"cat\"></qtext>"}, {u"<qtag qname=\"[any tag]\"></qtag>"}};
  for (const auto& q : queries) {
    SetQuery(CString(u"<q><find>") + q.find + u"</find></q>");
    context_->DoCommand(kSearchQueryChanged, false);
    // Starting at the very top makes the matches come in page order, so each location is measured
    // further down than the last.
    view_->selection.Set(doc_.GetRootRun(), kOffsetInsideStart, doc_.GetRootRun(), kOffsetInsideStart, 2);
    CorvelDocSearcher* searcher = nullptr;
    int matches = 0;
    for (int shown = view_->shown; matches < 100; ++matches) {
      ASSERT_EQ(context_->DoCommand(kSearchFindNext, false), kSearchDone);
      if (view_->shown == shown) break;  // the summary: back at the first match
      shown = view_->shown;
      searcher = context_->Searcher();
      int start = -1;
      int end = -1;
      ASSERT_TRUE(searcher->GetMatchLocation(&start, &end));
      // A new generator for each match measures from the beginning of the page and carries nothing
      // over from earlier matches.
      HTMLGenerator whole(&doc_.GetSourceFormatProfile(), &WritingTagRules(), &doc_.GetWritingEncoder(),
                          &doc_.GetDocTypeInfo(), 3338);
      // The start values differ from the -1 used above, so offsets that neither side filled in
      // could not compare equal.
      int wholeStart = -2;
      int wholeEnd = -2;
      ASSERT_TRUE(whole.MeasureRange(searcher->Current(), &wholeStart, &wholeEnd));
      EXPECT_EQ(start, wholeStart) << "match " << matches;
      EXPECT_EQ(end, wholeEnd) << "match " << matches;
    }
    // The body holds "cat" as text eight times. Without a minimum the loop could end at once and
    // pass with nothing compared.
    EXPECT_GE(matches, 8);
  }
}

TEST_F(SearchFind, ContextTextsAreCutAroundTheMatch) {
  std::u16string text;
  for (int i = 0; i < 40; ++i) text += u"word" + std::u16string(1, u'0' + static_cast<char16_t>(i % 10)) + u" ";
  CString context(text);  // 240 characters, blanks every sixth
  // Each word with its blank takes 6 characters, so 120 to 125 is the twenty-first word, "word0".
  int start = 120;
  int end = 125;
  const CString cut = TrimContextAroundMatch(context, &start, &end);
  EXPECT_EQ(Utf8(cut.Left(3)), "...");
  EXPECT_EQ(Utf8(cut.Right(3)), "...");
  EXPECT_EQ(Utf8(cut.Mid(start, end - start)), Utf8(context.Mid(120, 5)));
  // The limit is the match of 5, up to 50 characters on each side and two "..." of 3.
  EXPECT_LE(cut.GetLength(), 5 + 100 + 6);
  int s = 2;
  int e = 8;
  // Offset 2 lies inside the first run of white space and moves to the "b" behind the single
  // blank; offset 8, the "c", becomes 4.
  EXPECT_EQ(Utf8(CollapseWhitespaceKeepingOffsets(u"a \r\n b  c", &s, &e)), "a b c");
  EXPECT_EQ(s, 2);
  EXPECT_EQ(e, 4);
}

}  // namespace
