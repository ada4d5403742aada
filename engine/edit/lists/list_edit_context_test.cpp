/*
 * Runs the list edits SetListTag, IndentList and OutdentList on small HTML pages and compares the
 * markup and the run tree they leave. A typical test opens a page, calls KeepSourceLayout, names a
 * range by the text at its ends and hands the edit to ExpectStep, which also takes it through undo
 * and redo. Ranges hold run pointers, so they are built after the page is opened. A few tests skip
 * the edits and question the block collector, the nesting tracker or the affected range directly.
 * Tests of refused edits compare the tree before and after instead.
 */
#include "engine/edit/lists/list_edit_context.h"

#include <gtest/gtest.h>

#include <functional>

#include <string>

#include "engine/edit/contexts/doc_edit_services.h"
#include "engine/edit/contexts/edit_test_page.h"
#include "engine/edit/lists/list_block_info.h"
#include "engine/edit/lists/list_nesting_tracker.h"
#include "engine/model/documents/model_services.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/tag_rules/html_tag_rules.h"

namespace {

// Test bodies in this fixture write ::Run with the scope operator because testing::Test has a
// member function named Run, which would otherwise hide the run type.
class ListEditTest : public EditTestPage {
 protected:
  void SetUp() override {
    // The services object is reached through a global accessor and is not owned by the fixture, so
    // the hook set here would carry over into later tests if TearDown did not clear it.
    GetRunModelServices().usesCssForSingleLineParagraphs = [] { return false; };
  }
  void TearDown() override { GetRunModelServices().usesCssForSingleLineParagraphs = nullptr; }

