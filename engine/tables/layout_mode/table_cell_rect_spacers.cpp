// Spacer images of a layout table: in a table with an autostretch column,
// every other column of the spacer row holds a one-pixel-high image of the
// column's width, so that browsers keep the column at that width.
#include <string_view>

#include "engine/document/core/corvel_doc.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/model/runs/run_factory.h"
#include "engine/tables/layout_mode/layout_spacer_images.h"
#include "engine/tables/layout_mode/layout_table_marks.h"
#include "engine/tables/layout_mode/table_cell_rect_manager.h"
#include "foundation/neighbours/app_neighbours.h"
#include "foundation/urls/url_links.h"

namespace {

// Where a spacer image's SRC points: a root-relative path resolved for the
// document, and a file URL written relative to the document when it can be.
CString ResolveSpacerSource(CorvelDoc& doc, const CString& path) {
  CString text = path;
  // A path that does not start with a slash is used as given. If resolving fails, the original
  // text stays, so the image still gets a source.
  if (path.GetLength() > 0 && path[0] == u'/') {
    CString resolved;
    const CString& base = doc.GetDocumentURL();
    const CString& root = doc.GetSiteRootURL();
    if (MakeAbsoluteURL(base.IsEmpty() ? nullptr : base.GetString(), root.IsEmpty() ? nullptr : root.GetString(), path,
                        resolved) == kResolved)
      text = resolved;
  }
  // This check follows the resolving step, so a root-relative path that became a file URL is made
  // relative too. When no relative link comes back, the full file URL is kept.
  if (text.GetLength() >= 5 && text.Left(5) == u"file:") {
    CString link;
    if (NeighbourMakeRelativeLinkPath(doc.GetDocumentURL(), doc.GetSiteRootURL(), text, link, 1, 0) != 0) return link;
  }
  return text;
}

}  // namespace

// Takes the first non-empty SRC among the spacer images already in the row, so that images added
// later match them, and otherwise the path found for the current document. Callers test for an
// empty result.
CString TableCellRectManager::GetSpacerImagePath(unsigned row) const {
  for (unsigned c = 0; c < grid_.columnCount; ++c) {
    const TableGridCell* cell = grid_.CellAt(c, row);
    Run* image = cell ? GetSpacerImage(cell->cellRun) : nullptr;
    const char16_t* src = image ? image->GetAttribute(ATTR_SRC, nullptr, false) : nullptr;
    if (src && *src) return CString(src);
  }
  return SpacerImagePathForDocument(doc_.GetCurrentPath());
}

// True also covers the cases where no image is wanted; false means there is no cell or the image
// could not be created.
bool TableCellRectManager::SetSpacerImage(TableGridCell* cell, const CString& givenPath) {
  if (!cell || !cell->cellRun) return false;
  Run* cellRun = cell->cellRun;
  const CString path = givenPath.IsEmpty() ? GetSpacerImagePath(cell->row->index) : givenPath;
  // The autostretch column must stay free to change its width, so its cell is emptied and marked
  // collapsible instead of getting an image.
  if (Queries().IsAutostretchColumn(cell->column)) {
    while (Run* child = cellRun->FirstChildRaw()) {
      child->Unlink();
      doc_.GetRunFactory().Free(child);
    }
    cellRun->internalAttrs.Erase(ATTR_LAYOUT_CELL);
    cellRun->internalAttrs.SetString(ATTR_PARA_COLLAPSIBLE, u"1");
    return true;
  }
  int left = 0;
  int right = 0;
  ColumnExtent(cell->column, &left, &right);
  CString width;
  // The inset comes off both sides: a column from 10 to 110 with an inset of 2 gives an image 96
  // wide.
  width.Format(u"%d", right - left - 2 * inset_);
  // An image that is already there keeps its source and height; just its width follows the column.
  if (Run* image = GetSpacerImage(cellRun)) {
    image->SetAttribute(ATTR_WIDTH, width, nullptr);
    return true;
  }
  if (Queries().FindAutostretchColumn() == -1 || path.IsEmpty()) return true;
  Run* image = doc_.GetRunFactory().CreateEmptyTag(TAG_IMG, nullptr, nullptr, doc_.IsXHTML());
  if (!image) return false;
  image->SetAttribute(ATTR_HEIGHT, u"1", nullptr);
  image->SetAttribute(ATTR_WIDTH, width, nullptr);
  image->SetAttribute(ATTR_SRC, ResolveSpacerSource(doc_, path), nullptr);
  image->SetAttribute(ATTR_ALT, u"", nullptr);
  cellRun->InsertFirstChild(image);
  return true;
}

