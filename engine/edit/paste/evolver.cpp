/*
 * Rebuilds a page as positioned layers whose rectangles come from the measured layout. Run first
 * gathers markup that is carried over as it stands, then scans the layout's blocks, with a nested
 * Evolver for each table cell; these passes only read the page and fill one shared Conversion with
 * strings and layer descriptions. Apply then empties the BODY and inserts the markup built from
 * that Conversion, all in one edit. The scan must be finished by then, because Apply frees the
 * runs the layout lists point to.
 */
#include "engine/edit/paste/evolver.h"

#include <algorithm>
#include <map>

#include "engine/document/commands/doc_copy.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/document/core/doc_edit_scope.h"
#include "engine/edit/edit_run_queries.h"
#include "engine/edit/paste/doc_paste.h"
#include "engine/edit/paste/script_name_rewrite.h"
#include "engine/markup/writer/html_output.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/attr_registry.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/locked_region_set.h"
#include "engine/model/runs/run.h"
#include "engine/model/runs/run_factory.h"
#include "engine/model/tag_rules/html_tag_rules.h"
#include "platform/win/system/message_box.h"

namespace {

constexpr int kOpcodeConvertToLayers = 30;
constexpr int kLineBreakCRLF = 3338;
constexpr UINT kFormTableTitleStringId = 11837;
constexpr UINT kFormTableTextStringId = 11838;
constexpr UINT kManyLayersStringId = 11839;

// One conversion at a time: the dialogs it shows could start another.
bool busy = false;

// The fallback serves when the string resource cannot be loaded, so a dialog is not left without
// text.
CString ResourceText(UINT id, const char16_t* fallback) {
  CString text;
  if (!text.LoadString(id)) text = fallback;
  return text;
}

bool IsTaggedWith(const Run* run, int tag) { return run && run->IsTagged() && run->tag == tag; }

// A run counts as inside itself. A null run or a null ancestor answers false.
bool IsInside(const Run* run, const Run* ancestor) {
  for (const Run* at = run; at; at = at->parent)
    if (at == ancestor) return true;
  return false;
}

// A comment's text, without the "!" the parser may keep.
CString CommentText(Run* run) {
  CString text = run->AsDirective()->markup;
  if (text.GetLength() > 0 && text.GetAt(0) == u'!') text = text.Mid(1);
  return text;
}

// Other kinds of run, such as text and directives, are ruled out first. After that the tag alone
// can decide, and any other tag counts when it is marked as absolutely or relatively positioned.
bool IsKeptLayer(const Run* run) {
  if (run->kind != RUN_ELEMENT && run->kind != RUN_EMPTY_TAG && run->kind != RUN_OBJECT_ELEMENT) return false;
  switch (run->tag) {
    case TAG_ILAYER:
    case TAG_LAYER:
    case TAG_PSEUDO_XLAYERDIVREL:
    case TAG_PSEUDO_XLAYERDIV:
    case TAG_PSEUDO_XLAYERSPANREL:
    case TAG_PSEUDO_XLAYERSPAN: return true;
    default:
      return run->internalAttrs.GetValue(ATTR_ABSOLUTELY_POSITIONED, nullptr) ||
             run->internalAttrs.GetValue(ATTR_RELATIVELY_POSITIONED, nullptr);
  }
}

// The nearest TABLE, TD or TH at or above the run.
Run* NearestTablePart(Run* run) {
  for (Run* at = run; at; at = at->parent)
    if (IsTaggedWith(at, TAG_TABLE) || IsTaggedWith(at, TAG_TD) || IsTaggedWith(at, TAG_TH)) return at;
  return nullptr;
}

// 1 is left, 2 right, 3 center. 0 covers a missing or unknown value and makes ConvertCell ask the
// row; AddRangeLayer widens from the left edge for it, as for 1.
int TextAlignOf(const Run* run) {
  const CString align = AttributeOf(run, ATTR_ALIGN);
  if (align.CompareNoCase(u"left") == 0) return 1;
  if (align.CompareNoCase(u"right") == 0) return 2;
  if (align.CompareNoCase(u"center") == 0) return 3;
  return 0;
}

// 0 covers a missing or unknown value and "top" alike, and AddRangeLayer then sees no vertical
// alignment to stretch for.
int VerticalAlignOf(const Run* run) {
  const CString align = AttributeOf(run, ATTR_VALIGN);
  if (align.CompareNoCase(u"middle") == 0) return 1;
  if (align.CompareNoCase(u"bottom") == 0) return 2;
  if (align.CompareNoCase(u"baseline") == 0) return 3;
  return 0;
}

void Unite(RECT& into, const RECT& more) {
  into.left = std::min(into.left, more.left);
  into.top = std::min(into.top, more.top);
  into.right = std::max(into.right, more.right);
  into.bottom = std::max(into.bottom, more.bottom);
}

}  // namespace

