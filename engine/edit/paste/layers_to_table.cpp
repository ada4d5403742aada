/*
 * Replaces a page's absolute layers by a table in two phases. The constructor walks the body,
 * keeps the layers with a usable rectangle and notes what prevents a conversion. Convert then
 * writes the table as markup with empty layer cells, parses it outside the page, moves each
 * layer's children into its cell and swaps the table for the layers within one edit. The parsed
 * cells are matched to layers by position alone, so the order in which TableMarkup writes cells
 * and CollectCells finds them must stay the same.
 */
#include "engine/edit/paste/layers_to_table.h"

#include "engine/document/core/corvel_doc.h"
#include "engine/edit/paste/doc_paste.h"
#include "engine/edit/paste/layer_reading.h"
#include "engine/edit/paste/layer_table_grid.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/model/runs/run_factory.h"

namespace {

constexpr int kOpcodeConvertToTable = 24;

CString Quoted(const CString& value) {
  CString text = value;
  // The ampersand goes first; otherwise the ampersands written by the next two replacements would
  // be escaped again.
  text.Replace(u"&", u"&amp;");
  text.Replace(u"\"", u"&quot;");
  text.Replace(u"<", u"&lt;");
  return u"\"" + text + u"\"";
}

CString Number(int value) {
  CString text;
  text.Format(u"%d", value);
  return text;
}

CString SizeAttributes(int width, int height) {
  return u" width=\"" + Number(width) + u"\" height=\"" + Number(height) + u"\"";
}

// The markup elements that carry the layer's text style inside its cell,
// opened and closed; how many there are.
int TextStyleMarkup(const LayerTextStyle& style, CString& open, CString& close) {
  int depth = 0;
  if (!style.color.IsEmpty() || !style.face.IsEmpty()) {
    open += u"<font";
    if (!style.face.IsEmpty()) open += u" face=" + Quoted(style.face);
    if (!style.color.IsEmpty()) open += u" color=" + Quoted(style.color);
    open += u">";
    close = u"</font>" + close;
    ++depth;
  }
  if (style.bold) {
    open += u"<b>";
    close = u"</b>" + close;
    ++depth;
  }
  if (style.italic) {
    open += u"<i>";
    close = u"</i>" + close;
    ++depth;
  }
  return depth;
}

// Does not descend into a cell it has found, and so lists the cells in the order they were
// written, row by row.
void CollectCells(Run* container, std::vector<Run*>& cells) {
  for (Run* run = container->FirstChildRaw(); run; run = run->NextRaw()) {
    if (run->IsTagged() && run->tag == TAG_TD)
      cells.push_back(run);
    else if (run->IsContainer())
      CollectCells(run, cells);
  }
}

Run* FirstTable(Run* container) {
  for (Run* run = container->FirstChildRaw(); run; run = run->NextRaw())
    if (run->IsTagged() && run->tag == TAG_TABLE) return run;
  return nullptr;
}

}  // namespace

// The kept layers point at runs of the page, so the page must not lose those runs between
// construction and Convert. Each pair is compared once, and the strict comparisons let layers
// touch: one ending at x 100 and one starting there do not overlap.
LayersToTable::LayersToTable(CorvelDoc& doc) : doc_(doc) {
  if (Run* body = doc.GetBodyRun()) Collect(body, nullptr);
  for (size_t i = 0; i < layers_.size(); ++i)
    for (size_t j = i + 1; j < layers_.size(); ++j) {
      const RECT& a = layers_[i].rect;
      const RECT& b = layers_[j].rect;
      if (a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom)
        faults_.push_back(LayerName(layers_[i].run) + u" and " + LayerName(layers_[j].run) + u" overlap.");
    }
}

void LayersToTable::Collect(Run* container, Run* enclosingLayer) {
  for (Run* run = container->FirstChildRaw(); run; run = run->NextRaw()) {
    if (!run->IsContainer()) continue;
    if (!IsAbsoluteLayer(run)) {
      // A plain container passes the enclosing layer on, so a layer nested deeper within it is
      // still reported.
      Collect(run, enclosingLayer);
      continue;
    }
    if (enclosingLayer) {
      faults_.push_back(LayerName(run) + u" lies inside " + LayerName(enclosingLayer) + u".");
    } else if (const std::optional<RECT> rect = LayerRectangle(run)) {
      layers_.push_back({run, *rect});
    } else {
      faults_.push_back(LayerName(run) + u" has no place and size in pixels.");
    }
    // The walk goes on inside a layer, even a faulty one, to report nested layers; each is named
    // with its nearest enclosing layer.
    Collect(run, run);
  }
}

