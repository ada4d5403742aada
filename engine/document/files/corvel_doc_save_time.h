// The file-time rule after a page is saved: a last-write time whose seconds
// field is 0 is moved to second 1 (milliseconds 0), written back as the
// creation, access and last-write times, so that tools comparing times by
// the minute do not take the saved file for an unchanged one.
#pragma once

#include "platform/base/strings/cstring.h"

// True when the times were moved.
bool CorrectZeroSecondFileTime(const CString& path);
