/*
 * Reads and writes the signs of layout mode on the run tree: marker comments, cell flags, spacer
 * images and the place of nested tables. Marking a table inserts the comment as a document change
 * and then walks the table to flag its cells. That walk handles comments and elements in document
 * order, because a marker met on the way decides how the cells after it are treated. The other
 * functions only read the tree, and GetSpacerImage also keeps spacer cells out of the flagging.
 */
#include "engine/tables/layout_mode/layout_table_marks.h"

#include <string_view>

#include "engine/document/core/corvel_doc.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/internal_table.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/positions/run_walker.h"
#include "engine/model/runs/run.h"
#include "engine/model/runs/run_factory.h"
#include "platform/base/strings/tchar_funcs.h"

namespace {

// Comments and other "<!...>" declarations are directives of this tag.
constexpr int kDeclarationDirective = 0;

bool IsComment(const Run* run) { return run && run->kind == RUN_DIRECTIVE && run->tag == kDeclarationDirective; }
bool IsCell(const Run* run) { return run->IsTagged() && (run->tag == TAG_TD || run->tag == TAG_TH); }
// Only the exact text "1" counts; a missing value reads as not set.
bool HasInternalOne(const Run* run, int attrId) {
  const char16_t* value = run->internalAttrs.GetValue(attrId, u"");
  return value && std::u16string_view(value) == u"1";
}
bool HasOnlyBlanks(const Run* run) { return run->kind == RUN_TEXT && run->CountNonBlankChars() == 0; }

// The search starts at the parent, so a table passed in yields the table around it, never itself.
Run* NearestAncestor(Run* run, int tag) {
  for (Run* up = run ? run->parent : nullptr; up; up = up->parent)
    if (up->IsTagged() && up->tag == tag) return up;
  return nullptr;
}

// The one child that is the whole content, blank text at both ends
// skipped; null when the content is empty or more than one run.
Run* SoleContent(Run* container) {
  Run* first = container->FirstChildRaw();
  while (first && HasOnlyBlanks(first)) first = first->NextRaw();
  if (!first) return nullptr;
  for (Run* after = first->NextRaw(); after; after = after->NextRaw())
    if (!HasOnlyBlanks(after)) return nullptr;
  return first;
}

struct MarkerSearch {
  int mask;
  Run* found = nullptr;
};

struct FlagWalk {
  // When set, cells whose nearest table carries the layout mark are passed over, whether flags are
  // being set or cleared.
  bool skipMarkedTables;
  bool set;
};

// Puts the mark on the nearest table around the comment. It takes effect during the walk, so it
// counts for the cells that come after the comment.
int FlagComment(RunWalker*, Run* run, int, int, void*) {
  if (CommentHasLayoutMarker(run, kDefaultLayoutTableMarker | kLayoutTableMarker))
    if (Run* table = NearestAncestor(run, TAG_TABLE)) table->internalAttrs.SetString(ATTR_LAYOUT_TABLE, u"1");
  return kWalkContinue;
}

// Flags or unflags one cell, by the same conditions in both directions. An empty cell is
// considered only if it has the omitted end tag mark and is not collapsible; a cell whose whole
// content is a spacer image is left alone.
int FlagElement(RunWalker*, Run* run, int, int leaving, void* user) {
  const auto* walk = static_cast<FlagWalk*>(user);
  // This comes before the test for leaving, so the mark is erased at both ends of a table. On
  // entering, that drops a mark left by an earlier walk before the table's own comment can set it
  // again.
  if (run->tag == TAG_TABLE) {
    run->internalAttrs.Erase(ATTR_LAYOUT_TABLE);
    return kWalkContinue;
  }
  if (leaving || !IsCell(run)) return kWalkContinue;
  const bool empty = run->IsEmptyContainer();
  if (empty && !HasInternalOne(run, ATTR_PARA_COLLAPSIBLE) && !HasInternalOne(run, ATTR_OMIT_END_TAG))
    return kWalkContinue;
  bool eligible = !walk->skipMarkedTables;
  if (!eligible) {
    // The nearest table decides, so an unmarked table nested in a marked one still has its cells
    // changed. A cell without a table is not eligible.
    Run* table = NearestAncestor(run, TAG_TABLE);
    eligible = table && !HasInternalOne(table, ATTR_LAYOUT_TABLE);
  }
  const bool qualifies = (!empty || !HasInternalOne(run, ATTR_PARA_COLLAPSIBLE)) && !GetSpacerImage(run);
  if (!eligible || !qualifies) return kWalkContinue;
  if (walk->set)
    run->internalAttrs.SetString(ATTR_LAYOUT_CELL, u"1");
  else
    run->internalAttrs.Erase(ATTR_LAYOUT_CELL);
  return kWalkContinue;
}

void FlagWalkOver(const RunRange& range, bool skipMarkedTables, bool set) {
  FlagWalk walk{skipMarkedTables, set};
  RunWalker walker;
  walker.callbacks[RUN_DIRECTIVE] = FlagComment;
  walker.callbacks[RUN_ELEMENT] = FlagElement;
  walker.Walk(range, &walk);
}

// Covers the content without the run itself. FindLayoutMarker depends on this, since its walk
// stops at the first table it enters.
RunRange Inside(Run* run) {
  RunRange range;
  range.Set(run, kOffsetInsideStart, run, kOffsetInsideEnd, 2);
  return range;
}

}  // namespace