  // One step: undo restores the exact tree, redo the exact result.
  void ExpectStep(const std::function<HRESULT()>& operation, const char* expected) {
    // The tree must be read before the operation runs, since it is what a single Undo has to bring
    // back. An edit recorded as two steps would still differ from it after one Undo.
    const std::string before = Tree();
    // A failed ASSERT returns from this helper only, not from the test that called it. The
    // caller's next step then runs on the page as the failed edit left it.
    ASSERT_EQ(operation(), S_OK);
    // Body gives the markup a reader can compare by eye; the tree dumps around it are compared
    // only with each other.
    EXPECT_EQ(Body(), expected);
    const std::string after = Tree();
    Undo();
    EXPECT_EQ(Tree(), before);
    Redo();
    EXPECT_EQ(Tree(), after);
  }
};

TEST_F(ListEditTest, SettingAListTwiceOnParagraphsMakesAndRemovesIt) {
  Open("<p>a</p><p>b</p><p>c</p>");
  KeepSourceLayout();
  // Between stands inside the lambda, so each step looks its texts up again in the page as the
  // step before left it.
  ExpectStep([&] { return SetListTag(*doc_, Between(u"a", 0, u"c", 1), TAG_UL); },
             "<ul><li>a</li><li>b</li><li>c</li></ul>");
  // The blocks now have the UL kind, which PlanLevels takes as a wish to remove the list. Each
  // item stands at level 1, so it gets level 0 and LIST_NONE and comes out as a paragraph.
  ExpectStep([&] { return SetListTag(*doc_, Between(u"a", 0, u"c", 1), TAG_UL); }, "<p>a</p><p>b</p><p>c</p>");
}

TEST_F(ListEditTest, ListKindsAndDefinitionLists) {
  struct Case {
    const char* name;
    const char* body;
    const char16_t* first;
    const char16_t* last;
    // The list element asked for, not the item kind. PlanLevels derives the kind from it with
    // ListItemKindOf.
    int tag;
    const char* expected;
  };
  // For DL the wanted kind flips after each block: a becomes a DT, b a DD, c a DT again. In the
  // second row the block before the range, t, is already a DT, so counting starts at DD and a
  // becomes the definition.
  const Case cases[] = {
      {"DL alternates terms and definitions", "<p>a</p><p>b</p><p>c</p>", u"a", u"c", TAG_DL,
       "<dl><dt>a</dt><dd>b</dd><dt>c</dt></dl>"},
      {"after a term the first new item is a definition", "<dl><dt>t</dt></dl><p>a</p>", u"a", u"a", TAG_DL,
       "<dl><dt>t</dt><dd>a</dd></dl>"},
      {"terms and definitions alternate across lists and paragraphs", "<ol><li>a</li></ol><p>b</p><p>c</p>", u"a", u"c",
       TAG_DL, "<dl><dt>a</dt><dd>b</dd><dt>c</dt></dl>"},
      {"an OL becomes a UL", "<ol><li>a</li><li>b</li></ol>", u"a", u"b", TAG_UL, "<ul><li>a</li><li>b</li></ul>"},
      {"a list joins the list before it", "<ul><li>a</li></ul>\n<p>b</p>", u"b", u"b", TAG_UL,
       "<ul><li>a</li><li>b</li></ul>\n"},
      {"one item of an OL changes alone", "<ol><li>a</li><li>b</li><li>c</li></ol>", u"b", u"b", TAG_UL,
       "<ol><li>a</li></ol><ul><li>b</li></ul><ol><li>c</li></ol>"},
      {"lists on both sides join the earlier one", "<ul><li>a</li></ul> <p>b</p> <ul><li>c</li></ul>", u"b", u"b",
       TAG_UL, "<ul><li>a</li><li>b</li><li>c</li></ul>  "},
      {"lists the edit does not touch stay apart", "<ol><li>x</li></ol> <ol><li>y</li></ol><p>b</p>", u"b", u"b",
       TAG_UL, "<ol><li>x</li></ol> <ol><li>y</li></ol><ul><li>b</li></ul>"},
      {"a list takes the place of a BLOCKQUOTE", "<blockquote><p>a</p>b</blockquote>", u"a", u"b", TAG_UL,
       "<ul><li>a</li><li>b</li></ul>"},
      {"and stays at its level", "<blockquote><blockquote><p>a</p></blockquote></blockquote>", u"a", u"a", TAG_OL,
       "<blockquote><ol><li>a</li></ol></blockquote>"},
      {"loose text becomes an item", "loose", u"loose", u"loose", TAG_OL, "<ol><li>loose</li></ol>"},
      {"a DIR is a list like the others", "<dir><li>a</li><li>b</li></dir>", u"a", u"b", TAG_MENU,
       "<menu><li>a</li><li>b</li></menu>"},
      {"and is removed like them", "<menu><li>a</li></menu>", u"a", u"a", TAG_MENU, "<p>a</p>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row starts from a freshly opened page, so no row depends on the result or the undo
    // history of the row before.
    Open(c.body);
    KeepSourceLayout();
    // The range ends at offset 1 of the last text. For the row with the text loose it covers just
    // the first letter, and still the whole block becomes an item.
    ExpectStep([&] { return SetListTag(*doc_, Between(c.first, 0, c.last, 1), c.tag); }, c.expected);
  }
}

TEST_F(ListEditTest, IndentAndOutdent) {
  Open("<p>a</p>");
  KeepSourceLayout();
  // A block that is no list item goes from level 0 to 1 with the kind LIST_BLOCKQUOTE, hence the
  // quote and not a list.
  ExpectStep([&] { return IndentList(*doc_, Between(u"a", 0, u"a", 1)); }, "<blockquote><p>a</p></blockquote>");
  // Level 1 goes back to 0 and the kind becomes LIST_PLAIN, so the quote is gone and the paragraph
  // remains.
  ExpectStep([&] { return OutdentList(*doc_, Between(u"a", 0, u"a", 1)); }, "<p>a</p>");
  // Loose text in a BLOCKQUOTE, or left by one, stands in a paragraph; a
  // rule stands as it is.
  Open("loose");
  KeepSourceLayout();
  ExpectStep([&] { return IndentList(*doc_, Between(u"loose", 0, u"loose", 1)); },
             "<blockquote><p>loose</p></blockquote>");
  Open("<blockquote>loose</blockquote>");
  KeepSourceLayout();
  ExpectStep([&] { return OutdentList(*doc_, Between(u"loose", 0, u"loose", 1)); }, "<p>loose</p>");
  Open("a<hr>b");
  KeepSourceLayout();
  ExpectStep([&] { return IndentList(*doc_, Between(u"a", 0, u"b", 1)); },
             "<blockquote><p>a</p><hr><p>b</p></blockquote>");

  Open("<ul><li>a</li><li>b</li></ul>");
  KeepSourceLayout();
  // An item keeps its kind when indented: b goes from level 1 to 2 as a UL item, and the new inner
  // UL hangs in the item before it.
  ExpectStep([&] { return IndentList(*doc_, Between(u"b", 0, u"b", 1)); }, "<ul><li>a<ul><li>b</li></ul></li></ul>");
  ExpectStep([&] { return OutdentList(*doc_, Between(u"b", 0, u"b", 1)); }, "<ul><li>a</li><li>b</li></ul>");
  // Leaving level 1 turns a into a plain block, while b, outside the range, stays in what is left
  // of the list.
  ExpectStep([&] { return OutdentList(*doc_, Between(u"a", 0, u"a", 1)); }, "<p>a</p><ul><li>b</li></ul>");

  // Every item moves one level out, nested ones too.
  Open("<ul><li>a<ul><li>b</li></ul></li></ul>");
  KeepSourceLayout();
  // Here a goes from level 1 to 0 and becomes a paragraph, while b goes from 2 to 1 and is still
  // an item.
  ExpectStep([&] { return OutdentList(*doc_, Between(u"a", 0, u"b", 1)); }, "<p>a</p><ul><li>b</li></ul>");

  // Further items join the list the item before them ends with; a first
  // item, with no item to hold it, gets a nested list in its place.
  Open("<ol><li>a</li><li>b</li><li>c</li></ol>");
  KeepSourceLayout();
  ExpectStep([&] { return IndentList(*doc_, Between(u"b", 0, u"c", 1)); },
             "<ol><li>a<ol><li>b</li><li>c</li></ol></li></ol>");
  Open("<ol><li>a</li><li>b</li></ol>");
  KeepSourceLayout();
  // The inner OL stands directly in the outer OL, with no LI between them, and b keeps its level.
  ExpectStep([&] { return IndentList(*doc_, Between(u"a", 0, u"a", 1)); }, "<ol><ol><li>a</li></ol><li>b</li></ol>");
  // A first item's nested lists keep their level: its own content joins
  // the nested list of its kind, or a new one before a list of another kind.
  Open("<ol><li>a<ol><li>x</li></ol></li><li>b</li></ol>");
  KeepSourceLayout();
  // Item a rises to level 2, where x already is. Both are OL items, so one inner list holds them,
  // with a first.
  ExpectStep([&] { return IndentList(*doc_, Between(u"a", 0, u"a", 1)); },
             "<ol><ol><li>a</li><li>x</li></ol><li>b</li></ol>");
  Open("<ol><li>a<ul><li>x</li></ul></li></ol>");
  KeepSourceLayout();
  // The levels are the same as above, but x is a UL item, so a needs an OL of its own in front of
  // the UL.
  ExpectStep([&] { return IndentList(*doc_, Between(u"a", 0, u"a", 1)); },
             "<ol><ol><li>a</li></ol><ul><li>x</li></ul></ol>");
}

TEST_F(ListEditTest, AnEmptyParagraphAndACaretOutsideBlocks) {
  Open("<p></p>");
  KeepSourceLayout();
  ::Run* paragraph = FindTag(TAG_P, 0);
  // An empty paragraph has no text for Between to find, so the caret names the P itself with an
  // inside offset.
  const RunRange caret(RunPos{paragraph, kOffsetInsideStart}, RunPos{paragraph, kOffsetInsideStart}, 1);
  // The caret points at a run of the page as it is now. That is enough because ExpectStep calls
  // the operation once, before its Undo.
  ExpectStep([&] { return SetListTag(*doc_, caret, TAG_OL); }, "<ol><li></li></ol>");
  RunRange selection;
  doc_->GetSelection(&selection);
  // ExpectStep ends with a Redo, so this is the selection after redo. The LI is looked up afresh
  // instead of being kept from before the edit.
  EXPECT_EQ(selection.start, (RunPos{FindTag(TAG_LI, 0), kOffsetInsideStart}));

  Open("<ul><li>a</li><li></li><li>b</li></ul>");
  KeepSourceLayout();
  // Removing does not ask whether a block has content, so the empty item between a and b becomes
  // an empty paragraph and is not dropped.
  ExpectStep([&] { return SetListTag(*doc_, Between(u"a", 0, u"b", 1), TAG_UL); }, "<p>a</p><p></p><p>b</p>");
}

// A caret at the very start of the page, before the first paragraph's
// text, still indents that paragraph.
TEST_F(ListEditTest, ACaretAtTheStartOfThePageIndentsTheFirstParagraph) {
  // Three ways to write a caret in front of the first letter. Each has to pick the paragraph a and
  // leave b alone.
  const struct {
    const char* name;
    bool inBody;  // else at the paragraph
    int offset;
  } cases[] = {
      {"inside the body's start", true, kOffsetInsideStart},
      {"before the paragraph", false, kOffsetBefore},
      {"inside the paragraph's start", false, kOffsetInsideStart},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Open("<p>a</p><p>b</p>");
    KeepSourceLayout();
    // The position is built after Open, in each round, because it holds a pointer into the page
    // just opened.
    const RunPos start{c.inBody ? doc_->GetBodyRun() : FindTag(TAG_P, 0), c.offset};
    ExpectStep([&] { return IndentList(*doc_, RunRange(start, start, 1)); },
               "<blockquote><p>a</p></blockquote><p>b</p>");
  }
}

TEST_F(ListEditTest, BlocksRecordTheirPlaceInTheListStructure) {
  Open("<p>a</p><ul><li>b<ul><li>c</li></ul></li><li></li></ul><blockquote>d</blockquote>");
  ::Run* body = doc_->GetBodyRun();
  // The collector is used here without an edit around it, so the test sees the planning data
  // before any level has been changed.
  ListBlockInfo info(DocTagRules(*doc_), &doc_->GetStyleLookupTable(), &doc_->GetRunFactory());
  // The affected range is the whole body, while the range passed beside it runs only from b to d.
  // Blocks are collected from the former; the first and last block come from the latter.
  const RunRange affected(RunPos{body, kOffsetInsideStart}, RunPos{body, kOffsetInsideEnd}, 2);
  RunRange result = Between(u"b", 0, u"d", 1);
  ASSERT_EQ(info.CollectForList(affected, Between(u"b", 0, u"d", 1), result), 1);
  struct Expected {
    int level;
    int kind;
    int itemStart;
  };
  // In page order: paragraph a outside any list, item b, item c nested in it, the empty item, and
  // d in the quote. A BLOCKQUOTE counts as a level like a list, but its block is no item start.
  const Expected expected[] = {
      {0, LIST_NONE, 0}, {1, LIST_UL_ITEM, 1}, {2, LIST_UL_ITEM, 1}, {1, LIST_UL_ITEM, 1}, {1, LIST_BLOCKQUOTE, 0}};
  const std::vector<BlockInfoNode*> blocks = info.AllBlocks();
  // This has to stop the test on a mismatch, as the loop and the checks below index both arrays by
  // position.
  ASSERT_EQ(blocks.size(), std::size(expected));
  for (size_t i = 0; i < blocks.size(); ++i) {
    SCOPED_TRACE(i);
    const ListBlockData& data = info.Data(blocks[i]);
    EXPECT_EQ(data.level, expected[i].level);
    EXPECT_EQ(data.kind, expected[i].kind);
    EXPECT_EQ(data.itemStart, expected[i].itemStart);
    EXPECT_EQ(data.wantedLevel, data.level) << "wanted values start as the present ones";
  }
  // Block 0, the paragraph a, was collected but lies before the range, so the first block is b.
  EXPECT_EQ(info.FirstBlock(), blocks[1]);
  EXPECT_EQ(info.LastBlock(), blocks[4]);
  // The empty item holds a marker for the length of the edit.
  ::Run* empty = FindTag(TAG_LI, 2);
  ASSERT_TRUE(ListBlockInfo::IsDummyMarker(empty->FirstChildRaw()));
  // The block of the empty item starts at the marker and not at the LI, which gives it a run of
  // its own to stand for its content.
  EXPECT_EQ(blocks[3]->range.start.run, empty->FirstChildRaw());
  EXPECT_EQ(blocks[0]->range.start.run, FindTag(TAG_P, 0)) << "a paragraph is a block of its own";
  // One empty item on the page, so one marker. The items that have text need none.
  ASSERT_EQ(info.Markers().size(), 1u);
}

TEST_F(ListEditTest, TheEditReachesTheListsAroundTheRangeAndNoFurther) {
  Open("<p>x</p><ul><li>a</li></ul> <ol><li>b</li></ol><p>c</p><p>y</p>");
  struct Case {
    const char16_t* first;
    const char16_t* last;
    ::Run* start;  // the affected range starts before it
    ::Run* end;    // and ends after it
  };
  // The run pointers are taken once for the whole table, which works because the loop constructs
  // contexts and reads ranges but does not reopen or edit the page. P number 1 is the paragraph c,
  // P number 2 is y.
  const Case cases[] = {
      {u"a", u"a", FindTag(TAG_UL, 0), FindTag(TAG_OL, 0)},
      {u"c", u"c", FindTag(TAG_UL, 0), FindTag(TAG_P, 1)},
      {u"x", u"y", FindTag(TAG_P, 0), FindTag(TAG_P, 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pl::ToUtf8(std::u16string_view(c.first)));
    // The context is only constructed, not applied. For a, the range grows to the OL beyond the
    // blank text; for c, it grows back over both lists. Neither reaches the paragraph x or y, as a
    // paragraph is nothing a new list could join.
    ListIndentContext context(DocTagRules(*doc_), doc_->GetWritingEncoder(), doc_->GetRunFactory(),
                              DocRunManager(*doc_), &doc_->GetStyleLookupTable(), Between(c.first, 0, c.last, 1));
    RunRange affected;
    context.GetAffectedRange(&affected);
    EXPECT_EQ(affected.start, (RunPos{c.start, kOffsetBefore}));
    EXPECT_EQ(affected.end, (RunPos{c.end, kOffsetAfter}));
  }
}

TEST_F(ListEditTest, BlocksMoveBetweenLevelsAndKeepWhatTheyCarry) {
  struct Case {
    const char* name;
    const char* body;
    const char16_t* first;
    const char16_t* last;
    int tag;  // 0: indent, -1: outdent
    const char* expected;
  };
  // In the split row c goes from level 2 to 1, while d keeps level 2. With c now between them, d
  // can no longer share a list with b, so it gets a UL of its own inside a new LI that has no
  // other content.
  const Case cases[] = {
      {"a paragraph's attributes go to its item", "<p class=\"x\">a</p>", u"a", u"a", TAG_UL,
       "<ul><li class=\"x\">a</li></ul>"},
      {"an item joins the list after it", "<p>a</p> <ul><li>b</li></ul>", u"a", u"a", TAG_UL,
       " <ul><li>a</li><li>b</li></ul>"},
      {"two lists that meet are joined", "<ul><li>a</li></ul>\n<p>b</p>\n<ul><li>c</li></ul>", u"b", u"b", TAG_UL,
       "<ul><li>a</li><li>b</li><li>c</li></ul>\n\n"},
      {"a middle item leaves its nested list, which splits around it",
       "<ul><li>a<ul><li>b</li><li>c</li><li>d</li></ul></li></ul>", u"c", u"c", -1,
       "<ul><li>a<ul><li>b</li></ul></li><li>c</li><li><ul><li>d</li></ul></li></ul>"},
      {"an item's later paragraph follows it one level in", "<ul><li>a</li><li>b<p>c</p></li></ul>", u"b", u"c", 0,
       "<ul><li>a<ul><li>b<p>c</p></li></ul></li></ul>"},
      {"a paragraph after a quote joins it", "<blockquote><p>a</p></blockquote><p>b</p>", u"b", u"b", 0,
       "<blockquote><p>a</p><p>b</p></blockquote>"},
      {"a list in a table cell inside an item starts at the first level",
       "<ul><li><table><tr><td><p>a</p></td></tr></table></li></ul>", u"a", u"a", TAG_OL,
       "<ul><li><table><tr><td><ol><li>a</li></ol></td></tr></table></li></ul>"},
      {"and leaves it for the cell", "<ul><li><table><tr><td><ol><li>a</li></ol></td></tr></table></li></ul>", u"a",
       u"a", -1, "<ul><li><table><tr><td><p>a</p></td></tr></table></li></ul>"},
      {"a term's definition follows it in its list", "<dl><dt>a</dt></dl><p>b</p><p>c</p>", u"b", u"c", TAG_DL,
       "<dl><dt>a</dt><dd>b</dd><dt>c</dt></dl>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(c.body);
    KeepSourceLayout();
    // The range is resolved once, ahead of the edit, and the lambda only refers to it. It must not
    // be used again after the step, when its runs may have left the tree.
    const RunRange range = Between(c.first, 0, c.last, 1);
    ExpectStep(
        [&] {
          // List tags are told from the two special values by sign, so this relies on tag ids
          // being above zero.
          return c.tag > 0    ? SetListTag(*doc_, range, c.tag)
                 : c.tag == 0 ? IndentList(*doc_, range)
                              : OutdentList(*doc_, range);
        },
        c.expected);
  }
}

TEST_F(ListEditTest, AListAcrossATableCellOrALayerFailsAndChangesNothing) {
  // In both pages the range starts in a plain paragraph and ends inside a container that a list
  // cannot reach across: a table cell, then an absolutely positioned DIV.
  for (const char* body :
       {"<p>a</p><table><tr><td>b</td></tr></table>", "<p>a</p><div style=\"position: absolute\">b</div>"}) {
    SCOPED_TRACE(body);
    Open(body);
    const std::string before = Tree();
    EXPECT_EQ(SetListTag(*doc_, Between(u"a", 0, u"b", 1), TAG_UL), E_FAIL);
    // Returning E_FAIL is not enough: whatever was prepared before the refusal must have been
    // taken back.
    EXPECT_EQ(Tree(), before);
  }
}

TEST_F(ListEditTest, TheTrackerFollowsListsItemsAndBoundaries) {
  Open(
      "<ol><li><b>x</b> y<dir><li>z</li></dir></li></ol><blockquote><dl><dd>d</dd></dl></blockquote>"
      "<table><tr><td><form><ul><li>f</li></ul></form></td></tr></table>");
  ListNestingTracker tracker(DocTagRules(*doc_), &doc_->GetStyleLookupTable());
  struct Case {
    const char16_t* text;
    int depth;
    int kind;
    bool itemStart;
  };
  // Depth counts lists and quotes together: z is in an OL and a DIR, d in a BLOCKQUOTE and a DL,
  // so both give 2. For f only the UL counts, giving 1.
  const Case cases[] = {
      {u"x", 1, LIST_OL_ITEM, true},                                   // past the B, an inline wrapper
      {u" y", 1, LIST_OL_ITEM, false},                                 // content stands before it in the item
      {u"z", 2, LIST_DIR_ITEM, true},                                  // parsed as: ol(li(b(x) y dir(li(z))))
      {u"d", 2, LIST_DD, true},        {u"f", 1, LIST_UL_ITEM, true},  // a FORM is no boundary; the TD is
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pl::ToUtf8(std::u16string_view(c.text)));
    ::Run* text = InText(c.text);
    ASSERT_NE(text, nullptr);
    // The tracker is shared by the rows, so it must be rebuilt at each text before it is asked
    // anything.
    tracker.Rebuild(text, false);
    EXPECT_EQ(tracker.Depth(), c.depth);
    EXPECT_EQ(tracker.InnermostKind(), c.kind);
    EXPECT_EQ(tracker.IsItemStart(RunPos{text, 0}), c.itemStart);
  }
  tracker.Rebuild(InText(u"f"), false);
  ::Run* popped = nullptr;
  // Ancestors come off innermost first: LI, UL, FORM, TD. The result is 1 for a run that matters
  // to list nesting, an item, a list or a boundary, and 0 for one that does not.
  EXPECT_EQ(tracker.Pop(&popped), 1);
  EXPECT_EQ(popped->tag, TAG_LI);
  EXPECT_EQ(tracker.Pop(&popped), 1);
  // Popping the UL is what brings the depth from 1 to 0; the FORM and the TD are still to come.
  EXPECT_EQ(tracker.Depth(), 0);
  EXPECT_EQ(tracker.Pop(&popped), 0) << "the FORM is only an ancestor";
  EXPECT_EQ(tracker.Pop(&popped), 1);
  EXPECT_EQ(tracker.InnermostKind(), LIST_NONE) << "the TD bounds the lists";

  // Levels count from the innermost boundary, and come back outside it.
  Open("<ul><li><table><tr><td>t</td></tr></table>u</li></ul>");
  // The texts t and u share the same LI, but t sits in a table cell. Its levels therefore start
  // again at 0, while u counts the UL around it.
  tracker.Rebuild(InText(u"t"), false);
  EXPECT_EQ(tracker.Depth(), 0);
  EXPECT_EQ(tracker.InnermostKind(), LIST_NONE);
  tracker.Rebuild(InText(u"u"), false);
  EXPECT_EQ(tracker.Depth(), 1);

  // Compatible is wider than equal: plain content may stand with a DD, but not with a container,
  // and items of different list kinds do not mix.
  EXPECT_TRUE(ListKindsCompatible(LIST_PLAIN, LIST_DD));
  EXPECT_FALSE(ListKindsCompatible(LIST_PLAIN, LIST_CONTAINER));
  EXPECT_FALSE(ListKindsCompatible(LIST_UL_ITEM, LIST_OL_ITEM));
}

TEST_F(ListEditTest, AListKindAnyBlockHasIsRemovedAndFormattingStaysAroundMovedBlocks) {
  Open("<ul><li>a</li></ul><p>b</p>");
  KeepSourceLayout();
  // One matching block is enough to choose removal. So a leaves its list and b, which never was in
  // one, stays a paragraph and is not made an item.
  ExpectStep([&] { return SetListTag(*doc_, Between(u"a", 0, u"b", 1), TAG_UL); }, "<p>a</p><p>b</p>");

  Open("<p>a</p><b><p>b</p><p>c</p></b>");
  KeepSourceLayout();
  // One B held both paragraphs. It cannot stay around the items, so each item gets a B inside it
  // and the text keeps its look.
  ExpectStep([&] { return SetListTag(*doc_, Between(u"b", 0, u"c", 1), TAG_UL); },
             "<p>a</p><ul><li><b>b</b></li><li><b>c</b></li></ul>");
}

TEST_F(ListEditTest, RemovingAListKeepsNestedLevelsAndMakesNewParagraphs) {
  struct Case {
    const char* name;
    const char* body;
    const char16_t* first;
    const char16_t* last;
    const char* expected;
  };
  // Removal depends on the level. A block deeper than level 1 keeps it and becomes a BLOCKQUOTE
  // block, as b and c at level 2 do in the first row. A block at level 1 drops to 0, as a does in
  // the second row while b stays at 2.
  const Case cases[] = {
      {"a nested item stays at its level as a quote", "<ul><li>a<ul><li>b</li><li>c</li></ul></li></ul>", u"b", u"c",
       "<ul><li>a<blockquote><p>b</p><p>c</p></blockquote></li></ul>"},
      {"what is nested in a lifted item keeps its level", "<ul><li>a<ul><li>b</li></ul></li></ul>", u"a", u"b",
       "<p>a</p><ul><blockquote><p>b</p></blockquote></ul>"},
      {"an item's attributes stay with the item", "<ul><li class=\"x\" value=\"3\">a</li></ul>", u"a", u"a",
       "<p>a</p>"},
      {"a paragraph in an item keeps its own", "<ul><li><p class=\"x\">a</p></li></ul>", u"a", u"a",
       "<p class=\"x\">a</p>"},
      {"inline stretches around a block each get a paragraph", "<ul><li>a<p>b</p>c <i>d</i></li></ul>", u"a", u"d",
       "<p>a</p><p>b</p><p>c <i>d</i></p>"},
      {"a first-level quote among the blocks is lifted", "<ul><li>a</li></ul><blockquote><p>b</p></blockquote>", u"a",
       u"b", "<p>a</p><p>b</p>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(c.body);
    KeepSourceLayout();
    ExpectStep([&] { return SetListTag(*doc_, Between(c.first, 0, c.last, 1), TAG_UL); }, c.expected);
  }
}

TEST_F(ListEditTest, AServerDataGridIsNeverCutOutOfItsPlace) {
  for (const char* page : {"<ul><li><asp:datagrid runat=\"server\">g</asp:datagrid></li></ul>",
                           "<blockquote><asp:datalist runat=\"server\">g</asp:datalist></blockquote>"}) {
    SCOPED_TRACE(page);
    Open(page);
    const std::string before = Tree();
    ::Run* body = doc_->GetBodyRun();
    // The grid is reached by taking the whole body as the range, so the list or quote around it is
    // surely included.
    const RunRange all(RunPos{body, kOffsetInsideStart}, RunPos{body, kOffsetInsideEnd}, 1);
    EXPECT_EQ(OutdentList(*doc_, all), E_FAIL);
    // The second edit runs on the same page, which works only if the refused outdent left it as it
    // was. The comparison below covers both.
    EXPECT_EQ(SetListTag(*doc_, all, TAG_OL), E_FAIL);
    EXPECT_EQ(Tree(), before);
  }
}

TEST_F(ListEditTest, ACaretWithNothingToMoveLeavesTheListOrQuote) {
  struct Case {
    const char* name;
    const char* body;
    int tag;  // 0: outdent
  };
  // The holders have no content, so there is no block whose level could be planned and the edits
  // go through ApplyAtCaret.
  const Case cases[] = {
      {"outdent in an empty BLOCKQUOTE", "<p>a</p><blockquote></blockquote>", 0},
      {"UL in an empty UL", "<p>a</p><ul></ul>", TAG_UL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(c.body);
    KeepSourceLayout();
    ::Run* holder = doc_->GetBodyRun()->LastChildRaw();
    const RunRange caret(RunPos{holder, kOffsetInsideStart}, RunPos{holder, kOffsetInsideStart}, 1);
    const std::string before = Tree();
    // Succeeding without a change to the tree is the expected outcome here, so ExpectStep with its
    // undo is not used; only the caret moves.
    ASSERT_EQ(c.tag ? SetListTag(*doc_, caret, c.tag) : OutdentList(*doc_, caret), S_OK);
    EXPECT_EQ(Tree(), before);
    RunRange selection;
    doc_->GetSelection(&selection);
    EXPECT_EQ(selection.start.IsWithin(holder), 0) << "the caret left the element";
  }
}

// Outdent in an empty item takes the caret out of the list into a paragraph
// of its own where the item stood, as Return in an empty item does.
TEST_F(ListEditTest, OutdentInAnEmptyItemLeavesTheList) {
  struct Case {
    const char* name;
    const char* body;
    const char* expected;
  };
  // For the middle item the list is cut on both sides of it, which leaves two ULs with the new
  // paragraph between them. For the last item nothing follows, so no empty second list may remain.
  const Case cases[] = {
      {"the last item", "<ul><li>a</li><li></li></ul>", "<ul><li>a</li></ul><p></p>"},
      {"a middle item", "<ul><li>a</li><li></li><li>b</li></ul>", "<ul><li>a</li></ul><p></p><ul><li>b</li></ul>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(c.body);
    KeepSourceLayout();
    ::Run* item = FindTag(TAG_LI, 1);
    // LI number 1 is the empty item in both pages, and the caret is put inside the element because
    // there is no text in it.
    const RunRange caret(RunPos{item, kOffsetInsideStart}, RunPos{item, kOffsetInsideStart}, 1);
    ExpectStep([&] { return OutdentList(*doc_, caret); }, c.expected);
    RunRange selection;
    doc_->GetSelection(&selection);
    // Neither page has a P at first, so P number 0 can only be the one the edit made. The
    // selection is read after the redo at the end of ExpectStep.
    EXPECT_EQ(selection.start.run, FindTag(TAG_P, 0)) << "the caret is in the new paragraph";
  }
}

}  // namespace

namespace {

// Adds nothing to the fixture; the separate name makes the long sweep a suite of its own that a
// test filter can pick or leave out.
class ListEditSweepTest : public ListEditTest {};

// Every edit on every stretch of a few mixed pages is one exact undo step
// and leaves no marker behind.
TEST_F(ListEditSweepTest, EveryEditUndoesExactly) {
  const char* pages[] = {
      "<p>a</p><ul><li>b<ul><li>c</li><li></li></ul></li><li>d<p>e</p></li></ul><blockquote>f<p>g</p></blockquote>",
      "<dl><dt>a</dt><dd>b</dd></dl><form><p>c</p><ol><li>d</li></ol></form><p><b>e</b> f</p>",
      "<ol><li>a<dir><li>b</li></dir>c</li></ol><div><p>d</p>e<hr>f</div>",
  };
  // In page order: every range runs forward.
  const char16_t* texts[] = {u"a", u"b", u"c", u"d", u"e", u"f", u"g"};
  // 0 stands for indent and -1 for outdent; the others are list tags for SetListTag, told apart by
  // sign as in the table test above.
  const int operations[] = {0, -1, TAG_UL, TAG_OL, TAG_DL, TAG_MENU};
  for (const char* page : pages) {
    for (size_t i = 0; i < std::size(texts); ++i) {
      // Starting at i includes ranges within one text. Seven texts give 28 ranges, so with six
      // operations a page has 168 rounds before the skips below.
      for (size_t j = i; j < std::size(texts); ++j) {
        const char16_t* first = texts[i];
        const char16_t* last = texts[j];
        for (int operation : operations) {
          Open(page);
          KeepSourceLayout();
          // Not every page has each letter: the second and third have no g. Such a pair is passed
          // over.
          if (!InText(first) || !InText(last)) continue;
          const RunRange range = Between(first, 0, last, 1);
          // Skips a pair whose range does not begin in the very run that InText finds, so that the
          // trace names the place really edited.
          if (range.start.run != InText(first)) continue;
          SCOPED_TRACE(std::string(page) + " " + pl::ToUtf8(std::u16string_view(first)) + ".." +
                       pl::ToUtf8(std::u16string_view(last)) + " op " + std::to_string(operation));
          const std::string before = Tree();
          const HRESULT result = operation > 0    ? SetListTag(*doc_, range, operation)
                                 : operation == 0 ? IndentList(*doc_, range)
                                                  : OutdentList(*doc_, range);
          // A refusal is allowed, as some ranges cross places a list cannot span. Another result
          // code ends the whole sweep, not just this round.
          ASSERT_TRUE(result == S_OK || result == E_FAIL);
          // Both marker checks stand before the failure branch, so a refused edit has to clear its
          // markers away too.
          EXPECT_EQ(Body().find("{LIST"), std::string::npos);
          EXPECT_EQ(Tree().find("LIST-DUMMY"), std::string::npos);
          // A refused edit has to leave the tree alone, and the round ends before Undo, which
          // would have no step of this edit to take back.
          if (result == E_FAIL) {
            EXPECT_EQ(Tree(), before);
            continue;
          }
          const std::string after = Tree();
          Undo();
          EXPECT_EQ(Tree(), before);
          Redo();
          EXPECT_EQ(Tree(), after);
        }
      }
    }
  }
}

// A list in an instance's editable region is the region's own: a list edit
// of its last item keeps the new list inside the region, and its undo
// brings the page back byte for byte.
TEST_F(ListEditTest, AListEditStaysInsideItsEditableRegion) {
  const char* const regions[] = {
      "<ol>\n  <li>one</li>\n  <li>two x</li>\n</ol>",
      "<div id=\"c\"><ol>\n  <li>one</li>\n  <li>two x</li>\n</ol></div>",
  };
  // The second region wraps the list in a DIV, so that the list's parent is once the element
  // holding the region markers and once an element inside the region.
  for (const char* region : regions)
    for (const int tag : {TAG_UL, TAG_OL, TAG_DL}) {
      SCOPED_TRACE(std::string(region) + " to " + std::to_string(tag));
      OpenPage(
          std::string("<html><!-- InstanceBegin template=\"/Templates/main.dwt\" codeOutsideHTMLIsLocked=\"false\" -->"
                      "<head><title>t</title></head><body><div id=\"content\">"
                      "<!-- InstanceBeginEditable name=\"content\" -->") +
          region + "<!-- InstanceEndEditable --></div></body><!-- InstanceEnd --></html>");
      KeepSourceLayout();
      // Compares source text and not the tree dump, since the line ends and indentation between
      // the items have to survive as well.
      const std::string before = SourceOf(*doc_);
      // The range is two letters inside the last item, right before the end marker, where a
      // misplaced new list would land outside. UL and DL change that item's kind; OL is the kind
      // it has, so it is taken out of the list.
      ASSERT_EQ(SetListTag(*doc_, RunRange(At(u"two x", 1), At(u"two x", 3), 1), tag), S_OK);
      const std::string after = SourceOf(*doc_);
      const size_t regionEnd = after.find("<!-- InstanceEndEditable -->");
      // A region start found after the end marker would mean that the edit had split the region or
      // copied its markers.
      EXPECT_EQ(after.find("<!-- InstanceBeginEditable", regionEnd), std::string::npos) << after;
      EXPECT_LT(after.find("two x"), regionEnd) << after;
      ASSERT_EQ(doc_->Undo(RunRange(), 0), S_OK);
      EXPECT_EQ(SourceOf(*doc_), before);
    }
}

}  // namespace