// Needs at least one layer and no faults, as Convert ensures, because the lines of an empty grid
// cannot be read. One entry goes into cellLayers for each cell written, and none for a position
// that a span covers.
CString LayersToTable::TableMarkup(const LayersToTableOptions& options, std::vector<int>& cellLayers,
                                   std::vector<int>& styleDepths) const {
  std::vector<RECT> rects;
  for (const Layer& layer : layers_) rects.push_back(layer.rect);
  const LayerTableGrid grid = MakeLayerTableGrid(rects, !options.center, options.mergeWithin);
  CString markup = u"<table border=\"0\" cellpadding=\"0\" cellspacing=\"0\" width=\"" +
                   Number(grid.columnLines.back() - grid.columnLines.front()) + u"\"";
  if (options.center) markup += u" align=\"center\"";
  markup += u">\r\n";
  styleDepths.assign(layers_.size(), 0);
  for (int row = 0; row < grid.Rows(); ++row) {
    markup += u"<tr>";
    for (int column = 0; column < grid.Columns(); ++column) {
      const int layer = grid.LayerAt(column, row);
      if (layer < 0) {
        const CString size = SizeAttributes(grid.ColumnWidth(column), grid.RowHeight(row));
        markup += u"<td" + size + u">";
        if (!options.spacerImage.IsEmpty()) markup += u"<img src=" + Quoted(options.spacerImage) + size + u" alt=\"\">";
        markup += u"</td>";
        // Empty cells are counted too, or the later entries would shift against the parsed cells.
        cellLayers.push_back(-1);
        continue;
      }
      const LayerTableGrid::Span& span = grid.spans[layer];
      // Only the top left position of a span writes a cell. A layer two rows high writes it in the
      // first row with a rowspan of 2, and the second row skips that column.
      if (span.firstColumn != column || span.firstRow != row) continue;
      markup += u"<td";
      if (span.endColumn - span.firstColumn > 1)
        markup += u" colspan=\"" + Number(span.endColumn - span.firstColumn) + u"\"";
      if (span.endRow - span.firstRow > 1) markup += u" rowspan=\"" + Number(span.endRow - span.firstRow) + u"\"";
      // The size comes from the grid's lines, not the layer's rectangle, so merged lines still add
      // up: a layer from 53 to 90 whose left edge merged into 50 gets a width of 40.
      markup += SizeAttributes(grid.columnLines[span.endColumn] - grid.columnLines[span.firstColumn],
                               grid.rowLines[span.endRow] - grid.rowLines[span.firstRow]);
      markup += u" valign=\"top\"";
      CString open, close;
      if (options.convertStyles) {
        const LayerTextStyle style = ReadLayerTextStyle(layers_[layer].run);
        if (!style.background.IsEmpty()) markup += u" bgcolor=" + Quoted(style.background);
        if (!style.align.IsEmpty()) markup += u" align=" + Quoted(style.align);
        // Stays 0 when styles are not converted, and the content then goes straight into the cell.
        styleDepths[layer] = TextStyleMarkup(style, open, close);
      }
      markup += u">" + open + close + u"</td>";
      cellLayers.push_back(layer);
    }
    markup += u"</tr>\r\n";
  }
  markup += u"</table>";
  return markup;
}

void LayersToTable::PlaceContent(const std::vector<Run*>& cells, const std::vector<int>& cellLayers,
                                 const std::vector<int>& styleDepths) {
  for (size_t i = 0; i < cells.size(); ++i) {
    if (cellLayers[i] < 0) continue;
    Run* target = cells[i];
    // Steps down through the style elements to the innermost one, stopping early if the parsed
    // cell holds fewer of them.
    for (int depth = styleDepths[cellLayers[i]]; depth > 0 && target->FirstChildRaw(); --depth)
      target = target->FirstChildRaw();
    Run* layer = layers_[cellLayers[i]].run;
    while (Run* moving = layer->UnlinkFirstChild()) target->AppendChild(moving);
  }
}

bool LayersToTable::Convert(const LayersToTableOptions& options) {
  Run* body = doc_.GetBodyRun();
  if (!body || layers_.empty() || !faults_.empty()) return false;
  std::vector<int> cellLayers, styleDepths;
  // Building and parsing come before BeginEdit, so a failure up to there has not touched the page.
  const CString markup = TableMarkup(options, cellLayers, styleDepths);
  RunFactory& factory = doc_.GetRunFactory();
  Run* parsed = factory.CreateContainer(RUN_CONTAINER, 0, nullptr, nullptr);
  Run* table = SUCCEEDED(ParseMarkupIntoRun(doc_, parsed, markup, TAG_BODY)) ? FirstTable(parsed) : nullptr;
  std::vector<Run*> cells;
  if (table) CollectCells(table, cells);
  RunRange selection;
  doc_.GetSelection(&selection);
  // A cell count that differs from the written one would put content into wrong cells. BeginEdit
  // is tried last, so this failure path has no open edit to end.
  if (!table || cells.size() != cellLayers.size() ||
      FAILED(doc_.BeginEdit(selection, EditDescriptor(kOpcodeConvertToTable)))) {
    factory.Free(parsed);
    return false;
  }
  RunRange inside;
  inside.Set(body, kOffsetInsideStart, body, kOffsetInsideEnd, 2);
  doc_.BeginRangeEdit(inside);
  PlaceContent(cells, cellLayers, styleDepths);
  // The table leaves the parsed container before that is freed, and goes in while the first layer
  // still marks the place.
  table->Unlink();
  table->InsertBeforeSibling(layers_.front().run);
  // The emptied layers stop being layers while they still stand in the page,
  // so that views drop what they knew of them before the runs go.
  for (const Layer& layer : layers_) {
    layer.run->RemoveAttribute(ATTR_STYLE);
    // A LAYER counts as a layer by its tag alone, so removing the style would not be enough.
    if (layer.run->tag == TAG_LAYER) layer.run->Retag(TAG_DIV);
  }
  doc_.ReEvaluateLayerTags(inside, false);
  doc_.MarkRangeChanged(inside);
  for (const Layer& layer : layers_) {
    layer.run->Unlink();
    factory.Free(layer.run);
  }
  // The runs are freed, so the pointers must go; a second Convert then finds no layers and returns
  // false.
  layers_.clear();
  factory.Free(parsed);
  RunRange converted;
  converted.SetRunSpan(table, table);
  doc_.CommitRangeEdit(converted, 1, 0);
  doc_.SetModifiedFlag(TRUE);
  doc_.EndEdit();
  return true;
}
