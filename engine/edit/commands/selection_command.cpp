#include "engine/edit/commands/selection_command.h"

#include "engine/document/core/corvel_doc.h"
#include "engine/edit/contexts/change_block_alignment_context.h"
#include "engine/edit/contexts/change_block_context.h"
#include "engine/edit/lists/list_edit_context.h"
#include "engine/edit/markup/doc_character_markup.h"
#include "engine/model/documents/model_services.h"
#include "engine/model/history/doc_state.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/names/tag_registry.h"
#include "engine/model/positions/range_utilities.h"
#include "engine/model/selection/object_selections.h"
#include "engine/model/selection/selection_iterator.h"

namespace {

CString UpperTagName(int tag) {
  CString name;
  GetUpperCaseTagName(name, tag);
  return name;
}

EditDescriptor WithArgument(int opcode, const CString& argument) {
  EditDescriptor descriptor(opcode);
  descriptor.FormatScript(1, {EditScriptArg(argument)});
  return descriptor;
}

}  // namespace

SelectionCommand::SelectionCommand(CorvelDoc& doc, ICurrentSelection* selection) : doc_(doc), selection_(selection) {}

// A step left open would swallow every later edit of the page.
SelectionCommand::~SelectionCommand() {
  if (active_) Close(nullptr);
}

// ---- the bracket ----

int SelectionCommand::OpenEdit(const RunRange& range, const EditDescriptor& descriptor, bool snapshotAtOpen,
                               bool force) {
  // Without a selected object there is no bracket to open: the answer is 1, so the caller goes on,
  // but active_ is not set and the Close that follows does nothing.
  if (!force && !range.QuerySelectedObject(0)) return 1;
  range_ = range;
  snapshotAtOpen_ = snapshotAtOpen;
  opcode_ = descriptor.GetOpcode();
  // Brackets do not nest. The 0 makes Bracketed return without running its operation.
  if (active_) return 0;
  if (FAILED(doc_.BeginEdit(range_, descriptor))) return 0;
  if (snapshotAtOpen_) doc_.BeginRangeEdit(range_);
  active_ = true;
  return 1;
}

int SelectionCommand::Close(const RunRange* range) {
  if (!active_) return 0;
  // In phase 1 the range edit is left out, but EndEdit below still runs, since it has to match the
  // BeginEdit of OpenEdit.
  if (doc_.GetEditPhase() != 1) {
    // The commit needs a BeginRangeEdit before it; when OpenEdit did not make that call, it is
    // made here, just ahead of the commit.
    if (!snapshotAtOpen_) doc_.BeginRangeEdit(range_);
    doc_.CommitRangeEdit(range ? *range : range_, 1, 0);
  }
  const HRESULT ended = doc_.EndEdit();
  // Cleared even when EndEdit failed, so the destructor does not try to end the same edit again.
  active_ = false;
  return SUCCEEDED(ended) ? 1 : 0;
}

template <class PerRange>
void SelectionCommand::Walk(const RunRange& range, const PerRange& perRange, int* walked) {
  SelectionIterator iterator(range);
  RunRange part;
  while (iterator.Iterate(&part, doc_.GetLockedRegionSet())) {
    // Counts the part before asking perRange, so a part that stops the walk is included. The
    // caller starts the count at 0, and a count still at 0 tells it that the range had no part to
    // offer.
    ++*walked;
    if (!perRange(part)) break;
  }
}

template <class PerRange>
int SelectionCommand::Bracketed(const RunRange& range, const EditDescriptor& descriptor, const PerRange& perRange) {
  if (!OpenEdit(range, descriptor, false, false)) return 0;
  int walked = 0;
  Walk(
      range,
      [&](const RunRange& part) {
        perRange(part);
        return true;
      },
      &walked);
  Close(nullptr);
  // Says whether there was a part to work on, not whether the operation changed it.
  return walked ? 1 : 0;
}

template <class PerRange>
int SelectionCommand::BracketedOverWholeTable(const RunRange& range, const EditDescriptor& descriptor,
                                              const PerRange& perRange) {
  // A cell grid without several parts is a table selected whole. All its cells are marked before
  // the walk, so the operation gets to work on them, and unmarked afterwards, also when the
  // bracket could not be opened, so the selection is a whole table again.
  ViewItemTableState* whole = nullptr;
  if (SelectionState* state = range.GetObjectSelectionData(0);
      state && state->IsCellGrid() && !state->HasSeveralParts())
    whole = dynamic_cast<ViewItemTableState*>(state);
  if (whole) whole->UpdateAllCells(true, false);
  const int result = Bracketed(range, descriptor, perRange);
  if (whole) whole->UpdateAllCells(false, false);
  return result;
}

