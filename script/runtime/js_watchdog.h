// The runaway-script watch. A watchdog thread asks the engine for an
// interrupt at short intervals while scripts run; the interrupt callback
// counts the calls (a collection chance every 4096th) and, once a script has
// run for the time budget since the last reset, asks the user whether to go
// on. The budget is measured on the program's clock, so tests drive it, and
// in the processor time of the script's thread, so that neither a loaded
// machine nor a native blocked on a slow server passes for a runaway loop.
#pragma once

#include <cstdint>

struct JSContext;

// The time a script may run before the question, in milliseconds.
constexpr std::int64_t kScriptRunawayBudgetMs = 10'000;

// The engine's interrupt callback: true lets the script go on.
bool ScriptBranchCallback(JSContext* cx);
// Starts the budget anew (every evaluation and call, and natives that wait
// on the user).
void ResetScriptLoopCounter();
// The number of interrupt callbacks since the program started.
std::uint32_t GetScriptBranchCount();

// Asked at each collection chance of the interrupt callback while
// installed; false skips the collection (a script suspended collecting).
using ScriptCollectionGate = bool (*)();
void SetScriptCollectionGate(ScriptCollectionGate gate);

// The processor time of the script's thread in milliseconds, from any
// start; null: the thread's own, or the virtual clock's time while the
// program's clock is virtual.
using ScriptProcessorClock = std::int64_t (*)();
void SetScriptProcessorClock(ScriptProcessorClock clock);

void StartScriptWatchdog(JSContext* cx);
void StopScriptWatchdog();
// Bracket every run of scripts; the watchdog sleeps while none runs.
void EnterScriptRun();
void LeaveScriptRun();
