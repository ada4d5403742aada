/*
 * Runs RunDiff over small old and new run trees and checks the changes it lists, the changed range
 * and the old tree after the changes are applied. The diff tests follow one order: Setup takes the
 * two top runs, Compute fills the range and the change list, and Apply edits the old tree through
 * a test document. The expected tree is dumped to a string before Apply, which consumes the new
 * tree. Later tests write pages in a bracket markup, check undo and redo with a real EditHistory,
 * and stub the locked regions. RunDiffHash and AffectsTags are also tested alone.
 */
#include "engine/model/diff/run_diff.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/model/history/edit_descriptor.h"
#include "engine/model/history/edit_history.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/locked_region_set.h"
#include "engine/model/runs/run_test_tree.h"

namespace {

// The document side of a replacement: records the edits the differ opens.
class DiffDocument : public IRunDiffDocument {
 public:
  DiffDocument(ICorvelRunFactory* factory, ::Run* body) : factory_(factory), body_(body) {}
  int BeginEdit(const EditDescriptor& descriptor) override {
    // Kept so that ApplyAndExpect can check which operation Apply opened the edit with.
    opcode = descriptor.GetOpcode();
    return 1;
  }
  int EndEdit() override { return 1; }
  int BeginRangeEdit(const RunRange&) override { return ++rangeEdits; }
  // The caller's commit of the range edit the differ leaves open.
  int CommitRangeEdit(const RunRange&, int, int) { return ++commits; }
  void RefreshDocumentStructure(int) override {}
  ::Run* GetBody() override { return body_; }
  int GetCharSet() override { return 1; }
  ICorvelRunFactory* GetRunFactory() override { return factory_; }
  LockedRegionQueries* GetLockedRegions() override { return locks; }

  // Stays null except in RunDiffLockTest, which points it at a stub on its own stack; the document
  // does not own it.
  LockedRegionQueries* locks = nullptr;

  int opcode = 0;
  int rangeEdits = 0;
  int commits = 0;

 private:
  ICorvelRunFactory* factory_;
  ::Run* body_;
};

// Writes a run as kind, tag, text, attributes and children in brackets, so two trees can be
// compared as strings. A container K:T holding one text run k:t with "one" gives "(K:T(k:tone))".
// Internal attributes are not written, so a difference in them does not show.
std::string Dump(const ::Run* run) {
  std::string out = "(" + std::to_string(run->kind) + ":" + std::to_string(run->tag);
  if (run->kind == RUN_TEXT) {
    CString text;
    run->GetText(text);
    // The cast keeps only the low byte of each character, which is enough for the ASCII texts used
    // here.
    for (int i = 0; i < text.GetLength(); ++i) out += static_cast<char>(text[i]);
  }
  int id, value;
  // Attributes are written in the order of the list, so the same attributes stored in another
  // order give another string.
  for (const AttrEntry* cursor = run->attrs.entries; AttrList::NextEntry(cursor, &id, &value);)
    out += " a" + std::to_string(id) + "=" + std::to_string(value);
  if (run->IsContainer())
    for (const ::Run* child = run->FirstChildRaw(); child; child = child->NextRaw()) out += Dump(child);
  return out + ")";
}

// A page: a top run holding BODY with one P per text.
struct Page {
  ::Run* top;
  ::Run* body;
  std::vector<::Run*> paragraphs;
};

class RunDiffTest : public ::testing::Test {
 protected:
  // The global qualifier matters inside the fixture: a plain Run would name the member function of
  // testing::Test instead of the run type.
  Page Build(::Run* top, const std::vector<std::u16string_view>& texts) {
    Page page{top, tree_.Element(top, TAG_BODY), {}};
    for (std::u16string_view text : texts) {
      ::Run* p = tree_.Element(page.body, TAG_P);
      tree_.Text(p, text);
      page.paragraphs.push_back(p);
    }
    return page;
  }
  Page Old(std::initializer_list<std::u16string_view> texts) { return Build(tree_.Top(), texts); }
  // The new tree is consumed by Apply, so the test tree does not own it.
  Page New(std::initializer_list<std::u16string_view> texts) {
    return Build(tree_.Factory().CreateContainer(RUN_CONTAINER, 0, nullptr, nullptr), texts);
  }

  // A region is an entry of its own that stands ahead of its changes in the same list, so one
  // replaced text gives four entries, two of them regions.
  int Regions() const {
    int count = 0;
    for (const RunDiffChange& change : changes_) count += change.type == kDiffRegion;
    return count;
  }
  int OfType(int type) const {
    int count = 0;
    for (const RunDiffChange& change : changes_) count += change.type == type;
    return count;
  }

