/*
 * Tests how a selection is split into parts, with fake selection states over a small tree of runs.
 * The object tests wrap a GridState, ObjectsState or ItemsState in an OwningSelectionData, attach
 * it to a table, holder or list run, span that run with a range and collect the parts through
 * AllParts. The plain tests attach no data and expect the range itself. Expected positions are
 * normalized ones, so they often lie in a neighbouring or nested text and not in the run that was
 * enumerated.
 */
#include "engine/model/selection/selection_iterator.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/locked_region_set.h"
#include "engine/model/runs/run_data.h"
#include "engine/model/runs/run_test_tree.h"
#include "engine/model/selection/object_selections.h"

namespace {

// A cell selection over a grid of cell runs; a null run is a cell that a
// span covers.
class GridState : public ViewItemTableState {
 public:
  // Every cell starts out selected, also one that does not exist, so a test only has to deselect.
  // The run pointers are copied, so a later change to the caller's own table has no effect here.
  explicit GridState(std::vector<std::vector<::Run*>> grid) : grid_(std::move(grid)) {
    for (const auto& row : grid_) selected_.emplace_back(row.size(), true);
  }
  bool IsSameSelection(const SelectionState* other) const override { return other == this; }
  int RowCount() const override { return static_cast<int>(grid_.size()); }
  // Taken from the first row, so all rows must be equally long.
  int ColumnCount() const override { return grid_.empty() ? 0 : static_cast<int>(grid_[0].size()); }
  bool CellExists(int row, int column) const override { return grid_[row][column] != nullptr; }
  bool IsCellSelected(int row, int column) const override { return selected_[row][column]; }
  ::Run* GetCellRun(int row, int column) const override { return grid_[row][column]; }
  // Needs at least one cell, and runs in the first and last place, since the span is built from
  // these two.
  int GetRange(RunRange* out) const override {
    out->SetRunSpan(grid_[0][0], grid_.back().back());
    return 1;
  }
  void Select(int row, int column, bool on) { selected_[row][column] = on; }
  void MarkCell(int row, int column, bool mark) override { Select(row, column, mark); }
  void UpdateAllCells(bool mark, bool) override {
    for (auto& row : selected_) row.assign(row.size(), mark);
  }
  void GrowRowsAtStart(int) override {}
  void GrowColumnsAtStart(int) override {}

 private:
  std::vector<std::vector<::Run*>> grid_;
  std::vector<std::vector<bool>> selected_;
};

class ObjectsState : public MultiObjectSelection {
 public:
  // With single set, the iterator returns that run and does not ask for the list, so runs may stay
  // empty.
  explicit ObjectsState(std::vector<::Run*> runs, ::Run* single = nullptr) : runs_(std::move(runs)), single_(single) {}
  bool IsSameSelection(const SelectionState* other) const override { return other == this; }
  ::Run* GetSingleRun() const override { return single_; }
  void GetRuns(std::vector<::Run*>& out) const override { out = runs_; }

 private:
  std::vector<::Run*> runs_;
  ::Run* single_;
};

class ItemsState : public NumberedItemSelection {
 public:
  // selected must be as long as items, because the iterator asks IsItemSelected for each index
  // below ItemCount.
  ItemsState(std::vector<::Run*> items, std::vector<bool> selected) : items_(std::move(items)), selected_(selected) {}
  bool IsSameSelection(const SelectionState* other) const override { return other == this; }
  int ItemCount() const override { return static_cast<int>(items_.size()); }
  bool IsItemSelected(int index) const override { return selected_[index]; }
  ::Run* GetItemRun(int index) const override { return items_[index]; }

 private:
  std::vector<::Run*> items_;
  std::vector<bool> selected_;
};

// Selection data that owns one state and hands it out as the active one.
class OwningSelectionData : public SelectionRunData {
 public:
  // Takes ownership of the state. A test that keeps its own pointer to change the state may use it
  // only while this data lives.
  explicit OwningSelectionData(SelectionState* state) : state_(state) {}
  ~OwningSelectionData() override { delete state_; }
  SelectionState* GetActiveState() const override { return state_; }
  SelectionState* GetStoredState() const override { return state_; }

