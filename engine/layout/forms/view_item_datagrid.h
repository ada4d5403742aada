// ViewItemDatagrid: a server data grid or data list shown as one block-level
// item that lays out the element's templates as a grid: one column per
// template column (one for a data list), one cell per template in document
// order. Each cell lays its template out in a block list of its own, so the
// templates are edited in place; no sample rows are made.
#pragma once

#include <memory>
#include <vector>

#include "engine/layout/items/cell_base.h"
#include "engine/layout/items/view_item.h"
#include "engine/layout/items/view_item_cursor.h"

class DatagridTemplateColumn;
class ViewItemDatagrid;

class DatagridCell : public CellBase {
 public:
  DatagridCell(DatagridTemplateColumn* owner, Run* templ) : column(owner), templateRun(templ) {}
  ~DatagridCell() override;
  Run* GetCellRun() override { return templateRun; }
  ViewBlockList* GetViewBlockList() { return list.get(); }
  // The cell an arrow key reaches from here, step cells on.
  DatagridCell* GetNextCell(int key, int step);
  // The slot (where the cell's content shows) relative to the cell's place.
  RECT SlotRect() const;

  DatagridTemplateColumn* column;
  Run* templateRun;
  std::unique_ptr<ViewBlockList> list;
  int noWrap = 0;
  int empty = 1;
  int width = -1;
  int height = -1;
  int minWidth = -1;
  int maxWidth = -1;
  int laidOutWidth = -1;
  RECT insets{1, 1, 1, 1};
  int borderTop = 0;
  int borderBottom = 0;
  int hasBackground = 0;
  COLORREF background = 0;
  POINT place{0, 0};  // relative to the grid item
};

class DatagridTemplateColumn {
 public:
  DatagridTemplateColumn(ViewItemDatagrid* owner, Run* run) : grid(owner), columnRun(run) {}
  ViewItemDatagrid* grid;
  Run* columnRun;
  int hasBackground = 0;
  COLORREF background = 0;
  std::vector<std::unique_ptr<DatagridCell>> cells;
  int minimum = 0;
  int maximum = 0;
  int width = 0;
  int percent = -1;
  int fixed = -1;
  int index = 0;
};

// The result of a point over the grid: a caret beside it or the element as
// one object.
struct DatagridHit {
  RunPos start;
  RunPos end;
  int object = 0;
};

class ViewItemDatagrid : public ViewItem {
 public:
  // Fixed metrics.
  static constexpr int kColumnInner = 5;
  static constexpr int kCellSpacing = 3;
  static constexpr int kCellPadding = 1;
  static constexpr int kLine = 2;
  static constexpr int kCellBorder = 1;
  static constexpr int kMinContentHeight = 16;
  static constexpr COLORREF kLineColor = 0x808080;

  ViewItemDatagrid(CorvelLayerPos* parent, POINT offset, ViewItemBox* box, int index)
      : ViewItem(kItemDatagrid, parent, offset, box, index) {}
  ~ViewItemDatagrid() override;
  static std::unique_ptr<ViewItem> Make(CorvelLayerPos* parent, POINT offset, ViewItemBox* box, int index) {
    return std::make_unique<ViewItemDatagrid>(parent, offset, box, index);
  }

  void Layout(BlockLayoutContext* ctx) override;
  void Draw(CDC32* dc, ViewBlockList* list, ViewStyleResolver* resolver) override;
  const char16_t* GetContextMenu(const ContextMenuQuery& query) override { return ChooseTextContextMenu(query, 1); }
  const char16_t* GetTextContextMenu(const ContextMenuQuery& query) override { return ChooseTextContextMenu(query, 1); }
  RECT* GetContentRect(RECT* out) override;
  void GetAscentDescent(int lineAbove, int lineBelow, int* above, int* below) override;
  int DetachLive() override;
  void AttachLive() override;
  int ContainsPoint(int px, int py) override;
  ViewBlockList* FindNestedList(ViewBlockList* from, const RunPos* pos) override;
  int ForEachNestedList(ViewBlockList* owner, NestedListFn fn, void* user) override;
  int IsObject() override { return 1; }

  // The whole grid inverted (a partial selection highlights it whole too).
  void HighlightAll(CDC32* dc);
  DatagridHit HitTest(POINT p);
  LPCWSTR GetCursor(POINT p);
  // The cell list whose slot holds the point (view coordinates), with the
  // offsets the placement used; null when none.
  ViewBlockList* FindBlockAtPoint(POINT p);
  DatagridCell* FindCellAtPoint(POINT p);
  // Puts the list at its cell's slot and measures the cell again; 1 when its
  // size is unchanged (the grid need not be laid out again).
  int MapNestedPoint(ViewBlockList* list);

  // The item cursors from the grid down to the innermost item showing the
  // position, the outermost first; false when no cell shows it.
  bool FindItemPath(const RunPos& pos, std::vector<ViewItemCursor>* path);

  DatagridTemplateColumn* Column(int i) { return columns[static_cast<size_t>(i)].get(); }
  int ColumnCount() const { return static_cast<int>(columns.size()); }

  int widthType = -1;
  std::vector<std::unique_ptr<DatagridTemplateColumn>> columns;
  int availWidth = 0;
  int innerWidth = 0;
  int minGridWidth = 0;
  int maxGridWidth = 0;
  int gridWidth = 0;
  int gridContentHeight = 0;
  int outerWidth = 0;
  int outerHeight = 0;

 private:
  void BuildColumns(BlockLayoutContext* ctx);
  void MeasureCell(DatagridCell* cell, BlockLayoutContext* ctx, int pass);
  void LayoutCell(DatagridCell* cell, BlockLayoutContext* ctx);
  void PlaceCells();
  void SetUpCellList(DatagridCell* cell, BlockLayoutContext* ctx, int width, int noWrap, int mode);
  // The first cell's place relative to the item.
  POINT FirstCellPlace() const;
  ViewBlockList* ownerList_ = nullptr;
};

// The label of a data grid, data list or template tag for the name tabs of
// template outlines; empty for any other tag.
const char16_t* GetDataGridTagLabel(int tagId);

void RegisterDatagridItemClass();