  // Computes and applies; the old tree must then dump as expected.
  void ApplyAndExpect(const Page& oldPage, const std::string& expected) {
    // A fresh document, so the opcode and the counters checked below come from Apply alone and not
    // from Compute.
    DiffDocument document(&tree_.Factory(), oldPage.body);
    diff_.Apply(changed_, changes_, &document);
    EXPECT_EQ(document.opcode, 28);
    // One range edit over every region, left for the caller to commit.
    EXPECT_EQ(document.rangeEdits, Regions() > 0 ? 1 : 0);
    EXPECT_EQ(document.commits, 0);
    EXPECT_EQ(Dump(oldPage.top), expected);
  }

  // Must run before ApplyAndExpect, which uses the range and the changes left here in the fixture.
  // Returns what Compute returns: 1 when the trees differ, 0 when they do not.
  int Compute(const Page& oldPage, const Page& newPage) {
    DiffDocument document(&tree_.Factory(), oldPage.body);
    EXPECT_EQ(diff_.Setup(oldPage.top, newPage.top), 1);
    return diff_.Compute(&changed_, &changes_, &document);
  }

  TestTree tree_;
  RunDiff diff_;
  RunRange changed_;
  std::vector<RunDiffChange> changes_;
};

TEST_F(RunDiffTest, IdenticalSourceGivesNoChange) {
  Page oldPage = Old({u"one", u"two", u"three"});
  Page newPage = New({u"one", u"two", u"three"});
  EXPECT_EQ(Compute(oldPage, newPage), 0);
  EXPECT_TRUE(changes_.empty());
  // With no difference Apply is not called, so nothing has consumed the new tree and the test must
  // free it.
  tree_.Factory().Free(newPage.top);
}

TEST_F(RunDiffTest, OneChangedWordGivesOneReplacementAndKeepsOtherRuns) {
  Page oldPage = Old({u"first paragraph", u"a long paragraph with one word changed", u"last"});
  Page newPage = New({u"first paragraph", u"a long paragraph with one term changed", u"last"});
  // Dumped now because the new tree must not be read once Apply has consumed it.
  const std::string expected = Dump(newPage.top);
  ::Run* firstText = oldPage.paragraphs[0]->FirstChildRaw();
  ::Run* oldText = oldPage.paragraphs[1]->FirstChildRaw();
  // Only one word differs, but the unit of change is the text run: the whole old text is deleted
  // and the whole new one inserted.
  ASSERT_EQ(Compute(oldPage, newPage), 1);
  // The old text's delete and the new text's insert, each in its region, at
  // one place: the delete region is marked as replaced.
  ASSERT_EQ(changes_.size(), 4u);
  EXPECT_EQ(changes_[0].type, kDiffRegion);
  EXPECT_EQ(changes_[1].type, kDiffDelete);
  EXPECT_EQ(changes_[1].runA, oldText);
  EXPECT_EQ(changes_[0].equal, 1);
  EXPECT_EQ(changes_[2].type, kDiffRegion);
  EXPECT_EQ(changes_[3].type, kDiffInsert);
  EXPECT_EQ(changes_[2].equal, 0);  // text is no server block
  EXPECT_TRUE(RunPos::SameNormalized(changes_[0].range.start, changes_[2].range.start));
  // The changed range is the inside of the changed paragraph.
  EXPECT_EQ(changed_.start, RunPos().Set(oldPage.paragraphs[1], kOffsetInsideStart));
  // Both ends lie inside the one paragraph, because no start or end of a container falls between
  // the delete and the insert.
  EXPECT_EQ(changed_.end, RunPos().Set(oldPage.paragraphs[1], kOffsetInsideEnd));
  ApplyAndExpect(oldPage, expected);
  // Comparing pointers shows what the dump cannot: the unchanged text is still the same run, not
  // an equal copy.
  EXPECT_EQ(oldPage.paragraphs[0]->FirstChildRaw(), firstText);
  EXPECT_EQ(oldPage.body->FirstChildRaw(), oldPage.paragraphs[0]);
  EXPECT_EQ(oldPage.paragraphs[1]->parent, oldPage.body);
}

// Neither RunDiffHash nor RunDiffRunsEqual looks at the attributes of an element, so the two
// paragraphs still pair up. The difference in ALIGN then shows as a single attribute change on the
// old paragraph, with no delete or insert.
TEST_F(RunDiffTest, AttributeOnlyChangeGivesOneChangeOfTypeThree) {
  Page oldPage = Old({u"one", u"two"});
  Page newPage = New({u"one", u"two"});
  oldPage.paragraphs[1]->attrs.SetStringValue(ATTR_ALIGN, u"left");
  newPage.paragraphs[1]->attrs.SetStringValue(ATTR_ALIGN, u"right");
  const std::string expected = Dump(newPage.top);
  ::Run* text = oldPage.paragraphs[1]->FirstChildRaw();
  ASSERT_EQ(Compute(oldPage, newPage), 1);
  ASSERT_EQ(changes_.size(), 2u);
  EXPECT_EQ(changes_[0].type, kDiffRegion);
  EXPECT_EQ(changes_[0].equal, 0);
  EXPECT_EQ(changes_[1].type, kDiffAttributes);
  EXPECT_EQ(changes_[1].runA, oldPage.paragraphs[1]);
  ApplyAndExpect(oldPage, expected);
  // The paragraph is changed in place, so its text run must be the one it held before.
  EXPECT_EQ(oldPage.paragraphs[1]->FirstChildRaw(), text);
  CString align;
  oldPage.paragraphs[1]->attrs.GetValueString(ATTR_ALIGN, u"", align);
  EXPECT_EQ(align, u"right");
}

// The new paragraph and its text arrive as one insert: a container that is wholly new is not
// listed run by run.
TEST_F(RunDiffTest, InsertedParagraphIsOneInsertWithoutDeletes) {
  Page oldPage = Old({u"one", u"three"});
  Page newPage = New({u"one", u"two", u"three"});
  const std::string expected = Dump(newPage.top);
  ASSERT_EQ(Compute(oldPage, newPage), 1);
  EXPECT_EQ(Regions(), 1);
  EXPECT_EQ(OfType(kDiffInsert), 1);
  EXPECT_EQ(OfType(kDiffDelete), 0);
  ApplyAndExpect(oldPage, expected);
  // The old paragraph "three" must still be the last child, which shows that the new one was put
  // in front of it and nothing was rebuilt.
  EXPECT_EQ(oldPage.body->LastChildRaw(), oldPage.paragraphs[1]);
}

// A range from inside "two" to inside "three" would hold the end of one paragraph and the start of
// the other without their counterparts. The range therefore grows to lie between "one" and "four".
TEST_F(RunDiffTest, ChangesInNeighbouringParagraphsEncloseBothWhole) {
  Page oldPage = Old({u"one", u"two", u"three", u"four"});
  Page newPage = New({u"one", u"TWO", u"THREE", u"four"});
  const std::string expected = Dump(newPage.top);
  ASSERT_EQ(Compute(oldPage, newPage), 1);
  // Every container with one event inside the range has both inside.
  EXPECT_EQ(changed_.start, RunPos().Set(oldPage.paragraphs[0], kOffsetAfter));
  EXPECT_EQ(changed_.end, RunPos().Set(oldPage.paragraphs[3], kOffsetBefore));
  ApplyAndExpect(oldPage, expected);
}

// Swaps one directive for another with different markup, first of the same tag and then of a
// different one. The delete region is marked as replaced in both cases, but the insert region is
// marked equal only when the tags match.
TEST_F(RunDiffTest, ServerBlockReplacedByOneOfItsKindIsEqualOnBothSides) {
  constexpr int kPhp = 7, kAsp = 8;  // two directive types
  const struct {
    int newType;
    int insertEqual;
  } cases[] = {{kPhp, 1}, {kAsp, 0}};
  for (const auto& c : cases) {
    Page oldPage = Old({u"text"});
    tree_.Directive(oldPage.body, u"<?php echo 1; ?>")->tag = kPhp;
    Page newPage = New({u"text"});
    tree_.Directive(newPage.body, u"<?php echo 2; ?>")->tag = c.newType;
    const std::string expected = Dump(newPage.top);
    ASSERT_EQ(Compute(oldPage, newPage), 1);
    ASSERT_EQ(changes_.size(), 4u);
    EXPECT_EQ(changes_[1].type, kDiffDelete);
    EXPECT_EQ(changes_[0].equal, 1);  // the delete region is a replacement
    EXPECT_EQ(changes_[3].type, kDiffInsert);
    EXPECT_EQ(changes_[2].equal, c.insertEqual) << c.newType;
    ApplyAndExpect(oldPage, expected);
    // The list belongs to the fixture and outlives the case, so it is emptied before the next
    // Compute.
    changes_.clear();
  }
}

// Both texts are a single space and hash alike, since the hash of a text run leaves out its tag.
// Only the tag test in RunDiffRunsEqual keeps them apart, so a delete and an insert must follow.
TEST_F(RunDiffTest, TextOfAnotherSubtypeIsAChange) {
  Page oldPage = Old({u" "});
  oldPage.paragraphs[0]->FirstChildRaw()->tag = TEXT_BLANK;
  Page newPage = New({u" "});
  newPage.paragraphs[0]->FirstChildRaw()->tag = TEXT_NONBLANK;
  const std::string expected = Dump(newPage.top);
  ASSERT_EQ(Compute(oldPage, newPage), 1);
  EXPECT_EQ(OfType(kDiffDelete), 1);
  EXPECT_EQ(OfType(kDiffInsert), 1);
  ApplyAndExpect(oldPage, expected);
}

// Covers removal, additions at both ends, reversed order, a BODY that becomes empty and a BODY
// that starts empty. Only the final tree is checked, since how the differ pairs reordered
// paragraphs is left open.
TEST_F(RunDiffTest, DeletedAndReplacedContentMatchesTheNewTree) {
  const struct {
    std::vector<std::u16string_view> before, after;
  } cases[] = {
      {{u"one", u"two", u"three"}, {u"one", u"three"}},
      {{u"one", u"two"}, {u"zero", u"one", u"two", u"three"}},
      {{u"a", u"b", u"c"}, {u"c", u"b", u"a"}},
      {{u"a"}, {}},
      {{}, {u"a", u"b"}},
  };
  for (const auto& c : cases) {
    RunDiff diff;
    RunRange changed;
    std::vector<RunDiffChange> changes;
    Page oldPage = Build(tree_.Top(), c.before);
    Page newPage = Build(tree_.Factory().CreateContainer(RUN_CONTAINER, 0, nullptr, nullptr), c.after);
    const std::string expected = Dump(newPage.top);
    DiffDocument document(&tree_.Factory(), oldPage.body);
    ASSERT_EQ(diff.Setup(oldPage.top, newPage.top), 1);
    ASSERT_EQ(diff.Compute(&changed, &changes, &document), 1);
    diff.Apply(changed, changes, &document);
    EXPECT_EQ(Dump(oldPage.top), expected);
  }
}

// The first two texts differ from index 37 on, past the 29 characters that the hash takes in, so
// they share a hash and only RunDiffRunsEqual tells them apart. Each text has its own P, because
// RunDiffHash reads on through neighbouring text runs.
TEST(RunDiffHashTest, HashesLieInRangeAndIgnoreCharactersPastTheTwentyNinth) {
  TestTree tree;
  ::Run* top = tree.Top();
  ::Run* a = tree.Text(tree.Element(top, TAG_P), u"0123456789012345678901234567890123456789");
  ::Run* b = tree.Text(tree.Element(top, TAG_P), u"0123456789012345678901234567890123456XYZ");
  ::Run* c = tree.Text(tree.Element(top, TAG_P), u"X123456789");
  EXPECT_EQ(RunDiffHash(a, 0), RunDiffHash(b, 0));
  EXPECT_NE(RunDiffHash(a, 0), RunDiffHash(c, 0));
  EXPECT_FALSE(RunDiffRunsEqual(a, b));
  // Containers are hashed as leaving events here and texts as entering ones, so both seeds are
  // tried against the range.
  for (::Run* run : {a, b, c, a->parent, top}) {
    const int hash = RunDiffHash(run, run->IsContainer() ? 1 : 0);
    EXPECT_GE(hash, -8090);
    EXPECT_LE(hash, -1);
  }
  EXPECT_NE(RunDiffHash(a->parent, 0), RunDiffHash(a->parent, 1));
}

// The same text run is asked about twice. As a delete it counts, because its parent STYLE is in
// the list; as an insert only the run itself is looked at, and the text is not in the list.
TEST(RunDiffChangeTest, AffectsTagsLooksAtDeletedRunsAncestors) {
  TestTree tree;
  ::Run* style = tree.Element(tree.Top(), TAG_STYLE);
  ::Run* text = tree.Text(style, u"p {}");
  const int styleTags[] = {TAG_STYLE, TAG_LINK, -1};
  RunDiffChange change;
  change.type = kDiffDelete;
  change.runA = text;
  EXPECT_TRUE(change.AffectsTags(styleTags));
  change.type = kDiffInsert;
  EXPECT_FALSE(change.AffectsTags(styleTags));
}

}  // namespace

