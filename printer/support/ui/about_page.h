// The About page of the printer's properties (dialog 100): what the printer
// is and its version.
#pragma once

#include "platform/dlg/common_property_sheet.h"

inline constexpr UINT kAboutPageTemplate = 100;
inline constexpr int kVersionEdit = 1046;
inline constexpr char16_t kPrinterVersionText[] = u"Orvanel Skellion 2.01.2300.0";

INT_PTR CALLBACK AboutPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
