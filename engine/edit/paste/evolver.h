// Evolver: converts a page to absolutely positioned layers. It reads the
// page's layout (the editing view's items, and each table cell's), groups
// runs of content into rectangles, takes convertible tables apart cell by
// cell (a cell's background, alignment and header boldness become layer
// styles), and replaces BODY's content by one DIV per rectangle after the
// markup that must stay (behaviors, layers, positioned elements), as one
// undoable step. Script references to named elements follow them into
// their layers.
#pragma once

#include <vector>

#include "engine/edit/paste/layer_conversion_layout.h"
#include "engine/edit/paste/layer_markup.h"
#include "engine/model/positions/run_pos.h"

class CorvelDoc;

class Evolver {
 public:
  // The whole conversion; tables also converts the cells' vertical
  // alignment. A conversion asked for while one runs is ignored. True when
  // the page changed.
  static bool Run(CorvelDoc& doc, LayerConversionLayout& layout, bool tables);

 private:
  // What one conversion collects, shared by the evolvers of its cells.
  struct Conversion {
    Conversion(CorvelDoc& document, LayerConversionLayout& source, bool convertTables)
        : doc(document), layout(source), tables(convertTables) {}
    CorvelDoc& doc;
    LayerConversionLayout& layout;
    bool tables;
    std::vector<LayerDescription> layers;
    CString keptMarkup;
    bool formWarningShown = false;
    int lineHeightThreshold = 0;
  };

  Evolver(Conversion& conversion, const LayerLayoutCell* cell) : conversion_(conversion), cell_(cell) {}

  void CollectKeptMarkup();
  void KeepRun(::Run* run);
  bool ScanBlockList(LayerBlockList& list);
  bool IsConvertibleTable(const LayerLayoutItem& table);
  bool LockedRegionsStayInCells(::Run* table);
  void KeepMarkupBesideTable(const LayerLayoutItem& table);
  bool AddRangeLayer(LayerBlockList& list, int first, int last, int stretch);
  void AddLayerDescription(RunRange range, const RECT& rect);
  std::vector<CString> CollectNames(const RunRange& range);
  bool ConvertCell(const LayerLayoutCell& cell);
  bool Apply();
  bool HasContent(const RunRange& range) const;

  Conversion& conversion_;
  const LayerLayoutCell* cell_;
  HTMLColor backgroundColor_;
  bool hasBackground_ = false;
  int textAlign_ = 0;
  int verticalAlign_ = 0;
  bool bold_ = false;
};

// The background of a cell: its own BGCOLOR, else its row's, else its
// table's; false when none of them has one.
bool GetCellBackgroundColor(::Run* cell, HTMLColor& color);