namespace {

// "[P a [B b]]" builds P holding text "a " and B holding "b"; tags by name.
void BuildMarkup(TestTree& tree, ::Run* parent, std::u16string_view markup) {
  // Holds the chain of open elements; the last one receives new children. The parent stays at the
  // bottom, so the markup needs as many closing brackets as opening ones.
  std::vector<::Run*> open{parent};
  size_t i = 0;
  while (i < markup.size()) {
    if (markup[i] == u'[') {
      // A space must follow each tag name, even in an empty element such as "[P ]". That one space
      // is skipped and does not become text.
      size_t end = markup.find(u' ', i);
      const std::u16string_view name = markup.substr(i + 1, end - i - 1);
      // A name that is not in the list below becomes a SPAN.
      int tag = TAG_SPAN;
      if (name == u"P") tag = TAG_P;
      if (name == u"B") tag = TAG_B;
      if (name == u"I") tag = TAG_I;
      if (name == u"DIV") tag = TAG_DIV;
      if (name == u"UL") tag = TAG_UL;
      if (name == u"LI") tag = TAG_LI;
      open.push_back(tree.Element(open.back(), tag));
      i = end + 1;
    } else if (markup[i] == u']') {
      open.pop_back();
      ++i;
    } else {
      // Text runs up to the next bracket. After the last one end is npos, which substr cuts to the
      // end of the string, and i = end then stops the loop.
      const size_t end = markup.find_first_of(u"[]", i);
      tree.Text(open.back(), markup.substr(i, end - i));
      i = end;
    }
  }
}

TEST(RunDiffApplyTest, OldTreeBecomesTheNewTree) {
  const struct {
    std::u16string_view before, after;
    // The expected number of regions, or -1 where only the final tree matters. A replaced place
    // gives two, one for the delete and one for the insert, so changing b and d around an
    // unchanged c gives 4.
    int regions;
  } cases[] = {
      {u"[P a [B bold] c]", u"[P a [B bolder] c]", 2},
      {u"[P a [B bold] c]", u"[P a [I bold] c]", 2},
      {u"[P a [B bold] c]", u"[P a bold c]", 2},
      {u"[DIV [P one][P two]]", u"[P one][DIV [P two]]", -1},
      {u"[UL [LI a][LI b][LI c]]", u"[UL [LI a][LI c][LI b]]", -1},
      {u"[P x][P y][P z]", u"[P z][P y][P x]", -1},
      {u"[P same][DIV [P in]]", u"[P same][DIV [P in][P more]]", 1},
      {u"[P a][P b][P c][P d][P e]", u"[P a][P B][P c][P D][P e]", 4},
  };
  for (const auto& c : cases) {
    TestTree tree;
    ::Run* oldTop = tree.Top();
    ::Run* oldBody = tree.Element(oldTop, TAG_BODY);
    BuildMarkup(tree, oldBody, c.before);
    ::Run* newTop = tree.Factory().CreateContainer(RUN_CONTAINER, 0, nullptr, nullptr);
    // The new tree is built from the factory and not from TestTree, because Apply consumes it and
    // the test tree must not own it.
    newTop->AppendChild(tree.Factory().CreateElement(TAG_BODY, nullptr, nullptr));
    BuildMarkup(tree, newTop->FirstChildRaw(), c.after);
    const std::string expected = Dump(newTop);
    DiffDocument document(&tree.Factory(), oldBody);
    RunDiff diff;
    RunRange changed;
    std::vector<RunDiffChange> changes;
    ASSERT_EQ(diff.Setup(oldTop, newTop), 1);
    ASSERT_EQ(diff.Compute(&changed, &changes, &document), 1);
    int regions = 0;
    for (const RunDiffChange& change : changes) regions += change.type == kDiffRegion;
    if (c.regions > 0) {
      EXPECT_EQ(regions, c.regions);
    }
    diff.Apply(changed, changes, &document);
    EXPECT_EQ(Dump(oldTop), expected);
  }
}

// The text run whose text is exactly text, in pre-order.
::Run* FindText(::Run* top, std::u16string_view text) {
  // A stack in place of recursion. Children are pushed from last to first, so the first child is
  // taken first and the earliest match in the document is returned. A null result means no run has
  // exactly this text.
  std::vector<::Run*> open{top};
  while (!open.empty()) {
    ::Run* run = open.back();
    open.pop_back();
    if (run->kind == RUN_TEXT) {
      CString chars;
      run->GetText(chars);
      if (std::u16string_view(chars.GetString(), chars.GetLength()) == text) return run;
    }
    if (!run->IsContainer()) continue;
    for (::Run* child = run->LastChildRaw(); child; child = child->PrevRaw()) open.push_back(child);
  }
  return nullptr;
}

// A document that records the replacement in a real edit history.
class HistoryDocument : public DiffDocument {
 public:
  HistoryDocument(ICorvelRunFactory* factory, ::Run* body) : DiffDocument(factory, body), history(factory) {
    // An empty selection at the start of BODY. It serves as the caret for each history step, and
    // undo and redo are begun with it.
    caret.Set(body, kOffsetInsideStart, body, kOffsetInsideStart, 2);
  }
  int BeginEdit(const EditDescriptor& descriptor) override {
    return history.BeginStep(caret, descriptor, caret, false) ? 1 : 0;
  }
  int EndEdit() override { return history.EndStep(false); }
  // Saves the range before Apply changes it; this is what lets Undo rebuild the old tree.
  int BeginRangeEdit(const RunRange& range) override { return history.SaveRange(range); }
  // The step must have been closed by EndEdit first. A failed ASSERT_TRUE leaves only this
  // function, so the test goes on and its next dump comparison fails as well.
  void Undo() {
    ASSERT_TRUE(history.BeginUndo(caret));
    while (history.NextUndoRecord()) history.ApplyUndoRecord();
    history.EndUndo();
  }
  void Redo() {
    ASSERT_TRUE(history.BeginRedo(caret));
    while (history.NextRedoRecord()) history.ApplyRedoRecord();
    history.EndRedo();
  }

