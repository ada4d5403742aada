// Owner drawing for the controls: the owner draws an item with GDI on a
// device context (WM_DRAWITEM), and the control shows the result in its
// widget; WM_MEASUREITEM asks the owner for an item's height.
#pragma once

#include "platform/win/messages/control_messages.h"

class QPainter;
class QRect;

namespace pl {

// item.rcItem is in the control's client coordinates; what the owner draws
// there lands at the same place on the painter. item.hDC is filled in.
void DrawThroughOwner(QPainter& painter, HWND control, HFONT font, DRAWITEMSTRUCT item);

// The owner's answer for an item's height (itemHeight preset to fallback).
UINT MeasureThroughOwner(HWND control, UINT type, UINT itemId, ULONG_PTR itemData, UINT fallback);

}  // namespace pl
