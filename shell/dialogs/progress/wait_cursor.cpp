/*
 * Swaps in the system wait cursor, holding the former handle until destruction.
 */
#include "shell/dialogs/progress/wait_cursor.h"

WaitCursor::WaitCursor() : previous_(::SetCursor(::LoadCursorW(nullptr, IDC_WAIT))) {}

WaitCursor::~WaitCursor() { ::SetCursor(previous_); }

void WaitCursor::Restore() { ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT)); }
