// A service slot the running program left empty is said once in the debug
// log, so that a call it cannot serve is seen rather than silently neutral.
#pragma once

#include <string_view>

// "Table.slot", with what it waits for when that is known; every later note
// of the same slot stays quiet.
void NoteEmptySlot(std::string_view tableAndSlot, std::string_view waitsFor = {});