bool SelectionCommand::CurrentSelection(RunRange* range) {
  if (!selection_) {
    doc_.GetSelection(range);
    return range->start.run != nullptr;
  }
  CorvelDoc* doc = nullptr;
  // A selection in another document does not count, as its runs do not belong to this page.
  return selection_->Get(&doc, range) && doc == &doc_;
}

void SelectionCommand::CharacterMarkupTwin(int tag, int* preferred, int* twin) {
  // With logical emphasis on, TAG_B gives the preferred STRONG and the twin B; with it off, the
  // other way round. A tag outside the two pairs is its own preferred tag and has the twin 0,
  // which callers read as no twin.
  const bool logical = ServiceUsesLogicalEmphasis();
  *preferred = tag;
  *twin = 0;
  if (tag == TAG_B || tag == TAG_STRONG) {
    *preferred = logical ? TAG_STRONG : TAG_B;
    *twin = logical ? TAG_B : TAG_STRONG;
  } else if (tag == TAG_I || tag == TAG_EM) {
    *preferred = logical ? TAG_EM : TAG_I;
    *twin = logical ? TAG_I : TAG_EM;
  }
}

// ---- queries ----

int SelectionCommand::GetParagraphFormat(const RunRange& range, Run** blockRun) {
  *blockRun = nullptr;
  int answer = 0;
  int walked = 0;
  Walk(
      range,
      [&](const RunRange& part) {
        Run* run = nullptr;
        // A part that answers 0 ends the walk with 0. Blocks of different tags give 2, with
        // blockRun still at the first block found.
        answer = doc_.GetDocState().GetBlockFormat(part, &run);
        if (answer == 0) return false;
        // A part without a block run lets the walk go on as long as no earlier part had one;
        // otherwise it stops here with this part's answer.
        if (!run) return !*blockRun;
        if (!*blockRun) {
          *blockRun = run;
        } else if (run->tag != (*blockRun)->tag) {
          answer = 2;
          return false;
        }
        return true;
      },
      &walked);
  return walked ? answer : 0;
}

bool SelectionCommand::IsListFormat(const RunRange& range, int listTag) {
  bool listed = true;
  int walked = 0;
  Walk(
      range,
      [&](const RunRange& part) {
        Run* list = nullptr;
        listed = doc_.GetDocState().GetList(part, listTag, &list) != 0;
        return listed;
      },
      &walked);
  // The flag starts as true, so without the count a range with no parts would pass as a list.
  return walked && listed;
}

int SelectionCommand::HasAlignment(const RunRange& range, int code) {
  bool all = true;
  int walked = 0;
  Walk(
      range,
      [&](const RunRange& part) {
        int alignment = 0;
        // Anything but an exact 1 ends the walk, so one part aligned differently makes the whole
        // answer 0.
        all = doc_.GetDocState().IsAlignment(part, code, &alignment) == 1;
        return all;
      },
      &walked);
  return walked && all ? 1 : 0;
}

int SelectionCommand::GetFontFace(const RunRange& range, CString& face, bool emptyMatches) {
  face.Empty();
  int answer = 1;
  bool first = true;
  int walked = 0;
  Walk(
      range,
      [&](const RunRange& part) {
        CString text;
        const int state = doc_.GetDocState().GetFontFace(part, &text);
        // Remembered before the flag is cleared, because the branches below treat the first part
        // differently: it sets the face the later ones are compared with.
        const bool wasFirst = first;
        first = false;
        if (state == 2) {
          answer = 0;
        } else if (state == 1) {
          if (wasFirst)
            face = text;
          else if (text != face)
            answer = 0;
        } else if (wasFirst) {
          // A first part without a face is accepted if the caller allows it with emptyMatches;
          // later parts must then be without one too. Arial followed by a part with no face gives
          // 0, since the empty text differs from "Arial".
          if (text.IsEmpty() && emptyMatches)
            face.Empty();
          else
            answer = 0;
        } else if (text != face) {
          answer = 0;
        }
        return answer != 0;
      },
      &walked);
  return answer;
}

