// A frame's grid spacing as scripts write it: a number and a unit word
// ("12px", "2.5cm", "1in").
#pragma once

#include "platform/base/strings/cstring.h"

class CorvelFrame;

// The frame's spacing written with its unit word ("px" for pixels and any
// unit unknown); out is left empty when the frame has no grid.
CString& FormatGridSpacing(CString& out, CorvelFrame* frame);
// Text longer than two characters: its last two name the unit ("cm",
// "in", else pixels, any case), the rest the number. The frame and the
// program's grid preferences take it; shorter text changes nothing.
void ParseGridSpacing(CorvelFrame* frame, const CString& text);