// The nearest colour wins: the cell's, then the row's, then the table's. A BGCOLOR that does not
// parse passes the question on to the next level. color is meant to be read only after true.
bool GetCellBackgroundColor(Run* cell, HTMLColor& color) {
  Run* row = cell ? cell->FindAncestorWithTag(TAG_TR) : nullptr;
  Run* table = cell ? cell->FindAncestorWithTag(TAG_TABLE) : nullptr;
  for (Run* run : {cell, row, table}) {
    if (!run) continue;
    CString text = AttributeOf(run, ATTR_BGCOLOR);
    if (!text.IsEmpty() && ParseHTMLColor(text, color)) return true;
  }
  return false;
}

// A call made while another conversion is under way answers false and does nothing. Display is
// suspended for measuring and scanning and resumed only if it was on before, ahead of the changes
// Apply makes.
bool Evolver::Run(CorvelDoc& doc, LayerConversionLayout& layout, bool tables) {
  if (busy) return false;
  busy = true;
  Conversion conversion(doc, layout, tables);
  const bool displayWasOn = layout.SuspendDisplay();
  layout.MeasureSourceLayout();
  Evolver evolver(conversion, nullptr);
  evolver.CollectKeptMarkup();
  conversion.lineHeightThreshold = layout.BodyBottomMargin();
  evolver.ScanBlockList(layout.BlockList());
  if (displayWasOn) layout.ResumeDisplay();
  const bool changed = evolver.Apply();
  busy = false;
  return changed;
}

bool Evolver::HasContent(const RunRange& range) const {
  return range.HasNonFormattingContent(WritingTagRules(), nullptr);
}

// A run that cannot be written adds nothing and does not stop the conversion.
void Evolver::KeepRun(::Run* run) {
  RunRange span;
  span.SetRunSpan(run, run);
  CString markup;
  if (WriteRangeToText(conversion_.doc, span, markup, kLineBreakCRLF, 0, kWriteModeSource, nullptr) == S_OK)
    conversion_.keptMarkup += markup;
}

// Walks the BODY in page order and keeps positioned elements and whatever stands between the
// behavior comments. A kept run is not descended into, so a layer inside a kept layer is written
// once, with its parent. inBehavior is shared by the whole recursion, so a pair of comments is
// matched even across different depths.
void Evolver::CollectKeptMarkup() {
  ::Run* body = conversion_.doc.GetBodyRun();
  if (!body) return;
  bool inBehavior = false;
  auto walk = [&](auto& self, ::Run* parent) -> void {
    for (::Run* run = parent->FirstChildRaw(); run; run = run->NextRaw()) {
      if (run->kind == RUN_DIRECTIVE) {
        const CString text = CommentText(run);
        // There is no continue here: the run falls through to the inBehavior branch below, which
        // keeps the opening comment as well.
        if (text.Find(u"-- #BeginBehavior") == 0) inBehavior = true;
        if (text.Find(u"-- #EndBehavior") == 0) {
          KeepRun(run);
          conversion_.keptMarkup += u"\r\n";
          inBehavior = false;
          continue;
        }
      }
      if (IsKeptLayer(run)) {
        KeepRun(run);
        conversion_.keptMarkup += u"\r\n";
      } else if (inBehavior) {
        KeepRun(run);
      } else if (run->IsContainer()) {
        self(self, run);
      }
    }
  };
  walk(walk, body);
}

