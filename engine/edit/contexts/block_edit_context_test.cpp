/*
 * Checks the block edit base on small pages: the line walks, the passing of blank content, the two
 * line-feed conversions and the splitting of edge blocks. The walks and the split are called
 * directly on a bare BlockEditContext, whose steps do nothing by default. The conversions need a
 * whole edit, so a small derived context supplies ApplyChange and is performed on the document,
 * which lets the tests undo it, redo it and read back the result range.
 */
#include "engine/edit/contexts/block_edit_context.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/edit/contexts/doc_edit_services.h"
#include "engine/edit/contexts/edit_test_page.h"
#include "engine/model/names/tag_ids.h"
#include "platform/win/system/message_beep.h"
#include "platform/win/system/message_box.h"

namespace {

// A block edit whose change is one of the line-feed conversions over the
// given range.
class ConvertContext : public BlockEditContext {
 public:
  ConvertContext(CorvelDoc& doc, const RunRange& range, bool toBreaks)
      : BlockEditContext(DocTagRules(doc), doc.GetWritingEncoder(), doc.GetRunFactory(), nullptr, range),
        toBreaks_(toBreaks) {
    // The affected range takes in the whole body even when the conversion covers a few characters.
    // ready_ is set by hand because Apply fails for a context that is not ready.
    affectedRange_.Set(doc.GetBodyRun(), kOffsetInsideStart, doc.GetBodyRun(), kOffsetInsideEnd, 2);
    ready_ = 1;
  }
  int ApplyChange() override { return toBreaks_ ? LineFeedsToBreaks(range_()) : BreaksToLineFeeds(range_()); }

