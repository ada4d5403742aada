/*
 * Settles the selection around an insertion, working on ranges of runs. After content has gone in,
 * it walks the inserted range twice: once to see whether it amounts to a single hidden marker, and
 * once to find a place for the caret. Before an insertion in layout mode, it turns a selected
 * whole table into a caret inside one of its cells. Both entry points may commit a new selection
 * to the document, so callers should not rely on an earlier copy of it.
 */
#include "script/menus/insert_bar/inserted_content.h"

#include "engine/document/core/corvel_doc.h"
#include "engine/edit/tables/table_grid_model.h"
#include "engine/layout/lines/creator_run_scanner.h"
#include "engine/layout/styles/layout_role.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/model/selection/selection_iterator.h"
#include "engine/tables/layout_mode/layout_grid_queries.h"
#include "script/menus/insert_bar/insert_bar_conditions.h"

namespace {

// The runs of the range in document order, descending into containers.
class RangeRuns {
 public:
  explicit RangeRuns(const RunRange& range) : range_(range) {}

  // Calls visit for each run in turn until it returns false or the last run is done. A range whose
  // first or last run cannot be found is not walked at all.
  template <typename Visit>
  void Walk(Visit visit) {
    Run* first = FirstRun();
    Run* last = LastRun();
    if (!first || !last) return;
    for (Run* run = first; run; run = Next(run)) {
      if (!visit(run)) return;
      if (run == last && !(run->IsContainer() && run->GetFirstChild())) return;
      // When the end run is a container with children, its content belongs to the range too, so
      // the end moves to its deepest last run. For a range around one table, the walk visits the
      // table and then goes on to the last run of its last cell.
      if (run == last) last = LastLeaf(run);
    }
  }

 private:
  Run* FirstRun() const {
    const RunPos& at = range_.start;
    if (!at.run) return nullptr;
    // An empty container has no first child, so a range starting inside it gives null and no walk.
    if (at.run->IsContainer() && at.offset == kOffsetInsideStart) return at.run->GetFirstChild();
    // Starting after a run means skipping everything inside it, hence the step from its last leaf.
    if (at.offset == kOffsetAfter) return Next(LastLeaf(at.run));
    return at.run;
  }
  Run* LastRun() const {
    const RunPos& at = range_.end;
    if (!at.run) return nullptr;
    if (at.run->IsContainer() && at.offset == kOffsetInsideEnd) return LastLeaf(at.run);
    // A range ending before a run excludes that run, so the last one is its predecessor in
    // document order.
    if (at.offset == kOffsetBefore) return Previous(at.run);
    return at.run;
  }
  static Run* LastLeaf(Run* run) {
    while (run->IsContainer() && run->GetFirstChild()) {
      Run* child = run->GetFirstChild();
      while (child->NextRaw()) child = child->NextRaw();
      run = child;
    }
    return run;
  }
  static Run* Previous(Run* run) {
    // The predecessor is the deepest last run of the previous sibling; a first child is preceded
    // by its parent.
    if (Run* before = run->GetPrevSibling()) return LastLeaf(before);
    return run->GetParent();
  }
  static Run* Next(Run* run) {
    if (run->IsContainer() && run->GetFirstChild()) return run->GetFirstChild();
    // Without children the walk climbs until some ancestor has a following sibling, and gives null
    // at the end of the tree.
    for (Run* at = run; at; at = at->GetParent()) {
      if (Run* next = at->NextRaw()) return next;
    }
    return nullptr;
  }

