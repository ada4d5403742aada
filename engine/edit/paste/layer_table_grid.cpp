/*
 * Turns rectangles into table lines and cell spans. MakeLines reduces the edges of one axis to the
 * lines that stay, TryGrid looks up each rectangle's edges among them, and MakeLayerTableGrid
 * tries again without merging when that fails. Spans keep the rectangles' order, so an index from
 * LayerAt also fits the caller's list.
 */
#include "engine/edit/paste/layer_table_grid.h"

#include <algorithm>

namespace {

// The kept lines and, for every edge, the index of the kept line it lies
// on or merged into.
struct Lines {
  std::vector<int> kept;
  std::vector<int> edges;
  std::vector<int> indexes;

  // The edge must be one that MakeLines was given: lower_bound then lands on it exactly, and
  // indexes runs parallel to edges.
  int IndexOf(int edge) const { return indexes[std::lower_bound(edges.begin(), edges.end(), edge) - edges.begin()]; }
};

Lines MakeLines(std::vector<int> edges, int mergeWithin) {
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  Lines lines;
  for (int edge : edges) {
    // The distance counts from the last kept line, not from the previous edge, so close edges
    // cannot chain: with 4, the edges 0, 3 and 6 keep 0 and 6.
    if (lines.kept.empty() || edge - lines.kept.back() >= mergeWithin) lines.kept.push_back(edge);
    lines.indexes.push_back(static_cast<int>(lines.kept.size()) - 1);
  }
  lines.edges = std::move(edges);
  return lines;
}

bool SpansOverlap(const LayerTableGrid::Span& a, const LayerTableGrid::Span& b) {
  return a.firstColumn < b.endColumn && b.firstColumn < a.endColumn && a.firstRow < b.endRow && b.firstRow < a.endRow;
}

std::optional<LayerTableGrid> TryGrid(const std::vector<RECT>& rects, bool fromPageLeft, int mergeWithin) {
  std::vector<int> xs, ys{0};
  if (fromPageLeft) xs.push_back(0);
  for (const RECT& rect : rects) {
    xs.insert(xs.end(), {static_cast<int>(rect.left), static_cast<int>(rect.right)});
    ys.insert(ys.end(), {static_cast<int>(rect.top), static_cast<int>(rect.bottom)});
  }
  const Lines columns = MakeLines(xs, mergeWithin);
  const Lines rows = MakeLines(ys, mergeWithin);
  LayerTableGrid grid;
  grid.columnLines = columns.kept;
  grid.rowLines = rows.kept;
  for (const RECT& rect : rects) {
    const LayerTableGrid::Span span{columns.IndexOf(rect.left), columns.IndexOf(rect.right), rows.IndexOf(rect.top),
                                    rows.IndexOf(rect.bottom)};
    // Both edges merged into one line, so the layer would have no cell to go to.
    if (span.firstColumn == span.endColumn || span.firstRow == span.endRow) return std::nullopt;
    for (const LayerTableGrid::Span& other : grid.spans)
      if (SpansOverlap(span, other)) return std::nullopt;
    grid.spans.push_back(span);
  }
  return grid;
}

}  // namespace

int LayerTableGrid::LayerAt(int column, int row) const {
  for (size_t i = 0; i < spans.size(); ++i)
    if (column >= spans[i].firstColumn && column < spans[i].endColumn && row >= spans[i].firstRow &&
        row < spans[i].endRow)
      return static_cast<int>(i);
  return -1;
}

LayerTableGrid MakeLayerTableGrid(const std::vector<RECT>& rects, bool fromPageLeft, int mergeWithin) {
  if (mergeWithin > 1)
    if (std::optional<LayerTableGrid> merged = TryGrid(rects, fromPageLeft, mergeWithin)) return *merged;
  // Rectangles that overlap or have no size fail here too and give a grid without lines, whose
  // Columns() and Rows() are -1.
  return TryGrid(rects, fromPageLeft, 0).value_or(LayerTableGrid{});
}
