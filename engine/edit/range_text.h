// The plain text a range of the run tree shows, with its line endings in one
// chosen form.
#pragma once

#include "engine/model/positions/run_pos.h"
#include "platform/base/cstring.h"

// Line-end codes: LF, CR, or (any other value) CR LF; callers pass
// kLineEndCRLF for the last.
constexpr int kLineEndLF = 10;
constexpr int kLineEndCR = 13;
constexpr int kLineEndCRLF = 3338;

// In place: every CR LF pair, lone CR and lone LF becomes the line end the
// code names.
void ConvertTextLineEndings(CString& text, int lineEndCode);

// Appends the text of every text run in the range to out, in document order
// and with nothing between runs; true when the walk reached the end of the
// range (false keeps the text gathered so far).
bool GetRangeText(const RunRange& range, CString& out, int lineEndCode);
// The same without the content of object elements that are not shown: those
// whose "qvVisible" is exactly "false", and those whose added tag
// specification does not show its content.
bool GetVisibleRangeText(const RunRange& range, CString& out, int lineEndCode);
