// The print preview of the page browser's page: the sheets the kept printer
// would print (page_print.h), pictured at the screen's resolution, one at a
// time in a window of its own. Page Down and Page Up (or the arrows) turn
// the sheets; Escape closes the window.
#pragma once

#include "platform/base/system/windef.h"

class TLBrowserIEWin;

inline constexpr char16_t kPrintPreviewClass[] = u"QuilloryPrintPreview";

// The preview window, or null when the browser shows no page or there is no
// printer.
HWND ShowPrintPreview(TLBrowserIEWin& browser);
int PrintPreviewSheetCount(HWND preview);
int PrintPreviewShownSheet(HWND preview);  // from 0
