// The conversion of a page's absolutely positioned layers (DIV and SPAN
// elements placed with position: absolute, and LAYER elements) into one
// table: each layer's content moves into a cell that spans the layer's
// rectangle, the cells no layer covers hold a spacer image or nothing, and
// the table stands where the first layer stood, as one undoable step.
#pragma once

#include <vector>

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

class CorvelDoc;
struct Run;

struct LayersToTableOptions {
  // The layers' colours, fonts and alignment become cell attributes and
  // text markup.
  bool convertStyles = false;
  // The source of the empty cells' image; empty: the cells stay empty.
  CString spacerImage;
  bool center = false;
  // Column and row lines closer than this to the one before merge into it
  // (0: none merge).
  int mergeWithin = 0;
};

class LayersToTable {
 public:
  // Reads the page's layers; the page stays as it is.
  explicit LayersToTable(CorvelDoc& doc);

  bool HasLayers() const { return !layers_.empty(); }
  // Why the layers cannot become a table, one line each (overlapping,
  // nested, or placed without a size in pixels); empty when they can.
  const std::vector<CString>& Faults() const { return faults_; }
  // False when there is nothing to convert, a fault stands, or the page
  // refused the edit.
  bool Convert(const LayersToTableOptions& options);

 private:
  struct Layer {
    Run* run = nullptr;
    RECT rect{0, 0, 0, 0};
  };

  void Collect(Run* container, Run* enclosingLayer);
  // The table's markup with empty layer cells; for every cell in page order
  // the layer it takes (-1: none), and for every layer how many text style
  // elements its cell holds.
  CString TableMarkup(const LayersToTableOptions& options, std::vector<int>& cellLayers,
                      std::vector<int>& styleDepths) const;
  void PlaceContent(const std::vector<Run*>& cells, const std::vector<int>& cellLayers,
                    const std::vector<int>& styleDepths);

  CorvelDoc& doc_;
  std::vector<Layer> layers_;
  std::vector<CString> faults_;
};
