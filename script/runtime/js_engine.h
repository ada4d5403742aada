// The one script engine of the program: its context, its global object and
// its life. The engine starts on first use and stops when the last document
// scope goes; a later use starts a fresh one.
#pragma once

struct JSContext;
class JSObject;

// The context, starting the engine first when there is none (null when the
// start failed).
JSContext* GetJSContext();
// The context when the engine runs, else null; never starts it.
JSContext* CurrentJSContext();
// 1 on success (also when already started), 0 on failure.
int StartScriptEngine();
// Readies what the engine's start needs, beside the rest of the program's
// start: the engine's library code, when no earlier run kept it, is parsed
// on a thread of its own. Nothing once the engine has started.
void PrepareScriptEngine();
// Takes the engine down. Asked for while scripts run (a script closing the
// last document), the stop waits for the application's next idle time, when
// no script or native holds engine values on the stack. Callers must hold no
// engine values on their own stack either.
void StopScriptEngine();
// Carries out a waiting stop once no script runs.
void RunPendingScriptEngineStop();
bool IsScriptEngineStopPending();
bool IsScriptEngineStarted();
// Counts the starts of the engine; 0 while it has never run or is stopped.
unsigned CurrentScriptEngineRun();
// The global object of the engine (class Window, no document).
JSObject* GetJSGlobalObject();
