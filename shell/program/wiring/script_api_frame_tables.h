// The editing view's selected table as the script natives see it: its cell
// selection and its extents.
#pragma once

class CView;
class ITableCellSelection;

ITableCellSelection* ViewSelectedTable(CView* view);
bool ViewSelectedTableExtents(CView* view, int& columns, int& rows);
