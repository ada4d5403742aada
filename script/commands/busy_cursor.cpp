/*
 * Keeps one process-wide count of begun busy cursors and passes each counted change to the
 * installed handler.
 */
#include "script/commands/busy_cursor.h"

namespace {

int g_count = 0;
void (*g_handler)(bool begin) = nullptr;

}  // namespace

int GetScriptBusyCursorCount() { return g_count; }

void BeginScriptBusyCursor() {
  ++g_count;
  if (g_handler) g_handler(true);
}

void EndScriptBusyCursor() {
  // An unmatched end changes nothing, so the count never goes below zero and the handler hears no
  // stray false.
  if (g_count == 0) return;
  --g_count;
  if (g_handler) g_handler(false);
}

void SetWaitCursorHandler(void (*handler)(bool begin)) { g_handler = handler; }
