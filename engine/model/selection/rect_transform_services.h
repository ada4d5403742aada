// What the box geometry of the design view takes from the drawing layer,
// the keyboard, the layout view and layout-mode tables. Each owner installs
// its function at start-up; until then the neutral answer stated beside
// each slot applies.
#pragma once

#include "platform/base/system/windef.h"

class CorvelView;
class LayoutTable;

// Raster operations of the two kinds of outline: drawn over (R2_COPYPEN)
// and inverted, so that drawing again erases (R2_NOT).
constexpr int kRop2CopyPen = 13;
constexpr int kRop2Not = 6;
// Destination AND pattern.
constexpr DWORD kRopDestinationAndPattern = 0xA000C9;

constexpr int kVirtualKeyShift = 0x10;
constexpr int kVirtualKeyAlt = 0x12;

struct DrawPen {
  enum Style { kSolid, kDotted, kNone };
  Style style = kSolid;
  COLORREF color = 0;
};

struct DrawBrush {
  bool hollow = true;
  COLORREF color = 0;
};

// Edge movements of a box, each positive outwards.
struct EdgeMovements {
  LONG left = 0;
  LONG top = 0;
  LONG right = 0;
  LONG bottom = 0;
};

struct RectTransformServices {
  // A rectangle drawn into the device context with a 1-pixel pen, a brush
  // and a raster operation (nothing).
  void (*drawRectangle)(HDC dc, const RECT& r, const DrawPen& pen, const DrawBrush& brush, int rop2) = nullptr;
  // The rectangle painted with the shared pattern brush (nothing).
  void (*patternBlt)(HDC dc, const RECT& r, DWORD rop) = nullptr;
  // Whether the key is held (false).
  bool (*isKeyDown)(int virtualKey) = nullptr;

  // The layout view (Part of the editing view): whether snapping is allowed
  // (false while Alt is held), snapping a point to the grid and guides
  // (unchanged), whether snapping to other objects is on (false), the view
  // mode (0), collecting the other objects' edges (nothing) and adjusting
  // edge movements to them and to the view's limits (unchanged).
  bool (*snappingAllowed)(CorvelView* view) = nullptr;
  void (*snapToGridAndGuides)(CorvelView* view, LayoutTable* table, POINT& point) = nullptr;
  bool (*objectSnappingOn)(CorvelView* view) = nullptr;
  int (*viewMode)(CorvelView* view) = nullptr;
  void (*collectObjectEdges)(CorvelView* view, LayoutTable* table, const void* excluded, bool objectMode) = nullptr;
  void (*adjustEdgeMovements)(CorvelView* view, EdgeMovements& movements, const RECT& box, bool objectMode) = nullptr;

  // SnapPointToTableCells: the point moved onto the table's cell edges
  // relative to the fixed corner (unchanged).
  void (*snapPointToTableCells)(LayoutTable* table, LONG x, LONG y, POINT& point) = nullptr;
};

RectTransformServices& GetRectTransformServices();

void ServiceDrawRectangle(HDC dc, const RECT& r, const DrawPen& pen, const DrawBrush& brush, int rop2);
void ServicePatternBlt(HDC dc, const RECT& r, DWORD rop);
bool ServiceIsKeyDown(int virtualKey);
bool ServiceSnappingAllowed(CorvelView* view);
void ServiceSnapToGridAndGuides(CorvelView* view, LayoutTable* table, POINT& point);
bool ServiceObjectSnappingOn(CorvelView* view);
int ServiceViewMode(CorvelView* view);
void ServiceCollectObjectEdges(CorvelView* view, LayoutTable* table, const void* excluded, bool objectMode);
void ServiceAdjustEdgeMovements(CorvelView* view, EdgeMovements& movements, const RECT& box, bool objectMode);
void ServiceSnapPointToTableCells(LayoutTable* table, LONG x, LONG y, POINT& point);
