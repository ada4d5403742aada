#include "script/runtime/js_engine.h"

#include <js/BuildId.h>

#include <cstring>
#include <memory>

#include "platform/base/time/clock.h"
#include "script/extensions/extension_libraries.h"
#include "script/runtime/idle_recipient.h"
#include "script/runtime/js_api.h"
#include "script/runtime/js_classes.h"
#include "script/runtime/js_document_scope.h"
#include "script/runtime/js_error_log.h"
#include "script/runtime/js_interp.h"
#include "script/runtime/js_roots.h"
#include "script/runtime/js_watchdog.h"
#include "script/runtime/self_hosted_code.h"

namespace {

// Real page and command scripts need far more than the engine's default;
// the collector keeps the heap well below this.
constexpr uint32_t kHeapMaxBytes = 512u * 1024 * 1024;
// The native stack the engine may use before it reports "too much
// recursion" instead of overflowing the thread's stack.
constexpr size_t kNativeStackQuota = 1024 * 1024;

class jsIdleRecipient : public IdleRecipient {
 public:
  // Idle time is the one moment no script and no native holds engine values
  // on the stack, so a stop asked for while scripts ran happens here.
  BOOL OnIdle(LONG) override {
    lastIdleMs_ = static_cast<std::int64_t>(pl::Clock::TickMilliseconds());
    RunPendingScriptEngineStop();
    return FALSE;
  }

 private:
  std::int64_t lastIdleMs_ = 0;
};

struct EngineState {
  JSContext* cx = nullptr;
  JS::Heap<JSObject*> global;
  bool started = false;
  bool stopPending = false;
  unsigned run = 0;
  unsigned runs = 0;
  std::unique_ptr<jsIdleRecipient> idle;
};

EngineState& Engine() {
  static EngineState* state = new EngineState;
  return *state;
}

// The engine can be initialised only once per process; it is shut down when
// the process exits, after the last context has gone.
struct ProcessEngine {
  bool initialised = false;
  ~ProcessEngine() {
    if (Engine().started) {
      ReleaseAllDocumentScopes();
      Engine().stopPending = false;
      StopScriptEngine();
    }
    if (initialised) JS_ShutDown();
  }
};

// Compiled scripts kept in the file cache are valid for one engine build.
bool EngineBuildId(JS::BuildIdCharVector* buildId) {
  const char* version = JS_GetImplementationVersion();
  return buildId->append(version, std::strlen(version));
}

bool InitProcessEngine() {
  static ProcessEngine process;
  if (!process.initialised) {
    process.initialised = JS_Init();
    if (process.initialised) JS::SetProcessBuildIdOp(EngineBuildId);
  }
  return process.initialised;
}

bool ScriptsAreRunning() {
  if (JSEvaluationDepth() > 0) return true;
  JS::AutoFilename file;
  return JS::DescribeScriptedCaller(Engine().cx, &file);
}

void DestroyContext() {
  EngineState& e = Engine();
  StopScriptWatchdog();
  JS_RemoveExtraGCRootsTracer(e.cx, TraceJSRoots, nullptr);
  ClearJSRoots();
  JS_DestroyContext(e.cx);
  e.cx = nullptr;
  ClearExtensionObjects();
}

}  // namespace

JSContext* GetJSContext() {
  if (!Engine().cx) StartScriptEngine();
  return Engine().cx;
}

JSContext* CurrentJSContext() { return Engine().started ? Engine().cx : nullptr; }

int StartScriptEngine() {
  EngineState& e = Engine();
  if (e.started) return 1;
  if (e.cx) return 0;  // a partial start is not repeated
  if (!InitProcessEngine()) return 0;
  JSContext* cx = JS_NewContext(kHeapMaxBytes);
  if (!cx) return 0;
  e.cx = cx;
  // A copy the engine cannot use is parsed over, as with none.
  const JS::SelfHostedCache cached = CachedSelfHostedCode();
  if (!JS::InitSelfHostedCode(cx, cached, cached.empty() ? KeepSelfHostedCode : nullptr)) return 0;
  JS_SetNativeStackQuota(cx, kNativeStackQuota);
  JS_AddExtraGCRootsTracer(cx, TraceJSRoots, nullptr);
  e.run = ++e.runs;
  JSAddRoot(&e.global, "JSGlobalObject");
  JS::RootedObject global(cx, NewJSWindowGlobal(cx, nullptr, nullptr));
  if (!global) return 0;
  e.global = global;
  JS::SetWarningReporter(cx, ScriptWarningReporter);
  StartScriptWatchdog(cx);
  InitJSGlobalClasses(cx, global);
  {
    JSAutoRealm realm(cx, global);
    const JSGlobalDefiner define = GetScriptApiServices().defineWindowMembers;
    if (define && !define(cx, global)) JS_ClearPendingException(cx);
  }
  e.idle = std::make_unique<jsIdleRecipient>();
  e.started = true;
  return 1;
}

void PrepareScriptEngine() {
  if (!Engine().cx && InitProcessEngine()) ParseSelfHostedCodeAside();
}

void StopScriptEngine() {
  EngineState& e = Engine();
  if (!e.started) return;
  if (ScriptsAreRunning()) {
    e.stopPending = true;
    return;
  }
  e.stopPending = false;
  ForgetEngineBoundObjects();
  JSRemoveRoot(&e.global);
  e.global = nullptr;
  DestroyContext();
  e.idle.reset();
  e.started = false;
  e.run = 0;
}

void RunPendingScriptEngineStop() {
  if (Engine().stopPending) StopScriptEngine();
}

bool IsScriptEngineStarted() { return Engine().started; }

unsigned CurrentScriptEngineRun() { return Engine().run; }

JSObject* GetJSGlobalObject() { return Engine().started ? Engine().global.get() : nullptr; }

bool IsScriptEngineStopPending() { return Engine().stopPending; }