// A region passes when the nearest table part above it is a cell. A locked TR finds the TABLE and
// refuses the conversion, since rows do not survive it; a region in a cell of a nested table finds
// that cell and passes. A page without locked regions passes at once.
bool Evolver::LockedRegionsStayInCells(::Run* table) {
  LockedRegionQueries* regions = conversion_.doc.GetLockedRegionSet();
  RunRange content;
  content.Set(table, kOffsetInsideStart, table, kOffsetInsideEnd, 2);
  std::vector<::Run*> met;
  if (!regions || !regions->CollectIntersecting(content, &met)) return true;
  for (::Run* region : met) {
    // Regions reaching outside the table's content are not asked.
    if (region == table || !IsInside(region, table)) continue;
    ::Run* part = NearestTablePart(region->parent);
    if (!part || IsTaggedWith(part, TAG_TABLE)) return false;
  }
  return true;
}

// A refused table is not an error: ScanBlockList then treats it like any other block and takes it
// whole into a layer.
bool Evolver::IsConvertibleTable(const LayerLayoutItem& item) {
  ::Run* table = item.run;
  if (!table || !table->IsTagged()) return false;
  // Only the presence of the attribute is tested; its value is not read.
  if (table->GetAttribute(AttrNameToIdIgnoringCase(u"QV_noConvert", false), nullptr, false)) return false;
  if (table->FindAncestorWithTag(TAG_FORM)) {
    // The flag lives in the shared Conversion, so the message appears once per conversion, even
    // when tables in nested cells are refused too.
    if (!conversion_.formWarningShown) {
      conversion_.formWarningShown = true;
      CString text = ResourceText(kFormTableTitleStringId, u"A table inside a form cannot be converted to layers.");
      text += u"\n\n";
      text += ResourceText(kFormTableTextStringId, u"The table stays as it is.");
      AfxMessageBox(text, MB_OK | MB_ICONWARNING);
    }
    return false;
  }
  if (table->FindAncestorWithTag(TAG_PSEUDO_LIBITEM)) return false;
  CorvelDoc& doc = conversion_.doc;
  RunRange before;
  // The stretches at the table's opening and closing tags are tested apart from its content,
  // because a locked region within a cell is allowed and is judged by the last test.
  before.Set(table, kOffsetBefore, table, kOffsetInsideStart, 2);
  if (doc.RangeMeetsLockedRegion(before)) return false;
  RunRange after;
  after.Set(table, kOffsetInsideEnd, table, kOffsetAfter, 2);
  if (doc.RangeMeetsLockedRegion(after)) return false;
  return LockedRegionsStayInCells(table);
}

// A table's item can reach beyond the table run itself. The table gives way to its cells, so
// markup between the item's ends and the table would be lost; it is added to the kept markup here,
// the part before the table first.
void Evolver::KeepMarkupBesideTable(const LayerLayoutItem& item) {
  ::Run* body = conversion_.doc.GetBodyRun();
  auto keep = [&](RunPos from, RunPos to) {
    RunRange range(from, to, 2);
    CString markup;
    if (HasContent(range) &&
        WriteRangeToText(conversion_.doc, range, markup, kLineBreakCRLF, 0, kWriteModeSource, nullptr) == S_OK)
      conversion_.keptMarkup += markup;
  };
  RunPos start = item.start;
  start.NormalizeForward();
  // An end on the BODY itself or outside it is pulled to the BODY's inside, so the BODY's own tags
  // are not written out.
  if (body && (start.run == body || !IsInside(start.run, body))) start.Set(body, kOffsetInsideStart);
  RunPos beforeTable;
  beforeTable.Set(item.run, kOffsetBefore);
  if (!(start == beforeTable)) keep(start, beforeTable);
  RunPos end = item.end;
  end.Normalize();
  if (body && (end.run == body || !IsInside(end.run, body))) end.Set(body, kOffsetInsideEnd);
  RunPos afterTable;
  afterTable.Set(item.run, kOffsetAfter);
  if (!(end == afterTable)) keep(afterTable, end);
}

