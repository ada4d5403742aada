// The fonts panels draw with, from the application's font table; the
// system's GUI font stands in while the table is not set up.
#pragma once

#include "platform/gdi/afxgdi.h"

// Font sets of the table the panels use.
constexpr int kPanelHeaderFont = 0;
constexpr int kPanelDialogFont = 2;
constexpr int kPanelTabFont = 5;
constexpr int kPanelSelectedTabFont = 7;

CFont* PanelFont(int set, int styleFlags);
// The application's dialog font in the style (1 bold, 2 italic, ...).
CFont* GetPanelDialogFont(int styleFlags);
