// Whether the program works online; the work-offline choice of the
// connection setup switches it. Sites are not reached while offline.
#pragma once

bool IsWorkingOnline();
void SetWorkingOnline(bool online);