// Walks from the last block to the first and gathers neighbouring blocks into one range, which a
// convertible table closes. For P0, P1, table T2 and P3, P3 opens 3..3, T2 sends it off and
// converts its cells, then P1 and P0 make 0..1, sent off after the loop. Layers are therefore
// described from the bottom up.
bool Evolver::ScanBlockList(LayerBlockList& list) {
  const std::vector<LayerLayoutItem>& items = list.Items();
  int first = -1;
  int last = -1;
  bool found = false;
  for (int i = static_cast<int>(items.size()) - 1; i >= 0; --i) {
    const LayerLayoutItem& item = items[i];
    if (item.kind == LayerLayoutItem::kTable && IsConvertibleTable(item)) {
      KeepMarkupBesideTable(item);
      // The last argument says which edges of the cell the range may reach. found tells whether a
      // table's cell further down has already given a layer. 2 allows the bottom edge, 1 neither;
      // after the loop 0 allows the top edge and 3 both.
      if (first >= 0) AddRangeLayer(list, first, last, found ? 1 : 2);
      first = last = -1;
      for (const LayerLayoutCell* cell : item.cells)
        if (cell && ConvertCell(*cell)) found = true;
      continue;
    }
    // These blocks neither open nor extend a range, but one that lies between two other blocks is
    // still within the range that is written out.
    if (item.kind == LayerLayoutItem::kLayer || item.kind == LayerLayoutItem::kFormWidget ||
        item.kind == LayerLayoutItem::kNamedAnchor)
      continue;
    const bool empty = item.reportsEmpty ||
                       (item.kind == LayerLayoutItem::kTableCell && !HasContent(RunRange(item.start, item.end, 2)));
    // In a cell with a background colour an empty block still counts, since its area shows the
    // colour. A CENTER, a table cell or a block without a run does not.
    if (empty && !(hasBackground_ && item.run && !IsTaggedWith(item.run, TAG_CENTER) &&
                   item.kind != LayerLayoutItem::kTableCell))
      continue;
    first = i;
    if (last < 0) last = i;
  }
  if (first >= 0) return AddRangeLayer(list, first, last, found ? 0 : 3) || found;
  // A cell that has a colour and gave no layer still needs one to show it; -1 asks for the cell's
  // whole range and rectangle.
  if (!found && cell_ && hasBackground_) return AddRangeLayer(list, -1, -1, 0);
  return found;
}

// A negative first takes the whole cell and is refused outside a cell's own list. Otherwise the
// rectangle starts as the first block's, may be stretched to the cell's edges and grows to hold
// the other blocks. True means the range was handed on, not that a layer was added.
bool Evolver::AddRangeLayer(LayerBlockList& list, int first, int last, int stretch) {
  const std::vector<LayerLayoutItem>& items = list.Items();
  RunRange range;
  RECT rect;
  if (first < 0) {
    if (!cell_ || !list.IsCellList()) return false;
    range = list.WholeRange();
    rect = cell_->rect;
  } else {
    rect = items[first].rect;
    range.start = items[first].start;
    // Height matters only when a background must be filled or, in table mode, a vertical alignment
    // is to be kept. With stretch 3, a first block from 40 to 60 in a cell from 0 to 100 becomes 0
    // to 100.
    if (cell_ && (hasBackground_ || (conversion_.tables && verticalAlign_))) {
      if (stretch == 0 || stretch == 3) rect.top = cell_->rect.top;
      if (stretch == 2 || stretch == 3) rect.bottom = cell_->rect.bottom;
    }
    for (int i = first + 1; i <= last; ++i) {
      const LayerLayoutItem& item = items[i];
      if (item.kind == LayerLayoutItem::kTableCell && !HasContent(RunRange(item.start, item.end, 2))) continue;
      Unite(rect, item.rect);
    }
    if (cell_ && hasBackground_ && list.IsCellList()) {
      // At least 1, so the rectangle cannot collapse or turn inside out.
      const int width = std::max(1, cell_->contentWidth);
      const int oldWidth = rect.right - rect.left;
      if (textAlign_ == 3) {
        if (items[first].run && items[first].run->IsText()) {
          rect.right = rect.left + width;
        } else if (items[last].run && items[last].run->IsText()) {
          rect.left = rect.right - width;
        } else {
          // Widens around the middle: left 100 and right 140 with a width of 200 move left by (40
          // - 200) / 2 = -80 to 20 and right to 220, and the middle stays at 120.
          rect.left += (oldWidth - width) / 2;
          rect.right = rect.left + width;
        }
      } else if (textAlign_ == 2) {
        rect.left = rect.right - width;
      } else {
        rect.right = rect.left + width;
      }
    }
    range.end = items[last].end;
    range.type = 2;
  }
  AddLayerDescription(range, rect);
  return true;
}

