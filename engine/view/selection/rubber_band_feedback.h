// The rubber band a new layer or layout cell is drawn with: an inverted
// frame from the anchor to the pointer, its size in the status bar.
#pragma once

#include "platform/base/system/windef.h"

class CDC32;
class CorvelView;
class TableGeometry;

// The anchor corner in left/top, the moving corner in right/bottom, not
// normalised.
struct RubberBand {
  RECT rect{0, 0, 0, 0};
  int active = 0;
};

// The pointer moved to the page point: the corner follows it (snapped and
// kept inside the tracked layout table); a band the table refuses
// collapses onto the anchor.
void TrackResizeFeedback(CorvelView* view, CDC32* dc, POINT point, RubberBand& band);
// The button went up: the frame goes and the layer or cell is inserted.
void EndResizeFeedback(CorvelView* view, CDC32* dc, POINT point, RubberBand& band);
// Drawn with the pen inverting what is under it, so that drawing it again
// erases it.
void DrawInvertedFrame(CDC32* dc, int left, int top, int right, int bottom);
// Keeps the corner visible while it is dragged; the view's mouse tracking
// fills it.
void SetRubberBandScroller(void (*scrollToPoint)(CorvelView* view, POINT point));

// What finishes a layout cell or layout table drawn with the band. Without
// one, a cell drawn inside a layout table becomes a layout cell of it, one
// recorded edit; a band the table refuses changes nothing.
using DrawnCellFinisher = void (*)(CorvelView* view, const RECT& band, POINT release, TableGeometry* table,
                                   bool layoutTable);
void SetDrawnCellFinisher(DrawnCellFinisher finisher);
void FinishDrawnCell(CorvelView* view, const RECT& band, POINT release, TableGeometry* table, bool layoutTable);