bool TableCellRectManager::SetSpacerImagesInRow(unsigned row) {
  if (GetSpacerImagePath(row).IsEmpty()) return true;
  for (unsigned c = 0; c < grid_.columnCount; ++c) {
    TableGridCell* cell = grid_.CellAt(c, row);
    // CellAt returns a spanning cell for each column it covers, so the cell is handled at its
    // first column and skipped at the others.
    if (cell && cell->column == c && !SetSpacerImage(cell, CString())) return false;
  }
  return true;
}

// Returns the index of the spacer row, -1 when there is none or a step fails, and 0 when a new row
// would be needed but spacer images are not in use. Without an autostretch column the row is
// reported but not changed.
int TableCellRectManager::UpdateSpacerImages() {
  const int stretch = Queries().FindAutostretchColumn();
  int spacer =
      grid_.rowCount > 0 && Queries().IsSpacerRow(grid_.rowCount - 1) ? static_cast<int>(grid_.rowCount) - 1 : -1;
  if (stretch == -1) return spacer;
  if (spacer == -1) {
    // With a single column there is no other column whose width would need holding.
    if (grid_.columnCount < 2) return -1;
    if (!UseSpacerImages()) return 0;
    spacer = AddSpacerRow(-1, CString());
    if (spacer == -1) return -1;
  }
  return SetSpacerImagesInRow(static_cast<unsigned>(spacer)) ? spacer : -1;
}

bool TableCellRectManager::ConfirmSpacers() const {
  return Queries().FindAutostretchColumn() == -1 || ConfirmSpacerImage(doc_.GetCurrentPath(), true);
}

void TableCellRectManager::TrimSpacers(bool bracket) {
  if (grid_.rowCount == 0 || grid_.columnCount == 0) return;
  const CString spacerHeight = SpacerRowHeightText(table_);
  auto keeps = [](const TableGridCell& cell) {
    return !LayoutGridQueries::IsEmptyCell(cell) || LayoutGridQueries::IsFlaggedCell(cell);
  };
  const unsigned lastRow = grid_.rowCount - 1;
  bool heightSeen = false;
  bool widthSeen = false;
  bool wholeRow = true;
  // The scan stops at the first cell that rules the row out. A cell without a height is accepted,
  // but at least one must carry the spacer height.
  for (unsigned c = 0; c < grid_.columnCount && wholeRow; ++c) {
    const TableGridCell* cell = grid_.CellAt(c, lastRow);
    if (!cell) continue;
    const char16_t* height = cell->cellRun->GetAttribute(ATTR_HEIGHT, nullptr, false);
    if (keeps(*cell) || (height && spacerHeight != height)) wholeRow = false;
    heightSeen |= height != nullptr;
    widthSeen |= cell->cellRun->GetAttribute(ATTR_WIDTH, nullptr, false) != nullptr;
  }
  // A width on any cell keeps the row, since deleting it would lose that width. The last remaining
  // row is never deleted.
  if (wholeRow && heightSeen && !widthSeen && grid_.rowCount > 1) DeleteRow(lastRow, bracket);

  const unsigned lastColumn = grid_.columnCount - 1;
  bool oneSeen = false;
  heightSeen = false;
  bool wholeColumn = true;
  for (unsigned r = 0; r < grid_.rowCount && wholeColumn; ++r) {
    const TableGridCell* cell = grid_.CellAt(lastColumn, r);
    if (!cell) continue;
    const char16_t* width = cell->cellRun->GetAttribute(ATTR_WIDTH, nullptr, false);
    if (keeps(*cell) || (width && std::u16string_view(width) != u"1")) wholeColumn = false;
    oneSeen |= width != nullptr;
    heightSeen |= cell->cellRun->GetAttribute(ATTR_HEIGHT, nullptr, false) != nullptr;
  }
  // The column goes by the mirrored test, with a width of 1 and no heights. Deleting it and
  // setting the table width share one bracket, so DeleteColumn is told not to open its own.
  if (wholeColumn && oneSeen && !heightSeen && grid_.columnCount > 1)
    Bracketed(bracket, [&] {
      DeleteColumn(lastColumn, false);
      SetTableWidth(false);
      return true;
    });
}

void TableCellRectManager::RemoveSpacerImages(unsigned row) {
  for (unsigned c = 0; c < grid_.columnCount; ++c) {
    TableGridCell* cell = grid_.CellAt(c, row);
    if (!cell || cell->column != c) continue;
    Run* image = GetSpacerImage(cell->cellRun);
    // A cell without an image keeps its flags, which includes the emptied cell of the autostretch
    // column.
    if (!image) continue;
    image->Unlink();
    doc_.GetRunFactory().Free(image);
    cell->cellRun->internalAttrs.Erase(ATTR_PARA_COLLAPSIBLE);
    cell->cellRun->internalAttrs.Erase(ATTR_LAYOUT_CELL);
  }
}
