/*
 * Queues a one-time introduction as an idle handler and remembers the user's wish not to see it
 * again. Queueing is refused when the run's flag or the stored profile value is set; otherwise the
 * handler waits for an idle turn, runs the script command through the supplied functions, stores
 * the answer and removes itself. The functions are passed in, so the handler does not depend on
 * the real script engine.
 */
#include "shell/app/frames/dock/exploded_intro.h"

#include "platform/reg/profile.h"
#include "script/commands/command_map.h"
#include "script/commands/run_js_command.h"
#include "script/runtime/js_evaluate.h"
#include "shell/app/corvel_app.h"
#include "shell/app/idle/idle_handler.h"

namespace {

bool g_introQueued = false;
constexpr const char16_t* kIntroCommand = u"ExplodedModeIntro";

}  // namespace

ExplodedIntroScript ProgramExplodedIntroScript() {
  ExplodedIntroScript script;
  // The command is looked up afresh in each of the three functions, so no pointer to it is held
  // between idle turns.
  script.commandExists = [] { return FindJSCommand(kIntroCommand) != nullptr; };
  script.evaluate = [](const CString& expression) {
    CString result;
    if (CorvelDoc* command = FindJSCommand(kIntroCommand))
      JSEvaluateInDocument(nullptr, command, expression, u"ExplodedModeIntro.js", CString(), 1, kIntroCommand, &result,
                           0, false, false, true, false, 0, false);
    return result;
  };
  script.run = [] {
    if (CorvelDoc* command = FindJSCommand(kIntroCommand)) RunJSCommand(command, nullptr, 0, nullptr);
  };
  return script;
}

BOOL ExplodedModeInfoPopupIdleHandler::OnIdle(LONG) {
  if (script_.commandExists && script_.commandExists()) {
    // Reset first, so that an answer left from an earlier showing is not taken for this one.
    script_.evaluate(u"QV.ExplodedModeIntro_DontShowAgain = false;");
    script_.run();
    if (script_.evaluate(u"QV.ExplodedModeIntro_DontShowAgain;") == u"true")
      pl::AppProfile().WriteProfileBool(kExplodedModeGroup, kDontShowExplodedIntro, true);
  }
  // The queue entry goes before the object does, and it goes even when there is no command to run.
  // After the delete no member may be touched.
  if (CorvelApp* app = GetCorvelApp(); app != nullptr && node != nullptr) app->RemoveIdleHandler(node);
  delete this;
  return FALSE;
}

bool QueueExplodedModeIntro(ExplodedIntroScript script) {
  if (g_introQueued || pl::AppProfile().GetProfileBool(kExplodedModeGroup, kDontShowExplodedIntro, false)) return false;
  CorvelApp* app = GetCorvelApp();
  if (app == nullptr) return false;
  auto* handler = new ExplodedModeInfoPopupIdleHandler(std::move(script));
  // The queue fills in the handler's node, which OnIdle later needs to take itself out.
  if (app->AddIdleHandler(handler, kExplodedIntroPriority, &handler->node) != S_OK) {
    delete handler;
    return false;
  }
  // Set only once the handler is accepted, so a failed attempt can be repeated in the same run.
  g_introQueued = true;
  return true;
}

void ResetExplodedModeIntro() { g_introQueued = false; }