// Blank text is trimmed off both ends first. An end that then rests on a BODY, TD or TH is moved
// to that box's inside, so its tags do not get into the layer's markup.
void Evolver::AddLayerDescription(RunRange range, const RECT& rect) {
  range.start.NormalizeForward();
  range.start.SkipBlankTextForward();
  range.end.Normalize();
  range.end.SkipBlankText();
  auto isBox = [](const ::Run* run) {
    return IsTaggedWith(run, TAG_BODY) || IsTaggedWith(run, TAG_TD) || IsTaggedWith(run, TAG_TH);
  };
  if (isBox(range.start.run)) range.start.SetOffset(kOffsetInsideStart);
  if (isBox(range.end.run)) range.end.SetOffset(kOffsetInsideEnd);
  range.type = 2;
  CString markup;
  if (WriteRangeToText(conversion_.doc, range, markup, kLineBreakCRLF, 0, kWriteModeSource, nullptr) != S_OK) return;
  CString trimmed = markup;
  trimmed.Trim();
  // Blank content is worth a layer only when there is a background colour to show.
  if (trimmed.IsEmpty() && !hasBackground_) return;
  LayerDescription layer;
  layer.rect = rect;
  layer.backgroundColor = backgroundColor_;
  layer.hasBackground = hasBackground_;
  layer.textAlign = textAlign_;
  layer.verticalAlign = verticalAlign_;
  layer.bold = bold_;
  // Behavior blocks were already gathered by CollectKeptMarkup, so leaving them in here would put
  // them on the page twice.
  layer.content = StripBehaviors(markup);
  layer.names = CollectNames(range);
  conversion_.layers.push_back(std::move(layer));
}

// Walks the whole BODY and tests each tagged run against the range. An element with both NAME and
// ID gives both values, even when they are equal.
std::vector<CString> Evolver::CollectNames(const RunRange& range) {
  std::vector<CString> names;
  ::Run* top = conversion_.doc.GetBodyRun();
  if (!top) return names;
  auto walk = [&](auto& self, ::Run* parent) -> void {
    for (::Run* run = parent->FirstChildRaw(); run; run = run->NextRaw()) {
      if (run->IsTagged() && range.ContainsRun(run)) {
        for (int attrId : {ATTR_NAME, ATTR_ID}) {
          const CString value = AttributeOf(run, attrId);
          if (!value.IsEmpty()) names.push_back(value);
        }
      }
      if (run->IsContainer()) self(self, run);
    }
  };
  walk(walk, top);
  return names;
}

// Each cell gets an Evolver of its own, so its colour and alignment do not leak into its
// neighbours, while the shared Conversion collects the layers of all of them. A table nested in
// the cell comes back here through ScanBlockList.
bool Evolver::ConvertCell(const LayerLayoutCell& cell) {
  if (!cell.run || !cell.blocks) return false;
  Evolver evolver(conversion_, &cell);
  evolver.hasBackground_ = GetCellBackgroundColor(cell.run, evolver.backgroundColor_);
  evolver.textAlign_ = TextAlignOf(cell.run);
  // The cell's own ALIGN wins. Under a TR aligned right, a cell without ALIGN gets 2.
  if (evolver.textAlign_ == 0)
    if (::Run* row = cell.run->FindAncestorWithTag(TAG_TR)) evolver.textAlign_ = TextAlignOf(row);
  if (conversion_.tables && !cell.contentFillsHeight) evolver.verticalAlign_ = VerticalAlignOf(cell.run);
  // Browsers show header cells in bold. The layer is no TH, so the fact has to be carried along.
  evolver.bold_ = IsTaggedWith(cell.run, TAG_TH);
  return evolver.ScanBlockList(*cell.blocks);
}

