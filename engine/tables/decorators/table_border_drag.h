// TableBorderDrag: one drag of a table border in the normal view, from the
// press to the release: the band that follows the pointer (and the bands of
// the rows or columns after it), the limit the dragged row or column cannot
// shrink past, and, for a column border without Shift, the limit the next
// column sets. On release the distance the first band moved is written
// through the border-resize commit.
#pragma once

#include <vector>

#include "engine/tables/decorators/table_border_hits.h"

class CorvelDoc;
class ViewItemTable;

class TableBorderDrag {
 public:
  // False (and no drag) when the hit starts no border drag.
  bool Begin(ViewItemTable& table, const BorderHit& hit, POINT point);
  // Moves the bands after the point; false when nothing moved. A band held
  // by a minimum reports it in hoverRow and hoverColumn.
  bool Update(POINT point, bool shift);
  // How far the first band is from where it started.
  int Distance() const;
  // Writes the new sizes, unless the drag was cancelled, never passed the
  // drag threshold or ends where it began; true when an edit was recorded.
  bool End(CorvelDoc& doc, ViewItemTable& table, bool shift, bool thresholdPassed, bool cancelled);

  int type = 0;
  POINT start{0, 0};
  POINT last{0, 0};
  RECT line{0, 0, 0, 0};
  std::vector<RECT> lines;
  RECT limit{0, 0, 0, 0};
  RECT nextLine{0, 0, 0, 0};
  int row = -1;
  int column = -1;
  int columnMin = 0;
  int nextColumnMin = 0;
  int rowMin = 0;
  int hoverRow = -2;
  int hoverColumn = -2;
  int extend = 0;
  bool moved = false;
};
