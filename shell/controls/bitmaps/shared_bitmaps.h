// The process-wide table of small resource images that panels, lists,
// menus and trees draw their icons from: 111 pictures in a fixed order,
// loaded once and drawn by resource id.
#pragma once

#include "platform/gdi/afxgdi.h"

inline constexpr int kSharedBitmapCount = 111;

// Loads the table once; TRUE when every holder exists (later calls answer
// TRUE at once, even after a failed load).
BOOL LoadSharedBitmaps();
void FreeSharedBitmaps();
// The id at index (0 outside the table).
int SharedBitmapId(int index);
// The first index holding the id, or -1.
int SharedBitmapIndex(int resourceId);
// (x, y, width, height); with a transparent colour, that colour shows
// through the picture's key colour, else the picture is drawn opaque.
void DrawSharedBitmap(CDC* dc, int resourceId, int x, int y, int width, int height, const COLORREF* transparent);
class CResourceBitmapInternal;
// The holder at index, null before loading or outside the table.
CResourceBitmapInternal* SharedBitmapAt(int index);
// (0, 0) for an id not in the table or a picture that is missing.
SIZE GetSharedBitmapSize(int resourceId);
// At its own size at rect's left, centred vertically.
void DrawSharedImageCentered(HDC hdc, const RECT* rect, int resourceId, const COLORREF* transparent);
