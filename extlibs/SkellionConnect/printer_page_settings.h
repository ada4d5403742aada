// What this library needs of the document printer's stored preferences:
// the page the user last chose. The printer's own preference reader is to
// fill it; until it exists here, the values are read where the printer
// stores them.
#pragma once

#include "platform/base/system/windef.h"

namespace skellion {

struct PrinterPageSettings {
  DWORD pageWidth = 215900;  // thousandths of a millimetre
  DWORD pageHeight = 279400;
  DWORD paperSize = 1;    // a paper id; 256 for a custom size
  DWORD orientation = 0;  // 1 portrait, 2 landscape, 0 never stored
};

// Each value that is not stored keeps its default.
PrinterPageSettings ReadPrinterPageSettings();

}  // namespace skellion
