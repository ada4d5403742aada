// What the table and cell property pages write: the TABLE run's alignment,
// width, spacing, border and colours, and the selected cells' alignments,
// wrapping, sizes and colour, each page's values as one recorded edit. The
// cell values a page left untouched are not written, so that values that
// differ between the cells survive.
#pragma once

#include <vector>

#include "engine/model/positions/run_pos.h"
#include "platform/base/strings/cstring.h"

class CorvelDoc;

// A cell alignment the user left as it is.
inline constexpr char16_t kKeepCurrentAlign[] = u"keep current";

struct TablePropertyValues {
  int alignIndex = 0;  // 1 left, 2 center, 3 right; any other removes ALIGN
  CString width;       // empty removes WIDTH
  bool widthPercent = false;
  CString padding, spacing, border;      // empty leaves the attribute
  CString backgroundColor, borderColor;  // "#RRGGBB"; empty removes it
};

// Check states of the wrap and header boxes.
inline constexpr int kCellBoxUnchecked = 0;
inline constexpr int kCellBoxChecked = 1;
inline constexpr int kCellBoxMixed = 2;

struct CellPropertyValues {
  int header = kCellBoxMixed;  // unchecked TD, checked TH, mixed leaves the tags
  bool valignChanged = false;
  CString valign;  // "default" removes VALIGN, kKeepCurrentAlign leaves it
  bool alignChanged = false;
  CString align;
  int wrap = kCellBoxMixed;
  bool widthChanged = false;
  bool widthAllowed = false;  // whole columns are selected
  bool hasWidth = false;
  CString width;
  bool widthPercent = false;
  bool heightChanged = false;
  bool heightAllowed = false;  // whole rows are selected
  bool hasHeight = false;
  CString height;
  bool colorChanged = false;
  CString backgroundColor;
};

// The selected cells of the table whose TABLE run holds the selection
// state (TD and TH runs, in grid order, each once).
std::vector<Run*> SelectedCellRuns(Run* table);

// The value of one attribute over the cells: the common value, empty where
// none has it, kNotMatching where they differ. mixedTags when TD and TH are
// both selected, header when every cell is a TH.
struct CommonCellValues {
  CString valign, align, nowrap, width, height, bgcolor;
  bool header = false;
  bool mixedTags = false;
};
CommonCellValues CollectCommonCellValues(const std::vector<Run*>& cells);

// The texts as the pages hold them made into attribute values: a number
// cut to its first max characters and capped.
CString CappedNumber(const CString& text, int maxLength, int cap);

HRESULT ApplyTableProperties(CorvelDoc& doc, Run* table, const TablePropertyValues& values);
HRESULT ApplyCellProperties(CorvelDoc& doc, const std::vector<Run*>& cells, const CellPropertyValues& values);