 private:
  const RunRange& range_() const { return workingRange_; }
  bool toBreaks_;
};

class BlockEditContextTest : public EditTestPage {
 protected:
  BlockEditContext Context(const RunRange& range) {
    return BlockEditContext(DocTagRules(*doc_), doc_->GetWritingEncoder(), doc_->GetRunFactory(), nullptr, range);
  }
  // Text runs left without characters.
  int EmptyTextRuns() {
    int count = 0;
    // The predicate answers false for each run, so the search has no match to stop at and the
    // count covers the whole tree.
    Find(doc_->GetRootRun(), [&](::Run* run) {
      count += run->IsText() && run->AsText()->length == 0;
      return false;
    });
    return count;
  }
  RunRange BodyContent() {
    ::Run* body = doc_->GetBodyRun();
    return RunRange(RunPos{body, kOffsetInsideStart}, RunPos{body, kOffsetInsideEnd}, 2);
  }
};

TEST_F(BlockEditContextTest, LineWalksStopAtBlocksAndAtLineFeedsInPreformattedText) {
  Open("<pre>ab\ncd</pre><p>a<b>x</b>y</p>");
  ::Run* pre = InText(u"ab\ncd");
  BlockEditContext context = Context(BodyContent());
  // In "ab\ncd" the feed is character 2 and offset 4 lies between c and d. The walk back stops at
  // 2, in front of the feed, while the walk forward from 1 stops at 3, behind it, so the feed
  // belongs to the result in both directions.
  RunPos position{pre, 4};
  context.FindPreLineStart(RunPos{FindTag(TAG_PRE, 0), kOffsetInsideStart}, position);
  EXPECT_EQ(position, (RunPos{pre, 2}));
  position = RunPos{pre, 1};
  context.FindPreLineEnd(RunPos{FindTag(TAG_PRE, 0), kOffsetInsideEnd}, position);
  EXPECT_EQ(position, (RunPos{pre, 3}));

  ::Run* paragraph = FindTag(TAG_P, 0);
  // B is inline, so both walks pass through it and end at the inner edges of the paragraph, well
  // before the limits set at the body.
  position = RunPos{InText(u"y"), 1};
  context.FindLineStart(RunPos{doc_->GetBodyRun(), kOffsetInsideStart}, position, 0);
  EXPECT_EQ(position, (RunPos{paragraph, kOffsetInsideStart}));
  position = RunPos{paragraph->FirstChildRaw(), 0};
  context.FindLineEnd(RunPos{doc_->GetBodyRun(), kOffsetInsideEnd}, position, 0);
  EXPECT_EQ(position, (RunPos{paragraph, kOffsetInsideEnd}));
}

TEST_F(BlockEditContextTest, SkippingBlankContentPassesBlanksAndComments) {
  Open("<p>x</p>  <!-- c -->  <p>y</p>");
  BlockEditContext context = Context(BodyContent());
  RunPos position{FindTag(TAG_P, 0), kOffsetAfter};
  const RunPos end{FindTag(TAG_P, 1), kOffsetBefore};
  EXPECT_EQ(context.SkipBlankContent(position, end), 1);
  EXPECT_EQ(position, end);
  // From before the first paragraph the paragraph itself is real content, so the position must
  // stay where it is.
  position = RunPos{FindTag(TAG_P, 0), kOffsetBefore};
  EXPECT_EQ(context.SkipBlankContent(position, end), 0);
  EXPECT_EQ(position, (RunPos{FindTag(TAG_P, 0), kOffsetBefore}));
}

TEST_F(BlockEditContextTest, LineFeedsAndBreaksChangePlaces) {
  struct Case {
    const char* body;
    bool toBreaks;
    const char* expected;
  };
  // The first case has its feed at the end of the text, where a split could leave an empty run. In
  // the last, the feed made from the BR must stay a feed while the old one becomes a blank.
  const Case cases[] = {
      {"<p>ab\n</p>", true, "<p>ab<br></p>"},
      {"<p>a\nb\nc</p>", true, "<p>a<br>b<br>c</p>"},
      {"<p>a<br>b\nc</p>", false, "<p>a\nb c</p>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    Open(c.body);
    KeepSourceLayout();
    const std::string before = Tree();
    // Compared with the count after the edit, so that empty runs already in the opened page do not
    // matter.
    const int emptyTextRuns = EmptyTextRuns();
    ConvertContext context(*doc_, BodyContent(), c.toBreaks);
    ASSERT_EQ(Perform(context), S_OK);
    EXPECT_EQ(Body(), c.expected);
    EXPECT_EQ(EmptyTextRuns(), emptyTextRuns) << "no empty text run is left";
    const std::string after = Tree();
    Undo();
    EXPECT_EQ(Tree(), before);
    Redo();
    EXPECT_EQ(Tree(), after);
  }
}

TEST_F(BlockEditContextTest, PositionsInARemovedLineFeedMoveBeforeItsBreak) {
  struct Case {
    const char* body;
    const char16_t* text;
    int start, end;
    int startBreak, endBreak;  // the BR each end now stands before; -1: at its text
    int startOffset, endOffset;
  };
  // In "a\nb\nc" with range 2 to 4 only the feed at 3 is converted. The start keeps offset 2 in
  // "a\nb", and the end, just behind the removed feed, moves before the one BR. With the end at 5,
  // it lands at offset 1 of "c".
  const Case cases[] = {
      {"<pre>ab\ncd</pre>", u"ab\ncd", 0, 3, -1, 0, 0, 0},   {"<pre>ab\ncd</pre>", u"ab\ncd", 1, 4, -1, -1, 1, 1},
      {"<pre>ab\n</pre>", u"ab\n", 0, 3, -1, 0, 0, 0},       {"<pre>a\nb\nc</pre>", u"a\nb\nc", 0, 4, -1, 1, 0, 0},
      {"<pre>a\nb\nc</pre>", u"a\nb\nc", 2, 4, -1, 0, 2, 0}, {"<pre>a\nb\nc</pre>", u"a\nb\nc", 2, 5, -1, -1, 2, 1},
      {"<pre>\n\nx</pre>", u"\n\nx", 1, 2, -1, 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.body) + " " + std::to_string(c.start) + ".." + std::to_string(c.end));
    Open(c.body);
    KeepSourceLayout();
    const RunRange range = Between(c.text, c.start, c.text, c.end);
    ConvertContext context(*doc_, range, true);
    ASSERT_EQ(Perform(context), S_OK);
    RunRange result;
    context.GetResultRange(&result);
    const struct {
      const RunPos& pos;
      int brk;
      int offset;
    } ends[] = {{result.start, c.startBreak, c.startOffset}, {result.end, c.endBreak, c.endOffset}};
    for (const auto& e : ends) {
      ASSERT_NE(e.pos.run, nullptr);
      if (e.pos.run->IsText()) {
        EXPECT_GE(e.pos.offset, 0);
        EXPECT_LE(e.pos.offset, e.pos.run->AsText()->length);
      }
      if (e.brk >= 0) {
        EXPECT_TRUE(RunPos::SameNormalized(e.pos, RunPos{FindTag(TAG_BR, e.brk), kOffsetBefore}))
            << DumpRunTree(e.pos.run) << " at " << e.pos.offset;
      } else {
        ASSERT_TRUE(e.pos.run->IsText());
        EXPECT_EQ(e.pos.offset, e.offset);
      }
    }
  }
}

TEST_F(BlockEditContextTest, AParagraphThatNoLongerHoldsTheRangeIsNotSplitAndBeeps) {
  Open("<p>one</p><p>two</p>");
  std::vector<UINT> beeps;
  pl::SetMessageBeepHook([&](UINT type) { beeps.push_back(type); });
  ::Run* one = InText(u"one");
  ::Run* second = FindTag(TAG_P, 1);
  BlockEditContext context = Context(RunRange(RunPos{one, 1}, RunPos{one, 2}, 1));
  const std::string before = Tree();
  ::Run* endSplit = nullptr;
  EXPECT_EQ(context.SplitEdgeBlocks(second, endSplit, true), 0);
  EXPECT_EQ(Tree(), before);
  ::Run* first = FindTag(TAG_P, 0);
  EXPECT_EQ(context.SplitEdgeBlocks(nullptr, second, true), 0);
  EXPECT_EQ(beeps, (std::vector<UINT>{MB_ICONWARNING, MB_ICONWARNING}));
  beeps.clear();
  ::Run* held = first;
  // Both ends lie in the same paragraph here, so one element is passed for both splits and held is
  // changed to the second piece.
  EXPECT_EQ(context.SplitEdgeBlocks(first, held, true), 1);
  EXPECT_TRUE(beeps.empty());
  // The hook refers to the local beeps vector, so it must be removed before the test returns.
  pl::SetMessageBeepHook(nullptr);
}

}  // namespace
