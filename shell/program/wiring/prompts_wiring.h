// The small questions the engine asks through its hooks: whether a
// read-only style sheet is made writable, and how a layout table gets its
// spacer image.
#pragma once

void WirePrompts();
void UnwirePrompts();