 private:
  SelectionState* state_;
};

// Moves every part's start one character on.
class ShiftingLocks : public LockedRegionQueries {
 public:
  int ClipRangeToEditable(RunRange* range, int, int, int, int) override {
    ++range->start.offset;
    return 1;
  }
  bool ExtendRangeOverLockedObjects(RunRange*) override { return false; }
};

std::vector<RunRange> AllParts(SelectionIterator& iterator, LockedRegionQueries* locks = nullptr) {
  std::vector<RunRange> parts;
  RunRange part;
  while (iterator.Iterate(&part, locks)) {
    parts.push_back(part);
    // Stops at 101 parts, so an iterator that never reports its end fails a size check and does
    // not hang the test.
    if (parts.size() > 100) break;
  }
  return parts;
}

class SelectionIteratorTest : public ::testing::Test {
 protected:
  SelectionIteratorTest() { top = tree.Top(); }

  // A TABLE of rows x columns cells, each holding one text run.
  ::Run* Table(int rows, int columns, std::vector<std::vector<::Run*>>& cells, std::vector<::Run*>& texts) {
    ::Run* table = tree.Element(top, TAG_TABLE);
    for (int r = 0; r < rows; ++r) {
      ::Run* tr = tree.Element(table, TAG_TR);
      // cells is indexed by row and column, while texts is flat and filled row by row: in a 2 x 3
      // table the text of cell (1, 2) is texts[5].
      cells.emplace_back();
      for (int c = 0; c < columns; ++c) {
        ::Run* td = tree.Element(tr, TAG_TD);
        cells.back().push_back(td);
        texts.push_back(tree.Text(td, u"cell"));
      }
    }
    return table;
  }