  RunRange range_;
};

enum class Marker { kNone, kShown, kHidden };

// Tells an include from an ordinary comment by a leading # after any blanks, as in "#include".
bool IsServerSideInclude(Run* comment) {
  CString text;
  comment->GetText(text);
  text.TrimLeft();
  return text.Left(1) == u"#";
}

// Whether the run is drawn only as a marker, and whether the flags show it.
Marker MarkerOf(Run* run, int flags) {
  auto shownIf = [&](bool shown) { return shown ? Marker::kShown : Marker::kHidden; };
  if (run->kind == RUN_DIRECTIVE) {
    // A directive with tag 0 is handled as a comment. Includes count as real content, so they are
    // no marker whatever the flags say.
    if (run->tag == 0) return IsServerSideInclude(run) ? Marker::kNone : shownIf(flags & kShowComments);
    return shownIf((flags & kShowServerMarkupMarkers) || DirectiveMakesItem(run, flags));
  }
  if (!run->IsTagged()) return Marker::kNone;
  switch (run->tag) {
    case TAG_SCRIPT: return shownIf(flags & kShowScripts);
    case TAG_FORM: return shownIf(flags & kShowFormMarkers);
    case kKwObjectTag: return shownIf(flags & kShowKwObjects);
    case TAG_A:
      // An anchor with an HREF is a link with visible content; only one without it is drawn as a
      // marker.
      return run->GetAttribute(ATTR_HREF, nullptr, false) ? Marker::kNone : shownIf(flags & kShowNamedAnchors);
    default: return Marker::kNone;
  }
}

// True when the range is one hidden marker among shown ones only.
bool IsOneHiddenMarker(const RunRange& range, int flags) {
  bool hidden = false;
  RangeRuns(range).Walk([&](Run* run) {
    // Runs that are neither directives nor tagged, such as text, are passed over and do not affect
    // the answer.
    if (run->kind != RUN_DIRECTIVE && !run->IsTagged()) return true;
    switch (MarkerOf(run, flags)) {
      case Marker::kShown: return true;
      case Marker::kHidden:
        // A second hidden marker ends the walk with false: the range must hold exactly one.
        if (hidden) {
          hidden = false;
          return false;
        }
        hidden = true;
        return true;
      case Marker::kNone: break;
    }
    // Any tagged run or directive that is no marker means there is real content, which also
    // cancels a hidden marker found earlier.
    hidden = false;
    return false;
  });
  return hidden;
}

// A FORM ends the search at once, even after a BR was seen. Otherwise the walk runs to the end and
// keeps overwriting lastStop, so for text, BR, text, BR the caret goes before the second BR. The
// position is untouched when neither is found.
bool FindCaretPosition(const RunRange& range, RunPos* position) {
  Run* form = nullptr;
  Run* lastStop = nullptr;
  RangeRuns(range).Walk([&](Run* run) {
    if (run->IsTagged() && run->tag == TAG_FORM) {
      form = run;
      return false;
    }
    if ((run->IsTagged() && run->tag == TAG_BR) || (run->IsText() && run->IsEntity(u"&nbsp;"))) lastStop = run;
    return true;
  });
  if (form) {
    position->Set(form, kOffsetInsideStart);
    return true;
  }
  if (!lastStop) return false;
  position->Set(lastStop, kOffsetBefore);
  return true;
}

// Only a selection from just before to just after the same TABLE counts; one that takes in
// neighbouring content does not.
bool IsWholeTable(const RunRange& selection) {
  const Run* run = selection.start.run;
  return run && run == selection.end.run && run->IsTagged() && run->tag == TAG_TABLE &&
         selection.start.offset == kOffsetBefore && selection.end.offset == kOffsetAfter;
}

RunRange CaretAtEndOf(Run* cell) {
  RunPos end;
  end.Set(cell, kOffsetInsideEnd);
  return RunRange(end, end, 2);
}

// The cell of the grid, from the last row and column backwards, that is
// edited as a layout cell.
Run* LastLayoutCell(CorvelDoc* document, Run* table) {
  TableGridModel grid;
  grid.Init(&document->GetRunFactory(), false);
  if (!grid.BuildFromTable(table)) return nullptr;
  // The unsigned indexes are tested before they are decreased, so three rows are visited as 2, 1,
  // 0 and an empty grid is skipped.
  for (unsigned row = grid.rowCount; row-- > 0;) {
    for (unsigned column = grid.columnCount; column-- > 0;) {
      TableGridCell* cell = grid.CellAt(column, row);
      if (cell && LayoutGridQueries::IsFlaggedCell(*cell)) return cell->cellRun;
    }
  }
  return nullptr;
}

}  // namespace

bool CheckInsertedContentVisibility(CorvelDoc* document, const RunRange& range, RunPos* position, int viewFlags) {
  if (range.type == 0) return false;
  // The reset of the view's selection does not affect the result: the caret search below runs for
  // visible content as well.
  if (IsOneHiddenMarker(range, viewFlags) && document && DesignViewIsActive()) {
    RunRange selection;
    document->GetSelection(&selection);
    if (selection.type) document->CommitSelection(RunRange(selection.end, selection.end, selection.type));
  }
  RunPos found;
  if (!FindCaretPosition(range, &found)) return false;
  if (position) *position = found;
  return true;
}

void AdjustSelectionForInsertion(CorvelDoc* document, bool layoutMode, RunRange& selection) {
  if (!document || !layoutMode || !IsWholeTable(selection)) return;
  Run* table = selection.start.run;
  SelectionIterator parts(selection);
  RunRange first;
  // If the iterator yields no first part, the selection stays as it was, with nothing committed.
  if (parts.Iterate(&first, nullptr) != 1) return;
  Run* cell = first.start.run ? first.start.run->GetParent() : nullptr;
  // The first part must run from before the cell's first child to after its last one, and the
  // parent must be a TD or TH; a part covering only some of the content does not qualify.
  const bool wholeCell = cell && first.start.run == cell->GetFirstChild() && first.start.offset == kOffsetBefore &&
                         first.end.run && first.end.run->GetParent() == cell && !first.end.run->NextRaw() &&
                         first.end.offset == kOffsetAfter && (cell->tag == TAG_TD || cell->tag == TAG_TH);
  if (wholeCell) {
    selection = CaretAtEndOf(cell);
  } else if (first.IsValid() && selection.IsValid()) {
    if (Run* layoutCell = LastLayoutCell(document, table)) selection = CaretAtEndOf(layoutCell);
  }
  // When no cell was chosen this still collapses the selection, leaving the caret after the table.
  selection = RunRange(selection.end, selection.end, 2);
  document->CommitSelection(selection);
}
