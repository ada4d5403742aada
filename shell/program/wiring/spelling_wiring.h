// The spelling check in the program: the frames' sessions, the lexicons of
// the spelling preferences, the preferences dialog, the title toolbar, and
// the batch mode and stopped flag the script API reads.
#pragma once

void WireSpelling();
void UnwireSpelling();
