/*
 * Checks the markup generator against one small page held as a run tree, with the expected text
 * written out by hand. The fixture builds the tree, and each test makes its own generator for it.
 * In the offset tests the generated page serves as the ruler: offsets from MeasureRange are used
 * to cut the page string, and MapOffsetsToRange must lead the same offsets back to the run or
 * place they came from. Other tests cover the single parts of an element, the text rendition and
 * the agreement with HTMLOutput.
 */
#include "engine/markup/writer/html_generator.h"

#include <vector>

#include <gtest/gtest.h>

#include "engine/markup/writer/html_output.h"
#include "engine/markup/writer/markup_test_runs.h"
#include "foundation/files/corvel_stream.h"
#include "foundation/markup_lexing/entity_encoder.h"
#include "foundation/markup_lexing/parser_context.h"

namespace {

// The node a range selects, as the script layer finds it: a run spanned
// from before it to after it, or text from its first to its last character.
const ::Run* NodeOf(const RunRange& range) {
  const RunPos& s = range.start;
  const RunPos& e = range.end;
  if (s.run != e.run) return nullptr;
  if (s.run->kind == RUN_TEXT) {
    // An end offset of -1 stands for the end of the text: for "bold" both 0 to -1 and 0 to 4
    // select the run, while 0 to 2 gives null.
    return s.offset == 0 && (e.offset == -1 || e.offset == s.run->AsText()->length) ? s.run : nullptr;
  }
  return s.offset == kOffsetBefore && e.offset == kOffsetAfter ? s.run : nullptr;
}

class HTMLGeneratorTest : public ::testing::Test {
 protected:
  HTMLGeneratorTest() {
    top_ = runs_.Top();
    runs_.Directive(top_, kDirectiveDeclaration, u"DOCTYPE html");
    runs_.Text(top_, u"\n", TEXT_BLANK);
    ::Run* html = runs_.Implied(top_, TAG_HTML);
    ::Run* head = runs_.Implied(html, TAG_HEAD);
    runs_.Text(runs_.Element(head, TAG_TITLE, u"title"), u"Title");
    body_ = runs_.Element(html, TAG_BODY, u"body");
    runs_.Text(body_, u"\n", TEXT_BLANK);
    p_ = runs_.Element(body_, TAG_P, u"p");
    MarkupTestRuns::ReadAttribute(p_, ATTR_CLASS, u" class=", u"x", u"x");
    // The two spaces stay in the markup but shrink to one in the text rendition.
    first_ = runs_.Text(p_, u"a  ");
    // The run holds one character but writes five, so page offsets and text offsets drift apart by
    // four here.
    runs_.Entity(p_, u"&", u"&amp;");
    last_ = runs_.Text(p_, u"b\n");
    bold_ = runs_.Text(runs_.Element(p_, TAG_B, u"b"), u"bold");
    // The run holds only what stands between "<!" and ">", so its first character lies two places
    // after the run's start in the page.
    comment_ = runs_.Directive(body_, kDirectiveDeclaration, u"-- note --");
    ::Run* table = runs_.Element(body_, TAG_TABLE, u"table");
    ::Run* tr = runs_.Element(table, TAG_TR, u"tr");
    runs_.Text(runs_.Element(tr, TAG_TD, u"td"), u"x");
    runs_.Element(tr, TAG_TD, u"td");
    runs_.EmptyTag(body_, TAG_BR, u"br");
    runs_.Text(body_, u"end");
  }

  // Spans from before the root to after it. The root writes no tags, so the result equals that of
  // a range between its inside places.
  std::u16string Markup(HTMLGenerator& generator) {
    CString out;
    RunRange all;
    all.Set(top_, kOffsetBefore, top_, kOffsetAfter, 2);
    EXPECT_TRUE(generator.GenerateToString(out, all));
    return std::u16string(out.View());
  }