  TestTree tree;
  ::Run* top;
};

TEST_F(SelectionIteratorTest, PlainSelectionIsOnePart) {
  ::Run* text = tree.Text(top, u"plain");
  const RunRange range(At(text, 1), At(text, 3), 2);
  SelectionIterator iterator(range);
  const std::vector<RunRange> parts = AllParts(iterator);
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_EQ(parts[0], range);
  RunRange current;
  EXPECT_EQ(iterator.GetCurrentRange(&current), 1);
  EXPECT_EQ(current, range);
}

TEST_F(SelectionIteratorTest, APlainPartEditedAwayIsNotReadAgain) {
  ::Run* text = tree.Text(top, u"plain");
  const RunRange range(At(text, kOffsetBefore), At(text, kOffsetAfter), 2);
  SelectionIterator iterator(range);
  RunRange part;
  ASSERT_EQ(iterator.Iterate(&part, nullptr), 1);
  // The command working on the part removes its run.
  text->Unlink();
  tree.Factory().Free(text);
  // Both ends of the iterator's range still name the freed run, so this call has to return 0
  // before it asks the range for its selection data.
  EXPECT_EQ(iterator.Iterate(&part, nullptr), 0);
  // Sets only counters and a flag and leaves the range alone, so it can run although the run is
  // gone.
  iterator.Reset();
}

TEST_F(SelectionIteratorTest, CellGridYieldsEachCellRowByRow) {
  std::vector<std::vector<::Run*>> cells;
  std::vector<::Run*> texts;
  ::Run* table = Table(2, 3, cells, texts);
  auto* grid = new GridState(cells);
  table->SetSelectionData(new OwningSelectionData(grid));
  RunRange whole;
  whole.SetRunSpan(table, table);

  SelectionIterator iterator(whole);
  const std::vector<RunRange> parts = AllParts(iterator);
  ASSERT_EQ(parts.size(), 6u);
  // Part i belongs to cell (i / 3, i % 3), so part 4 is cell (1, 1). The end is expected behind
  // the 4 characters of "cell", because normalizing moves it there from the inside end of the TD.
  for (size_t i = 0; i < parts.size(); ++i)
    EXPECT_EQ(parts[i], RunRange(At(cells[i / 3][i % 3], kOffsetInsideStart), At(texts[i], 4), 2)) << i;

  RunRange current;
  iterator.GetCurrentRange(&current);
  // The state's own span is expected, from before the first cell to after the last, and not the
  // TABLE range the iterator was made with.
  EXPECT_EQ(current, RunRange(At(cells[0][0], kOffsetBefore), At(cells[1][2], kOffsetAfter), 2));
  EXPECT_TRUE(RangeSelectsCellBlock(whole));

  // The first pass has used up the rows; without Reset the second would give no parts.
  iterator.Reset();
  ShiftingLocks locks;
  const std::vector<RunRange> clipped = AllParts(iterator, &locks);
  ASSERT_EQ(clipped.size(), 6u);
  EXPECT_EQ(clipped[0].start.offset, kOffsetInsideStart + 1);
}

TEST_F(SelectionIteratorTest, CellsCoveredBySpansAreSkipped) {
  std::vector<std::vector<::Run*>> cells;
  std::vector<::Run*> texts;
  ::Run* table = Table(2, 2, cells, texts);
  // Has to come before GridState copies the grid. Four cells with one null leave three parts.
  cells[1][1] = nullptr;
  auto* grid = new GridState(cells);
  table->SetSelectionData(new OwningSelectionData(grid));
  RunRange whole;
  whole.SetRunSpan(table, table);
  SelectionIterator iterator(whole);
  EXPECT_EQ(AllParts(iterator).size(), 3u);
  EXPECT_TRUE(RangeSelectsCellBlock(whole));
  grid->Select(0, 0, false);
  EXPECT_FALSE(RangeSelectsCellBlock(whole));  // (0, 1) and (1, 0) leave (0, 0) out
  grid->Select(0, 0, true);
  grid->Select(1, 0, false);
  EXPECT_TRUE(RangeSelectsCellBlock(whole));  // the first row
  grid->Select(0, 0, false);
  grid->Select(0, 1, false);
  EXPECT_FALSE(RangeSelectsCellBlock(whole));  // nothing selected
}

TEST_F(SelectionIteratorTest, MultiObjectSelectionYieldsEachObjectAndRestarts) {
  ::Run* holder = tree.Element(top, TAG_DIV);
  std::vector<::Run*> objects;
  for (int i = 0; i < 3; ++i) {
    // The text gives the start of each part somewhere to go: the position before the image
    // normalizes to offset 1, the end of "x".
    tree.Text(holder, u"x");
    objects.push_back(tree.EmptyTag(holder, TAG_IMG));
  }
  holder->SetSelectionData(new OwningSelectionData(new ObjectsState(objects)));
  RunRange whole;
  whole.SetRunSpan(holder, holder);
  SelectionIterator iterator(whole);
  std::vector<RunRange> parts = AllParts(iterator);
  ASSERT_EQ(parts.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(parts[i].start, At(objects[i]->GetPrevSibling(), 1)) << i;
    EXPECT_EQ(parts[i].end, At(objects[i], kOffsetAfter)) << i;
  }
  EXPECT_EQ(iterator.Reset(), 0);
  RunRange first;
  ASSERT_EQ(iterator.Iterate(&first, nullptr), 1);
  EXPECT_EQ(first, parts[0]);
}

TEST_F(SelectionIteratorTest, SingleObjectAndEmptyObjectLists) {
  ::Run* holder = tree.Element(top, TAG_DIV);
  ::Run* image = tree.EmptyTag(holder, TAG_IMG);
  holder->SetSelectionData(new OwningSelectionData(new ObjectsState({}, image)));
  RunRange whole;
  whole.SetRunSpan(holder, holder);
  SelectionIterator single(whole);
  const std::vector<RunRange> one = AllParts(single);
  ASSERT_EQ(one.size(), 1u);
  // No text stands before this image, so the start normalizes to the inside start of the holder.
  EXPECT_EQ(one[0], RunRange(At(holder, kOffsetInsideStart), At(image, kOffsetAfter), 2));

  // Neither a single run nor a list: the whole range is expected once, not zero parts.
  holder->SetSelectionData(new OwningSelectionData(new ObjectsState({})));
  SelectionIterator none(whole);
  const std::vector<RunRange> all = AllParts(none);
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0], whole);
}

TEST_F(SelectionIteratorTest, NumberedItemsYieldTheSelectedOnes) {
  ::Run* list = tree.Element(top, TAG_OL);
  std::vector<::Run*> items;
  for (int i = 0; i < 3; ++i) {
    items.push_back(tree.Element(list, TAG_LI));
    tree.Text(items.back(), u"item");
  }
  list->SetSelectionData(new OwningSelectionData(new ItemsState(items, {true, false, true})));
  RunRange whole;
  whole.SetRunSpan(list, list);
  SelectionIterator iterator(whole);
  // The second call passes over the unselected item 1 and returns item 2, so three items give two
  // parts.
  const std::vector<RunRange> parts = AllParts(iterator);
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(parts[0].start, At(items[0], kOffsetInsideStart));
  EXPECT_EQ(parts[1].start, At(items[2], kOffsetInsideStart));
}

}  // namespace