  EditHistory history;
  RunRange caret;
};

// Runs matched to a run inside an inserted container move into it: the old
// runs stand in the new places (unchanged ones whole, changed containers with
// their content edited in place), so nothing that stayed loses its identity.
TEST(RunDiffApplyTest, MatchedRunsMoveIntoInsertedContainersKeepingTheirRuns) {
  const struct {
    std::u16string_view before, after;
    std::vector<std::u16string_view> kept;  // texts whose runs and parents stay
    bool replaced;                          // a changed container takes its copy's place
  } cases[] = {
      {u"[P one][P two]", u"[DIV [P one]][P two]", {u"one", u"two"}, false},
      {u"[P one][P two]", u"[DIV [P one][P two]]", {u"one", u"two"}, false},
      {u"[P one][P two]", u"[P zero][DIV [P one][P new]][P two]", {u"one", u"two"}, false},
      {u"[P a][P b][P c]", u"[UL [LI [P a]][LI [P b]]][P c]", {u"a", u"b", u"c"}, false},
      {u"[P one [B b] tail][P two]", u"[DIV [P one [B b] changed]][P two]", {u"one ", u"b", u"two"}, true},
      {u"[P x][DIV [P one [I i]]][P y]",
       u"[P x][DIV [UL [LI [P one [I i] more]]]][P y]",
       {u"x", u"one ", u"i", u"y"},
       true},
      {u"[P one][P two]", u"[DIV one][P two]", {u"two"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(pl::ToUtf8(CString(c.after.data(), static_cast<int>(c.after.size()))));
    TestTree tree;
    ::Run* oldTop = tree.Top();
    ::Run* oldBody = tree.Element(oldTop, TAG_BODY);
    BuildMarkup(tree, oldBody, c.before);
    ::Run* newTop = tree.Factory().CreateContainer(RUN_CONTAINER, 0, nullptr, nullptr);
    newTop->AppendChild(tree.Factory().CreateElement(TAG_BODY, nullptr, nullptr));
    BuildMarkup(tree, newTop->FirstChildRaw(), c.after);
    const std::string expected = Dump(newTop);
    // Pairs each run with its parent before the edit. Both must be the same after Apply: the
    // paragraph moves into the new container and takes its text along.
    std::vector<std::pair<::Run*, ::Run*>> kept;
    for (std::u16string_view text : c.kept) {
      ::Run* run = FindText(oldTop, text);
      ASSERT_NE(run, nullptr);
      kept.emplace_back(run, run->parent);
    }
    // Needed for the undo check, as Apply changes the old tree in place.
    const std::string original = Dump(oldTop);
    HistoryDocument document(&tree.Factory(), oldBody);
    RunDiff diff;
    RunRange changed;
    std::vector<RunDiffChange> changes;
    ASSERT_EQ(diff.Setup(oldTop, newTop), 1);
    ASSERT_EQ(diff.Compute(&changed, &changes, &document), 1);
    int replacements = 0;
    for (const RunDiffChange& change : changes) replacements += change.type == kDiffReplaceContainer;
    // A paragraph that moves unchanged must not give a container replacement; one whose content
    // also changed must give at least one.
    EXPECT_EQ(replacements > 0, c.replaced);
    diff.Apply(changed, changes, &document);
    EXPECT_EQ(Dump(oldTop), expected);
    for (size_t i = 0; i < kept.size(); ++i) {
      ::Run* run = FindText(oldTop, c.kept[i]);
      EXPECT_EQ(run, kept[i].first) << pl::ToUtf8(CString(c.kept[i].data(), static_cast<int>(c.kept[i].size())));
      // EXPECT_EQ does not stop the test, so a text that was not found must not be followed to its
      // parent.
      if (run) {
        EXPECT_EQ(run->parent, kept[i].second);
      }
    }
    // Every place a run left or entered was saved: undo gives the old tree.
    document.CommitRangeEdit(document.caret, 0, 0);
    EXPECT_EQ(document.EndEdit(), 1);
    document.Undo();
    EXPECT_EQ(Dump(oldTop), original);
    document.Redo();
    EXPECT_EQ(Dump(oldTop), expected);
  }
}

// Random pages and random edits of them (wrapping, unwrapping, removing,
// adding, retagging, retyping): the old tree always becomes the new one, and
// undo always gives the old tree back.
struct Node {
  std::u16string tag;  // empty for text
  std::u16string text;
  // std::vector accepts Node as its element type here although Node is not complete yet.
  std::vector<Node> children;
};

// Writes nodes in the form BuildMarkup reads. Neighbouring text nodes are joined without a border,
// so "alpha1" and "beta2" become the one text run "alpha1beta2".
std::u16string Markup(const std::vector<Node>& nodes) {
  std::u16string out;
  for (const Node& node : nodes)
    out += node.tag.empty() ? node.text : u"[" + node.tag + u" " + Markup(node.children) + u"]";
  return out;
}

class RandomPages {
 public:
  explicit RandomPages(unsigned seed) : state_(seed) {}
  // A linear congruential generator, so a fixed seed repeats the same rounds on each run. The low
  // bits of such a generator have short periods, so the result is taken from the bits above the
  // lowest 16. n must be greater than 0; the result is 0 to n - 1.
  int Next(int n) {
    state_ = state_ * 1103515245u + 12345u;
    return static_cast<int>((state_ >> 16) % static_cast<unsigned>(n));
  }
  std::vector<Node> Children(int depth) {
    std::vector<Node> out;
    for (int i = 0, n = 1 + Next(3); i < n; ++i) out.push_back(Make(depth));
    return out;
  }
  Node Make(int depth) {
    static const char16_t* const kTags[] = {u"P", u"DIV", u"B", u"I", u"UL", u"LI"};
    // At depth 3 only text is made, which ends the recursion. Above that, one draw in three gives
    // text.
    if (depth >= 3 || Next(3) == 0) return Text();
    // A braced list is evaluated from left to right, so the tag is drawn before the children.
    return {kTags[Next(6)], u"", Children(depth + 1)};
  }
  Node Text() {
    static const char16_t* const kWords[] = {u"alpha", u"beta", u"gamma", u"delta"};
    return {u"", std::u16string(kWords[Next(4)]) + static_cast<char16_t>(u'0' + Next(10)), {}};
  }
  // One random change somewhere in the list.
  void Mutate(std::vector<Node>& nodes, int depth) {
    // An earlier change may have erased the last node, and Next must not be called with 0.
    if (nodes.empty()) {
      nodes.push_back(Make(depth));
      return;
    }
    Node& node = nodes[Next(static_cast<int>(nodes.size()))];
    // Goes down a level half of the time when the chosen node has children. Otherwise the change
    // is made in this list, at a place drawn anew.
    if (!node.tag.empty() && !node.children.empty() && Next(2)) return Mutate(node.children, depth + 1);
    const int at = Next(static_cast<int>(nodes.size()));
    switch (Next(6)) {
      case 0: {  // wrap a run of siblings
        // The count stays within the list: with 4 nodes and at = 1 it is 1 to 3.
        const int count = 1 + Next(static_cast<int>(nodes.size()) - at);
        Node wrapper{Next(2) ? u"DIV" : u"LI", u"", {}};
        wrapper.children.assign(nodes.begin() + at, nodes.begin() + at + count);
        nodes.erase(nodes.begin() + at, nodes.begin() + at + count);
        nodes.insert(nodes.begin() + at, wrapper);
        break;
      }
      case 1:  // unwrap
        if (!nodes[at].tag.empty()) {
          // The children are copied first, because erasing the node destroys them.
          std::vector<Node> inner = nodes[at].children;
          nodes.erase(nodes.begin() + at);
          nodes.insert(nodes.begin() + at, inner.begin(), inner.end());
        }
        break;
      case 2: nodes.erase(nodes.begin() + at); break;
      case 3: nodes.insert(nodes.begin() + at, Make(depth)); break;
      case 4:
        if (!nodes[at].tag.empty()) nodes[at].tag = nodes[at].tag == u"P" ? u"DIV" : u"P";
        break;
      default: nodes[at] = Text(); break;
    }
  }

 private:
  unsigned state_;
};

// Each round makes a page, changes a copy of it one to three times and diffs the two. Edits can
// cancel out or change nothing, such as unwrapping a text, so a round may end with no difference.
TEST(RunDiffApplyTest, RandomEditsAlwaysGiveTheNewTreeAndUndoTheOld) {
  RandomPages random(20261213);
  int differing = 0;
  for (int round = 0; round < 200; ++round) {
    std::vector<Node> before = random.Children(0);
    std::vector<Node> after = before;
    for (int i = 0, n = 1 + random.Next(3); i < n; ++i) random.Mutate(after, 0);
    SCOPED_TRACE(pl::ToUtf8(CString((Markup(before) + u" => " + Markup(after)).c_str())));
    TestTree tree;
    ::Run* oldTop = tree.Top();
    ::Run* oldBody = tree.Element(oldTop, TAG_BODY);
    BuildMarkup(tree, oldBody, Markup(before));
    ::Run* newTop = tree.Factory().CreateContainer(RUN_CONTAINER, 0, nullptr, nullptr);
    newTop->AppendChild(tree.Factory().CreateElement(TAG_BODY, nullptr, nullptr));
    BuildMarkup(tree, newTop->FirstChildRaw(), Markup(after));
    const std::string original = Dump(oldTop);
    const std::string expected = Dump(newTop);
    HistoryDocument document(&tree.Factory(), oldBody);
    RunDiff diff;
    RunRange changed;
    std::vector<RunDiffChange> changes;
    ASSERT_EQ(diff.Setup(oldTop, newTop), 1);
    if (!diff.Compute(&changed, &changes, &document)) {
      // A result of 0 from Compute is checked too: it is right only if both trees dump alike.
      EXPECT_EQ(original, expected);
      tree.Factory().Free(newTop);
      continue;
    }
    ++differing;
    diff.Apply(changed, changes, &document);
    ASSERT_EQ(Dump(oldTop), expected);
    document.CommitRangeEdit(document.caret, 0, 0);
    document.EndEdit();
    // Undo and redo both run on the tree that Apply changed, so the saved range must cover each
    // place it touched.
    document.Undo();
    ASSERT_EQ(Dump(oldTop), original);
    document.Redo();
    ASSERT_EQ(Dump(oldTop), expected);
  }
  // Guards against a test that proves nothing: more than 150 of the 200 rounds must have had a
  // real difference to apply.
  EXPECT_GT(differing, 150);
}

}  // namespace

namespace {

// One locked object: from its begin marker to after its end marker.
class OneLockedObject : public LockedRegionQueries {
 public:
  OneLockedObject(::Run* begin, ::Run* end) : begin_(begin), end_(end) {}
  int ClipRangeToEditable(RunRange*, int, int, int, int) override { return 0; }
  bool ExtendRangeOverLockedObjects(RunRange* range) override {
    // Only a range that starts at the begin marker is widened; any other is left alone and
    // reported as unchanged.
    if (range->start.run != begin_) return false;
    range->end.Set(end_, kOffsetAfter);
    return true;
  }

 private:
  ::Run* begin_;
  ::Run* end_;
};

// The new source has the begin marker but not the end marker. Deleting the end marker alone would
// break up the locked object, so the region must reach from the begin marker to after the end
// marker.
TEST(RunDiffLockTest, ChangeInsideLockedRegionWidensToTheWholeObject) {
  TestTree tree;
  ::Run* top = tree.Top();
  ::Run* body = tree.Element(top, TAG_BODY);
  tree.Text(tree.Element(body, TAG_P), u"before");
  ::Run* begin = tree.EmptyTag(body, TAG_QV_BEGINLOCK);
  ::Run* lockedText = tree.Text(tree.Element(body, TAG_P), u"locked");
  ::Run* end = tree.EmptyTag(body, TAG_QV_ENDLOCK);
  tree.Text(tree.Element(body, TAG_P), u"after");
  // The new source lost the end marker: the lock pair goes whole.
  ::Run* newTop = tree.Factory().CreateContainer(RUN_CONTAINER, 0, nullptr, nullptr);
  ::Run* newBody = tree.Factory().CreateElement(TAG_BODY, nullptr, nullptr);
  newTop->AppendChild(newBody);
  BuildMarkup(tree, newBody, u"[P before]");
  newBody->AppendChild(tree.Factory().CreateEmptyTag(TAG_QV_BEGINLOCK, nullptr, nullptr, false));
  BuildMarkup(tree, newBody, u"[P locked][P after]");
  const std::string expected = Dump(newTop);

  OneLockedObject locks(begin, end);
  DiffDocument document(&tree.Factory(), body);
  document.locks = &locks;
  RunDiff diff;
  RunRange changed;
  std::vector<RunDiffChange> changes;
  ASSERT_EQ(diff.Setup(top, newTop), 1);
  ASSERT_EQ(diff.Compute(&changed, &changes, &document), 1);
  ASSERT_FALSE(changes.empty());
  EXPECT_EQ(changes[0].type, kDiffRegion);
  EXPECT_EQ(changes[0].range.end, RunPos().Set(end, kOffsetAfter));
  int deletes = 0;
  for (const RunDiffChange& change : changes) {
    if (change.type == kDiffDelete) {
      ++deletes;
      // The begin marker is deleted although the new source has one as well; the one in the final
      // tree comes from the new source.
      EXPECT_TRUE(change.runA == begin || change.runA == end) << change.runA->tag;
    }
  }
  EXPECT_EQ(deletes, 2);
  // The region counts its own changes, here the two deletes. The locked paragraph lies inside the
  // region but is matched, so it is not among them.
  EXPECT_EQ(changes[0].changeCount, 2);
  diff.Apply(changed, changes, &document);
  EXPECT_EQ(Dump(top), expected);
  EXPECT_EQ(lockedText->parent->parent, body);  // unchanged content keeps its runs
}

}  // namespace

namespace {

TEST(RunDiffTopTest, TopRunsOfDifferentTagsArePairedAndKept) {
  TestTree tree;
  ::Run* top = tree.Top();
  ::Run* body = tree.Element(top, TAG_BODY);
  BuildMarkup(tree, body, u"[P a]");
  ::Run* newTop = tree.Factory().CreateContainer(RUN_CONTAINER, TAG_SPAN, nullptr, nullptr);
  ::Run* newBody = tree.Factory().CreateElement(TAG_BODY, nullptr, nullptr);
  newTop->AppendChild(newBody);
  BuildMarkup(tree, newBody, u"[P b]");
  DiffDocument document(&tree.Factory(), body);
  RunDiff diff;
  RunRange changed;
  std::vector<RunDiffChange> changes;
  ASSERT_EQ(diff.Setup(top, newTop), 1);
  ASSERT_EQ(diff.Compute(&changed, &changes, &document), 1);
  // The top run holds the whole document, so no change may name it as the old run, even when the
  // new top has another tag.
  for (const RunDiffChange& change : changes) EXPECT_NE(change.runA, top);
  diff.Apply(changed, changes, &document);
  EXPECT_EQ(top->FirstChildRaw(), body);
  CString text;
  // The path is BODY, its P and the text of that P: the change below the top runs must still be
  // applied.
  body->FirstChildRaw()->FirstChildRaw()->GetText(text);
  EXPECT_EQ(text, u"b");
}

}  // namespace