namespace {

// The size and colour queries: every range answers 0 or 1 with the first
// range's text.
template <class Query>
bool SameTextEverywhere(const RunRange& range, CString& out, LockedRegionQueries* locked, const Query& query) {
  out.Empty();
  SelectionIterator iterator(range);
  RunRange part;
  bool first = true;
  bool same = false;
  while (iterator.Iterate(&part, locked)) {
    CString text;
    const int state = query(part, &text);
    // A false answer can leave the first part's text in out, so the return value has to be looked
    // at before the text.
    if (state != 0 && state != 1) return false;
    if (first) {
      out = text;
      first = false;
      same = true;
    } else if (text != out) {
      return false;
    }
  }
  // Still false when the iterator had no part to give.
  return same;
}

}  // namespace

bool SelectionCommand::GetFontSize(const RunRange& range, CString& size) {
  size.Empty();
  // The size has been emptied by now, so an invalid range gives false and no text, and no iterator
  // is made for it.
  if (!range.IsValid()) return false;
  return SameTextEverywhere(range, size, doc_.GetLockedRegionSet(), [&](const RunRange& part, CString* text) {
    return doc_.GetDocState().GetFontSize(part, text);
  });
}

bool SelectionCommand::GetFontColor(const RunRange& range, CString& color) {
  return SameTextEverywhere(range, color, doc_.GetLockedRegionSet(), [&](const RunRange& part, CString* text) {
    return doc_.GetDocState().GetFontColor(part, text);
  });
}

int SelectionCommand::HasCharacterMarkup(const RunRange& range, int tag) {
  int answer = 0;
  const bool objectSelected = range.QuerySelectedObject(0) != 0;
  int walked = 0;
  Walk(
      range,
      [&](const RunRange& part) {
        if (doc_.GetDocState().GetCharacterTag(part, tag) == 1) {
          answer = 1;
          return true;
        }
        // An empty table cell neither sets nor clears the check.
        if (objectSelected) {
          // Works on a copy, since the part itself is const here. Bold, empty and bold cells
          // together answer 1, while a table of empty cells keeps the 0 it started with.
          RunRange tight = part;
          TightenRunRange(tight.start, tight.end);
          Run* container = tight.start.GetContainer();
          if (container && container->IsEmptyContainer()) return true;
        }
        answer = 0;
        return false;
      },
      &walked);
  return answer;
}

int SelectionCommand::QueryCharacterMarkup(const RunRange& range, int tag) {
  int preferred = 0;
  int twin = 0;
  CharacterMarkupTwin(tag, &preferred, &twin);
  const int answer = HasCharacterMarkup(range, preferred);
  // The twin is asked for over the whole range again, so the answer is 1 when one of the two tags
  // covers it all.
  if (answer == 0 && twin) return HasCharacterMarkup(range, twin);
  return answer;
}

namespace {

// Merges a CLASS value into the kept one; false on a conflict.
bool MergeClass(CString& kept, const CString& value) {
  if (kept.IsEmpty()) {
    if (!value.IsEmpty()) kept = value;
    return true;
  }
  // Case is ignored and the first spelling stays: "Head" followed by "HEAD" keeps "Head".
  return !value.IsEmpty() && kept.CompareNoCase(value) == 0;
}

CString ClassOf(const Run* run) {
  CString value;
  if (run) run->GetAttributeInto(ATTR_CLASS, u"", value, false);
  return value;
}

// The nearest TR above the cell, looking no higher than its TABLE.
const Run* RowOf(const Run* cell) {
  for (const Run* up = cell->parent; up; up = up->parent) {
    if (up->kind == RUN_ELEMENT && up->tag == TAG_TR) return up;
    // Stopping at the cell's own table keeps a nested table from answering with a row of the outer
    // one.
    if (up->kind == RUN_ELEMENT && up->tag == TAG_TABLE) return nullptr;
  }
  return nullptr;
}

}  // namespace

