// Moving and sizing a dialog's controls in the dialog's client pixels, and
// the height a static text needs at its width in the dialog's font.
#pragma once

#include <vector>

#include "platform/afx/wnd.h"

namespace dialog_geometry {

RECT ItemRect(HWND dialog, int id);
void PlaceItem(HWND dialog, int id, int left, int top);
void SizeItem(HWND dialog, int id, int width, int height);
// The text's height wrapped at the item's width; at least one line.
int MeasuredTextHeight(HWND dialog, int id, const CString& text);
// Widens the shown buttons of a row (ids from left to right) whose texts
// their template width cannot hold; the row keeps its right end and its
// gaps, the buttons left of a widened one moving left.
void FitButtonRow(HWND dialog, const std::vector<int>& ids);
// The dialog's client area made that high, its width kept.
void SetClientHeight(HWND dialog, int height);
// Grows the client area by dy and keeps the dialog's centre where it was.
void GrowKeepingCentre(HWND dialog, int dy);

}  // namespace dialog_geometry
