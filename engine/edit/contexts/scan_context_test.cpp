/*
 * Runs BaseScanContext over small pages and compares the tree, the runs entered and the walk's
 * result with what is expected. Two edit contexts drive it: each declares the whole BODY as its
 * affected range, builds a scan in Apply() over its working range and copies the results into its
 * own fields, because the scan is a local that ends with Apply(). One scan begins by skipping and
 * turns to placing at a paragraph; the other places from its first run at the end of a division.
 */
#include "engine/edit/contexts/scan_context.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/edit/contexts/edit_test_page.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run_factory.h"
#include "engine/model/tag_rules/html_tag_rules.h"

namespace {

// Wraps the paragraphs of the range in one BLOCKQUOTE: placing starts at
// the first paragraph, where the wrapper is made, as a block context does.
class WrapScan : public BaseScanContext {
 public:
  using BaseScanContext::BaseScanContext;

  // The walk asks this on entering a run while it skips, so the list holds no leave steps and
  // nothing entered after placing has begun. True makes the walk revisit the same run as a
  // restart; the wrapper test keeps later paragraphs from starting a second one.
  bool ShouldRestartAt(::Run* run, int) override {
    entered.push_back(run->kind);
    return restartAtParagraph && !wrapper && run->tag == TAG_P;
  }
  // The insertion position already lies before the paragraph and the state is already placing when
  // this runs. Inserting the wrapper here, ahead of the revisit of the paragraph, is what puts the
  // paragraph inside it. Returning 0 stops the scan.
  int OnRestart(::Run*, int) override {
    wrapper = EditContext().Factory().CreateElement(TAG_BLOCKQUOTE, nullptr, nullptr);
    if (!wrapper) return 0;
    if (InsertRun(wrapper) < 0) {
      // A wrapper that was not inserted still belongs to this scan, and the null pointer makes the
      // context report that nothing was wrapped.
      EditContext().Factory().Free(wrapper);
      wrapper = nullptr;
      return 0;
    }
    return 1;
  }
  // Stands in for the walk when both ends of the range are the same position; a nonzero result
  // lets Apply() succeed.
  int OnEmptyRange() override {
    ++emptyRanges;
    return 1;
  }

  bool restartAtParagraph = true;
  ::Run* wrapper = nullptr;
  std::vector<int> entered;
  int emptyRanges = 0;
};

// A block context: not a DocEditContext, it walks through a scan context.
class WrapContext : public BaseEditContext {
 public:
  WrapContext(CorvelDoc& doc, const RunRange& range, bool restart)
      : BaseEditContext(WritingTagRules(), doc.GetWritingEncoder(), doc.GetRunFactory(), nullptr, range),
        restart_(restart) {
    affectedRange_.Set(doc.GetBodyRun(), kOffsetInsideStart, doc.GetBodyRun(), kOffsetInsideEnd, 2);
    ready_ = 1;
  }

  HRESULT Apply() override {
    WrapScan scan(this);
    scan.restartAtParagraph = restart_;
    // Nothing is placed until ShouldRestartAt() answers true, so with restarting off the whole
    // walk only reads.
    scan.SetScanState(SCAN_SKIP);
    const int scanned = scan.Scan(workingRange_);
    entered = scan.entered;
    emptyRanges = scan.emptyRanges;
    wrapped = scan.wrapper != nullptr;
    walkResult = scan.GetWalkResult();
    // A walk that was stopped by a failed step can still return nonzero from Scan(), so the state
    // has to be tested as well.
    return scanned && scan.GetScanState() != SCAN_STOPPED ? S_OK : E_FAIL;
  }

  std::vector<int> entered;
  int emptyRanges = 0;
  bool wrapped = false;
  int walkResult = -1;

