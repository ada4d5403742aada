// The Layout page of the document properties (dialog 101): orientation, a
// standard paper or a custom size in inches or millimetres. It edits the
// working block of the sheet's LayoutSheetState, which the page's
// PROPSHEETPAGEW carries as its parameter.
#pragma once

#include "platform/dlg/common_property_sheet.h"

inline constexpr UINT kLayoutPageTemplate = 101;

// The page's controls.
inline constexpr int kPortraitButton = 141, kLandscapeButton = 143, kStandardButton = 145, kCustomButton = 148,
                     kPaperList = 149, kCustomWidthEdit = 150, kCustomHeightEdit = 151, kUnitList = 152;

INT_PTR CALLBACK LayoutPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
