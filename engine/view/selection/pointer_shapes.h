// The mouse cursor of the editing view at a page point: busy while an edit
// is open, the line-margin arrow, the drawing tools' cross and refusal,
// the arrow over the selection (a press there drags it) and, elsewhere,
// what the item under the point asks for.
#pragma once

#include "platform/base/system/windef.h"

class CorvelView;

// The program's own pointer shapes (cursor resources).
inline constexpr int kCursorBusy = 8010;
inline constexpr int kCursorDraw = 9902;
inline constexpr int kCursorLineMargin = 9907;
inline constexpr int kCursorRefused = 32600;

// Shows the cursor of the id: the resource library's, else the system's.
void ShowPointerShape(int id);
// Chooses and shows the cursor for the page point; the current one stays
// over a floating panel and while the view tracks an item.
void SetCursorForPoint(CorvelView* view, POINT point);
