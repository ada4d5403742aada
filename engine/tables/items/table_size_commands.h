// The table size commands of the document: widths or heights turned into
// pixels or percent, every height removed, and the column widths a resize
// writes. Each command is one recorded edit of the document, with its own
// opcode, over the TABLE run (or the selection the view shows).
#pragma once

#include <vector>

#include "engine/model/positions/run_pos.h"
#include "engine/tables/items/table_size_attributes.h"
#include "platform/base/strings/cstring.h"
#include "platform/base/system/winerror.h"

class CorvelDoc;
class ViewItemTable;

inline constexpr int kOpcodeConvertWidthsToPercent = 174;
inline constexpr int kOpcodeConvertWidthsToPixels = 175;
inline constexpr int kOpcodeConvertHeightsToPercent = 176;
inline constexpr int kOpcodeConvertHeightsToPixels = 177;
inline constexpr int kOpcodeRemoveAllTableHeights = 180;
inline constexpr int kOpcodeResizeTable = 241;

class TableSizeCommands {
 public:
  // selection: the view's selection when it is shown, else null (the TABLE
  // run is the edit's range then).
  TableSizeCommands(CorvelDoc& doc, ViewItemTable& table, const RunRange* selection = nullptr);

  // width < 0 keeps the table's laid-out outer width.
  HRESULT ConvertWidthsToPixels(int width);
  // percent < 0 takes the share of the container the table has now.
  HRESULT ConvertWidthsToPercent(int percent);
  HRESULT ConvertHeightsToPixels();
  HRESULT ConvertHeightsToPercent();
  // S_FALSE, nothing recorded, when neither the table nor a cell has a HEIGHT.
  HRESULT RemoveAllTableHeights();
  // The end of a mouse resize to newWidth: the change is spread over the
  // columns and the table's WIDTH follows, all as one edit.
  HRESULT CommitResize(int newWidth);

  // Percents rescaled so that they add up to 100: every value but the last
  // in proportion, the last the rest; a sum of 0 gives equal shares.
  static void RescaleToHundred(std::vector<int>& percents);

 private:
  bool HasGrid() const;
  RunRange EditRange() const;
  // Plans the changes, then makes them inside one edit of the opcode.
  template <class Changes>
  HRESULT AsOneEdit(int opcode, const Changes& changes);
  void SetAttr(Run* run, int attrId, const CString& value);
  void RemoveAttr(Run* run, int attrId);
  // The columns' widths less borders, padding and spacing.
  std::vector<int> ColumnContentWidths() const;

  CorvelDoc& doc_;
  ViewItemTable& table_;
  const RunRange* selection_;
  std::vector<TableAttributeChange> pending_;
};
