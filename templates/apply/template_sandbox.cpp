/*
 * Compiles template programs and runs them in a global of their own, which is made once per engine
 * run and kept in a single shared record. A compiled script is stamped with its engine run and
 * refused in any other. Running one enters the sandbox's realm and sets a deadline in the shared
 * record, which the interrupt callback reads to decide whether the script may go on. The natives
 * need a current evaluation context, so the caller sets one before running a program.
 */
#include "templates/apply/template_sandbox.h"

#include <string>

#include "platform/base/strings/utf.h"
#include "script/runtime/js_engine.h"
#include "script/runtime/js_error_state_saver.h"
#include "script/runtime/js_roots.h"
#include "script/runtime/js_watchdog.h"
#include "templates/apply/template_eval_natives.h"

namespace {

const JSClass kTemplateSandboxClass = {
    "TemplateSandbox", JSCLASS_GLOBAL_FLAGS, &JS::DefaultGlobalClassOps, nullptr, nullptr, nullptr};

struct TemplateSandbox {
  JS::Heap<JSObject*> global;
  unsigned engineRun = 0;
  unsigned callbackRun = 0;
  // Set while a program runs: when it must have ended.
  std::chrono::steady_clock::time_point deadline;
  bool running = false;
};

TemplateSandbox& TheTemplateSandbox() {
  // Never deleted, so the address registered as a root stays valid until the process ends.
  static auto* sandbox = new TemplateSandbox;
  return *sandbox;
}

bool TemplateBudgetCallback(JSContext*) {
  const TemplateSandbox& sandbox = TheTemplateSandbox();
  // Returning false stops the script. Outside a template run the answer is true, which leaves
  // other scripts on the same context without this limit.
  return !sandbox.running || std::chrono::steady_clock::now() < sandbox.deadline;
}

// The sandbox of the current engine run, made on first use.
JSObject* SandboxGlobal(JSContext* cx) {
  TemplateSandbox& sandbox = TheTemplateSandbox();
  const unsigned run = CurrentScriptEngineRun();
  if (sandbox.engineRun == run && sandbox.global) return sandbox.global;
  // Each engine run has a context of its own.
  if (sandbox.callbackRun != run) {
    JS_AddInterruptCallback(cx, TemplateBudgetCallback);
    sandbox.callbackRun = run;
  }
  if (!JSIsRegisteredRoot(&sandbox.global)) JSAddRoot(&sandbox.global, "TemplateSandbox.global");
  JS::RealmOptions options;
  options.creationOptions().setNewCompartmentAndZone();
  JS::RootedObject global(cx,
                          JS_NewGlobalObject(cx, &kTemplateSandboxClass, nullptr, JS::FireOnNewGlobalHook, options));
  if (!global) return nullptr;
  {
    JSAutoRealm realm(cx, global);
    if (!JS::InitRealmStandardClasses(cx) || !DefineTemplateExpressionFunctions(cx, global)) return nullptr;
  }
  // Stored last, so a global whose setup failed is never reused.
  sandbox.global = global;
  sandbox.engineRun = run;
  return global;
}

}  // namespace

// The root is the address of this object's field, so the object must not be copied or moved.
CompiledTemplateScript::CompiledTemplateScript() { JSAddRoot(&script, "ParsedTemplateInfo.m_scriptObj"); }

CompiledTemplateScript::~CompiledTemplateScript() { JSRemoveRoot(&script); }

std::shared_ptr<CompiledTemplateScript> CompileTemplateProgram(const CString& program, const CString& sourceName) {
  JSContext* cx = GetJSContext();
  if (!cx) return nullptr;
  JSErrorStateSaver errors;
  JS::RootedObject global(cx, SandboxGlobal(cx));
  if (!global) return nullptr;
  JSAutoRealm realm(cx, global);
  const std::string file = pl::ToUtf8(sourceName.View());
  JS::CompileOptions options(cx);
  options.setFileAndLine(file.c_str(), 1);
  JS::SourceText<char16_t> source;
  // Borrowed leaves the buffer with the caller's string, which must live through the compilation.
  if (!source.init(cx, program.GetString(), program.GetLength(), JS::SourceOwnership::Borrowed)) {
    JS_ClearPendingException(cx);
    return nullptr;
  }
  JS::RootedScript script(cx, JS::Compile(cx, options, source));
  if (!script) {
    JS_ClearPendingException(cx);
    return nullptr;
  }
  auto compiled = std::make_shared<CompiledTemplateScript>();
  compiled->script = script;
  compiled->engineRun = CurrentScriptEngineRun();
  return compiled;
}

bool RunCompiledTemplate(CompiledTemplateScript& compiled) {
  JSContext* cx = CurrentJSContext();
  if (!cx || compiled.engineRun != CurrentScriptEngineRun() || !compiled.script) return false;
  JSErrorStateSaver errors;
  JS::RootedObject global(cx, SandboxGlobal(cx));
  if (!global) return false;
  JSAutoRealm realm(cx, global);
  JS::RootedScript script(cx, compiled.script);
  JS::RootedValue result(cx);
  TemplateSandbox& sandbox = TheTemplateSandbox();
  // A nested run keeps the outer deadline: started 1500 ms into the 2000 ms budget, it has 500 ms
  // left. Only the outermost run clears the flag.
  const bool outer = sandbox.running;
  if (!outer) {
    sandbox.deadline = std::chrono::steady_clock::now() + kTemplateProgramBudget;
    sandbox.running = true;
  }
  ResetScriptLoopCounter();
  EnterScriptRun();
  const bool ok = JS_ExecuteScript(cx, script, &result);
  LeaveScriptRun();
  if (!outer) sandbox.running = false;
  JS_ClearPendingException(cx);
  return ok;
}
