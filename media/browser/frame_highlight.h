// The box the frame picker draws around a frame: the frame page's body
// content goes into an absolutely placed content box, padded by the body's
// margins, followed by a highlight box with a coloured border; restoring
// unwraps the content and puts the margins saved at the last highlight back.
#pragma once

#include "platform/base/strings/cstring.h"

class BrowsedFramePage;

// TOPMARGIN, BOTTOMMARGIN, LEFTMARGIN and RIGHTMARGIN, in that order.
struct SavedFrameMargins {
  CString values[4];
};

void HighlightFramePage(BrowsedFramePage& page, int borderWidth, const CString& colour, SavedFrameMargins& saved);
void RestoreFramePage(BrowsedFramePage& page, const SavedFrameMargins& saved);