 private:
  bool restart_;
};

class ScanContextTest : public EditTestPage {};

TEST_F(ScanContextTest, AnEmptyRangeVisitsNothing) {
  Open("<p>one</p>");
  const std::string before = Tree();
  ::Run* text = InText(u"one");
  WrapContext wrap(*doc_, RunRange({text, 1}, {text, 1}, 2), true);
  EXPECT_EQ(Perform(wrap), S_OK);
  EXPECT_EQ(wrap.emptyRanges, 1);
  EXPECT_TRUE(wrap.entered.empty());
  EXPECT_EQ(Tree(), before);
}

TEST_F(ScanContextTest, SkippingWithoutARestartVisitsTheWholeRangeAndChangesNothing) {
  Open("<p>one<b>two</b></p><hr><p>three</p>");
  KeepSourceLayout();
  const std::string before = Tree();
  WrapContext wrap(*doc_, RunRange({doc_->GetBodyRun(), kOffsetInsideStart}, {doc_->GetBodyRun(), kOffsetInsideEnd}, 2),
                   false);
  EXPECT_EQ(Perform(wrap), S_OK);
  // In order: P, "one", B, "two", HR, P, "three". Each appears once, on entry.
  EXPECT_EQ(wrap.entered,
            (std::vector<int>{RUN_ELEMENT, RUN_TEXT, RUN_ELEMENT, RUN_TEXT, RUN_EMPTY_TAG, RUN_ELEMENT, RUN_TEXT}));
  EXPECT_EQ(wrap.walkResult, kWalkReachedEnd);
  EXPECT_EQ(Tree(), before);
}

TEST_F(ScanContextTest, PlacingFromARestartRebuildsTheRangeInsideANewWrapper) {
  Open("<h1>title</h1><p class=\"x\">one<b>two</b></p><p>three</p>");
  KeepSourceLayout();
  const std::string before = Tree();
  // The heading lies outside the range and so must stay outside the wrapper, while both paragraphs
  // are covered whole.
  WrapContext wrap(*doc_, RunRange({FindTag(TAG_P, 0), kOffsetBefore}, {FindTag(TAG_P, 1), kOffsetAfter}, 2), true);
  EXPECT_EQ(Perform(wrap), S_OK);
  EXPECT_TRUE(wrap.wrapped);
  EXPECT_EQ(Shape(), "H1(title)BLOCKQUOTE(P(oneB(two))P(three))");
  EXPECT_EQ(Body(), "<h1>title</h1><blockquote><p class=\"x\">one<b>two</b></p><p>three</p></blockquote>");

  const std::string after = Tree();
  Undo();
  EXPECT_EQ(Tree(), before);
  Redo();
  EXPECT_EQ(Tree(), after);
}

// A scan that places what it walks at the end of a division.
struct PlaceAtDivision : BaseScanContext {
  // Sets up by hand what a restart would leave behind: an insertion position, both depths at 0 and
  // the placing state. The first run walked is therefore placed without a restart being asked for.
  PlaceAtDivision(BaseEditContext* context, ::Run* div) : BaseScanContext(context) {
    ResetInsertPos({div, kOffsetInsideEnd});
    copyDepth_ = walkDepth_ = 0;
    SetScanState(SCAN_PLACE);
  }
};

struct MoveToDivision : BaseEditContext {
  MoveToDivision(CorvelDoc& doc, const RunRange& range, ::Run* div)
      : BaseEditContext(WritingTagRules(), doc.GetWritingEncoder(), doc.GetRunFactory(), nullptr, range), div_(div) {
    affectedRange_.Set(doc.GetBodyRun(), kOffsetInsideStart, doc.GetBodyRun(), kOffsetInsideEnd, 2);
    ready_ = 1;
  }
  HRESULT Apply() override {
    PlaceAtDivision scan(this, div_);
    scan.Scan(workingRange_);
    walkResult = scan.GetWalkResult();
    return scan.GetScanState() == SCAN_STOPPED ? E_FAIL : S_OK;
  }
  ::Run* div_;
  int walkResult = -1;
};

TEST_F(ScanContextTest, ATextRunPartlyCoveredIsSplitAndOnlyItsCoveredPartPlaced) {
  Open("<p>abcdef</p><div>Z</div>");
  KeepSourceLayout();
  ::Run* text = InText(u"abcdef");
  // Offsets 2 to 4 cover "cd". The first split, at 2, leaves "ab" and the walk follows the tail
  // "cdef"; the second, after the 2 covered characters, cuts off "ef", and "cd" is then covered
  // whole and placed.
  MoveToDivision context(*doc_, RunRange({text, 2}, {text, 4}, 2), FindTag(TAG_DIV, 0));
  EXPECT_EQ(Perform(context), S_OK);
  EXPECT_EQ(Shape(), "P(abef)DIV(Zcd)");
  EXPECT_EQ(text->AsText()->length, 2) << "the part before the range stays a run of its own";
}

TEST_F(ScanContextTest, ObjectsMoveWholeAndARangeEndingInsideOneStopsTheWalk) {
  struct Case {
    bool libraryItem;
    bool endInside;
    const char* expected;
  };
  const Case cases[] = {
      {false, false, "DIV(ZP(ab)OBJECT(in))"},
      {false, true, "OBJECT(in)DIV(ZP(ab))"},
      {true, false, "DIV(ZP(ab)QV:LIBITEM(in))"},
      {true, true, "QV:LIBITEM(in)DIV(ZP(ab))"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    Open("<p>ab</p><div>Z</div>");
    KeepSourceLayout();
    RunFactory& factory = doc_->GetRunFactory();
    ::Run* object = c.libraryItem ? factory.CreateElement(TAG_QV_LIBITEM, nullptr, nullptr)
                                  : factory.CreateObjectElement(TAG_OBJECT, nullptr, nullptr);
    ::Run* inner = factory.CreateText(1);
    inner->InsertText(0, u"in", 2);
    object->AppendChild(inner);
    // Puts the object between the paragraph and the division, so the walk has already placed the
    // paragraph when it meets the object.
    object->InsertAfterSibling(FindTag(TAG_P, 0));
    const RunPos end = c.endInside ? RunPos{inner, 1} : RunPos{object, kOffsetAfter};
    MoveToDivision context(*doc_, RunRange({FindTag(TAG_P, 0), kOffsetBefore}, end, 2), FindTag(TAG_DIV, 0));
    EXPECT_EQ(Perform(context), S_OK);
    // A range ending inside the object stops the walk on entering it, but leaves the scan in its
    // placing state. Apply() therefore still returns S_OK, the paragraph stays moved and the
    // object stays where it was.
    EXPECT_EQ(context.walkResult, c.endInside ? kWalkStopped : kWalkReachedEnd);
    EXPECT_EQ(Shape(), c.expected);
    // Placed whole: its content was not walked out of it.
    EXPECT_EQ(inner->parent, object);
  }
}

}  // namespace