bool Evolver::Apply() {
  CorvelDoc& doc = conversion_.doc;
  std::map<CString, CString> scriptNames;
  const int count = static_cast<int>(conversion_.layers.size());
  bool confirmed = true;
  // Asked before the edit is opened, so Cancel leaves the page as it was.
  if (count >= kLayerCountToConfirm) {
    const CString question =
        ResourceText(kManyLayersStringId, u"The page makes 200 or more layers. Convert it anyway?");
    confirmed = AfxMessageBox(question, MB_OKCANCEL | MB_ICONEXCLAMATION) == IDOK;
  }
  ::Run* body = doc.GetBodyRun();
  ::Run* html = doc.GetHTMLRun();
  if (!confirmed || !body || !html) return false;
  // Cuts off the first five characters to leave the number: a name such as "Layer12" gives "12".
  const CString free = conversion_.layout.NextFreeLayerName().Mid(5);
  int firstNumber = 0;
  // The bound keeps the number within an int: the largest value that may still grow is 99999999,
  // and one more digit gives at most 999999999.
  for (int i = 0; i < free.GetLength() && free.GetAt(i) >= u'0' && free.GetAt(i) <= u'9' && firstNumber < 100000000;
       ++i)
    firstNumber = firstNumber * 10 + (free.GetAt(i) - u'0');
  // A name without digits leaves 0, which is raised to 1.
  firstNumber = std::max(1, firstNumber);
  // Built before the page is touched, from strings the scan has already copied. scriptNames is
  // filled here and used once the new layers are in place.
  const CString markup = BuildLayersMarkup(conversion_.keptMarkup, conversion_.layers, firstNumber,
                                           conversion_.lineHeightThreshold, scriptNames);

  DocEditScope scope(&doc, u"Evolver::ConvertDocumentToLayersUsingDescriptions", true, false);
  RunRange selection;
  doc.GetSelection(&selection);
  if (FAILED(doc.BeginEdit(selection, EditDescriptor(kOpcodeConvertToLayers)))) return false;
  RunRange whole;
  whole.Set(html, kOffsetInsideStart, html, kOffsetInsideEnd, 2);
  doc.MarkRangeChanged(whole);
  RunFactory& factory = doc.GetRunFactory();
  // From here on the runs named by the layout's items and cells are gone, so nothing below may use
  // them.
  factory.FreeChildren(body);
  for (::Run* child = html->FirstChildRaw(); child;) {
    ::Run* next = child->NextRaw();
    // A template root gives way to its children, which go to the end of HTML in their order. The
    // next sibling was read beforehand because the root itself is freed.
    if (child->IsTemplateRoot()) {
      while (::Run* inner = child->UnlinkFirstChild()) html->AppendChild(inner);
      factory.Free(child);
    }
    child = next;
  }
  RunRange bodyStart;
  bodyStart.Set(body, kOffsetInsideStart, body, kOffsetInsideStart, 2);
  doc.CommitRangeEdit(bodyStart, 0, 0);
  if (!markup.IsEmpty()) {
    doc.BeginReformatBatch();
    // A copy is passed because the insertion moves the range it is given.
    RunRange at = bodyStart;
    InsertMarkupAtRange(doc, at, markup, 0, CString());
    doc.EndReformatBatch();
  }
  // Done after the insertion but inside the same edit, so the new layers and the changed script
  // references form one step.
  RewriteScriptReferences(doc, scriptNames);
  doc.EndEdit();
  doc.RunTranslators(TRUE, FALSE, false);
  return true;
}
