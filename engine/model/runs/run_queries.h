// Run queries that are not operations of one run: the cell around a position
// and the messages of invalid markup. The per-run queries are members of Run.
#pragma once

#include "engine/model/positions/run_pos.h"
#include "platform/base/strings/cstring.h"

// The nearer of the enclosing TD and TH elements of the position.
Run* FindEnclosingCell(const RunPos& pos);

// The numbered text for a verbatim run's error code (8612 for unknown codes).
int InvalidMarkupMessageId(int errorCode);
// The text of that message from the application's string resources; false
// (and out empty) when the resources have none.
bool GetInvalidMarkupMessage(int errorCode, CString& out);
