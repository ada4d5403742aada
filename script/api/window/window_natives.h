// The Window functions that belong to the window itself: message, question
// and prompt boxes, URL escaping, the busy cursor, sizing and closing the
// panel or dialog that shows the document, and timers. Each acts on the
// document of the window it is called on.
#pragma once

// Binds them into the Window function table.
void BindWindowBoxNatives();
void BindWindowViewNatives();

// The program-wide busy-cursor level (0 or 1).
int GetScriptBusyCursorLevel();
