// What the conversion of a page to layers reads of the page's layout: the
// laid-out items of the editing view (and of each table cell), in page
// order, with their kinds, runs, places and rectangles. The editing view
// supplies it.
#pragma once

#include <vector>

#include "engine/model/positions/run_pos.h"
#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

class LayerBlockList;

struct LayerLayoutItem {
  enum Kind {
    kContent,
    kLayer,        // a positioned element shown as itself
    kFormWidget,   // shown as itself
    kNamedAnchor,  // shown as itself
    kTable,        // shown as itself
    kTableCell,
  };
  Kind kind = kContent;
  Run* run = nullptr;
  RunPos start;
  RunPos end;
  RECT rect{0, 0, 0, 0};  // absolute, view pixels
  // The item says it shows nothing, or has no extent at all.
  bool reportsEmpty = false;
  // For a table: its cells (not owned).
  std::vector<struct LayerLayoutCell*> cells;
};

struct LayerLayoutCell {
  Run* run = nullptr;  // TD or TH
  RECT rect{0, 0, 0, 0};
  // The width the cell's content takes.
  int contentWidth = 0;
  // The content takes the cell's whole height.
  bool contentFillsHeight = false;
  LayerBlockList* blocks = nullptr;
};

class LayerBlockList {
 public:
  virtual ~LayerBlockList() = default;
  // The items of all blocks in page order.
  virtual const std::vector<LayerLayoutItem>& Items() const = 0;
  // A table cell's list (or one flagged so).
  virtual bool IsCellList() const = 0;
  // The run span the list lays out.
  virtual RunRange WholeRange() const = 0;
};

class LayerConversionLayout {
 public:
  virtual ~LayerConversionLayout() = default;
  // Turns the view's display off for the conversion; whether it was on.
  virtual bool SuspendDisplay() = 0;
  virtual void ResumeDisplay() = 0;
  // Lays the whole page out as its source shows it.
  virtual void MeasureSourceLayout() = 0;
  // The bottom margin of BODY in pixels.
  virtual int BodyBottomMargin() = 0;
  // "Layer<n>" with the lowest n from 1 no element uses.
  virtual CString NextFreeLayerName() = 0;
  virtual LayerBlockList& BlockList() = 0;
};