int SelectionCommand::GetCellsClassName(const RunRange&, const ViewItemTableState& cells, CString& className) {
  // Cell and row classes are gathered in the same pass, because whether the marks form whole rows
  // is known only after the last row. In a 2 by 2 grid with just the first row marked, the TR's
  // class is the answer; with one cell of it marked, that cell's class is.
  CString cellClass;
  CString rowClass;
  bool cellConflict = false;
  bool rowConflict = false;
  bool wholeRows = true;
  for (int row = 0; row < cells.RowCount(); ++row) {
    bool anySelected = false;
    bool allSelected = true;
    const Run* rowRun = nullptr;
    for (int column = 0; column < cells.ColumnCount(); ++column) {
      // A place covered by a span is passed over and does not make its row incomplete; an unmarked
      // cell does.
      if (!cells.CellExists(row, column)) continue;
      Run* cell = cells.GetCellRun(row, column);
      if (!cells.IsCellSelected(row, column) || !cell) {
        allSelected = false;
        continue;
      }
      anySelected = true;
      if (!cellConflict) cellConflict = !MergeClass(cellClass, ClassOf(cell));
      if (!rowRun) rowRun = RowOf(cell);
    }
    // A row without a marked cell has no say, so whole rows may be marked with gaps between them.
    if (!anySelected) continue;
    if (!allSelected) wholeRows = false;
    if (wholeRows && !rowConflict) rowConflict = !MergeClass(rowClass, ClassOf(rowRun));
  }
  if (wholeRows) {
    className = rowClass;
    return rowConflict ? 0 : 1;
  }
  className = cellClass;
  return cellConflict ? 0 : 1;
}

int SelectionCommand::GetClassName(const RunRange& range, CString& className) {
  className.Empty();
  // Separately marked cells go by their grid, where a row's class may be the answer; every other
  // selection is read part by part below.
  if (const SelectionState* state = range.GetObjectSelectionData(0);
      state && state->IsCellGrid() && state->HasSeveralParts())
    return GetCellsClassName(range, *static_cast<const ViewItemTableState*>(state), className);
  int answer = 0;
  bool first = true;
  int walked = 0;
  Walk(
      range,
      [&](const RunRange& part) {
        CString text;
        const int state = doc_.GetDocState().GetClass(part, &text);
        if (state == 2 || (!first && text != className)) {
          answer = 0;
          return false;
        }
        if (first) className = text;
        first = false;
        answer = 1;
        return true;
      },
      &walked);
  // The first part's class may already be stored when a later one differs, so it is taken back for
  // the answer 0.
  if (!answer) className.Empty();
  return answer;
}

// ---- commands ----

int SelectionCommand::SetParagraphFormat(const RunRange& range, int tag) {
  // TAG_CONTENT_CDATA is recorded under the word "none"; other tags go into the script under their
  // upper-case name.
  const EditDescriptor descriptor = WithArgument(14, tag == TAG_CONTENT_CDATA ? CString(u"none") : UpperTagName(tag));
  return BracketedOverWholeTable(range, descriptor,
                                 [&](const RunRange& part) { SetBlockTag(doc_, part, tag, nullptr); });
}

int SelectionCommand::ToggleList(const RunRange& range, int listTag) {
  // The present state decides which descriptor is recorded, so it has to be read before the edit
  // opens. SetListTag gets the same arguments in both cases.
  const EditDescriptor descriptor =
      IsListFormat(range, listTag) ? EditDescriptor(65) : WithArgument(64, UpperTagName(listTag));
  return Bracketed(range, descriptor, [&](const RunRange& part) { SetListTag(doc_, part, listTag); });
}

int SelectionCommand::Indent(const RunRange& range) {
  return Bracketed(range, EditDescriptor(63), [&](const RunRange& part) { IndentList(doc_, part); });
}

int SelectionCommand::Outdent(const RunRange& range) {
  return Bracketed(range, EditDescriptor(66), [&](const RunRange& part) { OutdentList(doc_, part); });
}

int SelectionCommand::SetAlignment(const RunRange& range, int code) {
  EditDescriptor descriptor(11);
  // Removing the alignment has no value to record, so the descriptor stays without an argument;
  // otherwise the value goes in lower case.
  if (code != kBlockAlignRemove) {
    CString name = ChangeBlockAlignmentContext::AlignValue(code);
    name.MakeLower();
    descriptor = WithArgument(11, name);
  }
  return Bracketed(range, descriptor, [&](const RunRange& part) { SetBlockAlignment(doc_, part, code); });
}

