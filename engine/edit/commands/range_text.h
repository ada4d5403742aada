// The plain text a range of the run tree shows, with its line endings in one
// chosen form.
#pragma once

#include "engine/model/positions/run_pos.h"
#include "foundation/files/line_ends.h"
#include "platform/base/strings/cstring.h"

// Appends the text of every text run in the range to out, in document order
// and with nothing between runs; true when the walk reached the end of the
// range (false keeps the text gathered so far).
bool GetRangeText(const RunRange& range, CString& out, int lineEndCode);
// The same without the content of object elements that are not shown: those
// whose "qvVisible" is exactly "false", and those whose added tag
// specification does not show its content.
bool GetVisibleRangeText(const RunRange& range, CString& out, int lineEndCode);