  EntityEncoder encoder_{nullptr, 65001};
  // Owns the runs that the pointers below refer to; they stay valid as long as the fixture.
  MarkupTestRuns runs_;
  ::Run* top_;
  ::Run* body_;
  ::Run* p_;
  ::Run* first_;
  ::Run* last_;
  ::Run* bold_;
  ::Run* comment_;
};

// The html and head runs leave no trace because both their tags are implied, and class=x stays
// unquoted because it was read that way. The line breaks are those of mode 10.
const char16_t kPage[] =
    u"<!DOCTYPE html>\n<title>Title</title><body>\n<p class=x>a  &amp;b\n<b>bold</b></p><!-- note -->"
    u"<table><tr><td>x</td><td></td></tr></table><br>end</body>";

TEST_F(HTMLGeneratorTest, PartsAndWholeAgreeWithTheDocumentWriter) {
  HTMLGenerator generator(nullptr, nullptr, &encoder_, nullptr, 10);
  EXPECT_EQ(Markup(generator), kPage);

  struct Case {
    int part;
    const char16_t* expected;
  } cases[] = {
      {kGenerateStartTag, u"<p class=x>"},
      {kGenerateEndTag, u"</p>"},
      {kGenerateContent, u"a  &amp;b\n<b>bold</b>"},
      {kGenerateWhole, u"<p class=x>a  &amp;b\n<b>bold</b></p>"},
  };
  for (const Case& c : cases) {
    RunRange range;
    range.SetRunSpan(p_, p_);
    CString out;
    EXPECT_TRUE(generator.GenerateToString(out, range, c.part));
    EXPECT_EQ(out, c.expected);
  }

  CString saved;
  CorvelStreamCString stream(65001, 0);
  ASSERT_TRUE(stream.Attach(&saved));
  // Without a profile the output falls back to line break mode 10, the mode given to the generator
  // above, so both can be held against the same page.
  HTMLOutput output(nullptr, nullptr, &encoder_, nullptr);
  RunRange all;
  all.Set(top_, kOffsetInsideStart, top_, kOffsetInsideEnd, 2);
  ASSERT_TRUE(output.Write(all, &stream));
  stream.Detach();
  EXPECT_EQ(saved, kPage);
}

// Every run's offsets cover exactly its own markup and lead back to it.
TEST_F(HTMLGeneratorTest, OffsetsOfEachRunMapBackToTheRun) {
  // Mode 3338 writes each line feed as CR LF, which moves the offsets: the p element spans 43 to
  // 79 in the first round and 45 to 82 in the second, with two breaks before it and one inside.
  for (int lineBreak : {10, 3338}) {
    HTMLGenerator generator(nullptr, nullptr, &encoder_, nullptr, lineBreak);
    const std::u16string page = Markup(generator);
    std::vector<::Run*> runs;
    // Collects the runs below the root in document order: down to the first child, else to the
    // next sibling, else up until a parent has one. Reaching the root sets r to null and ends the
    // loop.
    for (::Run* r = top_->FirstChildRaw(); r;) {
      runs.push_back(r);
      if (r->FirstChildRaw()) {
        r = r->FirstChildRaw();
        continue;
      }
      while (r && !r->NextRaw()) r = r->parent == top_ ? nullptr : r->parent;
      if (r) r = r->NextRaw();
    }
    ASSERT_EQ(runs.size(), 22u);
    int checked = 0;
    for (::Run* run : runs) {
      RunRange span;
      span.SetRunSpan(run, run);
      int start, end;
      ASSERT_TRUE(generator.MeasureRange(span, &start, &end));
      CString own;
      generator.GenerateToString(own, span);
      EXPECT_EQ(page.substr(start, end - start), own.View());
      // An element whose tags are both implied spans what its content does.
      if (run->internalAttrs.GetValueId(ATTR_OMIT_START_TAG) != -1) continue;
      RunRange back;
      ASSERT_TRUE(generator.MapOffsetsToRange(top_, start, end, false, back));
      EXPECT_EQ(NodeOf(back), run) << start << "-" << end;
      ++checked;
    }
    // The 22 runs less html and head; the count shows that the skip above took out no others.
    EXPECT_EQ(checked, 20);
  }
}

TEST_F(HTMLGeneratorTest, OffsetsOfPlacesInsideRuns) {
  HTMLGenerator generator(nullptr, nullptr, &encoder_, nullptr, 10);
  const std::u16string page = Markup(generator);
  struct Case {
    ::Run* startRun;
    int startOffset;
    ::Run* endRun;
    int endOffset;
    const char16_t* covered;
  } cases[] = {
      {p_, kOffsetInsideStart, p_, kOffsetInsideEnd, u"a  &amp;b\n<b>bold</b>"},
      {first_, 0, last_, -1, u"a  &amp;b\n"},
      {first_, 1, bold_, 2, u"  &amp;b\n<b>bo"},
      {body_, kOffsetInsideStart, body_, kOffsetInsideStart, u""},
  };
  for (const Case& c : cases) {
    RunRange range;
    // In the third case the start lies after "a" at 55 and the end after "bo" at 69, which covers
    // 14 characters of the page.
    range.Set(c.startRun, c.startOffset, c.endRun, c.endOffset, 2);
    int start, end;
    ASSERT_TRUE(generator.MeasureRange(range, &start, &end));
    EXPECT_EQ(page.substr(start, end - start), c.covered);
    RunRange back;
    ASSERT_TRUE(generator.MapOffsetsToRange(top_, start, end, false, back));
    int again0, again1;
    // Neighbouring places can share one offset, so the range that comes back may name other runs
    // than the case did. Only its offsets are compared.
    ASSERT_TRUE(generator.MeasureRange(back, &again0, &again1));
    EXPECT_EQ(again0, start);
    EXPECT_EQ(again1, end);
  }
}

// A caret at any offset maps to a place at or before it; inside text to the
// place itself.
TEST_F(HTMLGeneratorTest, CaretsMapToPlaces) {
  HTMLGenerator generator(nullptr, nullptr, &encoder_, nullptr, 3338);
  const std::u16string page = Markup(generator);
  const size_t text = page.find(u"bold");
  // The end of the page is itself a valid caret offset, hence the inclusive bound.
  for (int x = 0; x <= static_cast<int>(page.size()); ++x) {
    RunRange caret;
    ASSERT_TRUE(generator.MapOffsetsToRange(top_, x, x, false, caret)) << x;
    EXPECT_TRUE(caret.IsCollapsed());
    int start, end;
    ASSERT_TRUE(generator.MeasureRange(caret, &start, &end));
    EXPECT_EQ(start, end);
    // An offset in the middle of a tag has no place of its own, so the caret may only fall back,
    // not move forward.
    EXPECT_LE(start, x);
    if (x >= static_cast<int>(text) && x <= static_cast<int>(text) + 4) {
      EXPECT_EQ(start, x);
    }
  }
  RunRange none;
  EXPECT_FALSE(generator.MapOffsetsToRange(top_, 0, static_cast<int>(page.size()) + 1, false, none));
  // A failed mapping leaves the range without a start run.
  EXPECT_EQ(none.start.run, nullptr);
  EXPECT_FALSE(generator.MapOffsetsToRange(top_, -1, 3, false, none));
  EXPECT_FALSE(generator.MapOffsetsToRange(top_, 5, 3, false, none));
}

TEST_F(HTMLGeneratorTest, DirectiveTextIsMappedOnlyWithTheSourceShown) {
  HTMLGenerator generator(nullptr, nullptr, &encoder_, nullptr, 10);
  const std::u16string page = Markup(generator);
  const int note = static_cast<int>(page.find(u"note"));
  RunRange range;
  ASSERT_TRUE(generator.MapOffsetsToRange(top_, note, note + 4, true, range));
  EXPECT_EQ(range.start.run, comment_);
  // Offsets count within the directive's own markup "-- note --", without the "<!" before it: the
  // word runs from 3 to 7.
  EXPECT_EQ(range.start.offset, 3);
  EXPECT_EQ(range.end.run, comment_);
  EXPECT_EQ(range.end.offset, 7);
  // Without the source shown, the same offsets select the directive as a whole.
  ASSERT_TRUE(generator.MapOffsetsToRange(top_, note, note + 4, false, range));
  EXPECT_EQ(NodeOf(range), comment_);
}

TEST_F(HTMLGeneratorTest, TextRendition) {
  HTMLGenerator generator(nullptr, nullptr, &encoder_, nullptr, 3338);
  CString text;
  RunRange all;
  all.Set(top_, kOffsetInsideStart, top_, kOffsetInsideEnd, 2);
  ASSERT_TRUE(generator.GenerateText(text, all));
  // The title and the comment give no text. A cell ends in a tab, and the row end and the br
  // together give a single line break.
  EXPECT_EQ(text, u"a &b bold\r\nx\t\r\nend");
  RunRange part;
  part.Set(first_, 1, bold_, 2, 2);
  ASSERT_TRUE(generator.GenerateText(text, part));
  // The text is replaced, not appended to, and the spaces at the start of the range are dropped.
  EXPECT_EQ(text, u"&b bo");
}

}  // namespace