int SelectionCommand::ApplyFontAttribute(const RunRange& range, int tag, int attrId, const CString& value, bool force,
                                         bool useCss) {
  return BracketedOverWholeTable(range, ApplyFontMarkupDescriptor(attrId, value), [&](const RunRange& part) {
    ::ApplyFontMarkup(doc_, part, tag, attrId, value, nullptr, force, useCss);
  });
}

int SelectionCommand::RemoveFontAttribute(const RunRange& range, int tag, int attrId, bool useCss) {
  return BracketedOverWholeTable(range, RemoveFontMarkupDescriptor(attrId), [&](const RunRange& part) {
    ::RemoveFontMarkup(doc_, part, tag, attrId, nullptr, useCss);
  });
}

int SelectionCommand::ApplyCharacterMarkup(const RunRange& range, int tag, bool force) {
  // The :: in the body reaches the free function; the bare name would mean this member.
  return BracketedOverWholeTable(range, CharacterMarkupDescriptor(tag, true), [&](const RunRange& part) {
    ::ApplyCharacterMarkup(doc_, part, tag, nullptr, nullptr, force);
  });
}

int SelectionCommand::RemoveCharacterMarkup(const RunRange& range, int tag, bool) {
  // Character tags written as style properties are the style-sheet side of
  // the character operations, which this page's operations do not write.
  return BracketedOverWholeTable(range, CharacterMarkupDescriptor(tag, false),
                                 [&](const RunRange& part) { ::RemoveCharacterMarkup(doc_, part, tag, nullptr); });
}

int SelectionCommand::ToggleCharacterMarkupOn(const RunRange& range, int tag, bool force) {
  RunRange current;
  // Compared before the edit begins, because the edit can change the selection. When they match,
  // the selection can be used afterwards to find the formatted text again.
  const bool wasCurrent = CurrentSelection(&current) && current.start == range.start && current.end == range.end;
  // This outer edit surrounds both the applying and the removal of the twin, so the two stay
  // together.
  if (FAILED(doc_.BeginEdit(range, CharacterMarkupDescriptor(tag, true)))) return 0;
  int preferred = 0;
  int twin = 0;
  CharacterMarkupTwin(tag, &preferred, &twin);
  const int result = ApplyCharacterMarkup(range, preferred, force);
  if (wasCurrent && !force && twin && !range.IsCollapsed()) {
    RunRange covering;
    // The selection is read anew, as range was taken before the markup changed the tree. With
    // logical emphasis on, switching B on applies STRONG and then removes B from here.
    if (CurrentSelection(&covering)) {
      doc_.HoldHistory();
      RemoveCharacterMarkup(covering, twin, false);
      doc_.ReleaseHistory();
    }
  }
  doc_.EndEdit();
  // The removal of the twin does not count in the result.
  return result;
}

int SelectionCommand::ToggleCharacterMarkupOff(const RunRange& range, int tag) {
  int preferred = 0;
  int twin = 0;
  CharacterMarkupTwin(tag, &preferred, &twin);
  RunRange current;
  const bool wasCurrent = CurrentSelection(&current) && current.start == range.start && current.end == range.end;
  const EditDescriptor descriptor = CharacterMarkupDescriptor(tag, false);
  if (FAILED(doc_.BeginEdit(range, descriptor))) return 0;
  // A second edit is opened inside the first: this one ends after the preferred tag is removed,
  // the outer one after the twin is gone. If it cannot be opened, the outer edit must still be
  // ended before leaving.
  if (FAILED(doc_.BeginEdit(range, descriptor))) {
    doc_.EndEdit();
    return 0;
  }
  int removed = RemoveCharacterMarkup(range, preferred, true);
  doc_.EndEdit();
  if (wasCurrent && twin && !range.IsCollapsed()) {
    RunRange covering;
    // The twin gets an inner edit of its own over the selection as it is now. If that fails, the
    // twin stays and the result is that of the first removal.
    if (CurrentSelection(&covering) && SUCCEEDED(doc_.BeginEdit(covering, descriptor))) {
      // Either removal is enough for the answer 1, so text marked with the twin alone counts as
      // well.
      removed |= RemoveCharacterMarkup(covering, twin, true);
      doc_.EndEdit();
    }
  }
  doc_.EndEdit();
  return removed ? 1 : 0;
}