bool CommentHasLayoutMarker(const Run* comment, int mask) {
  if (!IsComment(comment)) return false;
  const std::u16string_view text = comment->AsDirective()->markup.View();
  // Neither word contains the other, so a default-table comment does not answer a search for the
  // plain marker, or the reverse.
  if ((mask & kDefaultLayoutTableMarker) && text.find(u"TLLayoutDefaultTable") != std::u16string_view::npos)
    return true;
  return (mask & kLayoutTableMarker) && text.find(u"TLLayoutTable") != std::u16string_view::npos;
}

Run* FindLayoutMarker(Run* table, int mask) {
  if (!table || !table->IsContainer()) return nullptr;
  MarkerSearch search{mask};
  RunWalker walker;
  walker.callbacks[RUN_DIRECTIVE] = [](RunWalker*, Run* run, int, int, void* user) {
    auto* s = static_cast<MarkerSearch*>(user);
    if (!CommentHasLayoutMarker(run, s->mask)) return kWalkContinue;
    s->found = run;
    return kWalkStop;
  };
  // A row, cell or nested table ends the search, while TBODY does not: a marker inside TBODY but
  // before its first row is still found.
  walker.callbacks[RUN_ELEMENT] = [](RunWalker*, Run* run, int, int leaving, void*) {
    if (leaving) return kWalkContinue;
    const bool stops = run->tag == TAG_TABLE || run->tag == TAG_TD || run->tag == TAG_TH || run->tag == TAG_TR;
    return stops ? kWalkStop : kWalkContinue;
  };
  walker.Walk(Inside(table), &search);
  return search.found;
}

bool IsLayoutGroupTable(Run* table) {
  if (!table) return false;
  const char16_t* group = table->GetAttributeByName(u"qv:layoutgroup", nullptr);
  if (group && CString(group).CompareNoCase(u"true") == 0) return true;
  return FindLayoutMarker(table, kDefaultLayoutTableMarker) != nullptr;
}

// The comment is made before the edit begins, so running out of memory leaves the document
// untouched.
HRESULT InsertLayoutMarker(CorvelDoc& doc, Run* table, const CString& text) {
  if (!table || !table->IsContainer()) return E_INVALIDARG;
  RunRange kept;
  doc.GetSelection(&kept);
  RunRange span;
  span.SetRunSpan(table, table);
  Run* comment = doc.GetRunFactory().CreateDirective();
  if (!comment) return E_OUTOFMEMORY;
  comment->tag = kDeclarationDirective;
  comment->AsDirective()->markup = text;
  const HRESULT began = doc.BeginRangeEdit(span);
  if (FAILED(began)) {
    // The comment is not in the tree yet, so it must be freed here. Once inserted it belongs to
    // the table.
    doc.GetRunFactory().Free(comment);
    return began;
  }
  table->InsertFirstChild(comment);
  // Without a selection to hand back, the span of the table is used.
  return doc.CommitRangeEdit(kept.start.run ? kept : span, 1, 0);
}

HRESULT EnsureLayoutTable(CorvelDoc& doc, Run* table) {
  if (!table) return E_INVALIDARG;
  // S_FALSE also passes SUCCEEDED, so a caller that needs to know whether the document changed
  // must compare with S_OK. The cells of a table already marked are not flagged again.
  if (FindLayoutMarker(table, kDefaultLayoutTableMarker | kLayoutTableMarker)) return S_FALSE;
  const HRESULT inserted = InsertLayoutMarker(doc, table, CString(kNewLayoutTableMarker));
  if (FAILED(inserted)) return inserted;
  MarkLayoutCells(table);
  return S_OK;
}

// Marked tables are not skipped here; otherwise EnsureLayoutTable, which has just written the
// marker, would flag nothing.
void MarkLayoutCells(Run* table) {
  if (table && table->IsContainer()) FlagWalkOver(Inside(table), false, true);
}

void SetLayoutCellFlags(const RunRange& range, bool on) { FlagWalkOver(range, true, on); }

Run* GetSpacerImage(Run* cell) {
  if (!cell || !cell->IsContainer()) return nullptr;
  Run* image = SoleContent(cell);
  // An image run that holds children of its own is refused.
  if (!image || !image->IsTagged() || image->tag != TAG_IMG || (image->IsContainer() && image->FirstChildRaw()))
    return nullptr;
  const char16_t* height = image->GetAttribute(ATTR_HEIGHT, nullptr, false);
  return height && std::u16string_view(height) == u"1" ? image : nullptr;
}

int ClassifyNestedTable(Run* table, Run** cell) {
  *cell = nullptr;
  for (Run* up = table ? table->parent : nullptr; up; up = up->parent) {
    if (IsCell(up)) {
      *cell = up;
      break;
    }
  }
  if (!*cell) return 0;
  // Being the whole content is tested before ALIGN, so an aligned table alone in its cell gives 1.
  // Blank text around it does not count as content.
  if (SoleContent(*cell) == table) return 1;
  const char16_t* align = table->GetAttribute(ATTR_ALIGN, nullptr, false);
  if (align && (CString(align).CompareNoCase(u"left") == 0 || CString(align).CompareNoCase(u"right") == 0)) return 2;
  return 3;
}

int LayoutTableInset(const Run* table) {
  const char16_t* padding = table->GetAttribute(ATTR_CELLPADDING, nullptr, false);
  const char16_t* border = table->GetAttribute(ATTR_BORDER, nullptr, false);
  const int inset = padding ? _wtoi(padding) : 1;
  return inset + ((border ? _wtoi(border) : 1) > 0 ? 1 : 0);
}

// Without either attribute the inset is 2 and the text "5"; CELLPADDING 3 with BORDER 0 gives 3
// and "7".
CString SpacerRowHeightText(const Run* table) {
  CString text;
  text.Format(u"%d", 2 * LayoutTableInset(table) + 1);
  return text;
}
