// The papers and page extents of the document printer: the printer's forms
// that have a paper name, and the user's custom size when the block has it.
#pragma once

#include "platform/gdi/print/winddiui.h"
#include "printer/support/devmode/private_devmode.h"

// DC_PAPERS, DC_PAPERSIZE or DC_PAPERNAMES: the paper count, the list
// written when there is an output; -1 when the forms cannot be read.
DWORD AnswerPaperList(HANDLE printer, WORD capability, void* output, const SkellionDevMode& block);
// DC_MINEXTENT or DC_MAXEXTENT: the width in tenths of a millimetre in the
// low 16 bits, the height in the high 16 bits; -1 when the forms cannot be read.
DWORD AnswerPaperExtent(HANDLE printer, WORD capability, const SkellionDevMode& block);
