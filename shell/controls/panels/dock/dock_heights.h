// How a dock shares its client height among its visible containers: the
// height arithmetic of a layout pass, apart from the windows, so that each
// mode's rule can be followed on plain numbers.
#pragma once

#include <vector>

// Why a layout pass runs.
enum DockPassMode {
  kDockPassSized = 0,
  kDockPassSplitter = 1,
  kDockPassExpanded = 2,
  kDockPassCollapsed = 3,
  kDockPassResized = 4,
  kDockPassHidden = 5,
  kDockPassMaximized = 6,
};

struct DockSlot {
  int height = 0;
  int minHeight = 0;     // expanded minimum
  int headerHeight = 0;  // the height when collapsed; 0 without a header
  bool expanded = true;
  bool resizable = true;  // its panel can take any height
  bool wasExpanded = false;
  int remembered = 0;  // the expanded height it had last

  bool Stretchable() const { return expanded && resizable; }
  int Minimum() const { return expanded ? minHeight : headerHeight; }
};

// Step one of a pass: collapsed containers take their header height,
// expanded ones at least their minimum (fixed panels exactly it).
void NormalizeDockSlots(std::vector<DockSlot>& slots, bool splitterDrag);

int SumHeights(const std::vector<DockSlot>& slots);
int SumMinimums(const std::vector<DockSlot>& slots);
int SumHeaders(const std::vector<DockSlot>& slots);

// Shares client height − the heights' sum out by the mode's rule. k is the
// container the pass is about (the split container while dragging, the
// container above a hidden one); rotating is where the next pixel of a
// resize goes and moves on.
void DistributeDockHeights(std::vector<DockSlot>& slots, int clientHeight, int mode, int k, int& rotating);
